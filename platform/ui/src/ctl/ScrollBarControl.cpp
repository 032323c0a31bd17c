// Scroll bars: the "ScrollBar" control (arrows, page areas and a thumb that report WM_HSCROLL/WM_VSCROLL
// requests to the parent and leave moving to it) and the standard bars of ordinary windows, whose values
// are kept per window. A window's bar shows and hides with the range as on Windows; hiding or showing
// changes WS_HSCROLL/WS_VSCROLL and so the client area.
#include <algorithm>
#include <map>
#include <mutex>

#include "ControlPainter.h"
#include "ControlSupport.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/draw/Paint.h"

namespace mrv::ui::ctl {

namespace {

// Turns mouse and key input on a bar into scroll requests and keeps each bar's range, page and
// position. Both kinds of bar use the same record and helpers: Apply takes values in and ends in
// Clamp, Fill hands them out. The control derives its geometry from LayOut for painting, hit
// testing and dragging, so the three agree. Standard bars keep their records in a map under one
// lock, and the functions at the end either forward SB_CTL to the control as a message or work on
// that map. A request does not move the bar; the position changes when a set message or function
// arrives.
struct ScrollData {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool tracking = false;
  UINT arrows = ESB_ENABLE_BOTH;
};

// Restores the record's invariant: max is not below min, page is at most the number of positions,
// and pos stops where the last page begins. With 0 to 100 and a page of 10, last is 100 - 9 = 91,
// so a pos of 95 becomes 91.
void Clamp(ScrollData& d) {
  if (d.max < d.min) d.max = d.min;
  UINT span = static_cast<UINT>(d.max - d.min) + 1;
  d.page = std::min(d.page, span);
  // The floor of 0 serves page 0, where page - 1 would be -1 and let pos run one past max.
  int last = d.max - std::max(static_cast<int>(d.page) - 1, 0);
  d.pos = std::clamp(d.pos, d.min, std::max(d.min, last));
}

// Takes in just the fields that fMask names and returns the position after clamping, which can
// differ from nPos.
int Apply(ScrollData& d, const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    d.min = info.nMin;
    d.max = info.nMax;
  }
  if (info.fMask & SIF_PAGE) d.page = info.nPage;
  if (info.fMask & SIF_POS) d.pos = info.nPos;
  // Clamping waits until the masked fields are in, because pos must be judged against the new
  // range and page. It also runs when no position was given, so a shrinking range pulls the old
  // one in.
  Clamp(d);
  return d.pos;
}

void Fill(const ScrollData& d, SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    info.nMin = d.min;
    info.nMax = d.max;
  }
  if (info.fMask & SIF_PAGE) info.nPage = d.page;
  if (info.fMask & SIF_POS) info.nPos = d.pos;
  // After a drag trackPos still holds its last value, so it counts only while tracking.
  if (info.fMask & SIF_TRACKPOS) info.nTrackPos = d.tracking ? d.trackPos : d.pos;
}

// The standard bars of ordinary windows. Handles are never reused, so an entry outliving its window is
// harmless.
struct WindowBars {
  // Indexed by SB_HORZ (0) and SB_VERT (1); callers turn away other bar values before indexing.
  ScrollData bar[2];
};

// Guards Bars(). The mutex is not recursive, so it must not be held across a call that can come
// back to these functions.
std::mutex& BarsLock() {
  static std::mutex lock;
  return lock;
}
// Allocated once and never deleted, so the map still exists for calls made while statics are being
// destroyed. The caller holds BarsLock.
std::map<HWND, WindowBars>& Bars() {
  static auto* bars = new std::map<HWND, WindowBars>();
  return *bars;
}


// --- The control ---

struct ScrollBarState {
  ScrollData data;
  // Distance from the thumb's leading edge to the pointer at the press; it keeps the thumb from
  // jumping to the pointer when a drag starts.
  int dragOffset = 0;
  // True from button down to button up, so a release whose press was not seen here sends no
  // SB_ENDSCROLL.
  bool pressed = false;
};

// SBS_HORZ is zero, so a bar is horizontal simply by lacking SBS_VERT.
bool IsVertical(HWND hwnd) { return (StyleOf(hwnd) & SBS_VERT) != 0; }

