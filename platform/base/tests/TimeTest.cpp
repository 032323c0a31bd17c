// Time spans, calendar times and the pinned clock the date texts are tested with.
#include "base/Time.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

// Runs a test in UTC with "now" pinned, and puts both back afterwards.
class PinnedUtcClock : public ::testing::Test {
 protected:
  // The old TZ is copied before setenv, which may invalidate the pointer from getenv. tzset then
  // makes the C library take up the new zone.
  void SetUp() override {
    const char* tz = getenv("TZ");
    m_hadTz = tz != nullptr;
    if (tz) m_oldTz = tz;
    setenv("TZ", "UTC", 1);
    tzset();
    mrv::SetCurrentTimeOverride(1709629622);  // 5 March 2024, 09:07:02 UTC
  }
  // Runs even after a failed assertion, so neither the pinned time nor the zone leaks into later
  // tests. tzset comes last because it reads the restored variable.
  void TearDown() override {
    mrv::ClearCurrentTimeOverride();
    if (m_hadTz) setenv("TZ", m_oldTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  // Tells an unset TZ from an empty one, which TearDown must restore differently.
  bool m_hadTz = false;
  std::string m_oldTz;
};

}  // namespace

TEST(CTimeSpan, HoursAreThoseWithinTheDay) {
  // 90000 seconds less one day of 86400 leave 3600, so %H and GetHours give 1, while GetTotalHours
  // gives 25.
  const CTimeSpan span(1500 * 60);  // 1500 minutes = 1 day 1 hour
  EXPECT_EQ(span.Format(u"%H:%M:%S"), CString(u"01:00:00"));
  EXPECT_EQ(span.Format(u"[%H:%M:%S]*"), CString(u"[01:00:00]*"));
  EXPECT_EQ(span.Format(u"%D days, 100%%"), CString(u"1 days, 100%"));
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 1);
  EXPECT_EQ(span.GetTotalHours(), 25);
  EXPECT_EQ(span.GetTotalMinutes(), 1500);
  // The four arguments are days, hours, minutes and seconds.
  EXPECT_EQ(CTimeSpan(0, 1, 2, 5).Format(u"%H:%M:%S"), CString(u"01:02:05"));
  EXPECT_EQ(CTimeSpan(2, 3, 4, 5).GetTotalSeconds(), 2 * 86400 + 3 * 3600 + 4 * 60 + 5);
  // A single % at the end of the format is kept as text.
  EXPECT_EQ(CTimeSpan(59).Format(u"%M:%S%"), CString(u"00:59%"));
}

TEST_F(PinnedUtcClock, CurrentTimeFollowsThePinnedClock) {
  const CTime now = CTime::GetCurrentTime();
  EXPECT_EQ(now.GetTime(), 1709629622);
  EXPECT_EQ(_time64(nullptr), 1709629622);
  EXPECT_EQ(now.Format(u"%Y-%m-%d"), CString(u"2024-03-05"));
  EXPECT_EQ(now.Format(u"%d-%m-%Y %H:%M:%S"), CString(u"05-03-2024 09:07:02"));
  EXPECT_EQ(now.GetYear(), 2024);
  EXPECT_EQ(now.GetMonth(), 3);
  EXPECT_EQ(now.GetDay(), 5);
  EXPECT_EQ(now.GetHour(), 9);
  EXPECT_EQ(now.GetMinute(), 7);
  EXPECT_EQ(now.GetSecond(), 2);
  // CTime counts weekdays from Sunday = 1, so Tuesday is 3; SYSTEMTIME counts from Sunday = 0, so
  // wDayOfWeek below is 2.
  EXPECT_EQ(now.GetDayOfWeek(), 3);  // Tuesday
  // The locale's form: never spelled out, but it carries the year.
  EXPECT_GE(now.Format(u"%c").Find(u"2024"), 0);
  EXPECT_TRUE(now.Format(u"").IsEmpty());

  SYSTEMTIME st{};
  GetLocalTime(&st);
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wMonth, 3);
  EXPECT_EQ(st.wDay, 5);
  EXPECT_EQ(st.wDayOfWeek, 2);
  EXPECT_EQ(st.wHour, 9);
  EXPECT_EQ(st.wSecond, 2);

  EXPECT_EQ(CTime(2024, 3, 5, 9, 7, 2), now);
  // Each of day, hour, minute and second is one higher, which makes the difference 90061 seconds.
  EXPECT_EQ(CTime(2024, 3, 6, 10, 8, 3) - now, CTimeSpan(1, 1, 1, 1));
  EXPECT_EQ(CTime(st), now);
}

TEST(CTime, ClearedOverrideReturnsToTheRealClock) {
  // Zero is a valid pinned time and does not mean "no override"; only the clear call ends the
  // pinning.
  mrv::SetCurrentTimeOverride(0);
  EXPECT_EQ(_time64(nullptr), 0);
  mrv::ClearCurrentTimeOverride();
  EXPECT_GT(CTime::GetCurrentTime().GetYear(), 2020);
}

TEST(FileTimeToSystemTime, RoundTripsAndRejectsImpossibleDates) {
  // The weekday stands third, before the day, and is given as 0. The conversion ignores it: coming
  // back, it is 4, the Thursday that 29 February 2024 was.
  SYSTEMTIME st{2024, 2, 0, 29, 23, 59, 58, 123};
  FILETIME ft{};
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  // Unix time has whole seconds, so the 123 ms are dropped here, though the FILETIME itself keeps
  // them.
  EXPECT_EQ(mrv::UnixTimeFromFileTime(ft), 1709251198);
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, 2024);
  EXPECT_EQ(back.wDay, 29);
  EXPECT_EQ(back.wMilliseconds, 123);
  EXPECT_EQ(back.wDayOfWeek, 4);

  SYSTEMTIME feb30{2023, 2, 0, 29, 0, 0, 0, 0};  // 2023 is no leap year
  EXPECT_FALSE(SystemTimeToFileTime(&feb30, &ft));
  FILETIME later = mrv::FileTimeFromUnixTime(1709251199);
  // With ft still at 23:59:58.123 from the first conversion, it lies 877 ms before the later time.
  EXPECT_EQ(CompareFileTime(&ft, &later), -1);
  EXPECT_EQ(CompareFileTime(&later, &later), 0);
}

TEST(GetTickCount64, NeverGoesBack) {
  const ULONGLONG first = GetTickCount64();
  mrv::SetCurrentTimeOverride(0);  // the wall clock does not move the tick count
  const ULONGLONG second = GetTickCount64();
  mrv::ClearCurrentTimeOverride();
  EXPECT_GE(second, first);
  EXPECT_GT(first, 0u);
}
