// The stock material page on a small template: loading and sorting, the filter table, the frame's layout,
// hiding and showing, the row state of a material other costs use, the page's registration, and its
// small text helpers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CDPIHelper_c.h"
#include "GridTestKit.h"
#include "MachiningOperationPageFixture.h"
#include "MachiningTemplateForwarder.h"
#include "MachiningDocumentPages.h"
#include "MaterialDatabasesFake.h"
#include "RatebookStore.h"
#include "StockMaterialExchange.h"
#include "StockMaterialPageSetup.h"
#include "StockMaterialTab.h"
#include "mvuExcelWorkbook.h"
#include "TemplateManagerInterface.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "mteViewsTestSupport.h"
#include "mvuTextHelpers.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"

#include "ui/TestInput.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"
#include "ui/res/DialogLayout.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace StockMaterialTabTestFile {

using Weldment::Machining::StockMaterialTab;
using namespace Weldment;

// The setting of the tests that only load and look at the page. Its second service, where
// EditingEnvironment passes the stock databases, is null, so no class or material can be looked
// up. That is why HasValidMaterial is 0 here even for Steel 1, a stored row.
struct Environment {
  Environment() : services({nullptr, nullptr, std::make_shared<mtetest::FakeUnitSystem>(), StockTexts()}) {}
  // Declared before services, so it is set up first and torn down last. Keep this order: members
  // are built in the order of their declaration.
  gridtestkit::UiScope ui;
  mtetest::ServicesScope services;
};

// A listener for the page's StateChanged event. Tests subscribe it as a pair of object and method,
// and set count back to 0 when they want to leave out events raised while the page was loading.
struct EventCount {
  int count = 0;
  void Seen() { ++count; }
};

// Gives the child's rectangle in the parent's client coordinates. Only the top left corner is
// converted; the size comes from the screen rectangle. With the parent's client area starting at
// (110,100) on the screen, a child at (110,130)-(910,160) becomes (0,30)-(800,60).
RECT ChildRect(CWnd& parent, CWnd& child) {
  RECT rect{};
  child.GetWindowRect(&rect);
  POINT topLeft{rect.left, rect.top};
  ::ScreenToClient(parent.m_hWnd, &topLeft);
  return RECT{topLeft.x, topLeft.y, topLeft.x + rect.right - rect.left, topLeft.y + rect.bottom - rect.top};
}

// Asks for the composed style, not only what is stored in the cell itself, so a lock that comes
// from the row or column counts too. A cell with the static control is treated as locked even if
// its read-only flag is off, since it offers no editing.
bool IsReadOnly(StockMaterialTab& page, ROWCOL row, ROWCOL col) {
  CGXStyle style;
  page.GetGrid().ComposeStyleRowCol(row, col, &style);
  return style.GetReadOnly() || style.GetControl() == kCtrlStatic;
}

// Fixes the row numbers the other tests use directly: 1 and 2 are Alu T's block and cylinder, 3 to
// 6 are Steel 1's block, plate of 2, plate of 0 and cylinder, 7 is Soft 1's block, and 8 is the
// entry row. The plates come as 2 then 0, so the order within a form is not by rising thickness.
TEST(StockMaterialTab, LoadsEveryStockRowSortedByClassWithBlocksBeforePlatesBeforeCylinders) {
  Environment environment;
  StockTemplate fixture;
  PageHost host(fixture.t);
  EventCount events;
  // Subscribed while the page is still hidden, so that the events raised by the load in Show are
  // counted.
  host.page.StateChanged += std::make_pair(&events, &EventCount::Seen);
  host.Show();
  const std::vector<std::string> rows = host.Rows();
  const std::vector<std::string> expected = {
      "Alu T/Block//3.0000",           "Alu T/Cylinder//0.0000",
      "Steel 1/Block//2.5000",         "Steel 1/Plate/2.0000/10.0000",
      "Steel 1/Plate/0.0000/11.0000",  "Steel 1/Cylinder//4.0000",
      "Soft 1/Block//1.0000",  // "steel" sorts after "Steel"
  };
  EXPECT_EQ(rows, expected);
  // Column 5 is the thickness. Row 3 is a block and row 4 a plate, so the same column is locked in
  // one and open in the other.
  EXPECT_TRUE(IsReadOnly(host.page, 3, 5)) << "a block has no thickness";
  EXPECT_FALSE(IsReadOnly(host.page, 4, 5));

  // The entry row is the last one, so the row count is also its row number: 8 here, with 7 records
  // for the stored rows above it.
  const ROWCOL entry = host.Grid().GetRowCount();
  EXPECT_EQ(host.page.GetRowRecords().size(), 7u);
  std::optional<mteStockMaterialUIData> record;
  host.page.GetRowRecord(entry, record);
  EXPECT_FALSE(record) << "the entry row has no record";
  host.page.GetRowRecord(6, record);
  ASSERT_TRUE(record) << "a stored row hands back its record";
  EXPECT_EQ(record->id_material, fixture.steel1.id);
  EXPECT_EQ(record->stockKind, StockMaterialTab::kCylinder);
  EXPECT_FALSE(host.page.HasValidMaterial(6)) << "no material database knows Steel 1 here";
  EXPECT_FALSE(host.page.HasValidMaterial(entry)) << "an empty entry row";
  // Nothing has been edited, yet the flag is 1 because the page holds stored rows. With the entry
  // row alone the flag is 0, as the scan test below expects.
  EXPECT_EQ(host.page.IsModified(), 1);
  EXPECT_GE(events.count, 1) << "the row scan raises the change event";
}

// Each case builds its own page on the one template, so the filters are tried singly and never add
// up. The template is only read here, which is why it can be shared.
TEST(StockMaterialTab, FiltersNarrowTheRowsAndPresetTheEntryRow) {
  Environment environment;
  StockTemplate fixture;
  struct Case {
    const char* name;
    int filter;
    const char16_t* choice;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"stock form plate", StockMaterialTab::kStockFormFilter, u"Plate",
       {"Steel 1/Plate/2.0000/10.0000", "Steel 1/Plate/0.0000/11.0000"}},
      {"one class", StockMaterialTab::kClassFilter, u"Alu", {"Alu T/Block//3.0000", "Alu T/Cylinder//0.0000"}},
      {"one material", StockMaterialTab::kMaterialFilter, u"Steel 1",
       {"Steel 1/Block//2.5000", "Steel 1/Plate/2.0000/10.0000", "Steel 1/Plate/0.0000/11.0000",
        "Steel 1/Cylinder//4.0000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageHost host(fixture.t);
    host.Show();
    host.Pick(c.filter, c.choice);
    std::vector<std::string> rows = host.Rows();
    std::vector<std::string> expected = c.rows;
    // Both lists are sorted because only the set of rows matters here; their order is the business
    // of the loading test.
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    const ROWCOL entry = host.Grid().GetRowCount();
    // Only the stock form filter is checked for its effect on the entry row's column 4. The class
    // and material cases check just the rows shown.
    if (c.filter == StockMaterialTab::kStockFormFilter) {
      EXPECT_EQ(host.Cell(entry, 4), CString(c.choice)) << "the entry row takes the chosen stock form";
    }
  }
}

// With blocks or cylinders filtered, the entry row already has a form without thickness, so column
// 5 must be locked before the user chooses anything. Under the plate filter it stays open, hence
// the comparison with "Plate" as the expected value.
TEST(StockMaterialTab, ABlockOrCylinderFilterLocksTheEntryRowThickness) {
  Environment environment;
  StockTemplate fixture;
  for (const char16_t* form : {u"Block", u"Cylinder", u"Plate"}) {
    SCOPED_TRACE(CString(form).ToUtf8());
    PageHost host(fixture.t);
    host.Show();
    host.Pick(StockMaterialTab::kStockFormFilter, form);
    const ROWCOL entry = host.Grid().GetRowCount();
    EXPECT_EQ(IsReadOnly(host.page, entry, 5), CString(form) != u"Plate");
    // Control 4167 starts the spreadsheet update. It is off for all three forms, plates included,
    // because a filter is set in each case.
    EXPECT_FALSE(host.page.GetPanel()->GetDlgItem(4167)->IsWindowEnabled()) << "update only unfiltered";
  }
}

TEST(StockMaterialTab, LaysOutPanelBarAndGridAndIgnoresResizeBeforeItsWindowsExist) {
  Environment environment;
  StockTemplate fixture;
  {
    // The object exists but Create has not run, so neither page nor grid has a window. The size
    // message must pass without moving children and without bringing the grid into being.
    StockMaterialTab unborn(nullptr, u"Stock materials", fixture.t, StockTexts(), StockTexts());
    unborn.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
    EXPECT_EQ(unborn.GetGrid().m_hWnd, nullptr);
  }
  PageHost host(fixture.t);
  host.Show();
  // The 600 pixels of height are shared out from the top: 30 for the panel, 30 for the filter bar,
  // and the remaining 540 for the grid, which starts at 60. All three take the full width of 800.
  const RECT panel = ChildRect(host.page, static_cast<CWnd&>(*host.page.GetPanel()));
  const RECT bar = ChildRect(host.page, host.page.GetFilterBar());
  const RECT grid = ChildRect(host.page, host.Grid());
  auto text = [](const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + "," +
           std::to_string(r.bottom - r.top);
  };
  EXPECT_EQ(text(panel), "0,0,800,30");
  EXPECT_EQ(text(bar), "0,30,800,30");
  EXPECT_EQ(text(grid), "0,60,800,540");
}

// Hiding drops the rows but not the filter choice. Showing loads again from the template under
// that choice, so two Alu T rows come back, not all seven, and the combo still reads "Alu".
TEST(StockMaterialTab, HidingEmptiesTheGridAndShowingRefillsItWithTheFilterKept) {
  Environment environment;
  StockTemplate fixture;
  PageHost host(fixture.t);
  host.Show();
  host.Pick(StockMaterialTab::kClassFilter, u"Alu");
  host.page.ShowWindow(SW_HIDE);
  EXPECT_LE(host.Grid().GetRowCount(), host.Grid().GetHeaderRowCount());
  host.page.ShowWindow(SW_SHOW);
  EXPECT_EQ(host.Rows(), (std::vector<std::string>{"Alu T/Block//3.0000", "Alu T/Cylinder//0.0000"}));
  EXPECT_EQ(StockMaterialTab::GetFilterComboText(host.page.GetFilterCombo(StockMaterialTab::kClassFilter)),
            CString(u"Alu"));
}

// Changing the class, material or user name of a row changes the material itself, so these cells
// are locked while a turning row also depends on it. IsMaterialUnused answers 0 for such a row and
// 1 otherwise, and the entry row, having no material yet, counts as unused.
TEST(StockMaterialTab, AMaterialOtherCostsUseKeepsItsClassMaterialAndUserName) {
  Environment environment;
  StockTemplate fixture;
  PageHost host(fixture.t);
  host.Show();
  EXPECT_EQ(host.page.IsMaterialUnused(1), 0) << "Alu T is priced by a turning row";
  EXPECT_EQ(host.page.IsMaterialUnused(3), 1);
  EXPECT_EQ(host.page.IsMaterialUnused(host.Grid().GetRowCount()), 1) << "the entry row";
  // Columns 1 to 4 are class, material, user name and stock form. The form is locked in both rows,
  // for different reasons: in row 3 the material is free, but a stored row still cannot turn from
  // a block into a plate.
  for (ROWCOL col : {1u, 2u, 3u, 4u}) EXPECT_TRUE(IsReadOnly(host.page, 1, col)) << col;
  for (ROWCOL col : {1u, 2u, 3u}) EXPECT_FALSE(IsReadOnly(host.page, 3, col)) << "an unused material stays editable";
  EXPECT_TRUE(IsReadOnly(host.page, 3, 4)) << "the stock form of a stored row never changes";
}

// A new template without stock leaves just the entry row. The scan then has no stored row to look
// at, but listeners must still be told, or they would keep the state of an earlier scan.
TEST(StockMaterialTab, ScanWithOnlyTheEntryRowClearsTheFlagAndStillRaisesTheEvent) {
  Environment environment;
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), RatebookStore_Destroy);
  std::unique_ptr<TemplateInterface> made = manager->CreateTemplate(1);
  PageHost host(dynamic_cast<MachiningTemplateInterface*>(made.get()));
  EventCount events;
  host.page.StateChanged += std::make_pair(&events, &EventCount::Seen);
  host.Show();
  EXPECT_EQ(host.Grid().GetRowCount(), 1u) << "the entry row only";
  // Showing the page may already have raised the event, so the count starts again here and the
  // expected 1 belongs to the explicit scan alone.
  events.count = 0;
  host.page.ScanRowAttributes();
  EXPECT_EQ(host.page.IsModified(), 0);
  EXPECT_EQ(events.count, 1);
}

