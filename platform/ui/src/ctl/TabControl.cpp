// The tab control: items with text, image and a pointer-sized value, the current tab, a one-line tab row
// laid out on fixed metrics, and a click or arrow key that changes tabs only when the parent lets
// TCN_SELCHANGING pass, followed by TCN_SELCHANGE. Programmatic selection notifies nothing.
#include "ui/ctl/TabControl.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ControlSupport.h"
#include "ui/draw/ImageList.h"
#include "ui/WindowSystem.h"
#include "ui/draw/WinGdi.h"

namespace {

using mrv::ui::TabControlMetrics;
using namespace mrv::ui::ctl;

// The metrics are those of a 96-DPI screen, scaled to the DPI in force when the control is made.
int TabScaled(int pixels) { return ::MulDiv(pixels, mrv::ui::WindowSystem::Dpi(), 96); }

// One item. The text is the control's own copy, image is an index into the image list with -1 for
// none, and lParam is handed back untouched.
struct Tab {
  std::u16string text;
  int image = -1;
  LPARAM lParam = 0;
  DWORD state = 0;
};

// State of one control. cur and focus are indices into items or -1, so each insertion, deletion
// and selection has to adjust them. The scaled sizes are computed when the state is created. The
// image list and font are borrowed: nothing here destroys them.
struct Tabs {
  std::vector<Tab> items;
  int cur = -1;
  int focus = -1;
  int height = TabScaled(TabControlMetrics::kDefaultHeight);
  int fixedWidth = 0;  // TCS_FIXEDWIDTH tabs: the width SetItemSize gave
  int minWidth = TabScaled(TabControlMetrics::kDefaultMinTabWidth);
  int padX = TabScaled(TabControlMetrics::kDefaultPaddingX);
  int charWidth = TabScaled(TabControlMetrics::kCharWidth);
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;
};

using TabsPtr = std::shared_ptr<Tabs>;

// The signed test refuses a wParam of -1, and the size test refuses every index of an empty
// control.
bool TabInRange(const Tabs& s, WPARAM i) {
  return static_cast<INT_PTR>(i) >= 0 && static_cast<size_t>(i) < s.items.size();
}

// Estimates the width from a fixed charWidth for each UTF-16 unit instead of measuring the font.
// With a charWidth of 6 and padX of 6, ten units without an image need 10 * 6 + 12 = 72 pixels,
// raised to minWidth if that is larger.
int TabWidth(HWND hwnd, const Tabs& s, const Tab& t) {
  // Both the style and a size are needed; with fixedWidth 0 the text still decides.
  if ((StyleOf(hwnd) & TCS_FIXEDWIDTH) && s.fixedWidth > 0) return s.fixedWidth;
  int w = static_cast<int>(t.text.size()) * s.charWidth + 2 * s.padX;
  if (s.images && t.image >= 0) w += TabControlMetrics::kIconWidth;
  return std::max(w, s.minWidth);
}

// Adds up the widths of the tabs before this one: after tabs of 50 and 70 the third starts 120
// past the margin. index must be in range, since items[index] is read.
RECT TabRect(HWND hwnd, const Tabs& s, size_t index) {
  int x = TabControlMetrics::kMargin;
  for (size_t i = 0; i < index; ++i) x += TabWidth(hwnd, s, s.items[i]);
  return RECT{x, TabControlMetrics::kMargin, x + TabWidth(hwnd, s, s.items[index]), TabControlMetrics::kMargin + s.height};
}

// Painting and hit testing share TabRect, so what is seen is what is hit. The right and bottom
// edges are exclusive, so the edge between two tabs belongs to the right-hand one.
int HitTestTabs(HWND hwnd, const Tabs& s, POINT pt, UINT* flags) {
  for (size_t i = 0; i < s.items.size(); ++i) {
    RECT r = TabRect(hwnd, s, i);
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) {
      if (flags) {
        // The icon zone takes in the padding to the left of the image.
        bool icon = s.images && s.items[i].image >= 0 && pt.x < r.left + s.padX + TabControlMetrics::kIconWidth;
        *flags = icon ? TCHT_ONITEMICON : TCHT_ONITEMLABEL;
      }
      return static_cast<int>(i);
    }
  }
  if (flags) *flags = TCHT_NOWHERE;
  return -1;
}

