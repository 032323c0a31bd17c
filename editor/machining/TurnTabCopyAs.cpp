// The turning page's copy-as and modify commands: the selected rows and their common record, the dialog
// (offering finish 1 only when a selected row has tool type 7), and the rows it wrote marked in the reloaded
// grid.
#include <algorithm>

#include "TurnTab.h"
#include "mteCopyAsCommands.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

namespace Weldment::Machining {

void TurnTab::GatherSelectedRecords() {
  ROWCOL first = 0, count = 0;
  std::vector<ROWCOL> rows;
  m_selectedRows.clear();
  m_copyAsRecords.clear();
  m_toolTypeSevenSelected = 0;
  if (!m_mainGrid.GetSelectedRowList(first, count, rows)) return;
  if (!rows.empty() && m_mainGrid.IsLastRow(rows.back())) rows.pop_back();
  for (ROWCOL row : rows) {
    m_selectedRows.push_back(static_cast<int>(row));
    mvmTurnMachineCostInfo ids;
    if (m_mainGrid.IsLastRow(row) || !ReadRowIds(row, ids)) continue;
    const CString tool = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4));
    const CString finish = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 5));
    if (tool.IsEmpty() || finish.IsEmpty()) continue;
    // The record as loaded with the user's changes: the dialog writes the row's own numbers as stored.
    mvmTurnMachineCostInfo record = RowRecord(row);
    record.tool_type_text = tool;
    record.surface_finish_text = finish;
    record.extra_value = static_cast<int32_t>(row);
    if (ToolTypeId(tool) == kFixedFinishToolType) m_toolTypeSevenSelected = 1;
    m_copyAsRecords.push_back(record);
  }
  if (m_copyAsRecords.empty()) return;
  const CString multiple = LoadText(mteCopyAsCommands::kTextMultipleValues);
  using R = mvmTurnMachineCostInfo;
  mvmTurnMachineCostInfo& common = m_commonRecord;
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.general_name; },
                               [](const R& r) { return r.general_id; }, multiple, common.general_name, common.general_id);
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.material_name; },
                               [](const R& r) { return r.material_id; }, multiple, common.material_name,
                               common.material_id);
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.machine_name; },
                               [](const R& r) { return r.machine_id; }, multiple, common.machine_name,
                               common.machine_id);
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.tool_type_text; },
                               [](const R& r) { return r.tool_type; }, multiple, common.tool_type_text,
                               common.tool_type);
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.surface_finish_text; },
                               [](const R& r) { return r.surface_finish; }, multiple, common.surface_finish_text,
                               common.surface_finish);
  common.stock_type_id = m_copyAsRecords.front().stock_type_id;
  common.id = 0;
}

void TurnTab::OpenCopyAsDialog(int copyAs, int modify) {
  if (!m_pTemplate) return;
  GatherSelectedRecords();
  if (m_copyAsRecords.empty()) return;
  mteModifyCopyAsDlg dialog(this, m_pTemplate, nullptr, m_hLanguageResources,
                            static_cast<int>(m_mainGrid.GetRowCount()), copyAs, modify, GetTitle(), m_toolTypeSevenSelected);
  dialog.SetTurnData(m_copyAsRecords, m_commonRecord);
  if (dialog.DoModal() != IDOK) return;
  mteCopyAsCommands::CloseDialogRun(*this);
  std::vector<int32_t> newIds;
  std::vector<mvmTurnMachineCostInfo> updated;
  dialog.GetTurnResults(newIds, updated);
  const int firstNew = HighlightNewRows(newIds);
  const int firstChanged = HighlightModifiedRows(updated);
  mteCopyAsCommands::ScrollToRow(m_mainGrid, firstNew >= 1 ? firstNew : firstChanged);
  mteCopyAsCommands::ShowSkippedRows(*this, dialog.GetRowIds(), dialog.GetFailedRowIds(), copyAs);
}

int TurnTab::HighlightNewRows(const std::vector<int32_t>& ids) {
  if (ids.empty()) return 0;
  int first = -1;
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  for (ROWCOL row = 1; row < m_mainGrid.GetRowCount(); ++row) {
    int id = 0;
    if (!m_mainGrid.GetCellDBId(row, 0, id) || std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
    m_mainGrid.MarkRowNew(row);
    if (first < 0) first = static_cast<int>(row);
  }
  m_mainGrid.LockUpdate(locked);
  m_mainGrid.Redraw();
  return first;
}

int TurnTab::HighlightModifiedRows(const std::vector<mvmTurnMachineCostInfo>& records) {
  if (records.empty()) return 0;
  int first = -1;
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  // A modified row keeps its id: the id finds it.
  for (const mvmTurnMachineCostInfo& record : records)
    for (ROWCOL row = 1; row < m_mainGrid.GetRowCount(); ++row) {
      int id = 0;
      if (!m_mainGrid.GetCellDBId(row, 0, id) || id != record.id) continue;
      m_mainGrid.MarkRowModified(row);
      if (first < 0) first = static_cast<int>(row);
      break;
    }
  m_mainGrid.LockUpdate(locked);
  m_mainGrid.Redraw();
  return first;
}

}  // namespace Weldment::Machining
