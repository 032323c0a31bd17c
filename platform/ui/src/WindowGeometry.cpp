// Window rectangles, the non-client frame, positioning with its synchronous messages, coordinate mapping,
// hit testing, showing and enabling. Rectangles are kept relative to the parent's client area, so moving
// a parent moves its children with it.
#include <algorithm>

#include "UiState.h"
#include "base/LastError.h"
#include "base/Threads.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Paint.h"

using namespace mrv::ui;

namespace mrv::ui {

// Works out where windows lie, changes their place, order and visibility, and converts between
// screen and client coordinates. SetWindowPos is the centre: MoveWindow, BringWindowToTop and
// ShowWindow go through it, and it sends the position messages, stores both rectangles and asks
// for repainting. State is touched only in short locked stretches, and the lock is released before
// a message is sent. A receiver may change or destroy the window, so code that needs it after a
// message looks it up again by handle instead of keeping the pointer.
RECT FrameInsets(DWORD style, DWORD exStyle, bool withScrollBars, bool menu) {
  int border = 0;
  // The widest frame is tested first because the styles overlap: WS_CAPTION contains both
  // WS_BORDER and WS_DLGFRAME, so a captioned window without WS_THICKFRAME gets the fixed frame
  // and not the thin border.
  if (style & WS_THICKFRAME)
    border = GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    border = GetSystemMetrics(SM_CXFIXEDFRAME);
  else if (style & WS_BORDER)
    border = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) border += GetSystemMetrics(SM_CXBORDER);
  RECT r{border, border, border, border};
  // WS_CAPTION is two bits, so both must be set; a plain nonzero test would give a caption to a
  // window that has only WS_BORDER.
  if ((style & WS_CAPTION) == WS_CAPTION)
    r.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (menu) r.top += GetSystemMetrics(SM_CYMENU);
  if (withScrollBars) {
    if (style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
  }
  return r;
}

// Adds up the client offsets from the window to its top-level ancestor, whose own offset is
// already in screen coordinates. A child at (10, 20) in a parent whose client area starts at (100,
// 130) gives (110, 150).
POINT ClientOriginLocked(const Window& w) {
  POINT p{w.rcClient.left, w.rcClient.top};
  if (w.parent) {
    if (Window* parent = FindWindowLocked(w.parent)) {
      POINT o = ClientOriginLocked(*parent);
      p.x += o.x;
      p.y += o.y;
    }
  }
  return p;
}

RECT WindowRectScreenLocked(const Window& w) {
  RECT r = w.rcWindow;
  if (w.parent) {
    if (Window* parent = FindWindowLocked(w.parent)) {
      // rcWindow is relative to the parent's client area, so the parent's origin is added and not
      // the window's own.
      POINT o = ClientOriginLocked(*parent);
      OffsetRect(&r, o.x, o.y);
    }
  }
  return r;
}

}  // namespace mrv::ui

namespace {

// Moves the point by the window's client origin: +1 towards the screen, -1 back.
BOOL ShiftByClientOrigin(HWND hwnd, POINT* point, int sign) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowOrFailLocked(hwnd);
  if (!w) return FALSE;
  POINT o = ClientOriginLocked(*w);
  point->x += sign * o.x;
  point->y += sign * o.y;
  return TRUE;
}

RECT ClientRectScreenLocked(const Window& w) {
  POINT o = ClientOriginLocked(w);
  return RECT{o.x, o.y, o.x + (w.rcClient.right - w.rcClient.left), o.y + (w.rcClient.bottom - w.rcClient.top)};
}

// The list that holds the window's place in the z-order. Null means it has none to change: it is
// message-only, or its parent is no longer in the table.
std::vector<HWND>* SiblingListLocked(Window& w) {
  if (w.parent) {
    Window* p = FindWindowLocked(w.parent);
    return p ? &p->children : nullptr;
  }
  return w.messageOnly ? nullptr : &State().topLevel;
}

