// The row editing the drill and mill pages share (number texts, loaded values, duplicate rules, sorted key
// lists, one-step writes) and the bodies every operation page takes from the machining page base (show
// and hide, a new or opened template, row editability, the finish and distribution lists, the guarded
// entry points).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GridTestKit.h"
#include "MachiningOperationPageFixture.h"
#include "controls/mteFilterCombobox.h"
#include "machining/mteMachineMainGrids.h"
#include "machining/mteOperationRowEditing.h"
#include "mteShellPictureSupport.h"
#include "mteViewsTestSupport.h"
#include "pages/mteMachiningTab.h"
#include "ui/mfc/MessageMap.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteOperationRowEditingTestFile {

using namespace Weldment;
namespace fixture = machiningoperationpagefixture;
using Number = mteOperationRowEditing::NumberText;

namespace {

// Members are built in the order they are declared: the UI scope and GDI+ are up before the
// services, and they go down after them. Tests declare this first so that it outlives their grids
// and pages.
struct Environment {
  Environment()
      : services({std::make_shared<mtetest::FakeResourceManager>(), std::make_shared<gridtestkit::SteelOnlyManager>(),
                  std::make_shared<mtetest::FakeUnitSystem>(), fixture::OperationPageTexts()}) {}
  gridtestkit::UiScope ui;
  mtetest::GdiplusScope gdiplus;
  mtetest::ServicesScope services;
};

// Writes the combo as "text=data" pairs joined by "|", so one comparison covers order, texts and
// item data. The cast to a signed type makes the hint's data print as -1 and not as a huge number.
std::string Items(CComboBox& combo) {
  std::string out;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString text;
    combo.GetLBText(i, text);
    out += (i ? "|" : "") + text.ToUtf8() + "=" + std::to_string(static_cast<intptr_t>(combo.GetItemData(i)));
  }
  return out;
}

}  // namespace

// --- Numbers ---

TEST(mteOperationRowEditing, NumberTexts) {
  // One separator is allowed, with digits missing on one side at most: ",5" is 0.5 and "7," is 7,
  // but "," alone is invalid. The other separator is refused, so "1,5" under "." does not turn
  // into 1 or 15. Outer blanks are dropped, while a blank between digits makes the text invalid.
  struct Case {
    const char* text;
    const char* separator;
    Number state;
    double value;
  } cases[] = {
      {"1,5", ",", Number::Valid, 1.5},
      {"1.5", ".", Number::Valid, 1.5},
      {" 12 ", ".", Number::Valid, 12},
      {",5", ",", Number::Valid, 0.5},
      {"7,", ",", Number::Valid, 7},
      {"1.5", ",", Number::Invalid, 0},
      {"1,5", ".", Number::Invalid, 0},
      {"-1", ".", Number::Invalid, 0},
      {"+1", ".", Number::Invalid, 0},
      {"1e3", ".", Number::Invalid, 0},
      {"1.2.3", ".", Number::Invalid, 0},
      {"1 000", ".", Number::Invalid, 0},
      {",", ",", Number::Invalid, 0},
      {"abc", ".", Number::Invalid, 0},
      {"\xD9\xA1\xD9\xA2", ".", Number::Invalid, 0},  // Arabic-Indic digits
      {"", ".", Number::Empty, 0},
      {"   ", ",", Number::Empty, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " under " + c.separator);
    // A value no case can produce, so that a write on an invalid or empty text would show.
    double value = -99;
    EXPECT_EQ(mteOperationRowEditing::ReadNumber(CString::FromUtf8(c.text), CString::FromUtf8(c.separator), value),
              c.state);
    if (c.state == Number::Valid) EXPECT_DOUBLE_EQ(value, c.value);
    else EXPECT_EQ(value, -99) << "an unread text leaves the value";
  }
  // Without a third argument four decimals are shown, so 0.12345 is rounded to 0,1235. With 2 the
  // zeros are kept and 80 becomes 80.00.
  EXPECT_EQ(mteOperationRowEditing::ShowNumber(0.12345, u","), CString(u"0,1235"));
  EXPECT_EQ(mteOperationRowEditing::ShowNumber(80, u".", 2), CString(u"80.00"));
}

