// The operation grid: insert limits, leaving an inserted or a stored row, committing once, the one marked
// radio row, the incomplete-row test and the context menu without the insert commands.
#include <gtest/gtest.h>

#include "controls/mteGridRadioBtn.h"
#include "controls/mteMouseWheelPlugInWnd.h"
#include "grid/CGXControl.h"
#include "grid/mteOperationGrid.h"
#include "mteViewsTestSupport.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteOperationGridTestFile {

using mrv::ui::PopupMenuRecord;
using mrv::ui::PopupMenuScript;
using mrv::ui::TestInput;
using Weldment::mteOperationGrid;

namespace {

// As a page's operation grid: the radio column marks one row; an inserted row is complete once column 2
// holds a name.
class OpGrid : public mteOperationGrid {
 public:
  OpGrid() : mteOperationGrid(mtetest::LanguageModule(), nullptr) {}
  std::vector<std::string> log;
  // These are the answers of the two overrides below. Left at 0 they take the insert commands out
  // of the context menu, but InsertRowAbove and InsertRowBelow still insert: the limits test
  // leaves both at 0 and gets its rows.
  int above = 0, below = 0;
  int CanInsertRowAbove() override { return above; }
  int CanInsertRowBelow() override { return below; }
  void CommitInsertedRow() override { log.push_back("Commit"); }
  void OnRowRemoving(ROWCOL row, BOOL user) override {
    log.push_back("OnRowRemoving(" + std::to_string(row) + "," + std::to_string(user) + ")");
  }
  // The base ends the edit first, so that GetCellText reads the text just typed. Clearing the name
  // in row 2 sets validity 0, typing "deburr" into an inserted row sets 1. An edit in another
  // column leaves the flag as it was, and the last row is skipped because it is the entry row.
  BOOL OnEndEditing(ROWCOL row, ROWCOL col) override {
    const BOOL ok = mteOperationGrid::OnEndEditing(row, col);
    if (col == 2 && !IsLastRow(row)) SetNewRowValid(GetCellText(row, 2).IsEmpty() ? 0 : 1);
    return ok;
  }
  BOOL OnClickedButtonRowCol(ROWCOL row, ROWCOL col) override {
    // A click on the radio column blanks the other rows. The loop stops before GetRowCount, so the
    // entry row keeps its cell: with four rows, a click in row 3 blanks rows 1 and 2 and leaves
    // row 4 alone.
    if (col == 1)
      for (ROWCOL r = 1; r < GetRowCount(); ++r)
        if (r != row) SetValueRange(CGXRange(r, 1), u"");
    return TRUE;
  }
};

// Columns: 1 radio, 2 name, 3 number. Rows 1-3 stored (ids 11-13 under 141), row 4 the entry row.
struct OpFixture {
  OpFixture() {
    auto& g = host.grid;
    g.ApplyGridSettings();
    g.SetupGrid();
    g.SetColCount(3);
    g.SetRowCount(4);
    for (ROWCOL r = 1; r <= 4; ++r) g.SetRadioCell(r, 1, u"");
    for (ROWCOL r = 1; r <= 3; ++r) {
      g.SetEditCell(r, 2, CString::FromUtf8("op " + std::to_string(r)));
      g.SetEditCell(r, 3, u"1.5");
      g.SetCellDBId(r, 0, 141, static_cast<int>(10 + r));
    }
    // The hint is ordinary cell text here. Together with the empty number cell it makes row 4
    // count as incomplete, and Names lists it as the last entry.
    g.SetValueRange(CGXRange(4, 2), u"Click to add");
    g.SetEditCell(4, 3, u"");
    // The menu script, the modal runner and the input state are static, so what an earlier test
    // left behind would otherwise reach this one.
    PopupMenuScript::Reset();
    mrv::mfc::ModalRunner::Reset();
    TestInput::Reset();
  }
  // An expected menu that never opened leaves its script pending, which fails the test here
  // instead of passing unnoticed. The reset keeps that leftover from the next fixture.
  ~OpFixture() {
    EXPECT_EQ(PopupMenuScript::Pending(), 0u);
    PopupMenuScript::Reset();
  }
  // Leaves the editor open with the new text; the tests end the edit by moving the current cell,
  // which is what they examine. A failed ASSERT returns from this helper alone, so the calling
  // test carries on.
  void Type(ROWCOL row, ROWCOL col, const CString& text) {
    auto& g = host.grid;
    ASSERT_TRUE(g.SetCurrentCell(row, col));
    ASSERT_TRUE(g.StartEditingCurrentCell());
    g.GetCurrentCellControl()->SetCurrentText(text);
  }
  std::vector<CString> Names() {
    std::vector<CString> names;
    for (ROWCOL r = 1; r <= host.grid.GetRowCount(); ++r) names.push_back(host.grid.GetValueRowCol(r, 2));
    return names;
  }

