// The custom operations page of a machining template: one grid of the template's custom operations
// (deburring, painting, setup costs of their own), each priced per part, weight, area, length, stroke,
// time or volume, with its setup cost and distribution, the material classes it applies to and whether it
// is always included. Every finished row is written at once as one undo step.
#pragma once

#include "MachiningTemplateInterface.h"
#include "pages/mteMachiningTab.h"
#include "process/mteCustomOpsGrid.h"
#include "process/mteCustomOpsPageBody.h"
#include "process/mteCustomOpsTemplateSite.h"

namespace Weldment::Machining {

class CustomOperationsTab : public mteMachiningTab, private mteCustomOpsTemplateSite<mteMachiningTab> {
  DECLARE_DYNAMIC(CustomOperationsTab)

 public:
  static constexpr UINT kDialogId = 4028;
  static constexpr UINT kGridId = 4025;

  CustomOperationsTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                      HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~CustomOperationsTab() override;

  UINT GetDialogId() override { return kDialogId; }
  void FillGrids() override;
  void RebuildFilterLists(int resetFilters) override;

  mteCustomOpsGrid& GetGrid() { return m_grid; }

 protected:
  BOOL OnInitDialog() override;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void LayoutGrid();

 private:
  // --- mteCustomOpsPageSite: what differs by template ---
  bool OperationNameExists(const CString& name) override;
  CString ChooseMaterialClasses(const CString& operationName) override;

  mteCustomOpsGrid m_grid;
  mteCustomOpsPageBody m_body;
};

}  // namespace Weldment::Machining
