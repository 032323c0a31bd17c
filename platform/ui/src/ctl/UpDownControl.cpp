// The up-down control: a position inside a range (by default 100 down to 0, so the up arrow lowers it), a
// buddy window it may place itself beside and write its position into (UDS_SETBUDDYINT), and for each
// arrow press UDN_DELTAPOS (the parent may refuse it) then WM_VSCROLL/WM_HSCROLL SB_THUMBPOSITION to the
// parent, and SB_ENDSCROLL when the press ends. A click on an arrow first gives an edit buddy the focus.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ControlPainter.h"
#include "ControlSupport.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/ctl/UpDownControl.h"

namespace mrv::ui::ctl {

namespace {

// Holds the state of a number-stepping control and runs it from one window procedure, which
// fetches a shared state object for each message and passes it to the helpers. Arrow clicks and
// arrow keys take the same path: re-read the number in the buddy, ask the parent, wrap or clamp
// the result, write it back, then send the scroll message. The position stays between the two
// range ends, because reads from the buddy are range-checked and both position and range changes
// clamp it. Parent and buddy code can run in the middle of a step, so the window is tested again
// afterwards.
struct UpDownState {
  int lower = 100;
  int upper = 0;
  int pos = 0;
  HWND buddy = nullptr;
  int base = 10;
  std::vector<UDACCEL> accel{UDACCEL{0, 1}};
  bool tracking = false;
};

using UpDownStatePtr = std::shared_ptr<UpDownState>;

// The range may run either way, so bounds checks use Low and High; only the step direction depends
// on which end is `upper`.
int Low(const UpDownState& s) { return std::min(s.lower, s.upper); }
int High(const UpDownState& s) { return std::max(s.lower, s.upper); }

// Base 16 shows the low 16 bits, so -1 becomes 0xFFFF. Base 10 groups the digits by threes unless
// UDS_NOTHOUSANDS is set: 1234567 gets commas at 4 and then 1, giving 1,234,567.
std::u16string Format(HWND hwnd, const UpDownState& s, int value) {
  std::string digits;
  if (s.base == 16) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04X", static_cast<unsigned>(value) & 0xFFFFu);
    digits = buffer;
  } else {
    // Widening before negating keeps the lowest int from overflowing. The sign goes on last so
    // that it isn't counted as a digit when the commas are placed.
    digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    if (!(StyleOf(hwnd) & UDS_NOTHOUSANDS))
      for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    if (value < 0) digits.insert(0, "-");
  }
  return std::u16string(digits.begin(), digits.end());
}

bool Parse(const UpDownState& s, std::u16string text, int* value) {
  std::string ascii;
  for (char16_t ch : text) {
    // Commas and spaces are dropped wherever they stand, so grouped text written by Format reads
    // back: "1,234" gives 1234.
    if (ch == u',' || ch == u' ') continue;
    if (ch > 0x7F) return false;
    ascii += static_cast<char>(ch);
  }
  if (ascii.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(ascii.c_str(), &end, s.base == 16 ? 16 : 10);
  // Anything left after the number rejects the whole text, so "12a" fails instead of reading as
  // 12.
  if (!end || *end) return false;
  *value = static_cast<int>(v);
  return true;
}

void WriteBuddy(HWND hwnd, const UpDownState& s) {
  if (s.buddy && ::IsWindow(s.buddy) && (StyleOf(hwnd) & UDS_SETBUDDYINT))
    ::SetWindowTextW(s.buddy, Format(hwnd, s, s.pos).c_str());
}

// Reads the buddy's number when UDS_SETBUDDYINT; answers false when its text is not a number in range.
bool ReadBuddy(HWND hwnd, UpDownState& s) {
  // Without a live buddy that mirrors the number there is nothing to read, so the stored position
  // counts as valid.
  if (!s.buddy || !::IsWindow(s.buddy) || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return true;
  int length = ::GetWindowTextLengthW(s.buddy);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  // The buffer has room for the terminator; trimming to the count actually copied keeps the
  // padding out of Parse.
  text.resize(static_cast<size_t>(::GetWindowTextW(s.buddy, text.data(), length + 1)));
  int value = 0;
  if (!Parse(s, text, &value) || value < Low(s) || value > High(s)) return false;
  s.pos = value;
  return true;
}

// Takes the control's width out of the buddy's own space, so the pair fills the rectangle the
// buddy had. With UDS_ALIGNRIGHT, a width of 16 and a buddy 100 wide at x 10, the buddy becomes 84
// wide and the control lands at x 94. Both must share a parent, since one set of parent
// coordinates places them both.
void Align(HWND hwnd, UpDownState& s) {
  DWORD style = StyleOf(hwnd);
  if (!s.buddy || !(style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)) || ::GetParent(s.buddy) != ::GetParent(hwnd)) return;
  RECT own{}, buddy{};
  ::GetWindowRect(hwnd, &own);
  ::GetWindowRect(s.buddy, &buddy);
  HWND parent = ::GetParent(hwnd);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&buddy), 2);
  int width = own.right - own.left, height = buddy.bottom - buddy.top;
  // A buddy narrower than the control ends at width 0, not at a negative width.
  int buddyWidth = std::max<int>(0, buddy.right - buddy.left - width);
  if (style & UDS_ALIGNRIGHT) {
    ::MoveWindow(s.buddy, buddy.left, buddy.top, buddyWidth, height, TRUE);
    ::MoveWindow(hwnd, buddy.left + buddyWidth, buddy.top, width, height, TRUE);
  } else {
    ::MoveWindow(s.buddy, buddy.left + width, buddy.top, buddyWidth, height, TRUE);
    ::MoveWindow(hwnd, buddy.left, buddy.top, width, height, TRUE);
  }
}