  // Declared before the host, so the services are in place before the grid is built and are still
  // there when it is destroyed.
  mtetest::ServicesScope services{{std::make_shared<mtetest::FakeResourceManager>(), nullptr, nullptr,
                                   mtetest::LanguageModule()}};
  mtetest::GridHost<OpGrid> host;
};

// Lists the command ids in menu order. GetMenuItemID gives 0 for a separator, which is why zeros
// stand in the expected lists.
std::vector<UINT> Ids(HMENU menu) {
  std::vector<UINT> ids;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) ids.push_back(::GetMenuItemID(menu, i));
  return ids;
}

}  // namespace

TEST(mteOperationGrid, InsertsRowsWithinItsLimits) {
  // Inserting above row N puts the new row at N, inserting below puts it at N + 1. Below row 3 of
  // 4 is refused although above row 4 would reach the same place. A refusal answers 0 and leaves
  // the four rows as they were.
  struct Case {
    const char* scenario;
    ROWCOL current;  // 0: no current cell
    bool below;
    int answer;
    ROWCOL insertedAt;
  } cases[] = {
      {"above the first row", 1, false, 1, 1},   {"above the entry row", 4, false, 1, 4},
      {"above without a current cell", 0, false, 0, 0}, {"below a middle row", 2, true, 1, 3},
      {"below the second-to-last row", 3, true, 0, 0},  {"below the entry row", 4, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    // A new fixture for each case, because an accepted insert leaves a fifth row and an edited row
    // behind.
    OpFixture f;
    auto& g = f.host.grid;
    if (c.current) g.SetCurrentCell(c.current, 2);
    const int answer = c.below ? g.InsertRowBelow() : g.InsertRowAbove();
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(g.GetRowCount(), c.answer ? 5u : 4u);
    if (!c.answer) continue;
    EXPECT_EQ(g.GetEditedRow(), c.insertedAt);
    EXPECT_EQ(g.GetRowHeight(c.insertedAt), 20);
    EXPECT_TRUE(g.IsCurrentCell(c.insertedAt, 1));
    EXPECT_EQ(g.GetValueRowCol(c.insertedAt, 2), CString());
  }
}

TEST(mteOperationGrid, LeavingAnIncompleteInsertedRowRemovesIt) {
  OpFixture f;
  auto& g = f.host.grid;
  g.SetCurrentCell(2, 2);
  ASSERT_EQ(g.InsertRowAbove(), 1);
  ASSERT_EQ(g.GetRowCount(), 5u);
  // The new row sits at 2 and has pushed "op 2" to 3 and "op 3" to 4. The move therefore lands on
  // "op 3", and once row 2 is dropped the four original names are back in order.
  g.SetCurrentCell(4, 2);  // another row, nothing typed
  EXPECT_EQ(f.Names(), (std::vector<CString>{u"op 1", u"op 2", u"op 3", u"Click to add"}));
  EXPECT_EQ(g.GetEditedRow(), 0u);
  EXPECT_TRUE(g.log.empty()) << "no record is announced, none committed";
}

TEST(mteOperationGrid, LeavingAnIncompleteStoredRowPutsItBackAndKeepsItsRecord) {
  OpFixture f;
  auto& g = f.host.grid;
  // Ending this edit sets the validity to 0, but the move to column 3 stays in row 2 and undoes
  // nothing yet. Leaving for row 3 restores both edited cells, "op 2" and "1.5", and the id 12
  // stays on the row.
  f.Type(2, 2, u"");     // the name cleared: the row is incomplete
  g.SetCurrentCell(2, 3);  // within the row
  f.Type(2, 3, u"9");
  g.SetCurrentCell(3, 3);  // leaving it
  EXPECT_EQ(g.GetRowCount(), 4u);
  EXPECT_EQ(g.GetValueRowCol(2, 2), CString(u"op 2"));
  EXPECT_EQ(g.GetValueRowCol(2, 3), CString(u"1.5"));
  int id = 0;
  EXPECT_TRUE(g.GetCellDBId(2, 0, id));
  EXPECT_EQ(id, 12);
  for (const std::string& entry : g.log) EXPECT_EQ(entry.find("OnRowRemoving"), std::string::npos) << entry;
  EXPECT_EQ(g.GetEditedRow(), 0u);
}

TEST(mteOperationGrid, LeavingACompleteStoredRowKeepsTheEditAndReportsTheChangedRow) {
  OpFixture f;
  auto& g = f.host.grid;
  std::vector<ROWCOL> changed;
  struct Listener {
    std::vector<ROWCOL>* rows;
    void OnRowChanged(ROWCOL row, int) { rows->push_back(row); }
  } listener{&changed};
  g.RowChanged += std::make_pair(&listener, &Listener::OnRowChanged);
  f.Type(2, 3, u"4.25");
  g.SetCurrentCell(3, 3);
  EXPECT_EQ(g.GetRowCount(), 4u);
  EXPECT_EQ(g.GetValueRowCol(2, 3), CString(u"4.25"));
  EXPECT_EQ(changed, std::vector<ROWCOL>{2});
  EXPECT_TRUE(g.log.empty());
  // The grid belongs to the fixture and outlives the listener, which is declared after it, so the
  // pointer has to be taken out before the listener goes.
  g.RowChanged -= std::make_pair(&listener, &Listener::OnRowChanged);
}

TEST(mteOperationGrid, CommitsACompleteInsertedRowOnceEvenWithinTheRow) {
  OpFixture f;
  auto& g = f.host.grid;
  g.SetCurrentCell(3, 2);
  ASSERT_EQ(g.InsertRowAbove(), 1);
  f.Type(3, 2, u"deburr");
  // Typing the name set the validity to 1 when the edit ended. The commit puts validity and edited
  // row back to 0, which is why the two later moves across rows add no second "Commit".
  g.SetCurrentCell(3, 3);  // the first move, still in the row, commits
  EXPECT_EQ(g.log, std::vector<std::string>{"Commit"});
  EXPECT_EQ(g.IsNewRowValid(), 0);
  EXPECT_EQ(g.GetEditedRow(), 0u);
  g.SetCurrentCell(1, 3);
  g.SetCurrentCell(2, 3);
  EXPECT_EQ(g.log, std::vector<std::string>{"Commit"});
}

TEST(mteOperationGrid, KeepsOneMarkedRadioRow) {
  OpFixture f;
  auto& g = f.host.grid;
  // A marked cell holds a single space and an unmarked one an empty text. HasBlankRadioRow answers
  // 1 when a row above the entry row holds the space.
  EXPECT_EQ(g.HasBlankRadioRow(), 0);
  f.host.Click(1, 1);
  f.host.Click(3, 1);
  EXPECT_EQ(g.GetValueRowCol(1, 1), CString());
  EXPECT_EQ(g.GetValueRowCol(3, 1), CString(u" "));
  EXPECT_EQ(g.HasBlankRadioRow(), 1);
  EXPECT_TRUE(g.OnRadioClicked(2, 1));  // the same notification as a click
  EXPECT_EQ(g.GetValueRowCol(3, 1), CString());
  g.SetValueRange(CGXRange(4, 1), u" ");
  EXPECT_EQ(g.HasBlankRadioRow(), 0) << "the entry row is not looked at";
}

TEST(mteOperationGrid, RegistersItsRadioControlAndTheEditorsWheelPlugIn) {
  OpFixture f;
  EXPECT_EQ(f.host.grid.GetRegisteredControl(131), f.host.grid.GetRadioControl());
  EXPECT_NE(f.host.grid.GetRadioControl(), nullptr);
  EXPECT_NE(dynamic_cast<Weldment::mteMouseWheelPlugInWnd*>(f.host.grid.GetMouseWheelPlugin()), nullptr);
}

TEST(mteOperationGrid, AnEmptyRadioCellDoesNotMakeARowIncomplete) {
  OpFixture f;
  auto& g = f.host.grid;
  EXPECT_FALSE(g.IsRowIncomplete(1));
  // The hint text counts in another column and in another case too, so row 1, complete until now,
  // becomes incomplete.
  g.SetValueRange(CGXRange(1, 3), u"CLICK TO ADD");
  EXPECT_TRUE(g.IsRowIncomplete(1));
  EXPECT_TRUE(g.IsRowIncomplete(4));
}

TEST(mteOperationGrid, ContextMenuLosesTheInsertCommandsAndTheEntryAtPositionOne) {
  struct Case {
    const char* scenario;
    int above, below;
    std::vector<UINT> items;
  } cases[] = {
      {"both inserts", 1, 1, {32883, 0, 32886, 32885, 0, 32890, 32891, 32887}},
      {"no inserts", 0, 0, {32883, 0, 32890, 32891, 32887}},
      {"above only", 1, 0, {32883, 32886, 0, 32890, 32891, 32887}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    OpFixture f;
    auto& g = f.host.grid;
    g.above = c.above;
    g.below = c.below;
    g.SetCurrentCell(2, 2);
    // The selected range is what enables delete (32887); the last test sets just the current cell
    // and gets no menu.
    g.SelectRange(CGXRange(2, 2));
    std::vector<UINT> items;
    bool deleteEnabled = false;
    PopupMenuScript::Expect([&](HMENU menu, const PopupMenuRecord&) -> UINT {
      items = Ids(menu);
      // GetMenuState answers -1 for a missing item, which has the MF_GRAYED bit set, so a missing
      // delete command also reads as not enabled.
      deleteEnabled = (::GetMenuState(menu, 32887, MF_BYCOMMAND) & MF_GRAYED) == 0;
      return 0;
    });
    g.ShowContextMenu(CPoint(5, 30));
    EXPECT_EQ(items, c.items);
    EXPECT_TRUE(deleteEnabled);
  }
}

TEST(mteOperationGrid, ShowsNoMenuWhenEveryCommandIsOffOrRemoved) {
  OpFixture f;
  f.host.grid.SetCurrentCell(2, 2);  // the current cell alone lets nothing be deleted
  f.host.grid.ShowContextMenu(CPoint(5, 30));
  EXPECT_TRUE(PopupMenuScript::History().empty());
}

}  // namespace mteOperationGridTestFile
