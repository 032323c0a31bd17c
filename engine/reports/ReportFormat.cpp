// The texts every report writes the same way.
#include "ReportFormat.h"

#include <cstdlib>
#include <limits>

#include "EngineAccessors.h"
#include "UnitSystemInterface.h"
#include "mvuDateTimeHelpers.h"
#include "mvuTextHelpers.h"

namespace Weldment {

CString FormatReportNumber(double value) {
  // The upper limit is the value itself: every value above the lower limit prints in fixed notation.
  CString text = mvuFormatDouble(value, 2, true, -100000.0, value);
  const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (units != nullptr && units->UsesDecimalComma()) text.Replace(u".", u",");
  return text;
}

CString FormatDurationHMS(int64_t seconds) {
  // Whole days count as hours: a day-of-time clock would print 25.5 hours as "01:30:00".
  const bool negative = seconds < 0;
  const uint64_t total = negative ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
  CString text;
  text.Format(u"%s%02llu:%02llu:%02llu", negative ? u"-" : u"", static_cast<unsigned long long>(total / 3600),
              static_cast<unsigned long long>(total / 60 % 60), static_cast<unsigned long long>(total % 60));
  return text;
}

double ReadPrintedNumber(const CString& printed) {
  if (const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem()) return units->ParseNumber(printed);
  CString invariant = printed;
  invariant.Replace(u",", u".");
  return std::strtod(invariant.ToUtf8().c_str(), nullptr);
}

CString FormatMinutesHMS(double minutes) {
  CTimeSpan span;
  mvuMinutesToTimeSpan(minutes, span);
  return FormatDurationHMS(span.GetTotalSeconds());
}

bool IsIntegerText(const CString& text) {
  const std::u16string_view units = text.view();
  size_t at = 0;
  while (at < units.size() && (units[at] == u' ' || (units[at] >= u'\t' && units[at] <= u'\r'))) ++at;
  bool negative = false;
  if (at < units.size() && (units[at] == u'+' || units[at] == u'-')) negative = units[at++] == u'-';
  const size_t first = at;
  int64_t value = 0;
  while (at < units.size() && units[at] >= u'0' && units[at] <= u'9') {
    value = value * 10 + (units[at] - u'0');
    // Past the 32-bit range the stream's extraction fails; so does this.
    if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + (negative ? 1 : 0)) return false;
    ++at;
  }
  return at > first;
}

}  // namespace Weldment
