// A folder of the test process's own under `parent`, removed with what it holds when the process ends: kept
// as a function's static, it holds what the process makes once and copies into each case's folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class ProcessScratchFolder {
 public:
  explicit ProcessScratchFolder(const std::filesystem::path& parent) {
    std::string pattern = (parent / "scratch-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ProcessScratchFolder(const ProcessScratchFolder&) = delete;
  ProcessScratchFolder& operator=(const ProcessScratchFolder&) = delete;
  ~ProcessScratchFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }

  // Empty when no folder could be made.
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};
