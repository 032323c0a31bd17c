// The notice panel: sizing to its message, re-stacking the page, the two modes, collapsing and the
// button's event.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MessageDialog.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvcDPIScaling.h"
#include "mvcGroupBox.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"
#include "ui/res/DialogLayout.h"

using mrv::ui::TestInput;

namespace {

// Drives a note panel on a parent window and reads the results back from window rectangles, style
// bits, colours and a recorded list of calls. Each test builds a DialogPage, which puts the note
// above a group box under one layout manager, so a change in the note's height shows as a shift of
// the box below. Both boxes take their template from BoxLayout, so no resource module has to be
// current. Clicks go through TestInput, which the page resets when it is torn down.
mrv::res::DialogLayout BoxLayout(const char16_t* caption) {
  mrv::res::DialogLayout layout;
  layout.style = WS_CHILD | WS_VISIBLE;
  layout.caption = caption;
  layout.cx = 100;
  layout.cy = 50;
  return layout;
}

class TestNote : public MessageDialog {
 public:
  // Reads the button's own style bit. IsWindowVisible would also answer false when a parent is
  // hidden.
  bool IsButtonVisible() const { return (::GetWindowLongW(m_button.GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0; }
  bool IsButtonEnabled() const { return ::IsWindowEnabled(m_button.GetSafeHwnd()) != 0; }
  HWND Button() const { return m_button.GetSafeHwnd(); }
  HWND Text() const { return m_text.GetSafeHwnd(); }
  DWORD Back() const { return m_argbBack; }

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override { return BoxLayout(u"Note"); }
};

class TestSection : public mvcGroupBox {
 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override { return BoxLayout(u"Quantity"); }
};

struct DialogListener {
  // Both listeners write to one vector, so it shows the order of calls across them.
  std::vector<int>* calls;
  int id;
  void OnClick() { calls->push_back(id); }
};

struct DialogPage {
  DialogPage() {
    parent.Attach(::CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 800, nullptr,
                                    nullptr, nullptr, nullptr));
    EXPECT_EQ(note.Create(4242, &parent), 1);
    EXPECT_EQ(below.Create(4243, &parent), 1);
    note.SetLayoutManager(&manager);
    below.SetLayoutManager(&manager);
    // Starting places only: the note at the top, the section directly under it at y = 100. Arrange
    // then lays out both.
    note.MoveWindow(0, 0, 300, 100);
    below.MoveWindow(0, 100, 300, 80);
    manager.Arrange();
  }
  ~DialogPage() {
    // The child boxes go before the parent window. Detach then hands back the handle, so the CWnd
    // no longer holds the window being destroyed.
    note.DestroyWindow();
    below.DestroyWindow();
    ::DestroyWindow(parent.Detach());
    TestInput::Reset();
  }
  // Converts from screen to parent client coordinates, so rectangles of the two boxes can be
  // compared directly.
  CRect RectOf(CWnd& box) {
    CRect rc;
    box.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
  }
  CWnd parent;
  // Must stay below parent, whose address it takes. The boxes come after it, so they are destroyed
  // before the manager they point to.
  mvcClientTaskpaneLayoutManager manager{&parent};
  TestNote note;
  TestSection below;
};

}  // namespace

TEST(MessageDialog, LongerMessageGrowsNoteAndMovesSectionsBelow) {
  DialogPage page;
  page.note.SetMessage(u"Short note.");
  const CRect shortNote = page.RectOf(page.note);
  const CRect shortBelow = page.RectOf(page.below);
  EXPECT_GT(shortNote.Height(), page.note.GetHeaderHeight());
  EXPECT_LE(shortBelow.top, shortNote.bottom + mvcScaleX(24));

  CString longText;
  // 40 times 14 characters is 560, far more than one line of a note 300 wide can hold.
  for (int i = 0; i < 40; ++i) longText += u"several words ";
  page.note.SetMessage(longText);
  const CRect longNote = page.RectOf(page.note);
  const CRect longBelow = page.RectOf(page.below);
  EXPECT_GT(longNote.Height(), shortNote.Height());
  // The section moves by exactly the growth of the note, so the gap between them stays the same.
  EXPECT_EQ(longBelow.top - shortBelow.top, longNote.Height() - shortNote.Height());

  // The growth must not stick: the short text brings back the very same rectangle.
  page.note.SetMessage(u"Short note.");
  EXPECT_EQ(page.RectOf(page.note), shortNote);
}

TEST(MessageDialog, ModeOneTurnsGreenShowsButtonAndAddsItsHeight) {
  DialogPage page;
  page.note.SetMessage(u"Template changed.");
  EXPECT_EQ(page.note.Back(), 0xFFFFFF00u);  // yellow as ARGB
  EXPECT_FALSE(page.note.IsButtonVisible());
  const int before = page.RectOf(page.note).Height();
  auto textHeight = [&] {
    CRect text;
    ::GetWindowRect(page.note.Text(), &text);
    return text.Height();
  };
  const int textBefore = textHeight();

  page.note.SetMode(1);
  EXPECT_EQ(page.note.Back(), 0xFF00FF00u);
  EXPECT_TRUE(page.note.IsButtonVisible());
  const CRect note = page.RectOf(page.note);
  // The button and the margin between it and the text; the text keeps its whole height.
  EXPECT_EQ(note.Height() - before, mvcScaleX(20) + 9);
  EXPECT_EQ(textHeight(), textBefore);
  CRect button;
  ::GetWindowRect(page.note.Button(), &button);
  page.note.ScreenToClient(&button);
  // The button keeps 9 from the left, right and bottom edges. With a note 300 wide it runs from x
  // = 9 to x = 291.
  EXPECT_EQ(button, CRect(9, note.Height() - mvcScaleX(20) - 9, note.Width() - 9, note.Height() - 9));

  page.note.SetMode(7);  // unknown mode: colour and button unchanged
  EXPECT_EQ(page.note.Back(), 0xFF00FF00u);
  EXPECT_TRUE(page.note.IsButtonVisible());

  page.note.SetMode(0);
  EXPECT_EQ(page.note.Back(), 0xFFFFFF00u);
  EXPECT_FALSE(page.note.IsButtonVisible());
  EXPECT_EQ(page.RectOf(page.note).Height(), before);
}

TEST(MessageDialog, CollapsedNoteKeepsHeaderHeightAndHidesButton) {
  DialogPage page;
  page.note.SetMode(1);
  page.note.SetMessage(u"Something to say.");
  // y = 5 falls in the header strip, where a click toggles between expanded and collapsed.
  TestInput::Click(page.note.GetSafeHwnd(), POINT{50, 5});
  ASSERT_FALSE(page.note.IsExpanded());
  EXPECT_FALSE(page.note.IsButtonVisible());

  CString longText;
  for (int i = 0; i < 40; ++i) longText += u"more words ";
  page.note.SetMessage(longText);
  // New text set while collapsed must not open the note; its height stays that of the header.
  EXPECT_EQ(page.RectOf(page.note).Height(), mvcScaleX(24));

  TestInput::Click(page.note.GetSafeHwnd(), POINT{200, 5});  // elsewhere, so it is no double click
  ASSERT_TRUE(page.note.IsExpanded());
  // Mode 1 outlives the collapse, so expanding shows the button again without another SetMode.
  EXPECT_TRUE(page.note.IsButtonVisible());
}

TEST(MessageDialog, ButtonClickCallsSubscribersInOrderAndEnableGatesIt) {
  DialogPage page;
  page.note.SetMode(1);
  page.note.SetButtonText(u"Update");
  std::vector<int> calls;
  DialogListener first{&calls, 1};
  DialogListener second{&calls, 2};
  page.note.ButtonClicked += std::make_pair(&first, &DialogListener::OnClick);
  page.note.ButtonClicked += std::make_pair(&second, &DialogListener::OnClick);

  TestInput::Click(page.note.Button(), POINT{10, 5});
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  page.note.EnableButton(false);
  EXPECT_FALSE(page.note.IsButtonEnabled());
  TestInput::Click(page.note.Button(), POINT{10, 5});
  // Still the two entries from the first click: the disabled button raised nothing.
  EXPECT_EQ(calls.size(), 2u);
}

TEST(MessageDialog, StaticTextIsPaintedBlackOnTheNoteColour) {
  DialogPage page;
  page.note.SetMode(1);
  HWND text = ::GetDlgItem(page.note.GetSafeHwnd(), 0xFFFF);
  ASSERT_NE(text, nullptr);
  // The text colour is set to red first, so finding black afterwards proves that the note's
  // handler changed it.
  HDC dc = ::CreateCompatibleDC(nullptr);
  ::SetTextColor(dc, RGB(255, 0, 0));
  const LRESULT brush = ::SendMessageW(page.note.GetSafeHwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(text));
  EXPECT_NE(brush, 0);
  EXPECT_EQ(::GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(::GetBkColor(dc), RGB(0, 255, 0));
  EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
  ::DeleteDC(dc);
}
