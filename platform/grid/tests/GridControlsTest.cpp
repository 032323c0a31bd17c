// The registered cell controls: registration and ownership, the kinds a cell gets, class queries, the
// combo's list, the program's transfer of the current cell, the edit's limit, handlers that move the
// current cell, refill the grid, destroy the control's window or throw, and the mouse-wheel plug-in.
#include <gtest/gtest.h>

#include <stdexcept>

#include "EditingTestSupport.h"
#include "grid/CGXMouseWheelPlugin.h"
#include "ui/ctl/Clipboard.h"

using gridtest::EditingFixture;
using gridtest::Log;
using gridtest::Text;
using mrv::ui::TestInput;

namespace {

// Drives the grid's cell controls with simulated mouse and keyboard input and checks the stored
// values, the current cell and the order of notifications. Most of the tests start from
// EditingFixture, clear or compare its log around one action, and so see exactly what that action
// raised. Others use a bare grid for registration and class questions, or derive a control,
// plug-in or grid that logs its own calls. CountedControl counts its living instances, which shows
// when a grid frees a control.
class CountedControl : public CGXControl {
 public:
  explicit CountedControl(CGXGridCore* grid) : CGXControl(grid) { ++live; }
  ~CountedControl() override { --live; }
  static inline int live = 0;
};

}  // namespace

