// Where rows and columns are drawn: scrolling positions, cell rectangles, hit testing and the scroll bars
// (child scroll-bar controls, so a thumb drag is read back as a 32-bit position), plus the current cell
// and the selection with their mouse and keyboard handling.
#include <algorithm>
#include <climits>

#include "GridSupport.h"
#include "grid/CGXControl.h"
#include "grid/CGXGridCore.h"
#include "ui/WinUser.h"
#include "ui/draw/Paint.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/mfc/CWnd.h"

namespace {
// ColLeft and RowTop return this for a row or column that has no place on screen. Real offsets are
// sums that start at 0, so INT_MIN is kept apart from them and has to be tested for before any
// arithmetic.
constexpr int kNotShown = INT_MIN;
constexpr int kRowsPerWheelNotch = 3;
}  // namespace

// --- Positions ---

// Keeps the grid's rectangle while a message is handled.
class GridRectScope {
 public:
  // Scopes nest by counting: GetGridRect stores its result while the count is above 0, and the
  // outermost scope drops it. A copy would count down without having counted up, hence the deleted
  // copy operations.
  explicit GridRectScope(CGXGridCore& grid) : grid_(grid) { ++grid_.m_gridRectScopes; }
  ~GridRectScope() {
    if (--grid_.m_gridRectScopes == 0) grid_.m_keptGridRect.reset();
  }
  GridRectScope(const GridRectScope&) = delete;
  GridRectScope& operator=(const GridRectScope&) = delete;

 private:
  CGXGridCore& grid_;
};

// The client area less the scroll bars that are showing. Within a GridRectScope the first result
// is kept, so whatever changes the bars must reset m_keptGridRect, as UpdateScrollbars does.
CRect CGXGridCore::GetGridRect() const {
  HWND hwnd = Hwnd();
  if (!hwnd) return CRect(0, 0, 0, 0);
  if (m_keptGridRect) return *m_keptGridRect;
  CRect rc;
  ::GetClientRect(hwnd, &rc);
  if (m_vBar && ::IsWindowVisible(m_vBar)) rc.right -= ::GetSystemMetrics(SM_CXVSCROLL);
  if (m_hBar && ::IsWindowVisible(m_hBar)) rc.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its bars would give a negative size; it becomes an empty rectangle
  // instead.
  rc.right = std::max(rc.right, rc.left);
  rc.bottom = std::max(rc.bottom, rc.top);
  if (m_gridRectScopes > 0) m_keptGridRect = rc;
  return rc;
}

// Adds up heights from the top row and stops at limit, so a far row costs no walk through the
// whole grid. With a header of 20, rows of 18 and top row 5, row 7 starts at 20 + 18 + 18 = 56;
// with a limit of 50 the result is 50, meaning "at the limit or beyond".
int CGXGridCore::RowTop(ROWCOL row, int limit) const {
  if (row == 0) return 0;
  // The range test has to come first, as it guards the index into m_rows.
  if (row > GetRowCount() || row < m_topRow || m_rows[row].hidden) return kNotShown;
  int y = GetRowHeight(0);
  for (ROWCOL r = m_topRow; r < row; ++r) {
    if (y >= limit) return limit;
    y += GetRowHeight(r);
  }
  return std::min(y, limit);
}

int CGXGridCore::ColLeft(ROWCOL col, int limit) const {
  if (col == 0) return 0;
  if (col > GetColCount() || col < m_leftCol) return kNotShown;
  int x = GetColWidth(0);
  for (ROWCOL c = m_leftCol; c < col; ++c) {
    if (x >= limit) return limit;
    x += GetColWidth(c);
  }
  return std::min(x, limit);
}

// Row 0 is the header, and each row owns its top pixel but not the one below its last. A row of
// height 0 is never returned, because it does not move the edge that y is compared with. The
// window's height plays no part, so callers test that themselves.
ROWCOL CGXGridCore::RowAt(int y) const {
  if (y < 0) return GX_INVALID;
  int top = GetRowHeight(0);
  if (y < top) return 0;
  for (ROWCOL r = m_topRow; r <= GetRowCount(); ++r) {
    top += GetRowHeight(r);
    if (y < top) return r;
  }
  return GX_INVALID;
}

// The result is 0, a column from m_leftCol on, or GX_INVALID. HitTest relies on this when it uses
// ColLeft of the result without testing for kNotShown.
ROWCOL CGXGridCore::ColAt(int x) const {
  if (x < 0) return GX_INVALID;
  int left = GetColWidth(0);
  if (x < left) return 0;
  for (ROWCOL c = m_leftCol; c <= GetColCount(); ++c) {
    left += GetColWidth(c);
    if (x < left) return c;
  }
  return GX_INVALID;
}

// With limits of INT_MAX nothing is cut off: the rectangle may lie outside the window, and a far
// row is reached by adding up every height before it.
CRect CGXGridCore::CalcRectFromRowCol(ROWCOL row, ROWCOL col) const {
  return CalcRectWithin(row, col, CRect(0, 0, INT_MAX, INT_MAX));
}

// A cell beyond the far edge gets a rectangle that starts at that edge, so it has no overlap with
// the grid. The cell's size is not clipped; a cell scrolled off at the top or left gives an empty
// rectangle.
CRect CGXGridCore::CalcRectWithin(ROWCOL row, ROWCOL col, const CRect& grid) const {
  if (!IsValidCell(row, col)) return CRect(0, 0, 0, 0);
  const int top = RowTop(row, grid.bottom), left = ColLeft(col, grid.right);
  if (top == kNotShown || left == kNotShown) return CRect(0, 0, 0, 0);
  return CRect(left, top, left + GetColWidth(col), top + GetRowHeight(row));
}

