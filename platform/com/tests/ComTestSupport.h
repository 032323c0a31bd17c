// Shared by the COM tests: a private registry store, the folder of the test servers, and a fixture that
// fails a test leaving a counted object alive.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "com/RefLedger.h"

namespace comtest {

// Points the registry at a fresh folder before anything reads it; the same for the whole run, removed
// when the run ends.
inline const std::string& PrivateRegistry() {
  struct Folder {
    std::string path;
    Folder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "comtest-registry-XXXXXX").string();
      if (mkdtemp(pattern.data())) path = pattern;
      if (!path.empty()) setenv("MRV_REGISTRY_DIR", path.c_str(), 1);
    }
    ~Folder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  EXPECT_FALSE(folder.path.empty()) << "no private registry folder";
  return folder.path;
}

// The folder of the test program, where the test servers are built.
inline std::string BinFolder() {
  char path[4096] = {};
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  std::string p(path, n > 0 ? static_cast<size_t>(n) : 0);
  return p.substr(0, p.rfind('/'));
}

class LeakCheck : public ::testing::Test {
 protected:
  void SetUp() override { m_mark = com::RefLedger::Snapshot(); }
  void TearDown() override { EXPECT_EQ(com::RefLedger::LeaksSince(m_mark), ""); }

 private:
  com::RefLedger::Mark m_mark;
};

}  // namespace comtest
