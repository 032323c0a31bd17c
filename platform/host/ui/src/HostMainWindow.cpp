// The main window's children are rebuilt whole on each Refresh: the document's state is small, and a
// refresh asked for inside a child's own notification is posted, so no child goes while it is handling
// input. Menus are drawn by the window (a bar child and a drop-down pop-up), as the layer's menus are
// scripted for tests and never reach the display.
#include "host/HostMainWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "host/GeometryInterfaces.h"
#include "host/HostObject.h"
#include "host/HostPanels.h"
#include "ui/WinUser.h"
#include "ui/WindowSystem.h"
#include "ui/ctl/Accelerators.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/CommCtrl.h"
#include "ui/ctl/TabControl.h"
#include "ui/ctl/TreeViewControl.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"

namespace Morvhost {

namespace {
// The constructor registers these window classes under these names. The procedures find their
// HostMainWindow through the parent or owner window, so a window of any class but the frame's
// works only as a child or owned pop-up of the frame.
constexpr const char16_t* kMainFrameClass = u"MorvaneMainFrame";
constexpr const char16_t* kModelAreaClass = u"MorvaneModelView";
constexpr const char16_t* kMenuBarClass = u"MorvaneMenuBar";
constexpr const char16_t* kDropClass = u"MorvaneMenuDrop";
constexpr const char16_t* kSplitterClass = u"MorvaneSplitter";
constexpr const char16_t* kOpenBoxClass = u"MorvaneOpenBox";
// Posted to the frame. The open box posts WM_APP + 2 to itself, a separate number, so the two
// private messages stay distinct even if one reached the other's window.
constexpr UINT kRefreshMessage = WM_APP + 1;
// Sizes at 96 DPI. The tree and pane widths go through Scaled, while kSplitterWidth is used in
// plain pixels by both Layout and SplitterProc; these two must use the same value, or the dragged
// edge drifts away from the pointer.
constexpr int kTreeWidth = 240, kPaneWidth = 280, kSplitterWidth = 5, kMinPaneWidth = 120;
// An add-in's command id is this base plus the item's index in m_addinItems, so 1002 is the third
// item. RunCommand tests for this range first, which means the host's own Command values must stay
// below it. The frame reads ids with LOWORD, so they must also fit in 16 bits.
constexpr int kAddinCommandBase = 1000;
constexpr WORD kOkId = 1, kCancelId = 2;  // the open box's buttons

// MulDiv rounds to the nearest pixel: at 144 DPI, 240 becomes 360 and 5 becomes 8. The DPI is read
// on each call. A value that has been scaled, such as m_paneWidth, must not be passed through here
// again.
int Scaled(int value) { return MulDiv(value, mrv::ui::WindowSystem::Dpi(), 96); }

// Null while the frame is being created, because the pointer is stored only after CreateWindowExW
// returns, and null again once the destructor has cleared it. Messages arrive in both phases, so
// the procedures test the result before using it.
HostMainWindow* WindowOf(HWND hwnd) {
  return reinterpret_cast<HostMainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Lets a caller name a menu item with or without its mnemonic mark: "Zoom to &Fit" and "Zoom to
// Fit" both become "Zoom to Fit".
std::string Plain(const std::string& text) {
  std::string plain;
  for (char c : text)
    if (c != '&') plain += c;
  return plain;
}

// DT_CALCRECT measures without drawing and uses the font now selected into the device context, so
// the caller must select the drawing font first. Prefix handling is left on, as in the drawing
// calls, so an '&' takes no width of its own.
SIZE TextSize(HDC dc, const std::string& text) {
  const CString wide = CString::FromUtf8(text);
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, wide.GetString(), wide.GetLength(), &r, DT_SINGLELINE | DT_CALCRECT);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The bar's titles from the left, each its text's width plus a margin on either side.
std::vector<RECT> TitleRects(HWND bar, const std::vector<HostMainWindow::Menu>& menus) {
  std::vector<RECT> rects;
  RECT client{};
  GetClientRect(bar, &client);
  HDC dc = GetDC(bar);
  // This must be the font MenuBarProc draws with, or the titles would not fit the rectangles
  // worked out here. Painting, hit testing, placing the drop-down and the simulated-input targets
  // share this function, so they agree on where a title is.
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int x = Scaled(2);
  for (const auto& menu : menus) {
    // At 96 DPI, a first title 24 pixels wide gets the rectangle from 2 to 42, and the next title
    // starts at 42. The rectangle at index i belongs to menus[i]; callers rely on that matching
    // order.
    const int width = TextSize(dc, menu.title).cx + Scaled(16);
    rects.push_back(RECT{x, 0, x + width, client.bottom});
    x += width;
  }
  SelectObject(dc, old);
  ReleaseDC(bar, dc);
  return rects;
}

// The bar is a child of the frame, so its parent leads to the window object. It keeps no state:
// titles and rectangles are taken from Menus() for each paint and press.
LRESULT CALLBACK MenuBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HostMainWindow* window = WindowOf(GetParent(hwnd));
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(hwnd, &paint);
      RECT client{};
      GetClientRect(hwnd, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
      if (window) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        const auto rects = TitleRects(hwnd, window->Menus());
        for (size_t i = 0; i < rects.size(); ++i) {
          const CString text = CString::FromUtf8(window->Menus()[i].title);
          RECT r = rects[i];
          DrawTextW(dc, text.GetString(), text.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        }
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (window) {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const auto rects = TitleRects(hwnd, window->Menus());
        // Neighbouring titles share an edge, but PtInRect leaves out the right and bottom edges,
        // so a press matches at most one title and the loop needs no break. A press to the right
        // of the last title opens nothing.
        for (size_t i = 0; i < rects.size(); ++i)
          if (PtInRect(&rects[i], p)) window->OpenMenu(i);
      }
      return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// Height of a row with text; a separator takes Scaled(7) instead. Painting, picking on release,
// sizing in OpenDrop and DropItemTarget each add up these heights on their own, so a change to
// either height must be made in all four.
int DropItemHeight() { return GetSystemMetrics(SM_CYMENU); }

// The drop-down is a pop-up owned by the frame, not its child, so the window object is reached
// through GW_OWNER. It holds the mouse capture while open, which is why presses elsewhere arrive
// here too, with coordinates outside its client area.
LRESULT CALLBACK DropProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HostMainWindow* window = WindowOf(GetWindow(hwnd, GW_OWNER));
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(hwnd, &paint);
      RECT client{};
      GetClientRect(hwnd, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
      if (window) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        int y = 0;
        for (const auto& entry : window->DropEntries()) {
          if (entry.id == 0) {
            // The line is one pixel high at 96 DPI and sits three pixels down in the seven-pixel
            // band, so it has three pixels of space on both sides.
            RECT line{Scaled(4), y + Scaled(3), client.right - Scaled(4), y + Scaled(4)};
            FillRect(dc, &line, GetSysColorBrush(COLOR_GRAYTEXT));
            y += Scaled(7);
            continue;
          }
          SetTextColor(dc, GetSysColor(entry.enabled ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
          // The text starts at 22 to leave a column for the check mark at 6 to 14. The accelerator
          // is drawn right-aligned in the same rectangle; the extra 60 that OpenDrop adds to the
          // width covers both margins and a gap between the two texts.
          RECT r{Scaled(22), y, client.right - Scaled(10), y + DropItemHeight()};
          const CString text = CString::FromUtf8(entry.text), key = CString::FromUtf8(entry.accelerator);
          DrawTextW(dc, text.GetString(), text.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
          DrawTextW(dc, key.GetString(), key.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
          if (entry.checked) {
            RECT mark{Scaled(6), y + DropItemHeight() / 2 - Scaled(4), Scaled(14), y + DropItemHeight() / 2 + Scaled(4)};
            FillRect(dc, &mark, GetSysColorBrush(entry.enabled ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
          }
          y += DropItemHeight();
        }
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      // The drop holds the capture: a press outside it closes it, and a press on another menu's title
      // opens that menu, as a menu bar does (the release of the press that opened it comes outside too,
      // and is let go).
      RECT client{};
      GetClientRect(hwnd, &client);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // A press inside the drop-down does nothing yet, since the item is picked on the release.
      // Captured coordinates can be negative, to the left of or above the drop-down, so they have
      // to be read as signed values.
      if (!window || PtInRect(&client, p)) return 0;
      // Converted while the drop-down still exists, because PressOutsideDrop destroys it before it
      // looks for a menu title under the point.
      ClientToScreen(hwnd, &p);
      window->PressOutsideDrop(p, message == WM_LBUTTONDOWN);
      return 0;
    }

    case WM_LBUTTONUP: {
      // A release on an enabled item picks it.
      if (!window) return 0;
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT client{};
      GetClientRect(hwnd, &client);
      if (!PtInRect(&client, p)) return 0;
      int picked = -1;
      if (PtInRect(&client, p)) {
        int y = 0;
        for (const auto& entry : window->DropEntries()) {
          // The release is matched by walking the rows from the top. With rows 20 high, Open, a
          // separator and Save take 0 to 19, 20 to 26 and 27 to 46, so a release at 25 falls on
          // the separator and leaves the drop-down open.
          const int h = entry.id == 0 ? Scaled(7) : DropItemHeight();
          if (p.y >= y && p.y < y + h) {
            if (entry.id != 0 && entry.enabled) picked = entry.id;
            if (entry.id == 0 || !entry.enabled) return 0;  // stays open, as a menu does
            break;
          }
          y += h;
        }
        if (picked < 0) return 0;
      }
      // The frame and the picked id are taken before CloseDrop destroys this window. The command
      // is posted rather than sent, so it runs after this procedure has returned, when an add-in's
      // command can rebuild or close the main window.
      HWND frame = window->Frame();
      window->CloseDrop();
      if (picked > 0) PostMessageW(frame, WM_COMMAND, static_cast<WPARAM>(picked), 0);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE && window) window->CloseDrop();
      return 0;
    case WM_CAPTURECHANGED:
      // Closes the drop-down when another window takes the capture, since it would no longer see
      // presses outside itself. When CloseDrop itself gives up the capture, Drop() is already null
      // and this does nothing.
      if (window && reinterpret_cast<HWND>(lParam) != hwnd && window->Drop() == hwnd) window->CloseDrop();
      return 0;
    // Keeps a click on the drop-down from activating it, so the frame stays active and the
    // keyboard focus stays where it was.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// The splitter owns no width. While it holds the capture it turns the pointer's position into a
// pane width and leaves limits and placement to SetPaneWidth and Layout, which move the splitter
// in turn.
LRESULT CALLBACK SplitterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HostMainWindow* window = WindowOf(GetParent(hwnd));
  switch (message) {
    case WM_LBUTTONDOWN: SetCapture(hwnd); return 0;
    case WM_MOUSEMOVE:
      if (window && GetCapture() == hwnd) {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Measured in the frame's coordinates because the splitter moves under the pointer during
        // the drag. In a client 1024 wide, a pointer at 741 gives 1024 - 741 - 2 = 281. Layout
        // then puts the pane's left edge at 743 and the splitter from 738 to 743, with the pointer
        // in its middle.
        MapWindowPoints(hwnd, window->Frame(), &p, 1);
        RECT client{};
        GetClientRect(window->Frame(), &client);
        window->SetPaneWidth(client.right - p.x - kSplitterWidth / 2);
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// The model view: the painter's picture; a click selects, the middle button turns, the right pans, the
// wheel zooms.
struct ModelDrag {
  // The press point at first; once the drag has begun, the point of the last mouse move.
  POINT from{};
  // The button-down message that started the drag, or 0 when none is under way.
  UINT button = 0;
  // Set once the pointer has left the small zone around the press. From then on the release no
  // longer counts as a click.
  bool moved = false;
};

LRESULT CALLBACK ModelAreaProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HostMainWindow* window = WindowOf(GetParent(hwnd));
  // One drag state serves the model views of all main windows and outlives the view windows that
  // Refresh replaces. That works because the mouse capture lets one window drag at a time.
  static ModelDrag drag;
  // Meaningful just for the mouse button and move messages. The wheel message carries screen
  // coordinates, and its case does not use this point.
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(hwnd, &paint);
      RECT client{};
      GetClientRect(hwnd, &client);
      if (dc && window && client.right > 0 && client.bottom > 0) {
        // One 32-bit value per pixel, so a row is client.right * 4 bytes, the stride passed to the
        // painter. The bitmap is then made from the same memory without a conversion. An empty
        // client area is skipped above, so neither the buffer nor the bitmap has a zero size.
        std::vector<uint32_t> pixels(static_cast<size_t>(client.right) * static_cast<size_t>(client.bottom));
        window->Painter().Draw(reinterpret_cast<uint8_t*>(pixels.data()), client.right, client.bottom, client.right * 4,
                               window->Camera(), mrv::ui::WindowSystem::Dpi() / 96.0);
        HBITMAP picture = CreateBitmap(client.right, client.bottom, 1, 32, pixels.data());
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, picture);
        BitBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
        // The bitmap has to be selected out of the memory context before it is deleted, as GDI
        // does not delete a bitmap that is still selected.
        SelectObject(source, old);
        DeleteDC(source);
        DeleteObject(picture);
      }
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // The focus matters beyond the mouse: TranslateAccelerator accepts a key without Ctrl or
      // Alt, such as F, only when it was sent to the model view.
      SetFocus(hwnd);
      SetCapture(hwnd);
      // A second button pressed during a drag starts a new one with that button from the present
      // point; the first button's drag is dropped.
      drag = {p, message, false};
      return 0;
    case WM_MOUSEMOVE:
      if (window && GetCapture() == hwnd && drag.button) {
        const int dx = p.x - drag.from.x, dy = p.y - drag.from.y;
        // The first movement counts from three pixels of both directions added together: a shift
        // of (1, 1) is still a click, (2, 1) starts a drag. After that even a single pixel is
        // followed.
        if (!drag.moved && std::abs(dx) + std::abs(dy) < 3) return 0;
        drag.moved = true;
        ViewCamera& camera = window->Camera();
        if (drag.button == WM_MBUTTONDOWN) {
          // A hundredth of a radian per pixel, so 100 pixels turn the model by about 57 degrees.
          // The tilt stops at 1.5, just short of the quarter turn of about 1.571, so the view does
          // not tip over the top or bottom. The turn about the vertical has no limit.
          camera.yaw += dx * 0.01;
          camera.pitch = std::clamp(camera.pitch + dy * 0.01, -1.5, 1.5);
        } else if (drag.button == WM_RBUTTONDOWN) {
          camera.panX += dx;
          camera.panY += dy;
        }
        // The next move is measured from here. Without this step the whole distance since the
        // press would be added to the camera again on each move.
        drag.from = p;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP: {
      // Decided before the state is cleared on the next line. A click needs a left press and a
      // left release with no drag between them; releasing another button ends the drag without
      // selecting.
      const bool click = drag.button == WM_LBUTTONDOWN && message == WM_LBUTTONUP && !drag.moved;
      drag = {};
      if (GetCapture() == hwnd) ReleaseCapture();
      // Comes last, with the drag cleared and the capture released, because selecting raises
      // notifications whose handlers may do anything, even close the window.
      if (click && window) window->ModelClick(p);
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (window) {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        // One wheel notch is 120 and multiplies the zoom by 1.2; two notches give 1.44, and a
        // notch back divides by 1.2. A fine wheel's half notch of 60 gives about 1.095, so many
        // small steps add up to the same zoom as one large one.
        window->Camera().zoom = std::clamp(window->Camera().zoom * std::pow(1.2, delta / 120.0), 0.05, 50.0);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_CONTEXTMENU: return 0;  // the right button pans here
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// The open box: a path field and Open / Cancel buttons.
LRESULT CALLBACK OpenBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HostMainWindow* window = WindowOf(GetWindow(hwnd, GW_OWNER));
  // Acted on after the button's own click is over: the box and its buttons go.
  if (message == WM_COMMAND && (LOWORD(wParam) == kOkId || LOWORD(wParam) == kCancelId)) {
    // The button's id travels in wParam. The path field is created without an id, so its own
    // WM_COMMAND notifications carry 0 and do not match the test above.
    PostMessageW(hwnd, WM_APP + 2, LOWORD(wParam), 0);
    return 0;
  }
  if (message == WM_APP + 2 && window) {
    if (wParam == kOkId)
      window->ConfirmOpenBox();
    else
      window->CloseOpenBox();
    return 0;
  }
  if (message == WM_CLOSE && window) {
    // Closing through CloseOpenBox also clears the stored handles. If the default handling
    // destroyed the box instead, m_openBox would keep a dead handle and the Open command would
    // take the box for still open.
    window->CloseOpenBox();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Passes the frame's messages to the window object. Cases that end in break still get the default
// handling; for WM_CLOSE that is what destroys the frame.
LRESULT CALLBACK MainFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HostMainWindow* window = WindowOf(hwnd);
  switch (message) {
    case WM_SIZE:
      if (window) window->Layout();
      break;
    case WM_COMMAND:
      // A zero lParam marks a command from the drop-down or an accelerator, not from a child
      // control. An accelerator sets the high word of wParam, so the id is the low word alone.
      if (window && lParam == 0) {
        window->RunCommand(LOWORD(wParam));
        return 0;
      }
      break;
    case WM_NOTIFY:
      if (window) return window->OnNotify(reinterpret_cast<NMHDR*>(lParam));
      break;
    case kRefreshMessage:
      if (window) window->Refresh();
      return 0;
    case WM_CLOSE:
      if (window) {
        // Both steps come before the default handling destroys the frame, which takes its children
        // with it. The HostMainWindow object lives on with the handle of a window that is gone,
        // which is why later code tests m_frame with IsWindow.
        window->CloseOpenBox();
        window->ReturnPanels();  // the add-ins' panels outlive the window
      }
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Registers a class once for the process; for a second main window the lookup finds it and
// returns. `background` is a system colour index, stored plus one as Windows expects. A negative
// value gives no brush, so the model view is not erased before its picture covers it.
void RegisterMainWindowClass(const char16_t* name, WNDPROC procedure, int background, UINT style = 0) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(nullptr, name, &existing)) return;
  WNDCLASSW wc{};
  wc.style = style;
  wc.lpfnWndProc = procedure;
  wc.lpszClassName = name;
  wc.hbrBackground = background < 0 ? nullptr : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
  RegisterClassW(&wc);
}

// Reads the captions back from the control, so the result is what the tabs really hold. Texts are
// cut to the 256-character buffer, terminator included. A null control gives an empty list.
std::vector<std::string> TabTexts(HWND tabs) {
  std::vector<std::string> texts;
  if (!tabs) return texts;
  const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char16_t text[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    texts.push_back(CString(text).ToUtf8());
  }
  return texts;
}

// The 10 by 10 size is a placeholder until Layout runs. With `selected` at -1 the control keeps
// its own choice, the first tab, a case OnNotify allows for. Selecting by TCM_SETCURSEL sends no
// TCN_SELCHANGE, so building the tabs does not look like a user's click.
HWND MakeTabs(HWND frame, const std::vector<CString>& captions, int selected) {
  HWND tabs = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 10, 10, frame, nullptr,
                              nullptr, nullptr);
  SendMessageW(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  for (size_t i = 0; i < captions.size(); ++i) {
    CString text = captions[i];
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(text.GetString());
    SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  if (selected >= 0) SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(selected), 0);
  return tabs;
}

// The inside of a tab control, in the frame's client coordinates.
RECT TabInside(HWND tabs, RECT area) {
  // The control is asked with a rectangle at its own origin, and the answer is moved to the area's
  // place. Frame coordinates are needed because the tree and the lent panels are siblings of the
  // tab control, not its children.
  RECT inside{0, 0, area.right - area.left, area.bottom - area.top};
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inside));
  OffsetRect(&inside, area.left, area.top);
  return inside;
}

// Adds the features depth first, keeping their order. No item data is given, so it stays 0, which
// is how a feature is told from a component later.
void AddFeatures(HWND tree, HTREEITEM parent, const std::vector<host::GeomFeature>& features) {
  for (const auto& feature : features) {
    CString text = CString::FromUtf8(feature.name);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPWSTR>(text.GetString());
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    AddFeatures(tree, item, feature.subFeatures);
  }
}

// An assembly's components under its features, each under the component holding it; an item's data is
// its "/"-path's index in `paths` plus one (0 for a feature), so a click selects the component itself.
void AddComponents(HWND tree, HTREEITEM parent, HostDocument* document, const CString& namePath,
                   std::vector<std::string>& paths) {
  // The list comes from the active configuration, and an empty `namePath` asks for the top level.
  // Each path found is passed down as the parent of the next level.
  for (const CString& path : document->ComponentChildren(document->ActiveConfigurationId(), namePath)) {
    const int slash = path.ReverseFind(u'/');
    const CString text = slash < 0 ? path : path.Mid(slash + 1);
    paths.push_back(path.ToUtf8());
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<LPWSTR>(text.GetString());
    // Taken after the path was added, so the first component gets 1 and maps back to paths[0]. For
    // the path "Sub-1/Part-2" the row shows "Part-2", while its data leads to the whole path;
    // equal names under different parents stay apart.
    insert.item.lParam = static_cast<LPARAM>(paths.size());
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    AddComponents(tree, item, document, path, paths);
  }
}

LPARAM TreeItemData(HWND tree, HTREEITEM item) {
  TVITEMW data{};
  data.mask = TVIF_PARAM;
  data.hItem = item;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return data.lParam;
}

std::string TreeItemText(HWND tree, HTREEITEM item) {
  char16_t text[256] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = 256;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return CString(text).ToUtf8();
}

// By its text, or a component by its "/"-path.
HTREEITEM FindTreeItem(HWND tree, HTREEITEM item, const std::string& name, const std::vector<std::string>& paths) {
  // Walks the rows depth first and returns the first match, so a feature and a component of the
  // same name resolve to whichever comes earlier. A null start item, as in an empty tree, gives
  // null.
  for (; item; item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    if (TreeItemText(tree, item) == name) return item;
    if (const LPARAM data = TreeItemData(tree, item); data > 0 && static_cast<size_t>(data) <= paths.size() &&
                                                      paths[static_cast<size_t>(data) - 1] == name)
      return item;
    HTREEITEM child = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
    if (child) {
      // Folders are opened on the way down, because the tree gives no rectangle for a row inside a
      // closed one. Folders searched without success stay open.
      SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
      if (HTREEITEM found = FindTreeItem(tree, child, name, paths)) return found;
    }
  }
  return nullptr;
}

// The object a key names in the document: a face of a part's body, a top-level component.
CComPtr<IDispatch> ObjectOfKey(HostDocument* document, const std::string& key) {
  if (key.rfind("component:", 0) == 0) {
    // The prefix "component:" is 10 characters long, so the search starts at the configuration id
    // and finds the colon after it: "component:3:Bracket-1" yields "Bracket-1". A key without that
    // second colon gives a null object.
    const size_t colon = key.find(':', 10);
    CComPtr<IComponent> component;
    if (colon != std::string::npos)
      document->GetComponentByName(CComBSTR(CString::FromUtf8(key.substr(colon + 1))), &component);
    return CComPtr<IDispatch>(static_cast<IDispatch*>(component.p));
  }
  VARIANT bodies;
  VariantInit(&bodies);
  document->GetBodies(-1, VARIANT_FALSE, &bodies);
  CComPtr<IDispatch> found;
  // Visits an array's objects until the visitor returns true. A variant that holds no array of
  // objects, such as an empty one, is passed over. Indices start at 0, so the array's lower bound
  // must be 0. SafeArrayGetElement hands out a reference, which is released after the visit, also
  // when the walk stops.
  auto each = [](const VARIANT& array, const std::function<bool(IDispatch*)>& visit) {
    if (array.vt != (VT_ARRAY | VT_DISPATCH) || !array.parray) return;
    for (LONG i = 0; i < static_cast<LONG>(array.parray->rgsabound[0].cElements); ++i) {
      IDispatch* item = nullptr;
      SafeArrayGetElement(array.parray, &i, &item);
      const bool stop = item && visit(item);
      if (item) item->Release();
      if (stop) return;
    }
  };
  each(bodies, [&](IDispatch* item) {
    CComQIPtr<IBody> body(item);
    VARIANT faces;
    VariantInit(&faces);
    if (body) body->GetFaces(&faces);
    // The match is kept in `found`, a smart pointer with its own reference, so it outlives the
    // release of the visited item and the clearing of both arrays. The true returned here and by
    // the outer visitor ends both walks.
    each(faces, [&](IDispatch* face) {
      CComPtr<IHostEntity> entity;
      if (SUCCEEDED(face->QueryInterface(IHostEntity::kIID, reinterpret_cast<void**>(&entity))) && entity &&
          entity->EntityKey() == key)
        found = face;
      return static_cast<bool>(found);
    });
    VariantClear(&faces);
    return static_cast<bool>(found);
  });
  VariantClear(&bodies);
  return found;
}
}  // namespace

HostMainWindow::HostMainWindow(HostApplication* app, HostDocument* document, int width, int height)
    : m_app(app), m_document(document) {
  RegisterMainWindowClass(kMainFrameClass, MainFrameProc, COLOR_BTNFACE);
  RegisterMainWindowClass(kModelAreaClass, ModelAreaProc, -1);
  RegisterMainWindowClass(kMenuBarClass, MenuBarProc, COLOR_MENU);
  RegisterMainWindowClass(kDropClass, DropProc, COLOR_MENU);
  RegisterMainWindowClass(kSplitterClass, SplitterProc, COLOR_BTNFACE);
  RegisterMainWindowClass(kOpenBoxClass, OpenBoxProc, COLOR_BTNFACE);
  InitCommonControls();
  m_paneWidth = Scaled(kPaneWidth);
  // The caption names the document by its file name, as the host's window does, not by its whole path.
  CComBSTR title;
  document->GetTitle(&title);
  // A title such as "/work/Gear.prt" becomes "Gear.prt". A document that returns no title gives an
  // empty caption.
  const CString name = CString::FromUtf8(std::filesystem::path(CString(title ? static_cast<LPCWSTR>(title) : u"").ToUtf8()).filename().string());
  m_frame = CreateWindowExW(0, kMainFrameClass, name.GetString(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                            Scaled(width), Scaled(height), nullptr, nullptr, nullptr, nullptr);
  // With no frame, m_frame stays null and Refresh, CatchUp, SavePicture and TranslateAccelerator
  // return early, so the object can still be held and destroyed.
  if (!m_frame) return;
  // Must come before Refresh: the children created there find this object through the frame's user
  // data as soon as they are painted or clicked.
  SetWindowLongPtrW(m_frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The host's own keys: Ctrl+O, Ctrl+S, Ctrl+W, F (zoom to fit), Ctrl+B (rebuild).
  ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'O', FileOpen},
                  {FVIRTKEY | FCONTROL, 'S', FileSave},
                  {FVIRTKEY | FCONTROL, 'W', FileClose},
                  {FVIRTKEY, 'F', ViewZoomToFit},
                  {FVIRTKEY | FCONTROL, 'B', ToolsRebuild}};
  m_accelerators = CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
  Refresh();
}

HostMainWindow::~HostMainWindow() {
  // The order matters: the pop-ups go first, then Clear hands the lent panels back, and only then
  // is the frame destroyed with whatever children it still has.
  CloseOpenBox();
  CloseDrop();
  Clear();
  if (m_frame && IsWindow(m_frame)) {
    // Cleared before DestroyWindow, because the messages sent during destruction would otherwise
    // call into an object that is being taken apart. The IsWindow test above covers a frame the
    // user has already closed.
    SetWindowLongPtrW(m_frame, GWLP_USERDATA, 0);
    DestroyWindow(m_frame);
  }
  if (m_accelerators) DestroyAcceleratorTable(m_accelerators);
}

void HostMainWindow::Clear() {
  // Panels go back to the window they came from before their borrowed parent goes.
  for (const Lent& lent : m_lent)
    if (IsWindow(lent.window)) {
      // `place` is relative to the owner, so the position is set after the parent is changed back.
      // The size is left as Layout last made it.
      SetParent(lent.window, lent.owner);
      SetWindowPos(lent.window, nullptr, lent.place.left, lent.place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  m_lent.clear();
  m_treePanel = m_panePanel = nullptr;
  for (HWND* child : {&m_menuBar, &m_treeTabs, &m_tree, &m_model, &m_paneTabs, &m_splitter})
    if (*child && IsWindow(*child)) DestroyWindow(std::exchange(*child, nullptr));
}

void HostMainWindow::CloseOpenBox() {
  // The handle is cleared before the box is destroyed, so a further call during the destruction
  // finds nothing to do. The box's edit field goes with it.
  HWND box = std::exchange(m_openBox, nullptr);
  m_openEdit = nullptr;
  if (box && IsWindow(box)) DestroyWindow(box);
}

void HostMainWindow::ConfirmOpenBox() {
  if (!m_openBox) return;
  char16_t text[1024] = {};
  // The path is read before CloseOpenBox destroys the field, and is cut to the buffer's 1023
  // characters. The handler runs last, on a local copy, with the box gone. An empty path just
  // closes the box.
  GetWindowTextW(m_openEdit, text, 1024);
  const std::string path = CString(text).ToUtf8();
  CloseOpenBox();
  if (!path.empty() && m_openHandler) m_openHandler(path);
}

std::optional<HostMainWindow::Target> HostMainWindow::ButtonTarget(const std::string& text) const {
  if (!m_openBox) return std::nullopt;
  // The path field is left out of the match, since a user who typed "Open" into it would otherwise
  // have it taken for the button. The caption must match exactly.
  for (HWND child = GetWindow(m_openBox, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char16_t caption[128] = {};
    GetWindowTextW(child, caption, 128);
    if (child != m_openEdit && CString(caption).ToUtf8() == text) {
      RECT r{};
      GetClientRect(child, &r);
      return Target{child, POINT{r.right / 2, r.bottom / 2}};
    }
  }
  return std::nullopt;
}

void HostMainWindow::ReturnPanels() {
  CloseDrop();
  Clear();
}

// Moves a panel into the frame and records where it came from. Refresh passes an empty `inside`
// because Layout, run at its end, gives the panel its real place. A handle that is no window is
// ignored.
void HostMainWindow::Lend(LONG_PTR panel, RECT inside) {
  HWND window = reinterpret_cast<HWND>(panel);
  if (!IsWindow(window)) return;
  RECT place{};
  GetWindowRect(window, &place);
  HWND owner = GetParent(window);
  // The screen rectangle is turned into the owner's coordinates as two points. It has to be taken
  // before SetParent, since afterwards neither the old parent nor the old position could be read
  // from the window.
  MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&place), 2);
  m_lent.push_back({window, owner, place});
  SetParent(window, m_frame);
  // Brought to the top so that the tab control, a sibling covering the same area, does not hide
  // it; shown as well, because it may come from a hidden frame.
  SetWindowPos(window, HWND_TOP, inside.left, inside.top, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

void HostMainWindow::BuildMenus() {
  long type = 0;
  m_document->GetType(&type);
  m_menus = {{"&File",
              {{"&Open...", "Ctrl+O", FileOpen}, {"&Save", "Ctrl+S", FileSave}, {"&Close", "Ctrl+W", FileClose}}},
             {"&View", {{"Zoom to &Fit", "F", ViewZoomToFit}, {"&Isometric", "", ViewIsometric}}},
             {"&Tools", {{"&Rebuild", "Ctrl+B", ToolsRebuild}}}};
  // The add-ins' items under their menus, in the order the menus first appear.
  m_addinItems.clear();
  // Menu entries and m_addinItems are filled together: the third matching item is stored at index
  // 2 and gets id 1002. Ids are thus valid only until the next BuildMenus, and items for other
  // document types take none.
  for (const auto& item : m_app->MenuItems()) {
    if (item.docType != type) continue;
    const std::string title = item.menu.ToUtf8();
    // Compared with add-in menus alone, so an add-in menu titled like one of the host's becomes a
    // menu of its own instead of adding to the host's. Two add-ins using the same title share one
    // menu.
    auto found = std::find_if(m_menus.begin(), m_menus.end(), [&](const Menu& m) { return m.addin && m.title == title; });
    // Inserting can move the vector's storage, so `found` is replaced by the iterator the
    // insertion returns.
    if (found == m_menus.end()) found = m_menus.insert(m_menus.end(), Menu{title, {}, true});
    m_addinItems.push_back(item);
    found->entries.push_back({item.text.ToUtf8(), "", kAddinCommandBase + static_cast<int>(m_addinItems.size()) - 1});
  }
}

// A snapshot for CatchUp to compare. The pointers stand for identity and are not followed. The
// window handle is kept beside each panel, so one that gets its window later also counts as a
// change.
HostMainWindow::Shape HostMainWindow::CurrentShape() const {
  Shape shape;
  long type = 0;
  m_document->GetType(&type);
  for (const auto& item : m_app->MenuItems())
    if (item.docType == type) shape.menus.push_back((item.menu + u"/" + item.text).ToUtf8());
  for (const auto& tab : m_document->Ui().tabs)
    if (!tab->IsDeleted()) shape.tabs.emplace_back(tab.p, tab->Window());
  shape.activeTab = ActiveTab(m_document);
  for (const auto& view : m_app->Taskpanes())
    if (!view->IsDeleted()) {
      shape.panes.emplace_back(view.p, view->Window());
      // The first view shown counts, the same choice Refresh makes when it picks the pane in
      // front.
      if (!shape.shownPane && view->IsShown()) shape.shownPane = view.p;
    }
  shape.stamp = m_document->ModelStamp();
  shape.configuration = m_document->ActiveConfigurationId();
  return shape;
}

void HostMainWindow::CatchUp() {
  if (!m_frame || !IsWindow(m_frame)) return;
  // A changed shape needs new children. Selection and previews are not part of the shape, so a
  // change in them costs just a redraw, and the tree keeps its scroll position and open folders.
  if (CurrentShape() != m_shape) {
    Refresh();
    return;
  }
  if (m_painter.Load(m_document) && m_model) InvalidateRect(m_model, nullptr, FALSE);
}

void HostMainWindow::Refresh() {
  if (!m_frame) return;
  CloseDrop();
  Clear();
  // A pane an add-in made since the last layout comes up in front when none is shown, as the task pane
  // opens on a view just made (the costing command's pane, also after its close button deleted it).
  const Shape before = std::exchange(m_shape, CurrentShape());
  // m_laidOut is false on the first layout, so panes that existed before the window are not forced
  // open. A pane already shown keeps its place in front.
  if (m_laidOut && !m_shape.shownPane)
    for (const auto& view : m_app->Taskpanes())
      if (!view->IsDeleted() &&
          std::none_of(before.panes.begin(), before.panes.end(), [&](const auto& old) { return old.first == view.p; })) {
        VARIANT_BOOL done = VARIANT_FALSE;
        view->ShowView(&done);
        // ShowView has changed which pane is shown, so the snapshot is taken again; with the old
        // one, the next CatchUp would see a difference and lay out a second time.
        m_shape = CurrentShape();
        break;
      }
  m_laidOut = true;
  BuildMenus();
  m_menuBar = CreateWindowExW(0, kMenuBarClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_frame, nullptr, nullptr, nullptr);

  // Feature-tree area: the host's own tree first, then the add-ins' tabs; the active one is shown.
  std::vector<CString> treeCaptions{u"Feature tree"};
  // The leading null stands for the host's own tree and keeps this list in step with the captions.
  // When no add-in tab is active, the search looks for null and finds index 0, the host's tab.
  std::vector<HostFeatureTreeView*> tabs{nullptr};
  for (const auto& tab : m_document->Ui().tabs)
    if (!tab->IsDeleted()) {
      treeCaptions.push_back(tab->Caption());
      tabs.push_back(tab.p);
    }
  HostFeatureTreeView* active = ActiveTab(m_document);
  const int treeSelected = static_cast<int>(std::find(tabs.begin(), tabs.end(), active) - tabs.begin());
  m_treeTabs = MakeTabs(m_frame, treeCaptions, treeSelected < static_cast<int>(tabs.size()) ? treeSelected : 0);
  if (active && active->Window()) {
    m_treePanel = reinterpret_cast<HWND>(active->Window());
    // The host's tree is not created in this case, so m_tree stays null and TreeItemTarget finds
    // nothing while an add-in's tab is in front.
    Lend(active->Window(), RECT{});
  } else {
    m_tree = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, u"",
                             WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, 0,
                             10, 10, m_frame, nullptr, nullptr, nullptr);
    SendMessageW(m_tree, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    if (const ModelConfiguration* configuration = m_document->Description().ActiveConfiguration())
      AddFeatures(m_tree, TVI_ROOT, configuration->geometry.features);
    // The rows' data are indices into this list, so it is emptied and filled again together with
    // the tree.
    m_treePaths.clear();
    long type = 0;
    m_document->GetType(&type);
    if (type == mrvDocASSEMBLY) AddComponents(m_tree, TVI_ROOT, m_document, CString(), m_treePaths);
  }

  m_model = CreateWindowExW(0, kModelAreaClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_frame, nullptr, nullptr, nullptr);
  // The result can be ignored here: the view window is new, and Layout has it drawn in any case.
  m_painter.Load(m_document);
  m_splitter = CreateWindowExW(0, kSplitterClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_frame, nullptr, nullptr, nullptr);

  // Task-pane area: a tab per view; the first view shown is in front.
  std::vector<CString> paneCaptions;
  HostTaskpaneView* shown = nullptr;
  int paneSelected = -1;
  for (const auto& view : m_app->Taskpanes())
    if (!view->IsDeleted()) {
      if (!shown && view->IsShown()) {
        shown = view.p;
        paneSelected = static_cast<int>(paneCaptions.size());
      }
      paneCaptions.push_back(view->Caption());
    }
  m_paneTabs = MakeTabs(m_frame, paneCaptions, paneSelected);
  if (shown && shown->Window()) {
    m_panePanel = reinterpret_cast<HWND>(shown->Window());
    Lend(shown->Window(), RECT{});
  }
  Layout();
}

void HostMainWindow::Layout() {
  // The menu bar is missing before the first Refresh has made it and after Clear, when a size
  // message may still arrive.
  if (!m_frame || !m_menuBar) return;
  RECT client{};
  GetClientRect(m_frame, &client);
  const int barHeight = GetSystemMetrics(SM_CYMENU);
  const int treeWidth = std::min<int>(Scaled(kTreeWidth), client.right / 3);
  // For a client 1024 wide at 96 DPI the tree takes 240 and the pane may range from 120 to 664; at
  // 280 it starts at 744, the splitter at 739, and the model gets 499. The lower limit is at most
  // Scaled(120) and the upper at least that, as std::clamp needs its limits in order even in a
  // tiny window.
  m_paneWidth = std::clamp(m_paneWidth, std::min<int>(Scaled(kMinPaneWidth), client.right / 4),
                           std::max<int>(client.right - treeWidth - Scaled(kMinPaneWidth), Scaled(kMinPaneWidth)));
  const RECT treeArea{0, barHeight, treeWidth, client.bottom};
  // The pane starts no further left than the splitter's width past the tree, so the model area
  // shrinks to nothing before the tree is covered.
  const RECT paneArea{std::max<int>(client.right - m_paneWidth, treeWidth + kSplitterWidth), barHeight, client.right, client.bottom};
  const RECT modelArea{treeArea.right, barHeight, paneArea.left - kSplitterWidth, client.bottom};
  auto place = [](HWND w, RECT r) {
    if (w && IsWindow(w))
      SetWindowPos(w, nullptr, r.left, r.top, std::max<int>(r.right - r.left, 0), std::max<int>(r.bottom - r.top, 0),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(m_menuBar, RECT{0, 0, client.right, barHeight});
  place(m_treeTabs, treeArea);
  const RECT treeInside = TabInside(m_treeTabs, treeArea);
  if (m_tree) {
    place(m_tree, treeInside);
    SetWindowPos(m_tree, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (m_treePanel)
    if (HostFeatureTreeView* tab = ActiveTab(m_document); tab && reinterpret_cast<HWND>(tab->Window()) == m_treePanel) {
      // The size goes through the view's own Resize, and the window call after it only moves the
      // panel. The task pane below is handled the same way.
      tab->Resize(treeInside.right - treeInside.left, treeInside.bottom - treeInside.top);
      SetWindowPos(m_treePanel, HWND_TOP, treeInside.left, treeInside.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }
  place(m_model, modelArea);
  place(m_splitter, RECT{modelArea.right, barHeight, paneArea.left, client.bottom});
  place(m_paneTabs, paneArea);
  if (m_panePanel) {
    const RECT paneInside = TabInside(m_paneTabs, paneArea);
    for (const auto& view : m_app->Taskpanes())
      if (!view->IsDeleted() && reinterpret_cast<HWND>(view->Window()) == m_panePanel) {
        view->Resize(paneInside.right - paneInside.left, paneInside.bottom - paneInside.top);
        SetWindowPos(m_panePanel, HWND_TOP, paneInside.left, paneInside.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
      }
  }
  if (m_model) InvalidateRect(m_model, nullptr, FALSE);
}

void HostMainWindow::SetPaneWidth(int width) {
  // Taken as given, even when a drag past the frame's edge makes it negative; Layout brings it
  // into range and stores the result.
  m_paneWidth = width;
  Layout();
}

void HostMainWindow::PostRefresh() {
  if (m_frame) PostMessageW(m_frame, kRefreshMessage, 0, 0);
}

int HostMainWindow::MenuTitleAt(POINT screen) const {
  if (!m_menuBar) return -1;
  POINT p = screen;
  ScreenToClient(m_menuBar, &p);
  RECT bar{};
  GetClientRect(m_menuBar, &bar);
  if (!PtInRect(&bar, p)) return -1;
  const auto rects = TitleRects(m_menuBar, m_menus);
  for (size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], p)) return static_cast<int>(i);
  return -1;
}

void HostMainWindow::PressOutsideDrop(POINT screen, bool left) {
  const int title = left ? MenuTitleAt(screen) : -1;
  // Read before CloseDrop resets it to -1. For a context menu it is already -1, so a press on
  // whichever title opens that menu. A right press skips the title lookup and just closes.
  const int open = m_openMenu;
  CloseDrop();
  // A press on the open menu's own title only closes it.
  if (title >= 0 && title != open) OpenMenu(static_cast<size_t>(title));
}

void HostMainWindow::OpenMenu(size_t index) {
  if (index >= m_menus.size() || !m_menuBar) return;
  // A copy, so the states asked of the add-ins below belong to this opening alone. m_menus keeps
  // its defaults, and the update methods are asked again the next time.
  std::vector<MenuEntry> entries = m_menus[index].entries;
  for (MenuEntry& entry : entries)
    if (entry.id >= kAddinCommandBase && entry.id - kAddinCommandBase < static_cast<int>(m_addinItems.size())) {
      const HostApplication::MenuItemState state = m_app->QueryMenuItemState(m_addinItems[static_cast<size_t>(entry.id - kAddinCommandBase)]);
      entry.enabled = state.enabled;
      entry.checked = state.checked;
    }
  const auto rects = TitleRects(m_menuBar, m_menus);
  POINT corner{rects[index].left, rects[index].bottom};
  ClientToScreen(m_menuBar, &corner);
  OpenDrop(std::move(entries), corner);
  // Set after OpenDrop, which begins with CloseDrop and would reset it to -1.
  m_openMenu = static_cast<int>(index);
}

void HostMainWindow::OpenDrop(std::vector<MenuEntry> entries, POINT screen) {
  CloseDrop();
  m_dropEntries = std::move(entries);
  HDC dc = GetDC(m_frame);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int width = Scaled(120), height = 0;
  for (const auto& entry : m_dropEntries) {
    // Texts of 60 and 40 pixels give a width of 160 at 96 DPI; short menus keep the minimum of
    // 120. The heights added here must match the rows DropProc paints, or the last item would be
    // cut off.
    width = std::max<int>(width, TextSize(dc, entry.text).cx + TextSize(dc, entry.accelerator).cx + Scaled(60));
    height += entry.id == 0 ? Scaled(7) : DropItemHeight();
  }
  SelectObject(dc, old);
  ReleaseDC(m_frame, dc);
  RECT frame{0, 0, width, height};
  // Width and height so far are those of the client area; this adds the border, so the rows still
  // fit inside it.
  AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
  m_drop = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kDropClass, u"", WS_POPUP | WS_BORDER, screen.x, screen.y,
                           frame.right - frame.left, frame.bottom - frame.top, m_frame, nullptr, nullptr, nullptr);
  ShowWindow(m_drop, SW_SHOWNOACTIVATE);
  // The drop-down is shown without activation and gets the mouse by capture alone. That is how a
  // press elsewhere reaches it and can close it.
  SetCapture(m_drop);
}

void HostMainWindow::CloseDrop() {
  m_openMenu = -1;
  if (!m_drop) return;
  // m_drop is cleared first, because ReleaseCapture makes Windows send WM_CAPTURECHANGED to the
  // drop-down at once; its procedure then sees that it is no longer the current one and does not
  // call back in here.
  HWND drop = std::exchange(m_drop, nullptr);
  if (GetCapture() == drop) ReleaseCapture();
  if (IsWindow(drop)) DestroyWindow(drop);
}

void HostMainWindow::RunCommand(int id) {
  if (id >= kAddinCommandBase) {
    const size_t index = static_cast<size_t>(id - kAddinCommandBase);
    if (index >= m_addinItems.size()) return;
    // A copy, since a Refresh that happens while the add-in's code runs would empty and refill
    // m_addinItems.
    const HostApplication::MenuItem item = m_addinItems[index];
    long type = 0;
    m_document->GetType(&type);
    // Holds the document while the add-in's command runs, as that command may close it. For the
    // same reason the frame is tested before the refresh.
    CComPtr<HostDocument> keep(m_document);
    m_app->PickMenuItem(type, item.menu + u"/" + item.text);
    if (IsWindow(m_frame)) Refresh();  // a pane or tab the add-in showed
    return;
  }
  switch (id) {
    case FileOpen: {
      // One open box at a time; a second Open command leaves the existing box and its typed text
      // alone.
      if (m_openBox) return;
      RECT frame{};
      GetWindowRect(m_frame, &frame);
      const int w = Scaled(420), h = Scaled(110);
      m_openBox = CreateWindowExW(0, kOpenBoxClass, u"Open", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                  frame.left + Scaled(60), frame.top + Scaled(80), w, h, m_frame, nullptr, nullptr, nullptr);
      RECT inside{};
      GetClientRect(m_openBox, &inside);
      HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
      m_openEdit = CreateWindowExW(WS_EX_CLIENTEDGE, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                   Scaled(8), Scaled(10), inside.right - Scaled(16), Scaled(23), m_openBox, nullptr, nullptr, nullptr);
      // For a child window the menu argument carries its id, which comes back in WM_COMMAND and
      // tells OpenBoxProc which button was pressed.
      HWND open = CreateWindowExW(0, u"BUTTON", u"Open", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                  inside.right - Scaled(170), inside.bottom - Scaled(34), Scaled(75), Scaled(25), m_openBox,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOkId)), nullptr, nullptr);
      HWND cancel = CreateWindowExW(0, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                    inside.right - Scaled(85), inside.bottom - Scaled(34), Scaled(75), Scaled(25), m_openBox,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCancelId)), nullptr, nullptr);
      for (HWND control : {m_openEdit, open, cancel})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      SetFocus(m_openEdit);
      return;
    }
    case FileSave:
    case FileClose:
      // The handler may close the document and destroy this window, so nothing of the object is
      // touched after the call.
      if (m_fileHandler) m_fileHandler(static_cast<Command>(id));
      return;
    case ViewZoomToFit:
      // Keeps the direction the user has turned to and resets only size and position. The
      // isometric command below resets the turn, tilt, zoom and pan together.
      m_camera.zoom = 1;
      m_camera.panX = m_camera.panY = 0;
      break;
    case ViewIsometric: m_camera = ViewCamera{}; break;
    case ToolsRebuild: {
      VARIANT_BOOL done = VARIANT_FALSE;
      m_document->Rebuild(0, &done);
      // The painter has to read the rebuilt bodies before the redraw at the end. The feature tree
      // is not touched here; CatchUp lays it out again if the model's stamp has moved.
      m_painter.Load(m_document);
      break;
    }
    case TreeEditFeature:
    case TreeDeleteFeature: {
      const CString name = CString::FromUtf8(m_contextFeature);
      if (id == TreeEditFeature)
        m_document->EditFeature(name);
      else
        m_document->DeleteFeature(name);
      if (IsWindow(m_frame)) Refresh();
      return;
    }
    default: return;
  }
  if (m_model) InvalidateRect(m_model, nullptr, FALSE);
}

bool HostMainWindow::TranslateAccelerator(MSG* message) {
  if (!m_frame || !m_accelerators || !message) return false;
  // True for the frame and its children. The drop-down and the open box are owned pop-ups, not
  // children, so Escape has to name the drop-down separately, and keys typed in the open box are
  // left to it.
  const bool ours = message->hwnd == m_frame || IsChild(m_frame, message->hwnd);
  // An open drop-down never has the focus: Escape, wherever the keys go, closes it.
  if (m_drop && (ours || message->hwnd == m_drop) && message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) {
    CloseDrop();
    return true;
  }
  if (!ours) return false;
  // A key without Ctrl or Alt is the view's shortcut only while the model view has the focus: typed into
  // a field (an add-in's pane or tab), it is the field's.
  const bool key = message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN;
  if (key && message->hwnd != m_model && !(GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000))
    return false;
  // On a match this sends WM_COMMAND to the frame directly, so the command has already run when
  // true is returned. The caller should then not dispatch the message further.
  return TranslateAcceleratorW(m_frame, m_accelerators, message) != 0;
}

LRESULT HostMainWindow::OnNotify(NMHDR* header) {
  if (!header) return 0;
  if (header->code == TCN_SELCHANGE && header->hwndFrom == m_treeTabs) {
    // The host's tree is tab 0; the add-ins' tabs follow in order.
    const int selected = static_cast<int>(SendMessageW(m_treeTabs, TCM_GETCURSEL, 0, 0));
    // Built with the same filter and order as in Refresh, so tab number `selected` is entry
    // selected - 1 here.
    std::vector<HostFeatureTreeView*> tabs;
    for (const auto& tab : m_document->Ui().tabs)
      if (!tab->IsDeleted()) tabs.push_back(tab.p);
    VARIANT_BOOL done = VARIANT_FALSE;
    if (selected == 0) {
      if (HostFeatureTreeView* active = ActiveTab(m_document)) active->Deactivate(&done);
    } else if (selected > 0 && selected <= static_cast<int>(tabs.size())) {
      tabs[static_cast<size_t>(selected - 1)]->Activate(&done);
    }
    PostRefresh();
    return 0;
  }
  // A click on the tab the control already holds as its own (the first one, while no view is shown) shows
  // that view as well.
  if ((header->code == TCN_SELCHANGE || header->code == NM_CLICK) && header->hwndFrom == m_paneTabs) {
    const int selected = static_cast<int>(SendMessageW(m_paneTabs, TCM_GETCURSEL, 0, 0));
    int index = 0;
    HostTaskpaneView* chosen = nullptr;
    for (const auto& view : m_app->Taskpanes())
      if (!view->IsDeleted() && index++ == selected) chosen = view.p;
    // A click that changed the tab may already have been handled through TCN_SELCHANGE; the view
    // is then shown and this click has nothing left to do. A further click on the front tab does
    // not cause a refresh either.
    if (header->code == NM_CLICK && (!chosen || chosen->IsShown())) return 0;
    if (chosen) {
      // The chosen view comes to the front: the others are hidden as the user hides them.
      for (const auto& view : m_app->Taskpanes())
        if (!view->IsDeleted() && view.p != chosen && view->IsShown()) view->UserHide();
      VARIANT_BOOL done = VARIANT_FALSE;
      chosen->ShowView(&done);
    }
    PostRefresh();
    return 0;
  }
  if (header->hwndFrom == m_tree && header->code == TVN_SELCHANGEDW) {
    const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
    // TVC_UNKNOWN marks a change made by code rather than by mouse or keyboard; passing it on
    // would turn the tree's own building into a user's selection.
    if (change->action != TVC_UNKNOWN && change->itemNew.hItem) {
      const LPARAM data = TreeItemData(m_tree, change->itemNew.hItem);
      // A component is selected by its whole path, since its row text need not be unique; a
      // feature, whose data is 0, is selected by its text.
      const std::string name = data > 0 && static_cast<size_t>(data) <= m_treePaths.size()
                                   ? m_treePaths[static_cast<size_t>(data) - 1]
                                   : TreeItemText(m_tree, change->itemNew.hItem);
      m_document->UserSelect({CString::FromUtf8(name)});
      m_painter.Load(m_document);
      if (m_model) InvalidateRect(m_model, nullptr, FALSE);
    }
    return 0;
  }
  if (header->hwndFrom == m_tree && header->code == NM_RCLICK) {
    // NM_RCLICK carries no position, so the cursor's is used: in screen coordinates for the menu,
    // in the tree's for the hit test. Returning 1 tells the tree control that the click was dealt
    // with.
    POINT screen{};
    GetCursorPos(&screen);
    TVHITTESTINFO hit{};
    hit.pt = screen;
    ScreenToClient(m_tree, &hit.pt);
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!item) return 1;
    // Remembered because the choice comes later as a posted command that carries just an id. The
    // two items are shown for other document types as well, but greyed.
    m_contextFeature = TreeItemText(m_tree, item);
    long type = 0;
    m_document->GetType(&type);
    const bool part = type == mrvDocPART;
    OpenDrop({{"&Edit Feature", "", TreeEditFeature, part}, {"&Delete", "", TreeDeleteFeature, part}}, screen);
    return 1;
  }
  return 0;
}

void HostMainWindow::ModelClick(POINT client) {
  RECT area{};
  GetClientRect(m_model, &area);
  // The size and camera are those used for painting, so the face found is the one drawn under the
  // pointer.
  const auto hit = m_painter.HitTest(client.x, client.y, area.right, area.bottom, m_camera);
  // Keeps the document alive through the selection notifications. A handler may close the window,
  // so the frame is tested below before the view is touched.
  CComPtr<HostDocument> keep(m_document);
  if (!hit) {
    m_document->UserClearSelection();
  } else if (hit->key.rfind("component:", 0) == 0) {
    m_document->UserSelect({CString::FromUtf8(hit->key.substr(hit->key.find(':', 10) + 1))});
  } else if (CComPtr<IDispatch> face = ObjectOfKey(m_document, hit->key)) {
    // Through the selection manager the add-ins read, then the notifications a user's pick raises.
    m_document->ClearSelection(VARIANT_TRUE);
    CComPtr<ISelectionManager> manager;
    m_document->SelectionManager(&manager);
    VARIANT_BOOL done = VARIANT_FALSE;
    if (manager) manager->AddSelection(face, nullptr, &done);
    m_document->Raise(5);
    m_document->Raise(70);
  }
  if (!IsWindow(m_frame)) return;
  m_painter.Load(m_document);
  InvalidateRect(m_model, nullptr, FALSE);
}

bool HostMainWindow::SavePicture(const std::string& path) {
  if (!m_frame) return false;
  // Shown without being activated, so taking a picture does not move the focus away from the
  // window in use.
  ShowWindow(m_frame, SW_SHOWNOACTIVATE);
  return SaveWindowImage(m_frame, CString::FromUtf8(path).GetString()) != FALSE;
}

std::vector<std::string> HostMainWindow::MenuTitles() const {
  std::vector<std::string> titles;
  for (const auto& menu : m_menus)
    for (const auto& entry : menu.entries)
      if (entry.id) titles.push_back(menu.title + "/" + entry.text);
  return titles;
}

std::vector<std::string> HostMainWindow::TreeTabs() const { return TabTexts(m_treeTabs); }
std::vector<std::string> HostMainWindow::PaneTabs() const { return TabTexts(m_paneTabs); }

std::optional<HostMainWindow::Target> HostMainWindow::MenuTitleTarget(const std::string& title) const {
  if (!m_menuBar) return std::nullopt;
  const auto rects = TitleRects(m_menuBar, m_menus);
  // The first match wins, and the host's menus come before the add-ins'.
  for (size_t i = 0; i < m_menus.size(); ++i)
    if (Plain(m_menus[i].title) == Plain(title))
      return Target{m_menuBar, POINT{(rects[i].left + rects[i].right) / 2, (rects[i].top + rects[i].bottom) / 2}};
  return std::nullopt;
}

std::optional<HostMainWindow::Target> HostMainWindow::DropItemTarget(const std::string& text) const {
  if (!m_drop) return std::nullopt;
  int y = 0;
  for (const auto& entry : m_dropEntries) {
    const int h = entry.id == 0 ? Scaled(7) : DropItemHeight();
    // The point lies in the text column, which starts at 22, and half way down the row: with rows
    // 20 high, the second one gives y = 30. Greyed items are found too, though a click on them
    // picks nothing.
    if (entry.id && Plain(entry.text) == Plain(text)) return Target{m_drop, POINT{Scaled(30), y + h / 2}};
    y += h;
  }
  return std::nullopt;
}

std::optional<HostMainWindow::Target> HostMainWindow::TabTarget(const std::string& caption) const {
  if (auto tree = TabTargetIn(m_treeTabs, caption)) return tree;
  return TabTargetIn(m_paneTabs, caption);
}

std::optional<HostMainWindow::Target> HostMainWindow::PaneTabTarget(const std::string& caption) const {
  return TabTargetIn(m_paneTabs, caption);
}

std::optional<HostMainWindow::Target> HostMainWindow::TabTargetIn(HWND tabs, const std::string& caption) const {
  const auto texts = TabTexts(tabs);
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == caption) {
      RECT r{};
      SendMessageW(tabs, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
      return Target{tabs, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}};
    }
  return std::nullopt;
}

std::optional<HostMainWindow::Target> HostMainWindow::TreeItemTarget(const std::string& name) const {
  if (!m_tree || !IsWindow(m_tree)) return std::nullopt;
  auto root = reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  HTREEITEM item = FindTreeItem(m_tree, root, name, m_treePaths);
  if (!item) return std::nullopt;
  RECT r{};
  std::memcpy(&r, &item, sizeof(item));  // the item goes in where the rectangle comes back
  // TRUE asks for the rectangle of the text alone. The message fails for a row inside a closed
  // folder, which is why FindTreeItem opens folders on its way.
  if (!SendMessageW(m_tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) return std::nullopt;
  return Target{m_tree, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}};
}

std::optional<HostMainWindow::Target> HostMainWindow::TabTreeItemTarget(const std::string& name, bool value,
                                                                       std::vector<std::string>* near) const {
  if (!m_treePanel || !IsWindow(m_treePanel)) return std::nullopt;
  HWND tree = nullptr;
  // A stack of windows still to be searched. The direct children of one parent are looked at
  // before going deeper, and a hidden child is skipped with everything inside it.
  std::vector<HWND> parents{m_treePanel};
  while (!parents.empty() && !tree) {
    HWND parent = parents.back();
    parents.pop_back();
    for (HWND child = GetWindow(parent, GW_CHILD); child && !tree; child = GetWindow(child, GW_HWNDNEXT)) {
      if (!IsWindowVisible(child)) continue;
      char16_t kind[32] = {};
      GetClassNameW(child, kind, 32);
      if (std::u16string_view(kind) == WC_TREEVIEWW)
        tree = child;
      else
        parents.push_back(child);
    }
  }
  if (!tree) return std::nullopt;
  auto next = [tree](HTREEITEM item, UINT code) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  };
  // "Folder/Row": each part names a row below the one before (at any depth), the last the row itself.
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t slash = name.find('/', from);
    // "Folder/Row" becomes the parts "Folder" and "Row". At the last part `slash` is npos, and the
    // length then reaches past the end, so substr takes the rest of the name.
    parts.push_back(name.substr(from, slash - from));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  // Looked for without opening anything; then only the folders above the row are opened, as a user would.
  HTREEITEM deepest = nullptr;
  // How many leading parts were matched at `deepest`. A later row replaces it only by matching
  // more parts, so the first of several equally good rows is kept for the `near` list.
  size_t deepestPart = 0;
  size_t wanted = 1, seen = 0;  // the last part's n-th match ("Row#n", when no row is named so)
  std::function<HTREEITEM(HTREEITEM, size_t)> find = [&](HTREEITEM item, size_t part) -> HTREEITEM {
    for (; item; item = next(item, TVGN_NEXT)) {
      const bool match = TreeItemText(tree, item) == parts[part];
      if (match && part + 1 == parts.size() && ++seen == wanted) return item;
      if (match && part + 1 > deepestPart) {
        deepest = item;
        deepestPart = part + 1;
      }
      if (HTREEITEM found = find(next(item, TVGN_CHILD), match ? part + 1 : part)) return found;
    }
    return nullptr;
  };
  HTREEITEM item = find(next(nullptr, TVGN_ROOT), 0);
  // The name is tried as it stands first, so a row really called "M6#2" wins. Otherwise
  // "Washers/M6#2" is searched again as "Washers/M6" with the second match wanted, and the
  // counters start afresh. The part after '#' must be one or more digits, and "#0" finds nothing.
  const size_t hash = parts.back().rfind('#');
  if (!item && hash != std::string::npos && hash + 1 < parts.back().size() &&
      parts.back().find_first_not_of("0123456789", hash + 1) == std::string::npos) {
    wanted = std::stoul(parts.back().substr(hash + 1));
    parts.back().resize(hash);
    seen = 0;
    deepest = nullptr;
    deepestPart = 0;
    item = wanted > 0 ? find(next(nullptr, TVGN_ROOT), 0) : nullptr;
  }
  if (!item) {
    if (near)
      for (HTREEITEM row = next(deepest, deepest ? TVGN_CHILD : TVGN_ROOT); row; row = next(row, TVGN_NEXT))
        near->push_back(TreeItemText(tree, row));
    return std::nullopt;
  }
  // Opens the folders above the row and scrolls it into view; this must come before its rectangle
  // is asked for.
  SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  RECT r{};
  std::memcpy(&r, &item, sizeof(item));  // the item goes in where the rectangle comes back
  if (!SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) return std::nullopt;
  if (value) {
    RECT client{};
    GetClientRect(tree, &client);
    // Three pixels in from the right edge, so the point is still inside the tree, at the height of
    // the row's middle.
    return Target{tree, POINT{client.right - 3, (r.top + r.bottom) / 2}};
  }
  return Target{tree, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}};
}

std::optional<HostMainWindow::Target> HostMainWindow::ModelTarget(const std::string& key) const {
  if (!m_model) return std::nullopt;
  RECT area{};
  GetClientRect(m_model, &area);
  // Uses the view's present size and camera, the same that ModelClick tests with, so a click at
  // this point selects `key`. Turning, zooming or resizing the view makes the point out of date.
  const auto point = m_painter.PointOf(key, area.right, area.bottom, m_camera);
  if (point) return Target{m_model, POINT{point->first, point->second}};
  return std::nullopt;
}

}  // namespace Morvhost