// Finds the page in the document's table by its dialog id, creates it through the table's own
// function and checks type, caption and event. Reaching the end of the loop means that no entry
// has the id, so the test fails there.
TEST(StockMaterialTab, IsTheMachiningDocumentsStockPage) {
  Environment environment;
  StockTemplate fixture;
  for (const Machining::MachiningPageEntry& entry : Machining::MachiningPageTable()) {
    if (entry.dialogId != StockMaterialTab::kDialogId) continue;
    EXPECT_EQ(entry.captionId, StockMaterialTab::kTitleText);
    std::unique_ptr<mteTabBase> page(entry.create(nullptr, u"Stock", fixture.t, StockTexts(), StockTexts(), entry.dialogId));
    ASSERT_NE(dynamic_cast<StockMaterialTab*>(page.get()), nullptr);
    ASSERT_NE(entry.stateEvent, nullptr);
    // Compares addresses: the table must hand out the page's own event object. A subscription to a
    // copy would never hear the page.
    EXPECT_EQ(entry.stateEvent(page.get()), &static_cast<StockMaterialTab*>(page.get())->StateChanged);
    return;
  }
  FAIL() << "no page with dialog 4021";
}

TEST(StockMaterialTab, FormatsFixedNumbersAndClassTexts) {
  Environment environment;
  struct Number {
    double value;
    int decimals;
    const char16_t* text;
  };
  // 2.5 without decimals gives "2", not "3", so a half is not rounded up here. The decimals are
  // filled with zeros: 0 with four decimals is "0.0000".
  for (const Number& n : {Number{2.5, 4, u"2.5000"}, Number{2.5, 0, u"2"}, Number{0.0, 4, u"0.0000"}})
    EXPECT_EQ(StockMaterialTab::FormatFixed(n.value, n.decimals), CString(n.text)) << n.decimals;

  // The page is never created as a window; the text helpers have to work on the bare object.
  StockMaterialTab page(nullptr, u"Stock", nullptr, StockTexts(), StockTexts());
  // Without a material manager a host class shows its stored name; a custom one names its database.
  EXPECT_EQ(page.GetClassDisplayText(u"MORVANE MATERIALS", u"Steel"), CString(u"Steel"));
  EXPECT_EQ(page.GetClassDisplayText(u"morvane din materials", u"Steel"), CString(u"Steel"));
  // Only the presence of both names is checked, not the text that joins them. The combo tests
  // below see the whole form, such as "LibA: Steel".
  const CString custom = page.GetClassDisplayText(u"LibA", u"Steel");
  EXPECT_NE(custom.Find(u"LibA"), -1) << custom.ToUtf8();
  EXPECT_NE(custom.Find(u"Steel"), -1) << custom.ToUtf8();
  // A missing combo reads as an empty text, so callers need not check the pointer first.
  EXPECT_EQ(StockMaterialTab::GetFilterComboText(nullptr), CString());
}

