// The folder picker under the modal runner.
#include "ui/mfc/CFolderPickerDialog.h"

#include "ui/mfc/ModalRunner.h"

IMPLEMENT_DYNAMIC(CFolderPickerDialog, CFileDialog)

CFolderPickerDialog::CFolderPickerDialog(LPCWSTR lpszFolder, DWORD dwFlags, CWnd* pParentWnd, DWORD)
    : CFileDialog(TRUE, nullptr, nullptr, dwFlags, nullptr, pParentWnd) {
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
  if (mrv::mfc::ModalRunner::RunScript(record, context) && !context.Ended())
    mrv::mfc::ModalRunner::ReportFailure(u"the script did not answer the folder picker");
  INT_PTR result = IDCANCEL;
  if (context.Ended() && record.result == IDOK && !record.path.IsEmpty()) {
    m_strPath = record.path;
    while (m_strPath.GetLength() > 1 && (m_strPath.Right(1) == u"/" || m_strPath.Right(1) == u"\\"))
      m_strPath = m_strPath.Left(m_strPath.GetLength() - 1);
    result = IDOK;
  }
  record.result = static_cast<int>(result);
  mrv::mfc::ModalRunner::Finish(record);
  return result;
}
