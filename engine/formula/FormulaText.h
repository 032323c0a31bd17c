// The calculation texts shown beside every cost ("cost = time * rate"): free functions that render a cost
// and the factors the caller already computed through the engine's unit system. They keep no state and
// compute no cost. Each builder replaces the content of `text`; FormatDuration and FormatTimePerLength
// return a new text.
#pragma once

#include <cstdint>

#include "base/CString.h"

class UnitSystemInterface;

namespace Weldment {

class mvmFormulaText;

void FormatCurrency(CString& text, double cost);
void FormatPartCostFormula(CString& text, double cost, double valuePerPart);
void FormatAssemblyCostFormula(CString& text, double cost, double valuePerAssembly);
void FormatLengthCostFormula(CString& text, double cost, double length, double rate);
void FormatAreaCostFormula(CString& text, double cost, double area, double rate);
void FormatWeightCostFormula(CString& text, double cost, double mass, double rate);
void FormatStrokeCostFormula(CString& text, double cost, int32_t count, double rate);
void FormatTimeOperationCostFormula(CString& text, double cost, double minutes, double rate);
void FormatComponentCostFormula(CString& text, double cost, int32_t count, double valuePerComponent);
void FormatAssemblyOperationCostFormula(CString& text, double cost, double rate, int32_t count, double seconds);
void FormatPerUnitCostFormula(CString& text, double total, int32_t count);
void FormatPerFeatureCostFormula(CString& text, double total, int32_t count);
void FormatLibraryFeatureCostFormula(CString& text, double total, int32_t count);
// distribution 0 per total quantity, 1 per lot, other per part (per assembly when `perAssembly` is 1).
void FormatSetupCostPerPartFormula(CString& text, double cost, double setupValue, int32_t lotSize,
                                   int32_t totalQuantity, int32_t distribution, uint8_t perAssembly);
void FormatSetupCostShareFormula(CString& text, double cost, int32_t count);
void FormatLotSetupCostFormula(CString& text, double cost, double rate1, double rate2, double hours,
                               int32_t divisor);
void FormatSumTimesValueFormula(CString& text, double cost, double rate1, double rate2, double minutes);
// With `shopRateApplied` the time is priced at the shop rate, else at rate 1 + rate 2. The end-cut feature
// uses this builder too.
void FormatTimeCostFormula(CString& text, double cost, double minutes, double rate1, double rate2, double shopRate,
                           uint8_t shopRateApplied);
// The same text through the given unit system; bare numbers without one.
void FormatTimeCostFormulaWithUnits(CString& text, const UnitSystemInterface* units, double cost, double minutes,
                                    double rate1, double rate2, double shopRate, uint8_t shopRateApplied);
// The same text, written when first read with what the engine's unit system answers now; written now when
// the unit system cannot freeze its answers.
void FormatTimeCostFormula(mvmFormulaText& text, double cost, double minutes, double rate1, double rate2,
                           double shopRate, uint8_t shopRateApplied);
void FormatCutPathTimeCostFormula(CString& text, double cost, double length, double timePerLength, double rate1,
                                  double rate2, double shopRate, uint8_t shopRateApplied);
// method 1 by quantity (in unit kind `unitKind`), 2 by count, other: no middle text.
void FormatCutCostFormula(CString& text, double cost, double quantity, int32_t count, int32_t method,
                          double addedCost, int32_t unitKind, double rate);
void FormatCutTimeCostFormula(CString& text, double cost, double quantity, int32_t count, int32_t method,
                              double timePerUnit, double rate1, double rate2, double addedCost, int32_t unitKind);
void FormatWeldBeadCostFormula(CString& text, double cost, double length, double rate);
// With `smallInScientific`, a volume below 0.0001 is shown in exponent notation.
void FormatVolumeCostFormula(CString& text, double cost, double volume, double rate, uint8_t smallInScientific);
void FormatVolume(CString& text, double volume);
// Minutes as seconds (below 1), minutes (below 60) or hours.
CString FormatDuration(double minutes);
CString FormatTimePerLength(double timePerLength);

}  // namespace Weldment
