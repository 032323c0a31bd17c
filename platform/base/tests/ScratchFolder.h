// A fresh folder per test, removed afterwards, with small helpers to make and read files in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "base/CString.h"

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mrv-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a scratch folder";
    m_root = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // Give back write permission so that read-only fixtures can go.
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_root, ignored)) {
      if (!entry.is_symlink()) std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                                            std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_root, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Root() const { return m_root; }
  std::string Sys(const std::string& relative) const { return m_root + "/" + relative; }
  // The path as the system's code writes it: with "\" separators, to show they are accepted.
  CString Windows(const std::string& relative) const {
    CString text = CString::FromUtf8(Sys(relative));
    text.Replace(u'/', u'\\');
    return text;
  }
  CString Posix(const std::string& relative) const { return CString::FromUtf8(Sys(relative)); }

  void Write(const std::string& relative, const std::string& content) const {
    std::ofstream out(Sys(relative), std::ios::binary);
    out << content;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Sys(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& relative) const {
    std::error_code ignored;
    return std::filesystem::symlink_status(Sys(relative), ignored).type() != std::filesystem::file_type::not_found;
  }
  void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(Sys(relative)); }

 private:
  std::string m_root;
};
