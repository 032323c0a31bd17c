// Per-user settings in the registry: the release root key of the host version and single-value writes and
// reads under HKEY_CURRENT_USER. Key paths keep "\" as the registry's own key separator.
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "base/Registry.h"
#include "base/WinTypes.h"

// "Software\Morvane\Morvane <major + 1992>\" (16-bit arithmetic), the root of every settings key.
CString mvuGetHostRegistryRoot(uint16_t hostMajorVersion);

// Each write creates the key when needed and answers the result of closing it (or of creating it, when
// that failed); callers do not use the result.
LONG mvuWriteRegistryString(const CString& valueName, const CString& value, const CString& keyPath);
LONG mvuWriteRegistryDword(const CString& valueName, DWORD value, const CString& keyPath);
// The integer as text, 0 as an empty text.
LONG mvuWriteRegistryIntText(const CString& valueName, int value, const CString& keyPath);
// The double as text with five decimals, or the shortest text that reads back to the same value.
LONG mvuWriteRegistryDouble(const CString& valueName, double value, const CString& keyPath);

// True with the text of a REG_SZ or REG_EXPAND_SZ of at most 255 units (stored with its terminator);
// otherwise false and `value` unchanged.
bool mvuReadRegistryString(const CString& valueName, const CString& keyPath, CString& value);
// True with a value of 1 to 4 bytes of any type; otherwise false and `value` unchanged.
bool mvuReadRegistryDword(const CString& valueName, int& value, const CString& keyPath);

// What one read found: a value taken, no such value (or key), or a value present that the read cannot take.
enum class mvuRegistryRead { Taken, Missing, Unreadable };
// The same two reads on a key the caller holds open for reading, so that a run of reads under one key asks
// the registry for the key once.
mvuRegistryRead mvuQueryRegistryString(HKEY key, const CString& valueName, CString& value);
mvuRegistryRead mvuQueryRegistryDword(HKEY key, const CString& valueName, int& value);
