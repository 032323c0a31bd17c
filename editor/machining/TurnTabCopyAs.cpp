// The turning page's copy-as and modify commands: the selected rows and their common record, the dialog
// (offering finish 1 only when a selected row has tool type 7), and the rows it wrote marked in the reloaded
// grid.
#include "TurnTab.h"
#include "mteCopyAsCommands.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

namespace Weldment::Machining {

void TurnTab::OpenCopyAsDialog(int copyAs, int modify) {
  if (!m_pTemplate) return;
  GatherSelectedRecords();
  if (m_copyAsRecords.empty()) return;
  mteModifyCopyAsDlg dialog(this, m_pTemplate, nullptr, m_hLanguageResources,
                            static_cast<int>(m_mainGrid.GetRowCount()), copyAs, modify, GetTitle(), m_fixedFinishSelected);
  dialog.SetTurnData(m_copyAsRecords, m_commonRecord);
  mteCopyAsCommands::RunCopyDialog<mvmTurnMachineCostInfo>(
      *this, m_mainGrid, dialog, copyAs, &mteModifyCopyAsDlg::GetTurnResults,
      [this](const std::vector<int32_t>& ids) { return HighlightNewRows(ids); },
      [this](const std::vector<mvmTurnMachineCostInfo>& records) { return HighlightModifiedRows(records); });
}

}  // namespace Weldment::Machining