// Distances in pixels along the bar's long axis, from its top or left end. thumbStart already
// includes the first arrow.
struct Layout {
  int length;
  int arrow;
  int thumbStart;
  int thumbSize;
};

// Sizes the thumb as track * page / span and places it by scaling the position over the free
// track. A 200 by 16 bar with range 0 to 99, page 10 and pos 45 has arrows of 16, a track of 168,
// a thumb of 16 and last 90, so the thumb starts at 16 + 152 * 45 / 90 = 92.
Layout LayOut(HWND hwnd, const ScrollData& d) {
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  bool vertical = IsVertical(hwnd);
  int length = vertical ? rc.bottom : rc.right;
  int thickness = vertical ? rc.right : rc.bottom;
  // A bar too short for two square arrows shares its length between them: 20 long and 16 thick
  // gives arrows of 10 and no track.
  int arrow = std::min(thickness, length / 2);
  int track = std::max(0, length - 2 * arrow);
  int span = d.max - d.min + 1;
  // The product is taken in 64 bits because track times page can exceed an int. Page 0 gives no
  // proportion to show, so the thumb is then as long as an arrow.
  int thumb = d.page ? static_cast<int>(static_cast<long long>(track) * static_cast<int>(d.page) / std::max(1, span))
                     : arrow;
  // A huge range still leaves a thumb of 8 pixels to grab. The lower bound shrinks with the track
  // because std::clamp needs its low bound not above its high one.
  thumb = std::clamp(thumb, std::min(8, track), track);
  int last = d.max - std::max(static_cast<int>(d.page) - 1, 0);
  // At least 1, since last equals min when the page covers the whole range and the division below
  // needs a divisor.
  int range = std::max(1, last - d.min);
  // During a drag the thumb follows the pointer even if the parent has not set pos yet.
  int pos = d.tracking ? d.trackPos : d.pos;
  int start = arrow + static_cast<int>(static_cast<long long>(track - thumb) * (pos - d.min) / range);
  return Layout{length, arrow, start, thumb};
}

// Sends synchronously, so the parent may set this bar or even destroy it before the call returns.
// Only the low 16 bits of pos fit in the message: 70000 arrives as 4464, and a parent with a
// larger range reads SIF_TRACKPOS instead.
void Request(HWND hwnd, UINT code, int pos) {
  HWND parent = ::GetParent(hwnd);
  if (!parent) return;
  ::SendMessageW(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                 reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd, const ScrollData& d, HDC dc) {
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  FillBackground(hwnd, dc, WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR);
  Layout l = LayOut(hwnd, d);
  bool vertical = IsVertical(hwnd);
  // Turns a stretch along the bar into a rectangle across its full thickness, which keeps the
  // drawing below free of orientation tests.
  auto span = [&](int from, int to) {
    return vertical ? RECT{rc.left, from, rc.right, to} : RECT{from, rc.top, to, rc.bottom};
  };
  RECT first = span(0, l.arrow), last = span(l.length - l.arrow, l.length), thumb = span(l.thumbStart, l.thumbStart + l.thumbSize);
  DrawFace(dc, first, false, false);
  DrawFace(dc, last, false, false);
  DrawArrow(dc, first, vertical ? Arrow::Up : Arrow::Left);
  DrawArrow(dc, last, vertical ? Arrow::Down : Arrow::Right);
  if (l.thumbSize > 0) DrawFace(dc, thumb, false, false);
}

// The inverse of LayOut's start formula: on the bar traced there, a start of 92 gives (92 - 16) *
// 90 / 152 = 45. The pointer may run past either end, hence the final clamp.
int PosFromThumb(const ScrollData& d, const Layout& l, int thumbStart) {
  int track = l.length - 2 * l.arrow - l.thumbSize;
  int last = d.max - std::max(static_cast<int>(d.page) - 1, 0);
  // A thumb that fills the track cannot travel, and the division below would be by zero.
  if (track <= 0) return d.min;
  int pos = d.min + static_cast<int>(static_cast<long long>(thumbStart - l.arrow) * (last - d.min) / track);
  return std::clamp(pos, d.min, std::max(d.min, last));
}

}  // namespace

