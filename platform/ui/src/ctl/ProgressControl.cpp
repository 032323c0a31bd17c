// The progress bar: a range, a position kept inside it, a step that wraps round at the end, colours kept as
// given, and the marquee animation on a window timer (default period 30 ms).
#include <algorithm>

#include "ControlPainter.h"
#include "ControlSupport.h"
#include "ui/WindowSystem.h"
#include "ui/ctl/ProgressControl.h"

namespace mrv::ui::ctl {

namespace {

// Implements the progress bar's window class. Its window procedure attaches a state object at
// WM_NCCREATE, looks it up for the messages that follow and detaches it at WM_NCDESTROY. Messages
// that move the bar go through SetPos, which holds the position inside the range, and Paint works
// out the filled part from the state. For a marquee the timer only counts steps; Paint derives the
// block's place from that count. GetProgressMarquee gives other code a copy of the marquee state.
constexpr UINT_PTR kMarqueeTimer = 1;

struct ProgressState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  COLORREF barColor = CLR_DEFAULT;
  COLORREF bkColor = CLR_DEFAULT;
  int state = PBST_NORMAL;
  ProgressMarquee marquee;
};

// Each limit keeps only its low 16 bits, so a limit of 70000 is reported as 4464; PBM_GETRANGE
// gives the full values.
LRESULT PackedRange(const ProgressState& s) { return MAKELONG(static_cast<WORD>(s.low), static_cast<WORD>(s.high)); }

int SetPos(ProgressState& s, int pos) {
  int previous = s.pos;
  // std::clamp needs low <= high, so a reversed range puts the position at low.
  s.pos = s.high >= s.low ? std::clamp(pos, s.low, s.high) : s.low;
  return previous;
}

// A light trough inside a 1-pixel grey outline, so the empty part stands apart from the window, and the
// filled part in the bar colour (green by default, as the system's bars are); a marquee is a block that
// moves on with each timer step.
void Paint(HWND hwnd, const ProgressState& s, HDC dc) {
  RECT outline{};
  ::GetClientRect(hwnd, &outline);
  bool vertical = (StyleOf(hwnd) & PBS_VERTICAL) != 0;
  FillColor(dc, outline, RGB(188, 188, 188));
  RECT rc = outline;
  ::InflateRect(&rc, -1, -1);
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  FillColor(dc, rc, s.bkColor == CLR_DEFAULT ? RGB(230, 230, 230) : s.bkColor);
  COLORREF bar = s.barColor == CLR_DEFAULT ? RGB(6, 176, 37) : s.barColor;
  int length = vertical ? rc.bottom - rc.top : rc.right - rc.left;
  RECT filled = rc;
  if ((StyleOf(hwnd) & PBS_MARQUEE) && s.marquee.running) {
    // The block starts just outside the trough and leaves it completely before it returns. With
    // length 200 the block is 50, and at step 12 it starts at 60 % 250 - 50 = 10; step 50 brings
    // it back to -50. The lines below clip it to the trough, and a vertical bar runs upwards.
    int block = std::max(1, length / 4), start = (s.marquee.steps * 5) % (length + block) - block;
    if (vertical) filled = RECT{rc.left, std::max(rc.top, rc.bottom - start - block), rc.right, std::min(rc.bottom, rc.bottom - start)};
    else filled = RECT{std::max(rc.left, rc.left + start), rc.top, std::min(rc.right, rc.left + start + block), rc.bottom};
  } else {
    int span = s.high - s.low;
    // The product is taken in 64 bits because a 32-bit range could overflow it. At length 150,
    // position 40 of 0 to 100 fills 60 pixels; an empty or reversed range fills none.
    int done = span > 0 ? static_cast<int>(static_cast<long long>(length) * (s.pos - s.low) / span) : 0;
    if (vertical) filled.top = rc.bottom - done;
    else filled.right = rc.left + done;
  }
  if (filled.right > filled.left && filled.bottom > filled.top) FillColor(dc, filled, bar);
}

}  // namespace