TEST(CGXGridCore, RegistersControlsAndFreesTheAutoDeletedOnes) {
  struct Case {
    const char* scenario;
    BOOL autoDelete;
    bool registerTwice;  // a second control under the same id
    int liveWhileGridLives, liveAfterGrid;
  } cases[] = {
      {"auto-delete: freed with the grid", TRUE, false, 1, 0},
      {"kept by the program", FALSE, false, 1, 1},
      {"second registration frees the first", TRUE, true, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    CountedControl::live = 0;
    // Outside the grid's scope, so the controls the program keeps outlive the grid and are still
    // counted in the last check; they are freed when the round ends.
    std::vector<std::unique_ptr<CountedControl>> keep;
    {
      CGXGridCore grid;
      auto make = [&] {
        auto* control = new CountedControl(&grid);
        if (!c.autoDelete) keep.emplace_back(control);
        return control;
      };
      CGXControl* first = make();
      grid.RegisterControl(300, first, FALSE, c.autoDelete);
      CGXControl* expected = first;
      if (c.registerTwice) {
        expected = make();
        grid.RegisterControl(300, expected, FALSE, c.autoDelete);
      }
      // In the third case two controls have been made, so a count of 1 proves that the second
      // registration freed the first at once, not when the grid went.
      EXPECT_EQ(CountedControl::live, c.liveWhileGridLives);
      EXPECT_EQ(grid.GetRegisteredControl(300), expected);
    }
    EXPECT_EQ(CountedControl::live, c.liveAfterGrid);
  }
}

TEST(CGXGridCore, GivesEachCellTheControlItsStyleNames) {
  CGXGridCore grid;
  grid.SetColCount(4);
  grid.SetRowCount(2);
  auto* edit = new CGXEditControl(&grid, 165);
  auto* check = new CGXCheckBoxEx(&grid);
  grid.RegisterControl(165, edit, TRUE, TRUE);
  grid.RegisterControl(173, check, FALSE, TRUE);
  grid.SetStyleRange(CGXRange(1, 2), CGXStyle().SetControl(173));
  grid.SetStyleRange(CGXRange(1, 3), CGXStyle().SetControl(4711));  // never registered
  grid.SetStyleRange(CGXRange(1, 4), CGXStyle().SetControl(GX_IDS_CTRL_STATIC));
  EXPECT_EQ(grid.GetControl(1, 1), edit);  // the default control
  EXPECT_EQ(grid.GetControl(1, 2), check);
  // An id that was never registered gives a static control, not null.
  EXPECT_TRUE(grid.GetControl(1, 3)->IsKindOf(CGXStatic::GetThisControlClass()));
  EXPECT_EQ(grid.GetControl(1, 4), grid.GetRegisteredControl(GX_IDS_CTRL_STATIC));
  EXPECT_EQ(grid.GetControl(0, 1), grid.GetRegisteredControl(GX_IDS_CTRL_HEADER));
  EXPECT_EQ(grid.GetCurrentCellControl(), nullptr);
  ASSERT_TRUE(grid.SetCurrentCell(1, 2));
  EXPECT_EQ(grid.GetCurrentCellControl(), check);
  // Making a cell current picks its control but does not start editing.
  EXPECT_FALSE(grid.IsActiveCurrentCell());
}

TEST(CGXControl, AnswersItsClassAndBaseClassByName) {
  CGXGridCore grid;
  CGXRadioButtonEx radio(&grid);
  EXPECT_STREQ(radio.GetControlClass()->m_lpszClassName, "CGXRadioButtonEx");
  EXPECT_EQ(CGXRadioButtonEx::_GetControlBaseClass(), CGXCheckBoxEx::GetThisControlClass());
  EXPECT_TRUE(radio.IsKindOf(CGXCheckBoxEx::GetThisControlClass()));
  EXPECT_TRUE(radio.IsKindOf(CGXControl::GetThisControlClass()));
  EXPECT_FALSE(radio.IsKindOf(CGXEditControl::GetThisControlClass()));
  // A record of the same class made by another library (another address) still matches.
  const CGXControlClass elsewhere{"CGXCheckBoxEx", nullptr};
  // The radio button matches through its base class, and by name, since this record's address is
  // not the registered one.
  EXPECT_TRUE(radio.IsKindOf(&elsewhere));
}

TEST(CGXComboBoxWnd, SortsItsListAndFindsExactTextsIgnoringCase) {
  EditingFixture f;
  CGXComboBoxWnd& combo = *f.grid.combo;
  // Masked, because the window may carry further style bits of its own.
  EXPECT_EQ(combo.GetStyle() & 0x200103u, 0x200103u);
  // InsertString keeps the position it is given, so this text stays on top of the sorted list,
  // while copper, added next, lands between brass and Steel.
  EXPECT_EQ(combo.InsertString(0, u"<choose>"), 0);
  combo.AddString(u"copper");
  std::vector<std::string> items;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString s;
    combo.GetLBText(i, s);
    items.push_back(Text(s));
  }
  EXPECT_EQ(items, (std::vector<std::string>{"<choose>", "Alu", "brass", "copper", "Steel"}));
  EXPECT_EQ(combo.FindStringExact(-1, u"BRASS"), 2);
  // A mere beginning of an item does not count as a match.
  EXPECT_EQ(combo.FindStringExact(-1, u"bras"), CB_ERR);
}

TEST(CGXGridCore, TransfersTheCurrentCellWithoutNotifications) {
  EditingFixture f;
  f.Click(1, 1);
  TestInput::TypeText(u"new");
  // The click and the typing have logged their own entries; from here the log holds just what the
  // transfer raises.
  f.grid.log.clear();
  // FALSE: the edit goes, the stored value stays, nothing is raised.
  EXPECT_TRUE(f.grid.TransferCurrentCell(FALSE));
  EXPECT_EQ(f.grid.log, Log{});
  EXPECT_EQ(Text(f.grid.GetValueRowCol(1, 1)), "old");
  EXPECT_FALSE(f.grid.IsActiveCurrentCell());
  EXPECT_EQ(Text(f.grid.GetCurrentCellControl()->GetCurrentText()), "old");
  TestInput::Key(VK_DOWN);
  // With the edit thrown away nothing is pending, so leaving the cell logs no Validate, Store or
  // EndEditing.
  EXPECT_EQ(f.grid.log, Log{"LeftCell(1,1->2,1)"});
  // TRUE: a pending edit is stored (as before a paste) and editing goes on.
  TestInput::Reset();  // a click, not a double click
  f.Click(1, 1);
  TestInput::TypeText(u"kept");
  f.grid.log.clear();
  EXPECT_TRUE(f.grid.TransferCurrentCell(TRUE));
  // The store comes alone: the transfer asks neither OnValidateCell nor OnEndEditing.
  EXPECT_EQ(f.grid.log, Log{"Store(1,1=kept)"});
  EXPECT_EQ(Text(f.grid.GetValueRowCol(1, 1)), "kept");
  EXPECT_TRUE(f.grid.IsActiveCurrentCell());
}