// A cell still showing the loaded value stands for the loaded value at full precision.
TEST(mteOperationRowEditing, CellValueKeepsTheLoadedValueWhileTheCellShowsIt) {
  // The loaded 0.12345 shows as 0.1235 at four decimals. A cell that reads as that number keeps
  // 0.12345, even when written "0,12350", so numbers are compared and not texts. An empty or
  // unreadable cell also keeps the loaded value and counts as unchanged.
  struct Case {
    const char* text;
    const char* separator;
    double value;
    bool changed;
  } cases[] = {
      {"0.1235", ".", 0.12345, false},
      {"0,1235", ",", 0.12345, false},
      {"0,12350", ",", 0.12345, false},
      {"0.2", ".", 0.2, true},
      {"0,2", ",", 0.2, true},
      {"", ".", 0.12345, false},
      {"abc", ".", 0.12345, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts as the opposite of the expected answer, so the check fails if CellValue leaves the
    // flag unwritten.
    bool changed = !c.changed;
    const double value =
        mteOperationRowEditing::CellValue(CString::FromUtf8(c.text), 0.12345, CString::FromUtf8(c.separator), 4, changed);
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(changed, c.changed);
  }
}

TEST(mteOperationRowEditing, NumberBlocks) {
  // Under "," the quoted "1,5" is one cell with a decimal comma. One empty cell, a row shorter
  // than the others, or a sign or exponent is enough to refuse the whole block.
  struct Case {
    const char* csv;
    const char* separator;
    bool numbers;
  } cases[] = {
      {"1,2\r\n3,4\r\n", ".", true},   {"\"1,5\"\r\n", ",", true},  {"1.5\r\n", ",", false},
      {"1,\r\n2,3\r\n", ".", false},   {"1,2\r\n3\r\n", ".", false}, {"1,x\r\n", ".", false},
      {"-1\r\n", ".", false},          {"1e3\r\n", ".", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    mteCellArrayClipboardData block;
    // The text has to be read as a block first; otherwise an expected false could come from a
    // failed read and not from the number test.
    ASSERT_TRUE(block.ReadText(CString::FromUtf8(c.csv), 2));
    EXPECT_EQ(mteOperationRowEditing::IsNumberBlock(block, CString::FromUtf8(c.separator)), c.numbers);
  }
}

// --- Duplicate rules ---

TEST(mteOperationRowEditing, DuplicateRules) {
  mvmDrillMachineCostInfo drill;
  drill.general_id = 1;
  drill.material_id = 2;
  drill.machine_id = 3;
  drill.tool_type = 1;
  drill.D = 5;
  drill.Fr = 0.1;
  drill.S = 80;
  // D counts as equal up to 0.0001: 5.0001 matches 5, while 5.00015 does not. S 0.001 apart is
  // already a different row, and the ids have to be equal.
  struct DrillCase {
    const char* name;
    void (*change)(mvmDrillMachineCostInfo&);
    bool same;
  } drillCases[] = {
      {"equal", [](mvmDrillMachineCostInfo&) {}, true},
      {"D 0.0001 apart", [](mvmDrillMachineCostInfo& r) { r.D += 0.0001; }, true},
      {"D 0.00015 apart", [](mvmDrillMachineCostInfo& r) { r.D += 0.00015; }, false},
      {"S apart", [](mvmDrillMachineCostInfo& r) { r.S -= 0.001; }, false},
      {"another tool type", [](mvmDrillMachineCostInfo& r) { r.tool_type = 2; }, false},
      {"another machine", [](mvmDrillMachineCostInfo& r) { r.machine_id = 4; }, false},
  };
  for (const DrillCase& c : drillCases) {
    // Each change is made to a fresh copy, so the cases do not add up and each tests one field.
    mvmDrillMachineCostInfo other = drill;
    c.change(other);
    EXPECT_EQ(mteOperationRowEditing::SameDrillRow(drill, other), c.same) << c.name;
  }

  mvmMillMachineCostInfo mill;
  mill.general_id = 1;
  mill.material_id = 2;
  mill.machine_id = 3;
  mill.tool_type = 2;
  mill.surface_finish = 1;
  mill.D = 10;
  mill.Fr = 0.2;
  mill.S = 120;
  mill.depth = 2;
  mill.r = 0.5;
  mill.tool_engagement_ratio = 50;
  // withR decides whether r belongs to the key: 0.5 against 3 is a duplicate without it and a
  // different row with it. The engagement ratio has a wider tolerance than the lengths, so 50.01
  // still matches 50 and 50.02 does not. The finish and the depth count even when r is left out.
  struct MillCase {
    const char* name;
    void (*change)(mvmMillMachineCostInfo&);
    bool withR, same;
  } millCases[] = {
      {"r apart, without r", [](mvmMillMachineCostInfo& r) { r.r = 3; }, false, true},
      {"r apart, with r", [](mvmMillMachineCostInfo& r) { r.r = 3; }, true, false},
      {"ratio 0.01 apart", [](mvmMillMachineCostInfo& r) { r.tool_engagement_ratio += 0.01; }, true, true},
      {"ratio 0.02 apart", [](mvmMillMachineCostInfo& r) { r.tool_engagement_ratio += 0.02; }, true, false},
      {"another finish", [](mvmMillMachineCostInfo& r) { r.surface_finish = 2; }, false, false},
      {"depth apart", [](mvmMillMachineCostInfo& r) { r.depth = 2.001; }, false, false},
  };
  for (const MillCase& c : millCases) {
    mvmMillMachineCostInfo other = mill;
    c.change(other);
    EXPECT_EQ(mteOperationRowEditing::SameMillRow(mill, other, c.withR), c.same) << c.name;
  }
}

// The duplicate test of a stored row leaves its own record out, so that an edit is tested like a new row.
TEST(mteOperationRowEditing, HasOtherRowLeavesTheRowItselfOut) {
  fixture::OperationPageTemplate t;
  const int32_t first = t.AddDrill(t.steel1, t.drillA, 1, 5, 0.1, 80);
  const int32_t second = t.AddDrill(t.steel1, t.drillA, 1, 6, 0.1, 80);
  auto read = [&t](int32_t id) { return *t.real->GetDrillCostById(id); };
  auto same = [](const mvmDrillMachineCostInfo& a, const mvmDrillMachineCostInfo& b) {
    return mteOperationRowEditing::SameDrillRow(a, b);
  };
  mvmDrillMachineCostInfo row = read(first);
  EXPECT_FALSE(mteOperationRowEditing::HasOtherRow(t.real->GetDrillOperationCostTable(0, t.steel1, t.drillA, 1), row, same));
  // The table still holds this record with D 5; just the copy is changed. 6.00005 lies within
  // 0.0001 of the second row's 6, so the second row is the one found.
  row.D = 6.00005;  // edited into the second row's key
  EXPECT_TRUE(mteOperationRowEditing::HasOtherRow(t.real->GetDrillOperationCostTable(0, t.steel1, t.drillA, 1), row, same));
  mvmDrillMachineCostInfo fresh = read(second);
  // No stored record has the id 0, so none is left out of the search and the second row counts as
  // a duplicate of its own copy.
  fresh.id = 0;  // a new row with the second row's values
  EXPECT_TRUE(mteOperationRowEditing::HasOtherRow(t.real->GetDrillOperationCostTable(0, t.steel1, t.drillA, 1), fresh, same));
}

// --- Sorted key lists ---

// The machine combo of a main grid is a sorted list: the names in the system's case fold, the hint first.
TEST(mteOperationRowEditing, FillSortedComboOrdersByTheCaseFoldWithTheHintFirst) {
  Environment env;
  mtetest::GridHost<DrillMainGrid> host(fixture::OperationPageTexts(), fixture::OperationPageTexts(), 0, 0);
  host.grid.ApplyGridSettings();
  host.grid.SetupGrid();
  mteGridCmb& combo = *host.grid.GetMachineCombo();
  mteOperationRowEditing::FillSortedCombo(combo, u"<Machine>", {{7, u"gamma"}, {5, u"BETA"}, {9, u"alpha"}, {3, u"\u00C4rger"}});
  EXPECT_EQ(Items(combo), "<Machine>=-1|alpha=9|BETA=5|gamma=7|\xC3\x84rger=3");
  mteOperationRowEditing::FillSortedCombo(combo, CString(), {{1, u"b"}, {2, u"A"}});
  EXPECT_EQ(Items(combo), "A=2|b=1") << "refilled; no hint";
}

// --- One undo step ---

TEST(mteOperationRowEditing, SeveralWritesAreOneUndoStepAllOrNothing) {
  fixture::OperationPageTemplate t;
  // Writes three drill rows with D 10, 11 and 12, far enough apart not to be duplicates. They go
  // through the counting template, which can be told to fail at a chosen call.
  auto writeThree = [&t] {
    for (int i = 0; i < 3; ++i) {
      mvmDrillMachineCostInfo cost;
      cost.material_id = t.steel1;
      cost.stock_type_id = t.blockStockTypeId;
      cost.machine_id = t.drillA;
      cost.tool_type = 1;
      cost.D = 10 + i;
      cost.Fr = 0.1;
      cost.S = 80;
      t.counting->SetDrillOperationCost(cost);
    }
  };
  // Three writes would otherwise be able to leave three undo entries; the single entry and the
  // single Undo that empties the table show that they were grouped.
  mteOperationRowEditing::RunAsOneUndoStep(*t.counting, writeThree);
  EXPECT_EQ(t.DrillRowCount(), 3);
  EXPECT_EQ(t.real->GetUndoCount(), 1);
  t.real->Undo();
  EXPECT_EQ(t.DrillRowCount(), 0) << "one undo takes all three back";

  t.Settle();
  t.counting->failOn = "SetDrillOperationCost";
  // failAt is set from the calls counted so far, so + 2 means the second write of the coming run.
  // One write has then gone through already, which gives the rollback something to take back. The
  // exception still reaches the caller.
  t.counting->failAt = t.counting->Count("SetDrillOperationCost") + 2;
  EXPECT_THROW(mteOperationRowEditing::RunAsOneUndoStep(*t.counting, writeThree), TemplateErrorException);
  EXPECT_EQ(t.DrillRowCount(), 0) << "the first write was taken back";
  EXPECT_EQ(t.real->GetUndoCount(), 0);
}

// --- The machining page base's shared bodies ---

namespace {

// An operation page in miniature: its main grid filled by RebuildFilterLists, WM_SHOWWINDOW routed to
// the base's body as the operation pages route it.
class OperationPage : public mteMachiningTab {
 public:
  explicit OperationPage(MachiningTemplateInterface* pTemplate)
      : mteMachiningTab(nullptr, u"Drilling", pTemplate, fixture::OperationPageTexts(), fixture::OperationPageTexts()),
        grid(fixture::OperationPageTexts(), fixture::OperationPageTexts(), 0, 0) {}

  mteFiltersGrid* GetMainGrid() override { return &grid; }
  // The call is logged before the failure is raised, and the failure happens once, because the
  // flag is cleared before the throw. Three data rows and the entry row give the four rows the
  // tests count on.
  void RebuildFilterLists(int resetFilters) override {
    calls.push_back("rebuild(" + std::to_string(resetFilters) + ")");
    if (failRebuild) {
      failRebuild = false;
      throw TemplateErrorException("no table");
    }
    grid.ApplyGridSettings();
    for (int i = 0; i < 3; ++i) grid.AddDataRow(u"Steel", u"S1", u"Drill A", u"1", u"5", u"0.1", u"80", u"");
    grid.CommitEntryRow();
  }
  // Records the row and changes nothing, so Calls shows which rows the base asked for and in which
  // order.
  void UpdateRowEditability(ROWCOL row) override { calls.push_back("row(" + std::to_string(row) + ")"); }
  std::string Calls() const {
    std::string out;
    for (const std::string& call : calls) out += (out.empty() ? "" : " ") + call;
    return out;
  }

  DrillMainGrid grid;
  std::vector<std::string> calls;
  bool failRebuild = false;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The entry makes ShowWindow reach OnShowWindow, which this class inherits from the base. Without
// it showing and hiding would neither rebuild nor empty the grid.
BEGIN_MESSAGE_MAP(OperationPage, mteMachiningTab)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

struct PageOnHost {
  explicit PageOnHost(MachiningTemplateInterface* pTemplate) : page(pTemplate) {
    // The grid library has to be initialised before the GXWND control is created and the grid
    // attached to it.
    GXInit();
    mrv::res::DialogLayout hostLayout;
    hostLayout.style = WS_POPUP | WS_VISIBLE;
    hostLayout.cx = 500;
    hostLayout.cy = 300;
    host.CreateIndirect(hostLayout);
    mrv::res::DialogLayout layout;
    // No WS_VISIBLE here: the page starts hidden, so the first ShowWindow(SW_SHOW) is a real
    // change of state and sends WM_SHOWWINDOW.
    layout.style = WS_CHILD;
    layout.cx = 400;
    layout.cy = 200;
    mrv::res::DialogItem item;
    item.className = u"GXWND";
    item.id = 1004;
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    item.cx = 300;
    item.cy = 150;
    layout.items.push_back(item);
    page.CreateIndirect(layout, &host);
    // Attaches the page's own grid object to the control created under id 1004. This has to come
    // before Initialize and SetupGrid, which work on a grid that has its window.
    page.grid.SubclassDlgItem(1004, &page);
    page.grid.Initialize();
    page.grid.SetupGrid();
    // Drops what the setup itself may have logged, so each test reads just the calls it causes.
    page.calls.clear();
  }
  // Destroying the host window takes the page and grid windows with it while their C++ objects
  // still exist; the members are destroyed after this body, the page before the host.
  ~PageOnHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  CDialog host;
  OperationPage page;
};

}  // namespace

TEST(mteMachiningTab, ShowReloadsHideEmptiesANewOrOpenedTemplateResetsTheFilters) {
  Environment env;
  fixture::OperationPageTemplate t;
  PageOnHost h(t.counting.get());
  auto& page = h.page;
  // Showing passes 0 and so keeps the filters, whereas a created or opened template passes 1 to
  // reset them. Hiding removes the entry row as well, hence 0 rows and not 1.
  page.ShowWindow(SW_SHOW);
  EXPECT_EQ(page.Calls(), "rebuild(0)");
  EXPECT_EQ(page.grid.GetRowCount(), 4u);
  page.ShowWindow(SW_HIDE);
  EXPECT_EQ(page.grid.GetRowCount(), 0u) << "a hidden page keeps no rows";
  EXPECT_FALSE(page.grid.GetAutoColumnWidths());
  page.calls.clear();
  page.OnTemplateCreated();
  page.OnTemplateOpened();
  EXPECT_EQ(page.Calls(), "rebuild(1) rebuild(1)");
}

TEST(mteMachiningTab, UpdateAllRowsEditabilityLeavesTheEntryRowOut) {
  Environment env;
  fixture::OperationPageTemplate t;
  PageOnHost h(t.counting.get());
  h.page.RebuildFilterLists(0);
  h.page.calls.clear();
  // The grid has four rows and the last is the entry row, so the walk has to end at row 3.
  h.page.UpdateAllRowsEditability();
  EXPECT_EQ(h.page.Calls(), "row(1) row(2) row(3)");
}

TEST(mteMachiningTab, FinishFilterAndDistributionLists) {
  Environment env;
  fixture::OperationPageTemplate t;
  PageOnHost h(t.counting.get());
  h.page.InitKindTexts();
  mteFilterCombobox finish(fixture::OperationPageTexts(), fixture::OperationPageTexts(), 5);
  finish.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &h.page, 2001);
  // Both combos start with a line that must be gone afterwards, which shows that filling replaces
  // the list and does not append to it.
  finish.AddString(u"stale");
  // The remembered value is item data, not a position. Milling has the data 2 and also stands at
  // index 2, so index 2 is the expected selection.
  finish.SetRememberedData(2);
  h.page.RefreshSurfaceFinishFilter(&finish);
  EXPECT_EQ(Items(finish), "None=0|Turning=1|Milling=2|Drilling=3");
  EXPECT_EQ(finish.GetCurSel(), 2) << "the remembered choice";

  CComboBox distribution;
  distribution.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &h.page, 2002);
  distribution.AddString(u"stale");
  h.page.FillSetupDistributionCombo(&distribution);
  EXPECT_EQ(Items(distribution), "Per part=0|Per batch=1|Per order=2");
}

// A template failure in an entry point shows one message naming the template and the row and goes no
// further.
TEST(mteMachiningTab, TemplateFailuresAreReportedOnceNamingTemplateAndRow) {
  Environment env;
  fixture::OperationPageTemplate t;
  PageOnHost h(t.counting.get());
  CString body;
  // Scripts the answer to one message and puts its text into body. It is set again before the
  // second failure, because each reported failure shows a message of its own.
  gridtestkit::AnswerMessage(body);
  h.page.failRebuild = true;
  // The exception stays inside the entry point: the call returns normally after the message. There
  // is no row to name here, so the place after "row" is blank.
  h.page.OnTemplateOpened();
  EXPECT_EQ(body.ToUtf8(), "Template " + t.counting->GetTemplatePath().ToUtf8() + ", row : the change was not made.");
  // With an empty path the comparison above would pass without proving that the template is named.
  EXPECT_FALSE(t.counting->GetTemplatePath().IsEmpty());

  gridtestkit::AnswerMessage(body);
  // RunGuarded answers false when the action throws a template error and true when it completes.
  // The exception's own text "x" does not appear in the message; the row number passed in does.
  EXPECT_FALSE(h.page.RunGuarded(3, [] { throw TemplateErrorException("x"); }));
  EXPECT_EQ(body.ToUtf8(), "Template " + t.counting->GetTemplatePath().ToUtf8() + ", row 3: the change was not made.");
  EXPECT_TRUE(h.page.RunGuarded(4, [] {}));
}

}  // namespace mteOperationRowEditingTestFile