// A window counts as containing itself. The walk follows parents and not owners, so an owned
// window is not inside its owner.
bool ContainsLocked(HWND ancestor, HWND hwnd) {
  for (Window* w = FindWindowLocked(hwnd); w; w = w->parent ? FindWindowLocked(w->parent) : nullptr)
    if (w->hwnd == ancestor) return true;
  return false;
}

// Moves a window within its siblings; true when its place changed.
bool ApplyZOrderLocked(Window& w, HWND after) {
  auto* list = SiblingListLocked(w);
  if (!list) return false;
  auto it = std::find(list->begin(), list->end(), w.hwnd);
  if (it == list->end()) return false;
  size_t old = static_cast<size_t>(it - list->begin());
  // The window is taken out before the target is looked for, so positions refer to the shortened
  // list. Moving C behind A in A, B, C leaves A, B, finds position 1 and gives A, C, B; the old
  // place was 2, so the result is true.
  list->erase(it);
  size_t pos;
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    pos = 0;
  } else if (after == HWND_BOTTOM) {
    pos = list->size();
  } else {
    auto a = std::find(list->begin(), list->end(), after);
    // A target that is not a sibling, or is the window itself, is not found, and the window goes
    // back to its old place.
    pos = a == list->end() ? old : static_cast<size_t>(a - list->begin()) + 1;
  }
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(pos), w.hwnd);
  return pos != old;
}

// The window the mouse sees at a screen point among `list` (z-order) and their children.
HWND HitIn(const std::vector<HWND>& list, POINT pt, int* hit, bool topLevel) {
  UiState& s = State();
  const DWORD self = GetCurrentThreadId();
  for (HWND h : list) {
    bool visible, disabled;
    RECT rect, client;
    // What is needed is copied out under the lock, the child list included, because the recursion
    // and WM_NCHITTEST below run without it and the lists may change meanwhile.
    std::vector<HWND> children;
    DWORD threadId;
    {
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = FindWindowLocked(h);
      if (!w) continue;
      visible = (w->style & WS_VISIBLE) != 0;
      disabled = (w->style & WS_DISABLED) != 0;
      rect = WindowRectScreenLocked(*w);
      client = ClientRectScreenLocked(*w);
      children = w->children;
      threadId = w->threadId;
    }
    // Children are reached only through a parent that contains the point, so a part of a child
    // that sticks out of its parent cannot be hit.
    if (!visible || !PtInRect(&rect, pt)) continue;
    if (disabled) {
      // A disabled child is transparent to the mouse; a disabled top-level window swallows it.
      if (!topLevel) continue;
      *hit = HTERROR;
      return h;
    }
    if (PtInRect(&client, pt)) {
      // Children lie above their parent, so they are asked first; the parent is tested only when
      // none of them takes the point.
      if (HWND child = HitIn(children, pt, hit, false)) return child;
    }
    // Only a window of the calling thread is asked by message. For another thread's window the
    // answer comes from the rectangles, so the search does not wait for that thread.
    int code = threadId == self ? static_cast<int>(SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)))
                                : (PtInRect(&client, pt) ? HTCLIENT : HTBORDER);
    // A transparent window passes the point on to the next one below it in the list, or to the
    // parent when no sibling takes it.
    if (code == HTTRANSPARENT) continue;
    *hit = code;
    return h;
  }
  return nullptr;
}

}  // namespace

