// The cuts main grid: its unit combo, value headers and the rows the cut page appends.
#include "mteCutsMainGrid.h"

#include "UnitSystemInterface.h"
#include "controls/mteEditorServices.h"
#include "materials/mteMaterialGridLook.h"
#include "mvcDPIScaling.h"
#include "mvuDecimalText.h"

namespace Weldment {

namespace {

// Fills a seven-column grid of cut costs: the base writes the four key columns, and the code here
// writes the value in column 5, its unit combo in column 6 and the extra cost in column 7. Rows
// arrive either as ready texts or with a numeric thickness, and both ways end in the same cell
// writers. SetCostHeader and SetSpeedHeader change only the heading of column 5. SetupGrid creates
// the unit combo that the unit cells refer to by its control id.
constexpr UINT kCutsGridTextCutKey = 4286;
constexpr UINT kCutsGridTextCutHeader = 4085;
constexpr UINT kCutsGridTextUnitHeader = 4368;
constexpr UINT kCutsGridTextExtraCostHeader = 32906;

}  // namespace

mteCutsMainGrid::mteCutsMainGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs, int modify)
    : mteSheetMetalCostMainGrid(hLanguageResources, hLibraryResources, copyAs, modify,
                                {7, kCutCmbId, kCutsGridTextCutKey, kCutsGridTextCutHeader, {5, 7}}) {}

mteCutsMainGrid::~mteCutsMainGrid() {
  // The pair must name the same object and method as in SetupGrid for the subscription to be
  // found. It is removed here because m_unitCopy is destroyed as soon as this body ends.
  if (m_pUnitCombo && m_unitCopy) m_pUnitCombo->GetChangeEvent() -= std::make_pair(m_unitCopy.get(), &ComboEvent::operator());
  UnitComboChanged.Clear();
}

void mteCutsMainGrid::SetupGrid() {
  mteSheetMetalCostMainGrid::SetupGrid();
  // Everything below happens once; a repeated call runs only the base's set-up.
  if (m_pUnitCombo) return;
  m_pUnitCombo = new mteGridCmb(this, m_languageModule, m_libraryModule, 1);
  // The combo calls this separate event object, not UnitComboChanged itself, so it has to live as
  // long as the subscription.
  m_unitCopy = std::make_unique<ComboEvent>(UnitComboChanged);
  m_pUnitCombo->GetChangeEvent() += std::make_pair(m_unitCopy.get(), &ComboEvent::operator());
  m_pUnitCombo->Create(materialgrid::kComboStyle, kUnitsCmbId);
  RegisterControl(kUnitsCmbId, m_pUnitCombo, FALSE, TRUE);
  m_pComboControl6 = m_pUnitCombo;
}

void mteCutsMainGrid::WriteValueHeaders() {
  SetGreyCellText(0, 6, Text(kCutsGridTextUnitHeader));
  SetGreyCellText(0, 7, AppendUnitSuffix(Text(kCutsGridTextExtraCostHeader), 7));
}

void mteCutsMainGrid::WriteUnitCell(ROWCOL row, int unitType) {
  static constexpr int kLengthKinds[] = {0, 20, 23};
  // Guards the table index below. Type 2 reads entry 1 and asks for the symbol of 7 over 20; type
  // 0 or 4 gets an empty static cell without a combo.
  if (unitType < 1 || unitType > 3) {
    SetStaticCell(row, 6, CString());
    return;
  }
  auto units = GetUnitSystem();
  // Without a unit system the cell still becomes a combo cell, only with empty text.
  const CString rate = units ? units->GetRateUnitSymbol(7, kLengthKinds[unitType - 1]) : CString();
  SetControlCell(row, 6, kUnitsCmbId, rate, FALSE);
}

void mteCutsMainGrid::AppendRowFromTexts(const CString& className, const CString& material, const CString& thickness,
                                         const CString& cut, const CString& cost, const CString& extraCost,
                                         int unitType) {
  const ROWCOL row = InsertNumberedRow();
  const CString keys[4] = {className, material, thickness, cut};
  WriteKeyCells(row, keys, true);
  // With only the keys on show, columns 5 to 7 are left unwritten.
  if (!ShowsKeysOnly()) {
    SetNumberCell4(row, 5, cost);
    WriteUnitCell(row, unitType);
    SetNumberCell4(row, 7, extraCost);
  }
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
}

void mteCutsMainGrid::AppendRowFromValues(const CString& className, const CString& material, double thickness,
                                          const CString& cut, const CString& value, const CString& extraCost,
                                          bool fourDecimals, int unitType) {
  const ROWCOL row = InsertNumberedRow();
  CString thicknessText;
  if (thickness > 1e-8) {
    // Ten decimals go into the text first and Display then gets 4 as its limit: 1.5 is passed on
    // as 1.5000000000.
    thicknessText.Format(u"%.10f", thickness);
    thicknessText = mvuDecimalText::Display(thicknessText, m_decimalSeparator, 4);
  }
  const CString keys[4] = {className, material, thicknessText, cut};
  WriteKeyCells(row, keys, false);
  SetNumberCell(row, 5, value, fourDecimals ? 4 : 6);
  WriteUnitCell(row, unitType);
  SetNumberCell4(row, 7, extraCost);
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
}

void mteCutsMainGrid::WriteColumnFiveHeader(const CString& header) {
  // The header cell's own read-only mark is cleared before the text is written, and the grid's
  // lock is set again only if it was set on entry.
  const BOOL wasLocked = UnlockReadOnly();
  CGXStyle writable;
  writable.SetReadOnly(FALSE);
  WriteCellStyle(0, 5, writable);
  SetBoldHeaderCell(0, 5, header);
  if (wasLocked) LockReadOnly();
}

void mteCutsMainGrid::SetCostHeader(const CString& text, int kindA, int kindB) {
  // kindB is tested first, so kindA 7 takes the plain unit suffix only together with kindB -1; 7
  // with 20 goes to the rate suffix.
  if (kindB != -1) {
    WriteColumnFiveHeader(AppendRateUnitSuffix(text, kindA, kindB));
  } else if (kindA == 7) {
    WriteColumnFiveHeader(AppendUnitSuffix(text, 7));
  } else {
    WriteColumnFiveHeader(AppendCostRateSuffix(text, kindA));
  }
}

void mteCutsMainGrid::SetSpeedHeader(const CString& text, int kindA, int kindB) {
  WriteColumnFiveHeader(AppendRateUnitSuffix(text, kindA, kindB));
}

}  // namespace Weldment
