// CScrollView: the scroll codes, the wheel and a resize move the children by the change of position, keep
// the position inside the range and set the bars from the total and client sizes.
#include <gtest/gtest.h>

#include "MfcTestSupport.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/mfc/CScrollView.h"

using namespace mfctest;

namespace {

constexpr int kScrolledChild = 1001;

class CScrollViewTest : public MfcTest {
 protected:
  void SetUp() override {
    MfcTest::SetUp();
    ASSERT_TRUE(parent.CreateIndirect(Layout(WS_POPUP | WS_VISIBLE, {})));
    parent.SetWindowPos(nullptr, 0, 0, 400, 400, SWP_NOZORDER);
    ASSERT_TRUE(view.CreateIndirect(
        Layout(WS_CHILD | WS_VISIBLE, {Item(u"MfcTestEdit", kScrolledChild, WS_VISIBLE, u"", 0, 0, 40, 12)}), &parent));
    view.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOZORDER);
    child = view.GetDlgItem(kScrolledChild);
    ASSERT_NE(child, nullptr);
    child->SetWindowPos(nullptr, 10, 30, 40, 12, SWP_NOZORDER);
    view.SetScrollSizes(MM_TEXT, CSize(0, 1000));
  }
  int ChildTop() const {
    RECT r{};
    ::GetWindowRect(child->m_hWnd, &r);
    POINT p{r.left, r.top};
    ::ScreenToClient(view.m_hWnd, &p);
    return p.y;
  }

  CDialog parent;
  CScrollView view;
  CWnd* child = nullptr;
};

// (code, thumb) from position 100 -> the new position; the child moves with it.
TEST_F(CScrollViewTest, ScrollCodesMoveTheChildrenAndStayInRange) {
  struct Case {
    UINT code, thumb;
    int position;
  };
  const Case cases[] = {
      {SB_LINEDOWN, 0, 116}, {SB_LINEUP, 0, 84},   {SB_PAGEDOWN, 0, 200}, {SB_PAGEUP, 0, 0},
      {SB_TOP, 0, 0},        {SB_BOTTOM, 0, 900},  {SB_THUMBTRACK, 450, 450},
      {SB_THUMBPOSITION, 5000, 900},  // beyond the range: held at its end
  };
  for (const Case& c : cases) {
    view.ScrollToPosition(CPoint(0, 100));
    ASSERT_EQ(ChildTop(), 30 - 100);
    view.SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, c.thumb), 0);
    EXPECT_EQ(view.GetScrollPosition().y, c.position) << "code " << c.code;
    EXPECT_EQ(ChildTop(), 30 - c.position) << "code " << c.code;
    EXPECT_EQ(::GetScrollPos(view.m_hWnd, SB_VERT), c.position) << "code " << c.code;
  }
}

TEST_F(CScrollViewTest, WheelScrollsThreeLinesANotch) {
  view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(view.GetScrollPosition().y, 48);
  view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
  EXPECT_EQ(view.GetScrollPosition().y, 0) << "never above the top";
}

TEST_F(CScrollViewTest, BarsFollowTotalAndClientSizes) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(::GetScrollInfo(view.m_hWnd, SB_VERT, &info));
  EXPECT_EQ(info.nMax, 999);
  EXPECT_EQ(info.nPage, 100u);
  view.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  ASSERT_EQ(view.GetScrollPosition().y, 900);
  // A taller client shrinks the range under the position: the view comes back inside it.
  view.SetWindowPos(nullptr, 0, 0, 200, 600, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_EQ(view.GetScrollPosition().y, 400);
  EXPECT_EQ(ChildTop(), 30 - 400);
  // A total the client holds whole: back at the top.
  view.SetScrollSizes(MM_TEXT, CSize(0, 300));
  EXPECT_EQ(view.GetScrollPosition().y, 0);
  EXPECT_EQ(ChildTop(), 30);
}

}  // namespace
