// The structural member page on a small template, driven through the window layer: bars in the template's
// order with their type texts, unit lengths and rate units by unit system, standard and shape shown
// translated and stored untranslated, the size with a decimal comma, the duplicate-bar check, a row written
// as one undo step with only the changed values, a type the template does not know refused, and the page's
// place in the machining document.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CDPIHelper_c.h"
#include "GridTestKit.h"
#include "MachiningOperationPageFixture.h"
#include "MaterialPageTestFakes.h"
#include "MachiningDocumentPages.h"
#include "MachiningTemplateForwarder.h"
#include "MachiningTemplateInterface.h"
#include "MaterialManagerInterface.h"
#include "RatebookStore.h"
#include "StructuralMemberTab.h"
#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "mteViewsTestSupport.h"
#include "mvuExcelWorkbook.h"
#include "CastingMaterialExchange.h"
#include "controls/mteGridCmb.h"
#include "process/ExcelSheetNamesDialog.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"
#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/TestInput.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"
#include "ui/res/DialogLayout.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace StructuralMemberTabTestFile {

using mrv::ui::TestInput;
using Weldment::Machining::StructuralMemberTab;
using namespace Weldment;

// The function-local static loads the text module at the first call and hands the same handle to
// later callers, so the services and the pages of a run read one set of texts.
HINSTANCE StructuralTexts() {
  static HINSTANCE module = gridtestkit::LoadTestTexts("StructuralMemberTabResU.mrvres");
  return module;
}

using materialpagefakes::CommaUnits;
using materialpagefakes::ShopDatabases;

// The surroundings a page needs: the UI scope, fake units and databases, and the services that
// publish them. Tests declare it before the template and the page, so it is destroyed after them
// and a closing page still finds its services.
struct Environment {
  // Members are built in declaration order, not in the order of this list: `ui` comes first and
  // `services` last, because `services` is handed the `units` and `databases` pointers made before
  // it. Moving `services` up in the struct would pass it empty pointers.
  Environment()
      : units(std::make_shared<CommaUnits>()),
        databases(std::make_shared<ShopDatabases>()),
        services({nullptr, databases, units, StructuralTexts()}) {
    TestInput::Reset();
  }
  gridtestkit::UiScope ui;
  std::shared_ptr<CommaUnits> units;
  std::shared_ptr<ShopDatabases> databases;
  mtetest::ServicesScope services;
};

// Counts the template writes the page makes; throws on UpdateBar while `failUpdate` is set.
class CountingTemplate : public tests::ForwardingMachiningTemplate {
 public:
  // The deleter does nothing, so the shared pointer the base class wants does not take ownership.
  // The real template stays with its BarTemplate, which therefore has to be declared before this
  // wrapper and outlive it.
  explicit CountingTemplate(MachiningTemplateInterface* real)
      : ForwardingMachiningTemplate(std::shared_ptr<MachiningTemplateInterface>(real, [](MachiningTemplateInterface*) {})) {}
  // Both counters go up before the call is passed on, so they count attempts. An update that
  // throws is counted as well; what the template really kept has to be read from the template
  // itself.
  int undoPoints = 0, updates = 0;
  bool failUpdate = false;
  void PushUndoPoint() override {
    ++undoPoints;
    Inner().PushUndoPoint();
  }
  // The throw comes before the inner call, so a refused update never reaches the real template and
  // its bars keep their values. That lets a test tell what the page undoes from what the template
  // would have changed.
  void UpdateBar(const mvmBarFullInfo& o, mvmBarFullInfo& n) override {
    ++updates;
    if (failUpdate) throw TemplateErrorException("the bar could not be written");
    Inner().UpdateBar(o, n);
  }
};

// A machining template with three bars of "S235", added out of alphabetical order: a by-bar pipe, a
// by-length angle and a by-bar beam with a fractional size.
struct BarTemplate {
  // Pushing an undo point and then clearing the history makes the three added bars the starting
  // state. Tests can then compare GetUndoCount with plain numbers: 0 for nothing done, 1 after the
  // first change made through the page.
  BarTemplate() : manager(RatebookStore_Create(), RatebookStore_Destroy) {
    made = manager->CreateTemplate(1);
    t = dynamic_cast<MachiningTemplateInterface*>(made.get());
    EXPECT_NE(t, nullptr);
    Add(u"Pipe", u"iso", u"pipe", u"21.3 x 2", 2, 6000, 12.5);
    Add(u"Angle", u"iso", u"angle", u"20 x 3", 1, 0, 1.23456789);
    Add(u"Beam", u"din", u"ipe", u"80.5", 2, 12000, 40);
    t->PushUndoPoint();
    t->ClearUndoHistory();
  }
  // All bars share the material "Shop", "Steel", "S235" and differ in name, profile, type, length
  // and cost. Type 2 is shown as "By bar" and 1 as "By length"; the by-length angle is stored with
  // a unit length of 0, which the page shows as an empty cell.
  void Add(const char16_t* name, const char16_t* standard, const char16_t* shape, const char16_t* size, int type,
           double length, double cost) {
    mvmBarFullInfo bar;
    bar.material_db_name = u"Shop";
    bar.general_name = u"Steel";
    bar.specific_name = u"S235";
    bar.name = name;
    bar.stock_type = t->GetStockTypeId(4);
    bar.standard = standard;
    bar.shape = shape;
    bar.size = size;
    bar.structural_stock_type = type;
    bar.unitlength = length;
    bar.cost = cost;
    t->AddBar(bar);
  }
  // Reads the bars afresh from the template at each call, so a test sees what was stored and not
  // what the grid displays. A null reader gives an empty list, and the loop ends at the first null
  // bar.
  std::vector<mvmBarFullInfo> Bars() {
    std::vector<mvmBarFullInfo> out;
    if (auto reader = t->GetBars(0, 0, CString(), CString(), CString(), CString(), 0))
      while (auto bar = reader->GetNext()) out.push_back(*bar);
    return out;
  }
  // Finds a bar by its user name and returns a copy of the first match. When none matches, the
  // test is marked failed but runs on with a default record, so further expectations may fail as a
  // consequence of this one.
  mvmBarFullInfo Bar(const char16_t* name) {
    for (const auto& bar : Bars())
      if (bar.name == name) return bar;
    ADD_FAILURE() << "no bar " << CString(name).ToUtf8();
    return {};
  }

