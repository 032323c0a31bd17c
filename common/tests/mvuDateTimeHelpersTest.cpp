// Date stamps and minute-to-time-span conversion.
#include <gtest/gtest.h>

#include "mvuDateTimeHelpers.h"

TEST(mvuCurrentDateTimeText, NoLeadingZeros) {
  // A local time built from fields reads back the same fields whatever the time zone.
  const CTime pinned(2024, 3, 5, 7, 8, 9);
  mrv::SetCurrentTimeOverride(pinned.GetTime());
  EXPECT_EQ(mvuCurrentDateTimeText(), CString(u"5-3-2024 7:8:9"));
  mrv::ClearCurrentTimeOverride();
}

TEST(mvuMinutesToTimeSpan, WholeAndFractionalMinutes) {
  struct Case {
    double minutes;
    long long seconds;
  };
  const Case cases[] = {{0.0, 0}, {1.5, 90}, {2.999, 179}, {1500.0, 90000}, {0.01, 0}};
  for (const Case& c : cases) {
    CTimeSpan span(-7);
    mvuMinutesToTimeSpan(c.minutes, span);
    EXPECT_EQ(span.GetTotalSeconds(), c.seconds) << c.minutes;
  }
}
