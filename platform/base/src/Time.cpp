// Clocks and calendar conversions over the C library, with a pinnable "now" for tests.
#include "base/Time.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "base/LastError.h"

namespace {

// Reads the clock and converts between Unix seconds, FILETIME, SYSTEMTIME and the C library's tm.
// Wall-clock functions take the time from Now, so pinning it moves them all together,
// CTime::GetCurrentTime included; the tick counters read a separate monotonic clock and ignore the
// pin. Unix seconds are the common middle form: FILETIME values pass through FileTimeFromUnixTime
// and UnixTimeFromFileTime, and FillSystemTime turns a tm into a SYSTEMTIME. The CTime and
// CTimeSpan members at the end build on the same helpers.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
// A FILETIME counts steps of 100 nanoseconds, ten million to the second.
constexpr int64_t kIntervalsPerSecond = 10000000LL;

// The flag guards the value: g_pinnedNow has meaning only while g_nowPinned is true.
std::atomic<bool> g_nowPinned{false};
std::atomic<int64_t> g_pinnedNow{0};

// Now as seconds since 1970 and nanoseconds within the second.
void Now(int64_t& seconds, long& nanoseconds) {
  // The acquire load pairs with the release store in SetCurrentTimeOverride, so a thread that sees
  // the flag also sees the value stored before it.
  if (g_nowPinned.load(std::memory_order_acquire)) {
    seconds = g_pinnedNow.load(std::memory_order_relaxed);
    nanoseconds = 0;
    return;
  }
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  seconds = ts.tv_sec;
  nanoseconds = ts.tv_nsec;
}

// A tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. Weekdays start
// with Sunday as 0 in both forms. Nanoseconds are cut, not rounded: 999999999 gives 999 ms.
void FillSystemTime(const tm& t, long nanoseconds, SYSTEMTIME& st) {
  st.wYear = static_cast<WORD>(t.tm_year + 1900);
  st.wMonth = static_cast<WORD>(t.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
  st.wDay = static_cast<WORD>(t.tm_mday);
  st.wHour = static_cast<WORD>(t.tm_hour);
  st.wMinute = static_cast<WORD>(t.tm_min);
  st.wSecond = static_cast<WORD>(t.tm_sec);
  st.wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

// 2000 is a leap year by the last rule; 1900 fails on the century rule.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Rejects dates that do not exist, such as 29 February 2023, and second 60. wDayOfWeek is not
// looked at, because the date alone determines it.
bool IsValidSystemTime(const SYSTEMTIME& st) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12) return false;
  int days = kDays[st.wMonth - 1] + (st.wMonth == 2 && IsLeapYear(st.wYear) ? 1 : 0);
  return st.wDay >= 1 && st.wDay <= days && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 &&
         st.wMilliseconds < 1000;
}

CString FormatTm(const tm& t, LPCTSTR pFormat) {
  if (!pFormat || !*pFormat) return CString();
  const std::string format = CString(pFormat).ToUtf8();
  // strftime answers 0 both for "too small" and for an empty result, so grow a few times only.
  for (size_t size = 256; size <= 65536; size *= 4) {
    std::string buffer(size, '\0');
    size_t n = strftime(buffer.data(), buffer.size(), format.c_str(), &t);
    if (n > 0) {
      buffer.resize(n);
      return CString::FromUtf8(buffer);
    }
  }
  return CString();
}

}  // namespace

