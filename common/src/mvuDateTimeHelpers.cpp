// Date stamps and minute-to-time-span conversion.
#include "mvuDateTimeHelpers.h"

#include <cmath>

CString mvuCurrentDateTimeText() {
  const CTime now = CTime::GetCurrentTime();
  auto dateField = [](int value) { return value < 0 ? 0 : value; };
  CString text;
  text.Format(u"%d-%d-%d %d:%d:%d", dateField(now.GetDay()), dateField(now.GetMonth()), dateField(now.GetYear()),
              now.GetHour(), now.GetMinute(), now.GetSecond());
  return text;
}

void mvuMinutesToTimeSpan(double minutes, CTimeSpan& span) {
  const double whole = std::trunc(minutes);
  const double seconds = whole * 60.0 + std::trunc((minutes - whole) * 60.0);
  span = CTimeSpan(static_cast<__time64_t>(seconds));
}
