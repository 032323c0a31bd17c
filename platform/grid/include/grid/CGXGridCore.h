// The grid: a headless table of cells (values and styles with owned user attributes), rows and columns
// with their sizes, the current cell and the selection, sorting, geometry and drawing. The operations a
// program overrides are virtual, and the grid calls them at the moment a program expects: shrinking the
// row count and every row deletion go through RemoveRows one row at a time, last row first; clicks,
// double clicks and column tracking end in their hooks. The window side (CGXGridWnd) feeds it messages.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/CString.h"
#include "base/Geometry.h"
#include "grid/CGXGridParam.h"
#include "grid/CGXRange.h"
#include "grid/CGXSortInfo.h"
#include "grid/CGXStyle.h"
#include "grid/GridDefs.h"
#include "ui/WinUserTypes.h"

class CWnd;
class CDC;
class CGXControl;
namespace mrv::grid {
class CellBlockPool;
}

class PLATFORM_API CGXGridCore {
 public:
  CGXGridCore();
  virtual ~CGXGridCore();
  CGXGridCore(const CGXGridCore&) = delete;
  CGXGridCore& operator=(const CGXGridCore&) = delete;

  CGXGridParam* GetParam() { return &m_param; }
  const CGXGridParam* GetParam() const { return &m_param; }
  // The window the grid draws in and takes input from; null for a grid without a window.
  CWnd* GridWnd() const { return m_pGridWnd; }

  // Called once the window is ready (CGXGridWnd::Initialize).
  virtual void OnInitialUpdate();

  // --- Rows and columns (row 0 and column 0 are the headers; counts exclude them) ---
  // Growing appends empty rows; shrinking removes rows through RemoveRows(row, row), last first.
  virtual BOOL SetRowCount(ROWCOL nRows, UINT flags = GX_UPDATENOW);
  virtual BOOL SetColCount(ROWCOL nCols, UINT flags = GX_UPDATENOW);
  ROWCOL GetRowCount() const { return static_cast<ROWCOL>(m_rows.size() - 1); }
  ROWCOL GetColCount() const { return static_cast<ROWCOL>(m_cols.size() - 1); }
  // Inserts `count` empty rows before `row`; GetRowCount() + 1 appends.
  BOOL InsertRows(ROWCOL row, ROWCOL count, UINT flags = GX_UPDATENOW);
  // Removes rows from..to as one block; header rows are refused.
  virtual BOOL RemoveRows(ROWCOL fromRow, ROWCOL toRow, UINT flags = GX_UPDATENOW);
  // The kit's deletion of a block: each row through the overridable RemoveRows, the last first. Stops at
  // the first row RemoveRows refuses (the rows below it are already gone) and answers FALSE.
  BOOL DeleteRows(ROWCOL fromRow, ROWCOL toRow);
  BOOL HideRows(ROWCOL fromRow, ROWCOL toRow, BOOL hide = TRUE, UINT flags = GX_UPDATENOW);
  BOOL IsRowHidden(ROWCOL row) const;
  // bStyleOrValue TRUE empties the cells' styles, FALSE only their values.
  BOOL ClearCells(const CGXRange& range, BOOL bStyleOrValue = TRUE, UINT flags = GX_UPDATENOW);

