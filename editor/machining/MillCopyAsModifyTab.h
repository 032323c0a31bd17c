// The mill page in the copy-as and modify dialog (title text 4113): a one-row grid of class, material,
// machine, tool type and surface finish; the finish restriction of a face-mill selection holds here.
#pragma once

#include <vector>

#include "MillTab.h"
#include "mteCopyAsPage.h"

namespace Weldment::Machining {

class MillCopyAsModifyTab : public mteCopyAsPage<MillTab, mvmMillMachineCostInfo, 25> {
 public:
  MillCopyAsModifyTab(CWnd* pDialog, MachiningTemplateInterface* pTemplate, HINSTANCE hResources,
                      int finishRestriction, int copyAs, int modify);

  void FillCopyAsGrid() override;
  void ApplyCopyAs(int callerRowCount, std::vector<int>& skippedRows, int copyAs, int modify) override;
  void RestoreCellValue(ROWCOL row, ROWCOL column) override { RestoreCommonKeyCell(row, column); }
  CString RestoredFinishText() override { return m_common.surface_finish_text; }

 protected:
  BOOL OnInitDialog() override;
};

}  // namespace Weldment::Machining
