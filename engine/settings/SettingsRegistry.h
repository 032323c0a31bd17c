// The engine's reads and writes of its per-user settings: the registry primitives plus what they leave
// unsaid. A value that is present but cannot be taken, and a write that fails, are reported once with
// the value's name; the caller keeps its field and goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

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

// Collects the warnings reported on this thread while it lives (they are still reported as usual).
class SettingsWarningCapture {
 public:
  SettingsWarningCapture();
  ~SettingsWarningCapture();
  SettingsWarningCapture(const SettingsWarningCapture&) = delete;
  SettingsWarningCapture& operator=(const SettingsWarningCapture&) = delete;
  const std::vector<CString>& Warnings() const { return m_warnings; }

 private:
  friend void ReportSettingsWarning(const CString& text);
  SettingsWarningCapture* m_previous;
  std::vector<CString> m_warnings;
};

// Settings read from the current user's registry, kept while its contents stay the same: a document load
// reads some sixty values, nearly always what the load before it read, and each value read is a walk of
// the registry's tree. A change by this process or another makes the next Get read again, as a load
// always did; the warnings the read reported are reported again whenever the kept result is given.
template <class Result>
class KeptSettings {
 public:
  // The result of `read` for `what` (the read's key and choices), read again when the registry changed.
  std::shared_ptr<const Result> Get(const CString& what, const std::function<void(Result&)>& read) {
    const uint64_t generation = mrv::RegistryContentGeneration(HKEY_CURRENT_USER);
    if (generation != 0) {
      std::lock_guard<std::mutex> guard(m_lock);
      auto found = m_kept.find(what);
      if (found != m_kept.end() && found->second.generation == generation) {
        for (const CString& warning : found->second.warnings) ReportSettingsWarning(warning);
        return found->second.result;
      }
    }
    auto result = std::make_shared<Result>();
    Kept made{generation, result, {}};
    {
      SettingsWarningCapture capture;
      read(*result);
      made.warnings = capture.Warnings();
    }
    if (generation != 0) {
      std::lock_guard<std::mutex> guard(m_lock);
      m_kept.insert_or_assign(what, std::move(made));
    }
    return result;
  }

 private:
  struct Kept {
    uint64_t generation;
    std::shared_ptr<const Result> result;
    std::vector<CString> warnings;
  };
  std::mutex m_lock;
  std::map<CString, Kept> m_kept;
};

void WriteSettingDword(const CString& key, const CString& name, int value);
void WriteSettingString(const CString& key, const CString& name, const CString& value);
void WriteSettingDouble(const CString& key, const CString& name, double value);
void WriteSettingIntText(const CString& key, const CString& name, int value);

}  // namespace Weldment
