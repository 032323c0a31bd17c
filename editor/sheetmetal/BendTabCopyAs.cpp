// The bend page's copy-as and modify commands: the selected cost rows and their common row, the dialog, and
// the rows it wrote marked in the reloaded grid.
#include "BendTab.h"
#include "SheetMetalDocument.h"
#include "SheetMetalTemplateFailure.h"
#include "controls/mteEditorServices.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"
#include "pages/mteModifyCopyAsDlg.h"

#include "ui/WinUser.h"

namespace Weldment::SheetMetal {

namespace {

constexpr UINT kBendCopyTextMultiple = 33064;
constexpr UINT kBendCopyTextSkippedCaption = 33059;
constexpr UINT kBendCopyTextSkippedEnd = 33058;
constexpr UINT kBendCopyTextFailedRows = 33066;
// Shown when none of the selected rows is a stored cost row.
constexpr UINT kBendCopyTextNothingSelected = 33091;

}  // namespace

void BendTab::CopyAsSelectedRows(int copyAs, int modify) {
  if (!m_pTemplate) return;
  m_copyRows = CollectSelectedRows();
  if (m_copyRows.empty()) {
    // Nothing to summarise: say why no dialog opens.
    m_mainGrid.ShowGridMessage(kBendCopyTextNothingSelected);
    return;
  }
  // The class id is kept where the rows differ: the dialog's class combo starts on it.
  m_copySummary = SummarizeCostRows(m_copyRows, LoadText(kBendCopyTextMultiple), false);
  mteModifyCopyAsDlg dialog(this, nullptr, m_pTemplate, m_hLanguageResources,
                            static_cast<int>(m_mainGrid.GetRowCount()), copyAs, modify, GetTitle(), 0);
  dialog.SetSheetMetalData(m_copyRows, m_copySummary, kBendType | kHemType);
  if (dialog.DoModal() != IDOK) return;
  std::vector<mvcOperationCostKey> copiedKeys;
  std::vector<OperationCostRow> modified;
  dialog.GetSheetMetalResults(copiedKeys, modified);
  // The whole run is one undo step; the filters go back to "all" so that every written row shows.
  if (!copiedKeys.empty() || !modified.empty())
    if (const auto failure = CatchTemplateFailure([this] { m_pTemplate->PushUndoPoint(); }))
      ShowTemplateError(this, m_hLanguageResources, m_pTemplate, GetTitle(), *failure);
  RebuildFilterLists(1);
  std::vector<mvcOperationCostKey> modifiedKeys;
  for (const OperationCostRow& r : modified) modifiedKeys.push_back(std::get<0>(r));
  const int firstCopied = HighlightRows(copiedKeys, kRowCopiedColour);
  const int firstModified = HighlightRows(modifiedKeys, kRowModifiedColour);
  const int first = firstCopied > 0 ? firstCopied : firstModified;
  if (first > 1) m_mainGrid.SetTopRow(static_cast<ROWCOL>(first));
  std::vector<int> skipped = dialog.GetRowIds();
  ShowFailedRowsMessage(skipped);
  const std::vector<int> failed = dialog.GetFailedRowIds();
  if (!failed.empty())
    mvcShowInformation(GetBridgeResourceHandle(), LoadText(kBendCopyTextFailedRows) + FormatRowNumbers(failed), this,
                       CString());
}

void BendTab::ShowFailedRowsMessage(std::vector<int> rows) {
  if (rows.empty()) return;
  CString caption = LoadText(kBendCopyTextSkippedCaption);
  CString end = LoadText(kBendCopyTextSkippedEnd);
  ShowRowNumbersMessage(rows, caption, end);
}

}  // namespace Weldment::SheetMetal
