// The cut page's copy-as and modify commands: the selected stored rows and
// their common row, the dialog, and the rows it wrote marked in the reloaded
// grid.
#include <algorithm>

#include "CutTab.h"
#include "SheetMetalDocument.h"
#include "SheetMetalTemplateFailure.h"
#include "controls/mteEditorServices.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"
#include "pages/mteModifyCopyAsDlg.h"

#include "ui/WinUser.h"

namespace Weldment::SheetMetal {

namespace {

constexpr UINT kCutCopyTextMultiple = 33064;
constexpr UINT kCutCopyTextSkippedCopyCaption = 33059;
constexpr UINT kCutCopyTextSkippedCopyEnd = 33058;
constexpr UINT kCutCopyTextSkippedModifyCaption = 33060;
constexpr UINT kCutCopyTextSkippedModifyEnd = 33057;
constexpr UINT kCutCopyTextFailedRows = 33066;

// The shared text of one column, or the multiple-values text when the rows
// differ.
template <size_t I>
CString CutCopyCommonText(const std::vector<OperationCostRow> &rows,
                          const CString &multiple) {
  for (const OperationCostRow &r : rows)
    if (std::get<I>(r) != std::get<I>(rows.front()))
      return multiple;
  return std::get<I>(rows.front());
}

} // namespace

void CutTab::GatherSelectedRecords() {
  m_copyAsRecords.clear();
  m_commonRecord = OperationCostRow{};
  CRowColArray selected;
  m_mainGrid.GetRowsWithSelectedCells(selected);
  for (ROWCOL row : selected) {
    if (m_mainGrid.IsLastRow(row))
      continue;
    const std::optional<mvcOperationCostKey> key = GetCostRowKey(row);
    if (!key)
      continue;
    auto loaded = m_loadedCosts.find(KeyOf(*key));
    if (loaded == m_loadedCosts.end())
      continue;
    // The values as loaded: the dialog writes the row's own numbers as stored,
    // never the rounded cells.
    const LoadedCost &l = loaded->second;
    m_copyAsRecords.emplace_back(
        *key, RowId(row, 1), mvuTrimmed(m_mainGrid.GetValueRowCol(row, 1)),
        mvuTrimmed(m_mainGrid.GetValueRowCol(row, 2)),
        mvuTrimmed(m_mainGrid.GetValueRowCol(row, 3)),
        mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4)), l.value, l.extraCost,
        l.type, l.unit, static_cast<int32_t>(row));
  }
  if (m_copyAsRecords.empty())
    return;
  const CString multiple = LoadText(kCutCopyTextMultiple);
  OperationCostRow &c = m_commonRecord;
  c = m_copyAsRecords.front();
  std::get<2>(c) = CutCopyCommonText<2>(m_copyAsRecords, multiple);
  std::get<3>(c) = CutCopyCommonText<3>(m_copyAsRecords, multiple);
  std::get<4>(c) = CutCopyCommonText<4>(m_copyAsRecords, multiple);
  std::get<5>(c) = CutCopyCommonText<5>(m_copyAsRecords, multiple);
  // Where the rows differ the id is 0: each row keeps its own.
  mvcOperationCostKey &key = std::get<0>(c);
  for (const OperationCostRow &r : m_copyAsRecords) {
    const mvcOperationCostKey &k = std::get<0>(r);
    if (k.material_id != key.material_id)
      key.material_id = 0;
    if (k.thickness_id != key.thickness_id)
      key.thickness_id = 0;
    if (k.operation_id != key.operation_id)
      key.operation_id = 0;
    if (std::get<1>(r) != std::get<1>(c))
      std::get<1>(c) = 0;
  }
  std::get<10>(c) = 0;
}

void CutTab::OpenCopyAsDialog(int copyAs, int modify) {
  if (!m_pTemplate)
    return;
  GatherSelectedRecords();
  if (m_copyAsRecords.empty())
    return;
  mteModifyCopyAsDlg dialog(this, nullptr, m_pTemplate, m_hLanguageResources,
                            static_cast<int>(m_mainGrid.GetRowCount()), copyAs,
                            modify, GetTitle(), 0);
  dialog.SetSheetMetalData(m_copyAsRecords, m_commonRecord,
                           m_filterOperationTypes);
  if (dialog.DoModal() != IDOK)
    return;
  std::vector<mvcOperationCostKey> newKeys;
  std::vector<OperationCostRow> updated;
  dialog.GetSheetMetalResults(newKeys, updated);
  // The whole run is one undo step; the filters go back to "all" so that every
  // written row shows.
  if (!newKeys.empty() || !updated.empty()) {
    if (const auto failure =
            CatchTemplateFailure([this] { m_pTemplate->PushUndoPoint(); }))
      ShowTemplateError(this, m_hLanguageResources, m_pTemplate, GetTitle(),
                        *failure);
  }
  RebuildFilterLists(1);
  std::vector<mvcOperationCostKey> updatedKeys;
  for (const OperationCostRow &r : updated)
    updatedKeys.push_back(std::get<0>(r));
  const int firstNew = HighlightRows(newKeys, kRowNewColour);
  const int firstChanged = HighlightRows(updatedKeys, kRowModifiedColour);
  const int first = firstNew >= 1 ? firstNew : firstChanged;
  if (first > 1)
    m_mainGrid.SetTopRow(static_cast<ROWCOL>(first));
  std::vector<int> skipped = dialog.GetRowIds();
  if (!skipped.empty()) {
    CString caption = LoadText(copyAs == 1 ? kCutCopyTextSkippedCopyCaption
                                           : kCutCopyTextSkippedModifyCaption);
    CString end = LoadText(copyAs == 1 ? kCutCopyTextSkippedCopyEnd
                                       : kCutCopyTextSkippedModifyEnd);
    ShowRowNumbersMessage(skipped, caption, end);
  }
  const std::vector<int> failed = dialog.GetFailedRowIds();
  if (!failed.empty())
    mvcShowInformation(GetBridgeResourceHandle(),
                       LoadText(kCutCopyTextFailedRows) +
                           FormatRowNumbers(failed),
                       this, CString());
}

int CutTab::HighlightRows(const std::vector<mvcOperationCostKey> &keys,
                          COLORREF colour) {
  if (keys.empty())
    return 0;
  int first = -1;
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  for (ROWCOL row = 1; row < m_mainGrid.GetRowCount(); ++row) {
    const std::optional<mvcOperationCostKey> key = GetCostRowKey(row);
    if (!key || std::none_of(keys.begin(), keys.end(),
                             [&](const mvcOperationCostKey &k) {
                               return KeyOf(k) == KeyOf(*key);
                             }))
      continue;
    CGXStyle style;
    style.SetInterior(colour);
    m_mainGrid.SetStyleRange(CGXRange(row, 1, row, m_mainGrid.GetColCount()),
                             style);
    if (first < 0)
      first = static_cast<int>(row);
  }
  m_mainGrid.LockUpdate(locked);
  m_mainGrid.Redraw();
  return first;
}

} // namespace Weldment::SheetMetal
