// The current cell's edit through simulated input on a grid inside a dialog: the order of the
// notifications for each way an edit ends, the answers that stop it, and the program's transfer.
#include <gtest/gtest.h>

#include "EditingTestSupport.h"

using gridtest::EditingFixture;
using gridtest::Log;
using gridtest::Text;
using mrv::ui::TestInput;

// Each scenario is judged by the whole log as well as by the stored value, so a missing, extra or
// reordered notification fails it even when the cell ends up right. Cell (1, 1) starts as "old",
// which is what the cancelled and refused edits must leave behind.
TEST(CGXGridCore, RunsTheEditProtocolInTheOrderPagesRelyOn) {
  struct Case {
    const char* scenario;
    std::function<void(EditingFixture&)> act;
    Log expected;
    const char* value11;  // cell (1, 1) afterwards
  } cases[] = {
      {"type then Enter",
       [](EditingFixture& f) {
         f.Click(1, 1);
         TestInput::TypeText(u"abcd");
         TestInput::Key(VK_RETURN);
       },
       {"StartEditing(1,1)", "Validate(1,1)", "EndEditing(1,1)", "Store(1,1=abcd)", "LeftCell(1,1->2,1)"},
       "abcd"},
      {"type then click another row",
       [](EditingFixture& f) {
         f.Click(1, 1);
         TestInput::TypeText(u"ab");
         f.Click(3, 1);
       },
       {"StartEditing(1,1)", "Validate(1,1)", "EndEditing(1,1)", "Store(1,1=ab)", "LeftCell(1,1->3,1)"},
       "ab"},
      {"type then Escape",
       [](EditingFixture& f) {
         f.Click(1, 1);
         TestInput::TypeText(u"ab");
         TestInput::Key(VK_ESCAPE);
         TestInput::Key(VK_DOWN);  // nothing left to validate or store
       },
       {"StartEditing(1,1)", "LeftCell(1,1->2,1)"},
       "old"},
      {"refusal at validation",
       [](EditingFixture& f) {
         // The refusal is met twice. Enter is refused and the cell stays current with its edit
         // open, so the click on row 3 has to ask again. Hence two Validate entries and no
         // LeftCell.
         f.grid.validateAnswer = FALSE;
         f.Click(1, 1);
         TestInput::TypeText(u"x");
         TestInput::Key(VK_RETURN);
         f.Click(3, 1);
       },
       {"StartEditing(1,1)", "Validate(1,1)", "Validate(1,1)"},
       "old"},
      {"veto at end of editing",
       [](EditingFixture& f) {
         // Validation passes here and the veto comes one step later, so EndEditing is logged but
         // neither Store nor LeftCell follows it, and Tab moves nowhere.
         f.grid.endEditAnswer = FALSE;
         f.Click(1, 1);
         TestInput::TypeText(u"x");
         TestInput::Key(VK_TAB);
       },
       {"StartEditing(1,1)", "Validate(1,1)", "EndEditing(1,1)"},
       "old"},
      {"F2 edits the stored text",
       [](EditingFixture& f) {
         // F2 opens the edit on the stored "old" with typing going to its end, which gives
         // "older". Typing without F2, as in the first cases, replaces the old text instead: "ab",
         // not "oldab".
         f.Click(1, 1);
         TestInput::Key(VK_F2);
         TestInput::TypeText(u"er");
         TestInput::Key(VK_RETURN);
       },
       {"StartEditing(1,1)", "Validate(1,1)", "EndEditing(1,1)", "Store(1,1=older)", "LeftCell(1,1->2,1)"},
       "older"},
      {"one-cell paste with the message flag on",
       [](EditingFixture& f) {
         // The command goes straight to the grid's window. This path stores right after a Validate
         // that carries the message mark, with no EndEditing between them and no LeftCell, unlike
         // an edit closed by Enter.
         f.Click(1, 1);
         ::SendMessageW(f.grid.m_hWnd, WM_COMMAND, 32891, 0);
       },
       {"Command(32891)", "StartEditing(1,1)", "Validate(1,1,message)", "Store(1,1=7)"},
       "7"},
      {"ProcessKeys consuming Delete in the grid and in the edit",
       [](EditingFixture& f) {
         // Delete is pressed once with no edit open and once inside the edit, so the log must name
         // the grid first and the control second. Home puts the caret before "old": a Delete that
         // got through would remove the "o". As the text is unchanged, Enter ends the edit with
         // neither Validate nor Store.
         f.grid.consumeDelete = true;
         f.Click(1, 1);
         TestInput::Key(VK_DELETE);
         TestInput::Key(VK_F2);
         TestInput::Key(VK_HOME);
         TestInput::Key(VK_DELETE);
         TestInput::Key(VK_RETURN);
       },
       {"ProcessKeys(Delete,grid)", "StartEditing(1,1)", "ProcessKeys(Delete,control)", "EndEditing(1,1)",
        "LeftCell(1,1->2,1)"},
       "old"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    EditingFixture f;
    ASSERT_TRUE(f.created);
    c.act(f);
    EXPECT_EQ(f.grid.log, c.expected);
    EXPECT_EQ(Text(f.grid.GetValueRowCol(1, 1)), c.value11);
  }
}

TEST(CGXGridCore, KeepsTheCellCurrentAndEditingAfterARefusal) {
  EditingFixture f;
  f.grid.validateAnswer = FALSE;
  f.Click(1, 1);
  TestInput::TypeText(u"x");
  TestInput::Key(VK_RETURN);
  // After the refusal the text "x" lives in the control alone. Cell, edit and typed text must
  // survive together, or the user would lose the input that was refused.
  EXPECT_TRUE(f.grid.IsCurrentCell(1, 1));
  EXPECT_TRUE(f.grid.IsActiveCurrentCell());
  EXPECT_EQ(Text(f.grid.GetCurrentCellControl()->GetCurrentText()), "x");
  // Typing goes on in the same edit; once accepted the whole text is stored.
  f.grid.validateAnswer = TRUE;
  TestInput::TypeText(u"y");
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(Text(f.grid.GetValueRowCol(1, 1)), "xy");
  EXPECT_TRUE(f.grid.IsCurrentCell(2, 1));
  EXPECT_FALSE(f.grid.IsActiveCurrentCell());
}

// A vetoed click logs ClickedButton and nothing more, which shows that the question precedes the
// store. A set radio holds a single blank, so the space in "Store(2,4= )" is part of the expected
// value and must not be trimmed away.
TEST(CGXGridCore, ButtonCellsAskBeforeTheirValueChanges) {
  struct Case {
    const char* scenario;
    ROWCOL col;
    BOOL answer;
    Log expected;
    const char* value;
  } cases[] = {
      {"check box vetoed", 3, FALSE, {"ClickedButton(2,3)"}, "0"},
      {"check box accepted", 3, TRUE, {"ClickedButton(2,3)", "Store(2,3=1)"}, "1"},
      {"radio", 4, TRUE, {"ClickedButton(2,4)", "Store(2,4= )"}, " "},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    EditingFixture f;
    f.grid.buttonAnswer = c.answer;
    f.Click(2, c.col);
    EXPECT_EQ(f.grid.log, c.expected);
    EXPECT_EQ(Text(f.grid.GetValueRowCol(2, c.col)), c.value);
  }
  // A second click unticks the check box; a radio stays set.
  EditingFixture f;
  // Two clicks fall on each column. The check box goes from "0" to "1" and back to "0", while the
  // radio keeps its blank after the second click.
  for (ROWCOL col : {3, 3, 4, 4}) {
    TestInput::Reset();  // clicks, not a double click
    f.Click(2, col);
  }
  EXPECT_EQ(Text(f.grid.GetValueRowCol(2, 3)), "0");
  EXPECT_EQ(Text(f.grid.GetValueRowCol(2, 4)), " ");
}

TEST(CGXComboBoxWnd, PassesItsCloseUpToTheGridBeforeTheEndOfEditing) {
  EditingFixture f;
  f.Click(1, 2);
  EXPECT_TRUE(f.grid.combo->GetDroppedState());
  TestInput::Key(VK_DOWN);
  // Enter takes the entry chosen with Down and ends the edit, but (1, 2) stays the current cell.
  // In a plain edit cell the same key moves on to the next row.
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(f.grid.log, (Log{"ListRequest(init)", "ListRequest(click)", "StartEditing(1,2)", "DropDown",
                             "CloseUp(current)", "Validate(1,2)", "EndEditing(1,2)", "Store(1,2=Alu)"}));
  EXPECT_EQ(Text(f.grid.GetValueRowCol(1, 2)), "Alu");
  EXPECT_TRUE(f.grid.IsCurrentCell(1, 2));
  EXPECT_FALSE(f.grid.IsActiveCurrentCell());
}

TEST(CGXGridCore, AnEditEndsAndStoresWhenTheFocusGoesToAnotherWindowOfTheSameTopLevelWindow) {
  EditingFixture f;
  ASSERT_TRUE(f.created);
  CEdit other;
  // This edit is a child of the same dialog as the grid. That shared top-level window is what
  // makes a move of the focus to it end the cell's edit.
  ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 210, 100, 230), &f.dialog, 77));
  f.Click(1, 1);
  TestInput::TypeText(u"12");
  ASSERT_TRUE(f.grid.IsActiveCurrentCell());
  TestInput::Click(other.m_hWnd);  // as a click on a filter bar or another page does
  // There is no LeftCell in this log: losing the focus stores the text but moves nothing, so (1,
  // 1) is still current afterwards, merely no longer active.
  EXPECT_EQ(f.grid.log, (Log{"StartEditing(1,1)", "Validate(1,1)", "EndEditing(1,1)", "Store(1,1=12)"}));
  EXPECT_EQ(Text(f.grid.GetValueRowCol(1, 1)), "12");
  EXPECT_FALSE(f.grid.IsActiveCurrentCell());
  EXPECT_TRUE(f.grid.IsCurrentCell(1, 1));

  // A refusal keeps the edit; focus on a window of another top-level window (a message box) ends nothing.
  f.grid.log.clear();
  f.grid.validateAnswer = FALSE;
  f.Click(1, 1);
  TestInput::TypeText(u"x");
  ::SetFocus(other.m_hWnd);
  EXPECT_TRUE(f.grid.IsActiveCurrentCell());
  EXPECT_EQ(Text(f.grid.GetValueRowCol(1, 1)), "12");
  f.grid.validateAnswer = TRUE;
  f.Click(1, 1);
  TestInput::TypeText(u"5");
  mrv::res::DialogLayout popup;
  // WS_POPUP makes the box a top-level window of its own. Focus going there must leave the "5" in
  // the control and "12" in the cell.
  popup.style = WS_POPUP | WS_VISIBLE;
  CDialog box;
  ASSERT_TRUE(box.CreateIndirect(popup));
  ::SetFocus(box.m_hWnd);
  EXPECT_TRUE(f.grid.IsActiveCurrentCell());
  EXPECT_EQ(Text(f.grid.GetValueRowCol(1, 1)), "12");
  box.DestroyWindow();
}

