// The grid as a window: made from a dialog layout, geometry and hit tests, column tracking by dragging,
// scrolling by bars (past row 65535), wheel and keys, selection by mouse and keyboard, and the click hooks.
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"

using gridtest::GridInDialog;
using gridtest::Text;
using mrv::ui::TestInput;

namespace {

std::vector<ROWCOL> Rows(const CRowColArray& a) { return std::vector<ROWCOL>(a.begin(), a.end()); }

}  // namespace

TEST(CGXGridWnd, IsMadeFromADialogItemAndCallsOnInitialUpdate) {
  GridInDialog d;
  ASSERT_TRUE(d.created);
  ASSERT_TRUE(d.initialised);
  EXPECT_EQ(d.grid.calls, (std::vector<std::string>{"OnInitialUpdate"}));
  EXPECT_EQ(CWnd::FromHandlePermanent(d.grid.m_hWnd), static_cast<CWnd*>(&d.grid));
  EXPECT_EQ(d.grid.GridWnd(), &d.grid);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(GetClassInfoExW(nullptr, u"GXWND", &wc));
  EXPECT_TRUE(wc.style & CS_DBLCLKS);
  GXInit();  // a second call is harmless
  EXPECT_TRUE(GetClassInfoExW(nullptr, u"GXWND", &wc));
}

TEST(CGXGridWnd, CreatedInCodeItLaysOutItsScrollBarsWhenTheDrawingLockEnds) {
  GridInDialog d;
  CGXGridWnd grid;
  ASSERT_TRUE(grid.Create(0, CRect(0, 0, 200, 100), &d.dialog, 2001));
  ASSERT_TRUE(grid.Initialize());
  HWND vbar = FindWindowExW(grid.m_hWnd, nullptr, u"ScrollBar", nullptr);
  const BOOL previous = grid.LockUpdate(TRUE);
  grid.SetColCount(2);
  grid.SetRowCount(200);
  EXPECT_FALSE(IsWindowVisible(vbar));
  grid.LockUpdate(previous);
  grid.Redraw();
  EXPECT_TRUE(IsWindowVisible(vbar));
  EXPECT_EQ(grid.GetGridRect(), CRect(0, 0, 200 - GetSystemMetrics(SM_CXVSCROLL), 100));
}

TEST(CGXGridCore, HitTestsAndHeaderRectanglesFollowAWidthChangeAndScrolling) {
  GridInDialog d;  // 300 x 200: row header 30, columns 64, rows 19
  gridtest::FillSmallTable(d.grid);
  d.grid.SetColWidth(2, 2, 100);  // columns: 30-94, 94-194, 194-258, 258-322 (past the window)
  struct {
    POINT at;
    int hit;
    ROWCOL row, col;
  } cases[] = {
      {{10, 10}, GX_HEADERHIT, 0, 0}, {{60, 10}, GX_HEADERHIT, 0, 1},  {{93, 10}, GX_VERTLINE, 0, 1},
      {{95, 10}, GX_VERTLINE, 0, 1},  {{150, 10}, GX_HEADERHIT, 0, 2}, {{150, 45}, GX_CELLHIT, 2, 2},
      {{10, 45}, GX_HEADERHIT, 2, 0}, {{290, 45}, GX_CELLHIT, 2, 4},   {{150, 150}, GX_NOHIT, 0, 0},
  };
  for (const auto& c : cases) {
    ROWCOL row = 0, col = 0;
    EXPECT_EQ(d.grid.HitTest(CPoint(c.at), &row, &col), c.hit) << c.at.x << "," << c.at.y;
    if (c.hit != GX_NOHIT) {
      EXPECT_EQ(std::make_pair(row, col), std::make_pair(c.row, c.col)) << c.at.x << "," << c.at.y;
    }
  }
  EXPECT_EQ(d.grid.CalcRectFromRowCol(0, 2), CRect(94, 0, 194, 19));
  EXPECT_EQ(d.grid.CalcRectFromRowCol(2, 2), CRect(94, 38, 194, 57));
  EXPECT_EQ(d.grid.CalcClientRectFromRowCol(0, 4), CRect(258, 0, 300, 19));  // cut at the window's edge
  EXPECT_EQ(d.grid.CalcBottomRowFromRect(d.grid.GetGridRect()), 4u);

  // Columns do not fit, so the grid scrolls them; the program hears of the new left column.
  d.grid.calls.clear();
  ASSERT_TRUE(d.grid.SetLeftCol(2));
  EXPECT_EQ(d.grid.GetLeftCol(), 2u);
  EXPECT_EQ(d.grid.calls, (std::vector<std::string>{"LeftColChanged(2)"}));
  EXPECT_TRUE(d.grid.CalcRectFromRowCol(0, 1).IsRectEmpty());
  EXPECT_EQ(d.grid.CalcClientRectFromRowCol(0, 2), CRect(30, 0, 130, 19));
  EXPECT_EQ(d.grid.GetClientCol(2), 1u);
  EXPECT_EQ(d.grid.GetClientCol(1), GX_INVALID);
  ROWCOL row, col;
  EXPECT_EQ(d.grid.HitTest(CPoint(60, 10), &row, &col), GX_HEADERHIT);
  EXPECT_EQ(col, 2u);
  // The horizontal bar scrolls back one column.
  HWND vbar = FindWindowExW(d.grid.m_hWnd, nullptr, u"ScrollBar", nullptr);
  HWND hbar = FindWindowExW(d.grid.m_hWnd, vbar, u"ScrollBar", nullptr);
  ASSERT_TRUE(IsWindowVisible(hbar));
  EXPECT_FALSE(IsWindowVisible(vbar));
  d.grid.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0), reinterpret_cast<LPARAM>(hbar));
  EXPECT_EQ(d.grid.GetLeftCol(), 1u);
  EXPECT_EQ(d.grid.calls.back(), "LeftColChanged(1)");
}

