// The mill page's copy-as and modify commands: the selected rows and their common record, the dialog (with
// the finish restriction when a selected row has the tool type of fixed finish), and the rows it wrote
// marked in the reloaded grid.
#include "MillTab.h"
#include "mteCopyAsCommands.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

namespace Weldment::Machining {

void MillTab::OpenCopyAsDialog(int copyAs, int modify) {
  if (!m_pTemplate) return;
  GatherSelectedRecords();
  if (m_copyAsRecords.empty()) return;
  mteModifyCopyAsDlg dialog(this, m_pTemplate, nullptr, m_hLanguageResources,
                            static_cast<int>(m_mainGrid.GetRowCount()), copyAs, modify, GetTitle(), m_fixedFinishSelected);
  dialog.SetMillData(m_copyAsRecords, m_commonRecord);
  mteCopyAsCommands::RunCopyDialog<mvmMillMachineCostInfo>(
      *this, m_mainGrid, dialog, copyAs, &mteModifyCopyAsDlg::GetMillResults,
      [this](const std::vector<int32_t>& ids) { return HighlightNewRows(ids); },
      [this](const std::vector<mvmMillMachineCostInfo>& records) { return HighlightModifiedRows(records); });
}

}  // namespace Weldment::Machining
