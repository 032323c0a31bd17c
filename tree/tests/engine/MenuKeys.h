// What the rows' tests over the engine share to act as the user does: a tracked menu walked by the arrow
// keys into a submenu and onto an entry, and a tree set up for a picture (the real font, the named images).
#pragma once

#include <initializer_list>
#include <list>
#include <string>

#include "RowPictureSupport.h"
#include "RowSupport.h"
#include "mvcTreeView.h"

#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/WinUser.h"

namespace rows_over_engine_test {

inline void PreparePictureTree(mvcTreeView& tree, bool timeMode) {
  tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  tree.SetImageProvider(&rowpictures::NamedIcon);
  tree.SetTimeMode(timeMode);
}

// The folders a machining tree dialog makes, in its time or cost mode.
inline void InsertRootFolders(mvcTreeView& tree, std::initializer_list<TreeViewNode*> folders) {
  for (TreeViewNode* folder : folders) {
    tree.InsertRootNode(folder);
    folder->SetTimeMode(tree.GetTimeMode());
  }
}

// Every row below `root` opened.
inline void OpenEveryRow(mvcTreeView& tree, TreeViewNode* root) {
  tree.ExpandNode(root, true);
  std::list<TreeViewNode*> children;
  root->GetChildren(children);
  for (TreeViewNode* child : children) OpenEveryRow(tree, child);
}

inline std::u16string MenuText(HMENU menu, int position) {
  char16_t buffer[256] = {};
  ::GetMenuStringW(menu, static_cast<UINT>(position), buffer, 255, MF_BYPOSITION);
  return buffer;
}

// The position of the entry whose text starts with `prefix`, -1 when there is none.
inline int FindEntry(HMENU menu, const std::u16string& prefix) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
    if (MenuText(menu, i).rfind(prefix, 0) == 0) return i;
  return -1;
}

// The state flags of an entry (a submenu's count of entries, kept in the high byte, left out).
inline UINT EntryFlags(HMENU menu, int position) {
  const UINT state = ::GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return ::GetSubMenu(menu, position) ? (state & 0xFF) : state;
}

// Moves the highlight of a menu window onto entry `position` with the arrow keys, as the user does. A
// submenu opened by a key starts on its first entry (`fromFirst`); a menu opened by the mouse on none.
inline void KeyTo(HWND window, HMENU menu, int position, bool fromFirst = false) {
  int steps = fromFirst ? -1 : 0;
  for (int i = 0; i <= position; ++i)
    if (!(EntryFlags(menu, i) & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) ++steps;
  for (int i = 0; i < steps; ++i) ::SendMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
}

// The window an open submenu shows in: the one under its first entry.
inline HWND SubmenuWindow(HMENU submenu) {
  RECT first{};
  if (!::GetMenuItemRect(nullptr, submenu, 0, &first)) return nullptr;
  return ::WindowFromPoint(POINT{(first.left + first.right) / 2, (first.top + first.bottom) / 2});
}

// Queues a script that walks the menu by keys: into the submenu whose caption starts with `submenu` (when
// not empty), then onto the entry starting with `entry`, and Enter. `found` tells whether both were there.
inline void PickByKeys(const std::u16string& submenu, const std::u16string& entry, bool& found) {
  found = false;
  mrv::ui::PopupMenuScript::Expect([submenu, entry, &found](HMENU menu, const mrv::ui::PopupMenuRecord& record) -> UINT {
    HWND window = record.window;
    if (!submenu.empty()) {
      const int at = FindEntry(menu, submenu);
      if (at < 0) return 0;
      KeyTo(window, menu, at);
      ::SendMessageW(window, WM_KEYDOWN, VK_RIGHT, 0);
      menu = ::GetSubMenu(menu, at);
      window = SubmenuWindow(menu);
      if (!window) return 0;
    }
    const int at = FindEntry(menu, entry);
    if (at < 0) return 0;
    found = true;
    KeyTo(window, menu, at, !submenu.empty());
    ::SendMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    return mrv::ui::PopupMenuScript::WindowChoice(record);
  });
}

inline std::u16string Text(HMODULE module, unsigned id) {
  const CString text = mrv::tree::rows::LoadText(module, id);
  return std::u16string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

}  // namespace rows_over_engine_test