  // Declared before `made`, so the template is destroyed while its manager still exists. `t` is a
  // plain view of the object `made` owns and must not be deleted.
  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  MachiningTemplateInterface* t = nullptr;
};

// A page inside a popup host window, filled and shown as a test needs it. The helpers work on the
// grid by row and column: row 0 holds the headers, the bars start at row 1 and the last row is the
// entry row.
struct PageHost {
  // The order matters: the name translation is set before the page gets its template and settings,
  // so the rows are built with translated names. The page stays hidden while it is sized and
  // filled and is shown last. `units` picks the unit system the settings carry, and `translate`
  // set to false leaves the names as stored.
  explicit PageHost(MachiningTemplateInterface* pTemplate, int units = 0, bool translate = true)
      : page(nullptr, u"Structural members", nullptr, StructuralTexts(), StructuralTexts()) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    host.MoveWindow(10, 10, 1040, 640);
    // Stored "iso" is shown "ISO (metric)", "pipe" "Pipe round".
    if (translate)
      page.SetNameTranslation([](CString& name, bool back) {
        // With `back` false a stored name becomes the shown one, with `back` true the reverse:
        // "pipe" gives "Pipe round", and "Pipe round" gives "pipe". A name in neither column, such
        // as "din", passes unchanged. No shown text equals a stored one, so one call cannot
        // translate twice.
        static const std::map<std::string, std::string> shown = {{"iso", "ISO (metric)"}, {"pipe", "Pipe round"}};
        for (const auto& [stored, display] : shown) {
          if (!back && name.ToUtf8() == stored) name = CString::FromUtf8(display);
          else if (back && name.ToUtf8() == display) name = CString::FromUtf8(stored);
        }
      });
    page.Create(StructuralMemberTab::kDialogId, &host);
    page.ShowWindow(SW_HIDE);
    page.MoveWindow(0, 0, 1000, 600);
    page.SetTemplate(pTemplate);
    mvmTemplateInfo info;
    info.units = units;
    info.delimiter = 0;
    info.currency_code = u"EUR";
    page.ApplyGeneralSettings(info);
    page.SetActive(1);
    page.ShowWindow(SW_SHOW);
    // Drops input state left over from building the windows, so the first key or click of a test
    // starts from a known state.
    TestInput::Reset();
  }
  // Destroying the host window takes its child windows with it, the page's among them. This runs
  // before the members are destroyed, so both C++ objects still exist while their windows close.
  ~PageHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  mteStructuralMaterialGrid& Grid() { return page.GetGrid(); }
  std::string Cell(ROWCOL row, ROWCOL col) { return Grid().GetValueRowCol(row, col).ToUtf8(); }
  // Searches the user name column from row 1 and stops before the last row, so text in the entry
  // row is not found. With three bars the row count is 4 and rows 1 to 3 are searched. A miss
  // fails the test and returns 0, the header row.
  ROWCOL RowOf(const char16_t* userName) {
    for (ROWCOL row = 1; row < Grid().GetRowCount(); ++row)
      if (Grid().GetValueRowCol(row, 3) == userName) return row;
    ADD_FAILURE() << "no row " << CString(userName).ToUtf8();
    return 0;
  }
  // Enters text as a user would: the cell is made current and the grid focused so that the keys
  // reach it, and Return ends the edit. For a stored row that is also what leads the page to write
  // the change.
  void Type(ROWCOL row, ROWCOL col, const char16_t* text) {
    Grid().SetCurrentCell(row, col);
    Grid().SetFocus();
    TestInput::TypeText(text);
    TestInput::Key(VK_RETURN);
  }

  CDialog host;
  StructuralMemberTab page;
};

TEST(StructuralMemberTab, ShowsTheBarsInTemplateOrderWithTypesUnitLengthsAndTranslatedNames) {
  Environment environment;
  BarTemplate fixture;
  PageHost host(fixture.t);
  ASSERT_EQ(host.Grid().GetRowCount(), 4u) << "three bars and the entry row";
  EXPECT_EQ(host.Cell(1, 3), "Pipe") << "the template's order, not sorted";
  EXPECT_EQ(host.Cell(2, 3), "Angle");
  EXPECT_EQ(host.Cell(3, 3), "Beam");
  EXPECT_EQ(host.Cell(1, 1), "Shop: Steel");
  EXPECT_EQ(host.Cell(1, 2), "S235");
  EXPECT_EQ(host.Cell(1, 4), "ISO (metric)");
  EXPECT_EQ(host.Cell(1, 5), "Pipe round");
  EXPECT_EQ(host.Cell(3, 4), "din") << "a name without a translation stays as stored";
  EXPECT_EQ(host.Cell(1, 7), "By bar");
  EXPECT_EQ(host.Cell(2, 7), "By length");
  EXPECT_EQ(host.Cell(1, 8), "6000.0000");
  EXPECT_EQ(host.Cell(2, 8), "") << "a by-length bar has no unit length";
  EXPECT_EQ(host.Cell(2, 9), "1.2346");
  // One record per stored bar: the entry row counts in the grid's four rows but has no record.
  EXPECT_EQ(host.page.GetRowRecords().size(), 3u);
}

