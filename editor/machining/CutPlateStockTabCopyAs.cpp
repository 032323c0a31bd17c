// The cut-plate stock page's copy-as and modify commands: the selected rows and their common record, the
// dialog, and the rows it wrote marked in the reloaded grid.
#include <algorithm>

#include "CutPlateStockTab.h"
#include "mteCopyAsCommands.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

namespace Weldment::Machining {

// Turns the selected grid rows into records and hands them to the copy-as dialog, then marks the
// rows that the dialog's results name. GatherSelectedRecords fills m_copyAsRecords and
// m_commonRecord, and OpenCopyAsDialog goes on only when at least one record was gathered. The two
// highlight methods are its callbacks: new rows are found by id, modified ones by record.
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
    // Column 4 shows the thickness; its text travels in extra_text so that CommonKey can pair it
    // with thickness_id below.
    record.extra_text = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4));
    // The grid row number goes along, so a record can still be tied to the row it came from.
    record.extra_value = static_cast<int32_t>(row);
    m_copyAsRecords.push_back(record);
  }
  // Returning here leaves m_commonRecord as it was, so its content counts only while
  // m_copyAsRecords is not empty.
  if (m_copyAsRecords.empty()) return;
  const CString multiple = LoadText(mteCopyAsCommands::kTextMultipleValues);
  mteCopyAsCommands::CommonRecordKeys(m_copyAsRecords, multiple, m_commonRecord);
  using R = mvmCutMachineCostInfo;
  mvmCutMachineCostInfo& common = m_commonRecord;
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.extra_text; },
                               [](const R& r) { return r.thickness_id; }, multiple, common.extra_text,
                               common.thickness_id);
}

void CutPlateStockTab::OpenCopyAsDialog(int copyAs, int modify) {
  if (!m_pTemplate) return;
  GatherSelectedRecords();
  if (m_copyAsRecords.empty()) return;
  mteModifyCopyAsDlg dialog(this, m_pTemplate, nullptr, m_hLanguageResources,
                            static_cast<int>(m_mainGrid.GetRowCount()), copyAs, modify, GetTitle(), 0);
  // The dialog gets its records before RunCopyDialog starts it.
  dialog.SetCutPlateData(m_copyAsRecords, m_commonRecord);
  mteCopyAsCommands::RunCopyDialog<mvmCutMachineCostInfo>(
      *this, m_mainGrid, dialog, copyAs, &mteModifyCopyAsDlg::GetCutPlateResults,
      [this](const std::vector<int32_t>& ids) { return HighlightNewRows(ids); },
      [this](const std::vector<mvmCutMachineCostInfo>& records) { return HighlightModifiedRows(records); });
}

int CutPlateStockTab::HighlightNewRows(const std::vector<int32_t>& ids) {
  return mteCopyAsCommands::MarkNewRows(
      m_mainGrid, ids, [this](ROWCOL row, int& id) {
        // The reader reports success for each row, so the match rests on what RowId returns.
        id = RowId(row);
        return true;
      },
      [this](ROWCOL row) { m_mainGrid.HighlightRow(row); });
}

int CutPlateStockTab::HighlightModifiedRows(const std::vector<mvmCutMachineCostInfo>& records) {
  return mteCopyAsCommands::MarkModifiedRows(
      m_mainGrid, records, [this](ROWCOL row, int& id) {
        id = RowId(row);
        return true;
      },
      [this](ROWCOL row) { m_mainGrid.MarkRowGreen(row); });
}

}  // namespace Weldment::Machining
