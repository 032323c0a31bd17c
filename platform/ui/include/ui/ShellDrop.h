// Files dropped on a window (WM_DROPFILES): the drop handle a window receives as wParam, the shell calls
// that read it and free it, and the way a drop is made (the live display, tests).
#pragma once

#include <vector>

#include "base/CString.h"
#include "base/Platform.h"
#include "base/WinTypes.h"
#include "ui/WinUserTypes.h"

struct HDROP__;
typedef HDROP__* HDROP;

// iFile 0xFFFFFFFF: the number of files. Otherwise the length of file iFile without its terminator; with a
// buffer it also copies as much of the path as fits in cch units (terminated) and answers the units copied.
// A bad handle or index answers 0.
PLATFORM_API UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch);
// Sets or clears the window's WS_EX_ACCEPTFILES style; DropFiles delivers only to a window that has it.
PLATFORM_API void DragAcceptFiles(HWND hwnd, BOOL accept);
// Frees the handle; the receiver of WM_DROPFILES calls it once.
PLATFORM_API void DragFinish(HDROP hDrop);

namespace mrv::ui {
// A drop handle holding the paths, to be freed by DragFinish.
PLATFORM_API HDROP CreateDropHandle(const std::vector<CString>& paths);
// Sends WM_DROPFILES with a new handle of the paths to a window that accepts files (the receiver frees
// the handle); 0 without sending when the window does not accept them.
PLATFORM_API LRESULT DropFiles(HWND hwnd, const std::vector<CString>& paths);
// Handles made and not yet freed (tests check a drop was finished).
PLATFORM_API int LiveDropHandles();
}  // namespace mrv::ui