// The open combo covers its whole cell up to the grid lines, drop button included, also after the column
// is widened while it is open.
TEST(CGXComboBoxWnd, TheActiveComboIsAsWideAsItsCell) {
  EditingFixture f;
  ASSERT_TRUE(f.created);
  f.grid.SetValueRange(CGXRange(3, 2), u"brass");
  f.Click(3, 2);
  ASSERT_TRUE(f.grid.combo->IsActive());
  // Measured anew on each call, because the window is expected to change size. The RECT is mapped
  // as two points from the screen to the grid's client area, the coordinates in which
  // CalcRectFromRowCol answers.
  auto comboRect = [&] {
    RECT r{};
    ::GetWindowRect(f.grid.combo->m_hWnd, &r);
    ::MapWindowPoints(nullptr, f.grid.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return CRect(r);
  };
  CRect cell = f.grid.CalcRectFromRowCol(3, 2);
  // One pixel is left free on the right and at the bottom for the grid lines: a cell spanning 100
  // to 180 needs a combo that ends at 179.
  EXPECT_EQ(comboRect(), CRect(cell.left, cell.top, cell.right - 1, cell.bottom - 1));
  f.grid.SetColWidth(2, 2, cell.Width() + 40);  // as a fit of the column widths does while the list is open
  cell = f.grid.CalcRectFromRowCol(3, 2);
  EXPECT_EQ(comboRect(), CRect(cell.left, cell.top, cell.right - 1, cell.bottom - 1));
}

TEST(CGXGridCore, TheActiveEditFollowsItsCellWhenTheGridScrolls) {
  EditingFixture f;
  ASSERT_TRUE(f.created);
  f.grid.SetRowCount(40);
  f.Click(3, 1);
  TestInput::TypeText(u"7");
  CGXControl* control = f.grid.GetCurrentCellControl();
  ASSERT_TRUE(control && control->IsActive());
  // Typing has opened the edit and given it the focus. The same handle is used to the end, so an
  // edit that was closed and created again while scrolling would fail the checks.
  const HWND edit = ::GetFocus();
  auto editRect = [&] {
    RECT r{};
    ::GetWindowRect(edit, &r);
    ::MapWindowPoints(nullptr, f.grid.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  // With row 2 on top, row 3 is still in view and the edit has to move up with it. Top row 10
  // further down takes row 3 out of view, and top row 1 brings it back.
  ASSERT_TRUE(f.grid.SetTopRow(2));
  CRect cell = f.grid.CalcRectFromRowCol(3, 1);
  EXPECT_EQ(editRect().top, cell.top + 2);  // over its own row, inside the cell's frame
  EXPECT_TRUE(::IsWindowVisible(edit));
  ASSERT_TRUE(f.grid.SetTopRow(10));  // the row scrolled out: hidden, still editing with its text
  EXPECT_FALSE(::IsWindowVisible(edit));
  EXPECT_TRUE(control->IsActive());
  ASSERT_TRUE(f.grid.SetTopRow(1));
  cell = f.grid.CalcRectFromRowCol(3, 1);
  EXPECT_TRUE(::IsWindowVisible(edit));
  EXPECT_EQ(editRect().top, cell.top + 2);
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(Text(f.grid.GetValueRowCol(3, 1)), "7");
}
