// Times as the system's code sees them: the Win32 SYSTEMTIME/FILETIME structures and clocks, the
// 64-bit C time, and the ATL CTime (a local calendar time in whole seconds) and CTimeSpan. Tests pin
// "now" with SetCurrentTimeOverride so that date texts can be checked.
#pragma once

#include <ctime>

#include "base/CString.h"
#include "base/WinTypes.h"

typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;      // 1-12
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

// 100-nanosecond intervals since 1 January 1601 (UTC).
typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef int64_t __time64_t;

PLATFORM_API void GetLocalTime(LPSYSTEMTIME lpSystemTime);
PLATFORM_API void GetSystemTime(LPSYSTEMTIME lpSystemTime);
PLATFORM_API void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
// Milliseconds since an unspecified start, from a monotonic clock; the 32-bit form wraps after 49.7 days.
PLATFORM_API DWORD GetTickCount();
PLATFORM_API ULONGLONG GetTickCount64();
// Seconds since 1970 (UTC); also stored through `timer` when it is not null.
PLATFORM_API __time64_t _time64(__time64_t* timer);

PLATFORM_API BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
PLATFORM_API BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
PLATFORM_API LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

namespace mrv {

// Pins the wall clock that _time64, GetLocalTime, GetSystemTime and CTime::GetCurrentTime read (seconds
// since 1970, UTC); the tick counts keep running. ClearCurrentTimeOverride returns to the real clock.
PLATFORM_API void SetCurrentTimeOverride(__time64_t secondsSince1970);
PLATFORM_API void ClearCurrentTimeOverride();

// FILETIME <-> seconds since 1970 (fractions of a second dropped).
PLATFORM_API FILETIME FileTimeFromUnixTime(__time64_t secondsSince1970, long nanoseconds = 0);
PLATFORM_API __time64_t UnixTimeFromFileTime(const FILETIME& fileTime);

}  // namespace mrv

// A length of time in whole seconds.
class PLATFORM_API CTimeSpan {
 public:
  CTimeSpan() noexcept : m_timeSpan(0) {}
  CTimeSpan(__time64_t time) noexcept : m_timeSpan(time) {}
  CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept;

  LONGLONG GetDays() const noexcept { return m_timeSpan / (24 * 3600); }
  LONGLONG GetTotalHours() const noexcept { return m_timeSpan / 3600; }
  LONG GetHours() const noexcept { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const noexcept { return m_timeSpan / 60; }
  LONG GetMinutes() const noexcept { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const noexcept { return m_timeSpan; }
  LONG GetSeconds() const noexcept { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
  __time64_t GetTimeSpan() const noexcept { return m_timeSpan; }

  // %D total days, %H hours within the day (00-23), %M minutes, %S seconds, %% a percent sign; other
  // characters are copied. The hours are those within the day, as ATL formats them: 1500 minutes give
  // "01:00:00" with "%H:%M:%S".
  CString Format(LPCTSTR pFormat) const;

  CTimeSpan operator+(CTimeSpan span) const noexcept { return CTimeSpan(m_timeSpan + span.m_timeSpan); }
  CTimeSpan operator-(CTimeSpan span) const noexcept { return CTimeSpan(m_timeSpan - span.m_timeSpan); }
  CTimeSpan& operator+=(CTimeSpan span) noexcept { m_timeSpan += span.m_timeSpan; return *this; }
  CTimeSpan& operator-=(CTimeSpan span) noexcept { m_timeSpan -= span.m_timeSpan; return *this; }
  bool operator==(CTimeSpan span) const noexcept { return m_timeSpan == span.m_timeSpan; }
  bool operator!=(CTimeSpan span) const noexcept { return m_timeSpan != span.m_timeSpan; }
  bool operator<(CTimeSpan span) const noexcept { return m_timeSpan < span.m_timeSpan; }
  bool operator>(CTimeSpan span) const noexcept { return m_timeSpan > span.m_timeSpan; }
  bool operator<=(CTimeSpan span) const noexcept { return m_timeSpan <= span.m_timeSpan; }
  bool operator>=(CTimeSpan span) const noexcept { return m_timeSpan >= span.m_timeSpan; }

 private:
  __time64_t m_timeSpan;
};

// A point in time (seconds since 1970, UTC) read and written in local calendar terms.
class PLATFORM_API CTime {
 public:
  static CTime GetCurrentTime() noexcept;

  CTime() noexcept : m_time(0) {}
  CTime(__time64_t time) noexcept : m_time(time) {}
  // Local calendar time; nDST < 0 lets the C library decide daylight saving. Out-of-range fields roll
  // over as mktime rolls them (31 April is 1 May).
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1) noexcept;
  CTime(const SYSTEMTIME& st, int nDST = -1) noexcept;
  CTime(const FILETIME& ft, int nDST = -1) noexcept;

  __time64_t GetTime() const noexcept { return m_time; }
  // Local broken-down time; null when the time cannot be converted.
  struct tm* GetLocalTm(struct tm* ptm) const noexcept;
  struct tm* GetGmtTm(struct tm* ptm) const noexcept;
  bool GetAsSystemTime(SYSTEMTIME& st) const noexcept;

  // Local fields; -1 when the time cannot be converted.
  int GetYear() const noexcept;
  int GetMonth() const noexcept;   // 1-12
  int GetDay() const noexcept;
  int GetHour() const noexcept;
  int GetMinute() const noexcept;
  int GetSecond() const noexcept;
  int GetDayOfWeek() const noexcept;  // 1 = Sunday

  // strftime codes ("%c" the locale's date and time, "%Y-%m-%d", "%H:%M:%S" ...), in local time or UTC.
  CString Format(LPCTSTR pFormat) const;
  CString FormatGmt(LPCTSTR pFormat) const;

  CTimeSpan operator-(CTime time) const noexcept { return CTimeSpan(m_time - time.m_time); }
  CTime operator+(CTimeSpan span) const noexcept { return CTime(m_time + span.GetTimeSpan()); }
  CTime operator-(CTimeSpan span) const noexcept { return CTime(m_time - span.GetTimeSpan()); }
  CTime& operator+=(CTimeSpan span) noexcept { m_time += span.GetTimeSpan(); return *this; }
  CTime& operator-=(CTimeSpan span) noexcept { m_time -= span.GetTimeSpan(); return *this; }
  bool operator==(CTime time) const noexcept { return m_time == time.m_time; }
  bool operator!=(CTime time) const noexcept { return m_time != time.m_time; }
  bool operator<(CTime time) const noexcept { return m_time < time.m_time; }
  bool operator>(CTime time) const noexcept { return m_time > time.m_time; }
  bool operator<=(CTime time) const noexcept { return m_time <= time.m_time; }
  bool operator>=(CTime time) const noexcept { return m_time >= time.m_time; }

 private:
  __time64_t m_time;
};
