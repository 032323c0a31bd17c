// The test controls and the log of the class-layer tests.
#include "MfcTestSupport.h"

#include <mutex>

#include "ui/WinUser.h"
#include "ui/mfc/AfxDefs.h"

namespace mfctest {

// One log for the whole process, built on first use. Callers get the vector itself, so they can
// clear it between steps; entries stay until someone does.
std::vector<Logged>& Log() {
  static std::vector<Logged> log;
  return log;
}

namespace {

// Packs the control id into the low word and the code into the high word, as WM_COMMAND expects.
// It is sent, not posted, so the parent has handled it on return.
void Notify(HWND hwnd, UINT code) {
  ::SendMessageW(::GetParent(hwnd), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFOCUS:
      Log().push_back({"button", msg, 0});
      break;
    case WM_LBUTTONDOWN:
      ::SetFocus(hwnd);
      return 0;
    case WM_LBUTTONUP:
    case BM_CLICK:
      Notify(hwnd, BN_CLICKED);
      return 0;
    case BM_GETCHECK:
      // User data starts at zero in a new window, which equals BST_UNCHECKED, so no set-up is
      // needed.
      return ::GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    case BM_SETCHECK:
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_BUTTON;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFOCUS:
      Log().push_back({"edit", msg, 0});
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      ::SetFocus(hwnd);
      return 0;
    case WM_SETTEXT: {
      // The default procedure stores the text first, so a parent that reads the control in its
      // EN_CHANGE handler gets the new text.
      LRESULT r = ::DefWindowProcW(hwnd, msg, wParam, lParam);
      Notify(hwnd, EN_CHANGE);
      return r;
    }
    case WM_GETDLGCODE:
      return DLGC_HASSETSEL | DLGC_WANTCHARS;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterControls() {
  static std::once_flag once;
  // Every fixture's SetUp comes through here, and registering a class name a second time would
  // fail.
  std::call_once(once, [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ButtonProc;
    wc.lpszClassName = u"MfcTestButton";
    ::RegisterClassW(&wc);
    // The structure is used again for the second class; only the procedure and the name differ.
    wc.lpfnWndProc = &EditProc;
    wc.lpszClassName = u"MfcTestEdit";
    ::RegisterClassW(&wc);
  });
}

}  // namespace mfctest