// Two plates clash when they belong to the same material and their thicknesses differ by less than
// the tolerance: 2.0 and 2.000000001 are 1e-9 apart and count as equal. The first argument limits
// the check to the listed materials, here 1 and 2, so the two equal plates of material 7 are not
// looked at.
TEST(HasUniquePlateThicknesses, FindsTwoEqualThicknessesOfOneMaterialOnly) {
  struct Case {
    const char* name;
    std::vector<mtePlateKey> plates;
    bool unique;
  };
  const Case cases[] = {
      {"none", {}, true},
      {"apart", {{1, 1, 2.0}, {1, 2, 3.0}}, true},
      {"within 1e-8", {{1, 1, 2.0}, {1, 2, 2.000000001}}, false},
      {"the same value on two materials", {{1, 1, 2.0}, {2, 1, 2.0}}, true},
      {"a material without plates of its own", {{7, 1, 2.0}, {7, 2, 2.0}}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasUniquePlateThicknesses(std::vector<int32_t>{1, 2}, c.plates), c.unique) << c.name;
  // A pasted key moves the template's plate it names.
  const auto applied = ApplyPastedPlates({{1, 1, 2.0}, {1, 2, 3.0}}, {{1, 2, 2.0}});
  // The pasted key names the second plate of material 1 and moves it from 3.0 to 2.0, where the
  // first plate already is. The two lists must therefore be merged before the check, since neither
  // has a clash by itself.
  EXPECT_FALSE(HasUniquePlateThicknesses({1}, applied));
}

TEST(CheckMaterialCellText, ReadsTheStockPagesColumnsByItsTable) {
  const mteMaterialPageRow& page = MaterialPageRow(mteMaterialPageKind::Stock);
  // Each case gives the stored text, the text now in the cell and the decimal separator. An empty
  // cell is harmless only if it was empty before; otherwise each column has its own message for
  // being cleared. A message number other than 0 comes only with the verdicts Cleared and Refused.
  struct Case {
    const char* scenario;
    ROWCOL column;
    const char16_t* stored;
    const char16_t* live;
    const char16_t* separator;
    mteCellVerdict verdict;
    UINT message;
  } cases[] = {
      {"a combo column", 4, u"Block", u"", u".", mteCellVerdict::ComboCell, 0},
      {"nothing before, nothing typed", 6, u"", u"", u".", mteCellVerdict::NothingTyped, 0},
      {"a user name cleared", 3, u"Steel 1", u"", u".", mteCellVerdict::Cleared, 4103},
      {"a thickness cleared", 5, u"2.0000", u"", u".", mteCellVerdict::Cleared, 4102},
      {"a cost cleared", 6, u"2.0000", u"", u".", mteCellVerdict::Cleared, 4109},
      {"a user name", 3, u"Steel 1", u"Steel 2", u".", mteCellVerdict::UserName, 0},
      {"a thickness with a comma under ','", 5, u"", u"1,5", u",", mteCellVerdict::Number, 0},
      {"a thickness with a point under ','", 5, u"", u"1.5", u",", mteCellVerdict::Refused, 4084},
      {"two separators", 5, u"", u"1.2.3", u".", mteCellVerdict::Refused, 4084},
      {"a thickness of 0", 5, u"", u"0", u".", mteCellVerdict::Refused, 4106},
      {"a word for a cost", 6, u"", u"abc", u".", mteCellVerdict::Refused, 4099},
      {"a negative cost", 6, u"", u"-1", u".", mteCellVerdict::Refused, 4099},
      {"a cost below the resolution", 6, u"", u"0.00001", u".", mteCellVerdict::Refused, 4105},
      {"a cost", 6, u"", u"0.0001", u".", mteCellVerdict::Number, 0},
  };
  for (const Case& c : cases) {
    // The limits to keep: the separator must be the page's own, so "1.5" is refused under a comma,
    // and a cost of 0.0001 passes while 0.00001 does not, as it would show as 0.0000 in a cell
    // with four decimals.
    const mteCellCheck check = CheckMaterialCellText(page, c.column, c.stored, c.live, c.separator);
    EXPECT_EQ(check.verdict, c.verdict) << c.scenario;
    EXPECT_EQ(check.message, c.message) << c.scenario;
  }
}

TEST(StockMaterialTab, PastedThicknessesGoToTheSelectedRowsInTurnAndKeepPlatesApart) {
  Environment environment;
  StockTemplate fixture;
  PageHost host(fixture.t);
  host.Show();
  // Rows 3 to 7: Steel 1 block, two plates, cylinder, Soft 1 block; row 2 (Alu T) too.
  std::vector<mtePlateKey> keys;
  // Three values over five rows start again from the first: rows 2, 3 and 4 get 1, 2 and 3, then
  // rows 5 and 6 get 1 and 2. The third key belongs to row 4, Steel 1's plate of 2, and so must
  // carry Steel 1's id.
  host.page.CollectPastedPlateKeys(keys, {1.0, 2.0, 3.0}, {2, 3, 4, 5, 6});
  std::vector<double> values;
  for (const mtePlateKey& key : keys) values.push_back(key.thickness);
  EXPECT_EQ(values, (std::vector<double>{1.0, 2.0, 3.0, 1.0, 2.0}));
  EXPECT_EQ(keys[2].materialId, fixture.steel1.id);

  const ROWCOL plate2 = host.FindRow("Steel 1/Plate/2.0000");
  const ROWCOL plate0 = host.FindRow("Steel 1/Plate/0.0000");
  // The result is 1 if the paste may go ahead and 0 if not. Moving the plate of 2 to 5 is fine,
  // moving it to 0 meets Steel 1's other plate, and one value for both plates would make them
  // equal.
  EXPECT_EQ(host.page.TestPastedThicknesses({5.0}, {plate2}, 1), 1);
  EXPECT_EQ(host.page.TestPastedThicknesses({0.0}, {plate2}, 1), 0) << "Steel 1 would have two plates of 0";
  EXPECT_EQ(host.page.TestPastedThicknesses({5.0}, {plate2, plate0}, 2), 0) << "one value over rows and columns";
  // After this pick the rows are numbered anew, and row 1 is a block. The plate row numbers found
  // above no longer hold.
  host.Pick(StockMaterialTab::kStockFormFilter, u"Block");
  EXPECT_EQ(host.page.TestPastedThicknesses({5.0}, {1}, 1), 0) << "no thickness while blocks are shown";
}

// Plates of the same thickness share that value across materials, so a change on Steel 1's plate
// must show on Soft 1's too. The page runs with delimiter 1, a decimal comma, to prove that cell
// texts such as "2,0000" are still recognized as the old value 2.0.
TEST(StockMaterialTab, AChangedThicknessFollowsOnEveryOtherPlateRowOfIt) {
  Environment environment;
  StockTemplate fixture;
  fixture.AddPlate(fixture.soft1, 2.0, 7.0);
  PageHost host(fixture.t, 800, 600, 1);
  host.Show();
  const ROWCOL edited = host.FindRow("Steel 1/Plate/2,0000");
  const ROWCOL other = host.FindRow("Soft 1/Plate/2,0000");
  const ROWCOL zero = host.FindRow("Steel 1/Plate/0,0000");
  // The arguments are the new value, the old value and the row to leave out. Rows that hold the
  // old value 2 become 12; the plate of 0 does not match and stays, and the left out row is for
  // the caller to write.
  host.page.PropagateValueChange(12.0, 2.0, edited);
  EXPECT_EQ(host.Cell(other, 5), CString(u"12,0000")) << "read with the page's comma";
  EXPECT_EQ(host.Cell(edited, 5), CString(u"2,0000")) << "the edited row is the caller's";
  EXPECT_EQ(host.Cell(zero, 5), CString(u"0,0000"));
  // The record behind the row must change with its cell. If only the text followed, a later store
  // of that row would bring back the old thickness.
  std::optional<mteStockMaterialUIData> record;
  host.page.GetRowRecord(other, record);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->thickness, 12.0);
}

// Rows handed out from a vector.
template <class T>
class RowsReader : public TemplateReaderInterface<T> {
 public:
  explicit RowsReader(std::vector<T> rows) : m_rows(std::move(rows)) {}
  void Reset() override { m_next = 0; }
  std::unique_ptr<T> GetNext() override {
    // Hands out a copy and returns null after the last row, which is what ends the usual reading
    // loop. The position may pass the end through Step, so both ways of reading compare it with
    // the size before they use it.
    return m_next < m_rows.size() ? std::make_unique<T>(m_rows[m_next++]) : nullptr;
  }
  bool ReadNext(T& record) override {
    if (m_next >= m_rows.size()) return false;
    record = m_rows[m_next++];
    return true;
  }
  void Step() override { ++m_next; }

 private:
  std::vector<T> m_rows;
  size_t m_next = 0;
};

// A template whose stock types are not numbered 1-3: the duplicate checks go by its ids.
class RenumberedStockTypes : public tests::ForwardingMachiningTemplate {
 public:
  // The shared pointer gets a deleter that does nothing, because the fixture already owns the
  // template. A normal deleter would destroy it a second time. The wrapped template must therefore
  // outlive this wrapper.
  explicit RenumberedStockTypes(MachiningTemplateInterface* real)
      : ForwardingMachiningTemplate(std::shared_ptr<MachiningTemplateInterface>(real, [](MachiningTemplateInterface*) {})) {}
  // The id asked for and the ids in the rows read have to move by the same 10. If the real
  // template answers 1 for a form, the page is told 11 and finds 11 in the matching rows.
  int32_t GetStockTypeId(int32_t stockType) override { return Inner().GetStockTypeId(stockType) + 10; }
  mvmReader<mvmBlockFullInfo> GetBlocks(int32_t c, int32_t m) override { return Shifted(Inner().GetBlocks(c, m)); }
  mvmReader<mvmPlateFullInfo> GetPlates(int32_t c, int32_t m) override { return Shifted(Inner().GetPlates(c, m)); }
  mvmReader<mvmCylinderFullInfo> GetCylinders(int32_t c, int32_t m) override {
    return Shifted(Inner().GetCylinders(c, m));
  }

 private:
  template <class Info>
  mvmReader<Info> Shifted(mvmReader<Info> reader) {
    std::vector<Info> rows;
    // A null reader is treated as one without rows, so the caller always gets a reader back.
    while (auto row = reader ? reader->GetNext() : nullptr) {
      row->stock_type_id += 10;
      rows.push_back(*row);
    }
    return std::make_unique<RowsReader<Info>>(std::move(rows));
  }
};

TEST(StockMaterialTab, DuplicateStockIsFoundByTheTemplatesStockTypeIds) {
  Environment environment;
  StockTemplate fixture;
  RenumberedStockTypes renumbered(fixture.t);
  PageHost host(&renumbered);
  host.Show();
  struct Case {
    const char* name;
    const char16_t* material;
    double thickness;
    int block, cylinder, plate;
  };
  // A hit gives 4 for a block, 5 for a cylinder and 3 for a plate, and 0 means no duplicate. Block
  // and cylinder go by the material name alone, so a thickness of 2.5 changes nothing for them.
  // The plate needs name and thickness together, so 2.5 finds none.
  const Case cases[] = {
      {"Steel 1 has all three", u"Steel 1", 2.0, 4, 5, 3},
      {"another thickness", u"Steel 1", 2.5, 4, 5, 0},
      {"material names compare exactly", u"steel 1", 2.0, 0, 0, 0},
      {"Soft 1 has a block only", u"Soft 1", 2.0, 4, 0, 0},
  };
  for (const Case& c : cases) {
    mteStockMaterialUIData record;
    record.materialName = c.material;
    record.thickness = c.thickness;
    EXPECT_EQ(host.page.IsDuplicateBlock(record), c.block) << c.name;
    EXPECT_EQ(host.page.IsDuplicateCylinder(record), c.cylinder) << c.name;
    EXPECT_EQ(host.page.IsDuplicatePlate(record), c.plate) << c.name;
  }
}

