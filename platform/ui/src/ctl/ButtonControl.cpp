// The "Button" control: push and default push buttons, check boxes (two and three states, manual and
// automatic), radio buttons with automatic groups bounded by WS_GROUP, group boxes, owner-drawn and image
// buttons. A click is a press and a release inside the button (mouse, space bar or BM_CLICK) and ends in
// BN_CLICKED to the parent; BM_SETCHECK and the other programmatic calls notify nothing.
#include "ControlPainter.h"
#include "ControlSupport.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/WindowSystem.h"
#include "ui/draw/WinGdi.h"

#include <algorithm>
#include <vector>

namespace mrv::ui::ctl {

namespace {

// Each button window carries a shared ButtonState that ButtonControl::Proc fetches for every
// message. Mouse and space-bar input moves the state through pressed and released, and a completed
// press ends in Click, which updates the check value of the automatic types and then notifies the
// parent. Painting reads the same state, either drawing the face here or passing a DRAWITEMSTRUCT
// to the parent. Notifications and owner drawing run foreign code that may destroy the window, so
// the handlers recheck IsWindow before going on, and Proc holds its own reference to the state.
struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  // Set while a mouse press is in progress, from Press until release, lost capture or lost focus.
  // It is separate from pushed, which goes off and on as the pointer leaves and re-enters the
  // button during the same press.
  bool tracking = false;
  // Makes a key-up count only if the matching key-down arrived here and focus was not lost in
  // between.
  bool spaceDown = false;
  bool focused = false;
  // The image handles are only stored and handed back; nothing here draws or destroys them.
  HANDLE bitmap = nullptr;
  HANDLE icon = nullptr;
};

using ButtonStatePtr = std::shared_ptr<ButtonState>;

DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsCheckType(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
         type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}
bool IsThreeState(DWORD type) { return type == BS_3STATE || type == BS_AUTO3STATE; }
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// Asks the parent to draw an owner-drawn button and does nothing for other types, so callers need
// not test the type first. Without a dc, as on a state or focus change, it borrows the window's
// own for the length of the call.
void DrawItem(HWND hwnd, const ButtonState& s, UINT action, HDC dc = nullptr) {
  if (TypeOf(hwnd) != BS_OWNERDRAW) return;
  HWND parent = ::GetParent(hwnd);
  if (!parent) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(hwnd));
  dis.itemAction = action;
  dis.itemState = (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) |
                  (::IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  dis.hwndItem = hwnd;
  dis.hDC = dc ? dc : ::GetDC(hwnd);
  ::GetClientRect(hwnd, &dis.rcItem);
  // The control's font is selected before the parent draws and put back afterwards, so the parent
  // can output text without setting a font.
  HGDIOBJ oldFont = SelectControlFont(hwnd, dis.hDC);
  ::SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  RestoreFont(dis.hDC, oldFont);
  // Only a DC obtained here is released; one passed in belongs to the caller's paint cycle.
  if (!dc && dis.hDC) ::ReleaseDC(hwnd, dis.hDC);
}

// Push buttons take WM_CTLCOLORBTN; check boxes, radio buttons and group boxes the static colours.
void PaintFace(HWND hwnd, const ButtonState& s, HDC dc) {
  DWORD style = StyleOf(hwnd), type = style & BS_TYPEMASK;
  if (type == BS_OWNERDRAW) return DrawItem(hwnd, s, ODA_DRAWENTIRE, dc);
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  std::u16string text = WindowText(hwnd);
  // BS_PUSHLIKE gives check boxes and radio buttons the push button face, so they take this branch
  // as well.
  bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_PUSHBOX || type == BS_USERBUTTON ||
              (style & BS_PUSHLIKE);
  if (push) {
    FillBackground(hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNFACE);
    // A push-like check box or radio button stays drawn down while it is checked, even when nobody
    // is pressing it.
    DrawFace(dc, rc, s.pushed || (s.check == BST_CHECKED && (style & BS_PUSHLIKE)), type == BS_DEFPUSHBUTTON);
    RECT label = rc;
    if (s.pushed) ::OffsetRect(&label, 1, 1);
    DrawLabel(hwnd, dc, text, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (s.focused) {
      RECT focus{rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3};
      ::DrawFocusRect(dc, &focus);
    }
    return;
  }
  FillBackground(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  if (type == BS_GROUPBOX) {
    // The frame runs through the middle of the caption's line and breaks for the caption.
    RECT caption{rc.left + 8, rc.top, rc.right - 8, rc.top + 15};
    if (!text.empty())
      ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &caption, DT_SINGLELINE | DT_LEFT | DT_CALCRECT);
    // Measuring can widen the rectangle past the frame for a long caption, so it is cut back to
    // the right margin.
    caption.right = std::min(caption.right, rc.right - 8);
    const int top = rc.top + (caption.bottom - caption.top) / 2;
    HBRUSH line = ::GetSysColorBrush(COLOR_BTNSHADOW);
    // The top edge comes in two pieces with a gap of 2 pixels on either side of the caption.
    // Without a caption the first piece spans the whole width and the second has no width, so the
    // loop below skips it.
    const RECT sides[] = {{rc.left, top, rc.left + 1, rc.bottom},
                          {rc.right - 1, top, rc.right, rc.bottom},
                          {rc.left, rc.bottom - 1, rc.right, rc.bottom},
                          {rc.left, top, text.empty() ? rc.right : caption.left - 2, top + 1},
                          {text.empty() ? rc.right : caption.right + 2, top, rc.right, top + 1}};
    for (const RECT& side : sides)
      if (side.right > side.left && side.bottom > side.top) ::FillRect(dc, &side, line);
    DrawLabel(hwnd, dc, text, caption, DT_SINGLELINE | DT_LEFT);
    return;
  }
  // 13 pixels at 96 DPI, growing with the text at higher DPI.
  int box = ::MulDiv(13, mrv::ui::WindowSystem::Dpi(), 96), top = (rc.top + rc.bottom - box) / 2;
  bool leftText = (style & BS_LEFTTEXT) != 0;
  // The mark is a square centred vertically, at the right edge with BS_LEFTTEXT and at the left
  // otherwise. At 96 DPI in a client area 20 pixels high it is 13 pixels wide and starts at (20 -
  // 13) / 2 = 3.
  RECT mark{leftText ? rc.right - box : rc.left, top, (leftText ? rc.right - box : rc.left) + box, top + box};
  if (IsRadio(type)) {
    // The previous brush is kept so that it can be selected back after the ellipses; the system
    // colour brushes are shared and must not be deleted.
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetSysColorBrush(s.pushed ? COLOR_BTNFACE : COLOR_WINDOW));
    ::Ellipse(dc, mark.left, mark.top, mark.right, mark.bottom);
    if (s.check == BST_CHECKED) {
      ::SelectObject(dc, ::GetSysColorBrush(COLOR_WINDOWTEXT));
      ::Ellipse(dc, mark.left + 4, mark.top + 4, mark.right - 4, mark.bottom - 4);
    }
    ::SelectObject(dc, oldBrush);
  } else {
    ::FillRect(dc, &mark, ::GetSysColorBrush(s.pushed ? COLOR_BTNFACE : COLOR_WINDOW));
    ::FrameRect(dc, &mark, ::GetSysColorBrush(COLOR_BTNSHADOW));
    // For a 13 pixel box the inset is 3, which leaves a filled square of 7 pixels. The
    // indeterminate state uses the same square in grey.
    const int inset = box / 4;
    RECT inner{mark.left + inset, mark.top + inset, mark.right - inset, mark.bottom - inset};
    if (s.check == BST_CHECKED) ::FillRect(dc, &inner, ::GetSysColorBrush(COLOR_WINDOWTEXT));
    if (s.check == BST_INDETERMINATE) ::FillRect(dc, &inner, ::GetSysColorBrush(COLOR_GRAYTEXT));
  }
  // The label takes the rest of the width, 4 pixels away from the mark, and the focus rectangle
  // goes round this area and not round the mark.
  RECT label = leftText ? RECT{rc.left, rc.top, mark.left - 4, rc.bottom} : RECT{mark.right + 4, rc.top, rc.right, rc.bottom};
  DrawLabel(hwnd, dc, text, label, DT_VCENTER | DT_SINGLELINE | (leftText ? DT_RIGHT : DT_LEFT));
  if (s.focused) ::DrawFocusRect(dc, &label);
}

// Owner-drawn buttons leave before the font is selected, because DrawItem does its own selecting
// and restoring.
void Paint(HWND hwnd, const ButtonState& s, HDC dc) {
  if (TypeOf(hwnd) == BS_OWNERDRAW) return DrawItem(hwnd, s, ODA_DRAWENTIRE, dc);
  HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
  PaintFace(hwnd, s, dc);
  RestoreFont(dc, oldFont);
}

// An unchanged state returns early, so the owner gets ODA_SELECT only on a real change and not for
// each mouse move or repeated key-down.
void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  DrawItem(hwnd, s, ODA_SELECT);
}