TEST(CGXEditControl, CutsATextAtItsLimitWithoutSplittingASurrogatePair) {
  EditingFixture f;
  auto* edit = static_cast<CGXEditControl*>(f.grid.GetRegisteredControl(165));
  edit->SetMaxLength(4);
  f.Click(1, 1);
  TestInput::TypeText(u"abcdef");
  EXPECT_EQ(Text(edit->GetCurrentText()), "abcd");
  // A pair counts as two units; one that would straddle the limit is left out whole.
  edit->SetCurrentText(u"abc\U0001F600");
  // Three letters and a pair make five units. The limit of 4 would fall inside the pair, so it
  // goes and three units are left.
  EXPECT_EQ(edit->GetCurrentText(), CString(u"abc"));
  edit->SetCurrentText(u"ab\U0001F600z");
  // Here the pair takes units 3 and 4 and just fits, and the z is cut.
  EXPECT_EQ(edit->GetCurrentText(), CString(u"ab\U0001F600"));
}

// Each case leaves an edited cell (1,1) for (2,1) while a hook upsets the grid halfway. What must
// hold afterwards is the same for all: drawing unlocked, no active edit, the expected value in
// (1,1), and a grid that can be edited again.
TEST(CGXGridCore, SurvivesHandlersThatMoveRefillDestroyOrThrow) {
  struct Case {
    const char* scenario;
    std::function<void(EditingFixture&)> arm;
    bool throws;
    const char* value11;
  } cases[] = {
      {"left-cell handler moves the current cell",
       [](EditingFixture& f) {
         f.grid.onLeftCell = [&f] {
           f.grid.onLeftCell = nullptr;
           // Moves to a third cell while the grid is still on its way to (2,1). The typed text has
           // been stored by then, so ab is expected.
           f.grid.SetCurrentCell(3, 1);
         };
       },
       false, "ab"},
      {"end-of-editing handler refills the grid",
       [](EditingFixture& f) {
         f.grid.onEndEditing = [&f] {
           f.grid.onEndEditing = nullptr;
           // Takes away the rows, the edited one included, before making new ones. The old edit
           // must not be written over the refilled value.
           f.grid.SetRowCount(0);
           f.grid.SetRowCount(3);
           f.grid.SetValueRange(CGXRange(1, 1), u"refilled");
         };
       },
       false, "refilled"},
      {"validation handler destroys the edit window",
       [](EditingFixture& f) {
         f.grid.onValidate = [&f] {
           f.grid.onValidate = nullptr;
           ::DestroyWindow(f.grid.GetCurrentCellControl()->GetControlWindow());
         };
       },
       false, "ab"},
      {"end-of-editing handler throws",
       [](EditingFixture& f) {
         f.grid.onEndEditing = [&f] {
           f.grid.onEndEditing = nullptr;
           // Leaves through the grid's own code before the typed text is stored, so the cell keeps
           // its old value.
           throw std::runtime_error("template error");
         };
       },
       true, "old"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    EditingFixture f;
    f.Click(1, 1);
    TestInput::TypeText(u"ab");
    // Armed after the typing, so the hook meets the move below and not the start of the edit.
    c.arm(f);
    if (c.throws)
      EXPECT_THROW(f.grid.SetCurrentCell(2, 1), std::runtime_error);
    else
      f.grid.SetCurrentCell(2, 1);
    // Checked after the throwing case too: a lock left on would keep the grid from drawing.
    EXPECT_FALSE(f.grid.IsLockUpdate());
    EXPECT_FALSE(f.grid.IsActiveCurrentCell());
    EXPECT_EQ(Text(f.grid.GetValueRowCol(1, 1)), c.value11);
    // The grid edits on as usual.
    f.Click(2, 1);
    TestInput::TypeText(u"z");
    TestInput::Key(VK_RETURN);
    EXPECT_EQ(Text(f.grid.GetValueRowCol(2, 1)), "z");
    // Return stores the text and moves one row down.
    EXPECT_TRUE(f.grid.IsCurrentCell(3, 1));
  }
}

TEST(CGXComboBoxWnd, SurvivesAListRequestThatMovesTheCurrentCellInsideInit) {
  EditingFixture f;
  f.grid.combo->onListRequest = [&f] {
    // LoggingCombo::Init calls this hook while the click on (1,2) is still being handled. The
    // click must then neither drop the list nor start an edit, as the combo's cell is no longer
    // the current one.
    f.grid.combo->onListRequest = nullptr;
    f.grid.SetCurrentCell(1, 1, GX_SCROLLINVIEW | GX_SMART);
  };
  f.Click(1, 2);
  EXPECT_TRUE(f.grid.IsCurrentCell(1, 1));
  EXPECT_FALSE(f.grid.combo->GetDroppedState());
  EXPECT_FALSE(f.grid.IsActiveCurrentCell());
}

TEST(CGXControl, ItsHooksAreCalledAtTheirMoments) {
  // Writes to a log of its own, apart from the grid's, so the two sequences are compared
  // separately at the end.
  struct HookControl : CGXEditControl {
    Log& log;
    HookControl(CGXGridCore* g, Log& l) : CGXEditControl(g, 166), log(l) {}
    BOOL answerLeft = TRUE;
    BOOL OnGridChar(UINT c, UINT r, UINT fl) override {
      log.push_back("OnGridChar(" + std::to_string(c) + ")");
      return c == 'q' ? TRUE : CGXEditControl::OnGridChar(c, r, fl);  // 'q' is swallowed
    }
    BOOL OnGridSysKeyDown(UINT c, UINT, UINT) override {
      log.push_back("OnGridSysKeyDown(" + std::to_string(c) + ")");
      return TRUE;
    }
    BOOL OnLeftCell(ROWCOL r, ROWCOL c) override {
      log.push_back("Control::OnLeftCell(" + gridtest::At(r, c) + ")");
      return answerLeft;
    }
    CRect GetCellRect(ROWCOL r, ROWCOL c, LPRECT rect, const CGXStyle* style) override {
      log.push_back("GetCellRect(" + gridtest::At(r, c) + ")");
      return CGXEditControl::GetCellRect(r, c, rect, style);
    }
  };
  EditingFixture f;
  Log log;
  auto* control = new HookControl(&f.grid, log);
  f.grid.RegisterControl(166, control, FALSE, TRUE);
  f.grid.SetStyleRange(CGXRange(2, 1), CGXStyle().SetControl(166));
  f.Click(2, 1);
  TestInput::TypeText(u"q");
  // The control swallowed the q, so the character did not start an edit.
  EXPECT_FALSE(f.grid.IsActiveCurrentCell());
  // Gives two entries, one for the Alt key itself (18) and one for X (88).
  TestInput::KeyWith(VK_MENU, 'X');
  // The control's refusal is enough to keep the current cell at (2,1). Its hook is given the cell
  // being moved to, hence (3,1) in the log.
  control->answerLeft = FALSE;
  TestInput::Key(VK_DOWN);
  EXPECT_TRUE(f.grid.IsCurrentCell(2, 1));
  TestInput::TypeText(u"w");
  // The w (119) is passed on to the base class and starts the edit, and the control is then asked
  // for its cell rectangle.
  EXPECT_EQ(log, (Log{"OnGridChar(113)", "OnGridSysKeyDown(18)", "OnGridSysKeyDown(88)", "Control::OnLeftCell(3,1)",
                      "OnGridChar(119)", "GetCellRect(2,1)"}));
  // The refused move still shows as LeftCell, and StartEditing appears once, for the w and not for
  // the q.
  EXPECT_EQ(f.grid.log, (Log{"LeftCell(2,1->3,1)", "StartEditing(2,1)"}));
}

namespace {

class WheelPlugin : public CGXMouseWheelPlugin {
 public:
  Log log;
  bool swallow = false;
  BOOL HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    // Other messages take the base class's way and stay out of the log.
    if (message != WM_MOUSEWHEEL) return CGXMouseWheelPlugin::HandleMessage(message, wParam, lParam, result);
    log.push_back("wheel");
    *result = 0;
    return swallow;
  }
};

}  // namespace

