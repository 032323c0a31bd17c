// The body of a page's maker and state event, for a page source that instantiates MachiningPageMaker.
#pragma once

#include "MachiningDocumentPages.h"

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
