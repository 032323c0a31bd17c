// The settings of one grid. The setters take the numbers programs pass to the kit; each number maps to a
// named setting (the table is in the layer's README) that the grid reads through the named getters.
#pragma once

#include <map>

#include "grid/CGXRange.h"
#include "grid/GridDefs.h"

// Colours of the grid as a whole, by index. Index 4 is the colour of the lines between cells.
class PLATFORM_API CGXProperties {
 public:
  enum : int { GridLines = 4 };
  CGXProperties& SetColor(int index, COLORREF color);
  // The colour set for the index; the built-in default for GridLines, black for any other unset index.
  COLORREF GetColor(int index) const;

 private:
  std::map<int, COLORREF> m_colors;
};

class PLATFORM_API CGXGridParam {
 public:
  void EnableUndo(BOOL enable) { m_undo = enable; }
  BOOL IsEnableUndo() const { return m_undo; }
  // Kept as given; a header double click only fits the column width (sorting is the program's).
  void SetSortRowsOnDblClk(BOOL sort) { m_sortOnDblClk = sort; }
  BOOL IsSortRowsOnDblClk() const { return m_sortOnDblClk; }
  void EnableMoveRows(BOOL enable) { m_moveRows = enable; }
  BOOL IsEnableMoveRows() const { return m_moveRows; }
  void EnableMoveCols(BOOL enable) { m_moveCols = enable; }
  BOOL IsEnableMoveCols() const { return m_moveCols; }
  // Kept for the cell controls; 2 activates a cell's control on the click that makes it current.
  void SetActivateCellFlags(UINT flags) { m_activateFlags = flags; }
  UINT GetActivateCellFlags() const { return m_activateFlags; }

  // Selection: 0 switches it off; any other number (the editor passes 25) selects cells, blocks and whole
  // rows (by the row headers) with the mouse and the keyboard.
  void EnableSelection(WORD flags) { m_selectionFlags = flags; }
  WORD GetSelectionFlags() const { return m_selectionFlags; }
  bool IsSelectionEnabled() const { return m_selectionFlags != 0; }

  // Column tracking: 0 switches it off; any other number (the editor passes 186) lets a drag of a column
  // header's right edge change the width, down to the minimum tracked width.
  void EnableTrackColWidth(WORD flags) { m_trackColFlags = flags; }
  WORD GetTrackColWidthFlags() const { return m_trackColFlags; }
  bool IsColumnTrackingEnabled() const { return m_trackColFlags != 0; }
  void SetMinTrackColWidth(int pixels) { m_minTrackWidth = pixels < 1 ? 1 : pixels; }
  int GetMinTrackColWidth() const { return m_minTrackWidth; }
  // Row heights are never tracked by the mouse; the number is kept.
  void EnableTrackRowHeight(WORD flags) { m_trackRowFlags = flags; }
  WORD GetTrackRowHeightFlags() const { return m_trackRowFlags; }

  // Column 0 shows the row number where its cell has no value of its own.
  void SetNumberedRowHeaders(BOOL numbered) { m_numberedRows = numbered; }
  BOOL IsNumberedRowHeaders() const { return m_numberedRows; }

  CGXProperties* GetProperties() { return &m_properties; }
  const CGXProperties* GetProperties() const { return &m_properties; }

  // gxDrawUsingMemDC (1) paints into a memory DC and copies it once; gxDrawDirectToDC (0) paints directly.
  void SetDrawingTechnique(int technique) { m_technique = technique; }
  int GetDrawingTechnique() const { return m_technique; }
  bool IsDrawingThroughMemoryDC() const { return m_technique == gxDrawUsingMemDC; }

  // The selection.
  CGXRangeList* GetRangeList() { return &m_selection; }
  const CGXRangeList* GetRangeList() const { return &m_selection; }

  // While set (the default), program writes to cells whose style is read-only are refused.
  void SetLockReadOnly(BOOL lock) { m_lockReadOnly = lock; }
  BOOL IsLockReadOnly() const { return m_lockReadOnly; }

 private:
  BOOL m_undo = TRUE;
  BOOL m_sortOnDblClk = FALSE;
  BOOL m_moveRows = TRUE;
  BOOL m_moveCols = TRUE;
  UINT m_activateFlags = 0;
  WORD m_selectionFlags = 25;
  WORD m_trackColFlags = 186;
  int m_minTrackWidth = 5;
  WORD m_trackRowFlags = 0;
  BOOL m_numberedRows = TRUE;
  CGXProperties m_properties;
  int m_technique = gxDrawUsingMemDC;
  CGXRangeList m_selection;
  BOOL m_lockReadOnly = TRUE;
};
