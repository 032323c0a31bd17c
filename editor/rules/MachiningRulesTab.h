// The rules page of a machining template: the rule grid and sentence of the rule page base, with the
// machining structures (tool values, dimensions, tolerances, stock allowances) and how often each may be used.
#pragma once

#include <cstdint>
#include <vector>

#include "RulesTabBase.h"

namespace Weldment {

class MachiningTemplateInterface;

namespace Machining {

class RulesTab : public RulesTabBase {
  DECLARE_DYNAMIC(RulesTab)

 public:
  // `hResources` is the language module the texts and dialogs come from, `hLibraryModule` the editor
  // library's own module. The template is not owned and may be null.
  RulesTab(CWnd* pParent, const CString& caption, MachiningTemplateInterface* pTemplate, HINSTANCE hResources,
           HINSTANCE hLibraryModule);
  ~RulesTab() override;

  // The document hands the page another template (or null); the page keeps the pointer only.
  void SetTemplate(MachiningTemplateInterface* pTemplate);
  MachiningTemplateInterface* GetMachiningTemplate() const { return m_pMachiningTemplate; }

  BOOL IsMachiningRulePage() const override { return TRUE; }

 private:
  MachiningTemplateInterface* m_pMachiningTemplate = nullptr;
};

}  // namespace Machining
}  // namespace Weldment