TEST(CGXGridCore, DraggingAColumnHeaderEdgeTracksTheWidthDownToTheMinimum) {
  GridInDialog d;
  gridtest::FillSmallTable(d.grid);
  d.grid.GetParam()->EnableTrackColWidth(186);
  d.grid.GetParam()->SetMinTrackColWidth(35);
  d.grid.calls.clear();
  TestInput::DragAt(d.At(93, 10), d.At(150, 10));  // the right edge of column 1 (30-94)
  EXPECT_EQ(d.grid.GetColWidth(1), 120);
  EXPECT_EQ(d.grid.calls, (std::vector<std::string>{"EndTracking(0,1,120)"}));
  TestInput::Reset();
  TestInput::DragAt(d.At(149, 10), d.At(40, 10));
  EXPECT_EQ(d.grid.GetColWidth(1), 35);
  EXPECT_EQ(d.grid.GetTrackingCol(), GX_INVALID);
  // With tracking off the edge is just a header.
  d.grid.GetParam()->EnableTrackColWidth(0);
  TestInput::Reset();
  TestInput::DragAt(d.At(64, 10), d.At(150, 10));
  EXPECT_EQ(d.grid.GetColWidth(1), 35);
}

TEST(CGXGridCore, ThumbDragInAHundredThousandRowGridReachesTheLastRow) {
  GridInDialog d;
  d.grid.SetColCount(2);
  ASSERT_TRUE(d.grid.SetRowCount(100000));
  d.grid.SetValueRange(CGXRange(100000, 1), u"last");
  HWND vbar = FindWindowExW(d.grid.m_hWnd, nullptr, u"ScrollBar", nullptr);
  ASSERT_TRUE(IsWindowVisible(vbar));
  RECT bar{};
  GetClientRect(vbar, &bar);
  // The thumb sits just below the upper arrow; drag it to the bottom of the bar.
  const int arrow = bar.right;
  const POINT from = TestInput::ScreenPoint(vbar, POINT{bar.right / 2, arrow + 2});
  const POINT to = TestInput::ScreenPoint(vbar, POINT{bar.right / 2, bar.bottom + 40});
  TestInput::DragAt(from, to);
  EXPECT_GT(d.grid.GetTopRow(), 65535u);
  EXPECT_FALSE(d.grid.CalcClientRectFromRowCol(100000, 1).IsRectEmpty());
  const ROWCOL bottom = d.grid.CalcBottomRowFromRect(d.grid.GetGridRect());
  EXPECT_EQ(bottom, 100000u);
  SCROLLINFO si{sizeof si, SIF_POS | SIF_RANGE, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(vbar, SB_CTL, &si));
  EXPECT_EQ(si.nPos, static_cast<int>(d.grid.GetTopRow()) - 1);
  EXPECT_EQ(d.grid.GetClientRow(d.grid.GetTopRow()), 1u);
  EXPECT_EQ(d.grid.GetClientRow(1), GX_INVALID);

  // Wheel and keys scroll too.
  d.grid.SetTopRow(10);
  d.grid.SetFocus();
  TestInput::WheelAt(d.At(100, 60), -WHEEL_DELTA);
  EXPECT_EQ(d.grid.GetTopRow(), 13u);
  d.grid.SetCurrentCell(13, 1);
  TestInput::Key(VK_NEXT);
  ROWCOL row, col;
  ASSERT_TRUE(d.grid.GetCurrentCell(row, col));
  EXPECT_GT(row, 13u);
  EXPECT_FALSE(d.grid.CalcClientRectFromRowCol(row, 1).IsRectEmpty());
  TestInput::KeyWith(VK_CONTROL, VK_END);
  ASSERT_TRUE(d.grid.GetCurrentCell(row, col));
  EXPECT_EQ(row, 100000u);
}

