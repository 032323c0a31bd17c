// The current cell's edit through simulated input on a grid inside a dialog: the order of the
// notifications for each way an edit ends, the answers that stop it, and the program's transfer.
#include <gtest/gtest.h>

#include "EditingTestSupport.h"

using gridtest::EditingFixture;
using gridtest::Log;
using gridtest::Text;
using mrv::ui::TestInput;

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
         f.grid.endEditAnswer = FALSE;
         f.Click(1, 1);
         TestInput::TypeText(u"x");
         TestInput::Key(VK_TAB);
       },
       {"StartEditing(1,1)", "Validate(1,1)", "EndEditing(1,1)"},
       "old"},
      {"F2 edits the stored text",
       [](EditingFixture& f) {
         f.Click(1, 1);
         TestInput::Key(VK_F2);
         TestInput::TypeText(u"er");
         TestInput::Key(VK_RETURN);
       },
       {"StartEditing(1,1)", "Validate(1,1)", "EndEditing(1,1)", "Store(1,1=older)", "LeftCell(1,1->2,1)"},
       "older"},
      {"one-cell paste with the message flag on",
       [](EditingFixture& f) {
         f.Click(1, 1);
         ::SendMessageW(f.grid.m_hWnd, WM_COMMAND, 32891, 0);
       },
       {"Command(32891)", "StartEditing(1,1)", "Validate(1,1,message)", "Store(1,1=7)"},
       "7"},
      {"ProcessKeys consuming Delete in the grid and in the edit",
       [](EditingFixture& f) {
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
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(f.grid.log, (Log{"ListRequest(init)", "ListRequest(click)", "StartEditing(1,2)", "DropDown",
                             "CloseUp(current)", "Validate(1,2)", "EndEditing(1,2)", "Store(1,2=Alu)"}));
  EXPECT_EQ(Text(f.grid.GetValueRowCol(1, 2)), "Alu");
  EXPECT_TRUE(f.grid.IsCurrentCell(1, 2));
  EXPECT_FALSE(f.grid.IsActiveCurrentCell());
}
