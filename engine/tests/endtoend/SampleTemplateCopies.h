// The samples' templates written once a test process and copied into each case's folder: a case's session
// writes the same rows through its own template manager, which in the sanitize tree was a good part of the
// session's making, case after case. Each case still gets a file of its own to change.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "ProcessScratchFolder.h"
#include "base/CString.h"

namespace sampletemplates {

// Copies the template `name` to `path`; the first time in the process it is written there by `write` (the
// case's own manager) and kept aside for the later cases. False when it could be neither written nor
// copied.
inline bool WriteOrCopy(const std::string& name, const std::string& path,
                        const std::function<bool(const CString&)>& write) {
  struct Kept {
    ProcessScratchFolder folder{std::filesystem::temp_directory_path()};
    std::map<std::string, std::filesystem::path> files;
  };
  static Kept kept;
  std::error_code error;
  if (auto found = kept.files.find(name); found != kept.files.end())
    return std::filesystem::copy_file(found->second, path, std::filesystem::copy_options::overwrite_existing, error);
  if (!write(CString::FromUtf8(path))) return false;
  const std::filesystem::path& folder = kept.folder.Path();
  if (!folder.empty() &&
      std::filesystem::copy_file(path, folder / name, std::filesystem::copy_options::overwrite_existing, error))
    kept.files.emplace(name, folder / name);
  return true;
}

}  // namespace sampletemplates
