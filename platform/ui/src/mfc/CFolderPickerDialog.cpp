// The folder picker: a script's answer, or the live dialog for a person.
#include "ui/mfc/CFolderPickerDialog.h"

#include "FileChooser.h"
#include "ui/mfc/ModalRunner.h"

// Asks for a folder, from a script or from the live chooser, using the file dialog's fields for
// storage. An empty choice stands for every kind of refusal, so only a non-empty one gives IDOK
// and changes m_strPath. The completed record goes to the runner in each case.
IMPLEMENT_DYNAMIC(CFolderPickerDialog, CFileDialog)

CFolderPickerDialog::CFolderPickerDialog(LPCWSTR lpszFolder, DWORD dwFlags, CWnd* pParentWnd, DWORD)
    : CFileDialog(TRUE, nullptr, nullptr, dwFlags, nullptr, pParentWnd) {
  // The start folder is kept in m_strFileName, and the pointer below refers to that copy rather
  // than to the caller's string.
  if (lpszFolder) m_strFileName = lpszFolder;
  m_ofn.lpstrInitialDir = lpszFolder ? m_strFileName.GetString() : nullptr;
}

INT_PTR CFolderPickerDialog::DoModal() {
  HWND owner = PreModal();
  mrv::mfc::ModalRecord record;
  record.kind = mrv::mfc::ModalKind::FolderPicker;
  record.initialFolder = m_strFileName;
  record.style = m_ofn.Flags;
  record.owner = owner;
  mrv::mfc::ModalContext context(record, nullptr);
  CString chosen;
  if (mrv::mfc::ModalRunner::RunScript(record, context)) {
    if (!context.Ended()) mrv::mfc::ModalRunner::ReportFailure(u"the script did not answer the folder picker");
    else if (record.result == IDOK) chosen = record.path;
  } else if (record.live) {
    // A cancelled chooser may have left text in the output, so it is cleared.
    if (mrv::mfc::ChooseFolderLive(owner, m_strFileName, CString(), chosen) != IDOK) chosen.Empty();
    record.path = chosen;
  }
  INT_PTR result = IDCANCEL;
  if (!chosen.IsEmpty()) {
    m_strPath = chosen;
    // Trailing separators are removed, but one character is kept: "/a/b//" becomes "/a/b", while
    // "/" stays as it is.
    while (m_strPath.GetLength() > 1 && (m_strPath.Right(1) == u"/" || m_strPath.Right(1) == u"\\"))
      m_strPath = m_strPath.Left(m_strPath.GetLength() - 1);
    result = IDOK;
  }
  record.result = static_cast<int>(result);
  mrv::mfc::ModalRunner::Finish(record);
  return result;
}