TEST(StockMaterialTab, RowCheckFailuresShowTheirMessageAndPutTheRowBack) {
  Environment environment;
  StockTemplate fixture;
  PageHost host(fixture.t);
  host.Show();
  host.page.SetActive(1);
  const ROWCOL row = host.FindRow("Steel 1/Block/");
  // Written straight into the cell, with no edit and no store, so that the cell and its record
  // disagree. Only then can the test tell a row that was put back from one that was left alone.
  host.Grid().SetValueRange(CGXRange(row, 6), u"99");
  // A code the page does not list: no message, the row stays as it is.
  host.page.ReportRowCheckFailure(7, row);
  EXPECT_EQ(mrv::mfc::ModalRunner::History().size(), 0u);
  EXPECT_EQ(host.Cell(row, 6), CString(u"99"));
  CString shown;
  // The answer has to be set up before the call, because the message box runs inside
  // ReportRowCheckFailure and would otherwise have nobody to close it.
  mrv::mfc::ModalRunner::Expect([&shown](mrv::mfc::ModalContext& ctx) {
    shown = mtetest::BoxBody(ctx);
    ctx.End(IDOK);
  });
  // Code 4 is the one for a block the template already has. It brings message 4141, and the row
  // then gives up the 99 for the stored 2.5000.
  host.page.ReportRowCheckFailure(4, row);
  EXPECT_NE(shown.Find(u"#4141"), -1) << shown.ToUtf8();
  EXPECT_EQ(host.Cell(row, 6), CString(u"2.5000")) << "rewritten from its record";
}

// --- Editing through the window layer ---

using mrv::ui::TestInput;
using Weldment::machiningoperationpagefixture::ClickOperationCell;
using Weldment::machiningoperationpagefixture::SqliteOutput;

using materialdbfake::StockClass;
using materialdbfake::StockDatabases;
using materialdbfake::StockDb;
using materialdbfake::StockMaterial;

// Forwards every call to the real template; counts the stock writes by name and throws
// TemplateErrorException on the chosen one (its `failAt`-th call) while `failOn` is set.
class StockCounting : public tests::ForwardingMachiningTemplate {
 public:
  // Shares the fixture's template without owning it, again through a deleter that does nothing.
  // Calls made directly on the fixture's own pointer bypass this object and leave the counts
  // alone.
  explicit StockCounting(MachiningTemplateInterface* real)
      : ForwardingMachiningTemplate(std::shared_ptr<MachiningTemplateInterface>(real, [](MachiningTemplateInterface*) {})) {}
  std::map<std::string, int> counts;
  std::string failOn;
  // Exactly this call fails, counted from 1 since the wrapper was made. Earlier and later calls go
  // through, so 2 lets the first write succeed and breaks the second.
  int failAt = 1;
  int Count(const std::string& name) const {
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
  }
  void PushUndoPoint() override { See("PushUndoPoint"); Inner().PushUndoPoint(); }
  void Undo(SqlValue* description) override { See("Undo"); Inner().Undo(description); }
  void UpdateBlock(const mvmBlockFullInfo& o, mvmBlockFullInfo& n) override { See("UpdateBlock"); Inner().UpdateBlock(o, n); }
  void SetPlate(const mvmPlateFullInfo& o, mvmPlateFullInfo& n) override { See("SetPlate"); Inner().SetPlate(o, n); }
  void UpdateCylinder(const mvmCylinderFullInfo& o, mvmCylinderFullInfo& n) override {
    See("UpdateCylinder");
    Inner().UpdateCylinder(o, n);
  }
  void DeleteBlock(const mvmStockKey& key) override { See("DeleteBlock"); Inner().DeleteBlock(key); }
  void DeletePlate(const mvmPlateKey& key) override { See("DeletePlate"); Inner().DeletePlate(key); }
  void DeleteCylinder(const mvmStockKey& key) override { See("DeleteCylinder"); Inner().DeleteCylinder(key); }
  // A read, counted as a measure of reloads: the filter test takes the difference before and after
  // a choice.
  mvmReader<mvmBlockFullInfo> GetBlocks(int32_t c, int32_t m) override { See("GetBlocks"); return Inner().GetBlocks(c, m); }
  bool MaterialNameExists(const CString& name) override {
    See("MaterialNameExists");
    return Inner().MaterialNameExists(name);
  }

 private:
  // Runs before the call is passed on, so a call chosen to fail never reaches the real template.
  // The failed call is still counted, and an empty failOn turns failing off.
  void See(const char* name) {
    const int count = ++counts[name];
    if (!failOn.empty() && failOn == name && count == failAt) throw TemplateErrorException(std::string("failing ") + name);
  }
};

// The fixture's template seen through the counting wrapper, with its stock as the base of the undo history.
struct EditedStock : StockTemplate {
  // The base is built first, so t is already set when the wrapper takes it. The wrapper is also
  // destroyed before the base, and thus before the template it points to.
  EditedStock() : counting(t) {}
  // Counts by reading all rows of one stock form from the real template, past the counting
  // wrapper. Passing 0 for both ids means no restriction. A name other than the three known ones
  // gives 0.
  int Rows(const char* table) {
    std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
    (void)sql;
    int count = 0;
    if (std::string(table) == "Block") count = Count(t->GetBlocks(0, 0));
    if (std::string(table) == "Plate") count = Count(t->GetPlates(0, 0));
    if (std::string(table) == "Cylinder") count = Count(t->GetCylinders(0, 0));
    return count;
  }
  template <class Reader>
  static int Count(Reader reader) {
    int n = 0;
    while (reader && reader->GetNext()) ++n;
    return n;
  }
  // The process id in the folder name keeps test programs running at the same time apart. An older
  // file of that name is removed first, so what is read afterwards comes from this save. The
  // caller removes the file when done.
  std::filesystem::path SaveCopy(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mtestockpage-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / name;
    std::filesystem::remove(file);
    t->SaveAs(CString::FromUtf8(file.string()), false, true);
    return file;
  }
  StockCounting counting;
};


// The row is stored only when the cost is entered; the choices before it just fill the entry row.
// A new block goes through UpdateBlock like a changed one, so the row count of the template is
// what shows that a block was added.
TEST(StockMaterialTab, ABlockTypedIntoTheEntryRowBecomesOneBlockRowAndOneUndoStep) {
  EditingEnvironment environment;
  EditedStock fixture;
  EditingHost host(&fixture.counting);
  const int blocks = fixture.Rows("Block");
  const ROWCOL entry = host.Entry();
  host.Choose(entry, 1, u"LibA: Steel");
  host.Choose(entry, 2, u"Steel 2");
  EXPECT_EQ(host.Cell(entry, 3), CString(u"Steel 2")) << "choosing the material names the row";
  host.Choose(entry, 4, u"Block");
  EXPECT_TRUE(IsReadOnly(host.page, entry, 5)) << "a block has no thickness";
  host.Type(entry, 6, u"5.5");
  EXPECT_EQ(fixture.counting.Count("UpdateBlock"), 1);
  EXPECT_EQ(fixture.Rows("Block"), blocks + 1);
  EXPECT_EQ(fixture.t->GetUndoCount(), 1) << "one commit, one undo step";
  // The stored row takes the entry row's place, number 8, and the new entry row moves to 9. From
  // here on the old number entry means the stored row.
  ASSERT_EQ(host.Entry(), entry + 1) << "a fresh entry row below the new row";
  std::optional<mteStockMaterialUIData> record;
  host.page.GetRowRecord(entry, record);
  ASSERT_TRUE(record);
  EXPECT_NE(record->id_material, 0);
  EXPECT_EQ(record->cost, 5.5);
  CGXStyle style;
  // The user name cell also carries the material's id as an attribute. It must be the id the
  // template gave on storing, the same one as in the record.
  host.Grid().GetStyleRowCol(entry, 3, style);
  const auto* id = mteFindAttribute<mteStockMaterialIserNameIdAtt>(style, mteAttStockMaterialUserNameId);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->GetId(), record->id_material);
  EXPECT_EQ(host.page.GetRowRecords().size(), 8u);
}

TEST(StockMaterialTab, ANewStockFormOfAStoredMaterialKeepsItsMaterial) {
  EditingEnvironment environment;
  EditedStock fixture;
  EditingHost host(&fixture.counting);
  const ROWCOL entry = host.Entry();
  host.Choose(entry, 1, u"LibB: steel");
  host.Choose(entry, 2, u"Soft 1");
  host.Choose(entry, 4, u"Cylinder");
  host.Type(entry, 6, u"3");
  EXPECT_EQ(fixture.counting.Count("UpdateCylinder"), 1);
  // Reads the stored cylinder back from the template, not from the grid, since a second material
  // named Soft 1 would look the same on the page.
  auto cylinders = fixture.t->GetCylinders(0, 0);
  int32_t materialId = 0;
  while (auto cylinder = cylinders->GetNext())
    if (cylinder->name == CString(u"Soft 1")) materialId = cylinder->id;
  EXPECT_EQ(materialId, fixture.soft1.id) << "the cylinder is Soft 1's, no second material of that name";
  // The new row stays where it was typed. It is not sorted in beside Soft 1's block until the page
  // is loaded again.
  EXPECT_EQ(host.FindRow("Soft 1/Cylinder/"), entry);
}

