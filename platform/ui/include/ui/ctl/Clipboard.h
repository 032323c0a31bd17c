// The clipboard, in process: formats with data blocks (GlobalMemory.h), owners, delayed rendering
// (SetClipboardData with a null handle, then WM_RENDERFORMAT to the owner when a reader asks and
// WM_RENDERALLFORMATS when the owner is destroyed), WM_DESTROYCLIPBOARD when a new owner empties it, and
// registered formats. CF_TEXT is UTF-8 (the system's "ANSI" code page); CF_TEXT and CF_UNICODETEXT are
// made from each other on request, as Windows does.
#pragma once

#include "base/CString.h"
#include "ui/WinUser.h"
#include "ui/ctl/GlobalMemory.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_UNICODETEXT 13
#define CF_HDROP 15
#define CF_LOCALE 16

#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif

PLATFORM_API BOOL OpenClipboard(HWND newOwner);
PLATFORM_API BOOL CloseClipboard();
PLATFORM_API BOOL EmptyClipboard();
// The clipboard owns the block from then on (it frees it when emptied). Null announces delayed rendering.
PLATFORM_API HANDLE SetClipboardData(UINT format, HANDLE mem);
PLATFORM_API HANDLE GetClipboardData(UINT format);
PLATFORM_API BOOL IsClipboardFormatAvailable(UINT format);
PLATFORM_API UINT EnumClipboardFormats(UINT format);
PLATFORM_API int CountClipboardFormats();
// The same id (0xC000 and up) for the same name ignoring case; 0 for an empty name.
PLATFORM_API UINT RegisterClipboardFormatW(LPCWSTR name);
PLATFORM_API int GetClipboardFormatNameW(UINT format, LPWSTR buffer, int maxCount);
PLATFORM_API HWND GetClipboardOwner();
PLATFORM_API HWND GetOpenClipboardWindow();

namespace mrv::ui {

class PLATFORM_API ClipboardState {
 public:
  // Another program holding the clipboard open: OpenClipboard fails while set.
  static void SetHeldByOtherProgram(bool held);
  // Empties everything (formats, owner, open state) without messages; registered names stay.
  static void Reset();
};

}  // namespace mrv::ui
