// CMenu: menu handles wrapped, with a per-thread map of temporary wrappers for FromHandle.
#include "ui/ctl/CMenu.h"

#include <map>
#include <memory>

#include "ui/res/ModuleState.h"

namespace {
// Owns the wrappers that FromHandle hands out, keyed by raw handle, so repeated lookups on a
// thread return the same wrapper until DeleteTempMap runs. Being thread_local it needs no lock,
// and a wrapper made on one thread is not found by another.
thread_local std::map<HMENU, std::unique_ptr<CMenu>> t_temporary;
}  // namespace

CMenu::~CMenu() {
  // A temporary wrapper only borrows its menu, so clearing the map must not destroy the menu
  // behind it.
  if (m_hMenu && !m_temporary) ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu) return nullptr;
  // operator[] adds an empty slot for a handle not seen before, which the test below then fills.
  auto& slot = t_temporary[hMenu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = hMenu;
    slot->m_temporary = true;
  }
  return slot.get();
}

void CMenu::DeleteTempMap() {
  // Pointers that FromHandle or GetSubMenu returned earlier on this thread dangle after this, so
  // they must not be kept across it.
  t_temporary.clear();
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(LPCWSTR lpszResourceName) {
  return Attach(::LoadMenuW(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
}
BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEW(nIDResource)); }
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detach clears m_hMenu first, so the destructor does not destroy the same menu again.
  return ::DestroyMenu(Detach());
}
BOOL CMenu::Attach(HMENU hMenu) {
  // A wrapper takes a handle only while it is empty, so the create and load calls must be made on
  // one that holds no menu.
  if (!hMenu || m_hMenu) return FALSE;
  m_hMenu = hMenu;
  return TRUE;
}
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
  return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
  return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
  return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // The first call only measures: a length of 5 gives a buffer of 6 units, the last for the
  // terminating NUL. A missing item measures 0 and leaves rString empty.
  int length = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
  std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
  int n = ::GetMenuStringW(m_hMenu, nIDItem, buffer.data(), length + 1, nFlags);
  rString = CString(buffer.c_str());
  return n;
}
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, CWnd::SafeHandleOf(pWnd), lpRect);
}
BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm) {
  return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, CWnd::SafeHandleOf(pWnd), lptpm);
}
