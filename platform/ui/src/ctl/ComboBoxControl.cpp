// The "ComboBox" control: simple, drop-down (with an "Edit" child, id 1001) and drop-down list. Items live
// in an ItemList; the dropped list is a "ComboLBox" pop-up that holds the capture while open, so a click on
// an item picks it (CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP) and a click elsewhere cancels
// (CBN_SELENDCANCEL, CBN_CLOSEUP). Programmatic selection and text changes notify nothing.
#include <algorithm>

#include "ControlPainter.h"
#include "ControlSupport.h"
#include "ItemList.h"
#include "../UiState.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/WindowSystem.h"

namespace mrv::ui::ctl {

namespace {

constexpr int kEditId = 1001;
// Sizes of a 96-DPI screen, scaled to the DPI in force when the box is made (the drop button is as wide as
// a scroll bar).
int ComboScaledToDpi(int value) { return ::MulDiv(value, mrv::ui::WindowSystem::Dpi(), 96); }
int ComboDropButtonWidth() { return ::GetSystemMetrics(SM_CXVSCROLL); }

// State of one box, shared by its own window procedure and the dropped list's. Code that notifies
// the parent may find the window gone afterwards, so callers hold a shared pointer to this while
// they work.
struct ComboState {
  ItemList list;
  // Index of the selected item, or -1 for none. Adding, inserting and deleting items must shift it
  // so that it stays on the same item.
  int sel = -1;
  // First item drawn in the dropped list. Painting and hit testing both count rows from it, so
  // they must agree on its use.
  int top = 0;
  bool dropped = false;
  // Null for a drop-down list. The rest of the code tests this handle, rather than the style, to
  // learn whether the text is editable.
  HWND edit = nullptr;
  HWND listWindow = nullptr;
  // Least width asked for the list. Zero lets the list follow the width of the box.
  int droppedWidth = 0;
  int minVisible = 30;
  // At 120 DPI the 16 becomes 20 and the 23 below becomes 29, since MulDiv rounds 28.75 to the
  // nearest whole number.
  int itemHeight = ComboScaledToDpi(16);
  int fieldHeight = ComboScaledToDpi(23);
  int horizontalExtent = 0;
  bool extendedUi = false;
  // Set while the code itself writes to the edit, so that the EN_CHANGE and EN_UPDATE this raises
  // are not passed on as the user's typing.
  bool settingEdit = false;
  // Covers the box and its edit together, so that focus moving between them yields one
  // CBN_SETFOCUS and no CBN_KILLFOCUS.
  bool hasFocus = false;
  std::u16string cueBanner;
};

using ComboStatePtr = std::shared_ptr<ComboState>;

// The low two style bits form a number, not separate flags: CBS_DROPDOWNLIST (3) has the bits of
// both other kinds, so compare the whole value.
DWORD KindOf(HWND hwnd) { return StyleOf(hwnd) & 3; }

// Writes the text to the edit, if there is one, and to the box's own window text. The latter goes
// straight to DefWindowProcW because a WM_SETTEXT sent to the box would come back through Proc
// and, with an edit, call this again.
void SetEditText(HWND hwnd, ComboState& s, const std::u16string& text) {
  if (s.edit) {
    s.settingEdit = true;
    ::SetWindowTextW(s.edit, text.c_str());
    s.settingEdit = false;
    // Setting the text can run other code, so the edit is checked again before its whole text is
    // selected (0 to -1).
    if (::IsWindow(s.edit)) ::SendMessageW(s.edit, EM_SETSEL, 0, -1);
  }
  ::DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// An index outside the list clears both the selection and the shown text. No notice goes out from
// here; a caller acting for the user sends CBN_SELCHANGE itself.
void Select(HWND hwnd, ComboState& s, int index) {
  s.sel = s.list.Valid(index) ? index : -1;
  SetEditText(hwnd, s, s.sel >= 0 ? s.list.At(s.sel).text : std::u16string());
}

// Screen rectangle for the list, directly below the box and at least as wide. With 5 items of 16
// pixels and a limit of 30 rows the height is 5 * 16 + 2 = 82; the 2 makes room for the top and
// bottom border. An empty list still gets one row.
RECT DroppedRect(HWND hwnd, const ComboState& s) {
  RECT rc{};
  ::GetWindowRect(hwnd, &rc);
  int width = std::max<int>(s.droppedWidth, rc.right - rc.left);
  int rows = std::clamp(s.list.Count(), 1, std::max(1, s.minVisible));
  return RECT{rc.left, rc.bottom, rc.left + width, rc.bottom + rows * s.itemHeight + 2};
}

// Does nothing on a closed list, so a second call sends no second set of notices. An ending of 0
// sends CBN_CLOSEUP alone.
void CloseUp(HWND hwnd, ComboState& s, UINT ending) {
  if (!s.dropped) return;
  // The state is cleared before the capture is released, because ReleaseCapture sends
  // WM_CAPTURECHANGED to the list at once. With dropped still true, ListProc would call back in
  // here and report a cancel.
  s.dropped = false;
  HWND list = s.listWindow;
  s.listWindow = nullptr;
  if (list) {
    if (::GetCapture() == list) ::ReleaseCapture();
    ::DestroyWindow(list);
  }
  if (ending) NotifyParent(hwnd, ending);
  // The parent may destroy the box while handling the first notice.
  if (::IsWindow(hwnd)) NotifyParent(hwnd, CBN_CLOSEUP);
}

void DropDown(HWND hwnd, ComboState& s) {
  if (s.dropped || KindOf(hwnd) == CBS_SIMPLE) return;
  // Sent before the list is measured, so items the parent adds in its handler count towards the
  // list's height.
  NotifyParent(hwnd, CBN_DROPDOWN);
  // The handler may have destroyed the box or dropped the list itself.
  if (!::IsWindow(hwnd) || s.dropped) return;
  s.dropped = true;
  RECT r = DroppedRect(hwnd, s);
  // The box is passed twice: as the owner, and as the creation parameter from which ListProc finds
  // its state. SW_SHOWNA below shows the list without activating it, so the focus stays in the box
  // or its edit.
  s.listWindow = ::CreateWindowExW(WS_EX_TOOLWINDOW, u"ComboLBox", u"", WS_POPUP | WS_BORDER, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, hwnd, nullptr, nullptr, hwnd);
  if (s.listWindow) {
    ::SendMessageW(s.listWindow, WM_SETFONT, ::SendMessageW(hwnd, WM_GETFONT, 0, 0), FALSE);
    ::ShowWindow(s.listWindow, SW_SHOWNA);
    ::SetCapture(s.listWindow);
  }
}

// A user's choice of item: the selection, then the end of the choice and the list closing.
void Pick(HWND hwnd, ComboState& s, int index) {
  // Picking the item that is already selected skips CBN_SELCHANGE but still closes the list with
  // CBN_SELENDOK.
  if (s.list.Valid(index) && index != s.sel) {
    Select(hwnd, s, index);
    NotifyParent(hwnd, CBN_SELCHANGE);
    if (!::IsWindow(hwnd)) return;
  }
  if (s.dropped) CloseUp(hwnd, s, CBN_SELENDOK);
}

// Moves the selection for the keyboard and leaves an open list open. With ten items and item 9
// selected, a step down asks for 10, is clamped to 9 and ends without a notice, as nothing
// changed.
void UserMove(HWND hwnd, ComboState& s, int index) {
  index = std::clamp(index, 0, s.list.Count() - 1);
  if (index == s.sel || !s.list.Valid(index)) return;
  Select(hwnd, s, index);
  NotifyParent(hwnd, CBN_SELCHANGE);
}

void OnKeyDown(HWND hwnd, ComboState& s, UINT vk) {
  bool alt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
  // A page is one row less than the list shows, so one row stays in common: 100 items with 30
  // visible move by 29. It is at least 1, so that Page Up and Page Down still move in a list of
  // one visible row.
  int page = std::max(1, std::min(s.minVisible, s.list.Count()) - 1);
  switch (vk) {
    case VK_F4:
      if (s.dropped) CloseUp(hwnd, s, CBN_SELENDOK);
      else DropDown(hwnd, s);
      return;
    case VK_UP:
    case VK_DOWN:
      // Alt with an arrow toggles the list and leaves the selection alone.
      if (alt) return s.dropped ? CloseUp(hwnd, s, CBN_SELENDOK) : DropDown(hwnd, s);
      // With nothing selected, either arrow starts at the first item.
      if (s.sel < 0) return UserMove(hwnd, s, 0);
      return UserMove(hwnd, s, s.sel + (vk == VK_UP ? -1 : 1));
    case VK_PRIOR: return UserMove(hwnd, s, s.sel - page);
    case VK_NEXT: return UserMove(hwnd, s, s.sel + page);
    case VK_HOME:
      // Home and End belong to the caret when there is an edit, so they move the selection only in
      // a drop-down list.
      if (!s.edit) UserMove(hwnd, s, 0);
      return;
    case VK_END:
      if (!s.edit) UserMove(hwnd, s, s.list.Count() - 1);
      return;
    case VK_RETURN:
      if (s.dropped) CloseUp(hwnd, s, CBN_SELENDOK);
      return;
    case VK_ESCAPE:
      if (s.dropped) CloseUp(hwnd, s, CBN_SELENDCANCEL);
      return;
    default: return;
  }
}

void LoseFocus(HWND hwnd, ComboState& s) {
  if (!s.hasFocus) return;
  HWND focus = ::GetFocus();
  // Focus on the box, its edit or its list still counts as focus in the control. The null test
  // must stay: edit and listWindow may themselves be null, and a null focus would then match them
  // and hide a real loss.
  if (focus && (focus == hwnd || focus == s.edit || focus == s.listWindow)) return;
  // Cleared before the notices, so that a nested call caused by a handler returns early.
  s.hasFocus = false;
  if (s.dropped) CloseUp(hwnd, s, CBN_SELENDCANCEL);
  if (::IsWindow(hwnd)) NotifyParent(hwnd, CBN_KILLFOCUS);
}

// For a drop-down client area of 100 by 23 with a 17-pixel button, the edit is placed at 1,1 with
// size 82 by 21, ending just where the button begins. A simple box has no button and takes the
// field height instead, as its client area is taller than the field.
void LayOut(HWND hwnd, ComboState& s) {
  if (!s.edit) return;
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  int width = rc.right - (KindOf(hwnd) == CBS_DROPDOWN ? ComboDropButtonWidth() : 0);
  int height = KindOf(hwnd) == CBS_SIMPLE ? s.fieldHeight : rc.bottom;
  // Inside the field's 1-pixel frame, so the frame shows around the edit part too.
  ::MoveWindow(s.edit, 1, 1, std::max(0, width - 1), std::max(0, height - 2), TRUE);
}

void Create(HWND hwnd, ComboState& s, const CREATESTRUCTW& cs) {
  DWORD kind = static_cast<DWORD>(cs.style) & 3;
  // A drop-down list gets no edit, which leaves s.edit null.
  if (kind == CBS_DROPDOWN || kind == CBS_SIMPLE) {
    DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    if (cs.style & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
    if (cs.style & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
    s.edit = ::CreateWindowExW(0, u"Edit", u"", editStyle, 0, 0, 0, 0, hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), cs.hInstance, nullptr);
  }
  // A drop-down combo box is only as high as its selection field; the height it was made with was room
  // for the list.
  if (kind != CBS_SIMPLE && cs.cy != s.fieldHeight)
    ::SetWindowPos(hwnd, nullptr, 0, 0, cs.cx, s.fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Needed even after the resize above, which is skipped when the height already fits.
  LayOut(hwnd, s);
}

// Handles the messages that read or change the items. The position comes from wParam as a signed
// int, so a caller's -1 arrives here as -1.
LRESULT ItemMessage(HWND hwnd, ComboState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  switch (msg) {
    case CB_ADDSTRING: {
      int at = s.list.Add(TextOf(reinterpret_cast<LPCWSTR>(lParam)), (StyleOf(hwnd) & CBS_SORT) != 0);
      // An item placed at or before the selected one pushes it down: with item 2 selected, an add
      // that lands at 1 makes the selection 3. With no selection, -1 is below every position and
      // stays.
      if (s.sel >= at) ++s.sel;
      return at;
    }
    case CB_INSERTSTRING: {
      int at = s.list.Insert(index, TextOf(reinterpret_cast<LPCWSTR>(lParam)));
      if (at < 0) return CB_ERR;
      if (s.sel >= at) ++s.sel;
      return at;
    }
    case CB_DELETESTRING: {
      if (!s.list.Valid(index)) return CB_ERR;
      // Copied before the erase, because the delete notice still needs the item after it has left
      // the list.
      ListItem item = s.list.At(index);
      s.list.Erase(index);
      if (s.sel == index) s.sel = -1;
      else if (s.sel > index) --s.sel;
      DeleteItemNotice(hwnd, ODT_COMBOBOX, item, index);
      return s.list.Count();
    }
    case CB_RESETCONTENT: {
      // The items are taken out and the selection cleared before the notices go out, so a parent
      // that queries the box from its handler finds it already empty.
      std::vector<ListItem> items = s.list.TakeAll();
      Select(hwnd, s, -1);
      DeleteItemNotices(hwnd, ODT_COMBOBOX, items, true);
      return CB_OKAY;
    }
    case CB_GETCOUNT: return s.list.Count();
    case CB_GETCURSEL: return s.sel;
    case CB_SETCURSEL:
      Select(hwnd, s, index);
      // Setting -1 is the usual way to clear the selection, and it too answers CB_ERR, as on
      // Windows.
      return s.sel >= 0 ? s.sel : CB_ERR;
    case CB_GETLBTEXT: return s.list.Answer(ItemList::Request::GetText, index, lParam);
    case CB_GETLBTEXTLEN: return s.list.Answer(ItemList::Request::GetTextLength, index, lParam);
    case CB_GETITEMDATA: return s.list.Answer(ItemList::Request::GetData, index, lParam);
    case CB_SETITEMDATA: return s.list.Answer(ItemList::Request::SetData, index, lParam);
    case CB_FINDSTRING: return s.list.Answer(ItemList::Request::FindPrefix, index, lParam);
    case CB_FINDSTRINGEXACT: return s.list.Answer(ItemList::Request::FindExact, index, lParam);
    case CB_SELECTSTRING: {
      int found = s.list.Find(index, TextOf(reinterpret_cast<LPCWSTR>(lParam)), false);
      // A failed search leaves the selection as it was.
      if (found < 0) return CB_ERR;
      Select(hwnd, s, found);
      return found;
    }
    default: return CB_ERR;
  }
}

// The selection field (a drop-down list's text; an editable combo's edit paints itself) and the button.
void Paint(HWND hwnd, const ComboState& s, HDC dc) {
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  FillBackground(hwnd, dc, s.edit ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX, COLOR_WINDOW);
  ::FrameRect(dc, &rc, ::GetSysColorBrush(COLOR_BTNSHADOW));
  // A simple box has no drop button, so only its background and frame are drawn.
  if (KindOf(hwnd) == CBS_SIMPLE) return;
  if (!s.edit && s.sel >= 0) {
    HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
    DrawLabel(hwnd, dc, s.list.At(s.sel).text, RECT{rc.left + 3, rc.top, rc.right - ComboDropButtonWidth(), rc.bottom},
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    RestoreFont(dc, oldFont);
  }
  RECT button{rc.right - ComboDropButtonWidth(), rc.top, rc.right, rc.bottom};
  DrawFace(dc, button, s.dropped, false);
  DrawArrow(dc, button, Arrow::Down);
}

void PaintList(HWND list, const ComboState& s, HDC dc) {
  RECT rc{};
  ::GetClientRect(list, &rc);
  ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = SelectControlFont(list, dc);
  // Rows start at top and stop at the first one wholly below the client area; a row cut by the
  // edge is still drawn.
  for (int i = s.top; i < s.list.Count(); ++i) {
    int y = (i - s.top) * s.itemHeight;
    if (y >= rc.bottom) break;
    RECT item{0, y, rc.right, y + s.itemHeight};
    COLORREF old = 0;
    if (i == s.sel) {
      ::FillRect(dc, &item, ::GetSysColorBrush(COLOR_HIGHLIGHT));
      old = ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    DrawLabel(list, dc, s.list.At(i).text, RECT{item.left + 2, item.top, item.right, item.bottom},
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The text colour belongs to the device context, so it is put back before the next row is
    // drawn.
    if (i == s.sel) ::SetTextColor(dc, old);
  }
  RestoreFont(dc, oldFont);
}

}  // namespace

class ComboBoxControl {
 public:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

LRESULT ComboBoxControl::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Attached on the window's first creation message, so that the lookup below finds the state from
  // then on.
  if (msg == WM_NCCREATE) AttachState(hwnd, std::make_shared<ComboState>());
  // lParam is a RECT or an NCCALCSIZE_PARAMS depending on wParam, but the latter begins with the
  // window's RECT, so one cast serves both. The max calls keep a very small window from getting an
  // inverted client area.
  if (msg == WM_NCCALCSIZE && lParam) {
    // The scroll-bar styles a combo box is made with are its list's: the box itself keeps no room for bars.
    auto* r = reinterpret_cast<RECT*>(lParam);
    const RECT f = mrv::ui::FrameInsets(static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)),
                                        static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE)), false, false);
    r->left += f.left;
    r->top += f.top;
    r->right = std::max(r->left, r->right - f.right);
    r->bottom = std::max(r->top, r->bottom - f.bottom);
    return 0;
  }
  // This reference keeps the state alive until the message is done, even if a parent destroys the
  // box during a notice and WM_NCDESTROY detaches the state meanwhile.
  ComboStatePtr keep = StateOf<ComboState>(hwnd);
  if (!keep) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  ComboState& s = *keep;
  switch (msg) {
    case WM_CREATE: Create(hwnd, s, *reinterpret_cast<CREATESTRUCTW*>(lParam)); return 0;
    case WM_DESTROY: {
      DeleteItemNotices(hwnd, ODT_COMBOBOX, s.list.TakeAll(), false);
      return 0;
    }
    case WM_NCDESTROY:
      DetachState<ComboState>(hwnd);
      return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SIZE: LayOut(hwnd, s); return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, lParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_ENABLE:
      if (s.edit) ::EnableWindow(s.edit, static_cast<BOOL>(wParam));
      return 0;
    case WM_SETFONT:
      // The field, its edit and its list show one font, as on Windows.
      if (s.edit) ::SendMessageW(s.edit, WM_SETFONT, wParam, lParam);
      if (s.listWindow) ::SendMessageW(s.listWindow, WM_SETFONT, wParam, FALSE);
      return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    // While the list is open, the box claims every key message, so that a dialog does not use
    // Enter or Escape for its default or cancel button before OnKeyDown can close the list.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTMESSAGE : 0);
    case WM_SETTEXT: {
      auto text = TextOf(reinterpret_cast<LPCWSTR>(lParam));
      if (s.edit) {
        SetEditText(hwnd, s, text);
        return TRUE;
      }
      // Without an edit the text can only be that of an item: a match is selected, and anything
      // else is refused with the selection unchanged.
      int found = s.list.Find(-1, text, true);
      if (found < 0) return CB_ERR;
      Select(hwnd, s, found);
      return TRUE;
    }
    case WM_GETTEXT:
      // The edit holds what the user has typed, which the box's own stored text does not follow.
      if (s.edit) return ::SendMessageW(s.edit, WM_GETTEXT, wParam, lParam);
      return CopyText(s.sel >= 0 ? s.list.At(s.sel).text : u"", reinterpret_cast<LPWSTR>(lParam),
                      static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      if (s.edit) return ::SendMessageW(s.edit, WM_GETTEXTLENGTH, 0, 0);
      return s.sel >= 0 ? static_cast<LRESULT>(s.list.At(s.sel).text.size()) : 0;
    case WM_CLEAR:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_UNDO: return s.edit ? ::SendMessageW(s.edit, msg, wParam, lParam) : 0;
    case WM_SETFOCUS:
      // The focus goes on to the edit, and CBN_SETFOCUS is then sent when its EN_SETFOCUS arrives.
      if (s.edit) {
        ::SetFocus(s.edit);
        return 0;
      }
      if (!s.hasFocus) {
        s.hasFocus = true;
        NotifyParent(hwnd, CBN_SETFOCUS);
      }
      return 0;
    case WM_KILLFOCUS: LoseFocus(hwnd, s); return 0;
    case WM_COMMAND:
      // Only notifications from the box's own edit are translated into CBN_ codes.
      if (s.edit && reinterpret_cast<HWND>(lParam) == s.edit) {
        switch (HIWORD(wParam)) {
          case EN_CHANGE:
            if (!s.settingEdit) NotifyParent(hwnd, CBN_EDITCHANGE);
            break;
          case EN_UPDATE:
            if (!s.settingEdit) NotifyParent(hwnd, CBN_EDITUPDATE);
            break;
          case EN_SETFOCUS:
            if (!s.hasFocus) {
              s.hasFocus = true;
              NotifyParent(hwnd, CBN_SETFOCUS);
            }
            break;
          case EN_KILLFOCUS: LoseFocus(hwnd, s); break;
          default: break;
        }
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (::GetFocus() != hwnd && ::GetFocus() != s.edit) ::SetFocus(hwnd);
      // Moving the focus runs focus handlers, which may have destroyed the box.
      if (::IsWindow(hwnd) && KindOf(hwnd) != CBS_SIMPLE) DropDown(hwnd, s);
      return 0;
    case WM_KEYDOWN: OnKeyDown(hwnd, s, static_cast<UINT>(wParam)); return 0;
    case WM_CHAR:
      // Control characters such as Enter and Escape lie below 0x20 and are ignored. Each character
      // is searched for on its own; characters typed in a row are not joined into a longer prefix.
      if (!s.edit && wParam >= 0x20) {
        std::u16string prefix(1, static_cast<char16_t>(wParam));
        int found = s.list.Find(s.sel, prefix, false);
        if (found >= 0) UserMove(hwnd, s, found);
      }
      return 0;
    case CB_SHOWDROPDOWN:
      if (wParam) DropDown(hwnd, s);
      else CloseUp(hwnd, s, 0);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s.dropped;
    case CB_SETDROPPEDWIDTH:
      if (static_cast<int>(wParam) < 0) return CB_ERR;
      s.droppedWidth = static_cast<int>(wParam);
      // Setting the width answers with the width now in force. For a box 120 pixels wide, asking
      // for 80 stores 80 but returns 120.
      [[fallthrough]];
    case CB_GETDROPPEDWIDTH: {
      RECT rc{};
      ::GetWindowRect(hwnd, &rc);
      return std::max<int>(s.droppedWidth, rc.right - rc.left);
    }
    case CB_GETDROPPEDCONTROLRECT:
      if (!lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = DroppedRect(hwnd, s);
      return TRUE;
    case CB_SETMINVISIBLE:
      if (static_cast<int>(wParam) <= 0) return FALSE;
      s.minVisible = static_cast<int>(wParam);
      return TRUE;
    case CB_GETMINVISIBLE: return s.minVisible;
    case CB_SETITEMHEIGHT: {
      int height = static_cast<int>(lParam);
      if (height <= 0 || height > 255) return CB_ERR;
      // An index of -1 means the selection field; any other index sets the one height shared by
      // all rows of the list.
      if (static_cast<int>(wParam) == -1) {
        // The field is the text height plus 6, which CB_GETITEMHEIGHT takes off again: setting 20
        // makes the field 26 and reads back as 20.
        s.fieldHeight = height + 6;
        if (KindOf(hwnd) != CBS_SIMPLE) {
          RECT rc{};
          ::GetWindowRect(hwnd, &rc);
          ::SetWindowPos(hwnd, nullptr, 0, 0, rc.right - rc.left, s.fieldHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
      } else {
        s.itemHeight = height;
      }
      return CB_OKAY;
    }
    case CB_GETITEMHEIGHT: return static_cast<int>(wParam) == -1 ? s.fieldHeight - 6 : s.itemHeight;
    case CB_LIMITTEXT:
      if (!s.edit) return CB_ERR;
      ::SendMessageW(s.edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!s.edit) return CB_ERR;
      return ::SendMessageW(s.edit, EM_GETSEL, wParam, lParam);
    // Start and end come packed in one lParam as 16-bit values. Going through short turns 0xFFFF
    // into -1, which EM_SETSEL needs to see as -1 to select to the end of the text.
    case CB_SETEDITSEL:
      if (!s.edit) return CB_ERR;
      ::SendMessageW(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                     static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
      return TRUE;
    case CB_GETTOPINDEX: return s.top;
    case CB_SETTOPINDEX:
      if (!s.list.Valid(static_cast<int>(wParam))) return CB_ERR;
      s.top = static_cast<int>(wParam);
      return CB_OKAY;
    case CB_SETEXTENDEDUI: s.extendedUi = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return s.extendedUi;
    case CB_SETHORIZONTALEXTENT: s.horizontalExtent = static_cast<int>(wParam); return 0;
    case CB_GETHORIZONTALEXTENT: return s.horizontalExtent;
    // Nothing is reserved; the answer is just the current count plus the number announced.
    case CB_INITSTORAGE: return s.list.Count() + static_cast<int>(wParam);
    case CB_SETCUEBANNER: s.cueBanner = TextOf(reinterpret_cast<LPCWSTR>(lParam)); return TRUE;
    case CB_GETCOMBOBOXINFO: return GetComboBoxInfo(hwnd, reinterpret_cast<PCOMBOBOXINFO>(lParam));
    case CB_DIR: return CB_ERR;
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
    case CB_GETCOUNT:
    case CB_GETCURSEL:
    case CB_SETCURSEL:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_GETITEMDATA:
    case CB_SETITEMDATA:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: return ItemMessage(hwnd, s, msg, wParam, lParam);
    default: return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// The dropped list: a pop-up owned by the combo box (its creation parameter) that holds the capture.
LRESULT ComboBoxControl::ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Stores the owning box's handle in the window's extra bytes. Later messages reach the shared
  // state through that handle, and fall back to default handling once the box or its state is
  // gone.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  HWND combo = reinterpret_cast<HWND>(::GetWindowLongPtrW(hwnd, 0));
  ComboStatePtr keep = combo && ::IsWindow(combo) ? StateOf<ComboState>(combo) : nullptr;
  if (!keep) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  ComboState& s = *keep;
  switch (msg) {
    // Clicking the list must not activate it, or the box would lose the focus and close the list
    // as cancelled.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, lParam, [&](HDC dc) { PaintList(hwnd, s, dc); });
    case WM_LBUTTONDOWN: {
      RECT rc{};
      ::GetClientRect(hwnd, &rc);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Because of the capture, presses anywhere may arrive here, in client coordinates that can
      // be negative. A press inside does nothing yet; the pick happens on release.
      if (p.x < rc.left || p.x >= rc.right || p.y < rc.top || p.y >= rc.bottom) CloseUp(combo, s, CBN_SELENDCANCEL);
      return 0;
    }
    case WM_LBUTTONUP: {
      RECT rc{};
      ::GetClientRect(hwnd, &rc);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The list takes the capture while the button that opened it is still down, so that click's
      // release arrives here from outside the list. Closing on it would shut the list as soon as
      // it opened.
      if (p.x < rc.left || p.x >= rc.right || p.y < rc.top || p.y >= rc.bottom) return 0;
      // With top at 3 and rows of 16 pixels, a release at y = 40 gives 3 + 2 = item 5. The max
      // prevents a division by zero.
      int index = s.top + p.y / std::max(1, s.itemHeight);
      if (s.list.Valid(index)) Pick(combo, s, index);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window taking the capture cancels the list. When CloseUp itself releases it,
      // dropped is already false and nothing more happens.
      if (s.dropped && s.listWindow == hwnd && reinterpret_cast<HWND>(lParam) != hwnd)
        CloseUp(combo, s, CBN_SELENDCANCEL);
      return 0;
    default: return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

namespace {
// Filling a closed drop-down box leaves its face as it was: the field shows the selected item, which an add
// or an insert only moves, and an item's data shows only through the selected item. Ten thousand adds need
// no invalidation each.
bool ItemChangeShows(HWND hwnd, UINT msg, WPARAM wParam) {
  if (KindOf(hwnd) == CBS_SIMPLE) return true;
  const auto s = StateOf<ComboState>(hwnd);
  // An open list shows its items, so an item change may be visible there.
  if (!s || s->dropped) return true;
  return msg == CB_SETITEMDATA && static_cast<int>(wParam) == s->sel;
}

// Tells RepaintingProc which messages alter the control's appearance. A new message that changes
// what Paint draws needs a case here, since the default answers no.
bool ComboChangesLook(HWND hwnd, UINT msg, WPARAM wParam) {
  switch (msg) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_SETITEMDATA: return ItemChangeShows(hwnd, msg, wParam);
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
    case CB_SETCURSEL:
    case CB_SELECTSTRING:
    case CB_SETEDITSEL:
    case CB_SHOWDROPDOWN:
    case CB_SETITEMHEIGHT:
    case CB_DIR:
    case CB_SETTOPINDEX:
    case CB_SETCUEBANNER:
      return true;
    default: return false;
  }
}
// Registration runs during static initialisation, and the constant exists only for that effect.
// CS_DBLCLKS makes a fast second press arrive as WM_LBUTTONDBLCLK, which Proc treats like a first
// press.
[[maybe_unused]] const ATOM kComboClass = RegisterControlClass(
    u"ComboBox", &RepaintingProc<&ComboBoxControl::Proc, &ComboChangesLook>, CS_DBLCLKS | CS_PARENTDC);
[[maybe_unused]] const ATOM kComboListClass = RegisterControlClass(
    u"ComboLBox", &RepaintingProc<&ComboBoxControl::ListProc, &ListMessageChangesLook>, CS_DBLCLKS | CS_SAVEBITS);
}  // namespace

}  // namespace mrv::ui::ctl

BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
  using namespace mrv::ui::ctl;
  if (!info || info->cbSize != sizeof(COMBOBOXINFO) || !::IsWindow(combo)) return FALSE;
  char16_t cls[16] = {};
  // The class is checked before the state is fetched, since another control's window holds no
  // ComboState. A longer name is cut to 15 characters and still cannot match.
  if (!::GetClassNameW(combo, cls, 16) || !FoldEqual(cls, u"ComboBox")) return FALSE;
  auto s = StateOf<ComboState>(combo);
  if (!s) return FALSE;
  RECT rc{};
  ::GetClientRect(combo, &rc);
  bool button = KindOf(combo) != CBS_SIMPLE;
  // The field's height limits the item rectangle, because a simple box reaches further down than
  // its field.
  info->rcItem = RECT{rc.left, rc.top, rc.right - (button ? ComboDropButtonWidth() : 0), std::min<LONG>(rc.bottom, s->fieldHeight)};
  info->rcButton = button ? RECT{rc.right - ComboDropButtonWidth(), rc.top, rc.right, rc.bottom} : RECT{};
  info->stateButton = button ? (s->dropped ? STATE_SYSTEM_PRESSED : 0) : STATE_SYSTEM_INVISIBLE;
  info->hwndCombo = combo;
  info->hwndItem = s->edit ? s->edit : combo;
  // Null while the list is closed, as the list window exists only while dropped.
  info->hwndList = s->listWindow;
  return TRUE;
}