  // --- Values and styles ---
  // The cell's value as the cell shows it (its own, else its row's, column's, ...); empty outside the grid.
  CString GetValueRowCol(ROWCOL row, ROWCOL col) const;
  BOOL SetValueRange(const CGXRange& range, const CString& value, GXModifyType mode = gxOverride,
                     UINT flags = GX_UPDATENOW);
  BOOL SetValueRange(const CGXRange& range, const char16_t* value, GXModifyType mode = gxOverride,
                     UINT flags = GX_UPDATENOW);
  BOOL SetValueRange(const CGXRange& range, int value, GXModifyType mode = gxOverride, UINT flags = GX_UPDATENOW);
  BOOL SetValueRange(const CGXRange& range, double value, GXModifyType mode = gxOverride, UINT flags = GX_UPDATENOW);
  // A cell range writes the cells; a rows, columns or table range writes the row, column or table style.
  // All or nothing: a range reaching outside the grid, a read-only cell under the read-only lock or an
  // attribute that cannot be cloned refuses the whole write.
  BOOL SetStyleRange(const CGXRange& range, const CGXStyle& style, GXModifyType mode = gxOverride,
                     UINT flags = GX_UPDATENOW);
  BOOL SetStyleRange(const CGXRange& range, const CGXStyle* style, GXModifyType mode = gxOverride,
                     UINT flags = GX_UPDATENOW);
  // The same for a style about to go: a one-cell write takes its texts instead of copying them.
  BOOL SetStyleRange(const CGXRange& range, CGXStyle&& style, GXModifyType mode = gxOverride,
                     UINT flags = GX_UPDATENOW);
  // Writes one cell's own style (a null style is refused).
  virtual BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType mode);
  // The cell's own style: gxCopy replaces `style`, gxOverride writes what the cell includes over it.
  virtual BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mode = gxCopy) const;
  // The cell's own style read where it is stored, for walks over many cells that copying would slow; null
  // outside the grid or when the cell has no style of its own. Valid until the cell is next written, its
  // row goes or the column count changes.
  const CGXStyle* PeekStyleRowCol(ROWCOL row, ROWCOL col) const {
    return IsValidCell(row, col) ? CellStyle(row, col) : nullptr;
  }
  // Everything the cell shows: standard style, header base style or table, column and row styles, then
  // the cell's own.
  void ComposeStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle* style) const;
  // Face "Segoe UI", 8 points, edit control, white interior, black text, left aligned.
  CGXStyle& StandardStyle() { return m_standard; }
  const CGXStyle& StandardStyle() const { return m_standard; }
  BOOL ChangeStandardStyle(const CGXStyle& style, GXModifyType mode = gxOverride);

  // --- Sizes (pixels; the defaults are 96-DPI sizes scaled to the window system's DPI) ---
  BOOL SetRowHeight(ROWCOL fromRow, ROWCOL toRow, int height, UINT flags = GX_UPDATENOW);
  int GetRowHeight(ROWCOL row) const;
  BOOL SetColWidth(ROWCOL fromCol, ROWCOL toCol, int width, UINT flags = GX_UPDATENOW);
  int GetColWidth(ROWCOL col) const;
  static int GetDefaultRowHeight();
  static int GetDefaultColWidth();
  static int GetDefaultRowHeaderWidth();
  // Each column of the range as wide as the widest text of the range's rows in that column (measured in
  // the cell's font, plus the cell margins); without bCanShrink a column never gets narrower.
  BOOL ResizeColWidthsToFit(const CGXRange& range, BOOL bCanShrink = TRUE, UINT flags = GX_UPDATENOW);

  // --- Locks and redrawing ---
  // Answers the previous state; LockUpdate(previous) ends a nested lock.
  BOOL LockUpdate(BOOL lock = TRUE);
  BOOL IsLockUpdate() const { return m_lockUpdate; }
  void Redraw(UINT flags = GX_INVALIDATE);
  void RedrawRowCol(ROWCOL row, ROWCOL col, UINT flags = GX_INVALIDATE);
  void RedrawRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags = GX_INVALIDATE);
  void RedrawRowCol(const CGXRange& range, UINT flags = GX_INVALIDATE);

  // --- Sorting ---
  // A stable sort of the range's rows (only those) by the first key; styles, attributes, heights and
  // hidden states move with their rows. Drawing is locked meanwhile.
  BOOL SortRows(const CGXRange& range, const CGXSortInfoArray& sortInfo, UINT flags = GX_UPDATENOW);

  // --- Cell controls ---
  // Registers `control` under `id` (a later registration of the id replaces it, freeing the old one when
  // it was auto-deleted). bDefault: the control of cells whose style names no control (or the kit's edit
  // id). bAutoDelete: the grid deletes the control when it goes.
  void RegisterControl(WORD id, CGXControl* control, BOOL bDefault = FALSE, BOOL bAutoDelete = FALSE);
  CGXControl* GetRegisteredControl(WORD id) const;
  // The control a cell shows: headers the header control, a registered id its control, an unregistered
  // id the static control, no id (or the kit's edit id) the default control.
  virtual CGXControl* GetControl(ROWCOL row, ROWCOL col);
  // The control bound to the current cell (null without a current cell).
  CGXControl* GetCurrentCellControl();
  // True while the current cell's control is editing.
  BOOL IsActiveCurrentCell() const;

  // --- Current cell and editing ---
  // Moving away from a cell ends its edit in this order: OnValidateCell (when the text was changed; 0
  // refuses the move and editing goes on), OnEndEditing (when it was editing; 0 keeps editing), the store,
  // then OnLeftCell (0 keeps the cell). Then the new cell's control is bound (Init). A handler that moves
  // the current cell itself wins; the outer move then stops. Flags: GX_SCROLLINVIEW scrolls it into view.
  virtual BOOL SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags = GX_SMART);
  BOOL GetCurrentCell(ROWCOL* row, ROWCOL* col) const;
  BOOL GetCurrentCell(ROWCOL& row, ROWCOL& col) const { return GetCurrentCell(&row, &col); }
  BOOL IsCurrentCell(ROWCOL row, ROWCOL col) const;
  BOOL IsCurrentCell() const { return m_curRow != GX_INVALID; }
  // TRUE stores the current cell's changed text (no notification; editing goes on); FALSE drops the edit
  // and puts the stored value back, also without any notification.
  BOOL TransferCurrentCell(BOOL bSaveAndValidate = TRUE, UINT flags = GX_UPDATENOW);
  // Starts editing the current cell (OnStartEditing, then the control becomes active); FALSE when the
  // cell's control does not edit, the cell is read-only or OnStartEditing answers 0.
  BOOL StartEditingCurrentCell();
  // Ends the current cell's edit in place: validation, end of editing and store as for a move.
  BOOL EndEditingCurrentCell();
  // The keyboard focus went from the grid or its active control to `newFocus`: when that is another window
  // of the grid's top-level window (not the grid's own: a descendant, or a pop-up they own such as a
  // combo's list), an active edit ends and stores as for a move (validation, end of editing, store); a
  // refusal leaves it editing. Focus taken by a message box or dialog, or by no window, ends nothing.
  void OnFocusLeft(HWND newFocus);
  // Whether a validation may show a message: off while the kit validates what the user typed (a refused
  // value is put back silently), set by a program around the validation of a pasted text. Answers the
  // previous state.
  BOOL EnableValidationMessage(BOOL enable);
  BOOL IsValidationMessageEnabled() const { return m_validationMessage; }
  // Adds the range to the selection (or takes it out of it: ranges touching it are dropped).
  void SelectRange(const CGXRange& range, BOOL select = TRUE, BOOL update = TRUE);
  void ClearSelection(BOOL update = TRUE);
  BOOL IsCellSelected(ROWCOL row, ROWCOL col) const;
  // The selected rows in grid order, each once. bRangeRowsOnly: only rows selected as whole rows;
  // otherwise every row with a selected cell. bCanUseCurrentCell: the current cell's row when nothing is
  // selected. Answers the number of rows.
  ROWCOL GetSelectedRows(CRowColArray& rows, BOOL bRangeRowsOnly = FALSE, BOOL bCanUseCurrentCell = FALSE) const;
  ROWCOL GetSelectedCols(CRowColArray& cols, BOOL bRangeColsOnly = FALSE, BOOL bCanUseCurrentCell = FALSE) const;
  // The two readings by name.
  ROWCOL GetSelectedWholeRows(CRowColArray& rows) const { return GetSelectedRows(rows, TRUE, FALSE); }
  ROWCOL GetRowsWithSelectedCells(CRowColArray& rows) const { return GetSelectedRows(rows, FALSE, FALSE); }

  // --- Geometry (client coordinates of the grid window) ---
  // The cell's rectangle where it is (or would be) drawn; empty for a cell scrolled out above or left of
  // the headers, a hidden row or a cell outside the grid.
  CRect CalcRectFromRowCol(ROWCOL row, ROWCOL col) const;
  // The same, cut to the part of the grid area the window shows.
  CRect CalcClientRectFromRowCol(ROWCOL row, ROWCOL col) const;
  ROWCOL GetTopRow() const { return m_topRow; }
  ROWCOL GetLeftCol() const { return m_leftCol; }
  // Scrolls so that the row (column) is the first below (right of) the headers. SetLeftCol calls
  // OnLeftColChanged when the column changes.
  BOOL SetTopRow(ROWCOL row, UINT flags = GX_UPDATENOW);
  BOOL SetLeftCol(ROWCOL col, UINT flags = GX_UPDATENOW);
  // The last row drawn in full inside `rect` (0 when only the header fits).
  ROWCOL CalcBottomRowFromRect(const CRect& rect) const;
  ROWCOL CalcRightColFromRect(const CRect& rect) const;
  // GX_HEADERHIT, GX_CELLHIT, GX_VERTLINE (a column header's right edge) or GX_NOHIT.
  int HitTest(CPoint point, ROWCOL* row = nullptr, ROWCOL* col = nullptr, CRect* cellRect = nullptr) const;
  // The row's position among the rows shown (header 0, top row 1, ...); GX_INVALID when not shown.
  ROWCOL GetClientRow(ROWCOL row) const;
  ROWCOL GetClientCol(ROWCOL col) const;
  // The area the cells use: the window's client area less the scroll bars.
  CRect GetGridRect() const;
  BOOL ScrollCellInView(ROWCOL row, ROWCOL col);

  // --- Hooks ---
  virtual BOOL OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point);
  virtual BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point);
  // A left double click anywhere; the kit's own: a header double click fits that column's width.
  virtual BOOL DoLButtonDblClk(UINT flags, CPoint point);
  virtual BOOL OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point);
  virtual void OnEndTracking(ROWCOL row, ROWCOL col, int trackingMode, CSize& size);
  virtual void OnLeftColChanged();

  // --- Notifications of the edit protocol (each answer is honoured) ---
  virtual BOOL OnValidateCell(ROWCOL row, ROWCOL col);
  virtual BOOL OnStartEditing(ROWCOL row, ROWCOL col);
  virtual BOOL OnEndEditing(ROWCOL row, ROWCOL col);
  // The kit's handling asks the cell's control (CGXControl::OnLeftCell).
  virtual BOOL OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol);
  // A click on a check box or radio cell, before its value changes; 0 vetoes the change.
  virtual BOOL OnClickedButtonRowCol(ROWCOL row, ROWCOL col);
  // Every key message of the grid and of its active control, first; TRUE: consumed.
  virtual BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0);
  // WM_COMMAND reaching the grid window: the current control's notifications (lParam its window) and
  // commands. The kit handles the current combo's notifications; TRUE: handled.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // Whether the kit's own copy, paste and cut (Ctrl+C, Ctrl+V, Ctrl+X in the grid) may run.
  virtual BOOL CanCopy();
  virtual BOOL CanPaste();
  virtual BOOL CanCut();
  // The kit's own clipboard commands: the current cell's value as text, or a text into it.
  BOOL Copy();
  BOOL Paste();
  BOOL Cut();

  // --- Input and drawing, fed by the window ---
  void OnGridLButtonDown(UINT flags, CPoint point);
  void OnGridLButtonUp(UINT flags, CPoint point);
  void OnGridMouseMove(UINT flags, CPoint point);
  void OnGridRButtonDown(UINT flags, CPoint point);
  void OnGridRButtonUp(UINT flags, CPoint point);
  BOOL OnGridLButtonDblClk(UINT flags, CPoint point);
  BOOL OnGridKeyDown(UINT nChar, UINT repeat, UINT flags);
  BOOL OnGridChar(UINT nChar, UINT repeat, UINT flags);
  BOOL OnGridSysKeyDown(UINT nChar, UINT repeat, UINT flags);
  // A navigation key typed into the active control (Enter, Tab, Escape, up and down); TRUE: taken.
  BOOL OnControlKey(CGXControl* control, UINT nChar);
  // The control's window is being destroyed: it stops being active (its edit is kept as text).
  void ControlWindowGone(CGXControl* control);
  BOOL OnGridMouseWheel(UINT flags, short delta, CPoint point);
  // A WM_VSCROLL/WM_HSCROLL request; thumb positions are read as 32-bit values from the bar.
  void OnGridScroll(int bar, UINT code, HWND scrollBar);
  void OnGridSize();
  // Paints the whole client area (through a memory DC when the parameter asks for it); with `dirty`, only
  // the cells that reach into it (the paint's update box), and with `update` only those reaching into that
  // region (the paint's update region, whose box `dirty` is).
  void OnGridDraw(CDC* dc);
  void OnGridDraw(CDC* dc, const CRect* dirty, HRGN update = nullptr);
  void CaptureLost();

  // While a column edge is dragged: the column, else GX_INVALID.
  ROWCOL GetTrackingCol() const { return m_trackCol; }

 protected:
  // The window side sets this when it attaches.
  void SetGridWnd(CWnd* wnd) { m_pGridWnd = wnd; }
  void CreateScrollBars();
  // The window is gone: its scroll bars with it.
  void ForgetScrollBars();
  void UpdateScrollbars();

 private:
  // The cells' own styles of one row: a block from the grid's pool (null until the row's first cell
  // write), the bits of which cells have a style, then one slot a column, raw until its cell gets one: a
  // cell without a style of its own costs its slot but no touch of it. Every block of a grid is as wide
  // as the column count: a change of the count moves each row into a block of the new width. The block
  // goes back to the pool with its row.
  class CellBlock {
   public:
    CellBlock() = default;
    CellBlock(CellBlock&& other) noexcept : m_pool(other.m_pool), m_block(other.m_block), m_width(other.m_width) {
      other.m_block = nullptr;
    }
    CellBlock& operator=(CellBlock&& other) noexcept;
    ~CellBlock() { Release(); }
    size_t size() const { return m_block ? m_width : 0; }
    bool empty() const { return m_block == nullptr; }
    // The style of cell `i` (below size()), null when it has none.
    CGXStyle* Find(size_t i) const;
    // Cell `i`'s style, an empty one made when it had none.
    CGXStyle& Make(size_t i);
    // Cell `i` (with no style of its own) takes `style` whole.
    CGXStyle& Make(size_t i, CGXStyle&& style);
    // Cell `i` has no style of its own any more.
    void Erase(size_t i);
    // Takes a block of `width` cells (the styles this one held move into it, as far as they fit).
    void Resize(mrv::grid::CellBlockPool& pool, size_t width);
    void Release();

   private:
    uint64_t* Bits() const;
    CGXStyle* Slot(size_t i) const;
    // Cell `i`'s slot holds a style now.
    void Mark(size_t i);
    mrv::grid::CellBlockPool* m_pool = nullptr;
    std::byte* m_block = nullptr;
    size_t m_width = 0;
  };
  struct Row {
    int height = -1;  // -1: the default
    bool hidden = false;
    std::unique_ptr<CGXStyle> style;
    CellBlock cells;
  };
  struct Col {
    int width = -1;
    std::unique_ptr<CGXStyle> style;
  };

  bool IsValidCell(ROWCOL row, ROWCOL col) const { return row <= GetRowCount() && col <= GetColCount(); }
  const CGXStyle* CellStyle(ROWCOL row, ROWCOL col) const;
  // The value GetValueRowCol answers, where it is kept; null for none.
  const CString* ValueOf(ROWCOL row, ROWCOL col) const;
  CGXStyle& CellStyleForWrite(ROWCOL row, ROWCOL col);
  bool IsReadOnlyLocked(ROWCOL row, ROWCOL col) const;
  // `Style` is const CGXStyle& or CGXStyle (a style about to go, whose texts a one-cell write takes).
  template <class Style>
  BOOL WriteCells(const CGXRange& cells, Style&& style, GXModifyType mode, UINT flags);
  void ShiftRowsAfterInsert(ROWCOL row, ROWCOL count);
  void ShiftRowsAfterRemove(ROWCOL from, ROWCOL to);
  // The text a cell shows: its value, or the row number in a numbered row header.
  CString DisplayText(ROWCOL row, ROWCOL col, const CGXStyle& style) const;
  HWND Hwnd() const;
  void Invalidate(const CRect* rect, UINT flags);
  ROWCOL MaxTopRow() const;
  // After m_topRow changed from oldTop: the scroll bars and the rows' pixels follow.
  void ShowScrolledRows(ROWCOL oldTop, UINT flags);
  ROWCOL MaxLeftCol() const;
  int VisibleDataRows() const;
  void EndTracking(bool notify);
  int TrackEdgeWidth() const;
  // Paints the cells of the grid area reaching into `part` into `dc`, whose origin is `origin` in client
  // coordinates.
  void DrawGrid(HDC dc, const CRect& area, const CRect& part, CPoint origin, HRGN update = nullptr) const;
  void DrawOneCell(HDC dc, ROWCOL row, ROWCOL col, const CRect& rect, void* fonts) const;
  // Client y of a shown row, scrolled rows counted from the top row; the walk stops at `limit` (a row at
  // or past it answers `limit`).
  int RowTop(ROWCOL row, int limit = INT_MAX) const;
  int ColLeft(ROWCOL col, int limit = INT_MAX) const;
  // CalcRectFromRowCol with the row and column walks stopped at the grid area's far edges: a cell past
  // them is placed on the edge, which clips it away the same.
  CRect CalcRectWithin(ROWCOL row, ROWCOL col, const CRect& grid) const;
  ROWCOL RowAt(int y) const;  // GX_INVALID below the last row
  ROWCOL ColAt(int x) const;
  void ClampScrollPositions();
  void MoveCurrentCell(int dRows, int dCols, bool extend);
  // Ends the current cell's edit (validate, end of editing, store); FALSE when refused or interrupted.
  bool FinishEdit();
  bool m_endingOnFocusLoss = false;
  bool m_finishingEdit = false;  // FinishEdit runs: the focus its handlers move ends nothing more
 protected:
  // Set while the grid object is going: what its window's destruction moves (the focus) ends nothing.
  bool m_gridGoing = false;
 private:
  // Drops the binding of the current control (inactive, hidden, edit discarded).
  void ReleaseCurrentControl(bool reset);
  void RebindCurrentControl();
  void DrawCellText(HDC dc, const CRect& inner, const CGXStyle& style, const CString& text, void* fonts) const;
  friend class CGXControl;

  struct Registered {
    CGXControl* control = nullptr;
    bool autoDelete = false;
  };
  std::map<WORD, Registered> m_controls;
  CGXControl* m_defaultControl = nullptr;
  std::unique_ptr<CGXControl> m_kitEdit, m_kitStatic, m_kitHeader;
  CGXControl* m_currentControl = nullptr;  // bound to the current cell
  unsigned m_moveCount = 0;                // changes of the current cell, for callbacks that move it
  BOOL m_validationMessage = FALSE;
  bool m_downWasCurrent = false;
  void ExtendSelectionTo(ROWCOL row, ROWCOL col);

  CWnd* m_pGridWnd = nullptr;
  CGXGridParam m_param;
  CGXStyle m_standard;
  CGXStyle m_tableStyle;
  CGXStyle m_headerStyle;
  // Declared before the rows: the rows hand their blocks back to it as they go.
  std::unique_ptr<mrv::grid::CellBlockPool> m_cellPool;
  std::vector<Row> m_rows;
  std::vector<Col> m_cols;
  BOOL m_lockUpdate = FALSE;
  ROWCOL m_topRow = 1, m_leftCol = 1;
  ROWCOL m_curRow = GX_INVALID, m_curCol = GX_INVALID;

  // Mouse state.
  enum class Drag { None, Cells, Rows, Track, Header };
  Drag m_drag = Drag::None;
  ROWCOL m_downRow = GX_INVALID, m_downCol = GX_INVALID;
  ROWCOL m_anchorRow = GX_INVALID, m_anchorCol = GX_INVALID;
  ROWCOL m_extentRow = GX_INVALID, m_extentCol = GX_INVALID;
  int m_dragRange = -1;  // index in the range list of the range the drag changes
  ROWCOL m_trackCol = GX_INVALID;
  int m_trackLeft = 0;
  ROWCOL m_rDownRow = GX_INVALID, m_rDownCol = GX_INVALID;

  // Scroll bars (child controls of the grid window) and the last thumb position they reported.
  HWND m_vBar = nullptr, m_hBar = nullptr;
  int m_lastTrackPos[2] = {-1, -1};

  // A key asks for the grid's rectangle a dozen times (scrolling, the largest top row, the paint it causes):
  // while one is handled the first answer is kept, and dropped when the bars or the window's size change.
  int m_gridRectScopes = 0;
  mutable std::optional<CRect> m_keptGridRect;
  friend class GridRectScope;

  // The memory DC paints go through, kept with its bitmap (grown, never shrunk) from one paint to the next.
  HDC m_drawDC = nullptr;
  HBITMAP m_drawBitmap = nullptr, m_drawDefaultBitmap = nullptr;
  CSize m_drawSize{0, 0};
};