CRect CGXGridCore::CalcClientRectFromRowCol(ROWCOL row, ROWCOL col) const {
  CRect cell = CalcRectFromRowCol(row, col);
  CRect shown;
  if (cell.IsRectEmpty() || !shown.IntersectRect(cell, GetGridRect())) return CRect(0, 0, 0, 0);
  return shown;
}

// The last row that fits in full, or 0 when not even the first one does. With a header of 20, rows
// of 18 and a height of 60, the rows end at 38, 56 and 74, so the second one shown is the result.
ROWCOL CGXGridCore::CalcBottomRowFromRect(const CRect& rect) const {
  int y = rect.top + GetRowHeight(0);
  if (y > rect.bottom) return 0;
  ROWCOL bottom = 0;
  for (ROWCOL r = m_topRow; r <= GetRowCount(); ++r) {
    const int h = GetRowHeight(r);
    // Without this a row of height 0 would count as fitting and could be returned as the bottom
    // row.
    if (h == 0) continue;
    if (y + h > rect.bottom) break;
    y += h;
    bottom = r;
  }
  return bottom;
}

ROWCOL CGXGridCore::CalcRightColFromRect(const CRect& rect) const {
  int x = rect.left + GetColWidth(0);
  if (x > rect.right) return 0;
  ROWCOL right = 0;
  for (ROWCOL c = m_leftCol; c <= GetColCount(); ++c) {
    const int w = GetColWidth(c);
    if (x + w > rect.right) break;
    x += w;
    right = c;
  }
  return right;
}

// The outputs are written only on a hit; after GX_NOHIT the caller's row and col keep whatever
// they held. For GX_VERTLINE, col is the column whose right edge is dragged, which may be the left
// neighbour of the one under the pointer.
int CGXGridCore::HitTest(CPoint point, ROWCOL* row, ROWCOL* col, CRect* cellRect) const {
  if (Hwnd() && !GetGridRect().PtInRect(point)) return GX_NOHIT;
  ROWCOL r = RowAt(point.y), c = ColAt(point.x);
  if (r == GX_INVALID || c == GX_INVALID) return GX_NOHIT;
  int hit = (r == 0 || c == 0) ? GX_HEADERHIT : GX_CELLHIT;
  if (r == 0 && m_param.IsColumnTrackingEnabled()) {
    // Near the right edge of this column, or the left edge of the next one shown.
    const int edge = ColLeft(c) + GetColWidth(c);
    // Both strips have the same width. For a column from 100 to 180 and an edge of 4, the pixels
    // 176 to 179 take this column and 100 to 103 the one before it.
    if (edge - point.x <= TrackEdgeWidth()) {
      hit = GX_VERTLINE;
    } else if (c > 0 && point.x - ColLeft(c) < TrackEdgeWidth()) {
      // What borders the first scrolled column on screen is column 0, not its neighbour by number,
      // which is scrolled out.
      c = c == m_leftCol ? 0 : c - 1;
      hit = GX_VERTLINE;
    }
  }
  if (row) *row = r;
  if (col) *col = c;
  if (cellRect) *cellRect = CalcRectFromRowCol(r, c);
  return hit;
}

int CGXGridCore::TrackEdgeWidth() const { return mrv::grid::TrackEdge(); }

// The 1-based place among the rows on screen, with hidden ones left out: with top row 5 and row 6
// hidden, row 7 gives 2. A row that is partly cut off at the bottom still counts; one that starts
// at or below the edge gives GX_INVALID.
ROWCOL CGXGridCore::GetClientRow(ROWCOL row) const {
  if (row == 0) return 0;
  const int top = RowTop(row);
  if (top == kNotShown) return GX_INVALID;
  if (Hwnd() && top >= GetGridRect().bottom) return GX_INVALID;
  ROWCOL n = 1;
  for (ROWCOL r = m_topRow; r < row; ++r)
    if (!m_rows[r].hidden) ++n;
  return n;
}

ROWCOL CGXGridCore::GetClientCol(ROWCOL col) const {
  if (col == 0) return 0;
  const int left = ColLeft(col);
  if (left == kNotShown) return GX_INVALID;
  if (Hwnd() && left >= GetGridRect().right) return GX_INVALID;
  return col - m_leftCol + 1;
}

// --- Scrolling ---

ROWCOL CGXGridCore::MaxTopRow() const {
  // Fills the room below the header from the last row upwards. With 100 rows of 18 and a room of
  // 60, rows 100, 99 and 98 use 54 and the next would need 72, so the result is 98. A last row too
  // high for the room is still allowed as top row, and without a window there is no size to limit
  // anything.
  const ROWCOL rows = GetRowCount();
  if (rows == 0) return 1;
  if (!Hwnd()) return rows;
  const int room = GetGridRect().Height() - GetRowHeight(0);
  ROWCOL top = rows;
  int used = 0;
  for (ROWCOL r = rows; r >= 1; --r) {
    const int h = GetRowHeight(r);
    if (used + h > room) break;
    used += h;
    top = r;
  }
  return top;
}

ROWCOL CGXGridCore::MaxLeftCol() const {
  const ROWCOL cols = GetColCount();
  if (cols == 0) return 1;
  if (!Hwnd()) return cols;
  const int room = GetGridRect().Width() - GetColWidth(0);
  ROWCOL left = cols;
  int used = 0;
  for (ROWCOL c = cols; c >= 1; --c) {
    const int w = GetColWidth(c);
    if (used + w > room) break;
    used += w;
    left = c;
  }
  return left;
}

