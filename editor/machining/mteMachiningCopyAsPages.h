// The machining pages inside the copy-as and modify dialog: each is its page in copy-as or modify mode,
// reduced to a one-row grid of the keys the selected rows share. The user changes keys there; on OK the page
// writes every selected row with the chosen keys and the row's own values, as a new row (copy as) or over
// the row (modify). Rows whose keys already exist are skipped; rows the template refuses are reported.
#pragma once

#include <vector>

#include "CutPlateStockTab.h"
#include "DrillTab.h"
#include "MillTab.h"
#include "pages/mteModifyCopyAsDlg.h"

namespace Weldment::Machining {

// The records a copy-as page was given and what it wrote.
template <class Record>
class mteCopyAsPageState : public mteCopyAsRecordsPage<Record> {
 public:
  void SetCopyAsData(std::vector<Record> records, Record common) override {
    m_records = std::move(records);
    m_common = std::move(common);
  }
  void GetCopyAsResults(std::vector<int32_t>& newIds, std::vector<Record>& updated) const override {
    newIds = m_newIds;
    updated = m_updated;
  }
  std::vector<int> GetFailedRows() const override { return m_failedRows; }
  const Record& GetCommon() const { return m_common; }

 protected:
  std::vector<Record> m_records;
  Record m_common;
  std::vector<int32_t> m_newIds;
  std::vector<Record> m_updated;
  std::vector<int> m_failedRows;
};

class DrillCopyAsModifyTab : public DrillTab, public mteCopyAsPageState<mvmDrillMachineCostInfo> {
 public:
  DrillCopyAsModifyTab(CWnd* pDialog, MachiningTemplateInterface* pTemplate, HINSTANCE hResources, int copyAs,
                       int modify);

  void FillCopyAsGrid() override;
  int GetGridContentWidth() override;
  void ApplyCopyAs(int callerRowCount, std::vector<int>& skippedRows, int copyAs, int modify) override;
  void RebuildFilterLists(int resetFilters) override;
  void RestoreCellValue(ROWCOL row, ROWCOL column, mteGridCmb* pCombo, const mteGridIdDBAttribute& id) override;

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class MillCopyAsModifyTab : public MillTab, public mteCopyAsPageState<mvmMillMachineCostInfo> {
 public:
  MillCopyAsModifyTab(CWnd* pDialog, MachiningTemplateInterface* pTemplate, HINSTANCE hResources,
                      int finishRestriction, int copyAs, int modify);

  void FillCopyAsGrid() override;
  int GetGridContentWidth() override;
  void ApplyCopyAs(int callerRowCount, std::vector<int>& skippedRows, int copyAs, int modify) override;
  void RebuildFilterLists(int resetFilters) override;
  void RestoreCellValue(ROWCOL row, ROWCOL column, mteGridCmb* pCombo, const mteGridIdDBAttribute& id) override;
  CString GetDefaultSurfaceFinishText() override { return m_common.surface_finish_text; }

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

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
