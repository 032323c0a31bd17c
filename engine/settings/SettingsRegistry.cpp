// Settings reads and writes over the shared registry primitives, with the reports the primitives leave
// to their callers.
#include "SettingsRegistry.h"

#include <cstdio>
#include <utility>

#include "mvuRegistry.h"

#include "base/Registry.h"
#include "base/WideCrt.h"

namespace Weldment {

namespace {

std::function<void(const CString&)>& WarningSink() {
  static std::function<void(const CString&)> sink;
  return sink;
}

bool ValueExists(const CString& key, const CString& name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.GetString(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  const LSTATUS result = RegQueryValueExW(handle, name.GetString(), nullptr, &type, nullptr, nullptr);
  RegCloseKey(handle);
  return result == ERROR_SUCCESS;
}

void ReportUnreadable(const CString& key, const CString& name, const char16_t* problem) {
  CString text;
  text.Format(u"registry value \"%s\" under \"%s\": %s", name.GetString(), key.GetString(), problem);
  ReportSettingsWarning(text);
}

void CheckWrite(LONG result, const CString& key, const CString& name) {
  if (result == ERROR_SUCCESS) return;
  CString text;
  text.Format(u"registry value \"%s\" under \"%s\" could not be saved (error %ld)", name.GetString(), key.GetString(),
              static_cast<long>(result));
  ReportSettingsWarning(text);
}

}  // namespace

void SetSettingsWarningSink(std::function<void(const CString&)> sink) { WarningSink() = std::move(sink); }

void ReportSettingsWarning(const CString& text) {
  if (WarningSink()) {
    WarningSink()(text);
    return;
  }
  std::fprintf(stderr, "EstimatorCore: %s\n", text.ToUtf8().c_str());
}

bool ReadSettingDword(const CString& key, const CString& name, int& value) {
  if (mvuReadRegistryDword(name, value, key)) return true;
  if (ValueExists(key, name)) ReportUnreadable(key, name, u"not a number value, kept the default");
  return false;
}

bool ReadSettingString(const CString& key, const CString& name, CString& value) {
  if (mvuReadRegistryString(name, key, value)) return true;
  if (ValueExists(key, name)) ReportUnreadable(key, name, u"not a text of at most 255 characters, kept the default");
  return false;
}

bool ReadSettingDouble(const CString& key, const CString& name, double& value) {
  CString text;
  if (!ReadSettingString(key, name, text)) return false;
  value = 0.0;
  double parsed = 0.0;
  if (swscanf(text.GetString(), u"%lf", &parsed) == 1)
    value = parsed;
  else
    ReportUnreadable(key, name, u"not a number, read as 0");
  return true;
}

bool ReadSettingIntText(const CString& key, const CString& name, int& value) {
  CString text;
  if (!ReadSettingString(key, name, text)) return false;
  value = _wtoi(text.GetString());
  char16_t* end = nullptr;
  wcstol(text.GetString(), &end, 10);
  CString rest(end ? end : u"");
  rest.Trim();
  if (!rest.IsEmpty() || (end == text.GetString() && !text.IsEmpty()))
    ReportUnreadable(key, name, u"not a whole number, took its leading digits");
  return true;
}

// The primitives do not report a value that could not be set, so each save reads its value back.
void WriteSettingDword(const CString& key, const CString& name, int value) {
  const LONG result = mvuWriteRegistryDword(name, static_cast<DWORD>(value), key);
  int stored = 0;
  CheckWrite(result == ERROR_SUCCESS && !(mvuReadRegistryDword(name, stored, key) && stored == value) ? ERROR_CANTWRITE
                                                                                                      : result,
             key, name);
}

void WriteSettingString(const CString& key, const CString& name, const CString& value) {
  const LONG result = mvuWriteRegistryString(name, value, key);
  CString stored;
  // Texts longer than the readers take cannot be checked by reading them back.
  const bool readable = value.GetLength() <= 255;
  CheckWrite(result == ERROR_SUCCESS && readable && !(mvuReadRegistryString(name, key, stored) && stored == value)
                 ? ERROR_CANTWRITE
                 : result,
             key, name);
}

void WriteSettingDouble(const CString& key, const CString& name, double value) {
  const LONG result = mvuWriteRegistryDouble(name, value, key);
  CString stored;
  double parsed = 0.0;
  const bool same = mvuReadRegistryString(name, key, stored) && swscanf(stored.GetString(), u"%lf", &parsed) == 1 &&
                    (parsed == value || value != value);
  CheckWrite(result == ERROR_SUCCESS && !same ? ERROR_CANTWRITE : result, key, name);
}

void WriteSettingIntText(const CString& key, const CString& name, int value) {
  const LONG result = mvuWriteRegistryIntText(name, value, key);
  CString stored;
  const bool same = mvuReadRegistryString(name, key, stored) && _wtoi(stored.GetString()) == value;
  CheckWrite(result == ERROR_SUCCESS && !same ? ERROR_CANTWRITE : result, key, name);
}

}  // namespace Weldment
