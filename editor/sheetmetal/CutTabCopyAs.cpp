// The cut page's copy-as and modify commands: the selected stored rows and
// their common row, the dialog, and the rows it wrote marked in the reloaded
// grid.
#include <algorithm>

#include "CutTab.h"
#include "SheetMetalCostRows.h"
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

} // namespace

void CutTab::GatherSelectedRecords() {
  m_copyAsRecords = CollectSelectedRows();
  m_commonRecord = OperationCostRow{};
  if (m_copyAsRecords.empty())
    return;
  // Where the rows differ the id is 0: each row keeps its own.
  m_commonRecord = SummarizeCostRows(
      m_copyAsRecords, LoadText(kCutCopyTextMultiple), true);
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
  const int firstNew = HighlightRows(newKeys, kRowCopiedColour);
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

} // namespace Weldment::SheetMetal