// For a by-length bar the rate's length unit is also the unit in the header of column 8, while a
// by-bar rate keeps u19 in systems 0 and 1. System 2 yields the unit -1, and the header then drops
// its bracket.
TEST(StructuralMemberTab, RateUnitsAndTheLengthHeaderFollowTheUnitSystem) {
  // The fake unit system names unit k "uk": the rate is "u7/u<unit>".
  struct Case {
    int units;
    const char* byBar;
    const char* byLength;
    const char* header;
  } cases[] = {
      {0, "u7/u19", "u7/u20", "Unit length (u20)"},
      {1, "u7/u19", "u7/u23", "Unit length (u23)"},
      {2, "u7/u-1", "u7/u-1", "Unit length"},
  };
  Environment environment;
  BarTemplate fixture;
  // Each case opens a new page on the same template, and the page is closed at the end of the
  // pass. Nothing is edited, so the cases do not affect each other.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    PageHost host(fixture.t, c.units);
    EXPECT_EQ(host.Cell(1, 10), c.byBar);
    EXPECT_EQ(host.Cell(2, 10), c.byLength);
    EXPECT_EQ(host.Cell(0, 8), c.header);
  }
}

// The page writes through the counting wrapper while the results are read from the real template
// behind it, so the test sees both how often the page wrote and what arrived.
TEST(StructuralMemberTab, WritesAChangedCostAsOneUndoStepKeepingTheUnchangedValuesAndTheStoredNames) {
  Environment environment;
  BarTemplate fixture;
  CountingTemplate counting(fixture.t);
  PageHost host(&counting);
  // Taken before any edit and used after the pipe was written: an update leaves the bars in their
  // order, so the row number still points at the angle.
  const ROWCOL angle = host.RowOf(u"Angle");
  // The stored cost typed again changes nothing: no write, no undo step.
  host.Type(host.RowOf(u"Pipe"), 9, u"12.5");
  EXPECT_EQ(counting.updates, 0);
  EXPECT_EQ(counting.undoPoints, 0);
  host.Type(host.RowOf(u"Pipe"), 9, u"13.75");
  EXPECT_EQ(counting.updates, 1);
  EXPECT_EQ(counting.undoPoints, 1);
  const mvmBarFullInfo pipe = fixture.Bar(u"Pipe");
  EXPECT_DOUBLE_EQ(pipe.cost, 13.75);
  EXPECT_EQ(pipe.standard.ToUtf8(), "iso") << "stored untranslated";
  EXPECT_EQ(pipe.shape.ToUtf8(), "pipe");
  EXPECT_DOUBLE_EQ(pipe.unitlength, 6000);
  EXPECT_EQ(fixture.Bars().size(), 3u) << "the bar of the old key was updated, none added";

  // A new user name: the cost the cell shows rounded keeps its stored precision.
  host.Type(angle, 3, u"Angle 20");
  const mvmBarFullInfo renamed = fixture.Bar(u"Angle 20");
  EXPECT_DOUBLE_EQ(renamed.cost, 1.23456789);
  EXPECT_EQ(counting.undoPoints, 2);
}

// Each bar keeps a unit length of its own in the template (plates share their thicknesses, bars do not):
// a changed unit length is the edited bar's alone, and every other row goes on showing what it stores.
TEST(StructuralMemberTab, AChangedUnitLengthIsTheEditedBarsAlone) {
  Environment environment;
  BarTemplate fixture;
  // Added before the page opens so that it is loaded with the others. It has the pipe's standard,
  // shape and unit length of 6000, so a change spread by equal length would show up here.
  fixture.Add(u"Tube", u"iso", u"pipe", u"30 x 2", 2, 6000, 9);
  PageHost host(fixture.t);
  const ROWCOL tube = host.RowOf(u"Tube");
  // Kept as text before the pipe is edited, so the later comparison does not depend on how the
  // length is formatted.
  const std::string shown = host.Cell(tube, 8);
  host.Type(host.RowOf(u"Pipe"), 8, u"6500");
  EXPECT_DOUBLE_EQ(fixture.Bar(u"Pipe").unitlength, 6500);
  EXPECT_DOUBLE_EQ(fixture.Bar(u"Tube").unitlength, 6000);
  EXPECT_EQ(host.Cell(tube, 8), shown) << "the other bar of 6000 shows its own stored length";
}

TEST(StructuralMemberTab, KeepsAFractionalSizeWithThePointUnderADecimalComma) {
  Environment environment;
  // Set before the page is made, so the rows are filled with the comma already in force.
  environment.units->comma = true;
  BarTemplate fixture;
  PageHost host(fixture.t);
  const ROWCOL beam = host.RowOf(u"Beam");
  EXPECT_EQ(host.Cell(beam, 6), "80,5");
  // Changing the cost makes the page write the whole row, including the size cell that reads
  // "80,5". The stored size must come out as "80.5" although nobody touched it.
  host.Type(beam, 9, u"41");
  const mvmBarFullInfo bar = fixture.Bar(u"Beam");
  EXPECT_EQ(bar.size.ToUtf8(), "80.5") << "the size still names the profile file";
  EXPECT_DOUBLE_EQ(bar.cost, 41);
  EXPECT_DOUBLE_EQ(bar.unitlength, 12000);
  // The last argument says whether a decimal comma is in use. With it "10,25" is stored as
  // "10.25"; without it the comma belongs to the name and stays.
  EXPECT_EQ(StructuralMemberTab::StoredSize(u"10,25", u"", true).ToUtf8(), "10.25");
  EXPECT_EQ(StructuralMemberTab::StoredSize(u"10,25", u"", false).ToUtf8(), "10,25");
}