// Empties a cell with the keys (a blank typed over its text, then taken back) and leaves it with Enter.
void ClearCell(EditingHost& host, ROWCOL row, ROWCOL col) {
  host.Grid().SetCurrentCell(row, col);
  host.Grid().SetFocus();
  TestInput::TypeText(u" ");
  TestInput::Key(VK_BACK);
  TestInput::Key(VK_RETURN);
}

TEST(StockMaterialTab, CellChecksRefuseBadTextsWithTheirMessageAndWriteNothing) {
  struct Case {
    const char* scenario;
    ROWCOL row, col;  // 3: the Steel 1 block, 4: its plate of 2
    const char16_t* typed;  // null: the cell is cleared
    const char* message;
    const char* shown;
  } cases[] = {
      {"user name cleared", 3, 3, nullptr, "#4103", "Steel 1"},
      {"thickness cleared", 4, 5, nullptr, "#4102", "2.0000"},
      {"cost cleared", 3, 6, nullptr, "#4109", "2.5000"},
      {"a user name the template has", 3, 3, u"Soft 1", "#4312", "Steel 1"},
      {"a thickness with two separators", 4, 5, u"1.2.3", "#4084", "2.0000"},
      {"a thickness of 0", 4, 5, u"0", "#4106", "2.0000"},
      {"a word for a cost", 3, 6, u"abc", "#4099", "2.5000"},
      {"a cost below the resolution", 3, 6, u"0.00001", "#4105", "2.5000"},
  };
  // Everything is built anew for each case, so a refused edit or an open cell editor cannot affect
  // the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EditingEnvironment environment;
    EditedStock fixture;
    EditingHost host(&fixture.counting);
    CString body;
    gridtestkit::AnswerMessage(body);
    if (c.typed) host.Type(c.row, c.col, c.typed);
    else ClearCell(host, c.row, c.col);
    // Gives up the edit in case the refusal left the editor open, so that the checks below read
    // the cell itself.
    TestInput::Key(VK_ESCAPE);
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_EQ(host.Cell(c.row, c.col).ToUtf8(), c.shown) << "the row shows what the template holds";
    // Both counts must be 0: a bad text has to be stopped before the template is called, not
    // undone afterwards.
    EXPECT_EQ(fixture.counting.Count("UpdateBlock") + fixture.counting.Count("SetPlate"), 0);
    EXPECT_EQ(fixture.t->GetUndoCount(), 0);
  }
}

TEST(StockMaterialTab, ValidateRowGivesTheFirstFailingCheckOfItsMode) {
  EditingEnvironment environment;
  EditedStock fixture;
  EditingHost host(&fixture.counting);
  const ROWCOL entry = host.Entry();
  // The modes differ in what they check. Mode 1 stops at an unready entry row with 1, while mode 2
  // goes on and gives 2. Mode 0 compares with the template, where a stored row meets itself, hence
  // 4, 5 and 3 for block, cylinder and plate. Mode 3 leaves that out and still finds a missing
  // thickness (7) or cost (11).
  struct Case {
    const char* scenario;
    std::function<void(EditingHost&)> prepare;
    ROWCOL row;
    int mode;
    int code;
  } cases[] = {
      {"an empty entry row is not ready", [](EditingHost&) {}, entry, 1, 1},
      {"an edit is checked even when the row is not ready", [](EditingHost&) {}, entry, 2, 2},
      {"a block the template has", [](EditingHost&) {}, 3, 0, 4},
      {"a stored row skips the template checks", [](EditingHost&) {}, 3, 3, 0},
      {"a cylinder the template has", [](EditingHost&) {}, 6, 0, 5},
      {"a plate of that thickness the template has", [](EditingHost&) {}, 4, 0, 3},
      {"a plate of another thickness", [](EditingHost& h) { h.Grid().SetValueRange(CGXRange(4, 5), u"9"); }, 4, 0, 0},
      {"a plate without thickness", [](EditingHost& h) { h.Grid().SetValueRange(CGXRange(4, 5), u""); }, 4, 3, 7},
      {"a row without cost", [](EditingHost& h) { h.Grid().SetValueRange(CGXRange(3, 6), u""); }, 3, 3, 11},
  };
  for (const Case& c : cases) {
    c.prepare(host);
    EXPECT_EQ(host.page.ValidateRow(c.row, c.mode), c.code) << c.scenario;
    // All cases share one page and change only rows 3 and 4, so both are put back after each.
    // Otherwise the 9 typed into row 4 would carry over into later cases.
    host.page.RevertRow(3);
    host.page.RevertRow(4);
  }
}

TEST(StockMaterialTab, AChangedPlateThicknessKeepsItsIdAndEveryPlateOnItFollows) {
  EditingEnvironment environment;
  EditedStock fixture;
  fixture.AddPlate(fixture.soft1, 2.0, 7.0);
  // Makes the added plate part of the starting state. With the history cleared, the undo count of
  // 1 expected below can only come from the edit.
  fixture.t->PushUndoPoint();
  fixture.t->ClearUndoHistory();
  EditingHost host(&fixture.counting);
  const ROWCOL edited = host.FindRow("Steel 1/Plate/2.0000");
  const ROWCOL other = host.FindRow("Soft 1/Plate/2.0000");
  const int32_t thicknessId = fixture.t->GetThicknessId(2.0);
  host.Type(edited, 5, u"2.5");
  // One write is enough for both plates, because they point to the same thickness entry. Its id
  // stays and its value goes from 2 to 2.5, so the page has to update Soft 1's row as well,
  // although the user never touched it.
  EXPECT_EQ(fixture.counting.Count("SetPlate"), 1);
  EXPECT_EQ(fixture.t->GetThicknessId(2.5), thicknessId) << "the shared thickness row is rewritten";
  EXPECT_EQ(fixture.t->GetUndoCount(), 1);
  EXPECT_EQ(host.Cell(edited, 5), CString(u"2.5000"));
  EXPECT_EQ(host.Cell(other, 5), CString(u"2.5000")) << "the other plate on that thickness follows";
  std::optional<mteStockMaterialUIData> record;
  host.page.GetRowRecord(edited, record);
  ASSERT_TRUE(record);
  // For a plate, stockId holds the id of the thickness, so it stays the same when the value
  // changes.
  EXPECT_EQ(record->stockId, thicknessId);
  EXPECT_EQ(record->thickness, 2.5);
  EXPECT_EQ(record->cost, 10.0) << "the cost the user left alone is the stored one";
}

// Cells show four decimals, so this plate appears as 1.2346 with a cost of 0.1235. Changing just
// the user name must store the full loaded numbers; taking them from the cell texts would cut off
// digits without any notice.
TEST(StockMaterialTab, AStoreWritesTheLoadedValuesOfCellsTheUserLeftAlone) {
  EditingEnvironment environment;
  EditedStock fixture;
  fixture.AddPlate(fixture.soft1, 1.23456789, 0.123456789);
  fixture.t->PushUndoPoint();
  fixture.t->ClearUndoHistory();
  EditingHost host(&fixture.counting);
  const ROWCOL row = host.FindRow("Soft 1/Plate/1.2346");
  host.Type(row, 3, u"Soft plate");
  EXPECT_EQ(fixture.counting.Count("SetPlate"), 1);
  auto plates = fixture.t->GetPlates(0, 0);
  bool seen = false;
  while (auto plate = plates->GetNext()) {
    if (plate->name != CString(u"Soft plate")) continue;
    seen = true;
    EXPECT_EQ(plate->thickness, 1.23456789);
    EXPECT_EQ(plate->cost, 0.123456789);
  }
  EXPECT_TRUE(seen);
}

