// The process's command line in its Windows form and the user's language, as Win32 gives them.
#pragma once

#include "base/WinTypes.h"

typedef WORD LANGID;
typedef HANDLE HLOCAL;

#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid) & 0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)

#define LANG_NEUTRAL 0x00
#define LANG_CHINESE 0x04
#define LANG_CZECH 0x05
#define LANG_DANISH 0x06
#define LANG_GERMAN 0x07
#define LANG_GREEK 0x08
#define LANG_ENGLISH 0x09
#define LANG_SPANISH 0x0a
#define LANG_FINNISH 0x0b
#define LANG_FRENCH 0x0c
#define LANG_HUNGARIAN 0x0e
#define LANG_ITALIAN 0x10
#define LANG_JAPANESE 0x11
#define LANG_KOREAN 0x12
#define LANG_DUTCH 0x13
#define LANG_NORWEGIAN 0x14
#define LANG_POLISH 0x15
#define LANG_PORTUGUESE 0x16
#define LANG_RUSSIAN 0x19
#define LANG_SWEDISH 0x1d
#define LANG_TURKISH 0x1f

#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_CHINESE_TRADITIONAL 0x01
#define SUBLANG_CHINESE_SIMPLIFIED 0x02
#define SUBLANG_ENGLISH_US 0x01
#define SUBLANG_ENGLISH_UK 0x02

// The command line as one text, arguments quoted so that CommandLineToArgvW splits it back into
// the process's arguments. The text lives as long as the process.
PLATFORM_API LPWSTR GetCommandLineW();
// Splits by the Windows rules: blanks separate, quotes group, 2n backslashes before a quote give
// n backslashes and a grouping quote, 2n+1 give n and a literal quote; the program name (first
// entry) ends at its closing quote or first blank and knows no escapes. An empty line gives the
// program's path. The array and its texts are one block for LocalFree.
PLATFORM_API LPWSTR* CommandLineToArgvW(LPCWSTR lpCmdLine, int* pNumArgs);
// Returns null on success, as Win32 does.
PLATFORM_API HLOCAL LocalFree(HLOCAL hMem);

// From the user's locale settings (LC_ALL, LC_MESSAGES, LANG), English (US) when they name none.
PLATFORM_API LANGID GetUserDefaultLangID();

namespace mrv {
// Makes GetUserDefaultLangID return `id` (tests, a configured language); 0 returns to the locale.
PLATFORM_API void SetUserDefaultLangIDOverride(LANGID id);
}  // namespace mrv
