// The dialog manager: the "#32770" window class, its default procedure (focus on activation, close as
// IDCANCEL, default button id, WM_NEXTDLGCTL) and the keyboard navigation of IsDialogMessageW.
#include <map>
#include <mutex>

#include "ui/mfc/CDialog.h"
#include "ui/mfc/MessageBoxes.h"

namespace {

// Per-dialog state kept outside the window, in a map keyed by handle. The defaults are also what
// Get returns for a dialog with no entry: no saved focus, no default button id, and the 8 by 16
// base units that GetDialogBaseUnits reports.
struct DialogData {
  HWND focusCtrl = nullptr;
  UINT defId = 0;
  int baseX = 8;
  int baseY = 16;
};

// Allocated once and never deleted, so the lock outlives static destruction at exit. It is not
// recursive: code holding it must not call Get or Update.
std::mutex& DataLock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}
std::map<HWND, DialogData>& Data() {
  static std::map<HWND, DialogData>* data = new std::map<HWND, DialogData>();
  return *data;
}

// Returns a copy, so callers can move the focus or send messages after the lock is released. A
// look-up adds no entry.
DialogData Get(HWND hDlg) {
  std::lock_guard<std::mutex> guard(DataLock());
  auto it = Data().find(hDlg);
  return it == Data().end() ? DialogData{} : it->second;
}

// Creates the entry with defaults if there is none, then runs f under the lock. Keep f to plain
// assignments: a message sent from it could re-enter DefDlgProcW and lock again.
template <class F>
void Update(HWND hDlg, F f) {
  std::lock_guard<std::mutex> guard(DataLock());
  f(Data()[hDlg]);
}

// The saved control may have been destroyed, hidden, disabled or moved to another parent since it
// was stored, so it is checked again before use.
bool CanTakeFocus(HWND hDlg, HWND hCtrl) {
  return hCtrl && ::IsWindow(hCtrl) && ::IsChild(hDlg, hCtrl) && ::IsWindowVisible(hCtrl) &&
         ::IsWindowEnabled(hCtrl);
}

HWND FirstTabStop(HWND hDlg) {
  for (HWND c = ::GetWindow(hDlg, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if ((::GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) && ::IsWindowVisible(c) && ::IsWindowEnabled(c)) return c;
  }
  return nullptr;
}

// Collects the visible, enabled tab stops among the direct children, in sibling order, and steps
// from the current one with wrap-around.
HWND NextTabStop(HWND hDlg, HWND from, bool previous) {
  std::vector<HWND> stops;
  for (HWND c = ::GetWindow(hDlg, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if ((::GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) && ::IsWindowVisible(c) && ::IsWindowEnabled(c))
      stops.push_back(c);
  if (stops.empty()) return nullptr;
  // The focus may sit in a control's own child (a combo box's edit).
  while (from && ::GetParent(from) != hDlg) from = ::GetParent(from);
  size_t n = stops.size();
  // Adding n first keeps the unsigned index from going below zero. With three stops, going back
  // from 0 gives (0 + 3 - 1) % 3 = 2, and going forward from 2 gives 0.
  for (size_t i = 0; i < n; ++i)
    if (stops[i] == from) return stops[previous ? (i + n - 1) % n : (i + 1) % n];
  // Reached when from is null or is not a tab stop itself: start at the matching end.
  return previous ? stops.back() : stops.front();
}

void FocusSavedControl(HWND hDlg) {
  DialogData d = Get(hDlg);
  HWND target = CanTakeFocus(hDlg, d.focusCtrl) ? d.focusCtrl : FirstTabStop(hDlg);
  if (target) ::SetFocus(target);
}

}  // namespace

namespace mrv::mfc {

LPCWSTR DialogClassName() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = &DefDlgProcW;
    wc.lpszClassName = u"#32770";
    ::RegisterClassW(&wc);
  });
  return u"#32770";
}

void SetDialogBaseUnits(HWND hDlg, int baseX, int baseY) {
  Update(hDlg, [&](DialogData& d) {
    d.baseX = baseX;
    d.baseY = baseY;
  });
}

void SetDialogFocusControl(HWND hDlg, HWND hCtrl) {
  Update(hDlg, [&](DialogData& d) { d.focusCtrl = hCtrl; });
}

}  // namespace mrv::mfc

LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }

BOOL MapDialogRect(HWND hDlg, LPRECT r) {
  if (!::IsWindow(hDlg) || !r) return FALSE;
  DialogData d = Get(hDlg);
  // Rounds halves away from zero, with a 64-bit product to avoid overflow. With base 6 and div 4,
  // 1 gives (6 + 2) / 4 = 2 and -1 gives (-6 - 2) / 4 = -2.
  auto mul = [](int v, int base, int div) { return static_cast<LONG>((static_cast<long long>(v) * base + (v >= 0 ? div / 2 : -div / 2)) / div); };
  r->left = mul(r->left, d.baseX, 4);
  r->right = mul(r->right, d.baseX, 4);
  r->top = mul(r->top, d.baseY, 8);
  r->bottom = mul(r->bottom, d.baseY, 8);
  return TRUE;
}