TEST(StockMaterialTab, ATakenOrEmptyUserNameWritesNothingAndPutsTheRowBack) {
  struct Case {
    const char* scenario;
    const char16_t* typed;
    const char* message;
  } cases[] = {
      {"the name of another material", u"Soft 1", "#4312"},
      {"an empty name", nullptr, "#4103"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EditingEnvironment environment;
    EditedStock fixture;
    EditingHost host(&fixture.counting);
    CString body;
    gridtestkit::AnswerMessage(body);
    if (c.typed) host.Type(3, 3, c.typed);
    else ClearCell(host, 3, 3);
    TestInput::Key(VK_ESCAPE);
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_EQ(host.Cell(3, 3), CString(u"Steel 1"));
    EXPECT_EQ(fixture.counting.Count("UpdateBlock"), 0);
    // Asks the template itself: the old name must still be in use, so the refused name has not
    // replaced it there either.
    EXPECT_TRUE(fixture.t->MaterialNameExists(u"Steel 1"));
  }
}

TEST(StockMaterialTab, DeletingThreeRowsIsOneUndoStepThatUndoBringsBack) {
  EditingEnvironment environment;
  EditedStock fixture;
  EditingHost host(&fixture.counting);
  // Rows 5 to 7: Steel 1's plate of 0, its cylinder, Soft 1's block.
  host.Grid().SetCurrentCell(5, 1);
  // The three rows have three different forms, so each goes through its own delete call. The calls
  // must still be grouped as one undo step, or a single undo would bring back only part of the
  // selection.
  host.Grid().SelectRange(CGXRange().SetRows(5, 7));
  host.Grid().SetFocus();
  TestInput::Key(VK_DELETE);
  EXPECT_EQ(fixture.counting.Count("DeletePlate"), 1);
  EXPECT_EQ(fixture.counting.Count("DeleteCylinder"), 1);
  EXPECT_EQ(fixture.counting.Count("DeleteBlock"), 1);
  EXPECT_EQ(fixture.t->GetUndoCount(), 1);
  EXPECT_EQ(host.Rows().size(), 4u);
  EXPECT_EQ(host.page.GetRowRecords().size(), 4u);
  // The undo goes through the grid's command, so the page must also reload its rows: 4 before, 7
  // after.
  host.Grid().SendMessage(WM_COMMAND, kGridCmdUndo, 0);
  EXPECT_EQ(fixture.t->GetUndoCount(), 0);
  EXPECT_EQ(host.Rows().size(), 7u);
  EXPECT_EQ(fixture.Rows("Plate"), 2);
}

TEST(StockMaterialTab, AFailingTemplateShowsOneMessageAndChangesNothing) {
  struct Case {
    const char* scenario;
    const char* failOn;
    int failAt;
    std::function<void(EditingHost&)> act;
  } cases[] = {
      {"storing a changed cost", "UpdateBlock", 1, [](EditingHost& h) { h.Type(3, 6, u"9"); }},
      {"checking a typed user name", "MaterialNameExists", 1, [](EditingHost& h) { h.Type(3, 3, u"Steel new"); }},
      {"storing a new row", "UpdateCylinder", 1,
       [](EditingHost& h) {
         const ROWCOL entry = h.Entry();
         h.Choose(entry, 1, u"LibA: Steel");
         h.Choose(entry, 2, u"Steel 2");
         h.Choose(entry, 4, u"Cylinder");
         h.Type(entry, 6, u"4");
         ClickOperationCell(h.Grid(), 3, 6);  // leaving the refused row adds none
       }},
      {"deleting the second of three rows", "DeleteCylinder", 1,
       [](EditingHost& h) {
         // The cylinder is the middle one of the three rows, so one delete has already gone
         // through when it fails. That delete has to be taken back too.
         h.Grid().SetCurrentCell(5, 1);
         h.Grid().SelectRange(CGXRange().SetRows(5, 7));
         h.Grid().SetFocus();
         TestInput::Key(VK_DELETE);
       }},
      {"pasting into two plates, the second write failing", "SetPlate", 2,
       [](EditingHost& h) {
         // Covers the costs of both Steel 1 plates. The first write succeeds and the second
         // throws, so the cost of 20 already written must disappear again.
         h.Grid().SetCurrentCell(4, 6);
         h.Grid().SelectRange(CGXRange(4, 6, 5, 6));
         gridtestkit::PutCsv(h.Grid(), "20\n21\n");
         h.Grid().SendMessage(WM_COMMAND, kGridCmdPaste, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EditingEnvironment environment;
    EditedStock fixture;
    EditingHost host(&fixture.counting);
    const std::vector<std::string> before = host.Rows();
    // Set only after the page is loaded and its rows are noted, so the failure strikes the user's
    // action and not the loading.
    fixture.counting.failOn = c.failOn;
    fixture.counting.failAt = c.failAt;
    CString body;
    gridtestkit::AnswerMessage(body);
    c.act(host);
    EXPECT_NE(body.Find(u"the change was not made"), -1) << body.ToUtf8();
    EXPECT_NE(body.Find(u"row"), -1) << body.ToUtf8();
    EXPECT_EQ(fixture.t->GetUndoCount(), 0) << "the template is as before";
    // The fixture's stock is 3 blocks, 2 plates and 2 cylinders, 7 in all. A row lost or added by
    // a half-done action would change the sum.
    EXPECT_EQ(fixture.Rows("Block") + fixture.Rows("Plate") + fixture.Rows("Cylinder"), 7);
    EXPECT_EQ(host.Rows(), before) << "the grid shows the template";
  }
}

// The values 3 and 4 go to rows 4 and 5, Steel 1's two plates. That takes two writes but must be
// one step, so a single undo restores both 2 and 0.
TEST(StockMaterialTab, APastedBlockOfThicknessesIsOneUndoStep) {
  EditingEnvironment environment;
  EditedStock fixture;
  EditingHost host(&fixture.counting);
  host.Grid().SetCurrentCell(4, 5);
  host.Grid().SelectRange(CGXRange(4, 5, 5, 5));
  gridtestkit::PutCsv(host.Grid(), "3\n4\n");
  host.Grid().SendMessage(WM_COMMAND, kGridCmdPaste, 0);
  EXPECT_EQ(fixture.counting.Count("SetPlate"), 2);
  EXPECT_EQ(fixture.t->GetUndoCount(), 1) << "one paste, one undo step";
  EXPECT_EQ(host.Cell(4, 5), CString(u"3.0000"));
  EXPECT_EQ(host.Cell(5, 5), CString(u"4.0000"));
  host.Grid().SendMessage(WM_COMMAND, kGridCmdUndo, 0);
  EXPECT_EQ(host.Cell(4, 5), CString(u"2.0000"));
  EXPECT_EQ(host.Cell(5, 5), CString(u"0.0000"));
}

TEST(StockMaterialTab, BadPastesAreRefusedWithAMessageAndChangeNothing) {
  struct Case {
    const char* scenario;
    CGXRange cells;
    const char* csv;
    const char* message;
  } cases[] = {
      {"two equal plates of one material", CGXRange(4, 5, 5, 5), "7\n7\n", "#4143"},
      {"a thickness for a block", CGXRange(3, 5), "5", "#4084"},
      {"a word for a cost", CGXRange(3, 6), "abc", "#4099"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EditingEnvironment environment;
    EditedStock fixture;
    EditingHost host(&fixture.counting);
    const std::vector<std::string> before = host.Rows();
    host.Grid().SetCurrentCell(c.cells.top, c.cells.left);
    host.Grid().SelectRange(c.cells);
    gridtestkit::PutCsv(host.Grid(), c.csv);
    CString body;
    gridtestkit::AnswerMessage(body);
    host.Grid().SendMessage(WM_COMMAND, kGridCmdPaste, 0);
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_EQ(host.Rows(), before);
    // No write at all may have been made: the whole paste is checked first, including plates
    // against each other. The two 7s are each valid alone and clash only together.
    EXPECT_EQ(fixture.counting.Count("SetPlate") + fixture.counting.Count("UpdateBlock"), 0);
    EXPECT_EQ(fixture.t->GetUndoCount(), 0);
  }
}

TEST(StockMaterialTab, ComboListsOfferTheKeyFirstAndAClassTheDatabasesLost) {
  EditingEnvironment environment;
  EditedStock fixture;
  // Has to come before the page is built, so that it loads a template whose class "steel" the
  // databases no longer know.
  environment.databases->Forget(environment.databases->soft);
  EditingHost host(&fixture.counting);
  const ROWCOL soft = host.FindRow("Soft 1/Block/");
  host.Grid().SetCurrentCell(soft, 1);
  host.Grid().SetFocus();
  ClickOperationCell(host.Grid(), soft, 1);
  // The lost class still appears, so the stored row can show its value, but as the bare "steel"
  // without a database in front. Classes that are still known read "LibA: Steel".
  EXPECT_EQ(host.ComboItems(1), (std::vector<std::string>{"<Class>", "steel", "LibA: Steel", "LibA: Alu"}));
  TestInput::Key(VK_ESCAPE);
  // A class chosen in the entry row empties the material and opens its list: the key, then the class's
  // materials in reverse order.
  const ROWCOL entry = host.Entry();
  host.Choose(entry, 1, u"LibA: Steel");
  EXPECT_EQ(host.Cell(entry, 2), CString());
  EXPECT_EQ(host.ComboItems(2), (std::vector<std::string>{"<Material>", "Steel 2", "Steel 1"}));
  TestInput::Key(VK_ESCAPE);
  std::optional<mteStockMaterialUIData> record;
  // The returned pointer is the material object from the databases, while the record comes back
  // through the parameter. The two are independent: here the pointer is null and the record is
  // filled. Callers must check the pointer before using it.
  EXPECT_EQ(host.page.GetRowRecord(soft, record), nullptr) << "the databases lost Soft 1";
  ASSERT_TRUE(record) << "its record still comes back";
  EXPECT_FALSE(host.page.HasValidMaterial(soft));
  EXPECT_NE(host.page.GetRowRecord(3, record), nullptr);
  EXPECT_TRUE(host.page.HasValidMaterial(3));
}

TEST(StockMaterialTab, TheKeyEntryOfAComboPutsAStoredRowBack) {
  EditingEnvironment environment;
  EditedStock fixture;
  EditingHost host(&fixture.counting);
  host.Choose(3, 2, u"<Material>");
  // Leaving the cell is what settles the choice. The key entry "<Material>" is not a material, so
  // the row takes back its stored one and nothing is written.
  ClickOperationCell(host.Grid(), 3, 6);
  CGXStyle style;
  host.Grid().GetStyleRowCol(3, 2, style);
  EXPECT_EQ(host.Cell(3, 2), CString(u"Steel 1"));
  // The cell holds the material object besides its text. Restoring only the text would look right
  // but leave the row without a valid material.
  EXPECT_NE(style.GetItemDataPtr(), nullptr) << "the material object is back";
  EXPECT_EQ(fixture.counting.Count("UpdateBlock"), 0);
}

TEST(StockMaterialTab, CheckUserNameAgainstStockLooksAtTheRowsOwnMaterialOnly) {
  EditingEnvironment environment;
  EditedStock fixture;
  // A plate of Steel 2 under the user's name "Sheet": no other user name on Steel 2's plates.
  mvmMaterialFullInfo sheet = fixture.Material(u"LibA", u"Steel", u"Steel 2");
  sheet.name = u"Sheet";
  fixture.t->SetMaterial(sheet, 0, 1);
  fixture.AddPlate(sheet, 3.0, 1.0);
  EditingHost host(&fixture.counting);
  struct Case {
    const char* scenario;
    const char* row;
    const char16_t* name;
    int code;
  } cases[] = {
      {"another user name on the material's blocks clears the code", "Steel 1/Block/", u"Steel X", 0},
      {"the material's own name keeps it", "Steel 1/Block/", u"Steel 1", 4},
      {"other materials' names do not count", "Sheet/Plate/3.0000", u"Sheet", 4},
  };
  for (const Case& c : cases) {
    const ROWCOL row = host.FindRow(c.row);
    host.Grid().SetValueRange(CGXRange(row, 3), c.name);
    int code = 4;
    host.page.CheckUserNameAgainstStock(row, code);
    EXPECT_EQ(code, c.code) << c.scenario;
    host.page.RevertRow(row);
  }
}

TEST(StockMaterialTab, ASpreadsheetUpdateWritesCostsAddsRecordsAndMarksTheirRows) {
  EditingEnvironment environment;
  EditedStock fixture;
  EditingHost host(&fixture.counting);
  std::optional<mteStockMaterialUIData> updated;
  host.page.GetRowRecord(3, updated);
  ASSERT_TRUE(updated);
  updated->cost = 9.0;
  mteStockMaterialUIData added;
  added.className = u"Steel";
  added.materialName = u"Steel 2";
  added.userName = u"Steel 2";
  added.stockKind = StockMaterialTab::kBlock;
  added.cost = 6.0;
  const int blocks = fixture.Rows("Block");
  // The first list holds changed records and the second their grid rows, matched by position, so
  // both must have the same length. The third holds new records, which have no row yet.
  host.page.SetPendingImport({*updated}, {3}, {added});
  host.page.SetImportPending(true);
  host.page.ApplyPendingChanges();
  EXPECT_EQ(fixture.counting.Count("UpdateBlock"), 1);
  EXPECT_EQ(fixture.Rows("Block"), blocks + 1);
  // Seven rows are shown, so the new record is given row 8. The refill has to put it exactly
  // there, or the mark would land on another row.
  EXPECT_EQ(host.page.GetAddedRows(), (std::vector<ROWCOL>{8}));
  // Filled while the import is still pending, which keeps the new record at the end. Sorted by
  // class, Steel 2 would stand before Soft 1 and the row numbers noted for marking would be wrong.
  host.page.FillGrids();
  host.page.SetImportPending(false);
  EXPECT_EQ(host.Rows().back(), "Steel 2/Block//6.0000") << "the new record follows the rows shown";
  EXPECT_EQ(host.Cell(3, 6), CString(u"9.0000"));
  host.page.MarkPendingRows();
  // An updated record gets its color on the cost cell, an added one on its row from column 1 on.
  // Row 4 was not part of the import and must not carry the mark.
  EXPECT_EQ(gridtestkit::Interior(host.Grid(), 3, 6), 0x90EE90u);
  EXPECT_EQ(gridtestkit::Interior(host.Grid(), 8, 1), 0xFACE87u);
  EXPECT_NE(gridtestkit::Interior(host.Grid(), 4, 6), 0x90EE90u);
}

// Stands in for the real transfer and notes the calls in order, so no file or dialog is involved.
struct TransferSpy : mteMaterialListTransfer {
  std::vector<std::string> calls;
  void Export(mteTabBase&) override { calls.push_back("export"); }
  void Update(mteTabBase&) override { calls.push_back("update"); }
};

TEST(StockMaterialTab, ThePanelsButtonsStartTheTransferAndUpdateOnlyUnfiltered) {
  EditingEnvironment environment;
  EditedStock fixture;
  EditingHost host(&fixture.counting);
  TransferSpy spy;
  host.page.SetListTransfer(&spy);
  // Sends the button's command straight to the panel, which works even for a disabled button. The
  // handler itself must therefore refuse an update while a filter is set: of the four clicks, the
  // third leaves no entry in the list.
  auto click = [&](UINT id) {
    host.page.GetPanel()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                      reinterpret_cast<LPARAM>(host.page.GetPanel()->GetDlgItem(id)->m_hWnd));
  };
  EXPECT_TRUE(host.page.GetPanel()->GetDlgItem(4167)->IsWindowEnabled());
  click(4166);
  click(4167);
  host.Pick(StockMaterialTab::kStockFormFilter, u"Plate");
  EXPECT_FALSE(host.page.GetPanel()->GetDlgItem(4167)->IsWindowEnabled());
  click(4167);
  click(4166);
  EXPECT_EQ(spy.calls, (std::vector<std::string>{"export", "update", "export"}));
}

TEST(StockMaterialTab, TheSavedTemplateHoldsWhatWasTyped) {
  EditingEnvironment environment;
  EditedStock fixture;
  EditingHost host(&fixture.counting);
  const ROWCOL entry = host.Entry();
  host.Choose(entry, 1, u"LibA: Steel");
  host.Choose(entry, 2, u"Steel 2");
  host.Choose(entry, 4, u"Block");
  host.Type(entry, 6, u"5.5");
  // The row is looked up by its text, so the test does not depend on where the new block was
  // placed.
  host.Type(host.FindRow("Steel 1/Plate/2.0000"), 5, u"2.5");
  host.Type(host.FindRow("Steel 1/Cylinder/"), 6, u"4.25");
  const std::filesystem::path file = fixture.SaveCopy("stock-edits.mrvctm");
  auto sql = [&file](const std::string& query) { return SqliteOutput(file, query); };
  EXPECT_EQ(sql("SELECT Material.name, Block.cost FROM Block JOIN Material ON Material.id = Block.id_material "
                "ORDER BY Material.name"),
            "Alu T|3.0\nSoft 1|1.0\nSteel 1|2.5\nSteel 2|5.5");
  EXPECT_EQ(sql("SELECT Material.name, Thickness.value, Plate.cost FROM Plate JOIN Material ON Material.id = "
                "Plate.id_material JOIN Thickness ON Thickness.id = Plate.id_thickness ORDER BY Thickness.value"),
            "Steel 1|0.0|11.0\nSteel 1|2.5|10.0");
  // Alu T's cylinder is there only because of the turning row. The file has an empty cost for it,
  // although the page shows 0.0000.
  EXPECT_EQ(sql("SELECT Material.name, Cylinder.cost FROM Cylinder JOIN Material ON Material.id = "
                "Cylinder.id_material ORDER BY Material.name"),
            "Alu T|\nSteel 1|4.25");
  // The value 2 is gone and 2.5 has taken its place: the edit rewrote the thickness entry and left
  // no unused one behind.
  EXPECT_EQ(sql("SELECT value FROM Thickness ORDER BY value"), "0.0\n2.5");
  std::filesystem::remove(file);
}

// Opens a filter's list, moves to the entry with the keys and closes it on it, as the user does.
void ChooseFilter(EditingHost& host, int id, const char16_t* text) {
  // Goes through the list and its key messages, unlike PageHost::Pick, which sets the selection
  // and calls the bar itself. Home goes to entry 0, so an entry at index 2 needs two Downs. A
  // failed ASSERT leaves only this helper; the calling test runs on.
  mteFilterCombobox* combo = host.page.GetFilterCombo(id);
  ASSERT_NE(combo, nullptr);
  const int index = combo->FindStringExact(-1, text);
  ASSERT_GE(index, 0) << CString(text).ToUtf8();
  combo->SetFocus();
  combo->ShowDropDown(TRUE);
  ::SendMessageW(combo->m_hWnd, WM_KEYDOWN, VK_HOME, 0);
  for (int i = 0; i < index; ++i) ::SendMessageW(combo->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
  ::SendMessageW(combo->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
  TestInput::Pump();
}

TEST(StockMaterialTab, FilterChoicesReloadOnceAndKeepClassAndMaterialTogether) {
  EditingEnvironment environment;
  EditedStock fixture;
  EditingHost host(&fixture.counting);
  auto text = [&](int id) { return StockMaterialTab::GetFilterComboText(host.page.GetFilterCombo(id)).ToUtf8(); };
  struct Step {
    const char* scenario;
    int filter;
    const char16_t* choice;
    int reloads;
    const char* classShown;
    // The steps build on each other on one page, so their order matters. Choosing Steel 1 also
    // sets the class filter, and choosing Alu then has to empty the material filter, because Steel
    // 1 is not in that class. Choosing what is already applied must not load again.
    const char* materialShown;
  } steps[] = {
      {"a material picks its class", StockMaterialTab::kMaterialFilter, u"Steel 1", 1, "Steel", "Steel 1"},
      {"the applied entry again", StockMaterialTab::kMaterialFilter, u"Steel 1", 0, "Steel", "Steel 1"},
      {"a class empties the material filter", StockMaterialTab::kClassFilter, u"Alu", 1, "Alu", ""},
      {"the applied class again", StockMaterialTab::kClassFilter, u"Alu", 0, "Alu", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.scenario);
    const int before = fixture.counting.Count("GetBlocks");
    ChooseFilter(host, step.filter, step.choice);
    // A reload reads the blocks once, so the difference is the number of reloads. Two filters
    // changing together must still give 1, not 2.
    EXPECT_EQ(fixture.counting.Count("GetBlocks") - before, step.reloads);
    EXPECT_EQ(text(StockMaterialTab::kClassFilter), step.classShown);
    EXPECT_EQ(text(StockMaterialTab::kMaterialFilter), step.materialShown);
  }
}

TEST(StockMaterialTab, AMaterialFilterPresetsTheEntryRowsMaterialAndName) {
  EditingEnvironment environment;
  EditedStock fixture;
  EditingHost host(&fixture.counting);
  ChooseFilter(host, StockMaterialTab::kMaterialFilter, u"Steel 1");
  const ROWCOL entry = host.Entry();
  EXPECT_EQ(host.Cell(entry, 2), CString(u"Steel 1"));
  // With one material filtered, the entry row can only be for that material, so the cell is filled
  // and locked. Text, user name and material object all have to be set, since the user can no
  // longer choose them.
  EXPECT_TRUE(IsReadOnly(host.page, entry, 2));
  EXPECT_EQ(host.Cell(entry, 3), CString(u"Steel 1"));
  CGXStyle style;
  host.Grid().GetStyleRowCol(entry, 2, style);
  EXPECT_NE(style.GetItemDataPtr(), nullptr) << "the material object comes with it";
}

TEST(StockMaterialTab, APastedUserNameIsTakenOnlyWhenFree) {
  struct Case {
    const char* scenario;
    const char* name;
    const char* message;
    const char* shown;
  } cases[] = {
      {"a name the template has", "Soft 1", "#4312", "Steel 1"},
      {"a free name is put into editing", "Steel one", "", "Steel one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EditingEnvironment environment;
    EditedStock fixture;
    EditingHost host(&fixture.counting);
    host.Grid().SetCurrentCell(3, 3);
    host.Grid().SelectRange(CGXRange(3, 3));
    gridtestkit::PutOnClipboard(host.Grid().GetClipboard().GetFormatId(mteClipboardFormatText), c.name);
    CString body;
    // An answer is set up only where a box is expected. In the other case body stays empty, which
    // is the expected message.
    if (*c.message) gridtestkit::AnswerMessage(body);
    host.Grid().SendMessage(WM_COMMAND, kGridCmdPaste, 0);
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_EQ(host.Cell(3, 3).ToUtf8(), c.shown);
    // Even a free name is only placed in the cell's editor by the paste. Storing waits for the end
    // of the edit, as with typed text.
    EXPECT_EQ(fixture.counting.Count("UpdateBlock"), 0) << "nothing is written before the edit ends";
  }
}

// The filled page with a row marked added by a spreadsheet update, a cost marked updated, and the entry
// row with a class chosen, at 96 and 144 DPI.
TEST(StockMaterialTab, PicturesOfTheFilledPageMatchTheirReferences) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();  // the helper reads the DPI once
    {
      EditingEnvironment environment;
      mrv::ui::TextMeasure::SetRealFonts();
      EditedStock fixture;
      // The page grows with the DPI: 800 by 320 at 96 becomes 1200 by 480 at 144, so both pictures
      // show the same content.
      PageHost host(&fixture.counting, MulDiv(800, dpi, 96), MulDiv(320, dpi, 96));
      host.page.SetActive(1);
      host.Show();
      host.Grid().HighlightRow(host.FindRow("Soft 1/Block/"));
      host.Grid().MarkCostCell(host.FindRow("Steel 1/Cylinder/"));
      const ROWCOL entry = host.Grid().GetRowCount();
      host.Grid().SetClassCell(entry, 1, u"LibA: Steel", &environment.databases->steel);
      host.Grid().SetCurrentCell(entry, 3);
      host.page.UpdateWindow();
      gridtestkit::ExpectPictureMatches(host.page.m_hWnd, "StockMaterialTab" + std::to_string(dpi), "stock");
    }
    // Back to 96, with the helper dropped once more, so that tests run later in the same program
    // do not measure with the DPI of the last picture.
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  Gdiplus::GdiplusShutdown(token);
}

// --- Workbook exchange ---

struct StockWorkbookFolder {
  StockWorkbookFolder() {
    folder = std::filesystem::temp_directory_path() / ("mtestock-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  ~StockWorkbookFolder() { std::filesystem::remove_all(folder); }
  CString Path(const char* name) const { return CString::FromUtf8((folder / name).string()); }
  std::string Bytes(const char* name) const {
    // Opened in binary mode, so the comparison sees the bytes as they are. A missing file reads as
    // an empty string.
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path folder;
};

// Chooses the sheet for the import without asking: 1 for the first sheet, 0 if the workbook has
// none.
int FirstStockSheet(const std::vector<CString>& names) { return names.empty() ? 0 : 1; }

TEST(StockMaterialTab, AnExportImportRoundTripChangesNothingAndAnUpdateReportsEachRow) {
  EditingEnvironment environment;
  EditedStock fixture;
  EditingHost host(fixture.t);
  StockWorkbookFolder folder;
  CString message;
  ASSERT_TRUE(Machining::ExportStockMaterials(host.page, folder.Path("stock.xlsx"), message)) << message.ToUtf8();
  const std::string before = folder.Bytes("stock.xlsx");
  // The exported file, read back unchanged, must match every row of the page. A value that lost
  // digits on the way out would show up here as an update.
  EXPECT_EQ(Machining::ImportStockMaterials(host.page, folder.Path("stock.xlsx"), FirstStockSheet).ToUtf8(),
            "0 updated\n0 added");
  EXPECT_EQ(fixture.t->GetUndoCount(), 0);
  EXPECT_EQ(folder.Bytes("stock.xlsx"), before) << "the user's workbook is never written";

  {
    // Rows 2 to 6: another block cost, a new cylinder twice (the later cost counts), an unknown stock form,
    // a word for a cost.
    const std::vector<std::vector<const char16_t*>> rows = {
        {u"Steel", u"Steel 1", u"Steel 1", u"Block", u"", u"9"},
        {u"Steel", u"Steel 2", u"Steel 2", u"Cylinder", u"", u"2"},
        {u"Steel", u"Steel 2", u"Steel 2", u"Cylinder", u"", u"2,5"},
        {u"Steel", u"Steel 1", u"Steel 1", u"Pyramid", u"", u"1"},
        {u"Steel", u"Steel 2", u"Steel 2", u"Block", u"", u"cheap"},
    };
    mvuExcelWorkbook book(folder.Path("in.xlsx"), 1);
    ASSERT_TRUE(book.ConnectAndOpen());
    int r = 2;
    for (const auto& row : rows) {
      // The data starts in sheet row 2 and sheet column 2, in the order class, material, user
      // name, form, thickness, cost. Sheet row and list index thus differ by 2, which matters for
      // the row numbers in the message.
      for (int c = 0; c < 6; ++c) book.SetCellText(r, c + 2, row[c]);
      ++r;
    }
    ASSERT_TRUE(book.Save());
    // The workbook is closed before the import opens the same file.
    book.CloseWorkbook();
    book.Quit();
  }
  // Row 2 is the update. Rows 3 and 4 name the same new cylinder and count as one addition. Row 5
  // has an unknown form and row 6 a cost that is no number; both are reported by their sheet row
  // and do not stop the others.
  EXPECT_EQ(Machining::ImportStockMaterials(host.page, folder.Path("in.xlsx"), FirstStockSheet).ToUtf8(),
            "1 updated\n1 added\n Refused rows: 5, 6 .");
  // Starts at -1, which no row holds, so a missing block or cylinder fails the check instead of
  // passing for a cost of 0.
  double block = -1, cylinder = -1;
  if (auto reader = fixture.t->GetBlocks(0, 0))
    while (auto b = reader->GetNext())
      if (b->specific_name == u"Steel 1") block = b->cost;
  if (auto reader = fixture.t->GetCylinders(0, 0))
    while (auto c = reader->GetNext())
      if (c->specific_name == u"Steel 2") cylinder = c->cost;
  EXPECT_DOUBLE_EQ(block, 9);
  // The later of the two cylinder rows wins, and its "2,5" is read as 2.5 although this page uses
  // delimiter 0 and shows a decimal point.
  EXPECT_DOUBLE_EQ(cylinder, 2.5);
}

}  // namespace StockMaterialTabTestFile