// Never below 1, so that a page key or a page click still moves when not one row fits in full.
int CGXGridCore::VisibleDataRows() const {
  const ROWCOL bottom = CalcBottomRowFromRect(GetGridRect());
  int n = 0;
  for (ROWCOL r = m_topRow; r <= bottom; ++r)
    if (!m_rows[r].hidden) ++n;
  return std::max(n, 1);
}

void CGXGridCore::ClampScrollPositions() {
  const ROWCOL oldLeft = m_leftCol, oldTop = m_topRow;
  // The largest positions are never below 1: a grid at its top (or left edge) stays there without asking
  // the window its size, as a fill that appends or removes row after row would at every row.
  if (m_topRow != 1) m_topRow = std::clamp<ROWCOL>(m_topRow, 1, MaxTopRow());
  if (m_leftCol != 1) m_leftCol = std::clamp<ROWCOL>(m_leftCol, 1, MaxLeftCol());
  // Both positions have their new values before the control is told to follow its cell and before
  // the notification, so neither sees one axis moved and the other not.
  if ((m_leftCol != oldLeft || m_topRow != oldTop) && m_currentControl) m_currentControl->FollowCell();
  if (m_leftCol != oldLeft && Hwnd()) OnLeftColChanged();
}

// Row 1 is accepted even in an empty grid. A valid row beyond MaxTopRow is cut back to it and
// still answers TRUE, so callers cannot take TRUE to mean that the row is now at the top.
BOOL CGXGridCore::SetTopRow(ROWCOL row, UINT flags) {
  if (row == 0 || row > std::max<ROWCOL>(1, GetRowCount())) return FALSE;
  const ROWCOL top = std::min(row, MaxTopRow());
  if (top == m_topRow) return TRUE;
  const ROWCOL oldTop = m_topRow;
  m_topRow = top;
  ShowScrolledRows(oldTop, flags);
  if (m_currentControl) m_currentControl->FollowCell();
  return TRUE;
}

// A scroll by less than the rows' height moves the rows still shown on the screen and paints only those
// coming in, as an arrow key past the last row shown does on every press.
void CGXGridCore::ShowScrolledRows(ROWCOL oldTop, UINT flags) {
  HWND hwnd = Hwnd();
  if (m_lockUpdate || !hwnd || !::IsWindowVisible(hwnd)) {
    Redraw(flags);
    return;
  }
  // This comes before the measuring below: it can show or hide a bar, which changes the grid's
  // rectangle, and it can clamp m_topRow again.
  UpdateScrollbars();
  const CRect grid = GetGridRect();
  // The header stays out of the scrolled area, as it does not move with the rows.
  const CRect rows(grid.left, std::min<int>(grid.bottom, GetRowHeight(0)), grid.right, grid.bottom);
  const ROWCOL from = std::min(oldTop, m_topRow), to = std::max(oldTop, m_topRow);
  // Going from top row 5 to 7 with rows of 18 gives 36, applied as -36 because the picture moves
  // up. Counting ends once the distance reaches the area's height, since then no old row remains
  // to be moved.
  int distance = 0;
  for (ROWCOL r = from; r < to && distance < rows.Height(); ++r)
    if (!m_rows[r].hidden) distance += GetRowHeight(r);
  if (rows.IsRectEmpty() || distance >= rows.Height()) {
    Invalidate(nullptr, flags);
    return;
  }
  // The bar repaints itself when UpdateScrollbars moved its thumb by a pixel or more.
  ::ScrollWindowEx(hwnd, 0, m_topRow > oldTop ? -distance : distance, &rows, &rows, nullptr, nullptr, SW_INVALIDATE);
  if (flags == GX_UPDATENOW) ::UpdateWindow(hwnd);
}

// Unlike rows, columns are repainted as a whole. UpdateScrollbars compares with the position it
// finds on entry, so this change is reported from here, last, when the bars and the control have
// followed.
BOOL CGXGridCore::SetLeftCol(ROWCOL col, UINT flags) {
  if (col == 0 || col > std::max<ROWCOL>(1, GetColCount())) return FALSE;
  const ROWCOL left = std::min(col, MaxLeftCol());
  if (left == m_leftCol) return TRUE;
  m_leftCol = left;
  UpdateScrollbars();
  Redraw(flags);
  if (m_currentControl) m_currentControl->FollowCell();
  OnLeftColChanged();
  return TRUE;
}

BOOL CGXGridCore::ScrollCellInView(ROWCOL row, ROWCOL col) {
  if (!IsValidCell(row, col)) return FALSE;
  if (row > 0 && !m_rows[row].hidden) {
    if (row < m_topRow) {
      SetTopRow(row);
    } else if (Hwnd()) {
      // Lowest top row that still shows the row in full.
      const int room = GetGridRect().Height() - GetRowHeight(0);
      // Rows are added above the wanted one while they fit. With a room of 60, rows of 18 and top
      // row 5, row 12 takes in 11 and 10, so 10 becomes the top. If the walk gets back to
      // m_topRow, the row is already shown in full and nothing scrolls.
      int used = GetRowHeight(row);
      ROWCOL top = row;
      while (top > m_topRow && used + GetRowHeight(top - 1) <= room) used += GetRowHeight(--top);
      if (top > m_topRow) SetTopRow(top);
    }
  }
  if (col > 0) {
    if (col < m_leftCol) {
      SetLeftCol(col);
    } else if (Hwnd()) {
      const int room = GetGridRect().Width() - GetColWidth(0);
      int used = GetColWidth(col);
      ROWCOL left = col;
      while (left > m_leftCol && used + GetColWidth(left - 1) <= room) used += GetColWidth(--left);
      if (left > m_leftCol) SetLeftCol(left);
    }
  }
  return TRUE;
}