namespace mrv {

void SetCurrentTimeOverride(__time64_t secondsSince1970) {
  // The value goes first and the flag second with release order; the other way round a reader
  // could take the pin as active and still read the old value.
  g_pinnedNow.store(secondsSince1970, std::memory_order_relaxed);
  g_nowPinned.store(true, std::memory_order_release);
}

void ClearCurrentTimeOverride() { g_nowPinned.store(false, std::memory_order_release); }

// Adds the 134774 days between 1601 and 1970 and scales to 100-nanosecond steps. Second 0 becomes
// 116444736000000000, which splits into high 0x019DB1DE and low 0xD53E8000. Nanoseconds below 100
// are dropped.
FILETIME FileTimeFromUnixTime(__time64_t secondsSince1970, long nanoseconds) {
  const uint64_t intervals = static_cast<uint64_t>((secondsSince1970 + kSecondsFrom1601To1970) * kIntervalsPerSecond +
                                                   nanoseconds / 100);
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(intervals & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(intervals >> 32);
  return ft;
}

__time64_t UnixTimeFromFileTime(const FILETIME& fileTime) {
  const uint64_t intervals = (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
  // The division happens while the count is still relative to 1601 and unsigned, so fractions
  // round down before 1970 as well: half a second before 1970 gives -1, not 0.
  return static_cast<__time64_t>(intervals / kIntervalsPerSecond) - kSecondsFrom1601To1970;
}

}  // namespace mrv

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  if (!lpSystemTime) return;
  int64_t seconds;
  long nanoseconds;
  Now(seconds, nanoseconds);
  time_t t = static_cast<time_t>(seconds);
  tm local{};
  // localtime_r fills the caller's tm, so concurrent calls do not share a static buffer.
  localtime_r(&t, &local);
  FillSystemTime(local, nanoseconds, *lpSystemTime);
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  if (!lpSystemTime) return;
  int64_t seconds;
  long nanoseconds;
  Now(seconds, nanoseconds);
  time_t t = static_cast<time_t>(seconds);
  tm utc{};
  gmtime_r(&t, &utc);
  FillSystemTime(utc, nanoseconds, *lpSystemTime);
}

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  if (!lpSystemTimeAsFileTime) return;
  int64_t seconds;
  long nanoseconds;
  Now(seconds, nanoseconds);
  *lpSystemTimeAsFileTime = mrv::FileTimeFromUnixTime(seconds, nanoseconds);
}

// Milliseconds on the monotonic clock, which setting the system time does not move back. Only
// differences between two readings have a meaning.
ULONGLONG GetTickCount64() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000u + static_cast<ULONGLONG>(ts.tv_nsec / 1000000);
}

// Keeps the low 32 bits, so it wraps to 0 after about 49.7 days. Unsigned subtraction of two
// readings stays right across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

