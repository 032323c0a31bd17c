// Inside the grid kit: its default sizes and colours, the drawing lock held for a scope, and the fonts
// cells are drawn and measured with.
#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "base/CString.h"
#include "grid/CGXFont.h"
#include "grid/CGXGridCore.h"
#include "ui/draw/SolidFills.h"
#include "ui/draw/WinGdi.h"

namespace mrv::grid {

// 96-DPI sizes, scaled to the window system's DPI when read.
constexpr int kDefaultRowHeight96 = 19;
constexpr int kDefaultColWidth96 = 64;
constexpr int kRowHeaderWidth96 = 30;
constexpr int kCellMargin96 = 2;
constexpr int kTrackEdge96 = 3;  // how near a column header's right edge a press starts tracking

constexpr COLORREF kHeaderInterior = RGB(240, 240, 240);
constexpr COLORREF kHeaderLines = RGB(160, 160, 160);
constexpr COLORREF kOutsideCells = RGB(255, 255, 255);
constexpr COLORREF kSelectionTint = RGB(51, 153, 255);
constexpr COLORREF kCurrentCellFrame = RGB(0, 0, 0);

int CellMargin();
// The decimal text of a whole number, as "%d" and "%u" print it, without the printf machinery (a fill
// numbers every row and every ellipsis setting).
CString DecimalText(long long value);
// A new GDI font for a cell font (points at the window system's DPI); the caller deletes it.
HFONT CreateCellFont(const CGXFont& font);
int TrackEdge();

// Locks drawing for a scope and gives the previous state back on every way out, exceptions included.
class UpdateLockScope {
 public:
  explicit UpdateLockScope(CGXGridCore& grid) : m_grid(&grid), m_previous(grid.LockUpdate(TRUE)) {}
  ~UpdateLockScope() { Release(); }
  UpdateLockScope(const UpdateLockScope&) = delete;
  UpdateLockScope& operator=(const UpdateLockScope&) = delete;
  void Release() {
    if (m_grid) m_grid->LockUpdate(m_previous);
    m_grid = nullptr;
  }

 private:
  CGXGridCore* m_grid;
  BOOL m_previous;
};

// GDI fonts for composed cell fonts, made once per face, size, weight and slant and deleted with the cache.
class GridFonts {
 public:
  GridFonts();
  ~GridFonts();
  GridFonts(const GridFonts&) = delete;
  GridFonts& operator=(const GridFonts&) = delete;

  HFONT Get(const CGXFont& font);
  int TextWidth(const CGXFont& font, const CString& text);

  // What a drawing pass has left selected in its DC, so that each cell sets only what differs; unknown
  // after a restore of the DC.
  HFONT selectedFont = nullptr;
  COLORREF textColor = CLR_INVALID;
  COLORREF fillColor = CLR_INVALID;
  void Forget() {
    selectedFont = nullptr;
    textColor = fillColor = CLR_INVALID;
  }

  // A pass's fills wait here and go to the DC in one call before anything else is drawn: most of a row's
  // three dozen fills (interiors, lines, the current cell's frame) come between two texts.
  void AddFill(int x, int y, int cx, int cy, COLORREF color) { m_fills.push_back({RECT{x, y, x + cx, y + cy}, color}); }
  void FlushFills(HDC dc);

 private:
  std::map<std::tuple<CString, int, int, int>, HFONT> m_fonts;
  HDC m_measure = nullptr;
  std::vector<mrv::ui::draw::SolidFill> m_fills;
};

}  // namespace mrv::grid
