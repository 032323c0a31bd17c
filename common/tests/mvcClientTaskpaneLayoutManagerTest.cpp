// The page layout: visible boxes stacked with 9-pixel gaps, hidden ones skipped, widths set for all.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestWindows.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "ui/WinUser.h"
#include "ui/mfc/CWnd.h"

namespace {

// Checks how a layout manager stacks child windows of a page, using real windows and their
// resulting rectangles. LayoutPage owns the parent and the boxes; a test adds boxes at chosen
// places, registers them in order, calls Arrange or SetWidth, and reads the positions back in the
// parent's client coordinates. The parent's procedure counts its WM_SIZE messages, which shows how
// often an arrangement reports back to the page.
int g_ownerSizes = 0;

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) ++g_ownerSizes;
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

struct LayoutPage {
  LayoutPage() {
    owner.Attach(CreateTestWindow(u"mvcLayoutTestOwner", &OwnerProc, 400, 600));
    // Creating the window may already have sent WM_SIZE, so counting starts here.
    g_ownerSizes = 0;
  }
  ~LayoutPage() {
    // The boxes go first, as destroying the parent would take their windows with it.
    for (auto& box : boxes) box->DestroyWindow();
    ::DestroyWindow(owner.Detach());
  }
  CWnd* AddBox(int x, int y, int w, int h, bool visible) {
    // Each box is held by its own pointer, so the address returned stays valid when the vector
    // grows.
    auto box = std::make_unique<CWnd>();
    box->Create(nullptr, u"", WS_CHILD | (visible ? WS_VISIBLE : 0), CRect(x, y, x + w, y + h), &owner, 100);
    boxes.push_back(std::move(box));
    return boxes.back().get();
  }
  CRect RectOf(CWnd* box) {
    CRect rc;
    box->GetWindowRect(&rc);
    owner.ScreenToClient(&rc);
    return rc;
  }
  CWnd owner;
  std::vector<std::unique_ptr<CWnd>> boxes;
};

}  // namespace

TEST(mvcClientTaskpaneLayoutManager, ArrangeStacksVisibleWindowsWithNineGaps) {
  LayoutPage page;
  mvcClientTaskpaneLayoutManager manager(&page.owner);
  // With nothing registered there is nothing to stack, and the result is 0.
  EXPECT_EQ(manager.Arrange(), 0);
  CWnd* first = page.AddBox(0, 10, 300, 50, true);
  CWnd* hidden = page.AddBox(0, 300, 300, 40, false);
  CWnd* third = page.AddBox(0, 400, 300, 30, true);
  for (CWnd* box : {first, hidden, third}) manager.Register(box);

  // Arrange returns the visible heights without gaps, 50 + 30, whereas GetTotalHeight adds a gap
  // after each visible box, the last included: 98.
  EXPECT_EQ(manager.Arrange(), 80);
  EXPECT_EQ(page.RectOf(first), CRect(0, 10, 300, 60));
  EXPECT_EQ(page.RectOf(hidden), CRect(0, 300, 300, 340));  // untouched, no gap left for it
  // The first box keeps its top of 10, so this one starts at 10 + 50 + 9 = 69.
  EXPECT_EQ(page.RectOf(third), CRect(0, 69, 300, 99));
  EXPECT_EQ(manager.GetTotalHeight(), 50 + 9 + 30 + 9);
  EXPECT_EQ(g_ownerSizes, 1);

  hidden->ShowWindow(SW_SHOW);
  // The box now shown takes its place in the order of registration: it moves to 69, and the third
  // to 69 + 40 + 9 = 118.
  EXPECT_EQ(manager.Arrange(), 120);
  EXPECT_EQ(page.RectOf(hidden), CRect(0, 69, 300, 109));
  EXPECT_EQ(page.RectOf(third), CRect(0, 118, 300, 148));
}

TEST(mvcClientTaskpaneLayoutManager, FollowingWindowsTakeTheFirstLeftAndLoseItFromTheirWidth) {
  LayoutPage page;
  mvcClientTaskpaneLayoutManager manager(&page.owner);
  CWnd* first = page.AddBox(4, 0, 300, 20, true);
  CWnd* second = page.AddBox(50, 200, 300, 20, true);
  manager.Register(first);
  manager.Register(second);
  manager.Arrange();
  // The left moves from 50 to 4, the width shrinks from 300 to 300 - 4 = 296, and the top is 0 +
  // 20 + 9 = 29.
  EXPECT_EQ(page.RectOf(second), CRect(4, 29, 4 + 296, 49));
}

TEST(mvcClientTaskpaneLayoutManager, SetWidthMovesEveryWindowToTheLeftEdge) {
  LayoutPage page;
  mvcClientTaskpaneLayoutManager manager(&page.owner);
  CWnd* shown = page.AddBox(7, 15, 100, 20, true);
  CWnd* hidden = page.AddBox(3, 60, 100, 25, false);
  manager.Register(shown);
  manager.Register(hidden);
  CWnd never;  // no window: not registered
  manager.Register(&never);

  EXPECT_EQ(manager.SetWidth(250), 250);
  // Only the left and the width change; tops and heights stay, for the hidden box too.
  EXPECT_EQ(page.RectOf(shown), CRect(0, 15, 250, 35));
  EXPECT_EQ(page.RectOf(hidden), CRect(0, 60, 250, 85));
  // 20 + 9: the hidden box got the width but does not count towards the height.
  EXPECT_EQ(manager.GetTotalHeight(), 29);
}
