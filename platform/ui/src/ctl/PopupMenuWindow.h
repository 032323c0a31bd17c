// The window a tracked popup menu shows while its script runs: the menu's entries painted at the menu's
// position (check marks, separators, submenu arrows, grey disabled entries), a submenu opened beside its
// entry, and the entry the user picks with the mouse or the keys. The window never takes the focus: keys
// reach it as WM_KEYDOWN sent to it, by a script or by the menu loop of a person's menu.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/WinUserTypes.h"

namespace mrv::ui::ctl {

// One entry of a menu as its window shows it: the state bits (a submenu's without its entry count), the
// command (0 for a submenu), the submenu, the text as GetMenuStringW gives it and the owner's value.
struct PopupMenuItem {
  UINT state = 0;
  UINT id = 0;
  HMENU sub = nullptr;
  std::u16string text;
  ULONG_PTR data = 0;
};
// The entries of `menu` in order, read in one hold of the menu table: a window of 500 entries would
// otherwise take the table's lock five times an entry. Empty for a handle that is no menu.
std::vector<PopupMenuItem> ReadPopupMenuItems(HMENU menu);

// Shows `menu` at (x, y) in screen pixels, aligned by the TPM_* bits of `flags` and kept on the screen;
// owner-drawn entries take the sizes the owner already answered (by command id).
HWND OpenPopupMenuWindow(HMENU menu, UINT flags, int x, int y, HWND owner, const std::map<UINT, RECT>& measured);
// Destroys the window and any submenu window it opened.
void ClosePopupMenuWindow(HWND window);
// The command picked on the window or one of its submenus (0 while none, or after Escape closed it).
UINT PopupMenuWindowChoice(HWND window);
// The menu loop of a person's menu on the live display: the window takes the mouse and the keys until an
// entry is picked (its command) or the menu is cancelled (0): Escape, Alt, or a press outside the menu.
UINT TrackPopupMenuWindow(HWND window);
// The screen rectangle of entry `position` of `menu` while a popup window shows it.
bool PopupMenuWindowItemRect(HMENU menu, UINT position, RECT* screen);

}  // namespace mrv::ui::ctl