// The bars start hidden and without a size; UpdateScrollbars places and shows them. The test on
// m_vBar makes a second call harmless.
void CGXGridCore::CreateScrollBars() {
  HWND hwnd = Hwnd();
  if (!hwnd || m_vBar) return;
  m_vBar = ::CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | SBS_VERT, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
  m_hBar = ::CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | SBS_HORZ, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
}

// The handles are dropped, not destroyed: as child windows the bars go with the grid's window.
// CreateScrollBars can then make new ones, and -1 means that no thumb drag is under way.
void CGXGridCore::ForgetScrollBars() {
  m_keptGridRect.reset();
  m_vBar = m_hBar = nullptr;
  m_lastTrackPos[0] = m_lastTrackPos[1] = -1;
}

void CGXGridCore::UpdateScrollbars() {
  HWND hwnd = Hwnd();
  if (!hwnd || !m_vBar || m_lockUpdate) return;
  CRect client;
  ::GetClientRect(hwnd, &client);
  const int sbw = ::GetSystemMetrics(SM_CXVSCROLL), sbh = ::GetSystemMetrics(SM_CYHSCROLL);
  // Whether all rows (columns) fit in a height (width), counting only as far as needed.
  auto rowsFit = [&](int height) {
    int used = GetRowHeight(0);
    for (ROWCOL r = 1; r <= GetRowCount(); ++r) {
      used += GetRowHeight(r);
      if (used > height) return false;
    }
    // A grid without rows gets no vertical bar, even when the window is lower than the header.
    return used <= height || GetRowCount() == 0;
  };
  auto colsFit = [&](int width) {
    int used = GetColWidth(0);
    for (ROWCOL c = 1; c <= GetColCount(); ++c) {
      used += GetColWidth(c);
      if (used > width) return false;
    }
    return used <= width || GetColCount() == 0;
  };
  bool vertical = false, horizontal = false;
  // Each bar takes room from the other direction. With bars of 17, a client area of 200 by 100,
  // columns of 190 and rows of 120 in total, the first pass asks for the vertical bar alone; that
  // leaves a width of 183, so the second pass adds the horizontal one. Passes can add a bar but
  // not take one away, so the third finds nothing new.
  for (int pass = 0; pass < 3; ++pass) {
    const bool v = !rowsFit(client.Height() - (horizontal ? sbh : 0));
    const bool h = !colsFit(client.Width() - (vertical ? sbw : 0));
    if (v == vertical && h == horizontal) break;
    vertical = v;
    horizontal = h;
  }
  ::MoveWindow(m_vBar, client.right - sbw, 0, sbw, std::max(0, client.Height() - (horizontal ? sbh : 0)), FALSE);
  ::MoveWindow(m_hBar, 0, client.bottom - sbh, std::max(0, client.Width() - (vertical ? sbw : 0)), sbh, FALSE);
  if ((::IsWindowVisible(m_vBar) != FALSE) != vertical) ::ShowWindow(m_vBar, vertical ? SW_SHOWNA : SW_HIDE);
  if ((::IsWindowVisible(m_hBar) != FALSE) != horizontal) ::ShowWindow(m_hBar, horizontal ? SW_SHOWNA : SW_HIDE);
  // The bars may just have changed, and MaxTopRow and MaxLeftCol below measure with GetGridRect: a
  // kept rectangle would give them the old room.
  m_keptGridRect.reset();

  const ROWCOL oldLeft = m_leftCol;
  const ROWCOL maxTop = MaxTopRow(), maxLeft = MaxLeftCol();
  m_topRow = std::clamp<ROWCOL>(m_topRow, 1, maxTop);
  m_leftCol = std::clamp<ROWCOL>(m_leftCol, 1, maxLeft);
  // Positions are 0-based first scrollable rows (columns); the page is what fits at the far end, so the
  // last position shows the last row in full.
  auto setBar = [](HWND bar, ROWCOL count, ROWCOL maxFirst, ROWCOL first) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    si.nMax = count > 0 ? static_cast<int>(count - 1) : 0;
    // With 100 rows and a largest top row of 98, the range is 0 to 99 and the page 3. A scroll bar
    // stops at maximum - page + 1 = 97, which is row 98 counted from 0.
    si.nPage = count > 0 ? count - maxFirst + 1 : 1;
    si.nPos = static_cast<int>(first - 1);
    ::SetScrollInfo(bar, SB_CTL, &si, TRUE);
  };
  setBar(m_vBar, GetRowCount(), maxTop, m_topRow);
  setBar(m_hBar, GetColCount(), maxLeft, m_leftCol);
  if (m_leftCol != oldLeft) OnLeftColChanged();
}

