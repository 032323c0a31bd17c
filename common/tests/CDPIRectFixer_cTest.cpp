// Dialog rescaling: widening texts that do not fit, scaling a dialog and its controls, and the cases that
// leave a dialog alone.
#include "CDPIRectFixer_c.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "CDPIHelper_c.h"
#include "ScriptModuleScope.h"
#include "ui/WinUser.h"
#include "ui/WinUserDefs.h"
#include "ui/WindowSystem.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"

namespace {

// 100: fits its dialog. 101: its edit reaches the right edge. Ids 11-14 in layout order.
constexpr char kRectFixerScript[] = R"(
100 DIALOGEX 0, 0, 200, 100
STYLE WS_POPUP
FONT 8, "Segoe UI"
BEGIN
  CONTROL "Check me please", 11, "Button", BS_AUTOCHECKBOX | WS_VISIBLE, 10, 10, 20, 10
  CONTROL "Fits", 12, "Static", WS_VISIBLE, 10, 30, 150, 10
  CONTROL "", 13, "Edit", WS_VISIBLE, 10, 50, 60, 12
  CONTROL "", 14, "ComboBox", CBS_DROPDOWNLIST | WS_VISIBLE, 10, 70, 60, 20
END
101 DIALOGEX 0, 0, 200, 100
STYLE WS_POPUP
FONT 8, "Segoe UI"
BEGIN
  CONTROL "Check me please", 11, "Button", BS_AUTOCHECKBOX | WS_VISIBLE, 10, 10, 20, 10
  CONTROL "", 13, "Edit", WS_VISIBLE, 140, 50, 60, 12
END
)";

// Loads the layouts as the current resource module and a 96 DPI helper; restores both afterwards.
class DialogFixture : ScriptModuleScope {
 public:
  // The base class is built first, so the layouts are loaded before a dialog is created from them.
  DialogFixture() : ScriptModuleScope("dpi_fixer_test.mrvres", kRectFixerScript) {
    // Each character is 7 pixels wide and 14 high whatever fonts are installed, so the tests can
    // work out text widths exactly.
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    SetDpi(96);
  }
  ~DialogFixture() {
    // The window goes while the test layouts are still the current module, since the base class is
    // destroyed after this body.
    if (m_dialog.GetSafeHwnd()) m_dialog.DestroyWindow();
    SetDpi(96);
    mrv::ui::TextMeasure::SetRealFonts();
  }
  static void SetDpi(int dpi) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    // An existing helper would keep its old DPI, so it is replaced. Dialogs already created are
    // not touched, which lets a test build one at 96 and fix it at 144.
    CDPIHelper_c::deleteInstance();
    CDPIHelper_c::get();
  }
  CDialog& Create(UINT id) {
    EXPECT_TRUE(m_dialog.Create(id));
    return m_dialog;
  }
  // The control's rectangle in the dialog's client area.
  RECT Rect(int id) const {
    RECT r{};
    HWND control = ::GetDlgItem(m_dialog.GetSafeHwnd(), id);
    ::GetWindowRect(control, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ::ScreenToClient(m_dialog.GetSafeHwnd(), &a);
    ::ScreenToClient(m_dialog.GetSafeHwnd(), &b);
    return RECT{a.x, a.y, b.x, b.y};
  }
  // Screen coordinates, unlike Rect, which answers in the client area.
  RECT DialogRect() const {
    RECT r{};
    ::GetWindowRect(m_dialog.GetSafeHwnd(), &r);
    return r;
  }

 private:
  CDialog m_dialog;
};

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// MulDiv rounds to the nearest whole number, so 15 gives 22.5 and then 23.
int Scaled(int v) { return ::MulDiv(v, 144, 96); }

}  // namespace