// A user's change of tab: refusable by TCN_SELCHANGING.
void UserSelect(HWND hwnd, const TabsPtr& s, int index) {
  // Choosing the current tab again is no change, so neither notification goes out.
  if (index < 0 || static_cast<size_t>(index) >= s->items.size() || index == s->cur) return;
  NMHDR nm{};
  // A nonzero answer from the parent keeps the current tab.
  if (SendNotify(hwnd, &nm, TCN_SELCHANGING)) return;
  if (static_cast<size_t>(index) >= s->items.size()) return;  // the parent removed tabs meanwhile
  // Changed between the two notifications: a parent that asks for the selection gets the old tab
  // during TCN_SELCHANGING and the new one during TCN_SELCHANGE.
  s->cur = index;
  s->focus = index;
  SendNotify(hwnd, &nm, TCN_SELCHANGE);
}

// Merges just the masked fields. Insertion calls it on a fresh Tab, whose other fields keep their
// defaults.
void Apply(Tab& t, const TCITEMW& it) {
  // The pointer value -1 is the text-callback marker and must not be read as a string; such a tab
  // gets empty text.
  if (it.mask & TCIF_TEXT) t.text = it.pszText == reinterpret_cast<LPWSTR>(-1) ? std::u16string() : TextOf(it.pszText);
  if (it.mask & TCIF_IMAGE) t.image = it.iImage;
  if (it.mask & TCIF_PARAM) t.lParam = it.lParam;
  // Only bits in dwStateMask change: state 0101 with mask 0011 and dwState 0010 becomes 0110.
  if (it.mask & TCIF_STATE) t.state = (t.state & ~it.dwStateMask) | (it.dwState & it.dwStateMask);
}