void CGXGridCore::OnGridScroll(int bar, UINT code, HWND scrollBar) {
  const bool vertical = bar == SB_VERT;
  const int index = vertical ? 1 : 0;
  HWND source = scrollBar ? scrollBar : (vertical ? m_vBar : m_hBar);
  // Bar positions count from 0, rows and columns from 1; the conversion back is the + 1 at the
  // end.
  const int current = static_cast<int>(vertical ? m_topRow : m_leftCol) - 1;
  const int page =
      vertical
          ? VisibleDataRows()
          : std::max<int>(1, static_cast<int>(CalcRightColFromRect(GetGridRect())) - static_cast<int>(m_leftCol) + 1);
  auto trackPos = [&]() {
    // The 32-bit thumb position: the request's own word holds only 16 bits.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    if (source && ::GetScrollInfo(source, SB_CTL, &si)) return si.nTrackPos;
    return current;
  };
  int target = current;
  switch (code) {
    case SB_LINEUP: target = current - 1; break;
    case SB_LINEDOWN: target = current + 1; break;
    case SB_PAGEUP: target = current - page; break;
    case SB_PAGEDOWN: target = current + page; break;
    case SB_TOP: target = 0; break;
    // A value beyond any row; the clamping below and SetTopRow or SetLeftCol bring it back to the
    // last position.
    case SB_BOTTOM: target = INT_MAX - 1; break;
    case SB_THUMBTRACK:
      target = trackPos();
      // Remembered per bar for SB_THUMBPOSITION, and set back to -1 there and at the end of
      // scrolling so that a later drag does not start with this one's position.
      m_lastTrackPos[index] = target;
      break;
    case SB_THUMBPOSITION:
      // The bar ends its tracking before it reports the final position; the last tracked one is it.
      target = m_lastTrackPos[index] >= 0 ? m_lastTrackPos[index] : trackPos();
      m_lastTrackPos[index] = -1;
      break;
    case SB_ENDSCROLL: m_lastTrackPos[index] = -1; return;
    default: return;
  }
  const ROWCOL count = vertical ? GetRowCount() : GetColCount();
  // The addition is done in 64 bits, as the target can be close to INT_MAX.
  const ROWCOL first =
      static_cast<ROWCOL>(std::clamp<long long>(static_cast<long long>(target) + 1, 1, std::max<ROWCOL>(1, count)));
  if (vertical)
    SetTopRow(first, GX_INVALIDATE);
  else
    SetLeftCol(first, GX_INVALIDATE);
}

BOOL CGXGridCore::OnGridMouseWheel(UINT /*flags*/, short delta, CPoint /*point*/) {
  // Turning the wheel away from the user gives a positive delta and moves towards the first row:
  // 120 gives -3 rows, 60 gives -1. The division drops fractions, so a delta below 40 either way
  // moves nothing.
  const int rows = -delta * kRowsPerWheelNotch / WHEEL_DELTA;
  if (rows == 0) return TRUE;
  long long top = static_cast<long long>(m_topRow) + rows;
  SetTopRow(static_cast<ROWCOL>(std::clamp<long long>(top, 1, std::max<ROWCOL>(1, GetRowCount()))), GX_INVALIDATE);
  return TRUE;
}

void CGXGridCore::OnGridSize() {
  UpdateScrollbars();
  Redraw(GX_INVALIDATE);
}

// --- Current cell and selection ---

BOOL CGXGridCore::GetCurrentCell(ROWCOL* row, ROWCOL* col) const {
  if (row) *row = m_curRow;
  if (col) *col = m_curCol;
  return m_curRow != GX_INVALID;
}

BOOL CGXGridCore::IsCurrentCell(ROWCOL row, ROWCOL col) const {
  // With no current cell m_curRow is GX_INVALID; the first test keeps a caller who passes
  // GX_INVALID from matching it.
  return m_curRow != GX_INVALID && m_curRow == row && m_curCol == col;
}

void CGXGridCore::SelectRange(const CGXRange& range, BOOL select, BOOL update) {
  if (!range.IsValid()) return;
  CGXRangeList* list = m_param.GetRangeList();
  if (select) {
    list->AddTail(range);
  } else {
    // Deselecting does not cut cells out of a range: each range that touches the given one goes
    // entirely. Taking row 3 out of a selection of rows 1 to 5 leaves none of the five selected.
    CGXRangeList kept;
    // Both sides are turned into cell bounds first, so whole rows or columns can be compared with
    // a block.
    const CGXRange cells = range.GetCells(GetRowCount(), GetColCount());
    for (const CGXRange& r : *list) {
      const CGXRange other = r.GetCells(GetRowCount(), GetColCount());
      const bool touches = other.left <= cells.right && cells.left <= other.right && other.top <= cells.bottom &&
                           cells.top <= other.bottom;
      if (!touches) kept.AddTail(r);
    }
    *list = kept;
  }
  if (update) Redraw(GX_INVALIDATE);
}

void CGXGridCore::ClearSelection(BOOL update) {
  if (m_param.GetRangeList()->IsEmpty()) return;
  m_param.GetRangeList()->DeleteAll();
  // m_dragRange is an index into the list just emptied.
  m_dragRange = -1;
  if (update) Redraw(GX_INVALIDATE);
}

BOOL CGXGridCore::IsCellSelected(ROWCOL row, ROWCOL col) const {
  return m_param.GetRangeList()->IsCellInList(row, col);
}

ROWCOL CGXGridCore::GetSelectedRows(CRowColArray& rows, BOOL bRangeRowsOnly, BOOL bCanUseCurrentCell) const {
  rows.RemoveAll();
  // Marking rows first gives each row once and in ascending order, however the ranges overlap: 2
  // to 4 and 3 to 6 give 2, 3, 4, 5, 6. The marks are allocated with the first row found, so an
  // empty selection costs nothing.
  std::vector<bool> marked;
  auto mark = [&](ROWCOL r) {
    if (r == 0 || r > GetRowCount()) return;
    if (marked.size() <= r) marked.resize(static_cast<size_t>(GetRowCount()) + 1);
    marked[r] = true;
  };
  for (const CGXRange& range : *m_param.GetRangeList()) {
    if (bRangeRowsOnly && !range.IsRows() && !range.IsTable()) continue;
    const CGXRange cells = range.GetCells(GetRowCount(), GetColCount());
    for (ROWCOL r = cells.top; r <= std::min(cells.bottom, GetRowCount()); ++r) mark(r);
  }
  for (ROWCOL r = 1; r < marked.size(); ++r)
    if (marked[r]) rows.Add(r);
  // The current cell stands in only if no range yielded a row, which includes the case where
  // bRangeRowsOnly skipped them all.
  if (rows.empty() && bCanUseCurrentCell && m_curRow != GX_INVALID) rows.Add(m_curRow);
  return static_cast<ROWCOL>(rows.size());
}

