// Resource libraries loaded as data through the module calls: the ".dll" name stands for the resource
// module file beside it, a second load finds the same handle, and the path finds it again.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/LastError.h"
#include "base/Module.h"
#include "ui/res/Resources.h"
#include "ResTestData.h"

TEST(LoadLibraryExW, DataFileLoadsTheResourceModule) {
  // A copy of its own: the last FreeLibrary unloads the module only while no other test of the program
  // holds the data folder's file (tests loading that language module may have run before this one).
  std::string folder = (std::filesystem::temp_directory_path() / "data-file-module-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  std::filesystem::copy_file(restest::DataPath("lang/german/EstimatePaneResU.mrvres").ToUtf8(),
                             folder + "/EstimatePaneResU.mrvres");
  const CString dll = CString::FromUtf8(folder + "/EstimatePaneResU.dll");
  HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  WCHAR buffer[32];
  EXPECT_EQ(LoadStringW(module, 1, buffer, 32), 6);
  EXPECT_EQ(CString(buffer), u"german");

  EXPECT_EQ(GetModuleHandleW(dll), module);
  EXPECT_EQ(LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_AS_DATAFILE), module);  // one module, counted
  EXPECT_EQ(mrv::res::FindResourceModule(CString::FromUtf8(folder + "/EstimatePaneResU.mrvres")), module);
  WCHAR file[1024];
  ASSERT_GT(GetModuleFileNameW(module, file, 1024), 0u);
  EXPECT_EQ(CString(file), mrv::res::GetResourceModulePath(module));

  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(dll), module);  // the second reference keeps it
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(dll), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  std::filesystem::remove_all(folder);
}

TEST(LoadLibraryExW, DataFileMissingOrBare) {
  EXPECT_EQ(LoadLibraryExW(restest::DataPath("lang/italian/EstimatePaneResU.dll"), nullptr,
                           LOAD_LIBRARY_AS_DATAFILE),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A bare name says nothing about which language's module is meant.
  EXPECT_EQ(GetModuleHandleW(u"EstimatePaneResU.dll"), nullptr);
}
