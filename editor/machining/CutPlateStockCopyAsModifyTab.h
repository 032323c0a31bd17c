// The cut-plate stock page in the copy-as and modify dialog (title text 4112): a one-row grid of class,
// material, cutting machine and thickness.
#pragma once

#include <vector>

#include "CutPlateStockTab.h"
#include "mteCopyAsPage.h"

namespace Weldment::Machining {

class CutPlateStockCopyAsModifyTab : public mteCopyAsPage<CutPlateStockTab, mvmCutMachineCostInfo, 6> {
 public:
  CutPlateStockCopyAsModifyTab(CWnd* pDialog, MachiningTemplateInterface* pTemplate, HINSTANCE hResources, int copyAs,
                               int modify);

  void FillCopyAsGrid() override;
  void ApplyCopyAs(int callerRowCount, std::vector<int>& skippedRows, int copyAs, int modify) override;
  void RestoreCellValue(ROWCOL row, ROWCOL column) override;

 protected:
  BOOL OnInitDialog() override;
};

}  // namespace Weldment::Machining
