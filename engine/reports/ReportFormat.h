// The texts every report writes the same way: a number for a report cell, a duration as hours, minutes
// and seconds, and whether a quantity text begins with an integer.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

// Two decimals with "." whatever the locale, "," when the engine's unit system uses a decimal comma.
// Below -100000 the text is scientific ("-2.50E+5"); magnitudes below 1e-8 print as zero.
CString FormatReportNumber(double value);

// "HH:MM:SS" with the total hours, at least two digits each: 25.5 hours are "25:30:00". A negative span
// gets a leading "-".
CString FormatDurationHMS(int64_t seconds);

// A number a report printed, read back as the engine's unit system reads it (a decimal comma too). A total
// a report prints of figures it printed (a price per part times the quantity, a column's sum) is worked
// out from these, so that the printed figures add up.
double ReadPrintedNumber(const CString& printed);

// A time kept in minutes as every report prints it: whole minutes and the whole seconds of the fraction
// (truncated, never rounded up), then "HH:MM:SS". 122.8166 minutes are "02:02:49".
CString FormatMinutesHMS(double minutes);

// True when an integer (optional blanks, optional sign, digits, within 32 bits) can be read from the start
// of the text; what follows the number is not looked at ("25 pcs").
bool IsIntegerText(const CString& text);

}  // namespace Weldment
