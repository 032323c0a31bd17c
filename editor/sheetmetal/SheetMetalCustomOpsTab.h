// The custom operations page of a sheet-metal template: one grid of the template's custom operations,
// each priced per part, weight, area, length, stroke or volume, with its setup cost and distribution, the
// material classes it applies to and whether it is always included. Every finished row is written at once
// as one undo step.
#pragma once

#include "SheetMetalTemplateInterface.h"
#include "pages/mteCostingTab.h"
#include "process/mteCustomOpsGrid.h"
#include "process/mteCustomOpsPageBody.h"
#include "process/mteCustomOpsTemplateSite.h"

namespace Weldment::SheetMetal {

class SheetMetalCustomOpsTab : public mteCostingTab, private mteCustomOpsTemplateSite<mteCostingTab> {
  DECLARE_DYNAMIC(SheetMetalCustomOpsTab)

 public:
  static constexpr UINT kDialogId = 4011;
  static constexpr UINT kGridId = 4013;

  SheetMetalCustomOpsTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                         HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~SheetMetalCustomOpsTab() override;

  UINT GetDialogId() override { return kDialogId; }
  void FillGrids() override;
  void OnTemplateCreated() override { RebuildFilterLists(1); }
  void OnTemplateOpened() override { RebuildFilterLists(1); }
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

}  // namespace Weldment::SheetMetal