// Two ways a commit can fail: the page refuses the row itself, so the template is not called, or
// the template throws during the write. In both the row must return to its record and the undo
// history must stay as it was.
TEST(StructuralMemberTab, RefusesAnUnknownTypeAndPutsBackARowTheTemplateRefused) {
  Environment environment;
  BarTemplate fixture;
  CountingTemplate counting(fixture.t);
  PageHost host(&counting);
  host.page.SetActive(0);  // no message boxes
  const ROWCOL pipe = host.RowOf(u"Pipe");

  // A type the template does not know, and none: the typed cost is not left showing as if stored.
  for (const char16_t* type : {u"Sheet", u""}) {
    SCOPED_TRACE(CString(type).ToUtf8());
    // Writing the cells directly skips the type combo, which would not offer these texts. The grid
    // is kept read-only between edits, hence the unlock and lock around the two writes.
    host.Grid().UnlockReadOnly();
    host.Grid().SetStaticCell(pipe, 7, type);
    // The cost is changed along with the type so that restoring the row can be seen: "77.0000" has
    // to turn back into "12.5000".
    host.Grid().SetValueRange(CGXRange(pipe, 9), u"77.0000");
    host.Grid().LockReadOnly();
    EXPECT_FALSE(host.page.CommitRow(pipe, 1));
    EXPECT_EQ(counting.updates, 0) << "nothing written";
    EXPECT_EQ(counting.undoPoints, 0) << "no undo point for nothing";
    EXPECT_EQ(host.Cell(pipe, 7), "By bar") << "the row shows its record again";
    EXPECT_EQ(host.Cell(pipe, 9), "12.5000");
  }

  counting.failUpdate = true;
  CString body;
  // Has to be set up before the typing, because the message opens while the Return key is still
  // being handled. `body` receives its text.
  gridtestkit::AnswerMessage(body);
  host.Type(pipe, 9, u"99");
  EXPECT_NE(body.Find(u"the change was not made"), -1) << body.ToUtf8();
  // Read from the real template, because the wrapper counts an undo point when it is pushed and
  // does not go back when a step is withdrawn.
  EXPECT_EQ(fixture.t->GetUndoCount(), 0) << "the template is as before";
  EXPECT_DOUBLE_EQ(fixture.Bar(u"Pipe").cost, 12.5);
  EXPECT_EQ(host.Cell(pipe, 9), "12.5000") << "the row shows what the template holds";
}

