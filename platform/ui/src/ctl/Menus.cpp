// Menus as handles in one process-wide table. A menu owns its submenus (DestroyMenu and DeleteMenu take
// them along); handles are never reused, so a stale handle fails cleanly with ERROR_INVALID_MENU_HANDLE.
#include "ui/ctl/Menus.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "base/LastError.h"
#include "PopupMenuWindow.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/draw/WinGdi.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/res/Resources.h"

namespace {

// Implements the Win32 menu calls on a table of records keyed by made-up handles, and runs popup
// menus whose choice comes from a script. The editing and query calls take the table's lock, find
// their menu or item through FindMenu or Locate, and work on the entry in place. LoadMenuW builds
// a whole tree from a resource layout with the same public calls. TrackPopupMenuEx sends the owner
// the usual menu messages, shows the menu in a window, lets PopupMenuScript choose, and returns or
// posts the command. The table is not locked by this code while owner messages are sent, so
// handlers can use the menu calls.
struct MenuEntry {
  UINT flags = 0;  // MF_* type and state bits
  UINT_PTR id = 0;
  HMENU sub = nullptr;
  CString text;
  ULONG_PTR data = 0;
};

struct Menu {
  bool popup = false;
  std::vector<MenuEntry> items;
};

struct MenuTable {
  // Guards the map and the counter. It is recursive, so a thread that already holds it can call a
  // menu function again.
  std::recursive_mutex lock;
  std::map<HMENU, Menu> menus;
  // Handles go 0x10000, 0x10004 and so on. Starting there keeps them apart from 16-bit command
  // ids, which matters because a by-command search also compares submenu handles with the id.
  UINT_PTR next = 0x10000;
};

MenuTable& Table() {
  // Built on first use, so a menu can be created even during static initialization.
  static MenuTable t;
  return t;
}

// Together with kTypeBits this decides what an entry keeps of a caller's flags. Lookup flags such
// as MF_BYPOSITION are in neither mask and are dropped.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;
constexpr UINT kTypeBits = MF_POPUP | MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBARBREAK | MF_MENUBREAK |
                           MF_RIGHTJUSTIFY;

// The caller must hold the table lock, both for the search and for as long as it uses the pointer.
// Adding or erasing other menus does not move this one, since map nodes stay in place.
Menu* FindMenu(HMENU h) {
  auto& t = Table();
  auto it = t.menus.find(h);
  if (it == t.menus.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return &it->second;
}

HMENU NewMenu(bool popup) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  HMENU h = reinterpret_cast<HMENU>(t.next);
  t.next += 4;
  t.menus[h].popup = popup;
  return h;
}

// Finds an item by position, or by command id searching submenus depth first (as Windows does, so a
// command inside a submenu can be checked through the menu bar). A by-command search also matches a popup
// entry whose submenu handle equals the id. Returns the menu holding it and its index.
bool Locate(HMENU h, UINT item, UINT flags, Menu*& owner, size_t& index) {
  // The caller holds the lock. On failure owner and index are not set, so they may be used only
  // after a true answer.
  Menu* m = FindMenu(h);
  if (!m) return false;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return false;
    owner = m;
    index = item;
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuEntry& e = m->items[i];
    if (e.sub) {
      // A hit inside the submenu reports the submenu as the owner, not the menu the search began
      // with. Submenus are searched where they stand, so if a first entry opens a submenu holding
      // command 102 and a later entry is also 102, the one in the submenu wins.
      if (Locate(e.sub, item, flags, owner, index)) return true;
      if (reinterpret_cast<UINT_PTR>(e.sub) == item) {
        owner = m;
        index = i;
        return true;
      }
    } else if (!(e.flags & MF_SEPARATOR) && e.id == item) {
      owner = m;
      index = i;
      return true;
    }
  }
  return false;
}

void DestroyLocked(HMENU h) {
  auto& t = Table();
  auto it = t.menus.find(h);
  if (it == t.menus.end()) return;
  // The submenu handles are copied first because erasing the menu also destroys its entries. Since
  // each menu leaves the table before its submenus are visited, a handle met a second time is
  // simply not found and the recursion ends.
  std::vector<HMENU> subs;
  for (auto& e : it->second.items)
    if (e.sub) subs.push_back(e.sub);
  t.menus.erase(it);
  for (HMENU s : subs) DestroyLocked(s);
}

