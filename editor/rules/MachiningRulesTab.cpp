#include "MachiningRulesTab.h"

#include "MachiningTemplateInterface.h"

namespace Weldment::Machining {

IMPLEMENT_DYNAMIC(RulesTab, RulesTabBase)

RulesTab::RulesTab(CWnd* pParent, const CString& caption, MachiningTemplateInterface* pTemplate,
                   HINSTANCE hResources, HINSTANCE hLibraryModule)
    : RulesTabBase(pParent, caption, hResources, hLibraryModule) {
  SetTemplate(pTemplate);
}

RulesTab::~RulesTab() = default;

void RulesTab::SetTemplate(MachiningTemplateInterface* pTemplate) {
  m_pMachiningTemplate = pTemplate;
  RulesTabBase::SetTemplate(pTemplate);
}

}  // namespace Weldment::Machining
