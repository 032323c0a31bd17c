// Every English language module loads as a resource module: a script error in one (a template or a text
// written wrongly) is named here. Which ids the code loads from them is checked from the sources by
// scripts/check-resources (the resource_ids test).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/CString.h"
#include "ui/res/Resources.h"

namespace LanguageModulesTestFile {

namespace fs = std::filesystem;

fs::path EnglishFolder() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return fs::path(root ? root : "../..") / "resources/lang/english";
}

TEST(LoadResourceModule, LoadsEachEnglishLanguageModule) {
  const fs::path folder = EnglishFolder();
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  int modules = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".mrvres") continue;
    ++modules;
    CString error;
    HINSTANCE loaded = mrv::res::LoadResourceModule(CString::FromUtf8(entry.path().string()), &error);
    EXPECT_NE(loaded, nullptr) << entry.path().filename().string() << ": " << error.ToUtf8();
    if (loaded) mrv::res::FreeResourceModule(loaded);
  }
  EXPECT_GE(modules, 5);  // the editor's, the pane's, the tree's, the engine's and the bridge's
}

}  // namespace LanguageModulesTestFile
