// Conversions between UTF-16 and the 8-bit code pages. The "ANSI" code page (CP_ACP) is UTF-8 on
// this system; ill-formed input is replaced by U+FFFD unless the caller asks for an error instead.
#pragma once

#include <string>
#include <string_view>

#include "base/WinTypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_COMPOSITECHECK 0x00000200
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

#ifndef ERROR_NO_UNICODE_TRANSLATION
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#endif

// Win32 conventions: a length of -1 means "NUL-terminated, and the NUL is converted too"; an output
// size of 0 asks for the size needed; a buffer that is too small gives 0 with
// ERROR_INSUFFICIENT_BUFFER. Other failures: ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS,
// ERROR_NO_UNICODE_TRANSLATION (only with MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS).
PLATFORM_API int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                     LPWSTR lpWideCharStr, int cchWideChar);
// The default character is not used (every UTF-16 text has a UTF-8 form); a lone surrogate becomes
// U+FFFD and sets *lpUsedDefaultChar for CP_ACP. CP_UTF8 requires both to be null, as Windows does.
PLATFORM_API int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                     LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                     BOOL* lpUsedDefaultChar);

namespace mrv {
// The one UTF-8 codec of the system. `invalid` (when given) tells whether anything was replaced.
PLATFORM_API std::u16string Utf8ToUtf16(std::string_view utf8, bool* invalid = nullptr);
PLATFORM_API std::string Utf16ToUtf8(std::u16string_view utf16, bool* invalid = nullptr);
}  // namespace mrv