// Fills an entry from the arguments shared by insert and modify, without touching the menu. False
// means that MF_POPUP named an unknown submenu, and FindMenu has then set the last error.
bool MakeEntry(UINT flags, UINT_PTR item, LPCWSTR text, MenuEntry& e) {
  e.flags = flags & (kStateBits | kTypeBits);
  if (flags & MF_POPUP) {
    // With MF_POPUP the item argument is a menu handle, not a command id. The submenu must exist
    // already.
    HMENU sub = reinterpret_cast<HMENU>(item);
    if (!FindMenu(sub)) return false;
    e.sub = sub;
    e.id = item;
  } else {
    e.id = (flags & MF_SEPARATOR) ? 0 : item;
  }
  if (flags & MF_OWNERDRAW)
    e.data = reinterpret_cast<ULONG_PTR>(text);  // owner-drawn items carry a value, not a text
  else if (!(flags & (MF_SEPARATOR | MF_BITMAP)) && text)
    e.text = text;
  return true;
}

// Shared by DeleteMenu and RemoveMenu, which differ only in what happens to a submenu. By command,
// the entry may be taken out of a nested menu.
BOOL RemoveItem(HMENU menu, UINT position, UINT flags, bool destroySub) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  Menu* owner = nullptr;
  size_t index = 0;
  if (!Locate(menu, position, flags, owner, index)) return FALSE;
  // Read before the erase, which destroys the entry holding it.
  HMENU sub = owner->items[index].sub;
  owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
  if (destroySub && sub) DestroyLocked(sub);
  return TRUE;
}

void Build(HMENU h, const std::vector<mrv::res::MenuItem>& items) {
  for (const auto& item : items) {
    if (item.IsPopup()) {
      // The submenu has to be in the table before it is appended, because AppendMenuW refuses a
      // popup entry with an unknown handle.
      HMENU sub = CreatePopupMenu();
      Build(sub, item.items);
      AppendMenuW(h, item.flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item.text.GetString());
    } else {
      AppendMenuW(h, item.flags, item.id, item.text.GetString());
    }
  }
}

}  // namespace

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  // Only the given handle must be valid; it fails with the last error set by FindMenu.
  if (!FindMenu(menu)) return FALSE;
  DestroyLocked(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  return t.menus.count(menu) ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text) {
  // As an unsigned position, -1 is past the end of any list, and InsertMenuW appends for those.
  return InsertMenuW(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, item, text);
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  MenuEntry e;
  // Built before anything is inserted, so a bad submenu handle leaves the menu unchanged.
  if (!MakeEntry(flags, item, text, e)) return FALSE;
  if (flags & MF_BYPOSITION) {
    // Windows appends for a position past the end.
    size_t at = position < m->items.size() ? position : m->items.size();
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
    return TRUE;
  }
  Menu* owner = nullptr;
  size_t index = 0;
  if (!Locate(menu, position, flags, owner, index)) {
    m->items.push_back(std::move(e));  // an unknown command id appends, as on Windows
    return TRUE;
  }
  // By command, the new entry goes right before the one found and into the same menu, which can be
  // a submenu of the one passed in.
  owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(e));
  return TRUE;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  Menu* owner = nullptr;
  size_t index = 0;
  if (!Locate(menu, position, flags, owner, index)) return FALSE;
  MenuEntry e;
  // Made before the old entry is touched, so a failure keeps the old entry and its submenu.
  if (!MakeEntry(flags, item, text, e)) return FALSE;
  // The reference stays good while the old submenu is destroyed, since that erases other map nodes
  // and not the owner's item list.
  MenuEntry& old = owner->items[index];
  // A submenu replaced by something else is destroyed with the old entry.
  if (old.sub && old.sub != e.sub) DestroyLocked(old.sub);
  // An owner-drawn entry given no new value keeps its text for the owner to read.
  if ((flags & MF_OWNERDRAW) && !text) e.text = old.text;
  old = std::move(e);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, true); }
// The detached submenu stays in the table with its handle valid, and nothing destroys it along
// with the old parent any more, so the caller has to reuse or destroy it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, false); }

