// The drawn popup menu: one top-level window per open menu level, laid out from the menu's entries when it
// opens. Owner-drawn entries are measured and painted by the owner (WM_MEASUREITEM, WM_DRAWITEM) as
// Windows does.
#include "PopupMenuWindow.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ControlPainter.h"
#include "ui/WinUser.h"
#include "ui/WindowSystem.h"
#include "ui/ctl/CommCtrl.h"
#include "ui/ctl/Menus.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"

namespace mrv::ui::ctl {

namespace popupmenuwindow {
namespace {

// Shows a menu as a chain of top-level windows and turns mouse and keys into a chosen command.
// Open copies the menu's entries and lays out their rows once; the window procedure then paints
// and hit-tests that copy. The levels find each other by window handle in one shared map, and a
// choice made on any level is stored in the root's record. TrackPopupMenuWindow pumps messages
// until the root is marked ended. Ending only hides windows; ClosePopupMenuWindow destroys them,
// and their records go with them.
constexpr LPCWSTR kPopupClass = u"#32768";

struct Entry : PopupMenuItem {
  std::u16string accelerator;
  RECT rect{};  // client pixels
};

// One open level. Neighbours are kept as handles and looked up with Find, so a level that is gone
// gives null and not a stale pointer. Choose writes chosen and ended on the root only; on a
// submenu they keep their initial values.
struct Popup {
  HMENU menu = nullptr;
  HWND owner = nullptr;
  HWND parent = nullptr;  // the popup this one is a submenu of
  HWND child = nullptr;
  std::vector<Entry> entries;
  // Index into entries, -1 for none. The mouse can rest it on a disabled entry or a separator, so
  // its users check Selectable as well.
  int hot = -1;
  UINT chosen = 0;
  bool ended = false;  // picked or cancelled
};

// A std::map keeps references to its elements valid while others come and go. OpenSubmenu relies
// on this: it holds the parent's Popup while Open inserts the child's.
std::map<HWND, Popup>& Popups() {
  static std::map<HWND, Popup> popups;
  return popups;
}

Popup* Find(HWND window) {
  auto it = Popups().find(window);
  return it == Popups().end() ? nullptr : &it->second;
}

int Scaled(int pixels) { return ::MulDiv(pixels, mrv::ui::WindowSystem::Dpi(), 96); }

// A submenu entry passes this test, since Activate opens it; only separators and grey or disabled
// entries fail.
bool Selectable(const Entry& e) { return !(e.state & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

HWND Root(HWND window) {
  for (Popup* p = Find(window); p && p->parent; p = Find(p->parent)) window = p->parent;
  return window;
}

// ClosePopupMenuWindow calls back here for the level below, so a whole chain of submenus is
// destroyed, deepest first.
void CloseChild(Popup& popup) {
  if (popup.child) {
    ClosePopupMenuWindow(popup.child);
    popup.child = nullptr;
  }
}

// Hides the given level and those above it up to the root. The records stay in the map, which lets
// the choice be read after the menu has disappeared.
void HideAll(HWND window) {
  for (HWND level = window; Popup* p = Find(level); level = p->parent) {
    ::ShowWindow(level, SW_HIDE);
    if (!p->parent) break;
  }
}

// An id of 0 means cancelled. The ended flag is what tells the menu loop to stop, as a chosen
// value of 0 alone looks the same as no choice yet.
void Choose(HWND window, UINT id) {
  Popup* root = Find(Root(window));
  if (!root) return;
  root->chosen = id;
  root->ended = true;
  HideAll(window);
}

HWND Open(HMENU menu, UINT flags, int x, int y, HWND owner, HWND parent, const std::map<UINT, RECT>* measured);

void Step(HWND window, Popup& popup, int direction);

// Opened by a key, the submenu's first entry is selected, as a person then goes on with the keys.
void OpenSubmenu(HWND window, Popup& popup, int index, bool byKey = false) {
  const Entry& e = popup.entries[static_cast<size_t>(index)];
  if (!e.sub || !Selectable(e)) return;
  // A level has one child at most, so the submenu already open goes before the new one is made.
  CloseChild(popup);
  POINT corner{e.rect.right, e.rect.top};
  ::ClientToScreen(window, &corner);
  // The submenu starts at the row's right edge, raised so that its first row lines up roughly with
  // this one: at 96 dpi it goes up 3 pixels and its own border takes back 2. With no measured
  // sizes passed, Open asks the owner about owner-drawn entries.
  popup.child = Open(e.sub, 0, corner.x, corner.y - Scaled(3), popup.owner, window, nullptr);
  if (byKey && popup.child)
    if (Popup* child = Find(popup.child)) Step(popup.child, *child, 1);
}

void Activate(HWND window, Popup& popup, int index, bool byKey = false) {
  // Callers pass on -1 unchecked, from a click outside the rows or from Enter with no hot entry.
  if (index < 0 || index >= static_cast<int>(popup.entries.size())) return;
  const Entry& e = popup.entries[static_cast<size_t>(index)];
  if (!Selectable(e)) return;
  if (e.sub) OpenSubmenu(window, popup, index, byKey);
  else Choose(window, e.id);
}

// The entry whose mnemonic ('&' letter) is `key`, -1 for none.
int EntryOfMnemonic(const Popup& popup, char16_t key) {
  // Only a to z are folded; any other letter must match the key exactly.
  auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; };
  for (size_t i = 0; i < popup.entries.size(); ++i) {
    const std::u16string& text = popup.entries[i].text;
    for (size_t at = 0; at + 1 < text.size(); ++at) {
      if (text[at] != u'&') continue;
      // A doubled '&' is a literal ampersand, so both are skipped: in "Cut && &Paste" the mnemonic
      // is P. The first real mnemonic decides for an entry, whether it matches or not.
      if (text[at + 1] == u'&') {
        ++at;
        continue;
      }
      if (fold(text[at + 1]) == fold(key)) return static_cast<int>(i);
      break;
    }
  }
  return -1;
}

// Separators and disabled entries are returned too. PtInRect leaves out the right and bottom
// edges, so a point on the border between two rows belongs to the lower one.
int EntryAt(const Popup& popup, POINT client) {
  for (size_t i = 0; i < popup.entries.size(); ++i)
    if (::PtInRect(&popup.entries[i].rect, client)) return static_cast<int>(i);
  return -1;
}

void SetHot(HWND window, Popup& popup, int index) {
  if (popup.hot == index) return;
  popup.hot = index;
  ::InvalidateRect(window, nullptr, TRUE);
}

void Step(HWND window, Popup& popup, int direction) {
  const int count = static_cast<int>(popup.entries.size());
  // With nothing hot, Down starts at -1 and tries entry 0 first, while Up starts at 0 and tries
  // the last: with 5 entries, (0 - 1 + 5) % 5 = 4.
  int at = popup.hot >= 0 ? popup.hot : (direction > 0 ? -1 : 0);
  // One round of the entries is enough. If none can be selected the hot entry stays, and an empty
  // menu never reaches the modulo by zero.
  for (int tried = 0; tried < count; ++tried) {
    at = (at + direction + count) % count;
    if (Selectable(popup.entries[static_cast<size_t>(at)])) {
      SetHot(window, popup, at);
      return;
    }
  }
}

void DrawCheck(HDC dc, RECT box, COLORREF colour) {
  HPEN pen = ::CreatePen(PS_SOLID, Scaled(2), colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  // At 96 dpi s is 4, which gives a tick from (-4, 0) through (-1, 2) to (4, -2) around the centre
  // of the box.
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2, s = Scaled(4);
  ::MoveToEx(dc, cx - s, cy, nullptr);
  ::LineTo(dc, cx - s / 3, cy + s * 2 / 3);
  ::LineTo(dc, cx + s, cy - s * 2 / 3);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

void Paint(HWND window, HDC dc) {
  Popup* popup = Find(window);
  if (!popup) return;
  RECT client{};
  ::GetClientRect(window, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_MENU));
  ::FrameRect(dc, &client, ::GetSysColorBrush(COLOR_BTNSHADOW));
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  const int column = Scaled(24);
  for (size_t i = 0; i < popup->entries.size(); ++i) {
    const Entry& e = popup->entries[i];
    RECT row = e.rect;
    if (e.state & MF_SEPARATOR) {
      RECT line{row.left + Scaled(4), (row.top + row.bottom) / 2, row.right - Scaled(4), (row.top + row.bottom) / 2 + 1};
      ::FillRect(dc, &line, ::GetSysColorBrush(COLOR_BTNSHADOW));
      continue;
    }
    const bool hot = static_cast<int>(i) == popup->hot && Selectable(e);
    // The owner paints the whole row: highlight, check mark and submenu arrow are not drawn here.
    // A separator was dealt with above even if it is owner-drawn.
    if (e.state & MF_OWNERDRAW) {
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_MENU;
      item.itemID = e.id;
      item.itemAction = ODA_DRAWENTIRE;
      item.itemState = (hot ? ODS_SELECTED : 0) | ((e.state & MF_CHECKED) ? ODS_CHECKED : 0) |
                       ((e.state & MF_GRAYED) ? ODS_GRAYED : 0) | ((e.state & MF_DISABLED) ? ODS_DISABLED : 0);
      // For a menu item this field carries the menu handle instead of a window, as Win32 defines
      // it.
      item.hwndItem = reinterpret_cast<HWND>(popup->menu);
      item.hDC = dc;
      item.rcItem = row;
      item.itemData = e.data;
      ::SendMessageW(popup->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
      continue;
    }
    if (hot) ::FillRect(dc, &row, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    const COLORREF ink = !Selectable(e) ? ::GetSysColor(COLOR_GRAYTEXT)
                                        : ::GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    ::SetTextColor(dc, ink);
    if (e.state & MF_CHECKED) DrawCheck(dc, RECT{row.left, row.top, row.left + column, row.bottom}, ink);
    // Text and accelerator share this rectangle, one aligned left and the other right. The columns
    // kept free at either side hold the check mark and the arrow.
    RECT text{row.left + column, row.top, row.right - column, row.bottom};
    ::DrawTextW(dc, e.text.c_str(), static_cast<int>(e.text.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!e.accelerator.empty())
      ::DrawTextW(dc, e.accelerator.c_str(), static_cast<int>(e.accelerator.size()), &text,
                  DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (e.sub) {
      const int size = Scaled(8);
      // Centres the arrow in the right column: at 96 dpi an 8-pixel arrow in 24 pixels leaves 8 on
      // each side.
      RECT arrow{row.right - column + (column - size) / 2, (row.top + row.bottom - size) / 2, 0, 0};
      arrow.right = arrow.left + size;
      arrow.bottom = arrow.top + size;
      DrawArrow(dc, arrow, Arrow::Right);
    }
  }
  ::SelectObject(dc, oldFont);
}

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for messages sent while CreateWindowExW is still running, because Open stores the record
  // only afterwards; hence the null checks below.
  Popup* popup = Find(window);
  switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(window, message, wParam, lParam, [&](HDC dc) { Paint(window, dc); });
    // Paint fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
      if (popup) {
        const int at = EntryAt(*popup, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Acts only when the pointer enters another row. Over the border the hot row and its
        // submenu stay as they are, and moving within a row does not reopen the submenu.
        if (at >= 0 && at != popup->hot) {
          SetHot(window, *popup, at);
          if (popup->entries[static_cast<size_t>(at)].sub) OpenSubmenu(window, *popup, at);
          else CloseChild(*popup);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (popup) Activate(window, *popup, EntryAt(*popup, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
      return 0;
    case WM_KEYDOWN:
      if (!popup) return 0;
      switch (wParam) {
        case VK_DOWN: Step(window, *popup, 1); break;
        case VK_UP: Step(window, *popup, -1); break;
        case VK_RETURN: Activate(window, *popup, popup->hot, true); break;
        case VK_RIGHT:
          if (popup->hot >= 0) OpenSubmenu(window, *popup, popup->hot, true);
          break;
        case VK_LEFT:
        case VK_ESCAPE:
          if (popup->parent) {
            // Closing the parent's child destroys this very window and erases its record, so popup
            // must not be used after this call.
            if (Popup* parent = Find(popup->parent)) CloseChild(*parent);
          } else if (wParam == VK_ESCAPE) {
            // Escape on the root cancels the menu, while Left there does nothing.
            Choose(window, 0);
          }
          break;
        default: break;
      }
      return 0;
    case WM_CHAR:
      if (popup) {
        const int at = EntryOfMnemonic(*popup, static_cast<char16_t>(wParam));
        if (at >= 0) {
          SetHot(window, *popup, at);
          Activate(window, *popup, at, true);
        }
      }
      return 0;
    // The record goes with the window, however the window came to be destroyed. From here on popup
    // is dangling.
    case WM_NCDESTROY: Popups().erase(window); break;
    default: break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// Initialising this constant registers the class, which must be done before Open can create a
// window.
[[maybe_unused]] const ATOM kPopupAtom = mrv::ui::RegisterControlClass(kPopupClass, &PopupProc, CS_SAVEBITS);

std::vector<Entry> ReadEntries(HMENU menu) {
  std::vector<PopupMenuItem> items = ReadPopupMenuItems(menu);
  std::vector<Entry> entries(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    Entry& e = entries[i];
    static_cast<PopupMenuItem&>(e) = std::move(items[i]);
    // Splits at the first tab: "Copy\tCtrl+C" becomes the text "Copy" and the accelerator
    // "Ctrl+C". The accelerator has to be copied out before the text is cut.
    if (const size_t tab = e.text.find(u'\t'); tab != std::u16string::npos) {
      e.accelerator = e.text.substr(tab + 1);
      e.text.resize(tab);
    }
  }
  return entries;
}

HWND Open(HMENU menu, UINT flags, int x, int y, HWND owner, HWND parent, const std::map<UINT, RECT>* measured) {
  Popup popup;
  popup.menu = menu;
  popup.owner = owner;
  popup.parent = parent;
  popup.entries = ReadEntries(menu);
  // Lay out in a screen DC with the menu font: widest text and accelerator, rows of the font's height.
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  SIZE line{};
  ::GetTextExtentPoint32W(dc, u"Ag", 2, &line);
  const int column = Scaled(24), border = Scaled(2);
  // Even a menu of very short texts gets a text column of 60 pixels at 96 dpi.
  int textWidth = Scaled(60), accelWidth = 0;
  for (Entry& e : popup.entries) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, e.text.c_str(), static_cast<int>(e.text.size()), &size);
    // The extent counts the '&' characters as well, although DrawTextW does not show them, so such
    // a text gets a little more room than it needs.
    textWidth = std::max(textWidth, static_cast<int>(size.cx));
    if (!e.accelerator.empty()) {
      ::GetTextExtentPoint32W(dc, e.accelerator.c_str(), static_cast<int>(e.accelerator.size()), &size);
      // The extra 16 pixels at 96 dpi keep the longest text and the longest accelerator apart.
      accelWidth = std::max(accelWidth, static_cast<int>(size.cx) + Scaled(16));
    }
  }
  // At 96 dpi a widest text of 70 and an accelerator of 40 give 24 + 70 + (40 + 16) + 24 = 174.
  const int width = column + textWidth + accelWidth + column;
  int top = border;
  for (Entry& e : popup.entries) {
    int height = (e.state & MF_SEPARATOR) ? Scaled(9) : static_cast<int>(line.cy) + Scaled(8);
    int rowWidth = width;
    if (e.state & MF_OWNERDRAW) {
      // Width and height start at 0, so an owner that leaves them unanswered gets a row without
      // height.
      MEASUREITEMSTRUCT measure{ODT_MENU, 0, e.id, 0, 0, e.data};
      // The iterator is compared only when measured is not null; the empty one made otherwise must
      // not be used.
      const auto known = measured ? measured->find(e.id) : std::map<UINT, RECT>::const_iterator();
      if (measured && known != measured->end()) {
        measure.itemWidth = static_cast<UINT>(known->second.right - known->second.left);
        measure.itemHeight = static_cast<UINT>(known->second.bottom - known->second.top);
      } else {
        ::SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
      }
      height = static_cast<int>(measure.itemHeight);
      // An owner-drawn entry can widen the menu but not make its row narrower than the text rows.
      rowWidth = std::max(rowWidth, static_cast<int>(measure.itemWidth));
    }
    e.rect = RECT{border, top, border + rowWidth, top + height};
    top += height;
  }
  ::SelectObject(dc, oldFont);
  ::ReleaseDC(nullptr, dc);
  int outerWidth = border * 2, outerHeight = top + border;
  for (const Entry& e : popup.entries) outerWidth = std::max(outerWidth, static_cast<int>(e.rect.right) + border);
  // A wide owner-drawn row may have set the width, so all rows are stretched to it; highlight,
  // accelerators and arrows then end at the same edge.
  for (Entry& e : popup.entries) e.rect.right = outerWidth - border;

  if (flags & TPM_RIGHTALIGN) x -= outerWidth;
  else if (flags & TPM_CENTERALIGN) x -= outerWidth / 2;
  if (flags & TPM_BOTTOMALIGN) y -= outerHeight;
  else if (flags & TPM_VCENTERALIGN) y -= outerHeight / 2;
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  // Moves the menu back onto the screen: at x 1800 on a 1920-pixel screen, a 200-pixel menu goes
  // to 1720. The outer max wins when the menu is larger than the screen, keeping its top left
  // corner visible.
  x = std::max(0, std::min(x, screenWidth - outerWidth));
  y = std::max(0, std::min(y, screenHeight - outerHeight));

  HWND window = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, u"", WS_POPUP, x, y,
                                  outerWidth, outerHeight, owner, nullptr, nullptr, nullptr);
  if (!window) return nullptr;
  Popups()[window] = std::move(popup);
  ::ShowWindow(window, SW_SHOWNOACTIVATE);
  return window;
}

}  // namespace
}  // namespace popupmenuwindow

using namespace popupmenuwindow;

HWND OpenPopupMenuWindow(HMENU menu, UINT flags, int x, int y, HWND owner, const std::map<UINT, RECT>& measured) {
  return Open(menu, flags, x, y, owner, nullptr, &measured);
}

// A handle without a record is ignored, so closing the same window twice does no harm.
void ClosePopupMenuWindow(HWND window) {
  Popup* popup = Find(window);
  if (!popup) return;
  CloseChild(*popup);
  ::DestroyWindow(window);
}

// Needs the root's handle, and must be asked before the window is closed, because the choice
// disappears with the record.
UINT PopupMenuWindowChoice(HWND window) {
  const Popup* popup = Find(window);
  return popup ? popup->chosen : 0;
}

namespace {

// Follows the child links down from the root, so a press on any open submenu counts as inside the
// menu.
bool IsMenuWindowOf(HWND root, HWND window) {
  for (HWND level = root; level;) {
    if (level == window) return true;
    const Popup* p = Find(level);
    level = p ? p->child : nullptr;
  }
  return false;
}

// The open level that takes the keys: the last submenu opened.
HWND DeepestLevel(HWND root) {
  HWND level = root;
  while (const Popup* p = Find(level)) {
    if (!p->child) break;
    level = p->child;
  }
  return level;
}

bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK ||
         message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN || message == WM_NCMBUTTONDOWN;
}

}  // namespace

UINT TrackPopupMenuWindow(HWND window) {
  if (!Find(window)) return 0;
  // Each level is a top-most window of its own: the mouse reaches it by where it is, the keys are taken
  // from the queue whatever window they were meant for, and nothing else sees mouse or keys meanwhile.
  while (const Popup* root = Find(window)) {
    // The root is looked up again on each round, since a dispatched message may have destroyed the
    // window; the loop then ends and the result is 0.
    if (root->ended) break;
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      continue;
    }
    // Peeking has removed the quit message, so it is posted again for the message loop outside
    // this one, and the menu is cancelled.
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      Choose(window, 0);
      break;
    }
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
      const HWND level = DeepestLevel(window);
      // Alt or F10 cancels. Other system keys are passed on as ordinary WM_KEYDOWN.
      if (msg.message == WM_SYSKEYDOWN && (msg.wParam == VK_MENU || msg.wParam == VK_F10)) {
        Choose(window, 0);
      } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        ::SendMessageW(level, WM_KEYDOWN, msg.wParam, msg.lParam);
        // A letter goes on as a character (a mnemonic); a key that ended the menu types nothing after it.
        if (const Popup* still = Find(window); still && !still->ended) ::TranslateMessage(&msg);
      } else if (msg.message == WM_CHAR) {
        ::SendMessageW(level, WM_CHAR, msg.wParam, msg.lParam);
      }
      // Key messages stop here. Releases and WM_SYSCHAR match no branch above and are dropped, so
      // the focused window sees none of them.
      continue;
    }
    if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
        (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)) {
      if (IsMenuWindowOf(window, msg.hwnd)) ::DispatchMessageW(&msg);
      else if (IsButtonDown(msg.message)) Choose(window, 0);  // a press elsewhere closes the menu, and goes no further
      // Moves and releases outside the menu are swallowed too; only a press there cancels.
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return PopupMenuWindowChoice(window);
}

bool PopupMenuWindowItemRect(HMENU menu, UINT position, RECT* screen) {
  // Finds the menu by its handle among all open windows, submenus included. A menu that is not
  // shown, a position past the end or a null screen gives false.
  for (auto& [window, popup] : Popups()) {
    if (popup.menu != menu || position >= popup.entries.size() || !screen) continue;
    *screen = popup.entries[position].rect;
    // The rectangle is moved by the distance its corner travels: a row at (2, 10) in a window at
    // (300, 200) has its corner at (302, 210), so it shifts by (300, 200).
    POINT corner{screen->left, screen->top};
    ::ClientToScreen(window, &corner);
    ::OffsetRect(screen, corner.x - screen->left, corner.y - screen->top);
    return true;
  }
  return false;
}

}  // namespace mrv::ui::ctl
