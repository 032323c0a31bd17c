// The base of the main table of most pages, under a filter bar: a grid whose column positions are
// announced (so the bar's combos stay above their columns), whose entry row is preset with the active
// filters' values, whose rows are renumbered after a deletion, and whose context menu offers copy, paste,
// delete and the two row commands of its page.
#pragma once

#include <map>

#include "costingDelegateDefine.h"
#include "grid/mteGridBase.h"

namespace Weldment {

class mteFilterCombobox;
class mteGridCmb;

class mteFiltersGrid : public mteGridBase {
 public:
  static constexpr UINT kContextMenu = 4013;
  static constexpr UINT kCmdCopyRows = 33054;
  static constexpr UINT kCmdMoveRows = 33055;

  mteFiltersGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteFiltersGrid() override;

  // Raised after the user deleted rows (and column 0 was renumbered).
  costingDelegateDefine::delegate<void()> RowsDeleted;
  // Raised whenever column positions may have changed: a tracked or fitted width, horizontal scrolling,
  // StretchColumns.
  costingDelegateDefine::delegate<void()> ColumnsLaidOut;

  void ApplyGridSettings() override;
  void StretchColumns() override;
  BOOL CanDeleteSelectedRows() override;
  void DeleteSelectedRows() override;
  BOOL LoadContextMenu(CMenu& menu) override;
  void ShowContextMenu(CPoint point) override;
  // Holds its place after the base's operations; no grid implements it.
  virtual void Reserved() {}

  BOOL DoLButtonDblClk(UINT flags, CPoint point) override;
  void OnEndTracking(ROWCOL row, ROWCOL col, int trackingMode, CSize& size) override;
  void OnLeftColChanged() override;
  BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Row numbers 1 to the row count in column 0.
  void RenumberRows();
  // With a filter chosen (index above 0) the entry row's cell of the column shows the filter's value,
  // carries its id under attribute 141, and is static; the no-filter entry leaves the cell alone.
  void CopyFilterToEntryRow(ROWCOL column, mteFilterCombobox* pCombo);
  void CopyFiltersToEntryRow(const std::map<ROWCOL, mteFilterCombobox*>& filters);

  ROWCOL GetHeaderRowCount() const { return m_headerRows; }

  // The combo cell controls a main grid keeps for its columns (null when it has none there).
  mteGridCmb* GetComboControl2() const { return m_pComboControl2; }
  mteGridCmb* GetComboControl3() const { return m_pComboControl3; }
  mteGridCmb* GetComboControl4() const { return m_pComboControl4; }
  mteGridCmb* GetComboControl6() const { return m_pComboControl6; }
  mteGridCmb* GetComboControlForming() const { return m_pComboControlForming; }

 protected:
  CGXMouseWheelPlugin* CreateMouseWheelPlugin() override;
  // Whether a right click at `row` may show the menu: a selection, the row and every selected row below
  // the header rows.
  BOOL IsMenuClick(ROWCOL row) const;

  ROWCOL m_headerRows = 0;
  mteGridCmb* m_pComboControl2 = nullptr;
  mteGridCmb* m_pComboControl3 = nullptr;
  mteGridCmb* m_pComboControl4 = nullptr;
  mteGridCmb* m_pComboControl6 = nullptr;
  mteGridCmb* m_pComboControlForming = nullptr;
};

// The menu states both grid bases share: copy, paste, delete and undo, each disabled (and its bit set)
// when its condition fails; answers the 4-bit disabled set (bit 0 undo, 1 copy, 2 paste, 3 delete).
unsigned mteDisableGridCommands(mteGridBase& grid, CMenu& menu);
// Tracks the menu's first submenu at a grid point, commands to the grid.
void mteTrackGridMenu(mteGridBase& grid, CMenu* pSubMenu, CPoint point);

}  // namespace Weldment
