// The calculation texts tree rows show as tooltips: a total as count times the amount per unit, and the
// name of a machining operation kind.
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "base/WinTypes.h"

// "<total> = <count>  * <total / count>" with the per-unit amount as quantity kind 9. A count below 1 is
// taken as 1, as the engine's formula texts do, so no text shows inf or NaN.
void FormatPerUnitFormula(double total, int32_t count, CString& text);
// The same with the per-unit amount as quantity kind 17.
void FormatPerUnitFormula17(double total, int32_t count, CString& text);
// "<total> = <count>  * ( <first> + <second> ) <unit 7>/<unit 27>".
void FormatSumPerUnitFormula(double total, double first, double second, int32_t count, CString& text);
// Kinds 1, 2 and 3 name their operation; any other kind leaves `text` as it was.
void GetOperationKindText(HMODULE resources, int kind, CString& text);
