// char16_t forms of the wide C run-time functions the product code calls. Numbers are read and
// written in the "C" locale whatever the process locale says; the swprintf family uses the
// CString::Format engine; case-insensitive comparison and towlower/towupper use CaseFold.
#pragma once

#include <cstddef>

#include "base/CString.h"
#include "base/WinTypes.h"

typedef int errno_t;

#ifndef _TRUNCATE
#define _TRUNCATE ((size_t)-1)
#endif
#ifndef STRUNCATE
#define STRUNCATE 80
#endif
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

PLATFORM_API size_t wcslen(const char16_t* text);
PLATFORM_API int wcscmp(const char16_t* a, const char16_t* b);
PLATFORM_API int wcsncmp(const char16_t* a, const char16_t* b, size_t count);
PLATFORM_API int _wcsicmp(const char16_t* a, const char16_t* b);

// The checked copies return 0, EINVAL or ERANGE; on failure the destination becomes "" when it can
// hold that, as the run-time leaves it once its invalid-parameter handler returns.
PLATFORM_API errno_t wcscpy_s(char16_t* dest, size_t destSize, const char16_t* src);
// `count` = _TRUNCATE copies what fits and returns STRUNCATE when that cut the text.
PLATFORM_API errno_t wcsncpy_s(char16_t* dest, size_t destSize, const char16_t* src, size_t count);
PLATFORM_API errno_t wcscat_s(char16_t* dest, size_t destSize, const char16_t* src);

PLATFORM_API const char16_t* wcschr(const char16_t* text, char16_t ch);
PLATFORM_API char16_t* wcschr(char16_t* text, char16_t ch);
PLATFORM_API const char16_t* wcsrchr(const char16_t* text, char16_t ch);
PLATFORM_API char16_t* wcsrchr(char16_t* text, char16_t ch);
PLATFORM_API const char16_t* wcsstr(const char16_t* text, const char16_t* sub);
PLATFORM_API char16_t* wcsstr(char16_t* text, const char16_t* sub);

// Leading blanks, an optional sign, then the digits; 0 when there are none. Results beyond the
// 32-bit range are clamped, as the Windows run-time (32-bit long) does.
PLATFORM_API int _wtoi(const char16_t* text);
PLATFORM_API long _wtol(const char16_t* text);
PLATFORM_API long wcstol(const char16_t* text, char16_t** end, int base);
// Leading blanks, then the longest decimal (or hexadecimal, inf, nan) number with "." as point;
// 0.0 and *end = text when there is none.
PLATFORM_API double _wtof(const char16_t* text);
PLATFORM_API double wcstod(const char16_t* text, char16_t** end);

// Supports %d %i %u %x %o %f %e %g %s %c %[...] %n %% with the h, hh, l, ll, L, I32 and I64 size
// prefixes, widths and '*' suppression. %s, %c and %[ write char16_t (%hs, %S narrow char) and stop
// at their width. Returns the number of fields stored, or EOF (-1) when the input ends before the
// first conversion; a field that does not match leaves its target unchanged.
// Without a width, %s and %[ write as much as the input holds, as in the C run-time.
PLATFORM_API int swscanf(const char16_t* buffer, const char16_t* format, ...);
// The checked form: every %s, %c and %[ pointer is followed by its buffer size (unsigned, in
// units); a field that does not fit leaves "" and ends the scan.
PLATFORM_API int swscanf_s(const char16_t* buffer, const char16_t* format, ...);

PLATFORM_API char16_t towlower(char16_t ch);
PLATFORM_API char16_t towupper(char16_t ch);

// Splits "X:\dir\name.ext" into its parts ("X:", "\dir\", "name", ".ext"); either separator counts.
// A part whose pointer is null (with size 0) is skipped. Returns 0, EINVAL, or ERANGE when a part
// does not fit (every part is then set to "").
PLATFORM_API errno_t _wsplitpath_s(const char16_t* path, char16_t* drive, size_t driveSize, char16_t* dir,
                                   size_t dirSize, char16_t* fname, size_t fnameSize, char16_t* ext,
                                   size_t extSize);

namespace mrv {
// Copies formatted text into a caller's buffer for the swprintf family; `mode` picks the convention.
enum class BufferFormatMode { Iso, Snw };
PLATFORM_API int FormatToBuffer(char16_t* buffer, size_t count, BufferFormatMode mode, const char16_t* format,
                                const CStringFormatArg* args, size_t argCount);
}  // namespace mrv

// ISO form: at most `count` units including the NUL; -1 when the text did not fit (the buffer then
// holds as much as fits, terminated).
template <class... Args>
int swprintf(char16_t* buffer, size_t count, const char16_t* format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return mrv::FormatToBuffer(buffer, count, mrv::BufferFormatMode::Iso, format, nullptr, 0);
  } else {
    const CStringFormatArg list[] = {CStringFormatArg(args)...};
    return mrv::FormatToBuffer(buffer, count, mrv::BufferFormatMode::Iso, format, list, sizeof...(Args));
  }
}

// Windows form: the NUL is written only when there is room for it; -1 when the text was cut.
template <class... Args>
int _snwprintf(char16_t* buffer, size_t count, const char16_t* format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return mrv::FormatToBuffer(buffer, count, mrv::BufferFormatMode::Snw, format, nullptr, 0);
  } else {
    const CStringFormatArg list[] = {CStringFormatArg(args)...};
    return mrv::FormatToBuffer(buffer, count, mrv::BufferFormatMode::Snw, format, list, sizeof...(Args));
  }
}
