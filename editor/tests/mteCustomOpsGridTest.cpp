// The custom operations grid driven by a test page through the window layer: layouts by template kind,
// fixed-unit types, list close-ups, the entry row's commit, copy and paste with bad input, names, the
// context menu and Escape.
#include <gtest/gtest.h>

#include "ProcessGridFixture.h"
#include "controls/mteGridCmb.h"
#include "process/mteCustomOpsGrid.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteCustomOpsGridTestFile {

// Everything of this file lives in its own namespace: the editor's tests compile in unity batches.
namespace customopsgridtest {

using mrv::ui::PopupMenuRecord;
using mrv::ui::PopupMenuScript;
using mrv::ui::TestInput;
using Weldment::mteCustomOpsGrid;
using Weldment::mteGridCmb;
using namespace processgridtest;

// The page's side: fills the lists, marks the entry row's columns as it hears of them, answers ListChosen
// with its verdict and logs every event.
struct CustomOpsPage {
  // Subscribes in the constructor so that the handlers are in place before the fixture sets the
  // grid up. Each subscription is a pair of this object and a method, so the object must not be
  // copied or moved while the grid raises events.
  explicit CustomOpsPage(mteCustomOpsGrid& g) : grid(g) {
    grid.TypeComboChanged += std::make_pair(this, &CustomOpsPage::OnTypeList);
    grid.DistributionComboChanged += std::make_pair(this, &CustomOpsPage::OnDistributionList);
    grid.AlwaysIncludedComboChanged += std::make_pair(this, &CustomOpsPage::OnAlwaysList);
    grid.UnitComboChanged += std::make_pair(this, &CustomOpsPage::OnUnitList);
    grid.MaterialClassComboChanged += std::make_pair(this, &CustomOpsPage::OnClassList);
    grid.TypeListClosed += std::make_pair(this, &CustomOpsPage::OnTypeClosed);
    grid.DistributionListClosed += std::make_pair(this, &CustomOpsPage::OnDistributionClosed);
    grid.AlwaysIncludedListClosed += std::make_pair(this, &CustomOpsPage::OnAlwaysClosed);
    grid.UnitListClosed += std::make_pair(this, &CustomOpsPage::OnUnitClosed);
    grid.MaterialClassSelected += std::make_pair(this, &CustomOpsPage::OnClassSelected);
    grid.ListChosen += std::make_pair(this, &CustomOpsPage::OnListChosen);
    grid.RowCommitted += std::make_pair(this, &CustomOpsPage::OnRowCommitted);
    grid.RowRemoving += std::make_pair(this, &CustomOpsPage::OnRowRemoving);
    grid.RowsDeleted += std::make_pair(this, &CustomOpsPage::OnRowsDeleted);
    grid.UndoRequested += std::make_pair(this, &CustomOpsPage::OnUndo);
  }
  // Clears first, so that a list filled more than once does not collect its items twice.
  static void Fill(mteGridCmb* combo, std::initializer_list<const char16_t*> items) {
    combo->ResetContent();
    for (const char16_t* s : items) combo->AddString(s);
  }
  void OnTypeList(mteGridCmb* c) { Fill(c, {u"Per part", u"Per length"}); }
  void OnDistributionList(mteGridCmb* c) { Fill(c, {u"Per batch", u"Per part"}); }
  void OnAlwaysList(mteGridCmb* c) { Fill(c, {u"No", u"Yes"}); }
  void OnUnitList(mteGridCmb* c) { Fill(c, {u"m", u"mm"}); }
  void OnClassList(mteGridCmb* c) { Fill(c, {u"Aluminium", u"Steel"}); }
  void OnTypeClosed(mteGridCmb*) { log.push_back("TypeListClosed"); }
  void OnDistributionClosed(mteGridCmb*) { log.push_back("DistributionListClosed"); }
  void OnAlwaysClosed(mteGridCmb*) { log.push_back("AlwaysIncludedListClosed"); }
  void OnUnitClosed(mteGridCmb*) { log.push_back("UnitListClosed"); }
  void OnClassSelected(mteGridCmb*) { log.push_back("MaterialClassSelected"); }
  // Plays the page's part in the commit. The columns count from 1 and the marks from 0, so a
  // choice in column 8 sets mark 7. Stored rows need no marks. The verdict given to SetNewRowValid
  // then decides whether the grid may commit the row.
  void OnListChosen(ROWCOL row) {
    log.push_back("ListChosen(" + std::to_string(row) + ")");
    ROWCOL r = 0, c = 0;
    grid.GetCurrentCell(r, c);
    if (grid.IsLastRow(row)) grid.MarkColumnFilled(c - 1);
    grid.SetNewRowValid(answerValid);
  }
  void OnRowCommitted(ROWCOL row) { log.push_back("RowCommitted(" + std::to_string(row) + ")"); }
  void OnRowRemoving(ROWCOL row, BOOL flag) {
    log.push_back("RowRemoving(" + std::to_string(row) + "," + std::to_string(flag) + ")");
  }
  void OnRowsDeleted() { log.push_back("RowsDeleted"); }
  void OnUndo() { log.push_back("Undo"); }