TEST(CDPIRectFixer_c, NothingHappensAt96Dpi) {
  DialogFixture f;
  CDialog& dialog = f.Create(100);
  // The order of the arguments picks the job: id first widens texts, dialog first scales the
  // dialog and its controls. The work is done on construction, and the blocks below also end each
  // fixer before the checks.
  const RECT check = f.Rect(11), edit = f.Rect(13), frame = f.DialogRect();
  { CDPIRectFixer_c fixer(100, &dialog); }
  { CDPIRectFixer_c fixer(&dialog, 100); }
  EXPECT_TRUE(Same(f.Rect(11), check));
  EXPECT_TRUE(Same(f.Rect(13), edit));
  EXPECT_TRUE(Same(f.DialogRect(), frame));
  // Null dialogs and dialogs without a window are left alone at any DPI.
  DialogFixture::SetDpi(144);
  // This dialog object is never created as a window, so it has no handle to work on.
  CDialog unmade;
  CDPIRectFixer_c a(100, nullptr), b(nullptr, 100), c(100, &unmade);
  UINT ids[] = {11};
  CDPIRectFixer_c d(&dialog, ids, 1);
  EXPECT_TRUE(Same(f.Rect(11), check));
}

TEST(CDPIRectFixer_c, WidensTextsThatDoNotFit) {
  DialogFixture f;
  CDialog& dialog = f.Create(100);
  const RECT check = f.Rect(11), fits = f.Rect(12), edit = f.Rect(13);
  // Makes sure the case is a real one: the text needs 105 pixels, and a control already that wide
  // would not have to grow.
  ASSERT_LT(check.right - check.left, 15 * 7);
  // The switch comes after the controls were laid out and measured at 96 DPI, so the fixer finds
  // them in their unscaled size.
  DialogFixture::SetDpi(144);
  CDPIRectFixer_c fixer(100, &dialog);
  const RECT widened = f.Rect(11);
  // 15 units of 7 pixels, the check mark and its gap.
  EXPECT_EQ(widened.right - widened.left, 15 * 7 + ::GetSystemMetrics(SM_CXMENUCHECK) + 4);
  EXPECT_EQ(widened.left, check.left);
  EXPECT_EQ(widened.top, check.top);
  // The new height is that of one text line under the fixed advance, not the old height scaled.
  EXPECT_EQ(widened.bottom - widened.top, 14);
  EXPECT_TRUE(Same(f.Rect(12), fits));  // wider than its text
  EXPECT_TRUE(Same(f.Rect(13), edit));  // not a text control
}

TEST(CDPIRectFixer_c, ScalesDialogAndControlsThatFit) {
  DialogFixture f;
  CDialog& dialog = f.Create(100);
  const RECT check = f.Rect(11), edit = f.Rect(13), combo = f.Rect(14), frame = f.DialogRect();
  DialogFixture::SetDpi(144);
  CDPIRectFixer_c fixer(&dialog, 100);
  const RECT scaled = f.Rect(13);
  // Each edge is scaled from its own old position, so the size follows from the rounded edges.
  EXPECT_EQ(scaled.left, Scaled(edit.left));
  EXPECT_EQ(scaled.top, Scaled(edit.top));
  EXPECT_EQ(scaled.right, Scaled(edit.right));
  EXPECT_EQ(scaled.bottom, Scaled(edit.bottom));
  EXPECT_EQ(f.Rect(11).left, Scaled(check.left));
  // A combo box moves but keeps its size.
  const RECT movedCombo = f.Rect(14);
  EXPECT_EQ(movedCombo.left, Scaled(combo.left));
  EXPECT_EQ(movedCombo.top, Scaled(combo.top));
  EXPECT_EQ(movedCombo.right - movedCombo.left, combo.right - combo.left);
  EXPECT_EQ(movedCombo.bottom - movedCombo.top, combo.bottom - combo.top);
  // Only growth is checked for the frame; its exact new size is left open.
  const RECT grown = f.DialogRect();
  EXPECT_GT(grown.right - grown.left, frame.right - frame.left);
  EXPECT_GT(grown.bottom - grown.top, frame.bottom - frame.top);
}

