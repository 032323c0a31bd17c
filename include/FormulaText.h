// Formula text: the short texts that show how a cost was calculated ("cost = time * rate"), built from
// numbers the caller already computed. No state, no costing. Numbers are rendered through the engine's
// unit system (Weldment::GetUnitSystem) with its unit texts and decimal separator. Each builder replaces
// the content of `text`.
//
// Implemented in engine/formula (the formula-text work); this header is the agreement its callers (the
// operations, setups, features, custom operations and bodies) build against.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

// The cost alone, as money with 4 decimals.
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
// total = count * total / count; a count of 0 is taken as 1.
void FormatPerUnitCostFormula(CString& text, double total, int32_t count);
void FormatPerFeatureCostFormula(CString& text, double total, int32_t count);
void FormatLibraryFeatureCostFormula(CString& text, double total, int32_t count);
void FormatSetupCostPerPartFormula(CString& text, double cost, double setupValue, int32_t lotSize,
                                   int32_t totalQuantity, int32_t distribution, bool flag);
void FormatSetupCostShareFormula(CString& text, double cost, int32_t count);
void FormatLotSetupCostFormula(CString& text, double cost, double rate1, double rate2, double hours,
                               int32_t divisor);
// cost = (rate1 + rate2) * duration: the setups of machined features and the weld setup.
void FormatSumTimesValueFormula(CString& text, double cost, double rate1, double rate2, double minutes);
// shopRateApplied: cost = duration * shopRate; else cost = duration * (rate1 + rate2).
void FormatTimeCostFormula(CString& text, double cost, double minutes, double rate1, double rate2, double shopRate,
                           bool shopRateApplied);
void FormatCutPathTimeCostFormula(CString& text, double cost, double length, double timePerLength, double rate1,
                                  double rate2, double shopRate, bool shopRateApplied);
void FormatCutCostFormula(CString& text, double cost, double quantity, int32_t count, int32_t method,
                          double addedCost, int32_t unitKind, double rate);
void FormatCutTimeCostFormula(CString& text, double cost, double quantity, int32_t count, int32_t method,
                              double timePerUnit, double rate1, double rate2, double addedCost, int32_t unitKind);
void FormatWeldBeadCostFormula(CString& text, double cost, double length, double rate);
// scientific: small costs switch to scientific notation.
void FormatVolumeCostFormula(CString& text, double cost, double volume, double rate, bool scientific);
void FormatVolume(CString& text, double volume);

// Seconds below 1 minute, minutes up to 60, hours from 60 on.
CString FormatDuration(double minutes);
CString FormatTimePerLength(double timePerLength);

}  // namespace Weldment