// The check argument does two jobs: its MF_BYPOSITION bit steers the lookup and its MF_CHECKED bit
// is the new state. The answer is the old check bit, so checking an unchecked item gives 0, and -1
// means that no item was found.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  Menu* owner = nullptr;
  size_t index = 0;
  if (!Locate(menu, item, check, owner, index)) return static_cast<DWORD>(-1);
  MenuEntry& e = owner->items[index];
  DWORD previous = e.flags & MF_CHECKED;
  e.flags = (e.flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
  return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  Menu* owner = nullptr;
  size_t index = 0;
  if (!Locate(menu, item, enable, owner, index)) return -1;
  MenuEntry& e = owner->items[index];
  UINT previous = e.flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together. MF_ENABLED is 0, so passing it clears them and enables the
  // item.
  e.flags = (e.flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

HMENU GetSubMenu(HMENU menu, int position) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  Menu* m = FindMenu(menu);
  // The sign is tested first, because a negative position cast to size_t would become a huge one.
  // An entry without a submenu also answers null.
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
  return m->items[static_cast<size_t>(position)].sub;
}

int GetMenuItemCount(HMENU menu) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  Menu* m = FindMenu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  Menu* m = FindMenu(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuEntry& e = m->items[static_cast<size_t>(position)];
  // A popup entry has no command id and answers -1, the same as a bad position; a separator
  // answers 0.
  return e.sub ? static_cast<UINT>(-1) : static_cast<UINT>(e.id);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  Menu* owner = nullptr;
  size_t index = 0;
  if (!Locate(menu, item, flags, owner, index)) return static_cast<UINT>(-1);
  const MenuEntry& e = owner->items[index];
  if (e.sub) {
    Menu* sub = FindMenu(e.sub);
    UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    // The item count of the submenu goes above the low flag byte: a plain popup entry, MF_POPUP
    // being 0x10, with 3 items gives 0x310. Flags above the low byte are cut off so that they
    // cannot mix with the count.
    return (count << 8) | (e.flags & 0xFF);
  }
  return e.flags;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  Menu* owner = nullptr;
  size_t index = 0;
  if (!Locate(menu, item, flags, owner, index)) return 0;
  const CString& text = owner->items[index].text;
  // Without a buffer the full length is answered, so a caller can ask for the size first. It does
  // not include the terminator.
  if (!buffer || maxCount <= 0) return text.GetLength();
  // maxCount includes the terminator: the text "Open" with a maxCount of 4 copies "Ope" and
  // answers 3.
  int n = std::min(text.GetLength(), maxCount - 1);
  for (int i = 0; i < n; ++i) buffer[i] = text[i];
  buffer[n] = 0;
  return n;
}

ULONG_PTR GetMenuItemData(HMENU menu, UINT item, UINT flags) {
  auto& t = Table();
  std::lock_guard lk(t.lock);
  Menu* owner = nullptr;
  size_t index = 0;
  if (!Locate(menu, item, flags, owner, index)) return 0;
  // For an owner-drawn entry this is the value passed in the text argument; other entries hold 0,
  // the same answer as for an item not found.
  return owner->items[index].data;
}

namespace mrv::ui::ctl {

// Takes a copy of the menu's entries under the lock, so the reader needs no lock afterwards and
// does not see later changes. An unknown menu gives an empty list.
std::vector<PopupMenuItem> ReadPopupMenuItems(HMENU menu) {
  // The window read each entry through a buffer of 511, which kept 510 characters of a text.
  constexpr int kTextLimit = 510;
  std::vector<PopupMenuItem> items;
  auto& t = Table();
  std::lock_guard lk(t.lock);
  const Menu* m = FindMenu(menu);
  if (!m) return items;
  items.reserve(m->items.size());
  for (const MenuEntry& e : m->items) {
    PopupMenuItem& item = items.emplace_back();
    item.sub = e.sub;
    // The same low flag byte as GetMenuState gives for a popup entry, but without the item count.
    item.state = e.sub ? (e.flags & 0xFF) : e.flags;
    item.id = e.sub ? 0 : static_cast<UINT>(e.id);
    item.data = e.data;
    item.text.assign(e.text.GetString(), static_cast<size_t>(std::min(e.text.GetLength(), kTextLimit)));
  }
  return items;
}

}  // namespace mrv::ui::ctl

BOOL SetMenu(HWND hwnd, HMENU menu) {
  if (!IsWindow(hwnd) || (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) return FALSE;
  if (menu && !IsMenu(menu)) return FALSE;
  // The menu handle is kept in the window's id slot. A child window uses that slot for its control
  // id, which is why SetMenu and GetMenu turn away WS_CHILD windows. A null menu clears it.
  SetWindowLongPtrW(hwnd, GWLP_ID, reinterpret_cast<LONG_PTR>(menu));
  // Moves and sizes nothing; SWP_FRAMECHANGED makes the window work out its frame again, now with
  // or without a menu.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  if (!IsWindow(hwnd) || (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) return nullptr;
  HMENU menu = reinterpret_cast<HMENU>(GetWindowLongPtrW(hwnd, GWLP_ID));
  // The slot can still hold the handle of a menu destroyed since SetMenu, so it is checked against
  // the table before it is given out.
  return IsMenu(menu) ? menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) { return IsWindow(hwnd); }

HMENU LoadMenuW(HINSTANCE module, LPCWSTR name) {
  auto layout = mrv::res::GetMenuLayout(module, name);
  if (!layout) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The top level is made as a menu bar, and the popups below it come from Build. The caller owns
  // the result, and one DestroyMenu frees the whole tree.
  HMENU menu = CreateMenu();
  Build(menu, layout->items);
  return menu;
}

namespace {

// Owner-drawn entries of a shown menu are measured and drawn by the owner, as Windows asks it to; the
// entry the script picks is drawn selected before the menu closes.
std::map<UINT, RECT> DrawOwnerItems(HMENU menu, HWND owner, UINT picked, const std::map<UINT, RECT>* measured) {
  // The presence of the measured rectangles picks the pass. Without them every owner-drawn entry
  // is measured and drawn; with them only the picked entry is drawn again, as selected, in the
  // rectangle from the first pass.
  const bool selectedPass = measured != nullptr;
  std::map<UINT, RECT> rects;
  // Only the owner-drawn entries are copied out of the table: a menu of plain texts has nothing to do here.
  std::vector<MenuEntry> entries;
  {
    // The lock covers only the copying. The messages below go to the owner's code, which may use
    // menu functions or wait for a thread that does.
    auto& t = Table();
    std::lock_guard lk(t.lock);
    Menu* m = FindMenu(menu);
    if (!m) return rects;
    for (const MenuEntry& e : m->items)
      if (e.flags & MF_OWNERDRAW) entries.push_back(e);
  }
  if (entries.empty()) return rects;
  HDC dc = GetDC(nullptr);
  int top = 0;
  for (const MenuEntry& e : entries) {
    if (!(e.flags & MF_OWNERDRAW)) continue;
    const UINT id = static_cast<UINT>(e.id);
    if (selectedPass && id != picked) continue;
    // The size starts at 0 and the owner fills it in. The entry's value travels along so that the
    // owner can tell which item is meant.
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, id, 0, 0, e.data};
    if (!selectedPass) SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = id;
    dis.itemAction = selectedPass ? ODA_SELECT : ODA_DRAWENTIRE;
    dis.itemState = (selectedPass ? ODS_SELECTED : 0) | ((e.flags & MF_CHECKED) ? ODS_CHECKED : 0) |
                    ((e.flags & MF_GRAYED) ? ODS_GRAYED : 0) | ((e.flags & MF_DISABLED) ? ODS_DISABLED : 0);
    // For a menu, this field carries the menu handle instead of a window.
    dis.hwndItem = reinterpret_cast<HWND>(menu);
    dis.hDC = dc;
    if (selectedPass) {
      auto it = measured->find(id);
      dis.rcItem = it != measured->end() ? it->second : RECT{};
    } else {
      // Owner-drawn entries are stacked from the top by their measured heights: heights of 20 and
      // 24 give rows 0 to 20 and 20 to 44. Plain text entries take no room here.
      dis.rcItem = RECT{0, top, static_cast<LONG>(mis.itemWidth), top + static_cast<LONG>(mis.itemHeight)};
      rects[id] = dis.rcItem;
    }
    dis.itemData = e.data;
    top += static_cast<int>(mis.itemHeight);
    SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  }
  ReleaseDC(nullptr, dc);
  return rects;
}

}  // namespace

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
  // Both handles are checked before the first message, so a refused call never sends
  // WM_ENTERMENULOOP without its matching exit.
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const bool notify = !(flags & TPM_NONOTIFY);
  SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
  if (notify) {
    SendMessageW(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    // The owner may still fill or change the menu in this handler, so the item count and the
    // measuring come after it.
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  }
  mrv::ui::PopupMenuRecord record;
  record.menu = menu;
  record.owner = owner;
  record.flags = flags;
  record.point = POINT{x, y};
  record.itemCount = GetMenuItemCount(menu);
  const auto measured = DrawOwnerItems(menu, owner, 0, nullptr);
  // The menu shows in a window of its own while the script runs, so that a script can look at it or
  // click it (its choice is then PopupMenuScript::WindowChoice).
  record.window = mrv::ui::ctl::OpenPopupMenuWindow(menu, flags, x, y, owner, measured);
  UINT picked = mrv::ui::PopupMenuScript::Run(record);
  mrv::ui::ctl::ClosePopupMenuWindow(record.window);
  // The window is closed by now, so the record no longer points to it.
  record.window = nullptr;
  // The picked entry is drawn selected before WM_UNINITMENUPOPUP, while the owner still treats the
  // menu as open.
  if (picked) DrawOwnerItems(menu, owner, picked, &measured);
  if (notify) SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
  // With TPM_RETURNCMD the choice is only returned and no WM_COMMAND is sent; 0 means that nothing
  // was picked.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(picked);
  if (!picked) return FALSE;
  // Posted instead of sent, so the owner handles the command after this call has returned and the
  // menu loop messages are done.
  PostMessageW(owner, WM_COMMAND, MAKEWPARAM(picked, 0), 0);
  return TRUE;
}

BOOL GetMenuItemRect(HWND, HMENU menu, UINT item, LPRECT rect) {
  return mrv::ui::ctl::PopupMenuWindowItemRect(menu, item, rect) ? TRUE : FALSE;
}

// The reserved number and the rectangle have no effect; the rest is passed on unchanged.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
