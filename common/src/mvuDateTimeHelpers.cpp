// Date stamps and minute-to-time-span conversion.
#include "mvuDateTimeHelpers.h"

#include <cmath>
#include <ctime>

CString mvuCurrentDateTimeText() {
  // One conversion to local time for all six fields (each CTime field getter converts on its own; every
  // costing pass stamps its time). A time that cannot be converted reads 0-0-0 -1:-1:-1, as field by field.
  const CTime now = CTime::GetCurrentTime();
  tm local{};
  const bool converted = now.GetLocalTm(&local) != nullptr;
  auto field = [&](int value, int failed) { return converted ? value : failed; };
  CString text;
  text.Format(u"%d-%d-%d %d:%d:%d", field(local.tm_mday, 0), field(local.tm_mon + 1, 0),
              field(local.tm_year + 1900, 0), field(local.tm_hour, -1), field(local.tm_min, -1),
              field(local.tm_sec, -1));
  return text;
}

void mvuMinutesToTimeSpan(double minutes, CTimeSpan& span) {
  const double whole = std::trunc(minutes);
  const double seconds = whole * 60.0 + std::trunc((minutes - whole) * 60.0);
  span = CTimeSpan(static_cast<__time64_t>(seconds));
}
