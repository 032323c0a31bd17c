// The bends main grid: its cost header and the rows the bend page appends.
#include "mteBendsMainGrid.h"

#include "materials/mteMaterialGridLook.h"
#include "mvcDPIScaling.h"
#include "mvuDecimalText.h"

namespace Weldment {

namespace {

// Adapts the shared cost grid to bends, with the bend operation as fourth key and the cost in
// column 5. Both append methods insert a numbered row, write the four keys and then the cost; they
// differ in whether the thickness arrives as text or as a number.
constexpr UINT kBendsGridTextBendKey = 4288;
constexpr UINT kBendsGridTextBendHeader = 4091;
constexpr UINT kBendsGridTextCostHeader = 4022;

}  // namespace

mteBendsMainGrid::mteBendsMainGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs, int modify)
    : mteSheetMetalCostMainGrid(hLanguageResources, hLibraryResources, copyAs, modify,
                                {5, kBendCmbId, kBendsGridTextBendKey, kBendsGridTextBendHeader, {5}}) {}

void mteBendsMainGrid::WriteValueHeaders() { SetGreyCellText(0, 5, AppendCostRateSuffix(Text(kBendsGridTextCostHeader), 5)); }

void mteBendsMainGrid::AppendRowFromTexts(const CString& className, const CString& material, const CString& thickness,
                                          const CString& bend, const CString& cost) {
  const ROWCOL row = InsertNumberedRow();
  const CString keys[4] = {className, material, thickness, bend};
  WriteKeyCells(row, keys, true);
  // A grid that shows just its keys gets no cost written.
  if (!ShowsKeysOnly()) SetNumberCell4(row, 5, cost);
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
}

void mteBendsMainGrid::AppendRowFromValues(const CString& className, const CString& material, double thickness,
                                           const CString& bend, const CString& cost) {
  const ROWCOL row = InsertNumberedRow();
  CString thicknessText;
  // A thickness of 1e-8 or less leaves the text empty instead of showing a zero. Larger values are
  // written with ten decimals first, then Display shapes them with the grid's separator.
  if (thickness > 1e-8) {
    thicknessText.Format(u"%.10f", thickness);
    thicknessText = mvuDecimalText::Display(thicknessText, m_decimalSeparator, 4);
  }
  const CString keys[4] = {className, material, thicknessText, bend};
  WriteKeyCells(row, keys, false);
  SetNumberCell4(row, 5, cost);
  SetRowHeight(row, row, mvcScaleX(materialgrid::kEntryRowHeight));
}

}  // namespace Weldment
