// The stock data grids: columns and headers, the rows the page sets, the default mold style, the hint of
// an emptied entry cell and the end-of-edit report.
#include "mteStockDataGrid.h"

#include "controls/mteGridEdit.h"
#include "controls/mteGridRadioBtn.h"
#include "grid/mteGridServices.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"

namespace Weldment {

namespace {
// Implements a common grid driven by a column table, and three concrete grids that supply the
// table and a SetRow. ApplyGridSettings leaves only the header rows; data rows arrive through
// SetRow, which writes its cells inside InsertFilledRow while the read-only lock is lifted. When
// the user ends an edit, the base class checks it first and RowChanged then reports the row.
// Leaving the key column closes the edit control or brings the hint back. Table entries count from
// 0 and grid columns from 1, because column 0 holds the row headers.
constexpr UINT kTextDefaultMoldStyle = 4088;
constexpr UINT kTextMoldStyle = 32950;
constexpr UINT kTextMoldCost = 32951;
constexpr UINT kTextScrapRate = 32952;
constexpr UINT kTextPlasticWallThickness = 32953;
constexpr UINT kTextCastingWallThickness = 4384;
constexpr UINT kTextStructuralMaterialCost = 32944;
constexpr UINT kTextPercentInfill = 32945;
constexpr UINT kTextAdditiveWallThickness = 32983;
}  // namespace

mteStockDataGrid::mteStockDataGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                                   std::vector<Column> columns, const char* requiredColumns, ROWCOL keyColumn,
                                   ROWCOL hintColumn)
    : mteGridBase(hLanguageResources, hLibraryResources),
      m_columns(std::move(columns)),
      m_keyColumn(keyColumn),
      m_hintColumn(hintColumn) {
  SetRequiredColumns(requiredColumns);
}

mteStockDataGrid::~mteStockDataGrid() {
  RowChanged.Clear();
  RowRemoving.Clear();
}

// The casting wall thickness is counted in a kind without a unit symbol: its header once ended in " ()".
CString mteStockDataGrid::HeaderText(const Column& column) const {
  const CString text = mvuLoadString(m_languageModule, column.header);
  // The special codes -2 and -3 must be tested before the general negative case, which would
  // otherwise return their bare text.
  if (column.unitKind == -2) return AppendCostRateSuffix(text, 2);
  if (column.unitKind == -3) return text + u" (%) ";
  if (column.unitKind < 0) return text;
  auto units = mteGridServices::GetUnitSystem();
  // The bare text also serves when there is no unit system to ask.
  if (!units || units->GetUnitSymbol(column.unitKind).IsEmpty()) return text;
  return AppendUnitSuffix(text, column.unitKind);
}

void mteStockDataGrid::ApplyGridSettings() {
  mteGridBase::ApplyGridSettings();
  SetColCount(static_cast<ROWCOL>(m_columns.size()));
  // No data rows yet: if the first data row is 1, the count becomes 0.
  SetRowCount(GetFirstDataRow() - 1);
  for (size_t i = 0; i < m_columns.size(); ++i)
    SetGreyCellText(0, static_cast<ROWCOL>(i + 1), HeaderText(m_columns[i]));
  // Set after the base settings, so that they cannot replace this colour.
  GetParam()->GetProperties()->SetColor(4, kStockDataGridLines);
}

void mteStockDataGrid::SetupGrid() {
  mteGridBase::SetupGrid();
  // The member doubles as a guard: a repeated SetupGrid keeps the control already registered.
  if (!m_pEdit) {
    m_pEdit = new mteGridEdit(this, kCtrlEdit, m_languageModule, m_libraryModule);
    RegisterControl(kCtrlEdit, m_pEdit, TRUE, TRUE);
  }
}

int mteStockDataGrid::GetColumnKind(ROWCOL column) {
  if (column == 0) return 1;
  // Column 2 of the casting grid reads entry 1 and gives kind 6; a column past the table gives 0.
  return column <= m_columns.size() ? m_columns[column - 1].kind : 0;
}

