// The cut-plate cost table: columns by mode, key cells, the entry row, row colours and its two row
// commands.
#include "mteMachiningCutPlateMainGrid.h"

#include "controls/mteCellControlIds.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXFont.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mteProcessGridSupport.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "ui/ctl/CMenu.h"

namespace Weldment {

// Shows cut-plate costs keyed by class, material, operation and thickness, with a cost column only
// in some modes. The base receives 5 when copyAs and modify are both 0, otherwise 0. Stored rows
// come in through AddCostRow and the entry row is appended after them, since BlankEntryRow and
// ResetEntryRowCells work on the last row. Combo lists, added entry rows and the two row commands
// are passed to the page through events, which the destructor clears.
mteMachiningCutPlateMainGrid::mteMachiningCutPlateMainGrid(HINSTANCE languageModule, HINSTANCE libraryModule,
                                                           int copyAs, int modify)
    : mteProcessMainGrid(languageModule, libraryModule, copyAs == 0 && modify == 0 ? 5 : 0, false) {
  SetRequiredColumns("11111");
}

mteMachiningCutPlateMainGrid::~mteMachiningCutPlateMainGrid() {
  OperationComboChanged.Clear();
  ThicknessComboChanged.Clear();
  CopyAsRequested.Clear();
  ModifyRequested.Clear();
  EntryRowAdded.Clear();
}

void mteMachiningCutPlateMainGrid::ApplyGridSettings() {
  mteProcessMainGrid::ApplyGridSettings();
  SetColCount(ColumnCount());
  SetRowCount(0);
  SetGreyCellText(0, 1, mvuLoadString(m_languageModule, 4018));
  SetGreyCellText(0, 2, mvuLoadString(m_languageModule, 4046));
  SetGreyCellText(0, 3, mvuLoadString(m_languageModule, 4145));
  SetGreyCellText(0, 4, mvuLoadString(m_languageModule, GetNumberFormatFlag() ? 4063 : 4066));
  // Cost per length: the currency over the length unit (the rate of kind 12 over 0 had no currency).
  if (HasCostColumn()) SetGreyCellText(0, 5, AppendRateUnitSuffix(mvuLoadString(m_languageModule, 4168), 7, 0));
  // The base settings run a second time because the first run came before the column count and
  // headings were set.
  mteProcessMainGrid::ApplyGridSettings();
}

void mteMachiningCutPlateMainGrid::SetupGrid() {
  mteProcessMainGrid::SetupGrid();
  // The operation combo stands for both combos made below: once it exists, a repeated setup makes
  // neither again.
  if (m_pOperationCombo) return;
  m_pOperationCombo = MakeKeyCombo(mteMachineOperationCmbId, 1, mvuLoadString(m_languageModule, 4173), OperationComboChanged);
  m_pThicknessCombo = MakeKeyCombo(mteThicknessCmbId, 1, CString(), ThicknessComboChanged);
  // Ties the thickness combo to the operation combo, the key in the column to its left.
  m_pThicknessCombo->SetUserData(m_pOperationCombo);
  m_pComboControl3 = m_pOperationCombo;
  m_pComboControl4 = m_pThicknessCombo;
}

void mteMachiningCutPlateMainGrid::ResetContents() {
  // Hiding needs all four combos, which exist only after SetupGrid. The rows are cleared in either
  // case.
  if (m_pClassCombo && m_pMaterialCombo && m_pOperationCombo && m_pThicknessCombo) HideCombos();
  ClearRows();
}

int mteMachiningCutPlateMainGrid::GetColumnKind(ROWCOL column) {
  switch (column) {
    case 0: return 1;
    case 4:
    case 5: return 4;
    default: return 0;
  }
}

const CString& mteMachiningCutPlateMainGrid::AnyKeyText() {
  // A separate flag records the load, so that even an empty text is looked up only once.
  if (!m_anyKeyTextLoaded) {
    m_anyKeyText = mvuLoadString(m_languageModule, kTextAnyKey);
    m_anyKeyTextLoaded = true;
  }
  return m_anyKeyText;
}

void mteMachiningCutPlateMainGrid::WriteKeyCell(ROWCOL row, ROWCOL column, WORD control, const CString& text) {
  // The match is on the displayed text, so a caller must pass the same language text that
  // AnyKeyText loads. Such a cell becomes a read-only static in italics and offers no list; any
  // other text gets the column's combo.
  if (text == AnyKeyText()) {
    CGXStyle style;
    style.SetControl(kCtrlStatic).SetReadOnly(TRUE).SetInterior(kProcessComboInterior).SetValue(text);
    style.SetTextColor(kHintTextColor).SetFont(CGXFont().SetItalic(TRUE));
    WriteCellStyle(row, column, style);
  } else {
    processgrid::WriteComboCell(*this, row, column, control, text, false);
  }
}

void mteMachiningCutPlateMainGrid::AddCostRow(const CString& classText, const CString& material,
                                              const CString& operation, const CString& thickness,
                                              const CString& cost) {
  // Appends below the last row, so stored rows must be added before the entry row or the entry row
  // would no longer be last.
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetRowNumber(row);
  WriteKeyCell(row, 1, mteMaterialGeneralCmbId, classText);
  WriteKeyCell(row, 2, mteMaterialUserNameCmbId, material);
  WriteKeyCell(row, 3, mteMachineOperationCmbId, operation);
  WriteKeyCell(row, 4, mteThicknessCmbId, thickness);
  if (HasCostColumn()) SetNumberCellColored(row, 5, cost, 2, kWhite);
  SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
}

void mteMachiningCutPlateMainGrid::WriteEmptyKeyCells(ROWCOL row) {
  processgrid::WriteComboCell(*this, row, 2, mteMaterialUserNameCmbId, CString(), false);
  processgrid::WriteComboCell(*this, row, 3, mteMachineOperationCmbId, CString(), false);
  processgrid::WriteComboCell(*this, row, 4, mteThicknessCmbId, CString(), false);
}

void mteMachiningCutPlateMainGrid::AppendEntryRow() {
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetRowNumber(row);
  // Clears the data pointer on the row's heading cell, so the entry row carries no item data.
  SetCellItemData(row, 0, nullptr);
  WriteClassKeyCell(row);
  WriteEmptyKeyCells(row);
  if (HasCostColumn()) SetNumberCellColored(row, 5, CString(), 2, kWhite);
  SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
  // Raised only when every cell of the row is written, so a handler finds it complete.
  EntryRowAdded();
  RelayoutParent();
}

// Reuses the present last row instead of inserting one. The cost cell keeps its content and
// EntryRowAdded is not raised.
void mteMachiningCutPlateMainGrid::BlankEntryRow() {
  const ROWCOL row = GetRowCount();
  if (row == 0) return;
  SetRowNumber(row);
  SetCellItemData(row, 0, nullptr);
  WriteClassKeyCell(row);
  WriteEmptyKeyCells(row);
}

int mteMachiningCutPlateMainGrid::ResetEntryRowCells(int bits) {
  const ROWCOL row = GetRowCount();
  // Keeps the resets away from heading row 0. The answer depends on the bits alone, so it is the
  // same as when rows exist.
  if (row == 0) return bits & 1;
  if (bits & 8) WriteClassKeyCell(row);
  // Bits 7 empty material, operation and thickness, keep the class and return 1; bits 8 rewrite
  // only the class and return 0.
  if (bits & 4) processgrid::WriteComboCell(*this, row, 2, mteMaterialUserNameCmbId, CString(), false);
  if (bits & 2) processgrid::WriteComboCell(*this, row, 3, mteMachineOperationCmbId, CString(), false);
  if (bits & 1) processgrid::WriteComboCell(*this, row, 4, mteThicknessCmbId, CString(), false);
  return bits & 1;
}

void mteMachiningCutPlateMainGrid::DropDownMaterialCombo(ROWCOL row) { DropDownCombo(m_pMaterialCombo, row, 2); }

void mteMachiningCutPlateMainGrid::DropDownOperationCombo(ROWCOL row) { DropDownCombo(m_pOperationCombo, row, 3); }

void mteMachiningCutPlateMainGrid::RefreshThicknessCombo(ROWCOL row) {
  // The combo may not exist yet or may have no window.
  if (!m_pThicknessCombo || !m_pThicknessCombo->m_hWnd) return;
  // Init points the combo at the thickness cell of this row first, so the notification that
  // follows concerns the right cell.
  m_pThicknessCombo->Init(row, 4);
  m_pThicknessCombo->NotifySelectionChanged();
}

void mteMachiningCutPlateMainGrid::HighlightRow(ROWCOL row) { PaintRow(row, 5, kHighlightInterior); }

void mteMachiningCutPlateMainGrid::MarkRowGreen(ROWCOL row) { PaintRow(row, 5, kProcessGreenInterior); }

// The operation column stays white: it is the one key the user edits most.
void mteMachiningCutPlateMainGrid::RestoreRowColors(ROWCOL row) {
  for (ROWCOL column = 1; column <= GetColCount(); ++column) {
    // Columns 1, 2 and 4 get the combo colour; 3 and, where present, 5 turn white. This undoes the
    // colours of HighlightRow and MarkRowGreen.
    const bool grey = column == 1 || column == 2 || column == 4;
    WriteCellStyle(row, column, CGXStyle().SetInterior(grey ? kProcessComboInterior : kWhite));
  }
}

BOOL mteMachiningCutPlateMainGrid::GetSelectedRowNumbers(CRowColArray& rows, ROWCOL& firstRow, ROWCOL& count) const {
  rows.clear();
  GetRowsWithSelectedCells(rows);
  // An empty selection answers first row 0, which is the heading row and so no data row. For
  // collected rows 3, 5 and 6 the answers are 3 and a count of 3.
  firstRow = rows.empty() ? 0 : rows.front();
  count = static_cast<ROWCOL>(rows.size());
  return !rows.empty();
}

BOOL mteMachiningCutPlateMainGrid::LoadContextMenu(CMenu& menu) {
  // The scope must last until LoadMenu returns, because the menu is looked up during that call.
  mvuResourceScope scope(m_languageModule);
  return menu.LoadMenu(kContextMenu);
}

BOOL mteMachiningCutPlateMainGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // A menu command has a zero lParam and a zero high word. Control notifications carry the
  // control's handle in lParam, and accelerators have 1 in the high word, so both go to the base.
  if (lParam == 0 && HIWORD(wParam) == 0 && (id == kCmdCopyRows || id == kCmdMoveRows)) {
    CommandReceived(wParam, lParam);
    // A CommandReceived handler can refuse the command by clearing the accepted flag. The flag is
    // set again at once so that the refusal covers this command only, and FALSE reports it as not
    // handled.
    if (!IsCommandAccepted()) {
      SetCommandAccepted(TRUE);
      return FALSE;
    }
    if (id == kCmdCopyRows) {
      CopyAsRequested();
    } else {
      ModifyRequested();
    }
    return TRUE;
  }
  return mteProcessMainGrid::OnCommand(wParam, lParam);
}

WORD mteMachiningCutPlateMainGrid::KeyControl(ROWCOL column) const {
  // The leading 0 fills the place of heading column 0, so the column number is the index: column 4
  // gives the thickness combo, while column 5 has no key control and gives 0.
  static constexpr WORD kControls[] = {0, mteMaterialGeneralCmbId, mteMaterialUserNameCmbId, mteMachineOperationCmbId,
                                       mteThicknessCmbId};
  return column >= 1 && column <= 4 ? kControls[column] : 0;
}

}  // namespace Weldment
