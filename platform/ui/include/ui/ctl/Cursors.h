// Cursors as state: the standard cursors are fixed handles, and the current cursor is recorded for tests
// to read (nothing is shown).
#pragma once

#include "ui/WinUser.h"
#include "ui/res/ResourceDefs.h"

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)

// With a null module: the standard cursor of that id (the same handle every time), null for an unknown
// id. With a module: a handle for a CURSOR resource the module holds, the same one for the same resource.
PLATFORM_API HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name);
// Answers the previous cursor.
PLATFORM_API HCURSOR SetCursor(HCURSOR cursor);
PLATFORM_API HCURSOR GetCursor();

namespace mrv::ui {
// The standard id a handle from LoadCursorW(nullptr, ...) stands for, 0 for any other handle.
PLATFORM_API UINT StandardCursorId(HCURSOR cursor);
}  // namespace mrv::ui