namespace mteOperationRowEditingTestFile {

// A stored entry row gets its id and a fresh entry row below it; a failed store shows the one message and
// leaves the row unsaved, without a new entry row.
TEST(mteOperationRowEditing, CommitEntryRowAfterStore) {
  Environment env;
  fixture::OperationPageTemplate t;
  PageOnHost h(t.counting.get());
  auto& g = h.page.grid;
  h.page.RebuildFilterLists(0);
  // Three data rows come first, so the entry row is row 4, the number the failure message has to
  // name.
  const ROWCOL entry = g.GetRowCount();

  CString body;
  gridtestkit::AnswerMessage(body);
  // The store runs before the grid is touched. When it throws, the answer is false, the row gets
  // no id and no fifth row appears, so the same row can be committed again below.
  EXPECT_FALSE(mteOperationRowEditing::CommitEntryRowAfterStore(h.page, g, entry, []() -> int32_t {
    throw TemplateErrorException("disk full");
  }));
  EXPECT_NE(body.Find(u"row 4"), -1) << body.ToUtf8();
  EXPECT_EQ(g.GetRowCount(), entry) << "no entry row for an unsaved row";
  int id = 0;
  EXPECT_FALSE(g.GetCellDBId(entry, 0, id));

  // Set by hand so that the last check can show that a successful commit clears the mark for the
  // new entry row.
  g.MarkColumnFilled(0);
  // The value the store returns becomes the id of the row: 42 is read back from row 4, and the row
  // count goes from 4 to 5.
  EXPECT_TRUE(mteOperationRowEditing::CommitEntryRowAfterStore(h.page, g, entry, [] { return 42; }));
  ASSERT_TRUE(g.GetCellDBId(entry, 0, id));
  EXPECT_EQ(id, 42);
  EXPECT_EQ(g.GetRowCount(), entry + 1);
  EXPECT_FALSE(g.IsColumnFilled(0));
}

}  // namespace mteOperationRowEditingTestFile
