// Positioning with its synchronous messages, coordinates under nested parents, the frame, show and enable.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "ui/WindowSystem.h"

using uitest::Recorder;

// The handler calls SetWindowPos from inside WM_SIZE, so a second round of the same four messages
// runs before MoveWindow returns. The nested WM_SIZE carries 160, which fails the `< 160` test, so
// the recursion stops after one extra level.
TEST(SetWindowPos, HandlerResizingAgainNestsWmSize) {
  HWND p = Recorder::Create(WS_POPUP, 0, 0, 400, 300);
  HWND c = Recorder::Create(WS_CHILD, 0, 0, 50, 20, p, 1);
  // Like a group box that widens itself to 160 whenever it is made narrower.
  Recorder::SetHandler(c, [](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    // HIWORD(l) hands the current height back, so the nested call changes the width alone.
    if (m == WM_SIZE && LOWORD(l) < 160) SetWindowPos(h, nullptr, 0, 0, 160, HIWORD(l), SWP_NOMOVE | SWP_NOZORDER);
    return std::nullopt;
  });
  // Creating the window also reaches the recording procedure, so the log is emptied before the
  // exact list is compared.
  Recorder::Clear();
  MoveWindow(c, 0, 0, 100, 50, TRUE);
  EXPECT_EQ(Recorder::Messages(c), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED,
                                                      WM_SIZE, WM_WINDOWPOSCHANGING, WM_NCCALCSIZE,
                                                      WM_WINDOWPOSCHANGED, WM_SIZE}));
  auto sizes = Recorder::Entries(c, WM_SIZE);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].lParam, MAKELPARAM(100, 50));
  EXPECT_EQ(sizes[1].lParam, MAKELPARAM(160, 50));
  // MoveWindow sends WM_WINDOWPOSCHANGED at depth 1 and its WM_SIZE comes at depth 2; the nested
  // call adds the same pair at depths 3 and 4.
  EXPECT_EQ(sizes[1].depth, sizes[0].depth + 2);  // inside the first WM_SIZE (via WM_WINDOWPOSCHANGED)
  RECT rc;
  GetClientRect(c, &rc);
  EXPECT_EQ(rc.right, 160);

  // An unchanged size sends no WM_SIZE; a move sends WM_MOVE only.
  Recorder::Clear();
  // The window is still asked through WM_WINDOWPOSCHANGING, but 160 by 50 is what it already has,
  // so nothing follows.
  SetWindowPos(c, nullptr, 0, 0, 160, 50, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(Recorder::Messages(c), (std::vector<UINT>{WM_WINDOWPOSCHANGING}));
  Recorder::Clear();
  SetWindowPos(c, nullptr, 7, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(Recorder::Messages(c, {WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_MOVE}));
  EXPECT_EQ(Recorder::Entries(c, WM_MOVE)[0].lParam, MAKELPARAM(7, 8));
  // Destroying the parent takes the child with it.
  DestroyWindow(p);
}

// lParam points to the WINDOWPOS that the move goes on to use. The handler writes cx and returns
// nullopt, so default handling still runs; the width becomes 333 instead of the requested 200,
// while the height keeps its 200.
TEST(SetWindowPos, ChangingHandlerCanAdjustThePosition) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 100, 100);
  Recorder::SetHandler(w, [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(l)->cx = 333;
    return std::nullopt;
  });
  SetWindowPos(w, nullptr, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 333);
  EXPECT_EQ(r.bottom - r.top, 200);
  DestroyWindow(w);
}

