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

// Reads and writes single values under HKEY_CURRENT_USER, and turns a value that cannot be used or
// a write that did not hold into a warning text. Reads go through SettingsKeyReader, and the free
// read functions build a temporary one for a single value. Writes call the primitive, read the
// value back and hand the outcome to CheckWrite. The warnings end in ReportSettingsWarning, which
// gives them to the captures alive on the thread and then to the sink or standard error. The sink
// is one for the process, while the chain of captures belongs to each thread.
std::function<void(const CString&)>& WarningSink() {
  static std::function<void(const CString&)> sink;
  return sink;
}

// Head of this thread's chain of live captures, null when there is none. It is returned by
// reference because the capture's constructor and destructor assign to it.
SettingsWarningCapture*& CurrentCapture() {
  static thread_local SettingsWarningCapture* capture = nullptr;
  return capture;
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

// Captures stack through m_previous: the newest becomes the head, and its destructor puts the
// former head back. They must therefore end in reverse order of their making, on the thread that
// made them.
SettingsWarningCapture::SettingsWarningCapture() : m_previous(CurrentCapture()) { CurrentCapture() = this; }

SettingsWarningCapture::~SettingsWarningCapture() { CurrentCapture() = m_previous; }

void ReportSettingsWarning(const CString& text) {
  // Nested captures all get the text, so an inner KeptSettings read does not hide its warnings
  // from an outer one that is collecting them too.
  for (SettingsWarningCapture* capture = CurrentCapture(); capture; capture = capture->m_previous)
    capture->m_warnings.push_back(text);
  // An empty std::function tests false, which is how installing one leads back to standard error.
  if (WarningSink()) {
    WarningSink()(text);
    return;
  }
  std::fprintf(stderr, "EstimatorCore: %s\n", text.ToUtf8().c_str());
}

SettingsKeyReader::SettingsKeyReader(const CString& key) : m_key(key) {
  // A key that cannot be opened, for whatever reason, leaves the handle null; each read then
  // answers false without a warning.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.GetString(), 0, KEY_READ, &m_handle) != ERROR_SUCCESS) m_handle = nullptr;
}

SettingsKeyReader::~SettingsKeyReader() {
  if (m_handle) RegCloseKey(m_handle);
}

bool SettingsKeyReader::ReadDword(const CString& name, int& value) {
  if (!m_handle) return false;
  const mvuRegistryRead read = mvuQueryRegistryDword(m_handle, name, value);
  if (read == mvuRegistryRead::Unreadable) ReportUnreadable(m_key, name, u"not a number value, kept the default");
  return read == mvuRegistryRead::Taken;
}

bool SettingsKeyReader::ReadString(const CString& name, CString& value) {
  if (!m_handle) return false;
  const mvuRegistryRead read = mvuQueryRegistryString(m_handle, name, value);
  if (read == mvuRegistryRead::Unreadable)
    ReportUnreadable(m_key, name, u"not a text of at most 255 characters, kept the default");
  return read == mvuRegistryRead::Taken;
}

bool SettingsKeyReader::ReadDouble(const CString& name, double& value) {
  CString text;
  if (!ReadString(name, text)) return false;
  // The text is present from here on, so the caller's value is overwritten even when the scan
  // fails, and the answer is still true.
  value = 0.0;
  double parsed = 0.0;
  if (swscanf(text.GetString(), u"%lf", &parsed) == 1)
    value = parsed;
  else
    ReportUnreadable(m_key, name, u"not a number, read as 0");
  return true;
}

bool SettingsKeyReader::ReadIntText(const CString& name, int& value) {
  CString text;
  if (!ReadString(name, text)) return false;
  value = _wtoi(text.GetString());
  char16_t* end = nullptr;
  // The value comes from _wtoi; wcstol runs only to find where the number ends.
  wcstol(text.GetString(), &end, 10);
  CString rest(end ? end : u"");
  rest.Trim();
  // "12 " passes because the rest is trimmed, and "12ab" leaves "ab" and is reported. A text of
  // blanks trims to nothing, so it is caught by the second test: no digit moved `end` from the
  // start. An empty text gives 0 silently.
  if (!rest.IsEmpty() || (end == text.GetString() && !text.IsEmpty()))
    ReportUnreadable(m_key, name, u"not a whole number, took its leading digits");
  return true;
}

bool ReadSettingDword(const CString& key, const CString& name, int& value) {
  return SettingsKeyReader(key).ReadDword(name, value);
}

bool ReadSettingString(const CString& key, const CString& name, CString& value) {
  return SettingsKeyReader(key).ReadString(name, value);
}

bool ReadSettingDouble(const CString& key, const CString& name, double& value) {
  return SettingsKeyReader(key).ReadDouble(name, value);
}

bool ReadSettingIntText(const CString& key, const CString& name, int& value) {
  return SettingsKeyReader(key).ReadIntText(name, value);
}

// The primitives do not report a value that could not be set, so each save reads its value back.
void WriteSettingDword(const CString& key, const CString& name, int value) {
  const LONG result = mvuWriteRegistryDword(name, static_cast<DWORD>(value), key);
  int stored = 0;
  // A failed write keeps its own error code for the warning; ERROR_CANTWRITE stands in only when
  // the write claimed success but the value read back is missing or different.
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
  // The comparison is exact, so the stored text must scan back to the very same double. `value !=
  // value` holds for NaN alone, which equals nothing; for it, a stored text that scans as a number
  // is enough.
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