void mteStockDataGrid::SetNumber(ROWCOL row, ROWCOL column, double value, int decimals, bool white) {
  CString text;
  // The text keeps nine decimals whatever the cell displays: 12.5 becomes "12.500000000", and
  // `decimals` is passed on separately.
  text.Format(u"%.9f", value);
  if (white) {
    SetNumberCellColored(row, column, text, decimals, kWhite);
  } else {
    SetNumberCell(row, column, text, decimals);
  }
}

void mteStockDataGrid::ResetEntryRowHint() {
  const ROWCOL last = GetRowCount();
  if (last == 0 || !IsCurrentCell(last, m_hintColumn)) return;
  // The current cell is transferred before the hint is written, so that text still held by its
  // control does not replace the hint later.
  TransferCurrentCell(FALSE);
  SetHintCell(last, m_hintColumn);
}

void mteStockDataGrid::OnRowRemoving(ROWCOL row, BOOL userRemoval) { RowRemoving(row, userRemoval); }

BOOL mteStockDataGrid::OnEndEditing(ROWCOL row, ROWCOL col) {
  // Columns that do not report go straight to the kit and skip the base grid's edit handling.
  if (!ReportsRowChanges(col)) return CGXGridWnd::OnEndEditing(row, col);
  if (!mteGridBase::OnEndEditing(row, col)) return FALSE;
  if (row != 0 && GetEditedRow() > 0) {
    // The handler runs while the edited row is still recorded; clearing it afterwards keeps the
    // same edit from being reported again.
    RowChanged(row);
    SetEditedRow(0);
    SetRowModified(FALSE);
  }
  return TRUE;
}

BOOL mteStockDataGrid::OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) {
  if (col == m_keyColumn) {
    // The control object can exist without a window, so both the handle and the window are checked
    // before it is hidden.
    const bool editLive = m_pEdit && m_pEdit->m_hWnd && ::IsWindow(m_pEdit->m_hWnd);
    // A row above the last one only needs its edit control closed; the hint belongs to the last
    // row.
    if (!IsLastRow(row)) {
      if (editLive) {
        m_pEdit->SetActive(FALSE);
        m_pEdit->Hide();
      }
    } else {
      CString text = GetCellText(row, col);
      // A cell with nothing but spaces counts as empty too.
      text.Trim();
      if (text.IsEmpty()) {
        if (editLive) {
          m_pEdit->SetActive(FALSE);
          m_pEdit->Hide();
        }
        const BOOL wasLocked = UnlockReadOnly();
        SetValueRange(CGXRange(row, col), CString());
        // Locked again only if it was locked on entry, so a caller that had already lifted the
        // lock keeps it lifted.
        if (wasLocked) LockReadOnly();
        SetHintCell(row, col);
        // The flags count from 0, so column 3 clears flag 2. Testing col >= 1 first keeps col - 1
        // from going below zero. The base handler called below then finds the column marked as not
        // filled.
        if (col >= 1 && col - 1 < m_filledColumns.size()) m_filledColumns[col - 1] = false;
      }
    }
  }
  return mteGridBase::OnLeftCell(row, col, newRow, newCol);
}

// These grids load no menu: a right click on the data rows asks for one and none is shown.
BOOL mteStockDataGrid::OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) {
  CRowColArray rows;
  GetRowsWithSelectedCells(rows);
  bool onData = !rows.empty() && row >= GetFirstDataRow();
  // A single selected row above the first data row is enough to suppress the menu request.
  for (ROWCOL selected : rows) onData = onData && selected >= GetFirstDataRow();
  if (onData) ShowContextMenu(point);
  return CGXGridWnd::OnRButtonClickedRowCol(row, col, flags, point);
}

// --- Casting ---

CastingGrid::CastingGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteStockDataGrid(hLanguageResources, hLibraryResources,
                       {{kTextMoldCost, 7, 3}, {kTextScrapRate, -1, 6}, {kTextCastingWallThickness, 12, 0}}, "111", 1,
                       1) {}