// Each level adds the parent's client origin and the child's own offset. Across: 100 + 8 + 10 =
// 118 for mid, then 118 + 1 + 5 = 124 for leaf. Down: 50 + 31 + 20 = 101, then 101 + 1 + 6 = 108.
TEST(GetWindowRect, ScreenCoordinatesUnderNestedParents) {
  // A captioned, thick-framed top-level window: client 8 px in, 8 + 23 px down.
  HWND top = Recorder::Create(WS_OVERLAPPEDWINDOW, 100, 50, 600, 400);
  HWND mid = Recorder::Create(WS_CHILD | WS_BORDER, 10, 20, 300, 200, top, 1);
  HWND leaf = Recorder::Create(WS_CHILD, 5, 6, 40, 30, mid, 2);
  RECT r;
  GetClientRect(top, &r);
  // Both 8 px side frames come off the width; the height loses the top and bottom frames and the
  // 23 px caption.
  EXPECT_EQ(r.right, 600 - 16);
  EXPECT_EQ(r.bottom, 400 - 8 - 8 - 23);
  GetWindowRect(mid, &r);
  EXPECT_EQ(r.left, 100 + 8 + 10);
  EXPECT_EQ(r.top, 50 + 31 + 20);
  GetWindowRect(leaf, &r);
  EXPECT_EQ(r.left, 118 + 1 + 5);  // inside mid's one-pixel border
  EXPECT_EQ(r.top, 101 + 1 + 6);
  // leaf has no border, so its client origin is the same screen point as its window corner.
  POINT pt{0, 0};
  ClientToScreen(leaf, &pt);
  EXPECT_EQ(pt.x, 124);
  EXPECT_EQ(pt.y, 108);
  // The client area of top starts at (108, 81) on the screen, so (124, 108) becomes (16, 27).
  ScreenToClient(top, &pt);
  EXPECT_EQ(pt.x, 10 + 1 + 5);
  EXPECT_EQ(pt.y, 20 + 1 + 6);
  POINT pts[2] = {{0, 0}, {1, 1}};
  // Mapping from leaf to top adds that same (16, 27) to each point, which turns (1, 1) into (17,
  // 28).
  MapWindowPoints(leaf, top, pts, 2);
  EXPECT_EQ(pts[1].x, 17);
  EXPECT_EQ(pts[1].y, 28);
  // Moving the parent carries its children.
  MoveWindow(top, 0, 0, 600, 400, TRUE);
  // top moved from x = 100 to 0, so leaf goes from 124 to 24 without being moved itself.
  GetWindowRect(leaf, &r);
  EXPECT_EQ(r.left, 24);
  // This is the reverse of the client size check above: a wanted client rectangle grows by the
  // frame on each side, and by the caption at the top alone.
  RECT adjusted{0, 0, 100, 100};
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(adjusted.left, -8);
  EXPECT_EQ(adjusted.top, -31);
  EXPECT_EQ(adjusted.right, 108);
  EXPECT_EQ(adjusted.bottom, 108);
  DestroyWindow(top);
}

// ShowWindow returns whether the window was visible before, not whether the call worked. A child
// keeps its own visible state while its parent is hidden, and IsWindowVisible needs both.
TEST(ShowWindow, SendsShowWindowAndFollowsParents) {
  HWND p = Recorder::Create(WS_POPUP, 0, 0, 100, 100);
  HWND c = Recorder::Create(WS_CHILD, 0, 0, 10, 10, p, 1);
  Recorder::Clear();
  EXPECT_FALSE(ShowWindow(c, SW_SHOW));  // was hidden
  auto shows = Recorder::Entries(c, WM_SHOWWINDOW);
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_FALSE(IsWindowVisible(c));  // its parent is hidden
  ShowWindow(p, SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(c));
  Recorder::Clear();
  EXPECT_TRUE(ShowWindow(c, SW_SHOW));  // already visible: nothing sent
  EXPECT_TRUE(Recorder::Messages(c).empty());
  EXPECT_TRUE(ShowWindow(c, SW_HIDE));
  EXPECT_EQ(Recorder::Messages(c, {WM_SHOWWINDOW, WM_WINDOWPOSCHANGED}),
            (std::vector<UINT>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGED}));
  EXPECT_FALSE(ShowWindow(c, SW_HIDE));
  // A WS_POPUP window has no frame, so its maximised client width equals the whole width of the
  // work area.
  ShowWindow(p, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(p));
  RECT r;
  GetClientRect(p, &r);
  RECT work = mrv::ui::WindowSystem::WorkArea();
  EXPECT_EQ(r.right, work.right - work.left);
  ShowWindow(p, SW_RESTORE);
  GetWindowRect(p, &r);
  EXPECT_EQ(r.right - r.left, 100);
  DestroyWindow(p);
}

// EnableWindow returns whether the window was disabled before the call, so the first call gives
// FALSE. The second call changes nothing, which is why three calls leave two WM_ENABLE entries.
TEST(EnableWindow, SendsEnableOnChangeOnly) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  Recorder::Clear();
  EXPECT_FALSE(EnableWindow(w, FALSE));  // was enabled
  EXPECT_FALSE(IsWindowEnabled(w));
  EXPECT_TRUE(EnableWindow(w, FALSE));
  EXPECT_TRUE(EnableWindow(w, TRUE));
  auto enables = Recorder::Entries(w, WM_ENABLE);
  ASSERT_EQ(enables.size(), 2u);
  EXPECT_EQ(enables[0].wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(enables[1].wParam, static_cast<WPARAM>(TRUE));
  DestroyWindow(w);
}

