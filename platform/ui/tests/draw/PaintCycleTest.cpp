// The painting cycle: update regions, erase before paint, one WM_PAINT for several invalidations,
// UpdateWindow, clipping on the shared window surface, WM_PRINT, and the MFC paint DC classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Recorder.h"
#include "ui/draw/CClientDC.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/CWindowDC.h"
#include "ui/draw/Paint.h"

using uitest::Recorder;

namespace {

constexpr COLORREF kBack = RGB(0, 128, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// A recording window class whose background brush is kBack.
HWND MakeWindow(DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr) {
  static const bool registered = [] {
    Recorder::RegisterClasses();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Recorder::Proc;
    wc.hbrBackground = CreateSolidBrush(kBack);
    wc.lpszClassName = u"PaintCycleWindow";
    return RegisterClassExW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return Recorder::Create(style, x, y, cx, cy, parent, 0, u"PaintCycleWindow");
}

// Rectangles compared as text, so a failure shows both.
std::string Box(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

void Pump() {
  MSG m;
  for (int i = 0; i < 1000 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageW(&m);
}

COLORREF PixelOf(HWND hwnd, int x, int y) {
  HDC dc = GetDC(hwnd);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return c;
}

void Fill(HDC dc, RECT r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Paints the whole client area in `color` from WM_PAINT and logs "erase"/"paint" in order.
struct PaintLog {
  std::vector<std::string> events;
  PAINTSTRUCT last{};
  LRESULT eraseAnswer = -1;  // -1: the default erase
  void Attach(HWND hwnd, COLORREF color) {
    Recorder::SetHandler(hwnd, [this, color](HWND h, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
      if (msg == WM_ERASEBKGND) {
        events.push_back("erase");
        if (eraseAnswer >= 0) return eraseAnswer;
        return DefWindowProcW(h, msg, wParam, 0);
      }
      if (msg != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      events.push_back("paint");
      last = ps;
      RECT all{0, 0, 1000, 1000};
      Fill(dc, all, color);
      EndPaint(h, &ps);
      return 0;
    });
  }
};

}  // namespace

TEST(BeginPaint, ErasesBeforePaintingAndSeveralInvalidationsGiveOnePaint) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 10, 100, 80);
  Pump();
  PaintLog log;
  log.Attach(w, kRed);

  EXPECT_TRUE(InvalidateRect(w, nullptr, TRUE));
  EXPECT_TRUE(InvalidateRect(w, nullptr, FALSE));
  Pump();
  EXPECT_EQ(log.events, (std::vector<std::string>{"erase", "paint"}));
  EXPECT_FALSE(log.last.fErase);
  EXPECT_EQ(Box(log.last.rcPaint), Box(RECT{0, 0, 100, 80}));
  EXPECT_EQ(PixelOf(w, 50, 40), kRed);

  // Two rectangles without erase: one paint over their bounds, drawing reaches only the update region.
  log.events.clear();
  log.Attach(w, kGreen);
  RECT a{10, 10, 20, 20}, b{40, 30, 50, 40};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(Box(update), Box(RECT{10, 10, 50, 40}));
  Pump();
  EXPECT_EQ(log.events, (std::vector<std::string>{"paint"}));
  EXPECT_EQ(Box(log.last.rcPaint), Box(RECT{10, 10, 50, 40}));
  EXPECT_EQ(PixelOf(w, 15, 15), kGreen);
  EXPECT_EQ(PixelOf(w, 45, 35), kGreen);
  EXPECT_EQ(PixelOf(w, 30, 25), kRed) << "between the rectangles, outside the update region";
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  DestroyWindow(w);
}

TEST(BeginPaint, EraseAnswerAndValidation) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 10, 60, 40);
  Pump();
  PaintLog log;
  log.Attach(w, kRed);
  log.eraseAnswer = 0;  // the handler did not erase: the painter must
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  EXPECT_EQ(log.events, (std::vector<std::string>{"erase", "paint"}));
  EXPECT_TRUE(log.last.fErase);

  // Validated areas are not painted; validating all leaves nothing to paint.
  log.events.clear();
  RECT part{0, 0, 30, 40};
  InvalidateRect(w, nullptr, FALSE);
  ValidateRect(w, &part);
  RECT update{};
  GetUpdateRect(w, &update, FALSE);
  EXPECT_EQ(Box(update), Box(RECT{30, 0, 60, 40}));
  ValidateRect(w, nullptr);
  Pump();
  EXPECT_TRUE(log.events.empty());

  // The default erase fills with the class brush, in the update region only.
  Recorder::SetHandler(w, nullptr);
  RECT left{0, 0, 20, 40};
  InvalidateRect(w, &left, TRUE);
  UpdateWindow(w);
  EXPECT_EQ(PixelOf(w, 10, 20), kBack);
  EXPECT_EQ(PixelOf(w, 40, 20), kRed);
  DestroyWindow(w);
}

TEST(UpdateWindow, PaintsAtOnceAndOnlyWhenSomethingIsInvalid) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  Pump();
  PaintLog log;
  log.Attach(w, kRed);
  UpdateWindow(w);
  EXPECT_TRUE(log.events.empty());
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(log.events, (std::vector<std::string>{"paint"}));
  UpdateWindow(w);
  Pump();
  EXPECT_EQ(log.events.size(), 1u);
  EXPECT_FALSE(UpdateWindow(reinterpret_cast<HWND>(0x7fff1234)));
  DestroyWindow(w);
}

TEST(RedrawWindow, ChildrenFollowTheClipChildrenStyleAndTheFlags) {
  struct Case {
    DWORD parentStyle;
    UINT flags;  // 0: InvalidateRect
    bool childInvalid;
  };
  const Case cases[] = {
      {0, 0, true},
      {WS_CLIPCHILDREN, 0, false},
      {WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN, true},
      {0, RDW_INVALIDATE | RDW_NOCHILDREN, false},
  };
  for (const Case& c : cases) {
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE | c.parentStyle, 0, 0, 100, 100);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, parent);
    Pump();
    if (c.flags)
      RedrawWindow(parent, nullptr, nullptr, c.flags);
    else
      InvalidateRect(parent, nullptr, TRUE);
    RECT r{};
    EXPECT_EQ(GetUpdateRect(child, &r, FALSE) != FALSE, c.childInvalid) << c.parentStyle << " " << c.flags;
    DestroyWindow(parent);
  }

  // UPDATENOW paints the parent before its children.
  HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, parent);
  Pump();
  Recorder::Clear();
  RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::vector<HWND> painted;
  for (const auto& e : Recorder::Log())
    if (e.msg == WM_PAINT) painted.push_back(e.hwnd);
  EXPECT_EQ(painted, (std::vector<HWND>{parent, child}));
  DestroyWindow(parent);
}

