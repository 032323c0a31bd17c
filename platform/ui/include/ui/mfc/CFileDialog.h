// Open and save file dialogs, answered by the modal runner's script with a path or a cancel. The record
// keeps what the caller passed (open or save, flags, filter text as given with its "|" separators, default
// extension, initial name and folder, title) so tests can check them.
//
// A chosen name without an extension gets the default extension. With OFN_FILEMUSTEXIST (open) a path that
// does not exist is refused: the script's answer counts as a cancel and the runner reports it.
#pragma once

#include <map>

#include "ui/mfc/CDialog.h"

struct OPENFILENAMEW {
  DWORD lStructSize = sizeof(OPENFILENAMEW);
  HWND hwndOwner = nullptr;
  LPCWSTR lpstrFilter = nullptr;
  DWORD nFilterIndex = 1;
  LPCWSTR lpstrInitialDir = nullptr;
  LPCWSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  LPCWSTR lpstrDefExt = nullptr;
};

class PLATFORM_API CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt = nullptr, LPCWSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);

  INT_PTR DoModal() override;
  CString GetPathName() const { return m_strPath; }
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;

  // Check boxes of the dialog's customisation; their states after DoModal come from the script
  // (ModalContext::SetCheckButton) or stay as added.
  HRESULT AddCheckButton(DWORD dwIDCtl, const CString& strLabel, BOOL bChecked);
  HRESULT GetCheckButtonState(DWORD dwIDCtl, BOOL& bChecked) const;

  OPENFILENAMEW m_ofn;

 protected:
  BOOL m_bOpenFileDialog;
  CString m_strDefExt, m_strFileName, m_strFilter, m_strPath;
  std::map<DWORD, BOOL> m_checks;
};
