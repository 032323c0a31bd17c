// Global and local memory blocks as the clipboard and its callers use them. Movable blocks are handles
// that GlobalLock turns into their bytes; fixed blocks are their own bytes. Unknown handles fail with
// ERROR_INVALID_HANDLE rather than touching memory.
#pragma once

#include "base/ProcessInfo.h"
#include "base/WinTypes.h"
#include "com/Stream.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE GMEM_SHARE
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Null when the block was freed; the handle itself when it could not be.
PLATFORM_API HGLOBAL GlobalFree(HGLOBAL mem);
PLATFORM_API LPVOID GlobalLock(HGLOBAL mem);
// FALSE once the lock count reaches 0 (with GetLastError NO_ERROR), as on Windows.
PLATFORM_API BOOL GlobalUnlock(HGLOBAL mem);
PLATFORM_API SIZE_T GlobalSize(HGLOBAL mem);

// Fixed local memory only; freed by LocalFree.
PLATFORM_API HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
