// Module handles and names, dynamic loading and the machine folders, tried on this library and program.
#include "base/Module.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "base/LastError.h"
#include "base/Path.h"
#include "base/TempFiles.h"

namespace path = mrv::path;

// Exercises the Win32 module calls against real loaded libraries: the address of a known function
// gives a handle, the handle gives a file name, and that name or path leads back to the same
// handle. Where a failure's code is checked, GetLastError follows directly, because a later call
// could replace it. Handles from LoadLibraryW are given back through FreeLibrary, while those from
// GetModuleOfAddress and GetModuleHandleW are only borrowed. The folder test changes an
// environment variable and restores it, as the whole process shares it.
TEST(MapModuleName, TranslatesTheWindowsNamesThroughOneTable) {
  struct Case {
    const char16_t* windows;
    const char16_t* ours;
  } cases[] = {
      {u"EstimatorCore.dll", u"libEstimatorCore.so"},
      {u"estimatorplugin.DLL", u"libEstimatorPlugin.so"},
      {u"C:\\bin\\StudioLink.dll", u"C:/bin/libStudioLink.so"},
      {u"RatebookStudio.exe", u"RatebookStudio"},
      {u"XceedZipX64.dll", u"XceedZipX64.dll"},
      {u"libfoo.so", u"libfoo.so"},
  };
  // The lookup ignores case but answers the table's own spelling, so estimatorplugin.DLL becomes
  // libEstimatorPlugin.so. A folder in front is kept with its separators turned to "/". A name
  // such as XceedZipX64.dll comes back unchanged instead of getting a lib prefix.
  for (const Case& c : cases) EXPECT_EQ(mrv::MapModuleName(c.windows), CString(c.ours));
}

