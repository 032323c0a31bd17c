// The rule grid driven through the real window layer by simulated input: the entry row, the context menu,
// whole-row copy and paste with its refusals, the combo close-up protocol, Escape and Ctrl+Z.
#include <gtest/gtest.h>

#include "RulesTestSupport.h"
#include "grid/CGXControl.h"
#include "ui/ctl/Menus.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace RulesGridTestFile {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::PopupMenuScript;
using mrv::ui::TestInput;
using rulestest::Text;
using Weldment::RulesGrid;

namespace {

// Two stored rules (structures 1 and 13) above the entry row.
struct RulesGridFixture {
  // Leaves rows 1 and 2 as stored rules and row 3 as the blank entry row, the numbering the tests
  // count on. Text 4418 names structure 1 and 4555 structure 13.
  RulesGridFixture() {
    EXPECT_TRUE(host.created);
    RulesGrid& g = host.page.GetRulesGrid();
    g.AddRuleRow(u"Deburr steel", Text(4417), Text(4418));
    g.AddRuleRow(u"Steel share", Text(4417), Text(4555));
    g.CommitEntryRow();
    // Drops whatever the set-up logged, so a test sees only the events it causes.
    host.page.log.clear();
  }
  RulesGrid& Grid() { return host.page.GetRulesGrid(); }
  // A real click can start editing or open a combo; tests that only need a current cell call
  // SetCurrentCell instead.
  void Click(ROWCOL r, ROWCOL c) { TestInput::ClickAt(host.CellPoint(r, c)); }
  void RightClick(ROWCOL r, ROWCOL c) { TestInput::ClickAt(host.CellPoint(r, c), TestInput::Right); }
  // The entry row is always the last one. Untouched means that its name cell still shows the hint
  // and its structure cell is empty.
  bool EntryRowUntouched() {
    const ROWCOL n = Grid().GetRowCount();
    return Grid().GetValueRowCol(n, 1) == Text(4097) && Grid().GetValueRowCol(n, 3).IsEmpty();
  }

  // Declared before host, so the environment exists before the page is created and is destroyed
  // after it.
  rulestest::Environment env;
  rulestest::PageHost host;
};

std::string Joined(const std::vector<std::string>& log) {
  std::string text;
  for (const std::string& entry : log) text += (text.empty() ? "" : ", ") + entry;
  return text;
}

}  // namespace

TEST(RulesGrid, BuildsTheEntryRowWithTheHintAndBothCombos) {
  RulesGridFixture f;
  RulesGrid& g = f.Grid();
  ASSERT_EQ(g.GetRowCount(), 3u);
  EXPECT_EQ(g.GetColCount(), 3u);
  EXPECT_EQ(g.GetValueRowCol(0, 1), Text(4407));
  EXPECT_EQ(g.GetValueRowCol(0, 3), Text(4409));
  CGXStyle hint;
  g.ComposeStyleRowCol(3, 1, &hint);
  EXPECT_EQ(hint.GetValue(), Text(4097));
  EXPECT_EQ(hint.GetTextColor(), Weldment::kHintTextColor);
  EXPECT_TRUE(hint.GetFont().GetItalic());
  // Column 2 of the entry row uses the category combo and column 3 the structure combo; both start
  // without a value.
  const std::pair<ROWCOL, WORD> controls[] = {{2, 198}, {3, 199}};
  for (const auto& [column, control] : controls) {
    CGXStyle style;
    g.ComposeStyleRowCol(3, column, &style);
    EXPECT_EQ(style.GetControl(), control) << column;
    EXPECT_TRUE(style.GetValue().IsEmpty()) << column;
  }
  EXPECT_EQ(g.GetRowHeight(3), 20);
  ROWCOL row = 0, col = 0;
  ASSERT_TRUE(g.GetCurrentCell(row, col));
  EXPECT_EQ(row, 3u);
  EXPECT_EQ(col, 1u);
  // The page subscribed the category list before set-up, so the combo's copy of the event fills it.
  Weldment::mteGridCmb* categories = g.GetCategoryCombo();
  ASSERT_EQ(categories->GetCount(), 3);
  // The order matters beyond this test: the close-up test steps through the list with the Down key
  // and expects the second item, 4416.
  const UINT ids[] = {4426, 4416, 4417};
  for (int i = 0; i < 3; ++i) {
    CString item;
    categories->GetLBText(i, item);
    EXPECT_EQ(item, Text(ids[i])) << i;
  }
  // Stored rules: the name editable, category and structure static grey.
  CGXStyle stored;
  g.ComposeStyleRowCol(1, 3, &stored);
  EXPECT_EQ(stored.GetControl(), Weldment::kCtrlStatic);
  EXPECT_EQ(stored.GetInterior(), Weldment::kGreyInterior);
  const std::pair<ROWCOL, int> kinds[] = {{1, 13}, {2, 13}, {3, 3}, {0, 0}};
  for (const auto& [column, kind] : kinds) EXPECT_EQ(g.GetColumnKind(column), kind) << column;
}

