// Registering the test add-ins in a private registry store, as an add-in's installer would: the class
// under HKEY_CLASSES_ROOT naming its library, and the host's add-in key under HKEY_LOCAL_MACHINE.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/Registry.h"
#include "base/TempFiles.h"
#include "addin/TestAddin.h"

namespace hosttest {

// Points the registry at a private folder for the whole run (the store reads the variable on each call).
inline const std::string& PrivateAddinRegistry() {
  struct Folder {
    std::string path;
    Folder() {
      std::string pattern = mrv::GetPrivateTempFolder().ToUtf8() + "hostaddins-XXXXXX";
      if (mkdtemp(pattern.data())) path = pattern;
      if (!path.empty()) setenv("MRV_REGISTRY_DIR", path.c_str(), 1);
    }
    ~Folder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

inline std::string TestBinFolder() {
  char path[4096] = {};
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  std::string p(path, n > 0 ? static_cast<size_t>(n) : 0);
  return p.substr(0, p.rfind('/'));
}

inline std::string TestAddinLibrary() { return TestBinFolder() + "/libhosttest_addin.so"; }

inline void SetText(HKEY root, const CString& keyPath, const char16_t* name, const CString& value) {
  HKEY key = nullptr;
  RegCreateKeyExW(root, keyPath.GetString(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                 static_cast<DWORD>((value.GetLength() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

inline CString AddinKey(const char16_t* clsid) { return CString(u"SOFTWARE\\Morvane\\MORVANE 2018\\AddIns\\") + clsid; }

// `library` empty: the class is left out of HKEY_CLASSES_ROOT (an unknown class id).
inline void RegisterAddin(const char16_t* clsid, const std::string& library, const char16_t* title) {
  if (!library.empty())
    SetText(HKEY_CLASSES_ROOT, CString(u"CLSID\\") + clsid + u"\\InprocServer32", u"", CString::FromUtf8(library));
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, AddinKey(clsid).GetString(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  nullptr);
  DWORD zero = 0;
  RegSetValueExW(key, u"", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
  RegCloseKey(key);
  SetText(HKEY_LOCAL_MACHINE, AddinKey(clsid), u"Title", title);
}

inline void UnregisterAddin(const char16_t* clsid) {
  RegDeleteTreeW(HKEY_CLASSES_ROOT, (CString(u"CLSID\\") + clsid).GetString());
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, AddinKey(clsid).GetString());
}

}  // namespace hosttest

#include <sys/wait.h>

#include <cstdio>
#include <vector>

#include "HostModelTestSupport.h"

namespace hosttest {

struct ProgramRun {
  int exit = -1;
  std::string out, err;
};

// Runs `morvane` beside the test program with `args`; output and errors go through files of `folder`.
inline ProgramRun RunHostProgram(const ScratchFolder& folder, const std::vector<std::string>& args) {
  ProgramRun run;
  std::string program = TestBinFolder() + "/morvane";
  std::string outFile = folder.File("run-out.txt"), errFile = folder.File("run-err.txt");
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    if (!std::freopen(outFile.c_str(), "w", stdout) || !std::freopen(errFile.c_str(), "w", stderr)) ::_exit(126);
    ::unsetenv("DISPLAY");  // the program's main window stays in memory, whatever display the tests have
    std::vector<std::string> copies = args;
    std::vector<char*> argv{program.data()};
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadBytes(outFile);
  run.err = ReadBytes(errFile);
  // An instrumented build's leak checker lists the suppressions it used (the drawing libraries' fonts of
  // the main window) after the program's own messages.
  const size_t summary = run.err.find("-----------------------------------------------------\nSuppressions used:");
  if (summary != std::string::npos) run.err.erase(summary);
  return run;
}

}  // namespace hosttest
