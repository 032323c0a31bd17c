// The small grids of the stock data panel (casting, plastic mold styles, 3D printing): number columns of a
// machining template's process data for molded and additive parts. The owning page fills them with
// SetRow, checks typed numbers in its ValidateCell handler and writes a changed row back on RowChanged.
#pragma once

#include <vector>

#include "costingDelegateDefine.h"
#include "grid/mteGridBase.h"
#include "mvcDPIScaling.h"

namespace Weldment {

class mteGridEdit;

// The grid lines of the stock data grids.
constexpr COLORREF kStockDataGridLines = 0xC8C8C8;

class mteStockDataGrid : public mteGridBase {
 public:
  struct Column {
    UINT header;
    int unitKind;  // -1: no unit; -2: the cost rate of kind 2; -3: the text " (%) "
    int kind;      // column kind (minimum width)
  };

  ~mteStockDataGrid() override;

  // A typed row ended its edit (the page writes it back).
  costingDelegateDefine::delegate<void(ROWCOL)> RowChanged;
  costingDelegateDefine::delegate<void(ROWCOL, BOOL)> RowRemoving;

  void ApplyGridSettings() override;
  void SetupGrid() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return static_cast<int>(m_columns.size()); }
  void ResetEntryRowHint() override;
  void OnRowRemoving(ROWCOL row, BOOL userRemoval) override;
  BOOL OnEndEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) override;
  BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) override;

 protected:
  // columns: the data columns from column 1; keyColumn: the column whose emptied entry cell shows the hint
  // again; hintColumn: the column ResetEntryRowHint watches.
  mteStockDataGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, std::vector<Column> columns,
                   const char* requiredColumns, ROWCOL keyColumn, ROWCOL hintColumn);

  // Inserts row `row`, lets `fill` write it with the read-only lock lifted, sizes it and lays the page out.
  template <class Fill>
  void InsertFilledRow(ROWCOL row, Fill fill);
  // The value printed with "%.9f", shown with the grid's separator and `decimals`.
  void SetNumber(ROWCOL row, ROWCOL column, double value, int decimals, bool white);
  // Whether the end of an edit in this column reports the row (the plastic grid's radio column does not).
  virtual bool ReportsRowChanges(ROWCOL column) const { return column != 0; }
  // The header text of a column with its unit; a kind without a unit symbol gets no suffix.
  CString HeaderText(const Column& column) const;

  std::vector<Column> m_columns;
  ROWCOL m_keyColumn;
  ROWCOL m_hintColumn;
  mteGridEdit* m_pEdit = nullptr;
};

template <class Fill>
void mteStockDataGrid::InsertFilledRow(ROWCOL row, Fill fill) {
  InsertRows(row, 1);
  const BOOL wasLocked = UnlockReadOnly();
  fill();
  if (wasLocked) LockReadOnly();
  SetRowHeight(row, row, mvcScaleX(20));  // 20 pixels at 96 DPI
  CRect client;
  GetClientRect(&client);
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  RelayoutParent();
}

// The one casting stock data row: mold cost, scrap rate, wall thickness.
class CastingGrid : public mteStockDataGrid {
 public:
  CastingGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  void SetRow(ROWCOL row, double moldCost, double scrapRate, double wallThickness);
  // Selected rows are never deleted here.
  BOOL OnDeleteKey(const MSG* message) override;
};

// One row per plastic mold style; the radio column marks the template's default style.
class PlasticGrid : public mteStockDataGrid {
 public:
  PlasticGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);

  // The user marked another default mold style.
  costingDelegateDefine::delegate<void(ROWCOL)> DefaultChosen;

  void SetupGrid() override;
  // Row 1 is marked as the default, every other row cleared.
  void SetRow(ROWCOL row, const CString& moldStyle, double moldCost, double scrapRate, double wallThickness);
  BOOL OnClickedButtonRowCol(ROWCOL row, ROWCOL col) override;
  BOOL OnDeleteKey(const MSG* message) override;

 protected:
  bool ReportsRowChanges(ROWCOL column) const override { return column != 1; }
};

// The one additive stock data row: structural material cost, percent infill, wall thickness.
class ThreeDPrintingGrid : public mteStockDataGrid {
 public:
  ThreeDPrintingGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  void SetRow(ROWCOL row, double materialCost, double infill, double wallThickness);
};

}  // namespace Weldment