// A cell change asks the window to draw only what shows of it: nothing for a row below the window, and for
// a long range the block from its first shown row down to the grid's bottom edge.
TEST(CGXGridCore, RedrawingACellInvalidatesOnlyWhatTheWindowShowsOfIt) {
  GridInDialog d;
  d.grid.SetColCount(2);
  ASSERT_TRUE(d.grid.SetRowCount(20000));
  const CRect grid = d.grid.GetGridRect();
  const CRect row2 = d.grid.CalcRectFromRowCol(2, 1);
  ASSERT_FALSE(row2.IsRectEmpty());
  struct {
    ROWCOL top, bottom;
    CRect expected;  // empty: nothing to draw
  } cases[] = {
      {15000, 15000, CRect()},
      {2, 2, CRect(row2.left, row2.top, row2.right, row2.bottom)},
      {2, 19000, CRect(row2.left, row2.top, row2.right, grid.bottom)},
  };
  for (const auto& c : cases) {
    ValidateRect(d.grid.m_hWnd, nullptr);
    d.grid.SetValueRange(CGXRange(c.top, 1, c.bottom, 1), u"x");
    RECT update{};
    const BOOL any = GetUpdateRect(d.grid.m_hWnd, &update, FALSE);
    EXPECT_EQ(any != FALSE, !c.expected.IsRectEmpty()) << c.top;
    if (any) {
      EXPECT_EQ(CRect(update), c.expected) << c.top;
    }
  }
}

TEST(CGXGridCore, MouseAndKeyboardSelectCellsBlocksAndWholeRows) {
  GridInDialog d;
  gridtest::FillSmallTable(d.grid);
  CRowColArray rows, cols;
  // A click makes a cell current and selects nothing; a drag selects a block.
  TestInput::Click(d.grid.m_hWnd, POINT{60, 25});
  EXPECT_TRUE(d.grid.IsCurrentCell(1, 1));
  EXPECT_EQ(d.grid.GetRowsWithSelectedCells(rows), 0u);
  EXPECT_EQ(d.grid.GetSelectedRows(rows, FALSE, TRUE), 1u);  // the current cell when asked
  TestInput::Reset();
  TestInput::DragAt(d.At(60, 25), d.At(100, 60));  // (1,1) to (3,2)
  EXPECT_EQ(Rows((d.grid.GetRowsWithSelectedCells(rows), rows)), (std::vector<ROWCOL>{1, 2, 3}));
  EXPECT_EQ(d.grid.GetSelectedWholeRows(rows), 0u);
  d.grid.GetSelectedCols(cols);
  EXPECT_EQ(Rows(cols), (std::vector<ROWCOL>{1, 2}));
  EXPECT_EQ(d.grid.GetParam()->GetRangeList()->GetCount(), 1);
  EXPECT_EQ(d.grid.GetParam()->GetRangeList()->GetAt(0), CGXRange(1, 1, 3, 2));

  // Row headers select whole rows; Shift extends, in grid order.
  TestInput::Reset();
  TestInput::Click(d.grid.m_hWnd, POINT{10, 80});  // row 4
  TestInput::Reset();
  d.grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(10, 45));  // row 2
  d.grid.SendMessage(WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(10, 45));
  EXPECT_EQ(Rows((d.grid.GetSelectedWholeRows(rows), rows)), (std::vector<ROWCOL>{2, 3, 4}));

  // Keys: Shift+Down extends a block from the current cell; a plain arrow clears it.
  d.grid.ClearSelection();
  d.grid.SetCurrentCell(1, 2);
  d.grid.SetFocus();
  TestInput::KeyWith(VK_SHIFT, VK_DOWN);
  EXPECT_EQ(Rows((d.grid.GetRowsWithSelectedCells(rows), rows)), (std::vector<ROWCOL>{1, 2}));
  TestInput::Key(VK_RIGHT);
  EXPECT_TRUE(d.grid.IsCurrentCell(1, 3));
  EXPECT_EQ(d.grid.GetRowsWithSelectedCells(rows), 0u);
  // Removing selected rows keeps the selection on the rows that stay.
  d.grid.SelectRange(CGXRange().SetRows(2, 4));
  d.grid.DeleteRows(3, 3);
  EXPECT_EQ(Rows((d.grid.GetSelectedWholeRows(rows), rows)), (std::vector<ROWCOL>{2, 3}));
}