ROWCOL CGXGridCore::GetSelectedCols(CRowColArray& cols, BOOL bRangeColsOnly, BOOL bCanUseCurrentCell) const {
  cols.RemoveAll();
  std::vector<bool> marked(static_cast<size_t>(GetColCount()) + 1);
  for (const CGXRange& range : *m_param.GetRangeList()) {
    if (bRangeColsOnly && !range.IsCols() && !range.IsTable()) continue;
    const CGXRange cells = range.GetCells(GetRowCount(), GetColCount());
    // Column 0 is the row header and is left out; the upper bound keeps the index within the
    // marks.
    for (ROWCOL c = std::max<ROWCOL>(cells.left, 1); c <= std::min(cells.right, GetColCount()); ++c) marked[c] = true;
  }
  for (ROWCOL c = 1; c < marked.size(); ++c)
    if (marked[c]) cols.Add(c);
  if (cols.empty() && bCanUseCurrentCell && m_curCol != GX_INVALID) cols.Add(m_curCol);
  return static_cast<ROWCOL>(cols.size());
}

// The range the current drag (or Shift extension) changes: a block from the anchor to (row, col), or
// whole rows when the drag started on a row header.
void CGXGridCore::ExtendSelectionTo(ROWCOL row, ROWCOL col) {
  if (!m_param.IsSelectionEnabled() || m_anchorRow == GX_INVALID) return;
  CGXRange range;
  if (m_drag == Drag::Rows)
    range.SetRows(m_anchorRow, row);
  else
    range.SetCells(m_anchorRow, m_anchorCol, row, col);
  CGXRangeList* list = m_param.GetRangeList();
  // The first step of a drag appends a range and later steps replace that same one, so the
  // selection can shrink again and ranges added earlier with Ctrl stay. An index that no longer
  // fits the list starts a new range.
  if (m_dragRange < 0 || m_dragRange >= list->GetCount()) {
    list->AddTail(range);
    m_dragRange = list->GetCount() - 1;
  } else {
    list->GetAt(m_dragRange) = range;
  }
  Redraw(GX_INVALIDATE);
}

void CGXGridCore::MoveCurrentCell(int dRows, int dCols, bool extend) {
  if (GetRowCount() == 0 || GetColCount() == 0) return;
  // The first key in a grid without a current cell just makes the first scrolled cell current,
  // whatever its direction.
  if (m_curRow == GX_INVALID) {
    SetCurrentCell(m_topRow, m_leftCol, GX_SCROLLINVIEW);
    return;
  }
  // While extending, the current cell stays where it is and the far corner moves, so the next step
  // counts from that corner.
  ROWCOL fromRow = extend && m_extentRow != GX_INVALID ? m_extentRow : m_curRow;
  ROWCOL fromCol = extend && m_extentCol != GX_INVALID ? m_extentCol : m_curCol;
  long long row = static_cast<long long>(fromRow) + dRows;
  // Hidden rows are stepped over.
  while (row >= 1 && row <= GetRowCount() && m_rows[static_cast<size_t>(row)].hidden) row += dRows >= 0 ? 1 : -1;
  const ROWCOL r = static_cast<ROWCOL>(std::clamp<long long>(row, 1, GetRowCount()));
  const ROWCOL c =
      static_cast<ROWCOL>(std::clamp<long long>(static_cast<long long>(fromCol) + dCols, 1, GetColCount()));
  // If all rows up to the edge are hidden, the clamped row is hidden too. With 10 rows and 9 and
  // 10 hidden, a step down from 8 runs to 11 and is clamped to 10, so nothing moves.
  if (m_rows[r].hidden) return;
  if (extend && m_param.IsSelectionEnabled()) {
    if (m_extentRow == GX_INVALID) {
      m_anchorRow = m_curRow;
      m_anchorCol = m_curCol;
      m_dragRange = -1;
    }
    m_extentRow = r;
    m_extentCol = c;
    const Drag saved = m_drag;
    // ExtendSelectionTo chooses between whole rows and a block by m_drag, and the keyboard extends
    // a block.
    m_drag = Drag::Cells;
    ExtendSelectionTo(r, c);
    m_drag = saved;
    ScrollCellInView(r, c);
    return;
  }
  // A move without extending forgets the corner, so the next Shift step takes its anchor from the
  // new current cell.
  m_extentRow = m_extentCol = GX_INVALID;
  ClearSelection();
  SetCurrentCell(r, c, GX_SCROLLINVIEW);
}

BOOL CGXGridCore::OnGridKeyDown(UINT nChar, UINT repeat, UINT flags) {
  // Handling one key asks for the grid's rectangle several times, in paging, scrolling and finding
  // the cell.
  GridRectScope keep(*this);
  if (ProcessKeys(m_pGridWnd, WM_KEYDOWN, nChar, repeat, flags)) return TRUE;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0, ctrl = ::GetKeyState(VK_CONTROL) < 0;
  if (ctrl) {
    switch (nChar) {
      // The key counts as handled even when the command fails, so it does not go on to other
      // handling.
      case 'C': return Copy() || TRUE;
      case 'V': return Paste() || TRUE;
      case 'X': return Cut() || TRUE;
      default: break;
    }
  }
  const int page = VisibleDataRows();
  // Limited so that both far and its negative fit the int parameter; MoveCurrentCell clamps the
  // result to the rows there are.
  const int far = static_cast<int>(std::min<ROWCOL>(GetRowCount(), INT_MAX / 2));
  const int farCol = static_cast<int>(GetColCount());
  switch (nChar) {
    case VK_UP: MoveCurrentCell(-1, 0, shift); return TRUE;
    case VK_DOWN: MoveCurrentCell(1, 0, shift); return TRUE;
    case VK_LEFT: MoveCurrentCell(0, -1, shift); return TRUE;
    case VK_RIGHT: MoveCurrentCell(0, 1, shift); return TRUE;
    case VK_PRIOR: MoveCurrentCell(-page, 0, shift); return TRUE;
    case VK_NEXT: MoveCurrentCell(page, 0, shift); return TRUE;
    // With Ctrl these keys move by rows and keep the column; without it they move along the row.
    case VK_HOME: ctrl ? MoveCurrentCell(-far, 0, shift) : MoveCurrentCell(0, -farCol, shift); return TRUE;
    case VK_END: ctrl ? MoveCurrentCell(far, 0, shift) : MoveCurrentCell(0, farCol, shift); return TRUE;
    case VK_F2: StartEditingCurrentCell(); return TRUE;
    case VK_RETURN: MoveCurrentCell(1, 0, false); return TRUE;
    case VK_TAB: MoveCurrentCell(0, shift ? -1 : 1, false); return TRUE;
    default: return FALSE;
  }
}