  mteCustomOpsGrid& grid;
  std::vector<std::string> log;
  // Starts at 0, so no list choice leads to a commit unless a test sets it to 1 before picking.
  int answerValid = 0;
};

// A grid on a page that subscribed before the set-up; three stored operations (ids 11-13) and the entry
// row, as the pages fill it.
struct CustomOpsFixture {
  // Kind 1 is the default and has the eight-column layout. The page is built from the host's grid
  // before the set-up calls in the body, so it hears the events they raise.
  explicit CustomOpsFixture(int kind = 1) : host(Texts(), Texts(), kind), page(host.grid) {
    auto& g = host.grid;
    g.MoveWindow(0, 40, 620, 200);
    g.ApplyGridSettings();
    g.SetupGrid();
    struct Op {
      const char16_t *name, *type, *cost, *setup, *distribution, *always, *unit, *materialClass;
    } ops[] = {{u"Deburr", u"Per part", u"1.5", u"0", u"Per batch", u"Yes", u"pc", u"Steel"},
               {u"Paint", u"Per area", u"12", u"2", u"Per part", u"No", u"m2", u"Aluminium"},
               {u"Pack", u"Per body", u"3", u"1", u"Per part", u"No", u"pc", u"Steel"}};
    for (const Op& op : ops) {
      // Kind 2 has no material class column, so its rows are added without that argument.
      if (kind == 2) {
        g.AddOperationRow(op.name, op.type, op.cost, op.setup, op.distribution, op.always, op.unit);
      } else {
        g.AddOperationRow(op.name, op.type, op.cost, op.setup, op.distribution, op.always, op.unit, op.materialClass);
      }
      // Each row is added at the end, so the row count is the number of the new row: rows 1 to 3
      // get the ids 11 to 13.
      g.SetCellDBId(g.GetRowCount(), 0, 141, static_cast<int>(10 + g.GetRowCount()));
    }
    // Adds the entry row with its hint as row 4, the row number the tests below use for it.
    g.CommitEntryRow();
    // Filling the grid may raise events of its own. Clearing the log here means that a test
    // compares only what its own input caused.
    page.log.clear();
    TestInput::Reset();
  }
  std::string Log() const { return Joined(page.log); }
  // The focus is set first because the simulated key goes through the window layer to the focused
  // window.
  void PressCtrl(UINT key) {
    host.grid.SetFocus();
    TestInput::KeyWith(VK_CONTROL, key);
  }

