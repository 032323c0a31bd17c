// The default window procedure: the stored text and font, the non-client frame and hit test, WM_CLOSE
// destroying the window, WM_MOVE/WM_SIZE out of WM_WINDOWPOSCHANGED, and the messages a child passes up
// to its parent (mouse activation, cursor, context menu, wheel).
#include <cstring>

#include "UiState.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Paint.h"

using namespace mrv::ui;

namespace {

// Narrows the answer from the outside in: off the window, client area, border ring, caption,
// scroll bars, then whatever is left. pt is in screen coordinates; the client and scroll bar tests
// use the copy converted to client coordinates.
LRESULT NonClientHitTest(HWND hwnd, POINT pt) {
  RECT window;
  if (!GetWindowRect(hwnd, &window) || !PtInRect(&window, pt)) return HTNOWHERE;
  POINT client{pt};
  ScreenToClient(hwnd, &client);
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (PtInRect(&rc, client)) return HTCLIENT;
  DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  DWORD ex = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  RECT f = FrameInsets(style, ex, false, false);
  // The left inset serves as the border thickness on all four sides, and the top inset beyond it
  // is the caption. With insets of 4 left and 27 top, the caption band is the 23 rows below the
  // top border.
  const int border = f.left;
  RECT inner{window.left + border, window.top + border, window.right - border, window.bottom - border};
  // PtInRect leaves out the right and bottom edges, which is why the tests below use >= there. For
  // a window from 0 to 100 with a border of 4, x = 95 is still inside and x = 96 is border.
  if (!PtInRect(&inner, pt)) {
    if (!(style & WS_THICKFRAME)) return HTBORDER;
    const bool left = pt.x < inner.left, right = pt.x >= inner.right;
    if (pt.y < inner.top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (pt.y >= inner.bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    // The point is outside inner but neither above nor below it, so it must be beside it.
    return left ? HTLEFT : HTRIGHT;
  }
  // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared; a plain nonzero
  // test would give a caption to a window that only has a border.
  if ((style & WS_CAPTION) == WS_CAPTION && pt.y < inner.top + (f.top - border)) return HTCAPTION;
  // The bars lie just outside the client rectangle. The vertical one is tested first, so the
  // corner where both meet counts as HTVSCROLL.
  if ((style & WS_VSCROLL) && client.x >= rc.right) return HTVSCROLL;
  if ((style & WS_HSCROLL) && client.y >= rc.bottom) return HTHSCROLL;
  return (style & WS_CHILD) ? HTBORDER : HTMENU;
}

// GetParent gives the owner for a popup, so the style is checked first; messages climb through
// real children and stop at the top-level window.
HWND ParentOfChild(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  return (style & WS_CHILD) ? GetParent(hwnd) : nullptr;
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  UiState& s = State();
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // A window name may be a resource ordinal packed into the pointer, which must not be read as
      // a string.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        std::lock_guard<std::mutex> lk(s.lock);
        if (Window* w = FindWindowLocked(hwnd)) w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // When wParam is TRUE, lParam points to NCCALCSIZE_PARAMS, whose first member is this same
      // rectangle, so one cast serves both forms.
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = FindWindowLocked(hwnd);
      if (!w) return 0;
      RECT f = FrameInsets(w->style, w->exStyle, true, !w->parent && !(w->style & WS_CHILD) && w->id != 0);
      r->left += f.left;
      r->top += f.top;
      // A window smaller than its frame gets an empty client area, not an inverted one: with left
      // 0, right 6 and insets of 4, left becomes 4 and right is max(4, 2) = 4.
      r->right = std::max(r->left, r->right - f.right);
      r->bottom = std::max(r->top, r->bottom - f.bottom);
      return 0;
    }
    // The macros sign-extend, so points with negative screen coordinates survive the unpacking.
    case WM_NCHITTEST: return NonClientHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT: {
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = FindWindowLocked(hwnd);
      if (!w) return FALSE;
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      w->text = text ? text : u"";
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      int max = static_cast<int>(wParam);
      if (!buffer || max <= 0) return 0;
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = FindWindowLocked(hwnd);
      if (!w) {
        // The caller gets a terminated string even when the window is unknown.
        buffer[0] = 0;
        return 0;
      }
      // max includes the terminator: with max = 5 and a text of 8 characters, 4 are copied, the
      // terminator goes to index 4 and 4 is returned.
      int n = std::min<int>(static_cast<int>(w->text.size()), max - 1);
      std::memcpy(buffer, w->text.data(), static_cast<size_t>(n) * sizeof(char16_t));
      buffer[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = FindWindowLocked(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_SETFONT: {
      {
        std::lock_guard<std::mutex> lk(s.lock);
        if (Window* w = FindWindowLocked(hwnd)) w->font = reinterpret_cast<HFONT>(wParam);
      }
      // The low word of lParam is the caller's redraw flag. The UI lock has been released by the
      // inner block before this call.
      if (LOWORD(lParam)) WindowSystem::SetPaintPending(hwnd, true);
      return 0;
    }
    case WM_SETICON: {
      // The window keeps the handles only; the caller owns the icons.
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = FindWindowLocked(hwnd);
      if (!w) return 0;
      // Every value other than ICON_BIG, ICON_SMALL2 included, sets the small icon.
      HICON& slot = wParam == ICON_BIG ? w->icon : w->iconSmall;
      HICON previous = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: {
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = FindWindowLocked(hwnd);
      if (!w) return 0;
      // ICON_SMALL2 falls back on the big icon when no small one was set.
      HICON icon = wParam == ICON_BIG ? w->icon : wParam == ICON_SMALL2 && !w->iconSmall ? w->icon : w->iconSmall;
      return reinterpret_cast<LRESULT>(icon);
    }
    case WM_GETFONT: {
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = FindWindowLocked(hwnd);
      return w ? reinterpret_cast<LRESULT>(w->font) : 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a WM_SYSCOMMAND code are reserved for the system, so 0xF063 must
      // still match SC_CLOSE, 0xF060.
      switch (wParam & 0xFFF0) {
        // Sent as WM_CLOSE instead of destroying directly, so the window's own procedure can
        // refuse; only when it passes the message on does the case above destroy the window.
        case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!wp) return 0;
      RECT client{};
      DWORD style = 0;
      {
        // Position and style are copied out because the sends below run window procedures and take
        // this lock themselves; std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lk(s.lock);
        Window* w = FindWindowLocked(hwnd);
        if (!w) return 0;
        client = w->rcClient;
        style = w->style;
      }
      // WM_MOVE goes out before WM_SIZE. A procedure that keeps WM_WINDOWPOSCHANGED to itself gets
      // neither from here.
      if (!(wp->flags & SWP_NOCLIENTMOVE)) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
      if (!(wp->flags & SWP_NOCLIENTSIZE)) {
        WPARAM kind = (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessageW(hwnd, WM_SIZE, kind, MAKELPARAM(client.right - client.left, client.bottom - client.top));
      }
      return 0;
    }
    case WM_ACTIVATE:
      // The high word is the minimized flag ActivateWindow fills in. ActivateWindow records the
      // new active window before sending this, so SetFocus finds it active and does not start
      // another activation.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_MOUSEACTIVATE:
      if (HWND parent = ParentOfChild(hwnd)) {
        // The parent answers first, and its default handling asks its own parent in turn, so the
        // outermost nonzero answer wins; if none is given, the window is activated.
        if (LRESULT r = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      if (HWND parent = ParentOfChild(hwnd)) {
        if (SendMessageW(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      }
      return FALSE;
    case WM_RBUTTONUP: {
      // The right button's release asks for a context menu at the screen point.
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &pt);
      SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    // Bit 29 of lParam says Alt was held. Without it, this message can also mean a key pressed
    // while no window had the focus.
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window; a window that wants to keep it swallows the key.
      if (wParam == VK_F4 && (lParam & (1 << 29)))
        SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      // The parameters go up unchanged, so a context menu's wParam still names the window that was
      // clicked.
      if (HWND parent = ParentOfChild(hwnd)) return SendMessageW(parent, msg, wParam, lParam);
      return 0;
    case WM_PAINT:
      if (auto handler = CurrentPaintHandler()) handler(hwnd);
      // Cleared even when no handler is installed; a flag left set would make message retrieval
      // return WM_PAINT again and again. DispatchMessageW clears it too, but a WM_PAINT that was
      // sent does not pass through there.
      WindowSystem::SetPaintPending(hwnd, false);
      return 0;
    case WM_ERASEBKGND: return mrv::ui::draw::DefEraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_NCPAINT: mrv::ui::draw::DefNcPaint(hwnd); return 0;
    case WM_PRINT: mrv::ui::draw::DefPrint(hwnd, reinterpret_cast<HDC>(wParam), lParam); return 0;
    default: return 0;
  }
}