// A bar counts as a duplicate when its key, unit length included, is already there and either the
// user name matches too or the record has no material id yet. The result is then 7, otherwise 0.
TEST(StructuralMemberTab, IsDuplicateBarWhenTheKeyExistsWithTheSameUserNameOrNoMaterial) {
  Environment environment;
  BarTemplate fixture;
  PageHost host(fixture.t);
  // Records are counted from 0 and grid rows from 1, so this is the pipe in row 1. Each case
  // copies it and changes just the fields in question, which keeps the rest of the key equal.
  const mteStructuralMaterialUIData pipe = host.page.GetRowRecords().at(0);
  struct Case {
    const char* scenario;
    int32_t barMaterialId;
    const char16_t* userName;
    double length;
    int expected;
  } cases[] = {
      {"same key, same user name", pipe.id_material, u"Pipe", 6000, 7},
      {"same key, a row not stored yet", 0, u"Other", 6000, 7},
      {"same key, another user name", pipe.id_material, u"Other", 6000, 0},
      {"another unit length", pipe.id_material, u"Pipe", 3000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    mteStructuralMaterialUIData record = pipe;
    record.id_material = c.barMaterialId;
    record.userName = c.userName;
    record.unitLength = c.length;
    EXPECT_EQ(host.page.IsDuplicateBar(record), c.expected);
  }
}

// Looks the page up by its dialog id in the table and creates it through the entry, as a caller of
// the table would. Reaching the end of the loop means that no entry has this id.
TEST(StructuralMemberTab, IsTheMachiningDocumentsStructuralPage) {
  Environment environment;
  BarTemplate fixture;
  for (const Machining::MachiningPageEntry& entry : Machining::MachiningPageTable()) {
    if (entry.dialogId != StructuralMemberTab::kDialogId) continue;
    std::unique_ptr<mteTabBase> page(
        entry.create(nullptr, u"Structural", fixture.t, StructuralTexts(), StructuralTexts(), entry.dialogId));
    auto* structural = dynamic_cast<StructuralMemberTab*>(page.get());
    ASSERT_NE(structural, nullptr);
    ASSERT_NE(entry.stateEvent, nullptr);
    // The entry's function takes the base class pointer and must return the event of this very
    // object, so the addresses are compared and not just the types.
    EXPECT_EQ(entry.stateEvent(page.get()), &structural->StateChanged);
    return;
  }
  FAIL() << "no page with dialog 4058";
}

// Columns 3 and 8 to 10 have no combo here and give null, which Choose reports as a failure.
mteGridCmb* ComboOfColumn(mteStructuralMaterialGrid& grid, ROWCOL col) {
  switch (col) {
    case 1: return grid.GetGeneralCombo();
    case 2: return grid.GetSpecificCombo();
    case 4: return grid.GetStandardCombo();
    case 5: return grid.GetProfileCombo();
    case 6: return grid.GetSizeCombo();
    case 7: return grid.GetStockTypeCombo();
    default: return nullptr;
  }
}

// Clicks a combo cell open and picks the entry showing this text with the keys.
void Choose(PageHost& host, ROWCOL row, ROWCOL col, const char16_t* text) {
  host.Grid().SetCurrentCell(row, col);
  host.Grid().SetFocus();
  Weldment::machiningoperationpagefixture::ClickOperationCell(host.Grid(), row, col);
  mteGridCmb* combo = ComboOfColumn(host.Grid(), col);
  ASSERT_NE(combo, nullptr);
  const int index = combo->FindStringExact(-1, text);
  // Collects the whole list for the failure message, since a missing text is hard to explain
  // without seeing what was offered.
  std::string items;
  for (int i = 0; i < combo->GetCount(); ++i) {
    CString item;
    combo->GetLBText(i, item);
    items += "[" + item.ToUtf8() + "]";
  }
  ASSERT_GE(index, 0) << "no " << CString(text).ToUtf8() << " in the list of column " << col << ": " << items;
  TestInput::Key(VK_HOME);
  for (int i = 0; i < index; ++i) TestInput::Key(VK_DOWN);
  TestInput::Key(VK_RETURN);
}

TEST(StructuralMemberTab, TheEntryRowsCombosAndCellsAddABarUnderItsStoredNamesAndRefuseTheSameBarAgain) {
  Environment environment;
  BarTemplate fixture;
  PageHost host(fixture.t);
  // userName: typed over the material's name unless null.
  auto addFlat = [&](const char16_t* userName) {
    const ROWCOL entry = host.Grid().GetRowCount();
    Choose(host, entry, 1, u"Shop: Steel");
    TestInput::Key(VK_ESCAPE);
    Choose(host, entry, 2, u"S235");
    EXPECT_EQ(host.Cell(entry, 3), "S235") << "the material names the row";
    if (userName) host.Type(entry, 3, userName);
    // The profile cells as their combos leave them (the combos list the scanned profiles).
    host.Grid().UnlockReadOnly();
    host.Grid().SetValueRange(CGXRange(entry, 4), u"ISO (metric)");
    host.Grid().SetValueRange(CGXRange(entry, 5), u"flat");
    host.Grid().SetValueRange(CGXRange(entry, 6), u"50 x 6");
    host.Grid().LockReadOnly();
    Choose(host, entry, 7, u"By length");
    EXPECT_EQ(host.Cell(entry, 8), "") << "a bar bought by length has no unit length";
    // GetCurrentCell fills both references. Choosing "By length" skips the unit length in column
    // 8, so the cursor stands in column 9.
    ROWCOL row = 0, col = 0;
    host.Grid().GetCurrentCell(row, col);
    EXPECT_EQ(col, 9u) << "by length goes on to the cost";
    host.Type(entry, 9, u"3.5");
  };
  addFlat(u"Flat");
  const mvmBarFullInfo flat = fixture.Bar(u"Flat");
  EXPECT_EQ(flat.standard.ToUtf8(), "iso") << "stored untranslated";
  EXPECT_EQ(flat.shape.ToUtf8(), "flat");
  EXPECT_EQ(flat.size.ToUtf8(), "50 x 6");
  EXPECT_EQ(flat.structural_stock_type, 1);
  EXPECT_DOUBLE_EQ(flat.cost, 3.5);
  EXPECT_EQ(fixture.t->GetUndoCount(), 1);
  ASSERT_EQ(host.Grid().GetRowCount(), 5u) << "four bars and a fresh entry row";
  EXPECT_EQ(host.Cell(4, 3), "Flat") << "the new bar comes last, as the template orders it";

  CString body;
  gridtestkit::AnswerMessage(body);
  // With no name typed the row keeps "S235" as its user name. The profile and material are those
  // of "Flat" and the row has no stored bar behind it, so the different name does not save it from
  // being a duplicate.
  addFlat(nullptr);
  EXPECT_FALSE(body.IsEmpty()) << "the same bar again, under another user name, is refused with a message";
  EXPECT_EQ(fixture.Bars().size(), 4u);
  EXPECT_EQ(fixture.t->GetUndoCount(), 1);
  EXPECT_EQ(host.Cell(5, 3), "") << "the entry row is emptied";
}

// A profile library folder: standard/shape/size files, as the host's weldment profile folders hold them.
struct ProfileFolder {
  ProfileFolder() {
    root = std::filesystem::temp_directory_path() / ("mteprofiles-" + std::to_string(::getpid()));
    for (const char* file : {"iso/flat/40 x 5.mrvlfp", "iso/flat/50 x 6.mrvlfp", "iso/pipe/21.3 x 2.mrvlfp"}) {
      // Called once per file although two share "iso/flat"; an existing folder is not an error.
      // The stream on the next line is a temporary, so the file is written and closed when its
      // statement ends.
      std::filesystem::create_directories((root / file).parent_path());
      std::ofstream(root / file) << "profile";
    }
  }
  ~ProfileFolder() { std::filesystem::remove_all(root); }
  std::filesystem::path root;
};

TEST(StructuralMemberTab, TheEntryRowDrivenWhollyThroughItsCombosAddsABarUnderItsStoredNames) {
  Environment environment;
  BarTemplate fixture;
  ProfileFolder profiles;
  PageHost host(fixture.t);
  // Scanned before the first profile combo is opened, since the combos list what the scan found.
  // This callback translates just the standard, so "flat" is offered under its folder name.
  host.page.GetProfiles().ScanFolders({CString::FromUtf8(profiles.root.string())}, [](CString& name) {
    if (name == u"iso") name = u"ISO (metric)";
  });
  const ROWCOL entry = host.Grid().GetRowCount();
  Choose(host, entry, 1, u"Shop: Steel");
  TestInput::Key(VK_ESCAPE);
  Choose(host, entry, 2, u"S235");
  Choose(host, entry, 4, u"ISO (metric)");
  EXPECT_EQ(host.Cell(entry, 4), "ISO (metric)");
  Choose(host, entry, 5, u"flat");
  EXPECT_EQ(host.Cell(entry, 5), "flat");
  // The list holds two sizes: each bar of this test takes one, so the first and the second entry are chosen.
  Choose(host, entry, 6, u"50 x 6");
  EXPECT_EQ(host.Cell(entry, 6), "50 x 6") << "the chosen size reaches its cell";
  ROWCOL row = 0, col = 0;
  host.Grid().GetCurrentCell(row, col);
  EXPECT_EQ(col, 7u) << "the size moves on to the type";
  Choose(host, entry, 7, u"By bar");
  EXPECT_EQ(host.Cell(entry, 6), "50 x 6") << "leaving the size cell keeps the choice";
  host.Type(entry, 8, u"6000");
  host.Type(entry, 9, u"7.5");
  // No user name was typed, so the bar carries the material's name.
  const mvmBarFullInfo bar = fixture.Bar(u"S235");
  EXPECT_EQ(bar.standard.ToUtf8(), "iso") << "stored untranslated";
  EXPECT_EQ(bar.shape.ToUtf8(), "flat");
  EXPECT_EQ(bar.size.ToUtf8(), "50 x 6");
  EXPECT_EQ(bar.structural_stock_type, 2);
  EXPECT_DOUBLE_EQ(bar.unitlength, 6000);
  EXPECT_DOUBLE_EQ(bar.cost, 7.5);
  EXPECT_EQ(fixture.t->GetUndoCount(), 1);
  // The former entry row now shows the stored bar, and the empty row has moved to the next number.
  EXPECT_EQ(host.Cell(entry, 6), "50 x 6") << "the new bar's row";
  EXPECT_EQ(host.Cell(entry + 1, 6), "") << "a fresh entry row";

  // The other size, bought by length, under a user name of its own.
  const ROWCOL next = host.Grid().GetRowCount();
  Choose(host, next, 1, u"Shop: Steel");
  TestInput::Key(VK_ESCAPE);
  Choose(host, next, 2, u"S235");
  host.Type(next, 3, u"Flat 40");
  Choose(host, next, 4, u"ISO (metric)");
  Choose(host, next, 5, u"flat");
  Choose(host, next, 6, u"40 x 5");
  EXPECT_EQ(host.Cell(next, 6), "40 x 5");
  Choose(host, next, 7, u"By length");
  host.Type(next, 9, u"2.25");
  const mvmBarFullInfo flat = fixture.Bar(u"Flat 40");
  EXPECT_EQ(flat.size.ToUtf8(), "40 x 5");
  EXPECT_EQ(flat.structural_stock_type, 1);
  EXPECT_DOUBLE_EQ(flat.cost, 2.25);
  EXPECT_EQ(fixture.t->GetUndoCount(), 2);
}

// Home and Return choose the first entry of the list on a row that is already stored, and clicking
// the cost cell then leaves the combo. The row must show its own class and material again, and the
// bar must be unchanged.
TEST(StructuralMemberTab, TheKeyEntryOfAClassOrMaterialComboPutsAStoredRowBack) {
  Environment environment;
  BarTemplate fixture;
  CountingTemplate counting(fixture.t);
  PageHost host(&counting);
  const ROWCOL pipe = host.RowOf(u"Pipe");
  for (ROWCOL col : {ROWCOL{1}, ROWCOL{2}}) {
    SCOPED_TRACE(col);
    host.Grid().SetCurrentCell(pipe, col);
    host.Grid().SetFocus();
    Weldment::machiningoperationpagefixture::ClickOperationCell(host.Grid(), pipe, col);
    ASSERT_GT(ComboOfColumn(host.Grid(), col)->GetCount(), 0);
    TestInput::Key(VK_HOME);
    TestInput::Key(VK_RETURN);
    // Moves to a cell in the same row, so the row is checked after the combo cell was left and not
    // while its edit is still open.
    Weldment::machiningoperationpagefixture::ClickOperationCell(host.Grid(), pipe, 9);
    // The text alone would not be enough: the combo cells carry an object pointer in their style,
    // and a cell restored without it would look right but have lost its object.
    CGXStyle style;
    host.Grid().GetStyleRowCol(pipe, col, style);
    EXPECT_NE(style.GetItemDataPtr(), nullptr) << "the cell has its object back";
    EXPECT_EQ(host.Cell(pipe, 1), "Shop: Steel");
    EXPECT_EQ(host.Cell(pipe, 2), "S235");
  }
  const mvmBarFullInfo stored = fixture.Bar(u"Pipe");
  EXPECT_EQ(stored.specific_name.ToUtf8(), "S235") << "the bar keeps its material";
  EXPECT_DOUBLE_EQ(stored.cost, 12.5);
  // The pipe is stored with type 2 and the angle with type 1, so the answer differs between the
  // two rows.
  EXPECT_TRUE(host.page.IsNotFirstStockType(pipe));
  EXPECT_FALSE(host.page.IsNotFirstStockType(host.RowOf(u"Angle")));
}

// A private folder for the workbooks of one test.
struct WorkbookFolder {
  WorkbookFolder() {
    folder = std::filesystem::temp_directory_path() / ("mtestructural-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  ~WorkbookFolder() { std::filesystem::remove_all(folder); }
  CString Path(const char* name) const { return CString::FromUtf8((folder / name).string()); }
  // Read in binary so that a comparison covers the exact file contents. A file that cannot be
  // opened gives an empty string.
  std::string Bytes(const char* name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path folder;
};

// Stands in for the sheet picker: sheets count from 1, and 0 means there was none to choose.
int FirstSheet(const std::vector<CString>& names) { return names.empty() ? 0 : 1; }

// A workbook whose rows from row 2 on hold the page's columns (class to cost) from column 2 on.
void WriteBarRows(const CString& path, const std::vector<std::vector<const char16_t*>>& rows) {
  mvuExcelWorkbook book(path, 1);
  ASSERT_TRUE(book.ConnectAndOpen());
  int r = 2;
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) book.SetCellText(r, static_cast<int>(c) + 2, row[c]);
    ++r;
  }
  ASSERT_TRUE(book.Save());
  book.CloseWorkbook();
  book.Quit();
}

TEST(StructuralMemberTab, AnExportImportRoundTripLeavesTheTemplateAndTheWorkbookUnchanged) {
  Environment environment;
  BarTemplate fixture;
  PageHost host(fixture.t);
  WorkbookFolder folder;
  CString message;
  ASSERT_TRUE(host.page.ExportMaterials(folder.Path("bars.xlsx"), message)) << message.ToUtf8();
  {
    mvuExcelWorkbook book(folder.Path("bars.xlsx"), 0);
    ASSERT_TRUE(book.ConnectAndOpen());
    const char* header[] = {"Class", "Material", "User name", "Standard", "Profile", "Size", "Type",
                            "Unit length (metric)", "Cost", "Cost unit"};
    // Column 2 is header[0] and column 11 header[9]; column 1 has the running number and is
    // checked separately below.
    for (int column = 2; column <= 11; ++column) EXPECT_EQ(book.GetCellText(1, column).ToUtf8(), header[column - 2]);
    EXPECT_EQ(book.GetCellText(2, 1).ToUtf8(), "1");
    EXPECT_EQ(book.GetCellText(2, 4).ToUtf8(), "Pipe");
    EXPECT_EQ(book.GetCellText(2, 5).ToUtf8(), "ISO (metric)");
    EXPECT_EQ(book.GetCellText(2, 9).ToUtf8(), "6000");
    EXPECT_EQ(book.GetCellText(3, 8).ToUtf8(), "By length");
    EXPECT_EQ(book.GetCellText(3, 9).ToUtf8(), "") << "a bar bought by length has no unit length";
    EXPECT_EQ(book.GetCellText(3, 10).ToUtf8(), "1.23456789") << "full precision, not 4 decimals";
    EXPECT_EQ(book.GetCellText(4, 11).ToUtf8(), "u7/u19");
    book.CloseWorkbook();
    book.Quit();
  }
  const std::string before = folder.Bytes("bars.xlsx");
  // Each row finds its bar again by the translated names, and no value differs. This depends on
  // the full precision in the export: a cost of 1.2346 for the angle would count as an update.
  EXPECT_EQ(host.page.ImportMaterials(folder.Path("bars.xlsx"), FirstSheet).ToUtf8(), "0 updated\n0 added");
  EXPECT_EQ(fixture.t->GetUndoCount(), 0);
  EXPECT_DOUBLE_EQ(fixture.Bar(u"Angle").cost, 1.23456789);
  EXPECT_EQ(folder.Bytes("bars.xlsx"), before) << "the user's workbook is never written";
}

// The length title changes with the unit system, down to no unit at all in system 2. Titles and
// values of columns 9 and 10 are checked together, so a title that went missing and shifted the
// rest would be noticed.
TEST(StructuralMemberTab, ExportTitlesStayOverTheirColumnsUnderEveryUnitSystem) {
  struct Case {
    int units;
    const char* lengthTitle;
  } cases[] = {{0, "Unit length (metric)"}, {1, "Unit length (imperial)"}, {2, "Unit length"}};
  Environment environment;
  BarTemplate fixture;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    PageHost host(fixture.t, c.units);
    // Made anew in each pass and removed at its end, so an export does not meet the file of the
    // previous case.
    WorkbookFolder folder;
    CString message;
    ASSERT_TRUE(host.page.ExportMaterials(folder.Path("bars.xlsx"), message)) << message.ToUtf8();
    mvuExcelWorkbook book(folder.Path("bars.xlsx"), 0);
    ASSERT_TRUE(book.ConnectAndOpen());
    EXPECT_EQ(book.GetCellText(1, 9).ToUtf8(), c.lengthTitle);
    EXPECT_EQ(book.GetCellText(1, 10).ToUtf8(), "Cost");
    EXPECT_EQ(book.GetCellText(2, 9).ToUtf8(), "6000") << "the data keep their columns";
    EXPECT_EQ(book.GetCellText(2, 10).ToUtf8(), "12.5");
    book.CloseWorkbook();
    book.Quit();
  }
}

TEST(StructuralMemberTab, ImportUpdatesAddsOnceRefusesBadRowsAsOneUndoStepAndMarksTheRows) {
  Environment environment;
  BarTemplate fixture;
  PageHost host(fixture.t);
  WorkbookFolder folder;
  {
    // Rows 2 to 9: same cost, other cost, a new bar twice (the later cost counts), a word for a cost, an
    // unknown type, a material the databases do not know, a by-bar row without a unit length.
    const std::vector<std::vector<const char16_t*>> rows = {
        {u"Steel", u"S235", u"Pipe", u"ISO (metric)", u"Pipe round", u"21.3 x 2", u"By bar", u"6000", u"12.5"},
        {u"Steel", u"S235", u"Beam", u"din", u"ipe", u"80.5", u"By bar", u"12000", u"42,5"},
        {u"Steel", u"S235", u"Flat", u"iso", u"flat", u"40 x 5", u"By length", u"", u"3"},
        {u"Steel", u"S235", u"Flat", u"iso", u"flat", u"40 x 5", u"By length", u"", u"3.25"},
        {u"Steel", u"S235", u"Tube", u"iso", u"tube", u"30", u"By bar", u"6000", u"cheap"},
        {u"Steel", u"S235", u"Tube", u"iso", u"tube", u"30", u"Sheet", u"6000", u"1"},
        {u"Steel", u"Unobtainium", u"Tube", u"iso", u"tube", u"30", u"By bar", u"6000", u"1"},
        {u"Steel", u"S235", u"Tube", u"iso", u"tube", u"30", u"By bar", u"", u"1"},
    };
    WriteBarRows(folder.Path("in.xlsx"), rows);
  }
  const CString summary = host.page.ImportMaterials(folder.Path("in.xlsx"), FirstSheet);
  // The pipe's row changes nothing and appears in neither count, and the two "Flat" rows count as
  // one added bar. The refused numbers are worksheet rows, with the first data row being 2, and a
  // run of them is shown as a range.
  EXPECT_EQ(summary.ToUtf8(), "1 updated\n1 added\n Refused rows: 6 - 9 .");
  EXPECT_EQ(fixture.t->GetUndoCount(), 1) << "one import, one undo step";
  EXPECT_DOUBLE_EQ(fixture.Bar(u"Beam").cost, 42.5);
  const mvmBarFullInfo flat = fixture.Bar(u"Flat");
  EXPECT_DOUBLE_EQ(flat.cost, 3.25);
  EXPECT_EQ(flat.shape.ToUtf8(), "flat");
  EXPECT_EQ(fixture.Bars().size(), 4u);
  // These are grid rows, not worksheet rows: the beam was in worksheet row 3 and also stands in
  // grid row 3, while the new bar comes last in row 4.
  EXPECT_EQ(host.page.GetUpdatedRows(), std::vector<ROWCOL>{3});
  EXPECT_EQ(host.page.GetNewRows(), std::vector<ROWCOL>{4});
  // The saved file holds what the page wrote.
  const std::filesystem::path saved = folder.folder / "bars.mrvctm";
  fixture.t->SaveAs(CString::FromUtf8(saved.string()), false, true);
  // Reads the saved file directly, without the template's own reader. Names must be the stored
  // ones, by-length bars have 0.0 as unit length, and the row order is the order in which the bars
  // were added.
  EXPECT_EQ(Weldment::machiningoperationpagefixture::SqliteOutput(
                saved, "SELECT custom_material, standard, shape, size, structural_stock_type, unitlength, cost "
                       "FROM Bar ORDER BY rowid;"),
            "Pipe|iso|pipe|21.3 x 2|2|6000.0|12.5\nAngle|iso|angle|20 x 3|1|0.0|1.23456789\n"
            "Beam|din|ipe|80.5|2|12000.0|42.5\nFlat|iso|flat|40 x 5|1|0.0|3.25");
}

// Dialogs are modal, so the click does not return until they are answered. Each answer is
// therefore queued before the click, in the order the dialogs will open.
TEST(StructuralMemberTab, ThePanelsButtonsAskForTheFilesAndShowTheSummary) {
  using mrv::mfc::ModalContext;
  using mrv::mfc::ModalKind;
  using mrv::mfc::ModalRunner;
  Environment environment;
  BarTemplate fixture;
  WorkbookFolder folder;
  PageHost host(fixture.t);
  const CString templatePath = fixture.t->GetTemplatePath();
  mrv::mfc::ModalRecord saveDialog;
  ModalRunner::Expect([&](ModalContext& ctx) {
    // The record is copied out so that it can be checked after the dialog has closed.
    saveDialog = ctx.Record();
    ctx.AnswerPath(folder.Path("out.xlsx"));
  });
  host.page.GetPanel()->FirstButtonClicked();
  EXPECT_EQ(saveDialog.kind, ModalKind::FileDialog);
  EXPECT_FALSE(saveDialog.openDialog);
  EXPECT_EQ(saveDialog.fileName, Machining::CastingExportFileName(templatePath));
  ASSERT_TRUE(std::filesystem::exists(folder.folder / "out.xlsx"));

  CString summary;
  ModalRunner::Expect([&](ModalContext& ctx) { ctx.AnswerPath(folder.Path("out.xlsx")); });
  // A new workbook has several sheets: the picker asks, and its first sheet is the exported one.
  UINT picker = 0;
  // Confirms the picker with its preselected sheet. The file is the one just exported, so the
  // import finds nothing to change.
  ModalRunner::Expect([&](ModalContext& ctx) {
    picker = ctx.Record().templateId;
    ctx.Click(IDOK);
  });
  ModalRunner::Expect([&](ModalContext& ctx) {
    summary = mtetest::BoxBody(ctx);
    // Goes through the box's direct child windows and clicks the one labelled "OK", which closes
    // the message and lets the import return.
    for (HWND child = ::GetWindow(ctx.Window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      WCHAR text[64] = {};
      ::GetWindowTextW(child, text, 64);
      if (CString(text) == CString(u"OK")) TestInput::Click(child);
    }
  });
  host.page.GetPanel()->SecondButtonClicked();
  EXPECT_EQ(picker, Weldment::ExcelSheetNamesDialog::kDialogId);
  // The same summary as ImportMaterials returns, but read from the box, where a space stands in
  // place of the line break.
  EXPECT_EQ(summary.ToUtf8(), "0 updated 0 added");
  EXPECT_EQ(fixture.t->GetUndoCount(), 0);
}

// Draws the page after one updated and one added row, at 96 and at 144 DPI, and compares each
// picture with its own reference. The workbook is written once and serves both passes, since an
// import leaves it unchanged.
TEST(StructuralMemberTab, PicturesAfterAnImportMatchTheirReferences) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // Started before any page is drawn and shut down after the loop, when the pages of both passes
  // are gone.
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  WorkbookFolder folder;
  WriteBarRows(folder.Path("in.xlsx"),
               {{u"Steel", u"S235", u"Beam", u"din", u"ipe", u"80.5", u"By bar", u"12000", u"42.5"},
                {u"Steel", u"S235", u"Flat", u"iso", u"flat", u"40 x 5", u"By length", u"", u"3.25"}});
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    // The DPI is set before any window of the pass is created, so layout and fonts are computed
    // for it from the start.
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();  // the helper reads the DPI once
    {
      Environment environment;
      mrv::ui::TextMeasure::SetRealFonts();
      BarTemplate fixture;
      PageHost host(fixture.t);
      // Sizes are scaled with the DPI so that the same part of the page is visible: 900 by 220 at
      // 96 becomes 1350 by 330 at 144. The host is 40 pixels larger each way so that it does not
      // clip the page.
      const int width = MulDiv(900, dpi, 96), height = MulDiv(220, dpi, 96);
      host.host.MoveWindow(10, 10, width + 40, height + 40);
      host.page.MoveWindow(0, 0, width, height);
      EXPECT_EQ(host.page.ImportMaterials(folder.Path("in.xlsx"), FirstSheet).ToUtf8(), "1 updated\n1 added");
      // Paints what the import marked as outdated at once, so the picture shows the finished rows.
      host.page.UpdateWindow();
      gridtestkit::ExpectPictureMatches(host.page.m_hWnd, "StructuralMemberTab" + std::to_string(dpi), "structural");
    }
    // Back to 96 after the page has closed, and the cached helper is dropped again, because other
    // tests in the same process would otherwise run with this DPI.
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace StructuralMemberTabTestFile
