// Registry access for the per-user settings.
#include "mvuRegistry.h"

#include <charconv>
#include <cstring>
#include <string>
#include <system_error>

#include "base/Registry.h"

namespace {

// The query buffer holds this many units, 512 bytes. A longer stored string makes the query answer
// ERROR_MORE_DATA, which ends up as Unreadable rather than as a shortened text.
constexpr DWORD kMaxStringUnits = 256;  // 255 characters and the terminator

// The key path is relative to HKEY_CURRENT_USER, and the size counts bytes, not characters.
LONG WriteValue(const CString& valueName, const CString& keyPath, DWORD type, const BYTE* data, DWORD size) {
  HKEY key = nullptr;
  // Opens the key if it exists and otherwise creates it with its missing parents, so no separate
  // setup call is needed.
  const LONG created = RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.GetString(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key, nullptr);
  if (created != ERROR_SUCCESS) return created;
  RegSetValueExW(key, valueName.GetString(), 0, type, data, size);
  return RegCloseKey(key);
}

// The end pointer must reach the end of the text because from_chars stops at the first character
// it cannot use: "1.5x" would otherwise pass as 1.5.
bool ReadsBackExactly(const std::string& text, double value) {
  double parsed = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && parsed == value;
}

// "%.5lf" as the settings have always been written; a value that text would change (a cost per cubic
// millimetre, say) is written as the shortest plain decimal that reads back to the same double.
CString DoubleText(double value) {
  CString text;
  text.Format(u"%.5lf", value);
  // 0.25 becomes "0.25000" and is kept. 0.0000012 becomes "0.00000", which parses as 0, so it is
  // stored as "0.0000012" instead.
  if (ReadsBackExactly(text.ToUtf8(), value)) return text;
  // Fixed notation spells out every zero, yet the longest finite double needs fewer than 400
  // characters.
  char buffer[1100];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
  if (result.ec != std::errc()) return text;
  return CString::FromUtf8(std::string_view(buffer, result.ptr - buffer));
}

}  // namespace

// A major version of 33 gives 33 + 1992 = 2025. The path ends in a backslash, so a subkey name can
// be appended directly.
CString mvuGetHostRegistryRoot(uint16_t hostMajorVersion) {
  const uint16_t release = static_cast<uint16_t>(hostMajorVersion + 1992);
  CString root;
  root.Format(u"Software\\Morvane\\Morvane %i\\", static_cast<int>(release));
  return root;
}

LONG mvuWriteRegistryString(const CString& valueName, const CString& value, const CString& keyPath) {
  // The terminator is counted because mvuQueryRegistryString refuses text stored without one;
  // "abc" takes 8 bytes.
  const DWORD size = static_cast<DWORD>((value.GetLength() + 1) * sizeof(char16_t));
  return WriteValue(valueName, keyPath, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()), size);
}

LONG mvuWriteRegistryDword(const CString& valueName, DWORD value, const CString& keyPath) {
  return WriteValue(valueName, keyPath, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

LONG mvuWriteRegistryIntText(const CString& valueName, int value, const CString& keyPath) {
  CString text;
  text.Format(u"%.d", value);
  return mvuWriteRegistryString(valueName, text, keyPath);
}

LONG mvuWriteRegistryDouble(const CString& valueName, double value, const CString& keyPath) {
  return mvuWriteRegistryString(valueName, DoubleText(value), keyPath);
}

namespace {

// A value present but refused (a wrong type, too long) answers the query with success or "more data".
mvuRegistryRead Refused(LONG result) {
  // Other errors, such as a value name that does not exist, count as Missing.
  return result == ERROR_SUCCESS || result == ERROR_MORE_DATA ? mvuRegistryRead::Unreadable : mvuRegistryRead::Missing;
}

}  // namespace

// The caller keeps ownership of the key, and its value changes only when the answer is Taken.
mvuRegistryRead mvuQueryRegistryString(HKEY key, const CString& valueName, CString& value) {
  char16_t buffer[kMaxStringUnits] = {};
  DWORD type = REG_NONE;
  DWORD size = sizeof(buffer);
  const LONG result =
      RegQueryValueExW(key, valueName.GetString(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return Refused(result);
  // Only a text stored with its terminator is taken; anything else is not a complete string.
  const DWORD units = size / sizeof(char16_t);
  // "abc" arrives as 8 bytes, 4 units, with the terminator in buffer[3]. The test for zero units
  // must precede the lookup, or units - 1 would wrap around.
  if (size % sizeof(char16_t) != 0 || units == 0 || buffer[units - 1] != u'\0') return mvuRegistryRead::Unreadable;
  value = CString(buffer);
  return mvuRegistryRead::Taken;
}

// Accepts by size, one to four bytes, and does not compare the type. The zeroed data fills the
// upper bytes of a shorter value.
mvuRegistryRead mvuQueryRegistryDword(HKEY key, const CString& valueName, int& value) {
  DWORD data = 0;
  DWORD type = REG_NONE;
  DWORD size = sizeof(data);
  const LONG result =
      RegQueryValueExW(key, valueName.GetString(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  if (result != ERROR_SUCCESS || size < 1 || size > sizeof(data)) return Refused(result);
  value = static_cast<int>(data);
  return mvuRegistryRead::Taken;
}

// A key that cannot be opened, a missing value and an unreadable one all give false and leave the
// caller's value untouched, so a default set beforehand survives.
bool mvuReadRegistryString(const CString& valueName, const CString& keyPath, CString& value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.GetString(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) {
    return false;
  }
  const mvuRegistryRead read = mvuQueryRegistryString(key, valueName, value);
  RegCloseKey(key);
  return read == mvuRegistryRead::Taken;
}

bool mvuReadRegistryDword(const CString& valueName, int& value, const CString& keyPath) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const mvuRegistryRead read = mvuQueryRegistryDword(key, valueName, value);
  RegCloseKey(key);
  return read == mvuRegistryRead::Taken;
}