// The radio buttons of the group `hwnd` belongs to: from the nearest sibling at or before it with WS_GROUP
// up to the next sibling with WS_GROUP.
std::vector<HWND> RadioGroup(HWND hwnd) {
  // Walks back to the sibling that opens the group, or to the first sibling if none has WS_GROUP.
  // For siblings A, B, C, D with WS_GROUP on A and D, starting at C gives A, B and C. Windows of
  // any class are included, so the caller has to filter.
  HWND first = hwnd;
  while (!(StyleOf(first) & WS_GROUP)) {
    HWND previous = ::GetWindow(first, GW_HWNDPREV);
    if (!previous) break;
    first = previous;
  }
  std::vector<HWND> group;
  for (HWND w = first; w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (w != first && (StyleOf(w) & WS_GROUP)) break;
    group.push_back(w);
  }
  return group;
}

// Completes a click. The check value is changed before the notification, so a parent that asks for
// it in its BN_CLICKED handler sees the new one. The manual types are left unchanged, and the
// parent has to set them.
void Click(HWND hwnd, ButtonState& s) {
  switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX: s.check = s.check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED; break;
    // Cycles unchecked (0), checked (1), indeterminate (2) and back to unchecked.
    case BS_AUTO3STATE: s.check = (s.check + 1) % 3; break;
    case BS_AUTORADIOBUTTON:
      for (HWND other : RadioGroup(hwnd)) {
        if (other == hwnd) continue;
        // The group can hold labels and other controls, so only windows that describe themselves
        // as radio buttons are cleared. DialogCode gives that answer for both manual and automatic
        // radio buttons.
        if (::SendMessageW(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
          ::SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
      }
      s.check = BST_CHECKED;
      break;
    default: break;
  }
  // Kept as the last step, since the parent may destroy the button while handling it.
  NotifyParent(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  // The coordinates are read as signed values: with the mouse captured, a pointer left of or above
  // the button gives negative numbers.
  int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

void Press(HWND hwnd, ButtonState& s) {
  // Taking the focus runs the focus handlers of this and other windows, and one of them may
  // destroy the button. That is why the window is checked before capture is taken.
  if (::GetFocus() != hwnd) ::SetFocus(hwnd);
  if (!::IsWindow(hwnd)) return;
  ::SetCapture(hwnd);
  s.tracking = true;
  SetPushed(hwnd, s, true);
}

void Release(HWND hwnd, ButtonState& s, LPARAM lParam) {
  if (!s.tracking) return;
  // Cleared before ReleaseCapture, so that the WM_CAPTURECHANGED this causes does not treat the
  // press as cancelled.
  s.tracking = false;
  // Has to be worked out before SetPushed clears the flag. Letting go outside the button ends the
  // press without a click.
  bool clicked = s.pushed && Inside(hwnd, lParam);
  SetPushed(hwnd, s, false);
  if (::GetCapture() == hwnd) ::ReleaseCapture();
  if (clicked && ::IsWindow(hwnd)) Click(hwnd, s);
}

// Tells the dialog code what kind of button this is. Click also depends on the DLGC_RADIOBUTTON
// answer to find the other members of a radio group.
LRESULT DialogCode(HWND hwnd) {
  switch (TypeOf(hwnd)) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_PUSHBOX:
    case BS_OWNERDRAW:
    case BS_USERBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

}  // namespace

class ButtonControl {
 public:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

LRESULT ButtonControl::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // State exists from WM_NCCREATE to WM_NCDESTROY; a message outside that span finds none and gets
  // default handling.
  if (msg == WM_NCCREATE) AttachState(hwnd, std::make_shared<ButtonState>());
  // This reference keeps the state alive until the call returns, even if a handler destroys the
  // window and WM_NCDESTROY detaches the state in a nested call.
  ButtonStatePtr keep = StateOf<ButtonState>(hwnd);
  if (!keep) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  ButtonState& s = *keep;
  DWORD type = TypeOf(hwnd);
  switch (msg) {
    case WM_NCDESTROY:
      DetachState<ButtonState>(hwnd);
      return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST:
      // Lets mouse input pass through the group box to the sibling windows it surrounds.
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DialogCode(hwnd);
    case WM_LBUTTONDBLCLK:
      // These types report a double click to the parent. For the others the second press is an
      // ordinary one, so two quick clicks toggle a check box twice.
      if (IsRadio(type) || type == BS_OWNERDRAW || type == BS_USERBUTTON) {
        NotifyParent(hwnd, BN_DBLCLK);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (type != BS_GROUPBOX) Press(hwnd, s);
      return 0;
    case WM_MOUSEMOVE:
      // Dragging off the button lifts it and dragging back pushes it again, while the press itself
      // stays active.
      if (s.tracking) SetPushed(hwnd, s, Inside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP: Release(hwnd, s, lParam); return 0;
    case WM_CAPTURECHANGED:
      // Another window has taken the mouse, so the press is dropped without a click.
      if (s.tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
        s.tracking = false;
        SetPushed(hwnd, s, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX) {
        s.spaceDown = true;
        SetPushed(hwnd, s, true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && s.spaceDown) {
        s.spaceDown = false;
        // Read before SetPushed clears it. If something else lifted the button while the key was
        // down, no click follows.
        bool clicked = s.pushed;
        SetPushed(hwnd, s, false);
        if (clicked) Click(hwnd, s);
      }
      return 0;
    case WM_SETFOCUS:
      s.focused = true;
      DrawItem(hwnd, s, ODA_FOCUS);
      // Focus notifications are sent only with BS_NOTIFY. The owner-draw call just before may have
      // destroyed the window, so it is checked first.
      if (::IsWindow(hwnd) && (StyleOf(hwnd) & BS_NOTIFY)) NotifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.focused = false;
      // Losing the focus abandons an unfinished mouse or space-bar press without BN_CLICKED.
      s.spaceDown = false;
      if (s.tracking && ::GetCapture() == hwnd) ::ReleaseCapture();
      s.tracking = false;
      SetPushed(hwnd, s, false);
      DrawItem(hwnd, s, ODA_FOCUS);
      if (::IsWindow(hwnd) && (StyleOf(hwnd) & BS_NOTIFY)) NotifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, lParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case BM_GETCHECK: return IsCheckType(type) ? s.check : BST_UNCHECKED;
    case BM_SETCHECK:
      if (IsCheckType(type)) {
        // The mask leaves 0 to 3. A 2 sent to a two-state button becomes checked, and a 3 becomes
        // unchecked. Types that hold no check value ignore the message.
        UINT check = static_cast<UINT>(wParam) & 3;
        if (check == BST_INDETERMINATE && !IsThreeState(type)) check = BST_CHECKED;
        if (check > BST_INDETERMINATE) check = BST_UNCHECKED;
        s.check = check;
      }
      return 0;
    case BM_GETSTATE:
      return s.check | (s.pushed ? BST_PUSHED : 0) | (s.focused ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(hwnd, s, wParam != 0); return 0;
    case BM_SETSTYLE: {
      DWORD style = StyleOf(hwnd);
      // Only the type bits are replaced, so flags such as WS_GROUP and BS_NOTIFY survive, and any
      // other bits in wParam are ignored.
      DWORD wanted = (style & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      if (wanted != style) ::SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG>(wanted));
      if (LOWORD(lParam)) WindowSystem::SetPaintPending(hwnd, true);
      return 0;
    }
    // Plays a press and a release at client point (0, 0), so it takes the focus and follows the
    // same path as the mouse. The press may destroy the window, hence the check before the
    // release. A group box ignores the press, so its release has nothing to finish.
    case BM_CLICK:
      ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      if (::IsWindow(hwnd)) ::SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETIMAGE: {
      // Any value but IMAGE_BITMAP picks the icon slot for the moment; the next line turns unknown
      // kinds away before the slot is used.
      HANDLE& slot = wParam == IMAGE_BITMAP ? s.bitmap : s.icon;
      if (wParam != IMAGE_BITMAP && wParam != IMAGE_ICON) return 0;
      HANDLE previous = slot;
      slot = reinterpret_cast<HANDLE>(lParam);
      // The replaced handle goes back to the caller, who remains responsible for freeing it.
      return reinterpret_cast<LRESULT>(previous);
    }
    case BM_GETIMAGE:
      if (wParam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(s.bitmap);
      if (wParam == IMAGE_ICON) return reinterpret_cast<LRESULT>(s.icon);
      return 0;
    default: return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

namespace {
// Tells RepaintingProc which messages may change the button's appearance. It goes by the message
// number alone, so setting the value already held counts too.
bool ButtonChangesLook(HWND, UINT msg, WPARAM) {
  switch (msg) {
    case BM_SETCHECK:
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case BM_CLICK:
    case BM_SETIMAGE:
      return true;
    default: return false;
  }
}
// Registration happens during static initialisation; the constant exists for that side effect.
// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all.
[[maybe_unused]] const ATOM kButtonClass = RegisterControlClass(
    u"Button", &RepaintingProc<&ButtonControl::Proc, &ButtonChangesLook>, CS_DBLCLKS | CS_PARENTDC);
}  // namespace

}  // namespace mrv::ui::ctl