  // Declared first so that it is in place before the grid's window is created and is still there
  // when that window goes.
  Environment environment;
  mtetest::GridHost<mteCustomOpsGrid> host;
  CustomOpsPage page;
};

// Column 7 tells the layouts apart: it holds the material class in kinds 0 and 1, but in kind 2
// the always-included column moves there from 8. The class combo, control 200, exists only where
// its column does. Reading the last column through c.columns checks the same header and control in
// each layout.
TEST(mteCustomOpsGrid, LaysOutItsColumnsByTemplateKind) {
  struct Case {
    int kind;
    ROWCOL columns;
    const char* column7Header;
    bool classCombo;
    const char* column7;  // what the first stored row shows there
  } cases[] = {{0, 8, "Material class", true, "Steel"},
               {1, 8, "Material class", true, "Steel"},
               {2, 7, "Always included", false, "Yes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    CustomOpsFixture f(c.kind);
    auto& g = f.host.grid;
    EXPECT_EQ(g.GetColCount(), c.columns);
    EXPECT_EQ(g.GetValueRowCol(0, 7).ToUtf8(), c.column7Header);
    EXPECT_EQ(g.GetValueRowCol(0, c.columns).ToUtf8(), "Always included");
    EXPECT_EQ(g.GetRegisteredControl(200) != nullptr, c.classCombo);
    EXPECT_EQ(g.GetMaterialClassCombo() != nullptr, c.classCombo);
    EXPECT_EQ(g.GetValueRowCol(1, 7).ToUtf8(), c.column7);
    EXPECT_EQ(CellStyle(g, 1, c.columns).GetControl(), 123);
    EXPECT_EQ(g.GetRowCount(), 4u);
    EXPECT_EQ(g.GetValueRowCol(4, 1).ToUtf8(), "Click to add");
  }
}

// The type is compared ignoring case, as PER BODY and per hour show. All rows pass the unit m, so
// the control in column 4 can differ only because of the type.
TEST(mteCustomOpsGrid, GivesTypesWithAFixedUnitAStaticUnitCell) {
  struct Case {
    const char16_t* type;
    bool fixed;
  } cases[] = {{u"Per part", true},    {u"PER BODY", true},   {u"per hour", true},  {u"Per weld", true},
               {u"Per Assembly", true}, {u"Per length", false}, {u"Per area", false}, {u"Per volume", false}};
  CustomOpsFixture f;
  auto& g = f.host.grid;
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.type).ToUtf8());
    g.AddOperationRow(u"Op", c.type, u"1", u"0", u"Per part", u"No", u"m", u"Steel");
    // The row just added is the last one, so the row count finds it on each pass.
    const CGXStyle unit = CellStyle(g, g.GetRowCount(), 4);
    EXPECT_EQ(unit.GetControl(), c.fixed ? Weldment::kCtrlStatic : 196);
    EXPECT_EQ(g.IsFixedUnitType(c.type) != FALSE, c.fixed);
  }
}