TEST(CDPIRectFixer_c, ItemOnTheEdgeBlocksScaling) {
  DialogFixture f;
  CDialog& dialog = f.Create(101);
  // In this layout the edit ends at 140 + 60 = 200, the full dialog width. In layout 100 the
  // widest control ends at 10 + 150 = 160. One such item keeps the whole dialog unscaled, the
  // check box included.
  const RECT check = f.Rect(11), edit = f.Rect(13), frame = f.DialogRect();
  DialogFixture::SetDpi(144);
  CDPIRectFixer_c fixer(&dialog, 101);
  EXPECT_TRUE(Same(f.Rect(11), check));
  EXPECT_TRUE(Same(f.Rect(13), edit));
  EXPECT_TRUE(Same(f.DialogRect(), frame));
}

TEST(CDPIRectFixer_c, WalkFollowsWindowOrder) {
  {
    // An extra window between two controls does not stop the walk.
    DialogFixture f;
    CDialog& dialog = f.Create(100);
    // Id 99 is not in the layout. The window is then placed directly behind control 11, so the
    // walk meets it before control 12.
    HWND extra = ::CreateWindowExW(0, u"Static", u"x", WS_CHILD, 0, 0, 5, 5, dialog.GetSafeHwnd(),
                                   reinterpret_cast<HMENU>(99), nullptr, nullptr);
    ASSERT_NE(extra, nullptr);
    ::SetWindowPos(extra, ::GetDlgItem(dialog.GetSafeHwnd(), 11), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const RECT edit = f.Rect(13);
    DialogFixture::SetDpi(144);
    CDPIRectFixer_c fixer(&dialog, 100);
    EXPECT_EQ(f.Rect(13).left, Scaled(edit.left));
  }
  {
    // The first control moved last: it is still found, but nothing after it is, so the rest stays.
    DialogFixture f;
    CDialog& dialog = f.Create(100);
    ::SetWindowPos(::GetDlgItem(dialog.GetSafeHwnd(), 11), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Measured after the move, which changes only the window order: now 12, 13, 14 and 11.
    const RECT check = f.Rect(11), fits = f.Rect(12), edit = f.Rect(13);
    DialogFixture::SetDpi(144);
    CDPIRectFixer_c fixer(&dialog, 100);
    EXPECT_EQ(f.Rect(11).left, Scaled(check.left));
    EXPECT_TRUE(Same(f.Rect(12), fits));
    EXPECT_TRUE(Same(f.Rect(13), edit));
  }
}

TEST(CDPIRectFixer_c, MissingLayoutLeavesDialogAlone) {
  DialogFixture f;
  CDialog& dialog = f.Create(100);
  const RECT frame = f.DialogRect(), edit = f.Rect(13);
  DialogFixture::SetDpi(144);
  // The script has no layout 555, so there is nothing to compare the controls with and even the
  // frame keeps its size.
  CDPIRectFixer_c fixer(&dialog, 555);
  EXPECT_TRUE(Same(f.DialogRect(), frame));
  EXPECT_TRUE(Same(f.Rect(13), edit));
}

TEST(DPIDialogTemplate_c, ReadsHeaderAndItemsInOrder) {
  DialogFixture f;
  DPIDialogTemplate_c layout(100, 1);
  ASSERT_TRUE(layout.IsFound());
  // These are the numbers of the script, in dialog units, not pixels.
  EXPECT_EQ(layout.m_iWidth, 200);
  EXPECT_EQ(layout.m_iHeight, 100);
  // Stops the test here on a wrong count, because the lines below use the first items.
  ASSERT_EQ(layout.m_listItems.size(), 4u);
  const DPIDlgItem_c* first = layout.GetFirstItem();
  EXPECT_EQ(first->m_wId, 11);
  // Dialog templates store the standard classes as numbers: 0x80 is a button and 0x82 a static
  // text.
  EXPECT_EQ(first->m_wClass, 0x80);
  EXPECT_EQ(first->m_strTitle, u"Check me please");
  // The script gives position and size, the item stores edges: 10 + 20 = 30 and 10 + 10 = 20.
  EXPECT_EQ(first->m_rcItem, CRect(10, 10, 30, 20));
  // Goes on from where GetFirstItem left off, so the order of the two calls matters.
  EXPECT_EQ(layout.GetNextItem()->m_wClass, 0x82);
  EXPECT_FALSE(DPIDialogTemplate_c(555, 1).IsFound());
}