TEST(GetSystemMetrics, FixedScreenAndOverrides) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  EXPECT_EQ(mrv::ui::WindowSystem::Dpi(), 96);
  // An override holds until ResetSystemMetrics drops it, after which the metric is 15 again.
  mrv::ui::WindowSystem::SetSystemMetric(SM_CXMENUCHECK, 20);
  EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), 20);
  mrv::ui::WindowSystem::ResetSystemMetrics();
  EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), 15);
  RECT work{};
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.bottom, 1040);
}

TEST(GetSystemMetrics, BarsAndIconsFollowTheDpiWhileFrameLinesStayThin) {
  struct Row {
    int index, at96, at144;
  } rows[] = {
      {SM_CYCAPTION, 23, 35}, {SM_CXVSCROLL, 17, 26}, {SM_CYMENU, 20, 30},     {SM_CXICON, 32, 48},
      {SM_CXSMICON, 16, 24},  {SM_CXMENUCHECK, 15, 23}, {SM_CXBORDER, 1, 1}, {SM_CXFIXEDFRAME, 3, 3},
      {SM_CXEDGE, 2, 2},      {SM_CXSCREEN, 1920, 1920},
  };
  for (int dpi : {96, 144}) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    for (const Row& r : rows) EXPECT_EQ(GetSystemMetrics(r.index), dpi == 96 ? r.at96 : r.at144) << r.index << " at " << dpi;
  }
  // The DPI is still 144 here, so an answer of 30 rather than 45 shows that a set metric is not
  // scaled.
  mrv::ui::WindowSystem::SetSystemMetric(SM_CYCAPTION, 30);  // a set metric is answered as set
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 30);
  mrv::ui::WindowSystem::ResetSystemMetrics();
  // Other tests count on 96 DPI, so it has to be put back.
  mrv::ui::WindowSystem::SetDpi(96);
}

// The handler changes the maximum width and leaves the rest of MINMAXINFO as it came, so the
// position stays at the default of -8, which puts the 8 px frame outside the work area.
TEST(ShowWindow, MaximiseAsksGetMinMaxInfo) {
  HWND w = Recorder::Create(WS_OVERLAPPEDWINDOW, 10, 10, 300, 200);
  Recorder::SetHandler(w, [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_GETMINMAXINFO) reinterpret_cast<MINMAXINFO*>(l)->ptMaxSize.x = 1024;
    return std::nullopt;
  });
  Recorder::Clear();
  ShowWindow(w, SW_MAXIMIZE);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, -8);
  EXPECT_EQ(r.top, -8);
  EXPECT_EQ(r.right - r.left, 1024);
  auto sizes = Recorder::Entries(w, WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
  // Restoring brings back the position and width from before maximising, not the handler's 1024.
  ShowWindow(w, SW_RESTORE);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right - r.left, 300);
  DestroyWindow(w);
}

// Positions add up from top at 500: a covers 510 to 610, a1 covers 515 to 535, and the hidden
// child covers 650 to 670. So 520 lies in a1, 560 in a alone, and 655 falls through to top.
TEST(WindowFromPoint, DeepestVisibleChild) {
  HWND top = Recorder::Create(WS_POPUP | WS_VISIBLE, 500, 500, 200, 200);
  HWND a = Recorder::Create(WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top, 1);
  HWND a1 = Recorder::Create(WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, a, 2);
  HWND hidden = Recorder::Create(WS_CHILD, 150, 150, 20, 20, top, 3);
  EXPECT_EQ(WindowFromPoint(POINT{520, 520}), a1);
  EXPECT_EQ(WindowFromPoint(POINT{560, 560}), a);
  EXPECT_EQ(WindowFromPoint(POINT{655, 655}), top);  // the hidden child does not count
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
  // These calls take coordinates relative to top's client area and, unless told otherwise, count
  // hidden children. A point inside top but in no counted child gives top itself; a point outside
  // gives null.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{155, 155}), hidden);
  EXPECT_EQ(ChildWindowFromPointEx(top, POINT{155, 155}, CWP_SKIPINVISIBLE), top);
  EXPECT_EQ(ChildWindowFromPointEx(top, POINT{20, 20}, CWP_ALL), a);  // immediate children only
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{-1, 5}), nullptr);
  DestroyWindow(top);
}
