// The cut-plate stock page in the copy-as and modify dialog (title text 4112): a one-row grid of class,
// material, cutting machine and thickness.
#pragma once

#include <vector>

#include "CutPlateStockTab.h"
#include "mteCopyAsPageState.h"

namespace Weldment::Machining {

class CutPlateStockCopyAsModifyTab : public CutPlateStockTab, public mteCopyAsPageState<mvmCutMachineCostInfo> {
 public:
  CutPlateStockCopyAsModifyTab(CWnd* pDialog, MachiningTemplateInterface* pTemplate, HINSTANCE hResources, int copyAs,
                               int modify);

  void FillCopyAsGrid() override;
  int GetGridContentWidth() override;
  void ApplyCopyAs(int callerRowCount, std::vector<int>& skippedRows, int copyAs, int modify) override;
  void RebuildFilterLists(int resetFilters) override;
  void RestoreCellValue(ROWCOL row, ROWCOL column) override;

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace Weldment::Machining
