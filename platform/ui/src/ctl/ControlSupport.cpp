// Helpers shared by the control procedures.
#include "ControlSupport.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/CaseFold.h"
#include "ui/draw/Paint.h"

namespace mrv::ui::ctl {

// Backs the header's helpers: parent notifications, folded comparison, bounded text copies and the
// repaint after a change. RepaintingProc passes each message's verdict to CallRepainting, which
// runs the control's own procedure first and invalidates the window afterwards. Both notification
// helpers send synchronously, so the parent's handler has finished, and may have destroyed the
// control, by the time they return.
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)); }

void NotifyParent(HWND hwnd, UINT code) {
  HWND parent = ::GetParent(hwnd);
  if (!parent) return;
  int id = ::GetDlgCtrlID(hwnd);
  ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                 reinterpret_cast<LPARAM>(hwnd));
}

LRESULT SendNotify(HWND hwnd, NMHDR* header, UINT code) {
  header->hwndFrom = hwnd;
  header->idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(hwnd));
  header->code = code;
  HWND parent = ::GetParent(hwnd);
  if (!parent) return 0;
  return ::SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

bool FoldEqual(std::u16string_view a, std::u16string_view b) { return CaseFold::Equal(a, b); }

bool FoldPrefix(std::u16string_view text, std::u16string_view prefix) {
  // The size test comes first, so a text shorter than the prefix fails before the cut; an empty
  // prefix matches any text.
  return text.size() >= prefix.size() && CaseFold::Equal(text.substr(0, prefix.size()), prefix);
}

int FoldCompare(std::u16string_view a, std::u16string_view b) { return CaseFold::Compare(a, b); }

int CopyText(std::u16string_view text, LPWSTR buffer, int max) {
  if (!buffer || max <= 0) return 0;
  // One unit of `max` is kept for the terminator: with max 4, "hello" is copied as "hel" and the
  // answer is 3.
  int n = std::min<int>(static_cast<int>(text.size()), max - 1);
  std::memcpy(buffer, text.data(), static_cast<size_t>(n) * sizeof(char16_t));
  buffer[n] = 0;
  return n;
}

std::u16string TextOf(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

bool ChangesEveryControl(HWND hwnd, UINT msg) {
  switch (msg) {
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_CAPTURECHANGED:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
      return true;
    case WM_MOUSEMOVE: return ::GetCapture() == hwnd;  // a drag: a selection or a pressed part follows
    default: return false;
  }
}

LRESULT CallRepainting(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, WNDPROC proc, bool changesLook) {
  // A stack rather than a flag, because painting one control can send messages that make another
  // paint; an entry stays until that window's paint call returns.
  thread_local std::vector<HWND> painting;
  if (msg == WM_PAINT || msg == WM_PRINTCLIENT) {
    painting.push_back(hwnd);
    const LRESULT result = proc(hwnd, msg, wParam, lParam);
    painting.pop_back();
    return result;
  }
  const LRESULT result = proc(hwnd, msg, wParam, lParam);
  // A window the message destroyed is not visible either: one look at the window table, not two, for each
  // of the thousands of messages that build a tree.
  if (changesLook && std::find(painting.begin(), painting.end(), hwnd) == painting.end() && ::IsWindowVisible(hwnd))
    ::InvalidateRect(hwnd, nullptr, TRUE);
  return result;
}

// The high bit of GetKeyState means held down; the low bit is the toggle state and is masked out.
bool ShiftDown() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool ControlDown() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace mrv::ui::ctl