// A key works with the grid's rectangle it found first; a hook that resizes the window meanwhile (or a scroll
// bar that comes or goes) must not leave the key scrolling by the old size.
TEST(CGXGridCore, AKeyScrollsByTheSizeAHookGaveTheWindowMeanwhile) {
  struct ShrinkingGrid : gridtest::RecordingGrid<CGXGridWnd> {
    BOOL OnLeftCell(ROWCOL r, ROWCOL c, ROWCOL nr, ROWCOL nc) override {
      MoveWindow(0, 0, 300, 100);
      return RecordingGrid::OnLeftCell(r, c, nr, nc);
    }
  };
  gridtest::GridInDialogOf<ShrinkingGrid> d;  // rows 19 high under a 19-pixel header
  d.grid.SetColCount(2);
  d.grid.SetRowCount(50);
  d.grid.SetCurrentCell(6, 1);  // shown at 200 pixels, not at 100
  d.grid.SetFocus();
  TestInput::Key(VK_DOWN);
  ASSERT_TRUE(d.grid.IsCurrentCell(7, 1));
  const CRect grid = d.grid.GetGridRect();
  EXPECT_EQ(grid.Height(), 100);
  EXPECT_EQ(d.grid.GetTopRow(), 4u);  // rows 4 to 7 fill the 81 pixels below the header
  const CRect cell = d.grid.CalcClientRectFromRowCol(7, 1);
  EXPECT_EQ(cell, d.grid.CalcRectFromRowCol(7, 1));  // in full
  EXPECT_LE(cell.bottom, grid.bottom);
}

TEST(CGXGridCore, HeaderClicksReachTheHooksAndAHeaderDoubleClickOnlyFitsTheColumn) {
  mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
  {
    GridInDialog d;
    gridtest::FillSmallTable(d.grid);
    d.grid.GetParam()->SetSortRowsOnDblClk(TRUE);
    d.grid.calls.clear();
    TestInput::Click(d.grid.m_hWnd, POINT{120, 10});
    TestInput::Reset();
    TestInput::Click(d.grid.m_hWnd, POINT{60, 45}, TestInput::Right);
    EXPECT_EQ(d.grid.calls, (std::vector<std::string>{"LClick(0,2)", "RClick(2,1)"}));

    d.grid.calls.clear();
    TestInput::Reset();
    TestInput::DoubleClick(d.grid.m_hWnd, POINT{60, 10});
    // "Steel" and "brass" are the widest: 5 units of 7 pixels, two margins and the line.
    EXPECT_EQ(d.grid.GetColWidth(1), 5 * 7 + 2 * 2 + 1);
    EXPECT_EQ(Text(d.grid.GetValueRowCol(1, 1)), "Steel");  // not sorted
    EXPECT_EQ(Text(d.grid.GetValueRowCol(2, 1)), "brass");
    EXPECT_EQ(d.grid.calls, (std::vector<std::string>{"LClick(0,1)", "DoLButtonDblClk"}));

    d.grid.calls.clear();
    TestInput::Reset();
    TestInput::DoubleClick(d.grid.m_hWnd, POINT{100, 45});
    EXPECT_EQ(d.grid.calls, (std::vector<std::string>{"LClick(2,2)", "DoLButtonDblClk", "LDblClk(2,2)"}));
  }
  mrv::ui::TextMeasure::SetRealFonts();
}
