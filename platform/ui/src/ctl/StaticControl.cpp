// The "Static" control: a label, icon, bitmap or frame. It is transparent to the mouse unless it has
// SS_NOTIFY, which makes it report clicks (STN_CLICKED on the press), double clicks and enabling.
#include "ControlPainter.h"
#include "ControlSupport.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/StaticControl.h"

namespace mrv::ui::ctl {

namespace {

// Paints a label, filled rectangle, frame, etched line, icon or owner-drawn content, chosen by the
// type bits of the window style. Paint reads style and text from the window each time, while the
// image and icon handles sit in per-window state that the STM_ messages set and return. Those
// handles are stored and handed back but never destroyed here, so they stay the caller's.
// StaticChangesLook tells the RepaintingProc wrapper which messages alter the picture.
struct StaticState {
  HANDLE image = nullptr;
  UINT imageType = IMAGE_BITMAP;
  HICON icon = nullptr;
};

// Lets the parent paint through a synchronous WM_DRAWITEM; without a parent nothing is drawn.
void DrawOwnerDrawn(HWND hwnd, HDC dc) {
  HWND parent = ::GetParent(hwnd);
  if (!parent) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_STATIC;
  dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(hwnd));
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = ::IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
  dis.hwndItem = hwnd;
  dis.hDC = dc;
  ::GetClientRect(hwnd, &dis.rcItem);
  // The control's font is in the DC while the parent draws, and the old one goes back afterwards
  // because the DC belongs to the caller.
  HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
  ::SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  RestoreFont(dc, oldFont);
}

// Text is laid out with DT_WORDBREAK | DT_NOCLIP as Windows does; rectangles and frames in their colours.
void Paint(HWND hwnd, HDC dc) {
  // The type is one number inside the mask, not a set of flags, so it is compared for equality.
  DWORD style = StyleOf(hwnd), type = style & SS_TYPEMASK;
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  switch (type) {
    case SS_OWNERDRAW: DrawOwnerDrawn(hwnd, dc); return;
    case SS_BLACKRECT: ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_WINDOWTEXT)); return;
    case SS_GRAYRECT: ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_WINDOW)); return;
    case SS_BLACKFRAME: ::FrameRect(dc, &rc, ::GetSysColorBrush(COLOR_WINDOWTEXT)); return;
    case SS_GRAYFRAME:
    case SS_ETCHEDFRAME: ::FrameRect(dc, &rc, ::GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: ::FrameRect(dc, &rc, ::GetSysColorBrush(COLOR_WINDOW)); return;
    case SS_ETCHEDHORZ: {
      // The line is one pixel high at the top edge, whatever the control's height; the vertical
      // case does the same at the left.
      RECT line{rc.left, rc.top, rc.right, rc.top + 1};
      ::FillRect(dc, &line, ::GetSysColorBrush(COLOR_BTNSHADOW));
      return;
    }
    case SS_ETCHEDVERT: {
      RECT line{rc.left, rc.top, rc.left + 1, rc.bottom};
      ::FillRect(dc, &line, ::GetSysColorBrush(COLOR_BTNSHADOW));
      return;
    }
    default: break;
  }
  // The solid and frame types have returned by now, so this fills behind icons and text only.
  FillBackground(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  // The icon is stretched to the client area. The next test then returns, since SS_ICON (3) is
  // above SS_RIGHT (2).
  if (type == SS_ICON)
    if (auto state = StateOf<StaticState>(hwnd); state && state->icon)
      ::DrawIconEx(dc, 0, 0, state->icon, rc.right, rc.bottom, 0, nullptr, DI_NORMAL);
  // SS_LEFT, SS_CENTER and SS_RIGHT are 0 to 2; the other two text types have higher numbers and
  // must be named.
  if (type > SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) return;  // other images: not drawn
  UINT format = DT_NOCLIP | (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK);
  if (type == SS_CENTER) format |= DT_CENTER;
  if (type == SS_RIGHT) format |= DT_RIGHT;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER works only together with DT_SINGLELINE, so this style gives up word wrapping.
  if (style & SS_CENTERIMAGE) format |= DT_VCENTER | DT_SINGLELINE;
  if ((style & SS_ENDELLIPSIS) == SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
  HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
  DrawLabel(hwnd, dc, WindowText(hwnd), rc, format);
  RestoreFont(dc, oldFont);
}

}  // namespace

class StaticControl {
 public:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

// keep holds the state for the whole call, so s stays valid even if the parent destroys the
// control while it is being notified.
LRESULT StaticControl::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) AttachState(hwnd, std::make_shared<StaticState>());
  auto keep = StateOf<StaticState>(hwnd);
  if (!keep) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  StaticState& s = *keep;
  bool notify = (StyleOf(hwnd) & SS_NOTIFY) != 0;
  switch (msg) {
    case WM_NCDESTROY:
      DetachState<StaticState>(hwnd);
      return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    // HTTRANSPARENT makes the system offer the mouse message to the window underneath, so a plain
    // label does not block clicks on what it covers.
    case WM_NCHITTEST: return notify ? ::DefWindowProcW(hwnd, msg, wParam, lParam) : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      if (notify) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (notify) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      if (notify) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, lParam, [&](HDC dc) { Paint(hwnd, dc); });
    case STM_SETICON: {
      // The old icon goes back to the caller, who may need to destroy it.
      HICON previous = s.icon;
      s.icon = reinterpret_cast<HICON>(wParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(s.icon);
    case STM_SETIMAGE: {
      // Icons have a slot of their own. Sending STM_SETICON on makes both messages share it, so
      // either getter sees an icon set by either setter.
      if (wParam == IMAGE_ICON) return ::SendMessageW(hwnd, STM_SETICON, static_cast<WPARAM>(lParam), 0);
      // A handle of another type is not returned, since the caller would take it for the type it
      // passed. With a bitmap stored, setting a second bitmap returns the first, while setting
      // another type returns null.
      HANDLE previous = s.imageType == wParam ? s.image : nullptr;
      s.image = reinterpret_cast<HANDLE>(lParam);
      s.imageType = static_cast<UINT>(wParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETIMAGE:
      if (wParam == IMAGE_ICON) return reinterpret_cast<LRESULT>(s.icon);
      return s.imageType == wParam ? reinterpret_cast<LRESULT>(s.image) : 0;
    default: return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

namespace {
// Decides by message alone. A new message that changes what Paint draws has to be listed here too.
bool StaticChangesLook(HWND, UINT msg, WPARAM) {
  switch (msg) {
    case STM_SETIMAGE:
    case STM_SETICON:
      return true;
    default: return false;
  }
}
[[maybe_unused]] const ATOM kStaticClass = RegisterControlClass(
    u"Static", &RepaintingProc<&StaticControl::Proc, &StaticChangesLook>, CS_DBLCLKS | CS_PARENTDC);
}  // namespace

}  // namespace mrv::ui::ctl
