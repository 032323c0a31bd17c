// The drill page in the copy-as and modify dialog (title text 4114): a one-row grid of class, material,
// machine and tool type.
#pragma once

#include <vector>

#include "DrillTab.h"
#include "mteCopyAsPage.h"

namespace Weldment::Machining {

class DrillCopyAsModifyTab : public mteCopyAsPage<DrillTab, mvmDrillMachineCostInfo, 7> {
 public:
  DrillCopyAsModifyTab(CWnd* pDialog, MachiningTemplateInterface* pTemplate, HINSTANCE hResources, int copyAs,
                       int modify);

  void FillCopyAsGrid() override;
  void ApplyCopyAs(int callerRowCount, std::vector<int>& skippedRows, int copyAs, int modify) override;
  void RestoreCellValue(ROWCOL row, ROWCOL column) override { RestoreCommonKeyCell(row, column); }

 protected:
  BOOL OnInitDialog() override;
};

}  // namespace Weldment::Machining
