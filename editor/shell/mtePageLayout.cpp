// The document window's page helpers.
#include "mtePageLayout.h"

#include "pages/mteTabBase.h"

#include "ui/WinUser.h"

namespace Weldment {

// Walks a range of page pointers it does not own, either hiding all pages but one or giving every
// live page the same rectangle, so a page shown later already has the right place and size.
void HidePagesExcept(mtePageList::const_iterator first, mtePageList::const_iterator end, mteTabBase* keep) {
  for (auto it = first; it != end; ++it) {
    mteTabBase* page = *it;
    if (page == keep || !page || !::IsWindow(page->m_hWnd)) continue;
    page->SetActive(0);
    page->ShowWindow(SW_HIDE);
  }
}

void MovePagesTo(mtePageList::const_iterator first, mtePageList::const_iterator end, const RECT& area) {
  for (auto it = first; it != end; ++it) {
    mteTabBase* page = *it;
    if (!page || !::IsWindow(page->m_hWnd)) continue;
    page->MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  }
}

}  // namespace Weldment
