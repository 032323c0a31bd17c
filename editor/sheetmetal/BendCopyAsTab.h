// The bend page in the copy-as and modify dialog (title text 4015): one row of class, material, thickness
// and operation that starts as the common row of the selected cost rows; on OK every selected row is
// written under the chosen key parts with its own cost, as a new row (copy as) or over the row (modify).
#pragma once

#include <vector>

#include "BendTab.h"
#include "pages/mteModifyCopyAsDlg.h"

namespace Weldment::SheetMetal {

class BendCopyAsTab : public BendTab, public mteCopyAsSheetMetalPage {
 public:
  BendCopyAsTab(CWnd* pDialog, SheetMetalTemplateInterface* pTemplate, HINSTANCE hResources, int copyAs, int modify);

  void SetSheetMetalData(std::vector<OperationCostRow> rows, OperationCostRow summary, int32_t typeMask) override;
  void GetSheetMetalResults(std::vector<mvcOperationCostKey>& copiedKeys,
                            std::vector<OperationCostRow>& modified) const override;
  std::vector<int> GetFailedRows() const override { return m_failedRows; }

  void FillCopyAsGrid() override;
  int GetGridContentWidth() override;
  void ApplyCopyAs(int callerRowCount, std::vector<int>& skippedRows, int copyAs, int modify) override;
  void RebuildFilterLists(int resetFilters) override;
  void RestoreKeyCell(ROWCOL row, ROWCOL col) override;
  // OK only while the row names a material, thickness or operation other than the common row's, and a
  // material once the class changed.
  void UpdateCopyAsOkButton();

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCopyKeyChosen(ROWCOL col) override;

 private:
  std::vector<mvcOperationCostKey> m_copiedKeys;
  std::vector<OperationCostRow> m_modified;
  std::vector<int> m_failedRows;
};

}  // namespace Weldment::SheetMetal
