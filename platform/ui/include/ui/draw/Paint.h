// The painting cycle: update regions, BeginPaint/EndPaint with WM_ERASEBKGND before WM_PAINT, redrawing,
// WM_PRINT, window DCs on the one surface each top-level window keeps, and saving a window as a PNG.
#pragma once

#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"

#ifndef RDW_INVALIDATE
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800
#endif

#ifndef PRF_CHECKVISIBLE
#define PRF_CHECKVISIBLE 0x00000001L
#define PRF_NONCLIENT 0x00000002L
#define PRF_CLIENT 0x00000004L
#define PRF_ERASEBKGND 0x00000008L
#define PRF_CHILDREN 0x00000010L
#define PRF_OWNED 0x00000020L
#endif

typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // the background still needs erasing: WM_ERASEBKGND answered 0
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

// Update regions are in client coordinates. Without RDW_ALLCHILDREN or RDW_NOCHILDREN, invalidating a
// window reaches its children unless it has WS_CLIPCHILDREN, as on Windows.
PLATFORM_API BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
PLATFORM_API BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
PLATFORM_API BOOL ValidateRect(HWND hwnd, const RECT* rect);
PLATFORM_API BOOL ValidateRgn(HWND hwnd, HRGN region);
PLATFORM_API BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
PLATFORM_API int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
// Sends WM_PAINT at once when the window has something to paint.
PLATFORM_API BOOL UpdateWindow(HWND hwnd);
PLATFORM_API BOOL RedrawWindow(HWND hwnd, const RECT* rectUpdate, HRGN regionUpdate, UINT flags);

#ifndef SW_SCROLLCHILDREN
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004
#endif

// Moves the pixels of the client area (or of `scroll`) by (dx, dy), kept inside `clip` (null: the client
// area). The update region inside the area moves with them; what the move leaves without a picture (the
// uncovered strip, pixels from under a visible child or from outside the window's reach) is answered in
// `update`/`updateRect` and, with SW_INVALIDATE, invalidated (SW_ERASE: erased too). Children stay where
// they are (SW_SCROLLCHILDREN is not kept). Answers the region kind of what was left to paint.
PLATFORM_API int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                                LPRECT updateRect, UINT flags);

// Validates the update region, sends WM_NCPAINT when the frame is invalid and WM_ERASEBKGND when an erase
// is pending; the DC draws only inside the update region.
PLATFORM_API HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
PLATFORM_API BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// The whole window, frame included; release it with ReleaseDC.
PLATFORM_API HDC GetWindowDC(HWND hwnd);

// Paints the window and its visible children now and writes the window's picture, frame included, as a
// PNG. The window must be visible; FALSE when it is not or the file cannot be written.
PLATFORM_API BOOL SaveWindowImage(HWND hwnd, LPCWSTR path);

namespace mrv::ui::draw {

// Default answers of the window procedure: the class background brush fills the client area, a plain
// frame and caption for WM_NCPAINT, and WM_PRINT sending the messages its flags ask for.
PLATFORM_API LRESULT DefEraseBackground(HWND hwnd, HDC hdc);
PLATFORM_API void DefNcPaint(HWND hwnd);
PLATFORM_API void DefPrint(HWND hwnd, HDC hdc, LPARAM flags);

}  // namespace mrv::ui::draw
