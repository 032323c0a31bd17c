// The folder picker: the file dialog in folder-picking mode, answered by the modal runner's script.
#pragma once

#include "ui/mfc/CFileDialog.h"

// The folder picker (file dialog in folder-picking mode); GetPathName/GetFolderPath give the folder.
class PLATFORM_API CFolderPickerDialog : public CFileDialog {
  DECLARE_DYNAMIC(CFolderPickerDialog)

 public:
  explicit CFolderPickerDialog(LPCWSTR lpszFolder = nullptr, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr,
                               DWORD dwSize = 0);
  INT_PTR DoModal() override;
};