TEST(GetModuleFileNameW, NamesThisLibraryAndTheProgram) {
  // GetTempPathW serves only as an address that lies inside the library under test.
  const HMODULE base = mrv::GetModuleOfAddress(reinterpret_cast<const void*>(&GetTempPathW));
  ASSERT_NE(base, nullptr);
  WCHAR buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameW(base, buffer, MAX_PATH);
  ASSERT_GT(length, 0u);
  const CString file(buffer);
  EXPECT_EQ(path::GetFileName(file), CString(u"libplatform_base.so"));
  EXPECT_TRUE(path::IsAbsolute(file));
  EXPECT_EQ(mrv::GetModuleFolderOfAddress(reinterpret_cast<const void*>(&GetTempPathW)), path::GetFolder(file));
  EXPECT_EQ(GetModuleHandleW(u"libplatform_base.so"), base);
  EXPECT_EQ(GetModuleHandleW(file), base);

  // A null handle means the running program, not a library.
  ASSERT_GT(GetModuleFileNameW(nullptr, buffer, MAX_PATH), 0u);
  EXPECT_EQ(path::GetFileName(buffer), CString(u"platform_base_tests"));
  EXPECT_EQ(GetModuleHandleW(u"platform_base_tests"), GetModuleHandleW(nullptr));

  // Too small a buffer: cut, terminated, and the buffer size answered.
  EXPECT_EQ(GetModuleFileNameW(base, buffer, 5), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Four units of text and the terminator fill the five; a return equal to the size passed in is
  // thus the sign of a cut name.
  EXPECT_EQ(CString(buffer).GetLength(), 4);

  // The address of a local is not null, yet no module has it as its handle, so the call has to
  // report that instead of following the pointer.
  int notAModule = 0;
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(&notAModule), buffer, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

// The null answer relies on nothing in the test program having loaded that library.
TEST(GetModuleHandleW, FindsOnlyLoadedModules) {
  EXPECT_EQ(GetModuleHandleW(u"RatebookEditor.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

// A path finds the library loaded from the file it leads to, however it gets there, and asking again
// (when the loaded libraries' files are already resolved) gives the same answers.
TEST(GetModuleHandleW, FindsALoadedLibraryByAnyPathToItsFile) {
  const HMODULE base = mrv::GetModuleOfAddress(reinterpret_cast<const void*>(&GetTempPathW));
  ASSERT_NE(base, nullptr);
  WCHAR buffer[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(base, buffer, MAX_PATH), 0u);
  const std::string library = path::ToSystem(CString(buffer));
  std::string folder = (std::filesystem::temp_directory_path() / "module-test-XXXXXX").string();
  // mkdtemp replaces the X letters in place, so the template must be a writable string, which
  // afterwards holds the real folder name.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::filesystem::path alias = std::filesystem::path(folder) / "alias.so";
  const std::filesystem::path other = std::filesystem::path(folder) / "other.so";
  // The link leads to the library's own file, so it must give the same handle, although its name
  // differs.
  std::filesystem::create_symlink(library, alias);
  std::filesystem::copy_file(library, other);
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(GetModuleHandleW(path::FromSystem(library)), base) << pass;
    EXPECT_EQ(GetModuleHandleW(path::FromSystem(alias.string())), base) << pass;
    // The same bytes in another file are not the loaded library.
    EXPECT_EQ(GetModuleHandleW(path::FromSystem(other.string())), nullptr) << pass;
  }
  std::filesystem::remove_all(folder);
}

TEST(LoadLibraryW, LoadsFindsExportsAndReportsWin32Codes) {
  EXPECT_EQ(LoadLibraryW(u"NoSuchModule.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  // The library is already loaded, so this only adds a reference and gives the same handle. The
  // FreeLibrary below returns that reference and the code stays mapped.
  const HMODULE module = LoadLibraryW(u"libplatform_base.so");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module, GetModuleHandleW(u"libplatform_base.so"));
  // Our functions carry C++ linkage names; ask the loader for the one of GetTempPathW.
  Dl_info info{};
  // dladdr answers 0 on failure, and it can succeed with a null dli_sname when no symbol fits the
  // address, so both are checked before the name is used.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&GetTempPathW), &info), 0);
  ASSERT_NE(info.dli_sname, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, info.dli_sname)),
            reinterpret_cast<void*>(&GetTempPathW));
  EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // What remembers a module's tables learns that one was freed.
  const uint64_t unloads = mrv::CodeModulesUnloaded();
  EXPECT_TRUE(FreeLibrary(module));
  // The counter must move although the library is still held by its other reference; by how much
  // is left open.
  EXPECT_NE(mrv::CodeModulesUnloaded(), unloads);

  int notAModule = 0;
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&notAModule), "x"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(&notAModule)));
}

TEST(LoadLibraryW, MapsTheDatabaseEngineToTheSystemLibrary) {
  // Finding a function of SQLite's C interface shows that the native library was loaded under the
  // Windows name. A machine without it skips the test.
  const HMODULE sqlite = LoadLibraryW(u"System.Data.SQLite.dll");
  if (!sqlite) GTEST_SKIP() << "libsqlite3.so.0 is not installed";
  EXPECT_NE(GetProcAddress(sqlite, "sqlite3_open16"), nullptr);
  EXPECT_TRUE(FreeLibrary(sqlite));
}

TEST(SHGetFolderPathW, MapsMachineFoldersToSettableFolders) {
  const char* old = getenv("MRV_COMMON_APPDATA");
  // setenv may invalidate the pointer from getenv, so the text is copied first; later the pointer
  // only tells whether the variable was set.
  const std::string saved = old ? old : "";
  setenv("MRV_COMMON_APPDATA", "/opt/mrv/share/", 1);
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer), S_OK);
  // The "/" at the end of the setting is dropped.
  EXPECT_EQ(CString(buffer), CString(u"/opt/mrv/share"));
  if (old) setenv("MRV_COMMON_APPDATA", saved.c_str(), 1);
  else unsetenv("MRV_COMMON_APPDATA");

  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES_COMMON, nullptr, SHGFP_TYPE_CURRENT, buffer), S_OK);
  EXPECT_TRUE(path::IsAbsolute(buffer));
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0005, nullptr, SHGFP_TYPE_CURRENT, buffer), E_INVALIDARG);
}