// --- Mouse ---

void CGXGridCore::OnGridLButtonDown(UINT flags, CPoint point) {
  HWND hwnd = Hwnd();
  // Taking the focus can end an edit elsewhere and run handlers, so the hit test comes after it.
  if (hwnd && ::GetFocus() != hwnd) ::SetFocus(hwnd);
  ROWCOL row = GX_INVALID, col = GX_INVALID;
  const int hit = HitTest(point, &row, &col);
  // Cleared before the early returns, so that a press that hits nothing or is refused is not
  // completed as a click by OnGridLButtonUp.
  m_downRow = m_downCol = GX_INVALID;
  if (hit == GX_NOHIT) return;
  if (hit == GX_VERTLINE) {
    m_drag = Drag::Track;
    m_trackCol = col;
    // The left edge stays put during the drag, so the width is the pointer's x less this value.
    m_trackLeft = ColLeft(col);
    if (hwnd) ::SetCapture(hwnd);
    return;
  }
  const bool shiftOrCtrl = (flags & (MK_SHIFT | MK_CONTROL)) != 0;
  // Noted before the current cell moves: on release it tells a click on the cell that was already
  // current from the one that made it current.
  m_downWasCurrent = IsCurrentCell(row, col) != FALSE;
  // The edit of the current cell ends before anything else changes; a refusal keeps everything.
  if (row > 0 && col > 0 && !shiftOrCtrl && !m_downWasCurrent && !SetCurrentCell(row, col)) return;
  m_downRow = row;
  m_downCol = col;
  if (hwnd) ::SetCapture(hwnd);
  m_extentRow = m_extentCol = GX_INVALID;
  const bool shift = (flags & MK_SHIFT) != 0, ctrl = (flags & MK_CONTROL) != 0;
  if (row == 0) {
    m_drag = Drag::Header;
    return;
  }
  if (!m_param.IsSelectionEnabled()) {
    m_drag = Drag::None;
    // A press with Shift or Ctrl skipped the move above; with selection disabled the keys have no
    // meaning of their own and the cell becomes current here.
    if (col > 0) SetCurrentCell(row, col);
    return;
  }
  if (col == 0) {
    // A row header selects the whole row; Shift extends from the anchor row.
    if (!shift || m_anchorRow == GX_INVALID) {
      // No redraw here, as ExtendSelectionTo below paints the new state together with the cleared
      // one.
      if (!ctrl) ClearSelection(FALSE);
      m_anchorRow = row;
      m_anchorCol = 1;
      m_dragRange = -1;
    }
    // Set before the call below, which builds a range of whole rows only in this mode.
    m_drag = Drag::Rows;
    ExtendSelectionTo(row, GetColCount());
    if (GetColCount() > 0) SetCurrentCell(row, m_curCol != GX_INVALID ? m_curCol : 1);
    return;
  }
  m_drag = Drag::Cells;
  if (shift && m_curRow != GX_INVALID) {
    if (!ctrl) ClearSelection(FALSE);
    // Shift makes a block from the current cell to the clicked one, and the current cell does not
    // move.
    m_anchorRow = m_curRow;
    m_anchorCol = m_curCol;
    m_dragRange = -1;
    ExtendSelectionTo(row, col);
    return;
  }
  if (!ctrl) ClearSelection();
  // A plain press sets the anchor without selecting; the range appears once the drag leaves the
  // cell. With Ctrl the single cell is added at once.
  m_anchorRow = row;
  m_anchorCol = col;
  m_dragRange = -1;
  if (ctrl) ExtendSelectionTo(row, col);
  SetCurrentCell(row, col);
}

void CGXGridCore::OnGridMouseMove(UINT /*flags*/, CPoint point) {
  if (m_drag == Drag::Track) {
    const int width = std::max(m_param.GetMinTrackColWidth(), static_cast<int>(point.x) - m_trackLeft);
    if (width != GetColWidth(m_trackCol)) SetColWidth(m_trackCol, m_trackCol, width, GX_INVALIDATE);
    return;
  }
  if (m_drag != Drag::Cells && m_drag != Drag::Rows) return;
  // Past the last row or column the drag keeps its far edge.
  ROWCOL row = RowAt(std::max<int>(point.y, GetRowHeight(0)));
  ROWCOL col = ColAt(std::max<int>(point.x, GetColWidth(0)));
  if (row == GX_INVALID) row = CalcBottomRowFromRect(GetGridRect());
  if (col == GX_INVALID) col = CalcRightColFromRect(GetGridRect());
  // The pointer was moved off the headers above, so a 0 here comes from the fallback: not one row
  // or column fits in full.
  if (row == 0 || (m_drag == Drag::Cells && col == 0)) return;
  if (m_drag == Drag::Rows) col = GetColCount();
  if (row == m_extentRow && col == m_extentCol) return;
  // Small movements within the pressed cell do not select it. Once the drag has left, m_extentRow
  // is set and coming back shrinks the range to this one cell.
  if (m_drag == Drag::Cells && m_extentRow == GX_INVALID && row == m_anchorRow && col == m_anchorCol) return;
  m_extentRow = row;
  m_extentCol = col;
  ExtendSelectionTo(row, col);
}

