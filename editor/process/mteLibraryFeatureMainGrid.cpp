// The library feature cost table: columns, key cells, the entry row.
#include "mteLibraryFeatureMainGrid.h"

#include "controls/mteCellControlIds.h"
#include "controls/mteGridCmb.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mteProcessGridSupport.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"

namespace Weldment {

// Shows costs keyed by class, material and feature, with the cost itself in column 4.
// ApplyGridSettings empties the table, stored rows are then added one by one, and the entry row
// comes last. That order matters because every row is appended at the end and ResetEntryRowCells
// takes the last row to be the entry row. The feature combo is made in SetupGrid and asks the page
// for its list through FeatureComboChanged.
mteLibraryFeatureMainGrid::mteLibraryFeatureMainGrid(HINSTANCE languageModule, HINSTANCE libraryModule)
    : mteProcessMainGrid(languageModule, libraryModule, 4, true) {
  SetRequiredColumns("1111");
}

mteLibraryFeatureMainGrid::~mteLibraryFeatureMainGrid() { FeatureComboChanged.Clear(); }

void mteLibraryFeatureMainGrid::ApplyGridSettings() {
  SetColCount(4);
  SetRowCount(0);
  SetGreyCellText(0, 1, mvuLoadString(m_languageModule, 4018));
  SetGreyCellText(0, 2, mvuLoadString(m_languageModule, 4046));
  SetGreyCellText(0, 3, mvuLoadString(m_languageModule, 4140));
  SetGreyCellText(0, 4, AppendCostRateSuffix(mvuLoadString(m_languageModule, 4036), 13));
  mteProcessMainGrid::ApplyGridSettings();
}

void mteLibraryFeatureMainGrid::SetupGrid() {
  mteProcessMainGrid::SetupGrid();
  // A repeated setup keeps the existing combo instead of making a second one.
  if (m_pFeatureCombo) return;
  m_pFeatureCombo = MakeKeyCombo(mteLibraryFeaturesCmbId, 1, mvuLoadString(m_languageModule, 4178), FeatureComboChanged);
  // Opens only once the material to its left is chosen.
  m_pFeatureCombo->SetUserData(m_pMaterialCombo);
  m_pComboControl3 = m_pFeatureCombo;
}

void mteLibraryFeatureMainGrid::ResetContents() {
  // The combos exist only after SetupGrid, so hiding them is skipped when the table is reset
  // earlier; the rows are cleared either way.
  if (m_pClassCombo && m_pMaterialCombo && m_pFeatureCombo) HideCombos();
  ClearRows();
}

int mteLibraryFeatureMainGrid::GetColumnKind(ROWCOL column) {
  switch (column) {
    case 0: return 1;
    case 4: return 6;
    default: return 0;
  }
}

void mteLibraryFeatureMainGrid::AddFeatureCostRow(const CString& classText, const CString& material,
                                                  const CString& feature, const CString& cost) {
  // The row count leaves out heading row 0, so the first row added to an empty table is row 1.
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetRowNumber(row);
  processgrid::WriteComboCell(*this, row, 1, mteMaterialGeneralCmbId, classText, false);
  processgrid::WriteComboCell(*this, row, 2, mteMaterialUserNameCmbId, material, false);
  processgrid::WriteComboCell(*this, row, 3, mteLibraryFeaturesCmbId, feature, false);
  SetNumberCellColored(row, 4, cost, 4, kWhite);
  SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
}

void mteLibraryFeatureMainGrid::AppendEntryRow() {
  const ROWCOL row = GetRowCount() + 1;
  InsertRows(row, 1);
  SetRowNumber(row);
  WriteClassKeyCell(row);
  processgrid::WriteComboCell(*this, row, 3, mteLibraryFeaturesCmbId, CString(), false);
  processgrid::WriteComboCell(*this, row, 2, mteMaterialUserNameCmbId, CString(), false);
  SetNumberCellColored(row, 4, CString(), 4, kWhite);
  SetRowHeight(row, row, mvcScaleX(kProcessRowHeight));
}

void mteLibraryFeatureMainGrid::ResetEntryRowCells(int bits) {
  const ROWCOL row = GetRowCount();
  // Without rows the last row would be row 0, and the resets below would overwrite the headings.
  if (row == 0) return;
  if (bits & 4) WriteClassKeyCell(row);
  // The bits combine: 3 empties material and feature but keeps the class, as suits a change of
  // class.
  if (bits & 2) processgrid::WriteComboCell(*this, row, 2, mteMaterialUserNameCmbId, CString(), false);
  if (bits & 1) processgrid::WriteComboCell(*this, row, 3, mteLibraryFeaturesCmbId, CString(), false);
}

// Works on the row it is given, not on the last one as ResetEntryRowCells does. Bits 5, for
// example, reset columns 1 and 3 and leave column 2.
void mteLibraryFeatureMainGrid::ResetEntryRowTextColors(int bits, ROWCOL row) {
  if (bits & 4) ResetCellTextColor(row, 1);
  if (bits & 2) ResetCellTextColor(row, 2);
  if (bits & 1) ResetCellTextColor(row, 3);
}

void mteLibraryFeatureMainGrid::DropDownMaterialCombo(ROWCOL row) { DropDownCombo(m_pMaterialCombo, row, 2); }

void mteLibraryFeatureMainGrid::DropDownFeatureCombo(ROWCOL row) { DropDownCombo(m_pFeatureCombo, row, 3); }

}  // namespace Weldment
