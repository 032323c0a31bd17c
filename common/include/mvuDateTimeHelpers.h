// Date stamps and minute-to-time-span conversion.
#pragma once

#include "base/CString.h"
#include "base/Time.h"

// The current local date and time as "day-month-year hour:minute:second" without leading zeros; a part
// that cannot be obtained shows as 0 (date) or -1 (time).
CString mvuCurrentDateTimeText();

// Whole minutes times 60 plus the fraction of a minute in whole seconds (truncated).
void mvuMinutesToTimeSpan(double minutes, CTimeSpan& span);