// A parent without WS_CLIPCHILDREN paints over its children; a child painted before it (UpdateWindow, a
// later handle painted first) must be painted again, grandchildren under a clipping child included.
TEST(BeginPaint, AParentWithoutClipChildrenPaintingOverAChildPaintsTheChildAgain) {
  constexpr COLORREF kBlue = RGB(0, 0, 200);
  for (DWORD clip : {DWORD(0), DWORD(WS_CLIPCHILDREN)}) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 120, 120);
    HWND parent = MakeWindow(WS_CHILD | WS_VISIBLE | clip, 0, 0, 100, 100, top);
    HWND box = MakeWindow(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 60, 60, parent);
    HWND inner = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, box);
    PaintLog parentLog, boxLog, innerLog;
    parentLog.Attach(parent, kRed);
    boxLog.Attach(box, kGreen);
    innerLog.Attach(inner, kBlue);
    Pump();
    // Both invalid; the child subtree painted first, the parent left to the message loop.
    InvalidateRect(parent, nullptr, TRUE);
    RedrawWindow(box, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(PixelOf(parent, 15, 15), kGreen) << clip;
    Pump();
    EXPECT_EQ(PixelOf(parent, 5, 5), kRed) << clip;
    EXPECT_EQ(PixelOf(parent, 15, 15), kGreen) << clip;
    EXPECT_EQ(PixelOf(parent, 25, 25), kBlue) << clip;
    // Only the part the parent painted over comes again: a paint of the parent's corner leaves the box valid.
    boxLog.events.clear();
    RECT corner{0, 0, 5, 5};
    InvalidateRect(parent, &corner, FALSE);
    Pump();
    EXPECT_TRUE(boxLog.events.empty()) << clip;
    DestroyWindow(top);
  }
}