void CastingGrid::SetRow(ROWCOL row, double moldCost, double scrapRate, double wallThickness) {
  // The lambda captures by reference, which is fine because InsertFilledRow calls it before
  // returning and does not keep it.
  InsertFilledRow(row, [&] {
    SetNumber(row, 1, moldCost, 4, false);
    SetNumber(row, 2, scrapRate, 1, true);
    SetNumber(row, 3, wallThickness, 1, true);
  });
}

BOOL CastingGrid::OnDeleteKey(const MSG* message) {
  CRowColArray rows;
  GetRowsWithSelectedCells(rows);
  // While any row has selected cells the key ends here and the base class does not get to act on
  // it.
  if (!rows.empty()) return TRUE;
  return mteGridBase::OnDeleteKey(message);
}

// --- Plastic ---

PlasticGrid::PlasticGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteStockDataGrid(hLanguageResources, hLibraryResources,
                       {{kTextDefaultMoldStyle, -1, 2},
                        {kTextMoldStyle, -1, 3},
                        {kTextMoldCost, 7, 4},
                        {kTextScrapRate, -1, 4},
                        {kTextPlasticWallThickness, 0, 6}},
                       "1111", 3, 2) {}

void PlasticGrid::SetupGrid() {
  mteStockDataGrid::SetupGrid();
  // No member holds the radio control, so the registry itself is asked whether a repeated
  // SetupGrid already added it.
  if (!GetRegisteredControl(kCtrlRadio)) RegisterControl(kCtrlRadio, new mteGridRadioBtn(this, 0), FALSE, TRUE);
}

void PlasticGrid::SetRow(ROWCOL row, const CString& moldStyle, double moldCost, double scrapRate,
                         double wallThickness) {
  InsertFilledRow(row, [&] {
    ClearCells(CGXRange(row, 1), TRUE);
    // A single space stands for a marked radio button, an empty text for a cleared one. The mark
    // depends only on the row number, so rows should be added from 1 upwards: another insert at
    // row 1 would push the marked row down with its mark.
    SetRadioCell(row, 1, row == 1 ? u" " : u"");
    SetStaticCell(row, 2, moldStyle);
    SetNumber(row, 3, moldCost, 4, false);
    SetNumber(row, 4, scrapRate, 1, true);
    SetNumber(row, 5, wallThickness, 4, true);
  });
}

BOOL PlasticGrid::OnClickedButtonRowCol(ROWCOL row, ROWCOL col) {
  const ROWCOL rows = GetRowCount();
  if (col == 1 && row > 0 && row <= rows) {
    // Rewriting every row keeps the choice exclusive. DefaultChosen fires when the loop reaches
    // the clicked row, so with three rows and a click on row 2, row 3 is cleared after the handler
    // returns. Clicking the row that is already marked fires it as well.
    for (ROWCOL i = 1; i <= rows; ++i) {
      SetRadioCell(i, 1, i == row ? u" " : u"");
      if (i == row) DefaultChosen(row);
    }
  }
  return mteStockDataGrid::OnClickedButtonRowCol(row, col);
}

BOOL PlasticGrid::OnDeleteKey(const MSG* message) {
  CRowColArray rows;
  GetRowsWithSelectedCells(rows);
  if (!rows.empty()) return TRUE;
  return mteGridBase::OnDeleteKey(message);
}

// --- 3D printing ---

ThreeDPrintingGrid::ThreeDPrintingGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteStockDataGrid(
          hLanguageResources, hLibraryResources,
          {{kTextStructuralMaterialCost, -2, 3}, {kTextPercentInfill, -3, 6}, {kTextAdditiveWallThickness, 0, 0}}, "",
          1, 1) {}

void ThreeDPrintingGrid::SetRow(ROWCOL row, double materialCost, double infill, double wallThickness) {
  // All three values are shown with four decimals, unlike the casting row, where scrap rate and
  // wall thickness have one.
  InsertFilledRow(row, [&] {
    SetNumber(row, 1, materialCost, 4, false);
    SetNumber(row, 2, infill, 4, true);
    SetNumber(row, 3, wallThickness, 4, true);
  });
}

}  // namespace Weldment
