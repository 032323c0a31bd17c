// Open and save file dialogs: a script's answer, or the live dialog for a person.
#include "ui/mfc/CFileDialog.h"

#include "FileChooser.h"
#include "base/FileSystem.h"
#include "ui/mfc/ModalRunner.h"

// Asks for a file name, either from a script or from a live dialog, and keeps the answer in
// m_strPath, from which the name, extension, title and folder are cut. DoModal describes the
// request in a ModalRecord, offers it to the script runner first and opens the live chooser only
// if the record is marked live. With neither, the result is IDCANCEL. Every run ends by handing
// the completed record to the runner.
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                         LPCWSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : m_bOpenFileDialog(bOpenFileDialog) {
  m_pParentWnd = pParentWnd;
  if (lpszDefExt) m_strDefExt = lpszDefExt;
  if (lpszFileName) m_strFileName = lpszFileName;
  if (lpszFilter) m_strFilter = lpszFilter;
  m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
  // These pointers refer to the member strings, not to the caller's buffers, so changing those
  // strings later can leave them dangling. Null is kept as null to mean that nothing was given.
  m_ofn.lpstrDefExt = lpszDefExt ? m_strDefExt.GetString() : nullptr;
  m_ofn.lpstrFilter = lpszFilter ? m_strFilter.GetString() : nullptr;
}

// Only the state is stored; the label is ignored. Adding the same ID again overwrites its state.
HRESULT CFileDialog::AddCheckButton(DWORD dwIDCtl, const CString&, BOOL bChecked) {
  m_checks[dwIDCtl] = bChecked;
  return S_OK;
}

// An unknown ID is an error and leaves bChecked untouched.
HRESULT CFileDialog::GetCheckButtonState(DWORD dwIDCtl, BOOL& bChecked) const {
  auto it = m_checks.find(dwIDCtl);
  if (it == m_checks.end()) return E_INVALIDARG;
  bChecked = it->second;
  return S_OK;
}

namespace {

// Accepts both kinds of slash and gives -1 when there is none, which makes GetFileName return the
// whole path.
int LastSeparator(const CString& path) { return std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')); }

mrv::mfc::ModalRecord RecordFor(const CFileDialog& dlg, bool open, const OPENFILENAMEW& ofn, const CString& filter,
                                const CString& defExt, const CString& fileName, HWND owner) {
  mrv::mfc::ModalRecord record;
  record.kind = mrv::mfc::ModalKind::FileDialog;
  record.openDialog = open;
  record.style = ofn.Flags;
  record.filter = filter;
  record.defaultExt = defExt;
  record.fileName = fileName;
  record.initialFolder = ofn.lpstrInitialDir ? CString(ofn.lpstrInitialDir) : CString();
  record.caption = ofn.lpstrTitle ? CString(ofn.lpstrTitle) : CString();
  record.owner = owner;
  (void)dlg;
  return record;
}

}  // namespace

INT_PTR CFileDialog::DoModal() {
  HWND owner = m_ofn.hwndOwner ? m_ofn.hwndOwner : PreModal();
  mrv::mfc::ModalRecord record = RecordFor(*this, m_bOpenFileDialog, m_ofn, m_strFilter, m_strDefExt, m_strFileName, owner);
  mrv::mfc::ModalContext context(record, nullptr);
  // Cancel is the default, so each path below has to earn IDOK by storing a file name.
  INT_PTR result = IDCANCEL;
  if (mrv::mfc::ModalRunner::RunScript(record, context)) {
    bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
    // A script that ran without answering is reported, and the dialog counts as cancelled.
    if (!context.Ended()) mrv::mfc::ModalRunner::ReportFailure(u"the script did not answer the file dialog");
    if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
    if (context.Ended() && record.result == IDOK && !record.path.IsEmpty()) {
      // The extension is added before the existence test, so that the test looks at the name the
      // caller will receive.
      CString path = mrv::mfc::WithDefaultExtension(record.path, m_strDefExt);
      if (m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !::PathFileExistsW(path)) {
        mrv::mfc::ModalRunner::ReportFailure(u"the file dialog was answered with a file that does not exist: " + path);
      } else {
        m_strPath = path;
        result = IDOK;
      }
    }
  } else if (record.live) {
    mrv::mfc::FileChoiceRequest request;
    request.owner = owner;
    request.open = m_bOpenFileDialog;
    request.flags = m_ofn.Flags;
    request.filter = m_strFilter;
    request.filterIndex = m_ofn.nFilterIndex;
    request.defaultExt = m_strDefExt;
    request.fileName = m_strFileName;
    request.initialFolder = record.initialFolder;
    request.title = record.caption;
    CString path;
    if (mrv::mfc::ChooseFileLive(request, path) == IDOK) {
      m_strPath = path;
      result = IDOK;
    }
  }
  // Check states are copied back even after a cancel. IDs missing from the record keep their
  // earlier state.
  for (auto& [id, state] : record.checks) m_checks[id] = state;
  record.result = static_cast<int>(result);
  record.path = m_strPath;
  mrv::mfc::ModalRunner::Finish(record);
  return result;
}

CString CFileDialog::GetFileName() const { return m_strPath.Mid(LastSeparator(m_strPath) + 1); }
CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind(u'.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}
// Cuts at the last dot only: for "/a/b.tar.gz" the title is "b.tar" and GetFileExt gives "gz".
CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind(u'.');
  return dot < 0 ? name : name.Left(dot);
}
CString CFileDialog::GetFolderPath() const {
  int slash = LastSeparator(m_strPath);
  return slash < 0 ? CString() : m_strPath.Left(slash);
}
