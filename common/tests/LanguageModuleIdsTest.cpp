// Every English language module against the list kept beside it (<module>.ids): each string, menu,
// dialog, accelerator table and icon the code loads is in the module. A module without its list fails
// too, so a new module comes with one; a list names its module by its own file name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/CString.h"
#include "ui/res/ResourceDefs.h"
#include "ui/res/Resources.h"

namespace LanguageModuleIdsTestFile {

namespace fs = std::filesystem;

fs::path EnglishFolder() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return fs::path(root ? root : "../..") / "resources/lang/english";
}

// What one resource kind of a list line is looked up as.
LPCWSTR TypeOf(const std::string& kind) {
  if (kind == "menu") return RT_MENU;
  if (kind == "dialog") return RT_DIALOG;
  if (kind == "accelerators") return RT_ACCELERATOR;
  if (kind == "icon") return RT_GROUP_ICON;
  if (kind == "cursor") return RT_GROUP_CURSOR;
  return nullptr;
}

// The findings for one module and its list: empty when every id is there.
std::vector<std::string> CheckModule(const fs::path& module, const fs::path& list) {
  std::vector<std::string> findings;
  CString error;
  HINSTANCE loaded = mrv::res::LoadResourceModule(CString::FromUtf8(module.string()), &error);
  if (!loaded) return {module.filename().string() + ": does not load: " + error.ToUtf8()};
  std::ifstream in(list);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind;
    long id = 0;
    std::string rest;
    const std::string where = list.filename().string() + ":" + std::to_string(number);
    if (!(fields >> kind >> id) || (fields >> rest) || id <= 0 || id > 0xFFFF) {
      findings.push_back(where + ": not \"<kind> <id>\": " + line);
      continue;
    }
    const auto resource = MAKEINTRESOURCEW(static_cast<WORD>(id));
    bool present = false;
    if (kind == "string") {
      WCHAR text[2] = {};
      present = ::LoadStringW(loaded, static_cast<UINT>(id), text, 2) > 0;
    } else if (LPCWSTR type = TypeOf(kind)) {
      present = ::FindResourceW(loaded, resource, type) != nullptr;
    } else {
      findings.push_back(where + ": unknown kind \"" + kind + "\"");
      continue;
    }
    if (!present) findings.push_back(module.filename().string() + " lacks " + kind + " " + std::to_string(id));
  }
  return findings;
}

TEST(EnglishLanguageModules, HoldEveryIdTheCodeLoads) {
  const fs::path folder = EnglishFolder();
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  int modules = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const fs::path path = entry.path();
    if (path.extension() == ".mrvres") {
      ++modules;
      fs::path list = path;
      list.replace_extension(".ids");
      if (!fs::exists(list)) {
        ADD_FAILURE() << path.filename().string() << " has no id list beside it (" << list.filename().string() << ")";
        continue;
      }
      for (const std::string& finding : CheckModule(path, list)) ADD_FAILURE() << finding;
    } else if (path.extension() == ".ids") {
      fs::path module = path;
      module.replace_extension(".mrvres");
      EXPECT_TRUE(fs::exists(module)) << path.filename().string() << " names no module";
    }
  }
  EXPECT_GE(modules, 3);  // the editor's, the engine's and the bridge's at least
}

TEST(EnglishLanguageModules, AMissingIdIsNamed) {
  const fs::path list = fs::temp_directory_path() / ("LanguageModuleIds_" + std::to_string(::getpid()) + ".ids");
  {
    std::ofstream out(list);
    out << "# a comment\nstring 4039\nstring 65001\ndialog 4029\nmenu 4029\nicon 106\nbogus 5\nstring x\n";
  }
  const std::vector<std::string> findings = CheckModule(EnglishFolder() / "RatebookEditorResU.mrvres", list);
  fs::remove(list);
  const std::string name = list.filename().string();
  EXPECT_EQ(findings, (std::vector<std::string>{"RatebookEditorResU.mrvres lacks string 65001",
                                                "RatebookEditorResU.mrvres lacks menu 4029",
                                                name + ":7: unknown kind \"bogus\"",
                                                name + ":8: not \"<kind> <id>\": string x"}));
}

}  // namespace LanguageModuleIdsTestFile