LRESULT DefDlgProcW(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(hDlg, focus)) mrv::mfc::SetDialogFocusControl(hDlg, focus);
      } else if (!HIWORD(wParam)) {
        // A nonzero high word means the window is minimized, and the focus is then left alone.
        FocusSavedControl(hDlg);
      }
      // DefWindowProcW is skipped because it would set the focus to the dialog itself.
      return 0;
    case WM_SETFOCUS:
      FocusSavedControl(hDlg);
      return 0;
    // The command is posted, so it is handled after this message returns. DefWindowProcW is not
    // reached, as it would destroy the window.
    case WM_CLOSE: {
      // The close box acts as the Cancel button, unless that button is disabled.
      HWND cancel = ::GetDlgItem(hDlg, IDCANCEL);
      if (cancel && !::IsWindowEnabled(cancel)) {
        ::MessageBeep(0);
        return 0;
      }
      ::PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID: {
      UINT id = Get(hDlg).defId;
      // Zero means no default id was set; IsDialogMessageW then falls back to IDOK.
      return id ? MAKELONG(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      Update(hDlg, [&](DialogData& d) { d.defId = static_cast<UINT>(wParam); });
      return TRUE;
    case WM_NEXTDLGCTL: {
      // A nonzero lParam makes wParam a control handle; otherwise wParam is a direction, nonzero
      // meaning backwards.
      HWND target = lParam ? reinterpret_cast<HWND>(wParam) : NextTabStop(hDlg, ::GetFocus(), wParam != 0);
      if (target) ::SetFocus(target);
      return 0;
    }
    case WM_ERASEBKGND: {
      // A dialog class has no brush: the dialog asks itself (WM_CTLCOLORDLG) and falls back to the face colour.
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (!dc) return 0;
      auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(hDlg, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hDlg)));
      if (!brush) brush = ::GetSysColorBrush(COLOR_3DFACE);
      RECT client{};
      ::GetClientRect(hDlg, &client);
      ::FillRect(dc, &client, brush);
      return TRUE;
    }
    // Drops the entry so that a later window reusing this handle starts from defaults. The guard's
    // scope ends before DefWindowProcW runs.
    case WM_NCDESTROY: {
      std::lock_guard<std::mutex> guard(DataLock());
      Data().erase(hDlg);
      break;
    }
    default:
      break;
  }
  return ::DefWindowProcW(hDlg, message, wParam, lParam);
}

BOOL IsDialogMessageW(HWND hDlg, LPMSG msg) {
  // FALSE leaves the message to the caller. TRUE means it was handled or already dispatched here,
  // so the caller must not dispatch it again.
  if (!hDlg || !msg || (msg->hwnd != hDlg && !::IsChild(hDlg, msg->hwnd))) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    // The control that receives the key may claim it; the message is then dispatched normally.
    UINT code = static_cast<UINT>(::SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
    if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))) {
      switch (msg->wParam) {
        case VK_TAB:
          if (!(code & DLGC_WANTTAB)) {
            bool previous = ::GetKeyState(VK_SHIFT) < 0;
            if (HWND next = NextTabStop(hDlg, ::GetFocus(), previous)) ::SetFocus(next);
            return TRUE;
          }
          break;
        case VK_RETURN: {
          LRESULT def = ::SendMessageW(hDlg, DM_GETDEFID, 0, 0);
          UINT id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
          HWND button = nullptr;
          // Enter on a focused push button presses that button rather than the default one: the button itself,
          // since buttons made at run time may share one id and a look-up by id would find another.
          if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            id = static_cast<UINT>(::GetDlgCtrlID(msg->hwnd));
            button = msg->hwnd;
          } else {
            // If no child has this id, button stays null and the command is still sent, with a
            // null control handle.
            button = ::GetDlgItem(hDlg, static_cast<int>(id));
          }
          if (button && !::IsWindowEnabled(button)) {
            ::MessageBeep(0);
            return TRUE;
          }
          ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
          return TRUE;
        }
        case VK_ESCAPE: {
          HWND cancel = ::GetDlgItem(hDlg, IDCANCEL);
          if (cancel && !::IsWindowEnabled(cancel)) {
            ::MessageBeep(0);
            return TRUE;
          }
          ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
          return TRUE;
        }
        default:
          break;
      }
    }
  }
  ::TranslateMessage(msg);
  ::DispatchMessageW(msg);
  return TRUE;
}