TEST(RulesGrid, AResetRowTakesCategoryAndStructurePicksAgain) {
  RulesGridFixture f;
  RulesGrid& g = f.Grid();
  // A stored rule's category and structure cells are static and read-only.
  g.MakeCellStatic(1, 2);
  g.MakeCellStatic(1, 3);
  // Has to undo both effects of the static cells, the control type and the read-only flag; with
  // only the combo restored, the cell would still refuse a pick.
  g.ResetRuleRow(1);
  const std::pair<ROWCOL, WORD> controls[] = {{2, 198}, {3, 199}};
  for (const auto& [column, control] : controls) {
    CGXStyle style;
    g.ComposeStyleRowCol(1, column, &style);
    EXPECT_EQ(style.GetControl(), control) << column;
    // The flag counts only when the style includes it, so inclusion is asked first.
    EXPECT_FALSE(style.GetIncludeReadOnly() && style.GetReadOnly()) << column;
    EXPECT_TRUE(g.SetValueRange(CGXRange(1, column), Text(4417))) << column;
    EXPECT_EQ(g.GetValueRowCol(1, column), Text(4417)) << column;
  }
  // The grid still enforces read-only cells, so the writes above succeeded because these cells
  // were released, not because the lock was lifted.
  EXPECT_TRUE(g.GetParam()->IsLockReadOnly());
}

TEST(RulesGrid, ContextMenuEnablesByRowAndStructure) {
  struct Case {
    const char* what;
    ROWCOL row;
    bool wholeRow;  // selected by its row header (deletable) rather than clicked
    bool shown;
    bool copy, paste, remove;
  } cases[] = {
      {"structure 1, nothing deletable: copy only", 1, false, true, true, false, false},
      {"structure 13, nothing deletable: no menu", 2, false, false, false, false, false},
      {"structure 13 selected as a row: delete only", 2, true, true, false, false, true},
      {"the blank entry row: paste only", 3, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    RulesGridFixture f;
    // A click would start editing the name (or open a combo), which then takes the right click.
    if (c.wholeRow) {
      // A click in column 0, the row header, selects the whole row, which is what makes the row
      // deletable.
      TestInput::ClickAt(f.host.CellPoint(c.row, 0));
    } else {
      f.Grid().SetCurrentCell(c.row, 2);
    }
    // Undo starts as true, unlike the others, so the final check passes only if the menu was
    // really inspected and its undo item found grey.
    bool shown = false, copy = false, paste = false, remove = false, undo = true;
    if (c.shown) {
      // Queued only where a menu is expected, and before the right click that opens it. Returning
      // 0 closes the menu without choosing a command.
      PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord&) {
        // GetMenuState returns all bits set for an item the menu does not have, so a missing
        // command also reads as not enabled.
        auto enabled = [menu](UINT id) { return (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) == 0; };
        shown = true;
        copy = enabled(32890);
        paste = enabled(32891);
        remove = enabled(32887);
        undo = enabled(32883);
        return 0u;
      });
    }
    f.RightClick(c.row, 2);
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(copy, c.copy) << c.what;
    EXPECT_EQ(paste, c.paste) << c.what;
    EXPECT_EQ(remove, c.remove) << c.what;
    if (shown) {
      EXPECT_FALSE(undo) << c.what;
    }
  }
}