TEST(GetDC, ChildrenDrawIntoTheirPartOfTheSurfaceClipped) {
  for (DWORD clip : {DWORD(0), DWORD(WS_CLIPCHILDREN)}) {
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE | clip, 0, 0, 100, 100);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, parent);
    Pump();
    // The child's drawing lands at its place on the parent and goes no further.
    HDC dc = GetDC(child);
    Fill(dc, RECT{-50, -50, 200, 200}, kGreen);
    ReleaseDC(child, dc);
    EXPECT_EQ(PixelOf(parent, 25, 25), kGreen);
    EXPECT_EQ(PixelOf(parent, 10, 10), kBack);
    EXPECT_EQ(PixelOf(parent, 60, 60), kBack);
    // The parent's drawing covers the child only without WS_CLIPCHILDREN.
    dc = GetDC(parent);
    Fill(dc, RECT{0, 0, 100, 100}, kRed);
    ReleaseDC(parent, dc);
    EXPECT_EQ(PixelOf(child, 5, 5), clip ? kGreen : kRed) << clip;
    // A hidden child draws nothing.
    ShowWindow(child, SW_HIDE);
    dc = GetDC(child);
    Fill(dc, RECT{0, 0, 30, 30}, kGreen);
    ReleaseDC(child, dc);
    EXPECT_EQ(PixelOf(parent, 25, 25), clip ? kGreen : kRed);
    DestroyWindow(parent);
  }
  // Surfaces are per top-level window: two windows at the same place do not share pixels.
  HWND a = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
  HWND b = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
  Pump();
  HDC dc = GetDC(a);
  Fill(dc, RECT{0, 0, 40, 40}, kRed);
  ReleaseDC(a, dc);
  EXPECT_EQ(PixelOf(b, 5, 5), kBack);
  DestroyWindow(a);
  DestroyWindow(b);
  EXPECT_EQ(GetDC(a), nullptr);
}

TEST(GetDC, TheWindowsReachHoldsUnderAnyClipTheProgramSelects) {
  HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, parent);
  // Partly outside its parent: drawn into a copy, of which only the visible part comes back.
  HWND overhanging = MakeWindow(WS_CHILD | WS_VISIBLE, 80, 80, 40, 40, parent);
  Pump();
  HDC dc = GetDC(child);
  HRGN small = CreateRectRgn(0, 0, 5, 5);
  SelectClipRgn(dc, small);
  DeleteObject(small);
  const int saved = SaveDC(dc);
  SelectClipRgn(dc, nullptr);
  RestoreDC(dc, saved);
  SelectClipRgn(dc, nullptr);
  Fill(dc, RECT{-50, -50, 200, 200}, kGreen);
  EXPECT_EQ(GetPixel(dc, 29, 29), kGreen);
  ReleaseDC(child, dc);
  EXPECT_EQ(PixelOf(parent, 49, 49), kGreen);
  EXPECT_EQ(PixelOf(parent, 19, 19), kBack);
  EXPECT_EQ(PixelOf(parent, 50, 50), kBack);

  dc = GetDC(overhanging);
  Fill(dc, RECT{0, 0, 40, 40}, kRed);
  ReleaseDC(overhanging, dc);
  EXPECT_EQ(PixelOf(parent, 99, 99), kRed);
  EXPECT_EQ(PixelOf(parent, 79, 79), kBack);

  // The top-level window grows while a DC is out: what the DC draws still shows.
  dc = GetDC(child);
  MoveWindow(parent, 0, 0, 150, 150, TRUE);
  Pump();
  Fill(dc, RECT{0, 0, 30, 30}, kRed);
  ReleaseDC(child, dc);
  EXPECT_EQ(PixelOf(parent, 25, 25), kRed);
  DestroyWindow(parent);
}

