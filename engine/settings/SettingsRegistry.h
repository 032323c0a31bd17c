// The engine's reads and writes of its per-user settings: the registry primitives plus what they leave
// unsaid. A value that is present but cannot be taken, and a write that fails, are reported once with
// the value's name; the caller keeps its field and goes on.
#pragma once

#include <functional>

#include "base/CString.h"
#include "base/Registry.h"

namespace Weldment {

// Where the reports go: standard error unless a test installs a sink (an empty function restores it).
void SetSettingsWarningSink(std::function<void(const CString&)> sink);
void ReportSettingsWarning(const CString& text);

// Each read answers whether the field took a value; a missing value is silent.
bool ReadSettingDword(const CString& key, const CString& name, int& value);
bool ReadSettingString(const CString& key, const CString& name, CString& value);
// A present text that does not scan as a number gives 0.0 (reported).
bool ReadSettingDouble(const CString& key, const CString& name, double& value);
// Leading-integer conversion: "12ab" gives 12, "ab" and "" give 0; a text with more than a number is
// reported.
bool ReadSettingIntText(const CString& key, const CString& name, int& value);

// The same reads of a run of values under one key, which is opened once: a missing key answers them all
// without asking again (a document load reads some sixty values under four keys).
class SettingsKeyReader {
 public:
  explicit SettingsKeyReader(const CString& key);
  ~SettingsKeyReader();
  SettingsKeyReader(const SettingsKeyReader&) = delete;
  SettingsKeyReader& operator=(const SettingsKeyReader&) = delete;

  bool ReadDword(const CString& name, int& value);
  bool ReadString(const CString& name, CString& value);
  bool ReadDouble(const CString& name, double& value);
  bool ReadIntText(const CString& name, int& value);

 private:
  CString m_key;
  HKEY m_handle = nullptr;
};

void WriteSettingDword(const CString& key, const CString& name, int value);
void WriteSettingString(const CString& key, const CString& name, const CString& value);
void WriteSettingDouble(const CString& key, const CString& name, double value);
void WriteSettingIntText(const CString& key, const CString& name, int value);

}  // namespace Weldment
