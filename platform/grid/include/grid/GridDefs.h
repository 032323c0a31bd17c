// Numbers and small types shared by the grid kit's classes: row and column indexes, the kit's control and
// attribute ids, style modes, hit-test answers and the kit's own limits.
#pragma once

#include <vector>

#include "base/Platform.h"
#include "base/WinTypes.h"
#include "ui/draw/WinGdi.h"

// Rows and columns count from 0: row 0 holds the column headers, column 0 the row headers.
typedef DWORD ROWCOL;
constexpr ROWCOL GX_INVALID = 0xFFFFFFFFu;
// Largest row count and column count a grid accepts; larger counts are refused before anything is
// allocated.
constexpr ROWCOL GX_MAXROWS = 1000000u;
constexpr ROWCOL GX_MAXCOLS = 4096u;

// Control ids of the kit's cell kinds. The edit control is the kit's default cell; the static and the
// header control draw text only.
constexpr WORD GX_IDS_CTRL_EDIT = 52500;
constexpr WORD GX_IDS_CTRL_STATIC = 52513;
constexpr WORD GX_IDS_CTRL_HEADER = 52520;
// User attribute: how a text too long for its cell is cut (1: with an ellipsis at the end).
constexpr WORD GX_IDS_UA_ELLIPSISTYPE = 52792;

// How a written style meets the stored one.
enum GXModifyType : int {
  gxOverride = 0,  // write only the fields the written style includes
  gxCopy = 2,      // replace (or, reading, return) the whole style
};

// Redraw hints of the operations that change cells.
constexpr UINT GX_UPDATENOW = 0;
constexpr UINT GX_INVALIDATE = 1;
constexpr UINT GX_SMART = 2;
// SetCurrentCell: also scroll the cell into view.
constexpr UINT GX_SCROLLINVIEW = 8;

// HitTest answers.
enum : int {
  GX_NOHIT = 0,
  GX_HEADERHIT = 1,  // a cell of row 0 or column 0
  GX_CELLHIT = 2,
  GX_VERTLINE = 3,  // the right edge of a column header, where a drag changes the width
};

// Tracking modes passed to OnEndTracking.
constexpr int GX_TRACKWIDTH = 1;

// Drawing techniques of CGXGridParam::SetDrawingTechnique.
enum : int { gxDrawDirectToDC = 0, gxDrawUsingMemDC = 1 };

// A list of rows or columns, in the order an operation reports them.
class PLATFORM_API CRowColArray : public std::vector<ROWCOL> {
 public:
  int GetSize() const { return static_cast<int>(size()); }
  ROWCOL GetAt(int i) const { return (*this)[static_cast<size_t>(i)]; }
  void Add(ROWCOL v) { push_back(v); }
  void RemoveAll() { clear(); }
};

// Registers the grid window class ("GXWND", double clicks on) that dialog layouts name for a grid item.
// Once per process; later calls do nothing.
PLATFORM_API void GXInit();