namespace mrv::ui {

HWND HitWindow(POINT screen, int* hitCode) {
  std::vector<HWND> top;
  {
    std::lock_guard<std::mutex> lk(State().lock);
    top = State().topLevel;
  }
  // Stays HTNOWHERE when no window takes the point, since HitIn writes a code only along with a
  // window it returns.
  int hit = HTNOWHERE;
  HWND h = HitIn(top, screen, &hit, true);
  if (hitCode) *hitCode = hit;
  return h;
}

}  // namespace mrv::ui

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  // The desktop handle lies below kHandleBase and has no table entry, so it must be answered
  // before the lookup, which would fail.
  if (hwnd == DesktopHandle()) {
    *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowOrFailLocked(hwnd);
  if (!w) return FALSE;
  *rect = WindowRectScreenLocked(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  if (hwnd == DesktopHandle()) return GetWindowRect(hwnd, rect);
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowOrFailLocked(hwnd);
  if (!w) return FALSE;
  *rect = RECT{0, 0, w->rcClient.right - w->rcClient.left, w->rcClient.bottom - w->rcClient.top};
  return TRUE;
}

namespace {

// What a change of place, size, order or visibility leaves to paint. All windows of a top-level window
// draw on its one surface, so pixels never move with a window: a window shown, moved, sized or raised
// paints itself and its children again, and the part of its parent it left behind is painted again.
// A window painted while it or an ancestor was hidden drew nothing, so showing must repaint all of it.
void InvalidateAfterChange(HWND hwnd, HWND parent, const RECT& oldRect, bool shown, bool hidden, bool moved,
                           bool sized) {
  // IsWindowVisible takes the lock itself, so this runs with the lock released. It also checks the
  // ancestors: under a hidden parent nothing is asked for here, and showing that parent later
  // repaints its children too.
  if ((shown || moved || sized) && IsWindowVisible(hwnd))
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  // oldRect is in the parent's client coordinates, as rcWindow is, so it can be handed to the
  // parent unchanged.
  if (parent && (hidden || moved || sized) && IsWindowVisible(parent))
    RedrawWindow(parent, &oldRect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace

// Works in steps: fill in the request, let the window alter it through WM_WINDOWPOSCHANGING, store
// the outcome, get the client area through WM_NCCALCSIZE, then report with WM_WINDOWPOSCHANGED,
// repaint and settle focus and activation. It returns FALSE if the window is found to be gone at
// one of the lookups between messages.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  UiState& s = State();
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  HWND parent = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = FindWindowOrFailLocked(hwnd);
    if (!w) return FALSE;
    // Values the caller told us to ignore are replaced by the current ones, so the receiver of
    // WM_WINDOWPOSCHANGING sees a complete and true rectangle.
    if (flags & SWP_NOMOVE) {
      wp.x = w->rcWindow.left;
      wp.y = w->rcWindow.top;
    }
    if (flags & SWP_NOSIZE) {
      wp.cx = w->rcWindow.right - w->rcWindow.left;
      wp.cy = w->rcWindow.bottom - w->rcWindow.top;
    }
    parent = w->parent;
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));

  bool moved = false, sized = false, zChanged = false, shown = false, hidden = false;
  // From here on wp.flags counts and not the flags argument, because the receiver may have changed
  // it.
  const bool frame = (wp.flags & SWP_FRAMECHANGED) != 0;
  RECT newRect{}, oldClient{}, oldRect{};
  DWORD style = 0;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    oldRect = w->rcWindow;
    // A negative width or height becomes zero, so the stored rectangle is never turned inside out.
    newRect = RECT{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
    moved = !(wp.flags & SWP_NOMOVE) && (newRect.left != w->rcWindow.left || newRect.top != w->rcWindow.top);
    sized = !(wp.flags & SWP_NOSIZE) && (newRect.right - newRect.left != w->rcWindow.right - w->rcWindow.left ||
                                         newRect.bottom - newRect.top != w->rcWindow.bottom - w->rcWindow.top);
    if (!(wp.flags & SWP_NOMOVE) || !(wp.flags & SWP_NOSIZE)) {
      // The receiver may have written a new place although SWP_NOMOVE is set, so the rectangle is
      // shifted back to the present one with its new size kept. A window at (10, 10) asked for
      // size 200 by 80 ends as (10, 10, 210, 90).
      if (wp.flags & SWP_NOMOVE) OffsetRect(&newRect, w->rcWindow.left - newRect.left, w->rcWindow.top - newRect.top);
      if (wp.flags & SWP_NOSIZE) {
        newRect.right = newRect.left + (w->rcWindow.right - w->rcWindow.left);
        newRect.bottom = newRect.top + (w->rcWindow.bottom - w->rcWindow.top);
      }
      w->rcWindow = newRect;
    } else {
      newRect = w->rcWindow;
    }
    if (!(wp.flags & SWP_NOZORDER)) zChanged = ApplyZOrderLocked(*w, wp.hwndInsertAfter);
    // shown and hidden are set only when the style bit really flips, so showing a visible window
    // again counts as no change. If both flags are given, showing a hidden window wins.
    if ((wp.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
      w->style |= WS_VISIBLE;
      shown = true;
    } else if ((wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
      w->style &= ~WS_VISIBLE;
      hidden = true;
    }
    oldClient = w->rcClient;
    style = w->style;
  }
  // With nothing changed no further message goes out. SWP_FRAMECHANGED gets past this test, so a
  // caller can have the client area worked out again at the same size.
  if (!moved && !sized && !zChanged && !shown && !hidden && !frame) return TRUE;

  RECT client = oldClient;
  if (moved || sized || frame) {
    // The rectangle goes out as the window rectangle and comes back as the client rectangle, both
    // in the parent's client coordinates. A receiver that leaves it alone gets a client area as
    // large as the window.
    RECT r = newRect;
    SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    w->rcClient = client = r;
  }
  const bool clientMoved = client.left != oldClient.left || client.top != oldClient.top;
  const bool clientSized = client.right - client.left != oldClient.right - oldClient.left ||
                           client.bottom - client.top != oldClient.bottom - oldClient.top;
  WINDOWPOS done{hwnd, wp.hwndInsertAfter, newRect.left, newRect.top, newRect.right - newRect.left,
                 newRect.bottom - newRect.top, wp.flags};
  // Flags are only added, so the final message tells what really stayed the same: a request to
  // move to the present place is reported with SWP_NOMOVE.
  if (!moved) done.flags |= SWP_NOMOVE;
  if (!sized) done.flags |= SWP_NOSIZE;
  if (!clientMoved) done.flags |= SWP_NOCLIENTMOVE;
  if (!clientSized) done.flags |= SWP_NOCLIENTSIZE;
  if (!zChanged) done.flags |= SWP_NOZORDER;
  // Marked before WM_WINDOWPOSCHANGED is sent, so its receiver already runs with the paint
  // pending.
  if ((shown || (clientSized && (style & WS_VISIBLE))) && !(wp.flags & SWP_NOREDRAW))
    WindowSystem::SetPaintPending(hwnd, true);
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  // A move or a new order counts only for a child, which shares its parent's surface; a top-level
  // window has its own and keeps its pixels. A frame change is treated like a new size.
  if (!(wp.flags & SWP_NOREDRAW)) InvalidateAfterChange(hwnd, parent, oldRect, shown, hidden, parent && (moved || zChanged), sized || frame);

  // Hiding passes the focus to the parent, and a hidden active top-level window hands activation
  // to its owner.
  if (hidden) {
    MoveFocusAway(hwnd, parent);
    if (!parent && GetActiveWindow() == hwnd) SetActiveWindow(GetWindow(hwnd, GW_OWNER));
  }
  if (shown && !parent && !(wp.flags & SWP_NOACTIVATE)) SetActiveWindow(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // The null insertAfter equals HWND_TOP, so without SWP_NOZORDER each move would also raise the
  // window.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

// Raises without activating a window that is already visible, since SetWindowPos activates only
// one that has just become visible.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL ClientToScreen(HWND hwnd, POINT* point) { return ShiftByClientOrigin(hwnd, point, 1); }

BOOL ScreenToClient(HWND hwnd, POINT* point) { return ShiftByClientOrigin(hwnd, point, -1); }

// Goes by way of the screen: each window's client origin is found, and their difference is added
// to the points. Null and the desktop stand for the screen with origin (0, 0). From origin (110,
// 150) to (100, 100) the shift is (10, 50), so (5, 5) becomes (15, 55).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  {
    std::lock_guard<std::mutex> lk(State().lock);
    if (from && from != DesktopHandle()) {
      Window* w = FindWindowOrFailLocked(from);
      if (!w) return 0;
      a = ClientOriginLocked(*w);
    }
    if (to && to != DesktopHandle()) {
      Window* w = FindWindowOrFailLocked(to);
      if (!w) return 0;
      b = ClientOriginLocked(*w);
    }
  }
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // A result of 0 can mean failure or a shift of nothing. Clearing the last error lets the caller
  // tell them apart, as a failed lookup sets ERROR_INVALID_WINDOW_HANDLE.
  SetLastError(0);
  return MAKELONG(dx, dy);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  // The insets are widths and not coordinates, so they are taken from left and top and added to
  // right and bottom. With a border of 1, (0, 0, 100, 50) becomes (-1, -1, 101, 51). Scroll bars
  // are left out even if the style has them.
  RECT f = FrameInsets(style, exStyle, false, menu != FALSE);
  rect->left -= f.left;
  rect->top -= f.top;
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

HWND WindowFromPoint(POINT point) { return HitWindow(point, nullptr); }

// Looks at direct children only and sends no message, so the lock can be held throughout. The
// point and the children's rectangles are both in the parent's client coordinates and need no
// conversion. A point outside the client area gives null; one inside that no child takes gives the
// parent.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  std::lock_guard<std::mutex> lk(State().lock);
  Window* p = FindWindowOrFailLocked(parent);
  if (!p) return nullptr;
  RECT client{0, 0, p->rcClient.right - p->rcClient.left, p->rcClient.bottom - p->rcClient.top};
  if (!PtInRect(&client, point)) return nullptr;
  for (HWND h : p->children) {
    Window* c = FindWindowLocked(h);
    if (!c) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    if (PtInRect(&c->rcWindow, point)) return h;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

// --- Show and enable ---

namespace {

// Takes the visibility its caller read earlier and does nothing for a visible window.
// WM_SHOWWINDOW goes out before the style bit is set, so its receiver still finds the window
// hidden.
void ShowIfHidden(HWND hwnd, bool visible, bool activate) {
  if (visible) return;
  SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (activate ? 0u : SWP_NOACTIVATE));
}

}  // namespace

// The result tells whether the window was visible before the call, not whether the call worked.
// Only the window's own style bit is read for it, not those of its ancestors.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
  UiState& s = State();
  bool visible, minimized, maximized, child;
  RECT restore{};
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = FindWindowOrFailLocked(hwnd);
    if (!w) return FALSE;
    visible = (w->style & WS_VISIBLE) != 0;
    minimized = (w->style & WS_MINIMIZE) != 0;
    maximized = (w->style & WS_MAXIMIZE) != 0;
    child = w->parent != nullptr;
    restore = w->rcRestore;
  }
  auto setState = [&](DWORD add, DWORD remove) {
    std::lock_guard<std::mutex> lk(s.lock);
    if (Window* w = FindWindowLocked(hwnd)) {
      // The normal rectangle is saved only when leaving the normal state. A window that goes from
      // maximised to minimised keeps the rectangle it had before it was maximised.
      if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->rcRestore = w->rcWindow;
      w->style = (w->style & ~remove) | add;
    }
  };
  switch (cmdShow) {
    case SW_HIDE:
      if (!visible) return FALSE;
      SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      // Headless: a minimised window keeps its rectangle; it reports an empty client size once.
      if (!minimized) {
        setState(WS_MINIMIZE, WS_MAXIMIZE);
        SendMessageW(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      ShowIfHidden(hwnd, visible, false);
      return visible;
    case SW_MAXIMIZE: {
      if (!maximized) setState(WS_MAXIMIZE, WS_MINIMIZE);
      RECT area;
      if (child) {
        // A child fills its parent's client area. That rectangle starts at (0, 0), which is also
        // the origin of the child's own coordinates.
        GetClientRect(GetAncestor(hwnd, GA_PARENT), &area);
      } else {
        // The frame's sides go just off the work area, as a maximised window's do; WM_GETMINMAXINFO may
        // change the place and size.
        RECT work = WindowSystem::WorkArea();
        DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
        DWORD ex = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
        // The left inset is the bare border, whereas the top one would include the caption.
        const int border = FrameInsets(style, ex, false, false).left;
        MINMAXINFO mmi{};
        // With a work area of 1920 by 1040 at (0, 0) and a border of 8, the place is (-8, -8) and
        // the size 1936 by 1056.
        mmi.ptMaxPosition = POINT{work.left - border, work.top - border};
        mmi.ptMaxSize = POINT{work.right - work.left + 2 * border, work.bottom - work.top + 2 * border};
        mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        area = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                    mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
      }
      ShowIfHidden(hwnd, visible, !child);
      SetWindowPos(hwnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return visible;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      if (minimized || maximized) {
        {
          std::lock_guard<std::mutex> lk(s.lock);
          // Both bits go before the window is shown and placed, so the messages sent on the way
          // find it in the normal state.
          if (Window* w = FindWindowLocked(hwnd)) w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        }
        ShowIfHidden(hwnd, visible, !child);
        SetWindowPos(hwnd, nullptr, restore.left, restore.top, restore.right - restore.left,
                     restore.bottom - restore.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // Minimising left the rectangle as it was, so the call above may change nothing and send
        // nothing. The real client size is therefore reported here, to follow the empty one sent
        // on minimising.
        if (minimized) {
          RECT c;
          GetClientRect(hwnd, &c);
          SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
        }
        return visible;
      }
      ShowIfHidden(hwnd, visible, !child);
      return visible;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: ShowIfHidden(hwnd, visible, false); return visible;
    case SW_SHOW:
    default: ShowIfHidden(hwnd, visible, !child); return visible;
  }
}

BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return FALSE;
  // Every ancestor must be visible too: a child with WS_VISIBLE in a hidden parent gives FALSE.
  for (; w; w = w->parent ? FindWindowLocked(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  UiState& s = State();
  bool wasDisabled;
  bool hadFocus = false;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = FindWindowOrFailLocked(hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // Already in the wanted state, so no WM_ENABLE is sent. The result is the earlier state, TRUE
    // for disabled, here as at the end.
    if (enable ? !wasDisabled : wasDisabled) return wasDisabled;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
      // The focus may sit in a descendant, so the whole chain above it is checked. Only the
      // calling thread's own focus is dropped, because SetFocus works on the caller's queue.
      if (auto q = QueueOfLocked(w->threadId); q && q->focus && ContainsLocked(hwnd, q->focus))
        hadFocus = q->threadId == GetCurrentThreadId();
    }
  }
  // A window disabled while it holds the focus loses it; the focus goes nowhere, as on Windows.
  if (hadFocus) SetFocus(nullptr);
  if (!enable && GetCapture() == hwnd) ReleaseCapture();
  // Sent after the style has changed and the lock is released, so the receiver sees the new state
  // and may call back in.
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowLocked(hwnd);
  // Reads the window's own bit only, unlike IsWindowVisible: a child of a disabled parent can
  // still count as enabled.
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowLocked(hwnd);
  // The logical operator turns the style bit into 0 or 1, and an unknown handle gives 0 without
  // setting an error.
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  std::lock_guard<std::mutex> lk(State().lock);
  Window* w = FindWindowLocked(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}