TEST(RulesGrid, PastesACopiedCostValueRuleIntoTheBlankEntryRow) {
  RulesGridFixture f;
  RulesGrid& g = f.Grid();
  // The new row takes number 2 and pushes the structure 13 rule to row 3 and the entry row to 4,
  // which is why the entry row number is read again further down.
  g.InsertRows(2, 1);
  g.SetEditCell(2, 1, u"Surcharge");
  g.SetStaticCell(2, 2, Text(4417));
  g.SetStaticCell(2, 3, Text(4419));
  // Copy the structure-2 row, selected as a whole row, with the grid's own key.
  TestInput::ClickAt(f.host.CellPoint(2, 0));
  g.SetFocus();
  TestInput::KeyWith(VK_CONTROL, 'C');
  // The page's answer to a pasted name: it is offered "Surcharge_" and adds this text, so the cell
  // ends up as "Surcharge_x".
  f.host.page.pastedNameChange = u"x";
  // Paste through the context menu of the entry row.
  const ROWCOL entry = g.GetRowCount();
  g.SetCurrentCell(entry, 2);
  // Clears what copying and moving the current cell logged, leaving only the paste events to
  // compare.
  f.host.page.log.clear();
  PopupMenuScript::PickId(32891);
  f.RightClick(entry, 2);
  // The order is part of the check: the name is settled with the page first, then the row is
  // reported as edited, and only then as a pasted rule.
  EXPECT_EQ(Joined(f.host.page.log),
            "pasted name(" + std::to_string(entry) + ",Surcharge_), row edited(" + std::to_string(entry) +
                ",1), rule pasted(" + std::to_string(entry) + ")");
  EXPECT_EQ(g.GetValueRowCol(entry, 1), CString(u"Surcharge_x"));
  EXPECT_EQ(g.GetValueRowCol(entry, 2), Text(4417));
  EXPECT_EQ(g.GetValueRowCol(entry, 3), Text(4419));
}

TEST(RulesGrid, RefusesPastedBlocksThatAreNoPastableRuleRow) {
  struct Case {
    const char* what;
    std::vector<std::vector<CString>> rows;
    const char* message;  // a part of the message shown
  } cases[] = {
      {"empty name", {{u"", Text(4417), Text(4419)}}, "has no name"},
      {"blank name", {{u"  ", Text(4417), Text(4419)}}, "has no name"},
      {"name with a separator", {{u"Steel;extra", Text(4417), Text(4419)}}, "Rule names cannot hold \";\"."},
      {"two cells", {{u"Surcharge", Text(4417)}}, "does not hold a rule row"},
      {"two rows", {{u"A", Text(4417), Text(4419)}, {u"B", Text(4417), Text(4419)}}, "does not hold a rule row"},
      {"a rule of another structure", {{u"Share", Text(4417), Text(4555)}}, "does not hold a rule row"},
  };
  for (const Case& c : cases) {
    RulesGridFixture f;
    RulesGrid& g = f.Grid();
    Weldment::mteCellArrayClipboardData block;
    for (size_t r = 0; r < c.rows.size(); ++r)
      for (const CString& cell : c.rows[r]) block.AddCell(static_cast<int>(r), cell);
    // The block goes straight to the clipboard in the grid's CSV format, because several of these
    // shapes could not be copied from a rule row.
    g.GetClipboard().WriteFormats({{Weldment::mteClipboardFormatCSV, block}});
    const ROWCOL entry = g.GetRowCount();
    g.SetCurrentCell(entry, 2);
    f.host.page.log.clear();
    CString body;
    // The message box and the menu choice are both queued before the right click, since the click
    // runs through the menu and the box before it returns.
    ModalRunner::Expect([&](ModalContext& ctx) {
      body = mtetest::BoxBody(ctx);
      ctx.End(IDOK);
    });
    PopupMenuScript::PickId(32891);
    f.RightClick(entry, 2);
    EXPECT_NE(body.ToUtf8().find(c.message), std::string::npos) << c.what << ": " << body.ToUtf8();
    // An empty log shows that the refusal comes before the page is asked about the name or told of
    // an edit.
    EXPECT_TRUE(f.host.page.log.empty()) << c.what << ": " << Joined(f.host.page.log);
    EXPECT_EQ(g.GetRowCount(), entry) << c.what;
    EXPECT_TRUE(f.EntryRowUntouched()) << c.what;
  }
}