TEST(DefPrint, PaintsFrameBackgroundClientAndChildrenIntoTheGivenDC) {
  HWND w = MakeWindow(WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 60, 60);
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, w);
  Recorder::SetHandler(child, [](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_PRINTCLIENT) return std::nullopt;
    Fill(reinterpret_cast<HDC>(wParam), RECT{0, 0, 20, 20}, kGreen);
    return 0;
  });
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 60, 60);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(mem, bmp);
  Fill(mem, RECT{0, 0, 60, 60}, kRed);

  SendMessageW(w, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CLIENT | PRF_CHILDREN);
  EXPECT_EQ(GetPixel(mem, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(GetPixel(mem, 5, 5), kBack);     // parent client (1,1 border) erased
  EXPECT_EQ(GetPixel(mem, 1 + 15, 1 + 15), kGreen);  // child at (10,10) of the client
  EXPECT_EQ(GetPixel(mem, 1 + 35, 1 + 35), kBack);

  // Client only: no frame, the child's place stays as it was.
  Fill(mem, RECT{0, 0, 60, 60}, kRed);
  SendMessageW(w, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_ERASEBKGND);
  EXPECT_EQ(GetPixel(mem, 0, 0), kBack);
  EXPECT_EQ(GetPixel(mem, 58, 58), kRed);  // outside the 58 x 58 client area

  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  DestroyWindow(w);
}

TEST(CPaintDC, PaintsTheUpdateRegionAndTheOtherDCsReachTheirAreas) {
  HWND w = MakeWindow(WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 50, 50);
  Pump();
  Recorder::SetHandler(w, [](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_PAINT) return std::nullopt;
    CPaintDC dc(CWnd::FromHandle(h));
    EXPECT_EQ(Box(dc.m_ps.rcPaint), Box(RECT{0, 0, 10, 10}));
    dc.FillSolidRect(0, 0, 48, 48, kGreen);
    return 0;
  });
  RECT corner{0, 0, 10, 10};
  InvalidateRect(w, &corner, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(PixelOf(w, 5, 5), kGreen);
  EXPECT_NE(PixelOf(w, 20, 20), kGreen);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  {
    CClientDC dc(CWnd::FromHandle(w));
    dc.FillSolidRect(20, 20, 5, 5, kRed);
  }
  EXPECT_EQ(PixelOf(w, 22, 22), kRed);
  {
    CWindowDC dc(CWnd::FromHandle(w));  // (0, 0) is the frame's corner
    dc.FillSolidRect(0, 0, 50, 50, kGreen);
  }
  HDC dc = GetWindowDC(w);
  EXPECT_EQ(GetPixel(dc, 0, 0), kGreen);
  ReleaseDC(w, dc);
  EXPECT_EQ(PixelOf(w, 22, 22), kGreen);
  Recorder::SetHandler(w, nullptr);
  DestroyWindow(w);
}

// Scrolling moves the pixels that stay shown, moves the pending paint with them, and leaves to paint the
// strip it uncovers and whatever would have come from under a child.
TEST(ScrollWindowEx, MovesPixelsAndThePendingPaintAndInvalidatesWhatItUncovers) {
  HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  ASSERT_NE(MakeWindow(WS_CHILD | WS_VISIBLE, 60, 70, 20, 10, window), nullptr);
  Pump();
  HDC dc = GetDC(window);
  Fill(dc, RECT{0, 40, 100, 50}, kRed);  // a red band at y 40..50, the child at y 70..80
  ReleaseDC(window, dc);
  ValidateRect(window, nullptr);
  const RECT corner{0, 90, 10, 100};
  InvalidateRect(window, &corner, FALSE);  // pending: a corner at y 90..100
  const RECT area{0, 10, 100, 100};
  HRGN left = CreateRectRgn(0, 0, 0, 0);
  RECT box{};
  EXPECT_NE(ScrollWindowEx(window, 0, -20, &area, &area, left, &box, SW_INVALIDATE), ERROR);
  EXPECT_EQ(PixelOf(window, 5, 25), kRed);   // the band moved up by 20
  EXPECT_EQ(PixelOf(window, 5, 45), kBack);  // and came from kBack at y 60..70
  EXPECT_EQ(PixelOf(window, 5, 5), kBack);   // above the area nothing moved
  EXPECT_EQ(Box(box), "0,50,100,100");  // the child's place as a source, then the uncovered strip
  EXPECT_TRUE(PtInRegion(left, 65, 55)) << "from under the child";
  EXPECT_FALSE(PtInRegion(left, 5, 55));
  EXPECT_TRUE(PtInRegion(left, 5, 85)) << "the uncovered strip";
  HRGN pending = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(window, pending, FALSE);
  EXPECT_TRUE(PtInRegion(pending, 5, 75)) << "the pending corner moved with its pixels";
  EXPECT_TRUE(PtInRegion(pending, 65, 55));
  EXPECT_FALSE(PtInRegion(pending, 5, 25));
  DeleteObject(left);
  DeleteObject(pending);
  DestroyWindow(window);
}