class ScrollBarControl {
 public:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

// State lives from WM_NCCREATE to WM_NCDESTROY, and messages outside that span go to
// DefWindowProcW. keep owns a share of the state for the whole call, so s and d stay valid if the
// parent destroys the control during a request.
LRESULT ScrollBarControl::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) AttachState(hwnd, std::make_shared<ScrollBarState>());
  auto keep = StateOf<ScrollBarState>(hwnd);
  if (!keep) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  ScrollBarState& s = *keep;
  ScrollData& d = s.data;
  switch (msg) {
    case WM_NCDESTROY:
      DetachState<ScrollBarState>(hwnd);
      return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN: {
      int at = IsVertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
      // The geometry is taken once, before a request can change it. Arrows are tested first, then
      // the page areas on both sides, so what remains is the thumb.
      Layout l = LayOut(hwnd, d);
      ::SetCapture(hwnd);
      s.pressed = true;
      if (at < l.arrow) Request(hwnd, SB_LINEUP, 0);
      else if (at >= l.length - l.arrow) Request(hwnd, SB_LINEDOWN, 0);
      else if (at < l.thumbStart) Request(hwnd, SB_PAGEUP, 0);
      else if (at >= l.thumbStart + l.thumbSize) Request(hwnd, SB_PAGEDOWN, 0);
      else {
        d.tracking = true;
        // Starting from pos means that a press without movement sends no SB_THUMBTRACK.
        d.trackPos = d.pos;
        s.dragOffset = at - l.thumbStart;
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (d.tracking) {
        int at = IsVertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
        int pos = PosFromThumb(d, LayOut(hwnd, d), at - s.dragOffset);
        // Several pixels can map to one position; the parent hears only of real changes.
        if (pos != d.trackPos) {
          d.trackPos = pos;
          Request(hwnd, SB_THUMBTRACK, pos);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (!s.pressed) return 0;
      s.pressed = false;
      if (::GetCapture() == hwnd) ::ReleaseCapture();
      if (d.tracking) {
        // The drag ends before the request goes out, so a parent that sets pos in its handler
        // moves the thumb, and one that ignores the request leaves it at the old pos.
        d.tracking = false;
        Request(hwnd, SB_THUMBPOSITION, d.trackPos);
      }
      // The parent may have destroyed the control while handling SB_THUMBPOSITION.
      if (::IsWindow(hwnd)) Request(hwnd, SB_ENDSCROLL, 0);
      return 0;
    case WM_KEYDOWN: {
      // Zero cannot mean "no request" here, because SB_LINEUP is 0.
      UINT code = 0xFFFF;
      switch (wParam) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: break;
      }
      if (code != 0xFFFF) Request(hwnd, code, 0);
      return 0;
    }
    case WM_KEYUP:
      if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_PRIOR ||
          wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
        Request(hwnd, SB_ENDSCROLL, 0);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, lParam, [&](HDC dc) { Paint(hwnd, d, dc); });
    case SBM_SETPOS: {
      // The answer is the position before the change, whereas SBM_SETSCROLLINFO answers with the
      // new one.
      int previous = d.pos;
      d.pos = static_cast<int>(wParam);
      Clamp(d);
      return previous;
    }
    case SBM_GETPOS: return d.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int previous = d.pos;
      d.min = static_cast<int>(wParam);
      d.max = static_cast<int>(lParam);
      Clamp(d);
      return previous;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = d.min;
      if (lParam) *reinterpret_cast<int*>(lParam) = d.max;
      return 0;
    case SBM_SETSCROLLINFO: {
      auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
      // A structure of the wrong size changes nothing and gets the present position.
      if (!info || info->cbSize != sizeof(SCROLLINFO)) return d.pos;
      // Asked to redraw, the bar repaints only when its thumb lands elsewhere: a grid sets its bars on
      // every key, and over thousands of rows the thumb moves by a pixel once in many.
      const Layout before = LayOut(hwnd, d);
      const int pos = Apply(d, *info);
      const Layout after = LayOut(hwnd, d);
      if (wParam && (before.thumbStart != after.thumbStart || before.thumbSize != after.thumbSize))
        ::InvalidateRect(hwnd, nullptr, TRUE);
      return pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!info || info->cbSize != sizeof(SCROLLINFO) || !(info->fMask & SIF_ALL)) return FALSE;
      Fill(d, *info);
      return TRUE;
    }
    case SBM_ENABLE_ARROWS: d.arrows = static_cast<UINT>(wParam); return TRUE;
    default: return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

namespace {
// Registers the class during static initialisation; nothing reads the atom.
[[maybe_unused]] const ATOM kScrollBarClass =
    RegisterControlClass(u"ScrollBar", &ScrollBarControl::Proc, CS_DBLCLKS | CS_PARENTDC);

DWORD BarStyle(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

// A bar is needed when the page is smaller than the number of positions. For 0 to 9 a page of 10
// shows everything and needs none, while a page of 9 does.
bool NeedsBar(const ScrollData& d) {
  return d.max > d.min && (d.page == 0 || static_cast<int>(d.page) <= d.max - d.min);
}
}  // namespace

}  // namespace mrv::ui::ctl

using namespace mrv::ui::ctl;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (!::IsWindow(hwnd) || !info || info->cbSize != sizeof(SCROLLINFO)) return 0;
  if (bar == SB_CTL) return static_cast<int>(::SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  int pos;
  bool needed;
  {
    // The lock covers only the record. ShowScrollBar below changes the frame, and a window's
    // handlers for that may call back in here, which would deadlock on a held mutex.
    std::lock_guard<std::mutex> lk(BarsLock());
    ScrollData& d = Bars()[hwnd].bar[bar];
    pos = Apply(d, *info);
    needed = NeedsBar(d);
  }
  bool visible = (StyleOf(hwnd) & BarStyle(bar)) != 0;
  // Setting only a position never shows or hides the bar, and SIF_DISABLENOSCROLL leaves its
  // visibility as it is.
  if ((info->fMask & (SIF_RANGE | SIF_PAGE)) && !(info->fMask & SIF_DISABLENOSCROLL) && needed != visible)
    ::ShowScrollBar(hwnd, bar, needed);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!::IsWindow(hwnd) || !info || info->cbSize != sizeof(SCROLLINFO)) return FALSE;
  if (bar == SB_CTL) return static_cast<BOOL>(::SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  if ((bar != SB_HORZ && bar != SB_VERT) || !(info->fMask & SIF_ALL)) return FALSE;
  std::lock_guard<std::mutex> lk(BarsLock());
  auto it = Bars().find(hwnd);
  // find is used rather than the index operator so that reading adds no entry. A window that has
  // the style but no stored values reports the defaults, 0 to 100 at position 0.
  if (it == Bars().end()) {
    if (!(StyleOf(hwnd) & BarStyle(bar))) return FALSE;
    Fill(ScrollData{}, *info);
    return TRUE;
  }
  Fill(it->second.bar[bar], *info);
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<int>(::SendMessageW(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
  // Read first, because SetScrollInfo answers with the new position and this function must return
  // the old one.
  int previous = GetScrollPos(hwnd, bar);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  ::SetScrollInfo(hwnd, bar, &info, redraw);
  return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  return ::GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

// Working through SetScrollInfo, an empty range such as 0 to 0 also hides a standard bar, and the
// stored page is cut to fit the new range.
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (!::IsWindow(hwnd)) return FALSE;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  ::SetScrollInfo(hwnd, bar, &info, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  BOOL ok = ::GetScrollInfo(hwnd, bar, &info);
  // On failure the outputs become 0 rather than keeping what the caller had in them.
  if (minPos) *minPos = ok ? info.nMin : 0;
  if (maxPos) *maxPos = ok ? info.nMax : 0;
  return ok;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!::IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) {
    ::ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : 0;
  if (!bits) return FALSE;
  DWORD style = StyleOf(hwnd);
  DWORD wanted = show ? (style | bits) : (style & ~bits);
  // An unchanged style costs no frame change, so repeated calls do not disturb the client area.
  if (wanted != style) {
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG>(wanted));
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (!::IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) return static_cast<BOOL>(::SendMessageW(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
  std::lock_guard<std::mutex> lk(BarsLock());
  // Creates the entry with default values if the window has none yet.
  auto& bars = Bars()[hwnd];
  if (bar == SB_HORZ || bar == SB_BOTH) bars.bar[SB_HORZ].arrows = arrows;
  if (bar == SB_VERT || bar == SB_BOTH) bars.bar[SB_VERT].arrows = arrows;
  return TRUE;
}
