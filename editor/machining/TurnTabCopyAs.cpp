// The turning page's copy-as and modify commands: the selected rows and their common record, the dialog
// (offering finish 1 only when a selected row has tool type 7), and the rows it wrote marked in the reloaded
// grid.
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
  mteCopyAsCommands::CommonRecordKeys(m_copyAsRecords, multiple, m_commonRecord);
  using R = mvmTurnMachineCostInfo;
  mvmTurnMachineCostInfo& common = m_commonRecord;
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.tool_type_text; },
                               [](const R& r) { return r.tool_type; }, multiple, common.tool_type_text,
                               common.tool_type);
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.surface_finish_text; },
                               [](const R& r) { return r.surface_finish; }, multiple, common.surface_finish_text,
                               common.surface_finish);
}

void TurnTab::OpenCopyAsDialog(int copyAs, int modify) {
  if (!m_pTemplate) return;
  GatherSelectedRecords();
  if (m_copyAsRecords.empty()) return;
  mteModifyCopyAsDlg dialog(this, m_pTemplate, nullptr, m_hLanguageResources,
                            static_cast<int>(m_mainGrid.GetRowCount()), copyAs, modify, GetTitle(), m_toolTypeSevenSelected);
  dialog.SetTurnData(m_copyAsRecords, m_commonRecord);
  mteCopyAsCommands::RunCopyDialog<mvmTurnMachineCostInfo>(
      *this, m_mainGrid, dialog, copyAs, &mteModifyCopyAsDlg::GetTurnResults,
      [this](const std::vector<int32_t>& ids) { return HighlightNewRows(ids); },
      [this](const std::vector<mvmTurnMachineCostInfo>& records) { return HighlightModifiedRows(records); });
}

int TurnTab::HighlightNewRows(const std::vector<int32_t>& ids) {
  return mteCopyAsCommands::MarkNewRows(
      m_mainGrid, ids, [this](ROWCOL row, int& id) { return m_mainGrid.GetCellDBId(row, 0, id) != FALSE; },
      [this](ROWCOL row) { m_mainGrid.MarkRowNew(row); });
}

int TurnTab::HighlightModifiedRows(const std::vector<mvmTurnMachineCostInfo>& records) {
  return mteCopyAsCommands::MarkModifiedRows(
      m_mainGrid, records, [this](ROWCOL row, int& id) { return m_mainGrid.GetCellDBId(row, 0, id) != FALSE; },
      [this](ROWCOL row) { m_mainGrid.MarkRowModified(row); });
}

}  // namespace Weldment::Machining