TEST(CGXMouseWheelPlugin, SeesTheWheelFirstAndMayKeepTheGridFromScrolling) {
  for (bool swallow : {false, true}) {
    SCOPED_TRACE(swallow ? "handled by the plug-in" : "passed on");
    EditingFixture f;
    f.grid.SetRowCount(100);
    WheelPlugin plugin;
    plugin.swallow = swallow;
    plugin.PlugIn(&f.grid);
    EXPECT_EQ(f.grid.GetMouseWheelPlugin(), &plugin);
    TestInput::WheelAt(f.CellPoint(2, 1), -WHEEL_DELTA);
    EXPECT_EQ(plugin.log, Log{"wheel"});
    // One notch down scrolls three rows, from top row 1 to 4, unless the plug-in reports the
    // message as handled.
    EXPECT_EQ(f.grid.GetTopRow(), swallow ? 1u : 4u);
  }
}

TEST(CGXGridCore, AsksItsClipboardQueriesBeforeItsOwnCopyAndPaste) {
  struct ClipGrid : gridtest::EditGrid {
    BOOL allow = TRUE;
    BOOL CanCopy() override {
      log.push_back("CanCopy");
      // The query is logged even when the program forbids copying; the base class is then not
      // asked.
      return allow && gridtest::EditGrid::CanCopy();
    }
    BOOL CanPaste() override {
      log.push_back("CanPaste");
      return allow && gridtest::EditGrid::CanPaste();
    }
  };
  for (BOOL allow : {FALSE, TRUE}) {
    SCOPED_TRACE(allow ? "allowed" : "switched off by the program");
    gridtest::GridInDialog d;
    ClipGrid grid;
    d.grid.ShowWindow(SW_HIDE);  // the clicks are for this grid
    ASSERT_TRUE(grid.Create(0, CRect(0, 0, 300, 150), &d.dialog, 2001));
    grid.Initialize();
    grid.allow = allow;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetValueRange(CGXRange(1, 1), u"copied");
    TestInput::Reset();
    // At 96 DPI rows are 19 high and the row header 30 wide, so y = 28 falls in row 1, y = 47 in
    // row 2, and x = 50 in the first column.
    TestInput::Click(grid.m_hWnd, POINT{50, 28});
    ASSERT_TRUE(grid.IsCurrentCell(1, 1));
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    // The clipboard has just been emptied, so in the forbidden round no text from earlier could be
    // pasted and pass for a copy.
    TestInput::KeyWith(VK_CONTROL, 'C');
    TestInput::Click(grid.m_hWnd, POINT{50, 47});
    TestInput::KeyWith(VK_CONTROL, 'V');
    TestInput::Key(VK_RETURN);
    // Stops the test before begin() + 3 could run past the end of a shorter log.
    ASSERT_GE(grid.log.size(), 3u);
    // Both rounds must ask the same queries in the same order; just the pasted value differs.
    // Entries after the third are not compared.
    EXPECT_EQ(Log(grid.log.begin(), grid.log.begin() + 3), (Log{"CanCopy", "LeftCell(1,1->2,1)", "CanPaste"}));
    EXPECT_EQ(Text(grid.GetValueRowCol(2, 1)), allow ? "copied" : "");
  }
}
