// The cut-plate stock page's copy-as and modify commands: the selected rows and their common record, the
// dialog, and the rows it wrote marked in the reloaded grid.
#include <algorithm>

#include "CutPlateStockTab.h"
#include "mteCopyAsCommands.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

namespace Weldment::Machining {

void CutPlateStockTab::GatherSelectedRecords() {
  CRowColArray rows;
  ROWCOL first = 0, count = 0;
  m_copyAsRecords.clear();
  if (!m_mainGrid.GetSelectedRowNumbers(rows, first, count)) return;
  if (!rows.empty() && IsEntryRow(rows.back())) rows.pop_back();
  for (ROWCOL row : rows) {
    mvmCutMachineCostInfo record;
    // The record as loaded: the dialog writes each row's own time as stored, not its 2-decimal text.
    if (IsEntryRow(row) || !ReadRowRecord(row, record)) continue;
    record.extra_text = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4));
    record.extra_value = static_cast<int32_t>(row);
    m_copyAsRecords.push_back(record);
  }
  if (m_copyAsRecords.empty()) return;
  const CString multiple = LoadText(mteCopyAsCommands::kTextMultipleValues);
  using R = mvmCutMachineCostInfo;
  mvmCutMachineCostInfo& common = m_commonRecord;
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.general_name; },
                               [](const R& r) { return r.general_id; }, multiple, common.general_name, common.general_id);
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.material_name; },
                               [](const R& r) { return r.material_id; }, multiple, common.material_name,
                               common.material_id);
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.machine_name; },
                               [](const R& r) { return r.machine_id; }, multiple, common.machine_name,
                               common.machine_id);
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.extra_text; },
                               [](const R& r) { return r.thickness_id; }, multiple, common.extra_text,
                               common.thickness_id);
  common.stock_type_id = m_copyAsRecords.front().stock_type_id;
  common.id = 0;
}

void CutPlateStockTab::OpenCopyAsDialog(int copyAs, int modify) {
  if (!m_pTemplate) return;
  GatherSelectedRecords();
  if (m_copyAsRecords.empty()) return;
  mteModifyCopyAsDlg dialog(this, m_pTemplate, nullptr, m_hLanguageResources,
                            static_cast<int>(m_mainGrid.GetRowCount()), copyAs, modify, GetTitle(), 0);
  dialog.SetCutPlateData(m_copyAsRecords, m_commonRecord);
  if (dialog.DoModal() != IDOK) return;
  mteCopyAsCommands::CloseDialogRun(*this);
  std::vector<int32_t> newIds;
  std::vector<mvmCutMachineCostInfo> updated;
  dialog.GetCutPlateResults(newIds, updated);
  const int firstNew = HighlightNewRows(newIds);
  const int firstChanged = HighlightModifiedRows(updated);
  mteCopyAsCommands::ScrollToRow(m_mainGrid, firstNew >= 1 ? firstNew : firstChanged);
  mteCopyAsCommands::ShowSkippedRows(*this, dialog.GetRowIds(), dialog.GetFailedRowIds(), copyAs);
}

int CutPlateStockTab::HighlightNewRows(const std::vector<int32_t>& ids) {
  if (ids.empty()) return 0;
  int first = -1;
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  for (ROWCOL row = 1; row < m_mainGrid.GetRowCount(); ++row) {
    if (std::find(ids.begin(), ids.end(), RowId(row)) == ids.end()) continue;
    m_mainGrid.HighlightRow(row);
    if (first < 0) first = static_cast<int>(row);
  }
  m_mainGrid.LockUpdate(locked);
  m_mainGrid.Redraw();
  return first;
}

int CutPlateStockTab::HighlightModifiedRows(const std::vector<mvmCutMachineCostInfo>& records) {
  if (records.empty()) return 0;
  int first = -1;
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  // A modified row keeps its id: the id finds it, whatever its time shows.
  for (const mvmCutMachineCostInfo& record : records)
    for (ROWCOL row = 1; row < m_mainGrid.GetRowCount(); ++row) {
      if (RowId(row) != record.id) continue;
      m_mainGrid.MarkRowGreen(row);
      if (first < 0) first = static_cast<int>(row);
      break;
    }
  m_mainGrid.LockUpdate(locked);
  m_mainGrid.Redraw();
  return first;
}

}  // namespace Weldment::Machining
