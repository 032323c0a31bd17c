// What the engine's tests share: a private registry folder for the whole program with a fresh settings
// root per test, raw registry access, the shipped English resource module of the engine and a memory
// stream for archive records.
#pragma once

#include <cstdint>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/CString.h"
#include "base/Registry.h"
#include "base/WinTypes.h"

namespace enginetest {

// A host version no other test of the program has had, so that each test has registry values of its own
// (the registry root follows the host version) whichever tests ran before it. One counter for the program:
// counters of their own per source handed out the same numbers to different tests.
inline int16_t FreshHostMajorVersion() {
  static int16_t version = 3000;
  return ++version;
}

// A fresh folder under the temporary folder, removed when the program ends normally (a crash leaves it
// to be studied); empty when none could be made.
inline std::string MakeFolderRemovedAtExit(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return std::string();
  // Kept on the heap: static destructors that still write settings may run after the handler.
  static std::vector<std::string>* made = [] {
    auto* folders = new std::vector<std::string>();
    std::atexit([] {
      for (const std::string& folder : *made) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
      }
    });
    return folders;
  }();
  made->push_back(pattern);
  return pattern;
}

// Points the registry at a private folder before the first registry call of the program.
inline bool UsePrivateRegistry() {
  static std::string folder = [] {
    std::string made = MakeFolderRemovedAtExit("engine-registry");
    if (!made.empty()) setenv("MRV_REGISTRY_DIR", made.c_str(), 1);
    return made;
  }();
  return !folder.empty();
}

// A settings root no other test used: "Software\Morvane\Test <n>\".
inline CString FreshRoot() {
  UsePrivateRegistry();
  static int counter = 0;
  CString root;
  root.Format(u"Software\\Morvane\\Test %d\\", ++counter);
  return root;
}

struct RawValue {
  bool present = false;
  DWORD type = 0;
  std::vector<BYTE> bytes;
  CString Text() const {
    if (bytes.size() < 2) return CString();
    return CString(reinterpret_cast<const char16_t*>(bytes.data()), static_cast<int>(bytes.size() / 2 - 1));
  }
  int Dword() const {
    int value = 0;
    if (bytes.size() == 4) std::memcpy(&value, bytes.data(), 4);
    return value;
  }
};

inline RawValue ReadRaw(const CString& key, const CString& name) {
  RawValue raw;
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.GetString(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return raw;
  DWORD size = 0;
  if (RegQueryValueExW(handle, name.GetString(), nullptr, &raw.type, nullptr, &size) == ERROR_SUCCESS) {
    raw.bytes.resize(size);
    raw.present =
        RegQueryValueExW(handle, name.GetString(), nullptr, &raw.type, raw.bytes.data(), &size) == ERROR_SUCCESS;
  }
  RegCloseKey(handle);
  return raw;
}

inline void WriteRaw(const CString& key, const CString& name, DWORD type, const void* data, DWORD size) {
  HKEY handle = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, key.GetString(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
      ERROR_SUCCESS);
  RegSetValueExW(handle, name.GetString(), 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(handle);
}

inline void WriteRawText(const CString& key, const CString& name, const CString& text) {
  WriteRaw(key, name, REG_SZ, text.GetString(), static_cast<DWORD>((text.GetLength() + 1) * 2));
}

inline void WriteRawDword(const CString& key, const CString& name, int value) {
  WriteRaw(key, name, REG_DWORD, &value, 4);
}

// The shipped English resource module of the engine, loaded once.
HINSTANCE EngineResources();

}  // namespace enginetest
