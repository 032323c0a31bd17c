// The "ListBox" control: single, multiple (LBS_MULTIPLESEL) and extended (LBS_EXTENDEDSEL) selection,
// sorted insertion, item data, fixed owner-drawn items measured once with WM_MEASUREITEM, and the
// notifications a user's choice gives (LBN_SELCHANGE when the press ends, LBN_DBLCLK) when LBS_NOTIFY is set.
#include <algorithm>

#include "ControlPainter.h"
#include "ControlSupport.h"
#include "ItemList.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/ctl/ListBoxReplace.h"

namespace mrv::ui::ctl {

namespace {

// Runs a list box window through one window procedure over a state object that is made at
// WM_NCCREATE and dropped at WM_NCDESTROY. Proc deals with window, mouse and geometry messages
// itself and hands item messages to ItemMessage and selection messages to SelectionMessage. Single
// selection is one index, while the two multi-selection styles use the selected flag of the items,
// so code that reads or changes a selection first asks IsMulti. Clicks and keys change the
// selection through UserSelect, which only reports a change; its caller then notifies the parent.
// Selections made by a message send no notification.
constexpr int kDefaultItemHeight = 16;

// One per window, held by shared_ptr so that a running Proc call can keep it alive after the
// window has dropped it. Indexes here are positions in the list, so code that inserts, deletes or
// replaces items has to move them along.
struct ListBoxState {
  ItemList list;
  // -1 means nothing is selected. The multi-selection styles leave this alone and use the flag of
  // each item.
  int sel = -1;  // single selection
  int caret = 0;
  // Fixed end of a Shift range in an extended list. A plain or Ctrl click moves it, a Shift click
  // does not, so repeated Shift clicks all grow or shrink from the same item.
  int anchor = 0;
  // Index of the first row shown. Painting, hit testing and item rectangles all count their y
  // positions from it.
  int top = 0;
  int itemHeight = kDefaultItemHeight;
  bool itemHeightSet = false;  // by LB_SETITEMHEIGHT or the owner's measure; a font then leaves it alone
  int horizontalExtent = 0;
  int columnWidth = 0;
  bool tracking = false;
  // Carries the result of UserSelect from button down to button up, where the one LBN_SELCHANGE
  // for the press is sent.
  bool changedInPress = false;
};

using ListBoxStatePtr = std::shared_ptr<ListBoxState>;

// Answers the default height when there is no font, no DC or no metrics. The default is also the
// lower limit: a font of height 20 with 1 of external leading gives 21, one of height 12 still
// gives 16.
int FontLineHeight(HWND hwnd, HFONT font) {
  int height = kDefaultItemHeight;
  if (!font) return height;
  if (HDC dc = ::GetDC(hwnd)) {
    // The old object has to go back into the DC before the release, or the caller's font would
    // stay selected in it.
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW tm{};
    if (::GetTextMetricsW(dc, &tm)) height = std::max<int>(kDefaultItemHeight, tm.tmHeight + tm.tmExternalLeading);
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd, dc);
  }
  return height;
}

bool IsMulti(HWND hwnd) { return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool Notifies(HWND hwnd) { return (StyleOf(hwnd) & LBS_NOTIFY) != 0; }
bool IsOwnerDrawn(HWND hwnd) { return (StyleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

int VisibleRows(HWND hwnd, const ListBoxState& s) {
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  // Counts whole rows only: a client height of 100 with rows of 16 gives 6, and the cut-off
  // seventh is left out. Both limits to 1 matter, the inner one against division by zero and the
  // outer one so that paging and scrolling still move in a very low window.
  return std::max(1, static_cast<int>(rc.bottom - rc.top) / std::max(1, s.itemHeight));
}

// A copy of all flags, taken before and after a user action so that UserSelect can compare the
// two.
std::vector<bool> Selection(const ListBoxState& s) {
  std::vector<bool> out;
  for (int i = 0; i < s.list.Count(); ++i) out.push_back(s.list.At(i).selected);
  return out;
}

// Accepts the ends in either order: anchor 7 and index 3 select 3 to 7. Items outside the range
// are cleared in the same pass.
void SelectOnly(ListBoxState& s, int first, int last) {
  if (first > last) std::swap(first, last);
  for (int i = 0; i < s.list.Count(); ++i) s.list.At(i).selected = i >= first && i <= last;
}

// The user moved to `index` (mouse or key); answers whether the selection changed.
bool UserSelect(HWND hwnd, ListBoxState& s, int index, bool toggle, bool extend) {
  // An invalid index or LBS_NOSEL leaves everything as it was, the caret included.
  if (!s.list.Valid(index) || (StyleOf(hwnd) & LBS_NOSEL)) return false;
  // The caret moves even when the selection turns out unchanged, because the next key step in a
  // multi-selection list starts from it.
  s.caret = index;
  if (!IsMulti(hwnd)) {
    if (s.sel == index) return false;
    s.sel = index;
    return true;
  }
  auto before = Selection(s);
  if (StyleOf(hwnd) & LBS_MULTIPLESEL) {
    // Without toggle a LBS_MULTIPLESEL list only moves its caret, so nothing is ever deselected by
    // a plain move.
    if (toggle) s.list.At(index).selected = !s.list.At(index).selected;
  } else if (extend) {
    // The anchor is left where it is here, unlike in the two branches below, so the next Shift
    // action extends from the same start.
    SelectOnly(s, s.anchor, index);
  } else if (toggle) {
    s.list.At(index).selected = !s.list.At(index).selected;
    s.anchor = index;
  } else {
    SelectOnly(s, index, index);
    s.anchor = index;
  }
  // Comparing the whole selection means that clicking the only selected item again, or extending
  // to the same range, reports no change and so gives no LBN_SELCHANGE.
  return before != Selection(s);
}

// Scrolls by the least amount that shows the item. With top 0 and 6 visible rows, index 9 gives
// top 4, so rows 4 to 9 show; an index already in view leaves top alone.
void EnsureVisible(HWND hwnd, ListBoxState& s, int index) {
  int rows = VisibleRows(hwnd, s);
  if (index < s.top) s.top = index;
  else if (index >= s.top + rows) s.top = index - rows + 1;
  s.top = std::max(0, s.top);
}

void OnKeyDown(HWND hwnd, ListBoxState& s, UINT vk) {
  int n = s.list.Count();
  if (n == 0) return;
  // A single-selection list steps from its selection and a multi-selection one from its caret.
  // With nothing selected the step starts at 0.
  int from = IsMulti(hwnd) ? s.caret : std::max(s.sel, 0);
  // One row less than a full page, so that a row of the old page stays in view: 6 visible rows
  // move by 5.
  int page = std::max(1, VisibleRows(hwnd, s) - 1);
  int to = from;
  switch (vk) {
    // With no selection yet, the first Up or Down selects item 0 instead of stepping past it.
    case VK_UP: to = s.sel < 0 && !IsMulti(hwnd) ? 0 : from - 1; break;
    case VK_DOWN: to = s.sel < 0 && !IsMulti(hwnd) ? 0 : from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_SPACE:
      // Space toggles the caret item, which is how the keyboard selects in a LBS_MULTIPLESEL list,
      // where the arrows only move the caret.
      if (IsMulti(hwnd) && UserSelect(hwnd, s, s.caret, true, false) && Notifies(hwnd))
        NotifyParent(hwnd, LBN_SELCHANGE);
      return;
    default: return;
  }
  // Steps past an end stop at it: Page Down from 9 by 5 in a list of 12 asks for 14 and lands on
  // 11. The list is not empty here, so the range is valid.
  to = std::clamp(to, 0, n - 1);
  bool changed;
  if (StyleOf(hwnd) & LBS_MULTIPLESEL) {
    s.caret = to;
    changed = false;
  } else {
    changed = UserSelect(hwnd, s, to, false, ShiftDown());
  }
  EnsureVisible(hwnd, s, to);
  if (changed && Notifies(hwnd)) NotifyParent(hwnd, LBN_SELCHANGE);
}

int ItemAt(const ListBoxState& s, int y) {
  // Needed before the division, which rounds toward zero: a y of -5 would otherwise count as the
  // first visible row.
  if (y < 0) return -1;
  int index = s.top + y / std::max(1, s.itemHeight);
  return s.list.Valid(index) ? index : -1;
}

// Owner-drawn items go to the parent one WM_DRAWITEM each; others are drawn here, selected ones highlighted.
void Paint(HWND hwnd, ListBoxState& s, HDC dc) {
  HWND parent = ::GetParent(hwnd);
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  FillBackground(hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
  if (!IsOwnerDrawn(hwnd)) {
    for (int i = s.top; i < s.list.Count(); ++i) {
      int y = (i - s.top) * s.itemHeight;
      // Stops at the first row that starts below the client area; a row that is only partly
      // visible is still drawn.
      if (y >= rc.bottom) break;
      RECT item{0, y, rc.right, y + s.itemHeight};
      bool selected = IsMulti(hwnd) ? s.list.At(i).selected : s.sel == i;
      COLORREF old = 0;
      if (selected) {
        ::FillRect(dc, &item, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        old = ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
      }
      RECT text{item.left + 2, item.top, item.right, item.bottom};
      DrawLabel(hwnd, dc, s.list.At(i).text, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      // The DC is shared by all rows, so the text colour goes back before the next, perhaps
      // unselected, item is drawn.
      if (selected) ::SetTextColor(dc, old);
    }
    return;
  }
  if (!parent) return;
  // One more than the whole rows, so that a partly visible last row is drawn too.
  int rows = VisibleRows(hwnd, s) + 1;
  bool focused = ::GetFocus() == hwnd;
  // The parent's WM_DRAWITEM handler runs inside this loop and may change the list or destroy the
  // window, so both the count and the window are checked again for each item.
  for (int i = s.top; i < s.list.Count() && i < s.top + rows && ::IsWindow(hwnd); ++i) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(hwnd));
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = ODA_DRAWENTIRE;
    bool selected = IsMulti(hwnd) ? s.list.At(i).selected : s.sel == i;
    // The focus mark follows the caret, not the selection, so in a multi-selection list it can sit
    // on an unselected item.
    dis.itemState = (selected ? ODS_SELECTED : 0) | (focused && s.caret == i ? ODS_FOCUS : 0) |
                    (::IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    int y = (i - s.top) * s.itemHeight;
    dis.rcItem = RECT{0, y, rc.right, y + s.itemHeight};
    dis.itemData = s.list.At(i).data;
    ::SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  }
}

void Measure(HWND hwnd, ListBoxState& s) {
  HWND parent = ::GetParent(hwnd);
  if (!parent) return;
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  // The current height goes in as the proposal, so a parent that does not answer the message
  // leaves it in force.
  MEASUREITEMSTRUCT mis{ODT_LISTBOX, static_cast<UINT>(::GetDlgCtrlID(hwnd)), 0, static_cast<UINT>(rc.right),
                        static_cast<UINT>(s.itemHeight), 0};
  ::SendMessageW(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  // An answer of 0 or above 255 is ignored, the same range that LB_SETITEMHEIGHT accepts.
  if (mis.itemHeight > 0 && mis.itemHeight <= 255) s.itemHeight = static_cast<int>(mis.itemHeight);
}

LRESULT SelectionMessage(HWND hwnd, ListBoxState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool multi = IsMulti(hwnd);
  int index = static_cast<int>(wParam);
  switch (msg) {
    case LB_SETCURSEL:
      if (multi) return LB_ERR;
      // An invalid index, -1 included, clears the selection. The answer is then LB_ERR even though
      // the clearing took effect.
      s.sel = s.list.Valid(index) ? index : -1;
      if (s.sel >= 0) {
        s.caret = s.sel;
        EnsureVisible(hwnd, s, s.sel);
      }
      return s.sel >= 0 ? s.sel : LB_ERR;
    case LB_GETCURSEL:
      // A multi-selection list has no single current item and answers its caret, whether or not
      // that item is selected.
      if (multi) return s.list.Count() ? s.caret : LB_ERR;
      return s.sel;
    case LB_GETSEL: {
      int i = static_cast<int>(wParam);
      if (!s.list.Valid(i)) return LB_ERR;
      return multi ? (s.list.At(i).selected ? 1 : 0) : (s.sel == i ? 1 : 0);
    }
    case LB_SETSEL: {
      if (!multi) return LB_ERR;
      int i = static_cast<int>(lParam);
      // Index -1 stands for the whole list: wParam then selects or clears every item.
      if (i == -1) {
        s.list.ForEach([&](ListItem& item) { item.selected = wParam != 0; });
        return LB_OKAY;
      }
      if (!s.list.Valid(i)) return LB_ERR;
      s.list.At(i).selected = wParam != 0;
      return LB_OKAY;
    }
    case LB_SELITEMRANGEEX:
    case LB_SELITEMRANGE: {
      if (!multi) return LB_ERR;
      int first, last;
      bool select;
      // The two messages pack their range differently. LB_SELITEMRANGE has both ends in lParam and
      // the choice in wParam. LB_SELITEMRANGEEX takes the choice from the order of the ends: 2 and
      // 5 select items 2 to 5, 5 and 2 deselect the same items.
      if (msg == LB_SELITEMRANGE) {
        first = LOWORD(lParam);
        last = HIWORD(lParam);
        select = wParam != 0;
      } else {
        first = static_cast<int>(wParam);
        last = static_cast<int>(lParam);
        select = first <= last;
      }
      if (first > last) std::swap(first, last);
      // Ends outside the list are cut to it instead of failing, so a range of 3 to 100 in a list
      // of 10 covers 3 to 9.
      for (int i = std::max(first, 0); i <= last && i < s.list.Count(); ++i) s.list.At(i).selected = select;
      return LB_OKAY;
    }
    case LB_GETSELCOUNT: {
      if (!multi) return LB_ERR;
      int count = 0;
      s.list.ForEach([&](const ListItem& i) { count += i.selected ? 1 : 0; });
      return count;
    }
    case LB_GETSELITEMS: {
      if (!multi) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int max = static_cast<int>(wParam), n = 0;
      // A null buffer is accepted only with a capacity of 0, where the loop below never writes.
      // Otherwise at most that many indexes are stored, in ascending order.
      if (!out && max > 0) return LB_ERR;
      for (int i = 0; i < s.list.Count() && n < max; ++i)
        if (s.list.At(i).selected) out[n++] = i;
      return n;
    }
    case LB_SETCARETINDEX:
      if (!s.list.Valid(index)) return LB_ERR;
      s.caret = index;
      return LB_OKAY;
    case LB_GETCARETINDEX: return s.caret;
    case LB_SETANCHORINDEX:
      if (!s.list.Valid(index)) return LB_ERR;
      s.anchor = index;
      return LB_OKAY;
    case LB_GETANCHORINDEX: return s.anchor;
    default: return LB_ERR;
  }
}

LRESULT ItemMessage(HWND hwnd, ListBoxState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  // Keeps selection and caret on the same items after an insertion at or before them: with sel 3,
  // a new item at 1 makes it 4. It runs after the insertion, so a count of 1 means the first item
  // was just added and the caret stays at 0. A sel of -1 is below any position and stays.
  auto shiftDown = [&](int at) {
    if (s.sel >= at) ++s.sel;
    if (s.caret >= at && s.list.Count() > 1) ++s.caret;
  };
  switch (msg) {
    case LB_ADDSTRING: {
      int at = s.list.Add(TextOf(reinterpret_cast<LPCWSTR>(lParam)), (StyleOf(hwnd) & LBS_SORT) != 0);
      shiftDown(at);
      return at;
    }
    case LB_INSERTSTRING: {
      int at = s.list.Insert(index, TextOf(reinterpret_cast<LPCWSTR>(lParam)));
      if (at < 0) return LB_ERR;
      shiftDown(at);
      return at;
    }
    case LB_DELETESTRING: {
      if (!s.list.Valid(index)) return LB_ERR;
      // Taken out before the erase because the delete notice at the end still needs the item's
      // contents.
      ListItem item = std::move(s.list.At(index));
      s.list.Erase(index);
      if (s.sel == index) s.sel = -1;
      else if (s.sel > index) --s.sel;
      // The caret follows its item when an earlier one goes. If it would now point past the end it
      // steps back to the last item, or stays at 0 in an empty list.
      if (s.caret > index || s.caret >= s.list.Count()) s.caret = std::max(0, s.caret - 1);
      s.top = std::min(s.top, std::max(0, s.list.Count() - 1));
      DeleteItemNotice(hwnd, ODT_LISTBOX, item, index);
      return s.list.Count();
    }
    case LB_MRV_REPLACEITEMS: {
      const int count = static_cast<int>(wParam);
      const auto* entries = reinterpret_cast<const LBREPLACEITEM*>(lParam);
      if (count < 0 || (count > 0 && !entries)) return LB_ERR;
      // The entries are split into parallel arrays because ItemList::Replace takes them that way.
      std::vector<int> keeps(static_cast<size_t>(count));
      std::vector<LPCWSTR> texts(static_cast<size_t>(count));
      std::vector<ULONG_PTR> datas(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        keeps[static_cast<size_t>(i)] = entries[i].keep;
        texts[static_cast<size_t>(i)] = entries[i].text;
        datas[static_cast<size_t>(i)] = entries[i].data;
      }
      std::vector<int> movedTo;
      std::vector<std::pair<int, ListItem>> removed;
      // The selection, caret, anchor and top change only after this has succeeded, so a refused
      // replacement leaves them as they were.
      if (!s.list.Replace(count, keeps.data(), texts.data(), datas.data(), movedTo, removed)) return LB_ERR;
      // Looks up where an old index went; an index outside the old list, such as a sel of -1,
      // answers -1.
      auto moved = [&](int index) {
        return index >= 0 && index < static_cast<int>(movedTo.size()) ? movedTo[static_cast<size_t>(index)] : -1;
      };
      s.sel = moved(s.sel);
      const int last = std::max(0, s.list.Count() - 1);
      const int caret = moved(s.caret);
      // A caret whose item is gone keeps its old position, cut to the new end: caret 9 with 5
      // items left becomes 4. The anchor is handled the same way, while a lost selection simply
      // becomes none.
      s.caret = caret >= 0 ? caret : std::min(s.caret, last);
      const int anchor = moved(s.anchor);
      s.anchor = anchor >= 0 ? anchor : std::min(s.anchor, last);
      s.top = std::min(s.top, last);
      // Sent last, when list and indexes already agree, because the parent may call back into the
      // control or destroy it from a notice. A destroyed window ends the loop.
      for (const auto& [index, item] : removed) {
        if (!::IsWindow(hwnd)) break;
        DeleteItemNotice(hwnd, ODT_LISTBOX, item, index);
      }
      return count;
    }
    case LB_RESETCONTENT: {
      // Emptying the list and resetting the indexes first means that a parent that queries the
      // list during the notices sees it empty.
      std::vector<ListItem> items = s.list.TakeAll();
      s.sel = -1;
      s.caret = s.anchor = s.top = 0;
      DeleteItemNotices(hwnd, ODT_LISTBOX, items, true);
      return LB_OKAY;
    }
    case LB_GETCOUNT: return s.list.Count();
    case LB_GETTEXT: return s.list.Answer(ItemList::Request::GetText, index, lParam);
    case LB_GETTEXTLEN: return s.list.Answer(ItemList::Request::GetTextLength, index, lParam);
    case LB_GETITEMDATA: return s.list.Answer(ItemList::Request::GetData, index, lParam);
    case LB_SETITEMDATA: return s.list.Answer(ItemList::Request::SetData, index, lParam);
    case LB_FINDSTRING: return s.list.Answer(ItemList::Request::FindPrefix, index, lParam);
    case LB_FINDSTRINGEXACT: return s.list.Answer(ItemList::Request::FindExact, index, lParam);
    case LB_SELECTSTRING: {
      int found = s.list.Find(index, TextOf(reinterpret_cast<LPCWSTR>(lParam)), false);
      if (found < 0) return LB_ERR;
      // In a multi-selection list the found item is added to the selection and the others keep
      // theirs; a single-selection list replaces its selection.
      if (IsMulti(hwnd)) {
        s.list.At(found).selected = true;
        s.caret = found;
      } else {
        s.sel = s.caret = found;
      }
      EnsureVisible(hwnd, s, found);
      return found;
    }
    default: return LB_ERR;
  }
}

}  // namespace

class ListBoxControl {
 public:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

LRESULT ListBoxControl::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages that come before this one, or after the state is detached, find no state and go to
  // DefWindowProcW.
  if (msg == WM_NCCREATE) AttachState(hwnd, std::make_shared<ListBoxState>());
  // This copy keeps the state alive until Proc returns, even if a parent's handler destroys the
  // window during a notification. The reference s depends on it.
  ListBoxStatePtr keep = StateOf<ListBoxState>(hwnd);
  if (!keep) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  ListBoxState& s = *keep;
  switch (msg) {
    case WM_CREATE:
      // Asked once, at creation, so the parent must be ready to answer WM_MEASUREITEM while the
      // control is being created.
      if (IsOwnerDrawn(hwnd)) Measure(hwnd, s);
      return 0;
    case WM_DESTROY: {
      DeleteItemNotices(hwnd, ODT_LISTBOX, s.list.TakeAll(), false);
      return 0;
    }
    case WM_NCDESTROY:
      DetachState<ListBoxState>(hwnd);
      return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Owner-drawn lists are skipped here by their style, which keeps the measured height;
    // itemHeightSet does the same for a height given by LB_SETITEMHEIGHT.
    case WM_SETFONT:
      // Items are as high as a line of the font, as on Windows, so a larger font (a higher DPI) does not
      // make the lines overlap.
      if (!IsOwnerDrawn(hwnd) && !s.itemHeightSet) s.itemHeight = FontLineHeight(hwnd, reinterpret_cast<HFONT>(wParam));
      return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, lParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_SETFOCUS:
      if (Notifies(hwnd)) NotifyParent(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s.tracking && ::GetCapture() == hwnd) ::ReleaseCapture();
      if (Notifies(hwnd)) NotifyParent(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (::GetFocus() != hwnd) ::SetFocus(hwnd);
      // Taking the focus can run the parent's LBN_SETFOCUS handler, which may have destroyed this
      // window.
      if (!::IsWindow(hwnd)) return 0;
      int index = ItemAt(s, GET_Y_LPARAM(lParam));
      bool ctrl = (wParam & MK_CONTROL) != 0, shift = (wParam & MK_SHIFT) != 0;
      bool multiple = (StyleOf(hwnd) & LBS_MULTIPLESEL) != 0;
      // In a LBS_MULTIPLESEL list every click toggles and Shift has no effect. In an extended list
      // Ctrl toggles and Shift extends from the anchor.
      s.changedInPress = index >= 0 && UserSelect(hwnd, s, index, ctrl || multiple, shift && !multiple);
      s.tracking = true;
      ::SetCapture(hwnd);
      return 0;
    }
    case WM_LBUTTONUP:
      // The second release of a double click ends here, because WM_LBUTTONDBLCLK does not start
      // tracking.
      if (!s.tracking) return 0;
      s.tracking = false;
      if (::GetCapture() == hwnd) ::ReleaseCapture();
      if (s.changedInPress && Notifies(hwnd)) NotifyParent(hwnd, LBN_SELCHANGE);
      s.changedInPress = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      if (Notifies(hwnd) && ItemAt(s, GET_Y_LPARAM(lParam)) >= 0) NotifyParent(hwnd, LBN_DBLCLK);
      return 0;
    case WM_KEYDOWN: OnKeyDown(hwnd, s, static_cast<UINT>(wParam)); return 0;
    case WM_CHAR:
      // Space and control characters are not search text. One typed character is looked up
      // starting from the current selection, and a hit acts like a user's choice, with scrolling
      // and notification.
      if (wParam > 0x20 && !IsMulti(hwnd)) {
        int found = s.list.Find(s.sel, std::u16string(1, static_cast<char16_t>(wParam)), false);
        if (found >= 0 && UserSelect(hwnd, s, found, false, false)) {
          EnsureVisible(hwnd, s, found);
          if (Notifies(hwnd)) NotifyParent(hwnd, LBN_SELCHANGE);
        }
      }
      return 0;
    case LB_SETITEMHEIGHT: {
      int height = LOWORD(lParam);
      if (height <= 0 || height > 255) return LB_ERR;
      s.itemHeight = height;
      s.itemHeightSet = true;
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: return s.itemHeight;
    case LB_SETTOPINDEX: {
      int index = static_cast<int>(wParam);
      // Index 0 is accepted for an empty list, though no item has it.
      if (!s.list.Valid(index) && !(index == 0 && s.list.Count() == 0)) return LB_ERR;
      // Limits the top so that the last page stays full: 20 items with 6 visible rows allow at
      // most 14.
      s.top = std::min(index, std::max(0, s.list.Count() - VisibleRows(hwnd, s)));
      return LB_OKAY;
    }
    case LB_GETTOPINDEX: return s.top;
    case LB_SETHORIZONTALEXTENT: s.horizontalExtent = static_cast<int>(wParam); return 0;
    case LB_GETHORIZONTALEXTENT: return s.horizontalExtent;
    case LB_SETCOLUMNWIDTH: s.columnWidth = static_cast<int>(wParam); return 0;
    case LB_SETTABSTOPS: return TRUE;
    case LB_GETITEMRECT: {
      int index = static_cast<int>(wParam);
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out || (!s.list.Valid(index) && !(index == 0 && s.list.Count() == 0))) return LB_ERR;
      RECT rc{};
      ::GetClientRect(hwnd, &rc);
      // Relative to the top row, so an item scrolled out above gets a negative y: index 1 with top
      // 3 and rows of 16 starts at -32.
      int y = (index - s.top) * s.itemHeight;
      *out = RECT{0, y, rc.right, y + s.itemHeight};
      return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
      int y = GET_Y_LPARAM(lParam), x = GET_X_LPARAM(lParam);
      RECT rc{};
      ::GetClientRect(hwnd, &rc);
      if (s.list.Count() == 0) return MAKELONG(0, 1);
      // With top 5 and rows of 16, a y of 40 gives 5 + 2 = 7. A point above the client area counts
      // as the row before the top.
      int index = s.top + (y < 0 ? -1 : y / std::max(1, s.itemHeight));
      bool outside = x < 0 || x >= rc.right || y < 0 || y >= rc.bottom || !s.list.Valid(index);
      // The low word always names an existing item, the nearest one for a point outside; only the
      // high word tells that the point missed.
      index = std::clamp(index, 0, s.list.Count() - 1);
      return MAKELONG(index, outside ? 1 : 0);
    }
    case LB_INITSTORAGE: return s.list.Count() + static_cast<int>(wParam);
    case LB_SETCOUNT:
    case LB_DIR:
    case LB_ADDFILE: return LB_ERR;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_MRV_REPLACEITEMS:
    case LB_GETCOUNT:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_GETITEMDATA:
    case LB_SETITEMDATA:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: return ItemMessage(hwnd, s, msg, wParam, lParam);
    case LB_SETCURSEL:
    case LB_GETCURSEL:
    case LB_GETSEL:
    case LB_SETSEL:
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS:
    case LB_SETCARETINDEX:
    case LB_GETCARETINDEX:
    case LB_SETANCHORINDEX:
    case LB_GETANCHORINDEX: return SelectionMessage(hwnd, s, msg, wParam, lParam);
    default: return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// Handed to RepaintingProc below with the window procedure, to tell messages that may alter what
// is shown from those that only read.
bool ListMessageChangesLook(HWND, UINT msg, WPARAM) {
  switch (msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SETSEL:
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX:
    case LB_SETTOPINDEX:
    case LB_SETCARETINDEX:
    case LB_SETANCHORINDEX:
    case LB_SETITEMDATA:
    case LB_SETITEMHEIGHT:
    case LB_SELECTSTRING:
    case LB_DIR:
    case LB_ADDFILE:
    case LB_SETHORIZONTALEXTENT:
    case LB_SETCOUNT:
    case LB_SETTABSTOPS:
    case LB_SETCOLUMNWIDTH:
      return true;
    default: return false;
  }
}

namespace {
// The initializer registers the window class during static initialization; the value itself is not
// read. CS_DBLCLKS is needed for LBN_DBLCLK, since without it a second press arrives as another
// WM_LBUTTONDOWN.
[[maybe_unused]] const ATOM kListBoxClass = RegisterControlClass(
    u"ListBox", &RepaintingProc<&ListBoxControl::Proc, &ListMessageChangesLook>, CS_DBLCLKS | CS_PARENTDC);
}  // namespace

}  // namespace mrv::ui::ctl