class ProgressControl {
 public:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

LRESULT ProgressControl::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) AttachState(hwnd, std::make_shared<ProgressState>());
  auto keep = StateOf<ProgressState>(hwnd);
  // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when there is no state
  // yet.
  if (!keep) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  ProgressState& s = *keep;
  switch (msg) {
    case WM_NCDESTROY:
      DetachState<ProgressState>(hwnd);
      return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    // Mouse input passes through the bar to the window beneath it.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, lParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      LRESULT previous = PackedRange(s);
      if (msg == PBM_SETRANGE) {
        // The short casts keep the sign, so the 16-bit message can set negative limits too.
        s.low = static_cast<short>(LOWORD(lParam));
        s.high = static_cast<short>(HIWORD(lParam));
      } else {
        s.low = static_cast<int>(wParam);
        s.high = static_cast<int>(lParam);
      }
      // Brings the old position into the new range: 80 becomes 50 when the range shrinks to 0 to
      // 50.
      SetPos(s, s.pos);
      return previous;
    }
    case PBM_GETRANGE:
      if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{s.low, s.high};
      return wParam ? s.low : s.high;
    case PBM_SETPOS: return SetPos(s, static_cast<int>(wParam));
    case PBM_DELTAPOS: return SetPos(s, s.pos + static_cast<int>(wParam));
    case PBM_GETPOS: return s.pos;
    case PBM_SETSTEP: {
      int previous = s.step;
      s.step = static_cast<int>(wParam);
      return previous;
    }
    case PBM_GETSTEP: return s.step;
    case PBM_STEPIT: {
      int next = s.pos + s.step, span = s.high - s.low;
      // Past the end the bar starts over from the beginning.
      if (span > 0 && next > s.high) next = s.low + (next - s.low) % span;
      // A negative step wraps the other way: position 5 with step -10 makes -5, which becomes 95.
      if (span > 0 && next < s.low) next = s.high - (s.low - next) % span;
      return SetPos(s, next);
    }
    case PBM_SETBARCOLOR: {
      COLORREF previous = s.barColor;
      s.barColor = static_cast<COLORREF>(lParam);
      return previous;
    }
    case PBM_GETBARCOLOR: return s.barColor;
    case PBM_SETBKCOLOR: {
      COLORREF previous = s.bkColor;
      s.bkColor = static_cast<COLORREF>(lParam);
      return previous;
    }
    case PBM_GETBKCOLOR: return s.bkColor;
    case PBM_SETSTATE: {
      // A value outside the known states changes nothing and returns 0, which is none of them.
      if (wParam < PBST_NORMAL || wParam > PBST_PAUSED) return 0;
      int previous = s.state;
      s.state = static_cast<int>(wParam);
      return previous;
    }
    case PBM_GETSTATE: return s.state;
    case PBM_SETMARQUEE:
      if (!(StyleOf(hwnd) & PBS_MARQUEE)) return TRUE;
      if (wParam) {
        s.marquee.running = true;
        s.marquee.intervalMs = lParam ? static_cast<UINT>(lParam) : 30;
        // Starting again while running restarts the animation, and SetTimer with the same id
        // replaces the old timer.
        s.marquee.steps = 0;
        ::SetTimer(hwnd, kMarqueeTimer, s.marquee.intervalMs, nullptr);
      } else {
        s.marquee.running = false;
        ::KillTimer(hwnd, kMarqueeTimer);
      }
      return TRUE;
    case WM_TIMER:
      // A tick already queued when the timer was stopped can still arrive; the running check
      // ignores it.
      if (wParam == kMarqueeTimer && s.marquee.running) {
        ++s.marquee.steps;
        WindowSystem::SetPaintPending(hwnd, true);
      }
      return 0;
    default: return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

namespace {
// Registers the class while static objects are initialised; the value itself is not read.
[[maybe_unused]] const ATOM kProgressClass = RegisterControlClass(PROGRESS_CLASSW, &ProgressControl::Proc, 0);
}  // namespace

}  // namespace mrv::ui::ctl

namespace mrv::ui {

bool GetProgressMarquee(HWND bar, ProgressMarquee* marquee) {
  char16_t cls[32] = {};
  // The class is checked before the state is fetched, so any other kind of window gives false and
  // leaves *marquee as it was.
  if (!marquee || !::IsWindow(bar) || !::GetClassNameW(bar, cls, 32) || !ctl::FoldEqual(cls, PROGRESS_CLASSW))
    return false;
  auto s = ctl::StateOf<ctl::ProgressState>(bar);
  if (!s) return false;
  *marquee = s->marquee;
  return true;
}

}  // namespace mrv::ui
