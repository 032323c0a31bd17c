// The command menu: numbering, sub-menus, check marks, modal tracking and the handlers' lifetime.
#include "mvcEventMenu.h"

#include "ui/WinUser.h"
#include "ui/mfc/CWnd.h"

// Builds a popup menu whose command ids lead to stored handlers, and runs the one picked. Add
// numbers a command and keeps its functor, and Track turns the returned id back into that functor.
// Sub-menus are found by their handle, so one must be appended here before commands can go into
// it.
mvcEventMenu::mvcEventMenu() { m_root.CreatePopupMenu(); }

mvcEventMenu::~mvcEventMenu() {
  // The map holds plain pointers that this menu owns, so each record is deleted by hand.
  for (auto& entry : m_subMenus) {
    entry.second->popup.DestroyMenu();
    delete entry.second;
  }
  m_subMenus.clear();
  m_commands.clear();
  m_root.DestroyMenu();
}

uintptr_t mvcEventMenu::Add(const CString& text, HMENU subMenu, std::unique_ptr<mvuFunctorBase> functor) {
  const uintptr_t id = m_commands.size() + 1;
  if (!subMenu) {
    m_root.AppendMenu(MF_STRING, id, text);
  } else {
    auto found = m_subMenus.find(subMenu);
    // Leaving before the push drops the functor and uses up no id, so the numbering keeps no gap.
    if (found == m_subMenus.end()) return 0;
    found->second->popup.AppendMenu(MF_STRING, id, text);
  }
  m_commands.push_back(std::move(functor));
  return id;
}

void mvcEventMenu::AppendSeparator() { m_root.AppendMenu(MF_SEPARATOR, 0, nullptr); }

HMENU mvcEventMenu::AppendSubMenu(const CString& text) {
  auto* record = new SubMenuRecord;
  record->owner = this;
  record->popup.CreatePopupMenu();
  HMENU handle = record->popup.GetSafeHmenu();
  m_root.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(handle), text);
  m_subMenus[handle] = record;
  return handle;
}

HMENU mvcEventMenu::AppendNestedSubMenu(HMENU parent, const CString& text) {
  auto found = m_subMenus.find(parent);
  if (!parent || found == m_subMenus.end()) return nullptr;
  auto* record = new SubMenuRecord;
  record->owner = this;
  record->popup.CreatePopupMenu();
  HMENU handle = record->popup.GetSafeHmenu();
  found->second->popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(handle), text);
  m_subMenus[handle] = record;
  return handle;
}

void mvcEventMenu::CheckItem(HMENU popup, uintptr_t commandId) {
  // A null or unknown popup falls back to the root menu.
  auto found = popup ? m_subMenus.find(popup) : m_subMenus.end();
  CMenu& menu = found != m_subMenus.end() ? found->second->popup : m_root;
  menu.CheckMenuItem(static_cast<UINT>(commandId), MF_BYCOMMAND | MF_CHECKED);
}

void mvcEventMenu::Track(CWnd* owner, const CPoint& screenPoint) {
  const UINT chosen = static_cast<UINT>(
      m_root.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, screenPoint.x, screenPoint.y, owner));
  // TPM_RETURNCMD makes the call return the id, 0 when nothing was chosen; id 3 runs
  // m_commands[2].
  if (chosen != 0 && chosen <= m_commands.size()) m_commands[chosen - 1]->Invoke();
}