__time64_t _time64(__time64_t* timer) {
  int64_t seconds;
  long nanoseconds;
  Now(seconds, nanoseconds);
  if (timer) *timer = seconds;
  return seconds;
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  if (!lpFileTime || !lpSystemTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const uint64_t intervals = (static_cast<uint64_t>(lpFileTime->dwHighDateTime) << 32) | lpFileTime->dwLowDateTime;
  // Win32 refuses counts with the top bit set. The limit falls in the year 30828, which matches
  // the last year, 30827, that IsValidSystemTime accepts.
  if (intervals >= 0x8000000000000000ull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  time_t t = static_cast<time_t>(mrv::UnixTimeFromFileTime(*lpFileTime));
  tm utc{};
  if (!gmtime_r(&t, &utc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The remainder within the second, in nanoseconds: 1234567 steps become 123456700 ns and end as
  // 123 ms.
  FillSystemTime(utc, static_cast<long>((intervals % kIntervalsPerSecond) * 100), *lpSystemTime);
  return TRUE;
}

// The fields are read as UTC; timegm, unlike mktime, applies no time zone. On failure the output
// is left untouched.
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  if (!lpSystemTime || !lpFileTime || !IsValidSystemTime(*lpSystemTime)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  tm utc{};
  utc.tm_year = lpSystemTime->wYear - 1900;
  utc.tm_mon = lpSystemTime->wMonth - 1;
  utc.tm_mday = lpSystemTime->wDay;
  utc.tm_hour = lpSystemTime->wHour;
  utc.tm_min = lpSystemTime->wMinute;
  utc.tm_sec = lpSystemTime->wSecond;
  *lpFileTime = mrv::FileTimeFromUnixTime(timegm(&utc), lpSystemTime->wMilliseconds * 1000000L);
  return TRUE;
}

// Joins the halves first so that the high part outweighs the low one. Both pointers must be valid.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  const uint64_t x = (static_cast<uint64_t>(a->dwHighDateTime) << 32) | a->dwLowDateTime;
  const uint64_t y = (static_cast<uint64_t>(b->dwHighDateTime) << 32) | b->dwLowDateTime;
  return x < y ? -1 : (x > y ? 1 : 0);
}

// --- CTimeSpan ---

CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
    : m_timeSpan(nSecs + 60 * (nMins + 60 * (nHours + static_cast<__time64_t>(24) * lDays))) {}

CString CTimeSpan::Format(LPCTSTR pFormat) const {
  CString result;
  if (!pFormat) return result;
  for (const char16_t* p = pFormat; *p; ++p) {
    if (*p != u'%') {
      result += *p;
      continue;
    }
    // Reading one past the percent sign is possible because the text is terminated; a lone percent
    // sign at the end is kept as it stands.
    const char16_t code = p[1];
    if (code == 0) {
      result += u'%';
      break;
    }
    ++p;
    char part[32];
    switch (code) {
      case u'%': snprintf(part, sizeof part, "%%"); break;
      case u'D': snprintf(part, sizeof part, "%lld", static_cast<long long>(GetDays())); break;
      case u'H': snprintf(part, sizeof part, "%02ld", static_cast<long>(GetHours())); break;
      case u'M': snprintf(part, sizeof part, "%02ld", static_cast<long>(GetMinutes())); break;
      case u'S': snprintf(part, sizeof part, "%02ld", static_cast<long>(GetSeconds())); break;
      default:
        result += u'%';
        result += code;
        // Leaves the switch and goes on with the next character of the loop, skipping the append
        // below, since part was not filled. An unknown code such as %Q is thus copied unchanged.
        continue;
    }
    result += CString::FromUtf8(part);
  }
  return result;
}

// --- CTime ---

CTime CTime::GetCurrentTime() noexcept { return CTime(_time64(nullptr)); }

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) noexcept {
  tm t{};
  t.tm_year = nYear - 1900;
  t.tm_mon = nMonth - 1;
  t.tm_mday = nDay;
  t.tm_hour = nHour;
  t.tm_min = nMin;
  t.tm_sec = nSec;
  // A negative nDST lets the C library decide whether daylight saving applies; 0 and positive
  // values state it.
  t.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
  // Reads the fields as local time and carries values out of range over: month 13 of 2023 is
  // January 2024. A time that cannot be represented gives -1.
  m_time = mktime(&t);
}

CTime::CTime(const SYSTEMTIME& st, int nDST) noexcept
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST) {}

CTime::CTime(const FILETIME& ft, int /*nDST*/) noexcept : m_time(mrv::UnixTimeFromFileTime(ft)) {}

struct tm* CTime::GetLocalTm(struct tm* ptm) const noexcept {
  if (!ptm) return nullptr;
  time_t t = static_cast<time_t>(m_time);
  return localtime_r(&t, ptm);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const noexcept {
  if (!ptm) return nullptr;
  time_t t = static_cast<time_t>(m_time);
  return gmtime_r(&t, ptm);
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const noexcept {
  tm t{};
  if (!GetLocalTm(&t)) return false;
  // m_time holds whole seconds, so the milliseconds are 0.
  FillSystemTime(t, 0, st);
  return true;
}

// Each getter converts m_time to local time afresh and returns -1 when that fails. The expression
// reads the local variable t of the generated body.
#define MRV_CTIME_FIELD(name, expr)        \
  int CTime::name() const noexcept {       \
    tm t{};                                \
    return GetLocalTm(&t) ? (expr) : -1;   \
  }
// GetDayOfWeek counts Sunday as 1, one more than both tm and SYSTEMTIME do.
MRV_CTIME_FIELD(GetYear, t.tm_year + 1900)
MRV_CTIME_FIELD(GetMonth, t.tm_mon + 1)
MRV_CTIME_FIELD(GetDay, t.tm_mday)
MRV_CTIME_FIELD(GetHour, t.tm_hour)
MRV_CTIME_FIELD(GetMinute, t.tm_min)
MRV_CTIME_FIELD(GetSecond, t.tm_sec)
MRV_CTIME_FIELD(GetDayOfWeek, t.tm_wday + 1)
#undef MRV_CTIME_FIELD

CString CTime::Format(LPCTSTR pFormat) const {
  tm t{};
  if (!GetLocalTm(&t)) return CString();
  return FormatTm(t, pFormat);
}

CString CTime::FormatGmt(LPCTSTR pFormat) const {
  tm t{};
  if (!GetGmtTm(&t)) return CString();
  return FormatTm(t, pFormat);
}
