// Message boxes and the beep, headless: every box is a modal run by the modal runner (ModalRunner.h),
// which records caption, text and style and answers from the test's script.
#pragma once

#include "base/CString.h"
#include "ui/WinUserTypes.h"
#include "ui/mfc/AfxDefs.h"

// A null caption reads "Error", as on Windows. Answers IDOK, IDCANCEL, IDYES, IDNO...; 0 on failure
// (no script answered it).
PLATFORM_API int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
// The application's name as caption, owner the active window.
PLATFORM_API int AfxMessageBox(LPCWSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is string nIDPrompt of the current resource module.
PLATFORM_API int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// Recorded (mrv::mfc::ModalRunner::Beeps), never sounded.
PLATFORM_API BOOL MessageBeep(UINT uType);
