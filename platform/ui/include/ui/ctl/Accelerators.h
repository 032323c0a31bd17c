// Keyboard accelerator tables: loaded from a module's parsed ACCELERATORS resource or made from ACCEL
// entries, and TranslateAcceleratorW, which turns a matching key message into WM_COMMAND (HIWORD 1).
#pragma once

#include "ui/WinUser.h"
#include "ui/res/ResourceDefs.h"

struct HACCEL__;
typedef HACCEL__* HACCEL;

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;

PLATFORM_API HACCEL LoadAcceleratorsW(HINSTANCE module, LPCWSTR name);
PLATFORM_API HACCEL CreateAcceleratorTableW(LPACCEL entries, int count);
PLATFORM_API BOOL DestroyAcceleratorTable(HACCEL table);
// Sends WM_COMMAND (MAKEWPARAM(cmd, 1), 0) to `hwnd` and answers TRUE when the key message (WM_KEYDOWN,
// WM_SYSKEYDOWN, WM_CHAR, WM_SYSCHAR) matches an entry with the current Shift/Ctrl/Alt state; the caller
// then does not dispatch the message.
PLATFORM_API int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg);
