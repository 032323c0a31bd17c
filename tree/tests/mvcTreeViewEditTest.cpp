// The in-place editors alone: one commit per edit, none on Escape, the time editor's held flag and spin.
#include <gtest/gtest.h>

#include "TreeTestSupport.h"
#include "mvcStaticWithBackground.h"
#include "mvcTreeViewEdit.h"
#include "mvcTreeViewEditTime.h"

#include "ui/TestInput.h"
#include "ui/mfc/MessageMap.h"

namespace {

using mrv::ui::TestInput;

// The editors' parent: counts each commit message.
class CommitParent : public CWnd {
 public:
  CommitParent() {
    // The static's initializer registers the window class once per process. Later parents reuse
    // it, as registering the same name again would fail.
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &::DefWindowProcW;
      wc.lpszClassName = u"TreeCommitParent";
      return ::RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    CRect r(0, 0, 300, 100);
    CreateEx(0, u"TreeCommitParent", u"", WS_POPUP | WS_VISIBLE, r, nullptr, 0);
  }
  std::map<UINT, int> commits;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Counts by message number and relies on the commit messages forming one range from the value
    // commit to the time commit. A commit is answered here with 0 and does not reach the base
    // class.
    if (message >= kTreeValueCommitMessage && message <= kTreeTimeCommitMessage) {
      ++commits[message];
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(mvcTreeViewEdit, EnterThenHidingCommitsOnceEscapeAndLaterFocusLossNone) {
  TestInput::Reset();
  struct Case {
    int mode;
    UINT key;
    UINT message;
    int expected;
  } cases[] = {
      {0, VK_RETURN, kTreeValueCommitMessage, 1},
      {1, VK_RETURN, kTreeNameCommitMessage, 1},
      {0, VK_ESCAPE, kTreeValueCommitMessage, 0},
      {1, VK_ESCAPE, kTreeNameCommitMessage, 0},
  };
  for (const Case& c : cases) {
    CommitParent parent;
    mvcTreeViewEdit edit;
    edit.Create(0x508010C4, CRect(0, 0, 100, 20), &parent, 0);
    // The item handle is only a marker, as there is no tree behind it. Mode 0 is expected to send
    // the value commit and mode 1 the name commit.
    edit.Begin(reinterpret_cast<HTREEITEM>(0x10), c.mode);
    TestInput::Key(c.key);
    // Enter or Escape has already ended the edit and hidden the window, so this focus change must
    // add nothing: the count stays 1 after Enter and 0 after Escape.
    parent.SetFocus();  // the focus leaves the editor afterwards
    EXPECT_EQ(parent.commits[c.message], c.expected) << c.mode << " " << c.key;
    EXPECT_FALSE(edit.IsWindowVisible());
    if (c.key == VK_ESCAPE) {
      EXPECT_EQ(edit.GetMode(), -1);
      EXPECT_EQ(edit.GetItem(), nullptr);
    }
    edit.DestroyWindow();
    parent.DestroyWindow();
  }
}

TEST(mvcTreeViewEdit, FocusLossCommitsOnce) {
  CommitParent parent;
  mvcTreeViewEdit edit;
  edit.Create(0x508010C4, CRect(0, 0, 100, 20), &parent, 0);
  edit.Begin(reinterpret_cast<HTREEITEM>(0x10), 0);
  parent.SetFocus();
  // The first focus loss ended the edit. Focusing the editor again without a new Begin and leaving
  // it once more must not commit a second time.
  edit.SetFocus();
  parent.SetFocus();
  EXPECT_EQ(parent.commits[kTreeValueCommitMessage], 1);
  edit.DestroyWindow();
  parent.DestroyWindow();
}

TEST(mvcTreeViewEditTime, HeldFlagStopsFocusCommitsEnterStillCommitsAndSpinIsHidden) {
  TestInput::Reset();
  CommitParent parent;
  mvcTreeViewEditTime editor;
  editor.Create(0x5000000D, CRect(0, 0, 120, 22), &parent, 0);
  ASSERT_TRUE(editor.SetTimeText(u"01:02:03"));
  // 1 * 3600 + 2 * 60 + 3 = 3723 seconds.
  EXPECT_EQ(editor.GetTimeSeconds(), 3723);
  // Hiding and showing the editor must not bring its spin button back, so the children are
  // inspected only after this round trip.
  editor.ShowWindow(SW_HIDE);
  editor.ShowWindow(SW_SHOW);
  for (HWND child = ::GetWindow(editor.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    WCHAR name[64] = {};
    ::GetClassNameW(child, name, 64);
    if (CString(name).CompareNoCase(u"msctls_updown32") == 0) {
      EXPECT_FALSE(::IsWindowVisible(child));
    }
  }

  editor.Begin(reinterpret_cast<HTREEITEM>(0x20), 2);
  // The hit test sets the held flag. While it is set, losing the focus commits nothing, but Enter
  // further down still does, which brings the count to 1.
  editor.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(editor.IsHeld());
  parent.SetFocus();
  EXPECT_EQ(parent.commits[kTreeTimeCommitMessage], 0);
  editor.SetFocus();
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(parent.commits[kTreeTimeCommitMessage], 1);

  // A text that is no time: nothing is sent, the editor stays.
  editor.ShowWindow(SW_SHOW);
  editor.Begin(reinterpret_cast<HTREEITEM>(0x20), 2);
  EXPECT_FALSE(editor.SetTimeText(u"ab:cd"));
  TestInput::Key(VK_RETURN);
  // Still the 1 from the valid commit above: Enter on an invalid text sends no message and leaves
  // the edit open, so that Escape is needed to end it.
  EXPECT_EQ(parent.commits[kTreeTimeCommitMessage], 1);
  EXPECT_TRUE(editor.IsWindowVisible());
  TestInput::Key(VK_ESCAPE);
  EXPECT_EQ(editor.GetMode(), -1);
  EXPECT_FALSE(editor.IsWindowVisible());
  editor.DestroyWindow();
  parent.DestroyWindow();
}

TEST(mvcStaticWithBackground, PaintsOnlyWithABackgroundObject) {
  treetest::TestBridge bridge;
  treetest::ServicesScope services(bridge);
  CommitParent parent;
  mvcStaticWithBackground banner;
  banner.Create(u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 30), &parent, 5);
  banner.SetText(u"Machining");
  CClientDC dc(&banner);
  // A known colour is laid down first, so a Draw that paints nothing can be told from one that
  // does. Without a background object the pixel keeps RGB(1, 2, 3); with one it turns white. A
  // plain shared int is enough as the object.
  dc.FillSolidRect(CRect(0, 0, 200, 30), RGB(1, 2, 3));
  banner.Draw(dc);
  EXPECT_EQ(dc.GetPixel(2, 2), RGB(1, 2, 3));
  banner.SetBackground(std::make_shared<int>(1));
  banner.Draw(dc);
  EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 255, 255));
  banner.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
