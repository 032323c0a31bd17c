// Filter combo: remembered data, list sizing on drop-down and the keys a closed list ignores.
#include "controls/mteFilterCombobox.h"

#include <algorithm>

#include "controls/mteGridCmb.h"
#include "ui/WinUser.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CFont.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

// A drop-down list that keeps the item data of the last pick, so the choice can be restored after
// a refill. Opening the list sizes it to its items; closing it stores the pick and then raises the
// change event. Keys and wheel turns that could alter the choice unseen are held back while the
// list is closed.
IMPLEMENT_DYNAMIC(mteFilterCombobox, CComboBox)

BEGIN_MESSAGE_MAP(mteFilterCombobox, CComboBox)
ON_CONTROL_REFLECT(CBN_DROPDOWN, &mteFilterCombobox::OnDropDown)
ON_CONTROL_REFLECT(CBN_CLOSEUP, &mteFilterCombobox::OnCloseUp)
ON_WM_KEYDOWN()
ON_WM_MOUSEWHEEL()
ON_WM_CHAR()
END_MESSAGE_MAP()

mteFilterCombobox::mteFilterCombobox(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int filterId)
    : m_hLanguageResources(hLanguageResources), m_hLibraryResources(hLibraryResources), m_filterId(filterId) {}

mteFilterCombobox::~mteFilterCombobox() {
  if (m_hWnd) DestroyWindow();
}

BOOL mteFilterCombobox::SelectRememberedData() {
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    if (GetItemData(i) == m_currentData) {
      SetCurSel(i);
      return TRUE;
    }
  }
  // The remembered data stays as it is, so a later refill that contains the value again can still
  // select it.
  SetCurSel(0);
  return FALSE;
}

void mteFilterCombobox::ResetContent() { CComboBox::ResetContent(); }

void mteFilterCombobox::OnDropDown() {
  mteSizeDroppedWidth(*this);
  SetMinVisibleItems(m_minVisible);
  CFont* font = GetFont();
  HDC hdc = ::GetDC(m_hWnd);
  if (!hdc) return;
  if (!font) {
    ::ReleaseDC(m_hWnd, hdc);
    return;
  }
  CDC* dc = CDC::FromHandle(hdc);
  CFont* old = dc->SelectObject(font);
  int listHeight = 0;
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    CString item;
    GetLBText(i, item);
    listHeight += dc->GetTextExtent(item).cy;
  }
  dc->SelectObject(old);
  ::ReleaseDC(m_hWnd, hdc);
  CRect client;
  GetClientRect(&client);
  // The window height of a drop-down combo includes its list, so the edges, the selection field
  // (index -1) and the text heights of the items are added up.
  const int height = 4 * ::GetSystemMetrics(SM_CYEDGE) + GetItemHeight(-1) + listHeight;
  SetWindowPos(nullptr, 0, 0, client.Width(), height, SWP_NOMOVE | SWP_NOZORDER);
}

void mteFilterCombobox::OnCloseUp() {
  const int sel = GetCurSel();
  if (sel >= 0) {
    // Picking the same entry again makes both values equal, which is how a bar can tell that
    // nothing changed.
    m_previousData = m_currentData;
    m_currentData = GetItemData(sel);
  }
  // Raised even when nothing is selected; the remembered data is then unchanged.
  m_changeEvent(this);
}

void mteFilterCombobox::OnKeyDown(UINT nChar, UINT, UINT) {
  // Arrow keys on a closed list would change the filter without the list ever being seen.
  if (nChar >= VK_LEFT && nChar <= VK_DOWN && !GetDroppedState()) return;
  Default();
}

BOOL mteFilterCombobox::OnMouseWheel(UINT, short, CPoint) {
  if (GetDroppedState()) return static_cast<BOOL>(Default());
  return TRUE;
}

// Typed characters are dropped in both states, so typing cannot jump to an entry.
void mteFilterCombobox::OnChar(UINT, UINT, UINT) {}

}  // namespace Weldment