void CGXGridCore::EndTracking(bool notify) {
  // The column is copied and the drag ended before the notification, so a handler finds no
  // tracking under way and a CaptureLost that follows does not report the same drag twice.
  const ROWCOL col = m_trackCol;
  m_drag = Drag::None;
  m_trackCol = GX_INVALID;
  if (notify && col != GX_INVALID) {
    CSize size(GetColWidth(col), 0);
    OnEndTracking(0, col, GX_TRACKWIDTH, size);
  }
  Redraw(GX_INVALIDATE);
}

void CGXGridCore::OnGridLButtonUp(UINT flags, CPoint point) {
  const Drag drag = m_drag;
  m_drag = Drag::None;
  if (drag == Drag::Track) {
    m_drag = Drag::Track;  // EndTracking reads the column and ends the drag
    const int width = std::max(m_param.GetMinTrackColWidth(), static_cast<int>(point.x) - m_trackLeft);
    SetColWidth(m_trackCol, m_trackCol, width, GX_INVALIDATE);
    EndTracking(true);
  }
  // Only the grid's own capture is released, as a handler may have given it to another window.
  if (Hwnd() && ::GetCapture() == Hwnd()) ::ReleaseCapture();
  if (drag == Drag::Track || m_downRow == GX_INVALID) return;
  ROWCOL row = GX_INVALID, col = GX_INVALID;
  const int hit = HitTest(point, &row, &col);
  const ROWCOL downRow = m_downRow, downCol = m_downCol;
  // Taken over into locals and cleared before the control and the hook run, since either may start
  // something that brings in new mouse messages.
  m_downRow = m_downCol = GX_INVALID;
  if ((hit == GX_CELLHIT || hit == GX_HEADERHIT) && row == downRow && col == downCol) {
    // The cell's control sees the click first: a button cell changes, a combo opens its list, a click
    // on the current cell (or any click with activate flag 2) starts editing.
    if (hit == GX_CELLHIT && IsCurrentCell(row, col)) {
      CGXControl* control = GetCurrentCellControl();
      const bool activates = m_downWasCurrent || (m_param.GetActivateCellFlags() & 2) != 0 ||
                             (control && !control->CanStartEditing());
      if (control && activates) control->LButtonUp(flags, point, static_cast<UINT>(hit));
    }
    OnLButtonClickedRowCol(row, col, flags, point);
  }
}

void CGXGridCore::CaptureLost() {
  // A drag of a column edge that is broken off keeps the width reached and is reported like a
  // finished one; a selection drag simply stops with the range it has.
  if (m_drag == Drag::Track) EndTracking(true);
  m_drag = Drag::None;
}

void CGXGridCore::OnGridRButtonDown(UINT /*flags*/, CPoint point) {
  m_rDownRow = m_rDownCol = GX_INVALID;
  ROWCOL row, col;
  const int hit = HitTest(point, &row, &col);
  if (hit == GX_CELLHIT || hit == GX_HEADERHIT) {
    m_rDownRow = row;
    m_rDownCol = col;
  }
}

void CGXGridCore::OnGridRButtonUp(UINT flags, CPoint point) {
  ROWCOL row, col;
  const int hit = HitTest(point, &row, &col);
  // The hit is tested first, because row and col hold nothing usable after GX_NOHIT. A right click
  // needs press and release on the same cell, and it moves neither the current cell nor the
  // selection.
  const bool same = (hit == GX_CELLHIT || hit == GX_HEADERHIT) && row == m_rDownRow && col == m_rDownCol;
  m_rDownRow = m_rDownCol = GX_INVALID;
  if (same) OnRButtonClickedRowCol(row, col, flags, point);
}

BOOL CGXGridCore::OnGridLButtonDblClk(UINT flags, CPoint point) {
  // Windows sends another button-up after the double click; without a pressed cell it is not
  // reported as one more click.
  m_downRow = m_downCol = GX_INVALID;
  return DoLButtonDblClk(flags, point);
}

// --- Hooks: the kit's own handling ---

BOOL CGXGridCore::OnLButtonClickedRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return TRUE; }
BOOL CGXGridCore::OnRButtonClickedRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return TRUE; }
BOOL CGXGridCore::OnLButtonDblClkRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return TRUE; }
void CGXGridCore::OnEndTracking(ROWCOL, ROWCOL, int, CSize&) {}
void CGXGridCore::OnLeftColChanged() {}

BOOL CGXGridCore::DoLButtonDblClk(UINT flags, CPoint point) {
  ROWCOL row, col;
  const int hit = HitTest(point, &row, &col);
  // A header (or its edge) fits the column to its texts; sorting is the program's, on a click.
  if ((hit == GX_HEADERHIT || hit == GX_VERTLINE) && row == 0) {
    // The fit measures the data rows of this column. Column 0 and a grid without rows are left
    // alone, yet the double click still counts as handled.
    if (col > 0 && GetRowCount() > 0) ResizeColWidthsToFit(CGXRange(1, col, GetRowCount(), col), TRUE, GX_INVALIDATE);
    return TRUE;
  }
  if (hit == GX_CELLHIT || hit == GX_HEADERHIT) return OnLButtonDblClkRowCol(row, col, flags, point);
  return FALSE;
}
