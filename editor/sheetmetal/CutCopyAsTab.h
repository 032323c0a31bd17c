// The cut page in the copy-as and modify dialog (title text 4014): one row of
// class, material, thickness and cut method; on OK every selected cost row is
// written with the chosen keys and its own cost, extra cost and unit, as a new
// row (copy as) or over the row (modify).
#pragma once

#include <vector>

#include "CutTab.h"
#include "pages/mteModifyCopyAsDlg.h"

namespace Weldment::SheetMetal {

class CutCopyAsTab : public CutTab, public mteCopyAsSheetMetalPage {
public:
  CutCopyAsTab(CWnd *pDialog, SheetMetalTemplateInterface *pTemplate,
               HINSTANCE hResources, int copyAs, int modify);

  void SetSheetMetalData(std::vector<OperationCostRow> records,
                         OperationCostRow common, int32_t typeMask) override;
  void
  GetSheetMetalResults(std::vector<mvcOperationCostKey> &newKeys,
                       std::vector<OperationCostRow> &updated) const override;
  std::vector<int> GetFailedRows() const override { return m_failedRows; }

  void FillCopyAsGrid() override;
  int GetGridContentWidth() override;
  void ApplyCopyAs(int callerRowCount, std::vector<int> &skippedRows,
                   int copyAs, int modify) override;
  void RebuildFilterLists(int resetFilters) override;
  // The key ids the dialog's row holds (0 where each row keeps its own).
  mvcOperationCostKey ChosenKey() const;

protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCopyKeyChosen(ROWCOL col) override;

private:
  std::vector<OperationCostRow> m_records;
  OperationCostRow m_common;
  int32_t m_typeMask = kCutTypes;
  std::vector<mvcOperationCostKey> m_newKeys;
  std::vector<OperationCostRow> m_updated;
  std::vector<int> m_failedRows;
};

} // namespace Weldment::SheetMetal