// An Escape is not treated alike by all combos. The type list then raises nothing in the entry
// row, while always-included still raises its event and ListChosen, and so does the unit list on a
// stored row. RowCommitted follows only if the page answers valid, and the Tab afterwards must not
// produce it a second time.
TEST(mteCustomOpsGrid, ClosingAListRaisesItsEventsByTheRulesOfItsCombo) {
  struct Case {
    const char* scenario;
    ROWCOL row, col;
    // Counts the list's items from 1, so 2 in the distribution list is Per part.
    int pick;  // 0 closes with Escape
    int valid;
    const char* log;
  } cases[] = {
      {"type picked in the entry row", 4, 2, 1, 0, "TypeListClosed ListChosen(4)"},
      {"type list closed empty in the entry row", 4, 2, 0, 0, ""},
      {"distribution picked in the entry row", 4, 6, 2, 0, "DistributionListClosed ListChosen(4)"},
      {"always included closed empty: raised anyway", 4, 8, 0, 0, "AlwaysIncludedListClosed ListChosen(4)"},
      {"unit closed on a stored unit", 2, 4, 0, 0, "UnitListClosed ListChosen(2)"},
      {"stored row answered complete: committed once", 1, 2, 2, 1, "TypeListClosed ListChosen(1) RowCommitted(1)"},
      {"stored row answered incomplete", 1, 6, 1, 0, "DistributionListClosed ListChosen(1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    CustomOpsFixture f;
    // Must be set before the pick, because the page gives its verdict while the list is closing.
    f.page.answerValid = c.valid;
    PickFromList(f.host, c.row, c.col, c.pick);
    // The end of editing after the close-up is swallowed; moving on adds nothing for the row.
    TestInput::Key(VK_TAB);
    EXPECT_EQ(f.Log(), c.log);
  }
}

// Row 2 starts with Per part, so reading Per batch afterwards proves that the pick reached the
// cell and not only the log.
TEST(mteCustomOpsGrid, APickedListValueIsStoredInItsCell) {
  CustomOpsFixture f;
  auto& g = f.host.grid;
  f.page.answerValid = 1;
  PickFromList(f.host, 2, 6, 1);
  EXPECT_EQ(g.GetValueRowCol(2, 6).ToUtf8(), "Per batch");
  EXPECT_EQ(f.Log(), "DistributionListClosed ListChosen(2) RowCommitted(2)");
}

// Closing the list adds the mark of the always-included column. In kind 1 that is mark 7: with 7
// marks set before, 0 to 6, the row is complete, with 6 mark 6 is still missing. In kind 2 the
// column is the seventh and sets mark 6, so after 5 marks, 0 to 4, mark 5 is missing. The case
// with 8 also sets mark 7, which no column of that layout would set.
TEST(mteCustomOpsGrid, CommitsTheEntryRowOnlyWhenAllEightColumnsAreMarked) {
  struct Case {
    int kind;
    int marked;  // bits 0 .. marked-1 before the close-up marks the always-included column
    bool commits;
  } cases[] = {{1, 6, false}, {1, 7, true}, {2, 5, false}, {2, 8, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + std::to_string(c.marked) + " marked");
    CustomOpsFixture f(c.kind);
    auto& g = f.host.grid;
    for (int bit = 0; bit < c.marked; ++bit) g.MarkColumnFilled(static_cast<size_t>(bit));
    // The page answers valid in every case, so only the marks decide about the commit.
    f.page.answerValid = 1;
    PickFromList(f.host, 4, g.AlwaysIncludedColumn(), 2);
    // A commit turns row 4 into a stored row and appends a new entry row, hence 5 rows and the
    // hint in row 5. Otherwise the count stays at 4.
    EXPECT_EQ(g.GetRowCount(), c.commits ? 5u : 4u);
    EXPECT_EQ(f.Log(), c.commits ? "AlwaysIncludedListClosed ListChosen(4) RowCommitted(4)"
                                 : "AlwaysIncludedListClosed ListChosen(4)");
    if (c.commits) {
      EXPECT_EQ(g.GetValueRowCol(5, 1).ToUtf8(), "Click to add");
    }
  }
}

// Ranges read top, left, bottom, right. Number columns 3 and 5 go as CSV, but only one column at a
// time and only over stored rows. A name goes as text and only as a single cell. The entry row's
// name accepts a paste but offers no copy, since it holds just the hint.
TEST(mteCustomOpsGrid, OffersCopyAndPasteFormatsBySelection) {
  struct Case {
    const char* scenario;
    CGXRange range;
    std::vector<Weldment::mteClipboardFormatsEnum> copy;
    std::vector<Weldment::mteClipboardFormatsEnum> paste;
  } cases[] = {
      {"costs of the stored rows", CGXRange(1, 3, 3, 3), {Weldment::mteClipboardFormatCSV}, {Weldment::mteClipboardFormatCSV}},
      {"setup costs", CGXRange(2, 5, 3, 5), {Weldment::mteClipboardFormatCSV}, {Weldment::mteClipboardFormatCSV}},
      {"costs and setup costs together", CGXRange(1, 3, 2, 5), {}, {}},
      {"one stored name", CGXRange(2, 1), {Weldment::mteClipboardFormatText}, {Weldment::mteClipboardFormatText}},
      {"the entry row's name", CGXRange(4, 1), {}, {Weldment::mteClipboardFormatText}},
      {"a cost down into the entry row", CGXRange(2, 3, 4, 3), {}, {}},
      {"two names", CGXRange(1, 1, 2, 1), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    CustomOpsFixture f;
    auto& g = f.host.grid;
    g.SetCurrentCell(c.range.top, c.range.left);
    g.SelectRange(c.range);
    std::vector<Weldment::mteClipboardFormatsEnum> copy;
    g.GetCopyFormats(copy);
    // The map is keyed by order, so walking it gives the formats in ascending order for the
    // comparison.
    std::map<int, Weldment::mteClipboardFormatsEnum> pasteMap;
    g.GetPasteFormats(pasteMap);
    std::vector<Weldment::mteClipboardFormatsEnum> paste;
    for (const auto& [order, format] : pasteMap) paste.push_back(format);
    EXPECT_EQ(copy, c.copy);
    EXPECT_EQ(paste, c.paste);
  }
}

// A paste is all or nothing: a refused one changes no cell and commits no row. One value fills the
// whole selection, a block must match it in rows and columns, and the line end after the last row
// does not count as another row. Zero is refused as a cost in column 3 but accepted as a setup
// cost in column 5.
TEST(mteCustomOpsGrid, PastesNumbersThatFitAndRefusesBadInputWithAMessage) {
  struct Case {
    const char* scenario;
    CGXRange range;
    const char* csv;
    ROWCOL column;
    const char* after;  // the column's texts after the paste
    const char* log;
    const char* message;  // empty: none
  } cases[] = {
      {"one value on three costs", CGXRange(1, 3, 3, 3), "7", 3, "7.0000,7.0000,7.0000,",
       "RowCommitted(1) RowCommitted(2) RowCommitted(3)", ""},
      {"zero setup cost", CGXRange(1, 5), "0", 5, "0.0000,2.0000,1.0000,", "RowCommitted(1)", ""},
      {"a block of setup costs", CGXRange(1, 5, 2, 5), "4\r\n5\r\n", 5, "4.0000,5.0000,1.0000,",
       "RowCommitted(1) RowCommitted(2)", ""},
      {"zero cost", CGXRange(1, 3), "0", 3, "1.5000,12.0000,3.0000,", "", "The value is not a number the column takes."},
      {"text", CGXRange(1, 3), "abc", 3, "1.5000,12.0000,3.0000,", "", "The value is not a number the column takes."},
      {"negative", CGXRange(1, 5), "-1", 5, "0.0000,2.0000,1.0000,", "", "The value is not a number the column takes."},
      {"ragged block", CGXRange(1, 5, 2, 5), "1\r\n2,3\r\n", 5, "0.0000,2.0000,1.0000,", "",
       "The copied cells do not fit the selection."},
      {"more columns than selected", CGXRange(1, 5, 2, 5), "1,2\r\n3,4\r\n", 5, "0.0000,2.0000,1.0000,", "",
       "The copied cells do not fit the selection."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    CustomOpsFixture f;
    auto& g = f.host.grid;
    g.SetCurrentCell(c.range.top, c.range.left);
    g.SelectRange(c.range);
    PutCsv(g, c.csv);
    CString body;
    // Queued before the key, because the box opens while the paste is running. Without a message
    // the body stays empty, which matches the empty text in the table.
    if (*c.message) AnswerMessage(body);
    f.PressCtrl('V');
    // The texts of all four rows are joined by commas. The entry row has no number, so the
    // expected text ends with a comma and nothing behind it.
    EXPECT_EQ(Column(g, c.column), c.after);
    EXPECT_EQ(f.Log(), c.log);
    EXPECT_EQ(body.ToUtf8(), c.message);
  }
}

// The name replaces the hint in the cell, but the log stays empty: a name alone does not complete
// the entry row.
TEST(mteCustomOpsGrid, PastesOneNameIntoTheEntryRow) {
  CustomOpsFixture f;
  auto& g = f.host.grid;
  g.SetCurrentCell(4, 1);
  g.SelectRange(CGXRange(4, 1));
  PutOnClipboard(CF_TEXT, "Polish");
  f.PressCtrl('V');
  EXPECT_EQ(g.GetCellText(4, 1).ToUtf8(), "Polish");
  EXPECT_EQ(f.Log(), "");
}

// The check runs when Tab leaves the cell. A refusal puts the stored Deburr back and commits
// nothing.
TEST(mteCustomOpsGrid, RefusesANameThatIsEmptyOrHoldsASemicolon) {
  struct Case {
    const char* scenario;
    const char16_t* typed;
    bool erase;
  } cases[] = {{"semicolon", u"Cut;Weld", false}, {"emptied", u"x", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    CustomOpsFixture f;
    auto& g = f.host.grid;
    CString body;
    // The answer has to wait before the Tab, which is the key that brings up the box.
    AnswerMessage(body);
    g.SetCurrentCell(1, 1);
    g.SetFocus();
    TestInput::TypeText(c.typed);
    // The typed x has replaced the old name, so one Backspace leaves the cell empty.
    if (c.erase) TestInput::Key(VK_BACK);
    TestInput::Key(VK_TAB);
    EXPECT_EQ(body.ToUtf8(), "A name must not be empty or hold a semicolon.");
    EXPECT_EQ(g.GetValueRowCol(1, 1).ToUtf8(), "Deburr");
    EXPECT_EQ(f.Log(), "");
  }
}

// The comma is taken as the decimal separator, so 8,5 is stored as 8.5000. Tab ends the edit and
// commits the row; the Down key then leaves the row, and that must not commit it again.
TEST(mteCustomOpsGrid, ATypedStoredCostIsCommittedOnce) {
  CustomOpsFixture f;
  auto& g = f.host.grid;
  TypeAndTab(f.host, 2, 3, u"8,5");
  EXPECT_EQ(g.GetValueRowCol(2, 3).ToUtf8(), "8.5000");
  TestInput::Key(VK_DOWN);
  EXPECT_EQ(f.Log(), "RowCommitted(2)");
}

TEST(mteCustomOpsGrid, ContextMenuNeverEnablesUndoAndNeedsADataRowSelection) {
  CustomOpsFixture f;
  auto& g = f.host.grid;
  g.SetCurrentCell(1, 3);
  g.SelectRange(CGXRange(1, 3, 3, 3));
  std::vector<UINT> enabled;
  // The menu is modal, so its handler is queued before the click. It notes the enabled items while
  // the menu exists and returns 0, which chooses none.
  PopupMenuScript::Expect([&](HMENU menu, const PopupMenuRecord&) -> UINT {
    enabled = EnabledItems(menu);
    return 0;
  });
  TestInput::ClickAt(f.host.CellPoint(2, 3), TestInput::Right);
  // 32887 is the command the delete test below sends. The comparison also fixes the order of the
  // items in the menu.
  EXPECT_EQ(enabled, (std::vector<UINT>{32890, 32887}));

  // The header row is no data row: no menu.
  TestInput::ClickAt(f.host.CellPoint(0, 3), TestInput::Right);
  // Still the one menu from the first click, so the click on the header opened none.
  EXPECT_EQ(PopupMenuScript::History().size(), 1u);
}

TEST(mteCustomOpsGrid, DeletesSelectedStoredRowsButNeverTheEntryRowAlone) {
  CustomOpsFixture f;
  auto& g = f.host.grid;
  // Turned off so that the command deletes at once instead of asking first. The setting is static
  // and thus belongs to the class, not to this grid.
  Weldment::mteGridBase::SetConfirmDelete(FALSE);
  g.SetCurrentCell(4, 2);
  g.SelectRange(CGXRange(4, 2));
  g.SendMessage(WM_COMMAND, 32887, 0);
  // With only the entry row selected the command does nothing: all four rows remain, and the log
  // compared at the end holds no event from it.
  EXPECT_EQ(g.GetRowCount(), 4u);
  g.SetCurrentCell(2, 2);
  g.SelectRange(CGXRange(2, 2, 3, 2));
  g.SendMessage(WM_COMMAND, 32887, 0);
  EXPECT_EQ(Column(g, 1), "Deburr,Click to add");
  // Rows are removed from the bottom up, so removing row 3 does not shift row 2 before its turn.
  // RowsDeleted comes once, after the last of them.
  EXPECT_EQ(f.Log(), "RowRemoving(3,1) RowRemoving(2,1) RowsDeleted");
}

TEST(mteCustomOpsGrid, EscapeInTheEntryRowNamePutsTheHintBack) {
  CustomOpsFixture f;
  auto& g = f.host.grid;
  g.SetCurrentCell(4, 1);
  g.SetFocus();
  TestInput::TypeText(u"Wel");
  // Stands for the page having accepted the name, so the check below can show that Escape clears
  // the mark together with the text. A mark left behind would count the hint as a name.
  g.MarkColumnFilled(0);
  TestInput::Key(VK_ESCAPE);
  EXPECT_EQ(g.GetValueRowCol(4, 1).ToUtf8(), "Click to add");
  EXPECT_FALSE(g.IsColumnFilled(0));
  // Ctrl+Z typed as a character never reaches the cell; the key itself asks the page to undo.
  f.PressCtrl('Z');
  EXPECT_EQ(f.Log(), "Undo");
}

}  // namespace customopsgridtest

namespace customopsgridtest {

// Runs for both resolutions with a fixture of its own each time, so no size carries over. All
// lengths pass through s, which scales them, and widths and heights are set explicitly so that the
// picture does not depend on the grid's defaults.
TEST(mteCustomOpsGrid, PicturesMatchTheirReferences) {
  AtBothDpis("CustomOpsGrid", [](const std::string& name, auto s) {
    CustomOpsFixture f;
    auto& g = f.host.grid;
    PrepareForPicture(f.host, s(680), s(125));
    const int widths[] = {90, 70, 70, 50, 70, 75, 90, 95};
    // The columns count from 1 and the array from 0. The eight widths add up to 610, which leaves
    // 70 of the 680 for the row header and the border.
    for (ROWCOL c = 1; c <= 8; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
    for (ROWCOL r = 1; r <= 4; ++r) g.SetRowHeight(r, r, s(20));
    CheckPicture(g.m_hWnd, name);
  });
}

}  // namespace customopsgridtest

}  // namespace mteCustomOpsGridTestFile