// Draws the whole client area through GetDC, back to front: background, page frame, then the tabs.
void PaintTabs(HWND hwnd, const Tabs& s) {
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (s.font) SelectObject(dc, s.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  HBRUSH frame = GetSysColorBrush(COLOR_WINDOWTEXT);
  // The display area's frame; the current tab stands taller than the others and opens onto it.
  if (!s.items.empty()) {
    // The page frame starts on the last pixel row of the tabs, so the two borders overlap. It is
    // drawn first so that the current tab can cut into it.
    RECT area{client.left, TabRect(hwnd, s, 0).bottom - 1, client.right, client.bottom};
    FrameRect(dc, &area, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  for (size_t i = 0; i < s.items.size(); ++i) {
    RECT r = TabRect(hwnd, s, i);
    const bool current = static_cast<int>(i) == s.cur;
    // Only the painted shape is lowered; hit testing still uses the full rectangle.
    if (!current) r.top += 2;
    FillRect(dc, &r, GetSysColorBrush(current ? COLOR_WINDOW : COLOR_BTNFACE));
    FrameRect(dc, &r, frame);
    if (current) {
      // Wipes the bottom border between the two side borders, which joins the current tab to its
      // page.
      RECT open{r.left + 1, r.bottom - 1, r.right - 1, r.bottom};
      FillRect(dc, &open, GetSysColorBrush(COLOR_WINDOW));
    }
    int x = r.left + s.padX;
    if (s.images && s.items[i].image >= 0) {
      ImageList_Draw(s.images, s.items[i].image, dc, x, r.top + 2, ILD_TRANSPARENT);
      x += TabControlMetrics::kIconWidth;
    }
    // The text area starts after the padding and any image and ends at the tab's edge, where
    // DrawTextW clips a label wider than the estimate.
    RECT text{x, r.top, r.right, r.bottom};
    DrawTextW(dc, s.items[i].text.c_str(), static_cast<int>(s.items[i].text.size()), &text, DT_SINGLELINE | DT_VCENTER);
  }
  ReleaseDC(hwnd, dc);
}

// p holds the state for the whole call, so s stays valid when the parent destroys the control
// inside a notification.
LRESULT TabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TabsPtr p = StateForMessage<Tabs>(hwnd, msg);
  if (!p) return DefWindowProcW(hwnd, msg, wParam, lParam);
  Tabs& s = *p;
  switch (msg) {
    case TCM_GETITEMCOUNT:
      return static_cast<LRESULT>(s.items.size());
    case TCM_INSERTITEMW: {
      auto* it = reinterpret_cast<const TCITEMW*>(lParam);
      if (!it || static_cast<INT_PTR>(wParam) < 0) return -1;
      // An index past the end appends: 99 on a control with three tabs inserts at 3, and 3 is
      // returned.
      size_t at = std::min(static_cast<size_t>(wParam), s.items.size());
      Tab t;
      Apply(t, *it);
      s.items.insert(s.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(t));
      if (s.items.size() == 1) {
        s.cur = 0;  // the first tab of an empty control becomes current, without notifying
        s.focus = 0;
      } else if (s.cur >= static_cast<int>(at)) {
        // A tab inserted at or before the current one pushes it right: with cur 2, inserting at 1
        // gives cur 3. Selection thus stays on the same tab. A cur of -1 never gets here.
        ++s.cur;
        s.focus = s.cur;
      }
      return static_cast<LRESULT>(at);
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
      auto* it = reinterpret_cast<TCITEMW*>(lParam);
      if (!it || !TabInRange(s, wParam)) return FALSE;
      Tab& t = s.items[wParam];
      if (msg == TCM_SETITEMW) {
        Apply(t, *it);
        return TRUE;
      }
      if (it->mask & TCIF_TEXT) CopyText(t.text, it->pszText, it->cchTextMax);
      if (it->mask & TCIF_IMAGE) it->iImage = t.image;
      if (it->mask & TCIF_PARAM) it->lParam = t.lParam;
      if (it->mask & TCIF_STATE) it->dwState = t.state & it->dwStateMask;
      return TRUE;
    }
    case TCM_DELETEITEM: {
      if (!TabInRange(s, wParam)) return FALSE;
      int i = static_cast<int>(wParam);
      s.items.erase(s.items.begin() + i);
      // Deleting the current tab leaves none selected and tells nobody; deleting an earlier one
      // moves the index down, so cur 3 becomes 2 when tab 1 goes.
      if (s.cur == i) s.cur = -1;
      else if (s.cur > i) --s.cur;
      s.focus = s.cur;
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      s.items.clear();
      s.cur = s.focus = -1;
      return TRUE;
    case TCM_GETCURSEL:
      return s.cur;
    case TCM_SETCURSEL: {
      // An index out of range leaves the selection alone. -1 is also the answer to a valid call
      // when no tab was current before.
      if (!TabInRange(s, wParam)) return -1;
      int old = s.cur;
      s.cur = s.focus = static_cast<int>(wParam);
      return old;
    }
    case TCM_GETCURFOCUS:
      return s.focus;
    case TCM_SETCURFOCUS:
      // Unlike TCM_SETCURSEL this takes the user's route, so the parent is notified and can
      // refuse.
      if (TabInRange(s, wParam)) UserSelect(hwnd, p, static_cast<int>(wParam));
      return 0;
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !TabInRange(s, wParam)) return FALSE;
      *r = TabRect(hwnd, s, wParam);
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* hti = reinterpret_cast<TCHITTESTINFO*>(lParam);
      return hti ? HitTestTabs(hwnd, s, hti->pt, &hti->flags) : -1;
    }
    case TCM_SETITEMSIZE: {
      // The old size is worked out before either value changes: the first tab's width, or 0
      // without tabs, in the low word and the height in the high word.
      LRESULT old = MAKELONG(s.items.empty() ? 0 : TabWidth(hwnd, s, s.items[0]), s.height);
      int cx = LOWORD(lParam), cy = HIWORD(lParam);
      // A height of 0 keeps the present one, while a width of 0 is stored and returns
      // TCS_FIXEDWIDTH tabs to text widths.
      if (cy > 0) s.height = cy;
      s.fixedWidth = cx;
      return old;
    }
    case TCM_SETMINTABWIDTH: {
      int old = s.minWidth;
      int w = static_cast<int>(lParam);
      // A negative width restores the default, scaled for the DPI.
      s.minWidth = w < 0 ? TabScaled(TabControlMetrics::kDefaultMinTabWidth) : w;
      return old;
    }
    case TCM_SETPADDING:
      s.padX = LOWORD(lParam);
      return 0;
    case TCM_GETROWCOUNT:
      return s.items.empty() ? 0 : 1;
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      // With a margin of 2, a height of 20 and a border of 4, top is 2 + 20 + 2 = 24. Converting
      // to the page area then moves the top down by 24 and the other sides in by 4; the reverse
      // direction undoes exactly that.
      const int top = TabControlMetrics::kMargin + s.height + TabControlMetrics::kBorder / 2;
      const int b = TabControlMetrics::kBorder;
      int sign = wParam ? -1 : 1;  // TRUE: from a page area to the whole control
      r->left += sign * b;
      r->right -= sign * b;
      r->bottom -= sign * b;
      r->top += sign * top;
      return 0;
    }
    case TCM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s.images);
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = s.images;
      s.images = reinterpret_cast<HIMAGELIST>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_DESELECTALL:
      return 0;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      PaintTabs(hwnd, s);
      // PaintTabs uses GetDC, which does not validate the window. DefWindowProcW does, and without
      // it WM_PAINT would keep coming.
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN: {
      int index = HitTestTabs(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, nullptr);
      if (index >= 0) {
        // Focus moves before the selection, so the parent's focus handlers run ahead of
        // TCN_SELCHANGING.
        if (StyleOf(hwnd) & TCS_FOCUSONBUTTONDOWN) SetFocus(hwnd);
        UserSelect(hwnd, p, index);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      NMHDR nm{};
      SendNotify(hwnd, &nm, NM_CLICK);
      return 0;
    }
    case WM_RBUTTONUP: {
      NMHDR nm{};
      // A nonzero answer means the parent dealt with the click; otherwise default handling goes
      // on, which on Windows leads to WM_CONTEXTMENU.
      if (!SendNotify(hwnd, &nm, NM_RCLICK)) return DefWindowProcW(hwnd, msg, wParam, lParam);
      return 0;
    }
    case WM_KEYDOWN: {
      NMTCKEYDOWN kd{};
      kd.wVKey = static_cast<WORD>(wParam);
      kd.flags = static_cast<UINT>(lParam >> 16);
      SendNotify(hwnd, &kd.hdr, TCN_KEYDOWN);
      // The parent may have destroyed the control while handling TCN_KEYDOWN.
      if (!IsWindow(hwnd)) return 0;
      // Counted after the notification, since the parent may have added or removed tabs in it.
      int last = static_cast<int>(s.items.size()) - 1;
      // With no current tab (-1) the left key does nothing and the right key picks tab 0. In an
      // empty control last is -1, so none of the four keys selects anything.
      if (wParam == VK_LEFT && s.cur > 0) UserSelect(hwnd, p, s.cur - 1);
      else if (wParam == VK_RIGHT && s.cur < last) UserSelect(hwnd, p, s.cur + 1);
      else if (wParam == VK_HOME && last >= 0) UserSelect(hwnd, p, 0);
      else if (wParam == VK_END && last >= 0) UserSelect(hwnd, p, last);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// Tells RepaintingProc which messages alter the picture. Size, padding and minimum width belong
// here because they move the tabs; a new message that affects PaintTabs has to be added.
bool TabChangesLook(HWND, UINT msg, WPARAM) {
  switch (msg) {
    case TCM_INSERTITEMW:
    case TCM_DELETEITEM:
    case TCM_DELETEALLITEMS:
    case TCM_SETITEMW:
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS:
    case TCM_SETIMAGELIST:
    case TCM_SETITEMSIZE:
    case TCM_SETPADDING:
    case TCM_SETMINTABWIDTH:
    case TCM_DESELECTALL:
      return true;
    default: return false;
  }
}
[[maybe_unused]] const ATOM kTabClass =
    mrv::ui::RegisterControlClass(WC_TABCONTROLW, &RepaintingProc<&TabProc, &TabChangesLook>, CS_DBLCLKS);

}  // namespace