HWND SetBuddy(HWND hwnd, UpDownState& s, HWND buddy) {
  HWND previous = s.buddy;
  // A null or dead handle clears the buddy; the caller still gets the previous one back.
  s.buddy = buddy && ::IsWindow(buddy) ? buddy : nullptr;
  Align(hwnd, s);
  WriteBuddy(hwnd, s);
  return previous;
}

int SetPos(HWND hwnd, UpDownState& s, int pos) {
  int previous = s.pos;
  s.pos = std::clamp(pos, Low(s), High(s));
  WriteBuddy(hwnd, s);
  return previous;
}

// The message carries only the low 16 bits of the position; a parent with a wider range can ask
// for it with UDM_GETPOS32.
void ScrollToParent(HWND hwnd, UINT code, int pos) {
  HWND parent = ::GetParent(hwnd);
  if (!parent) return;
  UINT msg = (StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  ::SendMessageW(parent, msg, MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
}

bool IsEditBuddy(const UpDownState& s) {
  // A longer class name is cut to 15 characters, which still can't match "Edit".
  char16_t cls[16]{};
  return s.buddy && ::IsWindow(s.buddy) && ::GetClassNameW(s.buddy, cls, 16) && FoldEqual(cls, u"Edit");
}

// One step of an arrow: towards the upper end of the range for the up (or right) arrow.
void Step(HWND hwnd, UpDownState& s, bool up) {
  // A failed read leaves the last good position, and the step starts from there.
  ReadBuddy(hwnd, s);
  int increment = static_cast<int>(s.accel.empty() ? 1 : s.accel.front().nInc);
  // With the default range (lower 100, upper 0) the up arrow gives 1 * -1 * 1 = -1, so 50 goes to
  // 49.
  int delta = (up ? 1 : -1) * (s.upper < s.lower ? -1 : 1) * increment;
  NMUPDOWN nm{};
  nm.iPos = s.pos;
  nm.iDelta = delta;
  // A nonzero answer cancels the step. The parent may also change iDelta, which is why the next
  // position is computed from it afterwards, or destroy the control.
  if (SendNotify(hwnd, &nm.hdr, UDN_DELTAPOS) || !::IsWindow(hwnd)) return;
  int next = s.pos + nm.iDelta;
  if (next < Low(s) || next > High(s)) {
    // Wrapping jumps to the opposite end and drops the excess: in 0 to 100, a step to -1 lands on
    // 100.
    if (StyleOf(hwnd) & UDS_WRAP) next = next < Low(s) ? High(s) : Low(s);
    else next = std::clamp(next, Low(s), High(s));
  }
  SetPos(hwnd, s, next);
  if (::IsWindow(hwnd)) ScrollToParent(hwnd, SB_THUMBPOSITION, s.pos);
}

// True means the up arrow, which is the top half, or the right half under UDS_HORZ.
bool UpperHalf(HWND hwnd, LPARAM lParam) {
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  if (StyleOf(hwnd) & UDS_HORZ) return GET_X_LPARAM(lParam) >= rc.right / 2;
  return GET_Y_LPARAM(lParam) < rc.bottom / 2;
}

// One 1-pixel outline around both halves and a 1-pixel divider between them, like the outline.
void Paint(HWND hwnd, HDC dc) {
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  bool horizontal = (StyleOf(hwnd) & UDS_HORZ) != 0;
  ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
  HBRUSH line = ::GetSysColorBrush(COLOR_BTNSHADOW);
  ::FrameRect(dc, &rc, line);
  RECT first = rc, second = rc;
  ::InflateRect(&first, -1, -1);
  ::InflateRect(&second, -1, -1);
  RECT divider = rc;
  if (horizontal) {
    // The middle pixel belongs to the divider, so the second half starts one further on. A size of
    // 21 gives mid 10, with pixels 1 to 9 and 11 to 19 for the arrows.
    const int mid = rc.right / 2;
    first.right = mid;
    second.left = mid + 1;
    divider.left = mid;
    divider.right = mid + 1;
  } else {
    const int mid = rc.bottom / 2;
    first.bottom = mid;
    second.top = mid + 1;
    divider.top = mid;
    divider.bottom = mid + 1;
  }
  ::FillRect(dc, &divider, line);
  DrawArrow(dc, first, horizontal ? Arrow::Left : Arrow::Up);
  DrawArrow(dc, second, horizontal ? Arrow::Right : Arrow::Down);
}

}  // namespace

class UpDownControl {
 public:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

LRESULT UpDownControl::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) AttachState(hwnd, std::make_shared<UpDownState>());
  // This reference keeps the state alive until the call returns, even if a nested message destroys
  // the window and detaches it. Messages that arrive before WM_NCCREATE or after the detach find
  // no state and get default handling.
  UpDownStatePtr keep = StateOf<UpDownState>(hwnd);
  if (!keep) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  UpDownState& s = *keep;
  switch (msg) {
    case WM_CREATE:
      if (StyleOf(hwnd) & UDS_AUTOBUDDY) SetBuddy(hwnd, s, ::GetWindow(hwnd, GW_HWNDPREV));
      return 0;
    case WM_NCDESTROY:
      DetachState<UpDownState>(hwnd);
      return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, lParam, [&](HDC dc) { Paint(hwnd, dc); });
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // An edit buddy takes the focus, all its text selected, before the step changes it.
      if (IsEditBuddy(s)) {
        ::SetFocus(s.buddy);
        ::SendMessageW(s.buddy, EM_SETSEL, 0, -1);
        if (!::IsWindow(hwnd)) return 0;
      }
      ::SetCapture(hwnd);
      s.tracking = true;
      Step(hwnd, s, UpperHalf(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP:
      // A release without a press that began here must not send SB_ENDSCROLL.
      if (!s.tracking) return 0;
      s.tracking = false;
      if (::GetCapture() == hwnd) ::ReleaseCapture();
      ScrollToParent(hwnd, SB_ENDSCROLL, s.pos);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_RIGHT) Step(hwnd, s, true);
      else if (wParam == VK_DOWN || wParam == VK_LEFT) Step(hwnd, s, false);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT)
        ScrollToParent(hwnd, SB_ENDSCROLL, s.pos);
      return 0;
    case UDM_SETRANGE:
      // The upper end is in the low word and the lower end in the high word; the casts to short
      // keep negative limits, so 0xFFFF is -1.
      s.upper = static_cast<short>(LOWORD(lParam));
      s.lower = static_cast<short>(HIWORD(lParam));
      s.pos = std::clamp(s.pos, Low(s), High(s));
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
    case UDM_SETRANGE32:
      s.lower = static_cast<int>(wParam);
      s.upper = static_cast<int>(lParam);
      s.pos = std::clamp(s.pos, Low(s), High(s));
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s.lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s.upper;
      return 0;
    case UDM_SETPOS: return static_cast<WORD>(SetPos(hwnd, s, static_cast<short>(LOWORD(lParam))));
    case UDM_SETPOS32: return SetPos(hwnd, s, static_cast<int>(lParam));
    case UDM_GETPOS: {
      bool ok = ReadBuddy(hwnd, s);
      // The high word is 1 when the buddy's text was rejected; the low word then holds the last
      // good position.
      return MAKELONG(static_cast<WORD>(s.pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      bool ok = ReadBuddy(hwnd, s);
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
      return s.pos;
    }
    case UDM_SETBUDDY: return reinterpret_cast<LRESULT>(SetBuddy(hwnd, s, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s.buddy);
    case UDM_SETBASE: {
      // An unsupported base returns 0, which can't be mistaken for a previous base.
      if (wParam != 10 && wParam != 16) return 0;
      int previous = s.base;
      s.base = static_cast<int>(wParam);
      WriteBuddy(hwnd, s);
      return previous;
    }
    case UDM_GETBASE: return s.base;
    case UDM_SETACCEL: {
      auto* accel = reinterpret_cast<const UDACCEL*>(lParam);
      if (!accel || wParam == 0) return FALSE;
      s.accel.assign(accel, accel + wParam);
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* out = reinterpret_cast<UDACCEL*>(lParam);
      size_t n = std::min<size_t>(wParam, s.accel.size());
      if (out) std::copy_n(s.accel.begin(), n, out);
      // Returns the full number of entries, not the number copied, so a caller can learn the size
      // it needs by passing a count of 0.
      return static_cast<LRESULT>(s.accel.size());
    }
    default: return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

namespace {
bool UpDownChangesLook(HWND, UINT msg, WPARAM) {
  switch (msg) {
    case UDM_SETPOS:
    case UDM_SETPOS32:
    case UDM_SETRANGE:
    case UDM_SETRANGE32:
    case UDM_SETBUDDY:
    case UDM_SETBASE:
      return true;
    default: return false;
  }
}
// Initializing this constant registers the window class as a side effect; nothing here reads the
// atom, hence maybe_unused.
[[maybe_unused]] const ATOM kUpDownClass =
    RegisterControlClass(UPDOWN_CLASSW, &RepaintingProc<&UpDownControl::Proc, &UpDownChangesLook>, 0);
}  // namespace

}  // namespace mrv::ui::ctl
