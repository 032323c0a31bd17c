// Shared pieces of the directory watcher tests: a recording listener, a temporary folder and a message
// pump for the test's own (user-interface) thread.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/LastError.h"
#include "base/Threads.h"
#include "mvuDirectoryChangeHandler.h"
#include "ui/WinUser.h"

namespace watchertest {

inline std::string Utf8(const CString& text) { return mrv::Utf16ToUtf8(text.GetString()); }

// Records every call as "kind name" with the folder part cut off, and the thread it came on.
class RecordingListener : public mvuDirectoryChangeHandler {
 public:
  explicit RecordingListener(std::string folder = "") : m_folder(std::move(folder)) {}

  void OnFileAdded(const CString& f) override { Add("added " + Name(f)); }
  void OnFileRemoved(const CString& f) override { Add("removed " + Name(f)); }
  void OnFileRenamed(const CString& o, const CString& n) override { Add("renamed " + Name(o) + " " + Name(n)); }
  void OnFileModified(const CString& f) override { Add("modified " + Name(f)); }
  void OnReadChangesError(DWORD e, const CString&) override { Add("error " + std::to_string(e)); }
  void OnWatchStarted(DWORD e, const CString&) override { Add("started " + std::to_string(e)); }
  void OnWatchStopped(const CString&) override {
    Add("stopped");
    if (throwOnStop) throw std::runtime_error("listener failure");
  }
  bool AcceptNotification(int kind, const CString& a, const CString& b) override {
    ++asked;
    return accept ? accept(kind, a, b) : true;
  }

  std::vector<std::string> Events() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_events;
  }
  // The events with runs of the same event folded into one (the system may report a write twice).
  std::vector<std::string> Folded() const {
    std::vector<std::string> folded;
    for (const std::string& e : Events())
      if (folded.empty() || folded.back() != e) folded.push_back(e);
    return folded;
  }
  std::vector<DWORD> Threads() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_threads;
  }
  bool Has(const std::string& event) const {
    for (const std::string& e : Events())
      if (e == event) return true;
    return false;
  }

  std::function<bool(int, const CString&, const CString&)> accept;
  bool throwOnStop = false;
  int asked = 0;

 private:
  std::string Name(const CString& path) const {
    std::string text = Utf8(path);
    if (!m_folder.empty() && text.rfind(m_folder, 0) == 0) text = text.substr(m_folder.size());
    if (!text.empty() && text[0] == '/') text = text.substr(1);
    return text;
  }
  void Add(const std::string& e) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_events.push_back(e);
    m_threads.push_back(::GetCurrentThreadId());
  }

  std::string m_folder;
  mutable std::mutex m_lock;
  std::vector<std::string> m_events;
  std::vector<DWORD> m_threads;
};

// Serves this thread's queue until `done` holds or the time is up; answers `done`.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    ::Sleep(2);
  }
}

// Serves the queue for a while so that late deliveries would show.
inline void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mrvwatchXXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_path = ::mkdtemp(buffer.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& Path() const { return m_path; }
  CString Text() const { return CString(mrv::Utf8ToUtf16(m_path).c_str()); }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  void Write(const std::string& name, const std::string& content = "x") const {
    std::ofstream(File(name)) << content;
  }

 private:
  std::string m_path;
};

}  // namespace watchertest
