// What the bridge's tests share: a scratch host installation folder, the fake engine's counters and a
// message box resource module for the scripted modal runner.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "base/CString.h"

// The fake engine made by the tests' mrvCreateWeldmentAddin.
struct FakeEngineCounters {
  int created = 0;
  int destroyed = 0;
  int shown = 0;
  int costingStateQueries = 0;
  bool lastCostingStateFlag = true;
};
FakeEngineCounters& EngineCounters();

// A fresh folder removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mrv-bridge-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a scratch folder";
    m_root = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Sys(const std::string& relative) const { return relative.empty() ? m_root : m_root + "/" + relative; }
  CString Path(const std::string& relative = std::string()) const { return CString::FromUtf8(Sys(relative)); }
  void Write(const std::string& relative, const std::string& content) const {
    std::filesystem::create_directories(std::filesystem::path(Sys(relative)).parent_path());
    std::ofstream(Sys(relative), std::ios::binary) << content;
  }
  void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(Sys(relative)); }

 private:
  std::string m_root;
};
