// The file and folder dialogs' live form: a dialog of the layer's own for a person on the live display,
// with a folder list, a file list filtered by the caller's filters, a name field and OK/Cancel. What the
// scripted form and the live one share (the default extension) is here too.
#pragma once

#include "base/CString.h"
#include "ui/WinUserTypes.h"

namespace mrv::mfc {

// What the caller of a file dialog passed.
struct FileChoiceRequest {
  HWND owner = nullptr;
  bool open = true;
  DWORD flags = 0;           // OFN_...
  CString filter;            // "|"-separated pairs
  DWORD filterIndex = 1;     // 1-based
  CString defaultExt;        // as given ("xlsx", ".xlsx", "*.xlsx")
  CString fileName;          // the initial name, possibly with a folder
  CString initialFolder;
  CString title;
};

// A chosen name without an extension gets the default extension.
CString WithDefaultExtension(const CString& path, const CString& defaultExt);

// Runs the dialog until a person chooses (IDOK, `path` set) or cancels (IDCANCEL). An open dialog with
// OFN_FILEMUSTEXIST refuses a file that does not exist; a save dialog refuses a name it cannot write and,
// with OFN_OVERWRITEPROMPT, asks before replacing a file; each with a message box.
INT_PTR ChooseFileLive(const FileChoiceRequest& request, CString& path);
// The folder form: a folder list and the chosen folder's path; a folder that does not exist is refused.
INT_PTR ChooseFolderLive(HWND owner, const CString& initialFolder, const CString& title, CString& path);

}  // namespace mrv::mfc
