// A page of the multibody document whose editing is not here yet: its caption and dialog id, nothing else.
#pragma once

#include "WeldmentTab.h"

namespace Weldment {

class WeldmentBlankTab : public WeldmentTab {
 public:
  WeldmentBlankTab(CWnd* pParent, const CString& title, WeldmentTemplateInterface* pTemplate,
                   HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, UINT dialogId)
      : WeldmentTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources), m_dialogId(dialogId) {}
  UINT GetDialogId() override { return m_dialogId; }

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;

 private:
  UINT m_dialogId;
};

}  // namespace Weldment
