// Where the resource tests find their fixtures, and small helpers shared by them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/CString.h"

namespace restest {

// The test runner names the source tree (MRV_SOURCE_DIR): __FILE__ may be relative to the build folder
// when the compiler cache rewrites paths, so it only serves when the variable is missing.
inline CString DataPath(const char* relative = "") {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  const std::filesystem::path folder =
      root ? std::filesystem::path(root) / "platform/ui/tests/res/data"
           : std::filesystem::path(__FILE__).parent_path() / "data";
  return CString::FromUtf8((folder / relative).lexically_normal().string());
}

inline std::string ReadBytes(const CString& path) {
  std::ifstream in(path.ToUtf8(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The calling test binary's own module state, defined in another source file: a library's state must be
// one for all its files.
void* StaticModuleStateFromOtherFile();

}  // namespace restest
