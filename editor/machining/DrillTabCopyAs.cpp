// The drill page's copy-as and modify commands: the selected rows and their common record, the dialog,
// and the rows it wrote marked in the reloaded grid.
#include <algorithm>
#include <unordered_set>

#include "DrillTab.h"
#include "mteCopyAsCommands.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

namespace Weldment::Machining {

void DrillTab::GatherSelectedRecords() {
  ROWCOL first = 0, count = 0;
  std::vector<ROWCOL> rows;
  m_selectedRows.clear();
  m_copyAsRecords.clear();
  if (!m_mainGrid.GetSelectedRowList(first, count, rows)) return;
  if (!rows.empty() && IsEntryRow(rows.back())) rows.pop_back();
  for (ROWCOL row : rows) {
    m_selectedRows.push_back(static_cast<int>(row));
    mvmDrillMachineCostInfo record;
    // The record as loaded with the user's changes: the values the dialog never changes are written as
    // stored, not as the grid's rounded texts.
    if (IsEntryRow(row) || !ReadRowRecord(row, record)) continue;
    record.extra_value = static_cast<int32_t>(row);
    m_copyAsRecords.push_back(record);
  }
  if (m_copyAsRecords.empty()) return;
  const CString multiple = LoadText(mteCopyAsCommands::kTextMultipleValues);
  mteCopyAsCommands::CommonRecordKeys(m_copyAsRecords, multiple, m_commonRecord);
  mvmDrillMachineCostInfo& common = m_commonRecord;
  using R = mvmDrillMachineCostInfo;
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.tool_type_text; },
                               [](const R& r) { return r.tool_type; }, multiple, common.tool_type_text,
                               common.tool_type);
}

void DrillTab::OpenCopyAsDialog(int copyAs, int modify) {
  if (!m_pTemplate) return;
  GatherSelectedRecords();
  // Only the entry row or incomplete rows selected: there is nothing to copy.
  if (m_copyAsRecords.empty()) return;
  mteModifyCopyAsDlg dialog(this, m_pTemplate, nullptr, m_hLanguageResources,
                            static_cast<int>(m_mainGrid.GetRowCount()), copyAs, modify, m_title, 0);
  dialog.SetDrillData(m_copyAsRecords, m_commonRecord);
  mteCopyAsCommands::RunCopyDialog<mvmDrillMachineCostInfo>(
      *this, m_mainGrid, dialog, copyAs, &mteModifyCopyAsDlg::GetDrillResults,
      [this](const std::vector<int32_t>& ids) { return HighlightNewRows(ids); },
      [this](const std::vector<mvmDrillMachineCostInfo>& records) { return HighlightModifiedRows(records); });
}

int DrillTab::HighlightNewRows(const std::vector<int32_t>& ids) {
  if (ids.empty()) return 0;
  int first = -1;
  // A copy of a thousand rows into a page of twenty thousand asks about each row once, not once per id.
  const std::unordered_set<int32_t> written(ids.begin(), ids.end());
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  for (ROWCOL row = 1; row + 1 <= m_mainGrid.GetRowCount() && !IsEntryRow(row); ++row) {
    if (!written.count(RowId(row))) continue;
    m_mainGrid.MarkRowNew(row);
    if (first < 0) first = static_cast<int>(row);
  }
  m_mainGrid.LockUpdate(locked);
  m_mainGrid.Redraw();
  return first;
}

int DrillTab::HighlightModifiedRows(const std::vector<mvmDrillMachineCostInfo>& records) {
  // The ids come from the rows as loaded, not from the grid's cells.
  return mteCopyAsCommands::MarkModifiedRows(
      m_mainGrid, records,
      [this](ROWCOL row, int& id) {
        if (row < 1 || row > m_shownRecords.size()) return false;
        id = m_shownRecords[row - 1].id;
        return true;
      },
      [this](ROWCOL row) { m_mainGrid.MarkRowModified(row); });
}

}  // namespace Weldment::Machining
