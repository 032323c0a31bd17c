// Menus: menu bars and popup menus as handles in a process-wide table, the Win32 calls that build, change
// and read them, menus loaded from a resource module's parsed layout, and TrackPopupMenu, which runs the
// test's next menu script (PopupMenuScript.h) in place of a person choosing.
#pragma once

#include "base/CString.h"
#include "ui/WinUser.h"
#include "ui/res/ResourceDefs.h"

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_ENABLED 0x00000000L
#define MF_UNCHECKED 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_DEFAULT MF_DEFAULT

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_HORIZONTAL 0x0000L
#define TPM_VERTICAL 0x0040L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L
#define TPM_RECURSE 0x0001L

#define WM_UNINITMENUPOPUP 0x0125

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
};
typedef TPMPARAMS* LPTPMPARAMS;

PLATFORM_API HMENU CreateMenu();
PLATFORM_API HMENU CreatePopupMenu();
// Destroys the menu and every submenu it holds.
PLATFORM_API BOOL DestroyMenu(HMENU menu);
PLATFORM_API BOOL IsMenu(HMENU menu);

// `item` is the command id, or the submenu's handle with MF_POPUP.
PLATFORM_API BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text);
PLATFORM_API BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text);
PLATFORM_API BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text);
// DeleteMenu destroys a removed item's submenu; RemoveMenu leaves it to the caller.
PLATFORM_API BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
PLATFORM_API BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);

// Both answer the previous state (MF_CHECKED / MF_GRAYED bits), or (DWORD)-1 when there is no such item.
PLATFORM_API DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
PLATFORM_API BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);

PLATFORM_API HMENU GetSubMenu(HMENU menu, int position);
PLATFORM_API int GetMenuItemCount(HMENU menu);
// The command id at a position; -1 (as UINT) for a popup or an empty position, 0 for a separator.
PLATFORM_API UINT GetMenuItemID(HMENU menu, int position);
// The item's flags; for a popup the high byte holds its item count. (UINT)-1 when there is no such item.
PLATFORM_API UINT GetMenuState(HMENU menu, UINT item, UINT flags);
PLATFORM_API int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags);
// The pointer-sized value an owner-drawn item was given (ModifyMenu/AppendMenu with MF_OWNERDRAW).
PLATFORM_API ULONG_PTR GetMenuItemData(HMENU menu, UINT item, UINT flags);

// The menu bar of a top-level window (kept where Windows keeps it: in the window's id field).
PLATFORM_API BOOL SetMenu(HWND hwnd, HMENU menu);
PLATFORM_API HMENU GetMenu(HWND hwnd);
PLATFORM_API BOOL DrawMenuBar(HWND hwnd);

// A menu from a module's resources, built from the parsed layout (MAKEINTRESOURCE(n) or a name).
PLATFORM_API HMENU LoadMenuW(HINSTANCE module, LPCWSTR name);

// Runs the next popup-menu script. With TPM_RETURNCMD the picked id is returned and nothing is sent;
// otherwise a pick posts WM_COMMAND (id, 0) to the owner after the menu has closed and the call answers
// TRUE; a cancelled menu answers 0.
PLATFORM_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                 const RECT* reservedRect);
PLATFORM_API BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
// The screen rectangle of entry `item` (a position) of a menu while it is tracked; FALSE when it is not shown.
PLATFORM_API BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect);
