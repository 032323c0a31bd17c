// The turning page in the copy-as and modify dialog (title text 4323): a one-row grid of class, material,
// machine, tool type and surface finish; with a tool-type-7 row among the selected, finish 1 only.
#pragma once

#include <vector>

#include "TurnTab.h"
#include "mteCopyAsPage.h"

namespace Weldment::Machining {

class TurnCopyAsModifyTab : public mteCopyAsPage<TurnTab, mvmTurnMachineCostInfo, 25> {
 public:
  TurnCopyAsModifyTab(CWnd* pDialog, MachiningTemplateInterface* pTemplate, HINSTANCE hResources,
                      int toolTypeSevenFlag, int copyAs, int modify);

  void FillCopyAsGrid() override;
  void ApplyCopyAs(int callerRowCount, std::vector<int>& skippedRows, int copyAs, int modify) override;
  void RestoreCellValue(ROWCOL row, ROWCOL column) override { RestoreCommonKeyCell(row, column); }
  CString RestoredFinishText() override { return m_common.surface_finish_text; }

 protected:
  BOOL OnInitDialog() override;
};

}  // namespace Weldment::Machining
