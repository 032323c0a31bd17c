// What the default window procedure does for painting messages: erase with the class background brush,
// a plain frame and caption for the non-client area, and WM_PRINT as the messages its flags name.
#include "PaintSurface.h"

namespace {

// Empty rectangles are skipped, so PaintFrame can pass a strip of no width or height where the
// client area touches the window edge.
void FillWithSysColor(HDC dc, RECT r, int sysColor) {
  if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, GetSysColorBrush(sysColor));
}

// The window rectangle and the client rectangle, both relative to the window's top-left corner.
void FrameGeometry(HWND hwnd, RECT& window, RECT& client) {
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  POINT co{0, 0};
  ClientToScreen(hwnd, &co);
  client = mrv::ui::draw::paint::ClientBox(hwnd);
  // With the window at (100, 100) and its client origin at (108, 130) on screen, the client box
  // moves from (0, 0) to (8, 30).
  OffsetRect(&client, co.x - wr.left, co.y - wr.top);
  window = RECT{0, 0, wr.right - wr.left, wr.bottom - wr.top};
}

// Paints the non-client area into `dc` with the window's top-left corner at the DC's origin.
void PaintFrame(HWND hwnd, HDC dc) {
  RECT w, c;
  FrameGeometry(hwnd, w, c);
  if (EqualRect(&w, &c)) return;
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  // Top and bottom strips span the full width and the side strips only the client's height, so the
  // four never touch client pixels.
  FillWithSysColor(dc, RECT{w.left, w.top, w.right, c.top}, COLOR_BTNFACE);
  FillWithSysColor(dc, RECT{w.left, c.bottom, w.right, w.bottom}, COLOR_BTNFACE);
  FillWithSysColor(dc, RECT{w.left, c.top, c.left, c.bottom}, COLOR_BTNFACE);
  FillWithSysColor(dc, RECT{c.right, c.top, w.right, c.bottom}, COLOR_BTNFACE);
  const int edge = (exStyle & WS_EX_CLIENTEDGE) ? 2 : 0;
  if (edge) {
    RECT e = c;
    // The first pass rings the client directly, the second lies one pixel further out. Dark lines
    // stop a pixel short, leaving the top-right and bottom-left corners to the light ones.
    for (auto [dark, light] : {std::pair{COLOR_3DDKSHADOW, COLOR_3DLIGHT}, std::pair{COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}}) {
      InflateRect(&e, 1, 1);
      FillWithSysColor(dc, RECT{e.left, e.top, e.right - 1, e.top + 1}, dark);
      FillWithSysColor(dc, RECT{e.left, e.top, e.left + 1, e.bottom - 1}, dark);
      FillWithSysColor(dc, RECT{e.left, e.bottom - 1, e.right, e.bottom}, light);
      FillWithSysColor(dc, RECT{e.right - 1, e.top, e.right, e.bottom}, light);
    }
  }
  if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) FrameRect(dc, &w, GetSysColorBrush(COLOR_WINDOWFRAME));
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME; a plain non-zero test would give a merely
  // bordered window a caption.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    // The left margin without the client edge also serves as the top and right margin: c.left 10
    // with edge 2 starts the bar at (8, 8).
    const int frame = c.left - edge;
    RECT bar{frame, frame, w.right - frame, frame + GetSystemMetrics(SM_CYCAPTION)};
    FillWithSysColor(dc, bar, COLOR_ACTIVECAPTION);
    char16_t title[256] = {};
    const int n = GetWindowTextW(hwnd, title, 256);
    bar.left += 6;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    DrawTextW(dc, title, n, &bar, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
  }
}

}  // namespace

namespace mrv::ui::draw {

LRESULT DefEraseBackground(HWND hwnd, HDC hdc) {
  auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND));
  // Zero tells the sender of WM_ERASEBKGND that the background is still not erased.
  if (!brush || !hdc) return 0;
  RECT rc = paint::ClientBox(hwnd);
  FillRect(hdc, &rc, brush);
  return 1;
}

void DefNcPaint(HWND hwnd) {
  if (HDC dc = GetWindowDC(hwnd)) {
    PaintFrame(hwnd, dc);
    ReleaseDC(hwnd, dc);
  }
}

void DefPrint(HWND hwnd, HDC hdc, LPARAM flags) {
  if (!hdc || ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd))) return;
  RECT w, c;
  FrameGeometry(hwnd, w, c);
  const int saved = SaveDC(hdc);
  if (flags & PRF_NONCLIENT) {
    PaintFrame(hwnd, hdc);
    // Client drawing expects its own corner at (0, 0). Without PRF_NONCLIENT the client area lands
    // at the caller's origin instead.
    OffsetViewportOrgEx(hdc, c.left, c.top, nullptr);
  }
  // Must follow the frame, which lies outside this clip, and the origin shift, since the box is in
  // client coordinates.
  IntersectClipRect(hdc, 0, 0, c.right - c.left, c.bottom - c.top);
  // Sent as a message so that the window's own handler gets to draw.
  if (flags & PRF_ERASEBKGND) SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
  if (flags & PRF_CLIENT) SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hdc), flags);
  if (flags & PRF_CHILDREN) {
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // Bottom of the z-order first, so the top child ends on top.
    for (HWND child = GetWindow(GetWindow(hwnd, GW_CHILD), GW_HWNDLAST); child; child = GetWindow(child, GW_HWNDPREV)) {
      if (!IsWindowVisible(child)) continue;
      RECT r{};
      // The child gets the same flags, so its origin must be its window corner when it prints a
      // frame, and its client corner otherwise.
      if (flags & PRF_NONCLIENT) {
        GetWindowRect(child, &r);
      } else {
        r = paint::ClientBox(child);
        POINT co{0, 0};
        ClientToScreen(child, &co);
        OffsetRect(&r, co.x, co.y);
      }
      OffsetRect(&r, -origin.x, -origin.y);
      // Saved per child, so one child's offset and clip don't carry over to the next.
      const int inner = SaveDC(hdc);
      OffsetViewportOrgEx(hdc, r.left, r.top, nullptr);
      IntersectClipRect(hdc, 0, 0, r.right - r.left, r.bottom - r.top);
      // Visibility was tested above; PRF_CHILDREN stays set, so deeper descendants can print the
      // same way.
      SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(hdc), flags & ~PRF_CHECKVISIBLE);
      RestoreDC(hdc, inner);
    }
  }
  RestoreDC(hdc, saved);
}

}  // namespace mrv::ui::draw
