// The body of a page's maker and state event, for a page source that instantiates MachiningPageMaker.
#pragma once

#include "MachiningDocumentPages.h"
#include "ui/mfc/CRuntimeClass.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment::Machining {

template <class Page>
mteTabBase* MachiningPageMaker<Page>::Create(CWnd* pParent, const CString& caption,
                                             MachiningTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
                                             HINSTANCE hLibraryResources, UINT) {
  return new Page(pParent, caption, pTemplate, hLanguageResources, hLibraryResources);
}

template <class Page>
costingDelegateDefine::delegate<void()>* MachiningPageMaker<Page>::StateEvent(mteTabBase* page) {
  auto* own = dynamic_cast<Page*>(page);
  return own ? &own->StateChanged : nullptr;
}

}  // namespace Weldment::Machining

// The class record, maker and message map of a keyed material page drawn straight on a machining tab, which
// answers destroy, size and show itself. Used inside Weldment::Machining.
#define MTE_KEYED_MATERIAL_PAGE(Page)       \
  IMPLEMENT_DYNAMIC(Page, mteMachiningTab)  \
  template struct MachiningPageMaker<Page>; \
  BEGIN_MESSAGE_MAP(Page, mteMachiningTab)  \
  ON_WM_DESTROY()                           \
  ON_WM_SIZE()                              \
  ON_WM_SHOWWINDOW()                        \
  END_MESSAGE_MAP()
