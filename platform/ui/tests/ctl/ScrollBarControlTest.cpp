// Scroll bars: a window's own bars through SetScrollInfo and friends, and the "ScrollBar" control's
// requests to its parent.
#include <gtest/gtest.h>

#include "CtlTestSupport.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/draw/Paint.h"

using namespace ctltest;
using uitest::Recorder;
using mrv::ui::TestInput;

TEST(SetScrollInfo, ClampsAndShowsTheWindowBarWhenNeeded) {
  HWND parent = MakeParent();
  HWND view = uitest::Recorder::Create(WS_CHILD | WS_VISIBLE, 10, 10, 300, 200, parent, 40);
  RECT before{}, after{};
  ::GetClientRect(view, &before);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, 95, 0};
  EXPECT_EQ(::SetScrollInfo(view, SB_VERT, &si, TRUE), 90);  // the last page starts at 90
  EXPECT_TRUE(::GetWindowLongPtrW(view, GWL_STYLE) & WS_VSCROLL);
  ::GetClientRect(view, &after);
  EXPECT_EQ(after.right, before.right - ::GetSystemMetrics(SM_CXVSCROLL));
  SCROLLINFO out{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(::GetScrollInfo(view, SB_VERT, &out));
  EXPECT_EQ(out.nMax, 99);
  EXPECT_EQ(out.nPage, 10u);
  EXPECT_EQ(out.nPos, 90);
  EXPECT_EQ(::SetScrollPos(view, SB_VERT, 20, TRUE), 90);
  EXPECT_EQ(::GetScrollPos(view, SB_VERT), 20);

  SCROLLINFO small{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 5, 10, 0, 0};
  ::SetScrollInfo(view, SB_VERT, &small, TRUE);
  EXPECT_FALSE(::GetWindowLongPtrW(view, GWL_STYLE) & WS_VSCROLL);  // no longer needed
  EXPECT_EQ(::GetScrollPos(view, SB_VERT), 0);
  ::ShowScrollBar(view, SB_HORZ, TRUE);
  EXPECT_TRUE(::GetWindowLongPtrW(view, GWL_STYLE) & WS_HSCROLL);

  HWND never = uitest::Recorder::Create(WS_CHILD, 0, 0, 10, 10, parent, 41);
  EXPECT_FALSE(::GetScrollInfo(never, SB_VERT, &out));
  EXPECT_EQ(::GetScrollPos(never, SB_HORZ), 0);
  SCROLLINFO badSize{0, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(::GetScrollInfo(view, SB_VERT, &badSize));
  ::DestroyWindow(parent);
}

TEST(ScrollBarControl, RequestsGoToTheParentWhichMovesTheBar) {
  HWND parent = MakeParent();
  HWND bar = MakeControl(u"ScrollBar", SBS_VERT, {10, 10, 27, 210}, parent, 50);  // 17 x 200
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 1000, 100, 0, 0};
  ::SetScrollInfo(bar, SB_CTL, &si, TRUE);
  std::vector<std::pair<UINT, int>> requests;
  Recorder::SetHandler(parent, [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg == WM_VSCROLL && reinterpret_cast<HWND>(lParam) == bar)
      requests.emplace_back(LOWORD(wParam), static_cast<int>(HIWORD(wParam)));
    return std::nullopt;
  });
  TestInput::Click(bar, POINT{8, 195});  // the lower arrow
  TestInput::Click(bar, POINT{8, 150});  // below the thumb
  TestInput::DragAt(TestInput::ScreenPoint(bar, POINT{8, 25}), TestInput::ScreenPoint(bar, POINT{8, 108}));
  Recorder::SetHandler(parent, nullptr);
  ASSERT_GE(requests.size(), 6u);
  EXPECT_EQ(requests[0], std::make_pair(UINT{SB_LINEDOWN}, 0));
  EXPECT_EQ(requests[1], std::make_pair(UINT{SB_ENDSCROLL}, 0));
  EXPECT_EQ(requests[2].first, UINT{SB_PAGEDOWN});
  EXPECT_EQ(requests[4].first, UINT{SB_THUMBTRACK});
  EXPECT_EQ(requests[requests.size() - 2].first, UINT{SB_THUMBPOSITION});
  EXPECT_GT(requests[requests.size() - 2].second, 400);  // the thumb went half-way down its track
  EXPECT_EQ(::GetScrollPos(bar, SB_CTL), 0);  // moving the bar is the parent's business
  EXPECT_EQ(::SetScrollPos(bar, SB_CTL, 2000, TRUE), 0);
  EXPECT_EQ(::GetScrollPos(bar, SB_CTL), 901);
  ::DestroyWindow(parent);
}

// A grid sets its bars on every key: over 20,000 rows the thumb moves by a pixel once in many sets, and the
// bar repaints only then (or when asked not to redraw, never).
TEST(ScrollBarControl, RedrawsOnlyWhenTheThumbMoves) {
  HWND parent = MakeParent();
  HWND bar = MakeControl(u"ScrollBar", SBS_VERT, {10, 10, 27, 210}, parent, 51);  // 17 x 200
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 19999, 10, 0, 0};
  ::SetScrollInfo(bar, SB_CTL, &si, TRUE);
  struct Step {
    int pos;
    BOOL redraw;
    bool repaints;
  } steps[] = {
      {1, TRUE, false},       // less than a pixel of the track
      {10000, TRUE, true},    // half-way
      {10001, TRUE, false},
      {0, FALSE, false},      // moved, but not asked to redraw
  };
  for (const Step& step : steps) {
    ::ValidateRect(bar, nullptr);
    SCROLLINFO pos{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, step.pos, 0};
    ::SetScrollInfo(bar, SB_CTL, &pos, step.redraw);
    EXPECT_EQ(::GetScrollPos(bar, SB_CTL), step.pos);
    EXPECT_EQ(::GetUpdateRect(bar, nullptr, FALSE) != FALSE, step.repaints) << "position " << step.pos;
  }
  ::DestroyWindow(parent);
}