TEST(RulesGrid, ACloseUpSwallowsExactlyTheNextEndOfEditing) {
  RulesGridFixture f;
  RulesGrid& g = f.Grid();
  const ROWCOL entry = g.GetRowCount();
  // One click on the category cell both makes it current and drops the list.
  f.Click(entry, 2);
  Weldment::mteGridCmb* combo = g.GetCategoryCombo();
  ASSERT_TRUE(combo->GetDroppedState());
  f.host.page.log.clear();
  TestInput::Key(VK_DOWN);  // the list had no selection: first item
  TestInput::Key(VK_DOWN);
  TestInput::Key(VK_RETURN);
  EXPECT_FALSE(combo->GetDroppedState());
  const std::string row = std::to_string(entry);
  EXPECT_EQ(Joined(f.host.page.log), "category chosen, row changed(" + row + ")")
      << "the end of editing after the close-up is taken without finishing the row";
  // The first Down selects 4426 and the second 4416, which Return then accepts.
  EXPECT_EQ(g.GetValueRowCol(entry, 2), Text(4416));
  // The next end of editing is the grid's again: the named entry row is ready to be stored.
  f.host.page.log.clear();
  f.Click(entry, 1);
  TestInput::TypeText(u"Holes");
  TestInput::Key(VK_TAB);
  // Had the close-up swallowed more than one end of editing, this Tab would log nothing.
  EXPECT_EQ(Joined(f.host.page.log), "entry row ready");
}

TEST(RulesGrid, StructureCellWithoutCategoryOpensTheCategoryCombo) {
  RulesGridFixture f;
  RulesGrid& g = f.Grid();
  const ROWCOL entry = g.GetRowCount();
  // A structure depends on a category, so the click is redirected to column 2 of the same row.
  f.Click(entry, 3);
  ROWCOL row = 0, col = 0;
  ASSERT_TRUE(g.GetCurrentCell(row, col));
  EXPECT_EQ(row, entry);
  EXPECT_EQ(col, 2u);
  EXPECT_FALSE(g.GetStructureCombo()->GetDroppedState());
  // The first category is already selected, although the user has picked nothing yet.
  EXPECT_EQ(g.GetCategoryCombo()->GetCurSel(), 0);
}

TEST(RulesGrid, EscapeRestoresTheHintAndCtrlZNeverReachesTheCell) {
  RulesGridFixture f;
  RulesGrid& g = f.Grid();
  const ROWCOL entry = g.GetRowCount();
  f.Click(entry, 1);
  TestInput::TypeText(u"ab");
  TestInput::KeyWith(VK_CONTROL, 'Z');
  // Read while the edit is still open; Ctrl+Z must neither undo the typing nor add a character.
  EXPECT_EQ(g.GetCellText(entry, 1), CString(u"ab")) << "Ctrl+Z is swallowed, the typed text stays";
  TestInput::Key(VK_ESCAPE);
  EXPECT_EQ(g.GetValueRowCol(entry, 1), Text(4097));
  EXPECT_FALSE(g.IsColumnFilled(0));
}

}  // namespace RulesGridTestFile
