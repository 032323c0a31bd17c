// The language table and folders, and the language resource libraries found beside a library: the current
// language's module, English for a language without one, loaded once and found again by its path.
#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "FileSystemManager.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Module.h"
#include "ui/res/Resources.h"

namespace {

// The test program lies in the build's bin folder, beside the copied language folders, so it stands in
// for a library of the system.
constexpr char16_t kLibrary[] = u"bridge_tests";
constexpr char16_t kResourceLibrary[] = u"StudioLinkResU.dll";

FileSystemManager ManagerIn(const CString& language) {
  FileSystemManager manager;
  manager.SetCurrentLanguage(language);
  return manager;
}

}  // namespace

TEST(FileSystemManager, LanguageTableInOrder) {
  FileSystemManager manager;
  std::list<CString> names{u"already there"};
  manager.GetLanguageNames(names);
  const std::vector<CString> expected{u"already there", u"english", u"chinese", u"chinese-simplified",
                                      u"czech", u"french", u"german", u"italian", u"japanese", u"korean",
                                      u"polish", u"portuguese-brazilian", u"russian", u"spanish", u"turkish"};
  EXPECT_EQ(std::vector<CString>(names.begin(), names.end()), expected);
  EXPECT_EQ(manager.GetCurrentLanguage().name, u"english");
  EXPECT_EQ(manager.GetDefaultLanguageName(), u"english");
}

TEST(FileSystemManager, CurrentLanguageIgnoresCaseAndKeepsUnknownOut) {
  for (const char16_t* name : {u"german", u"German", u"GERMAN", u"gErMaN"}) {
    const FileSystemManager manager = ManagerIn(name);
    EXPECT_EQ(manager.GetCurrentLanguage().id, 7) << CString(name);
    EXPECT_EQ(manager.GetCurrentLanguage().name, u"german");
    EXPECT_EQ(manager.GetCurrentLanguage().code, u"de");
  }
  for (const char16_t* name : {u"klingon", u"", u"germa", u"german "}) {
    const FileSystemManager manager = ManagerIn(name);
    EXPECT_EQ(manager.GetCurrentLanguage().id, 9) << CString(name);
    EXPECT_EQ(manager.GetCurrentLanguage().name, u"english");
  }
  FileSystemManager manager = ManagerIn(u"french");
  manager.SetCurrentLanguage(u"klingon");  // an unknown name keeps the language chosen before
  EXPECT_EQ(manager.GetCurrentLanguage().name, u"french");
  EXPECT_EQ(manager.GetDefaultLanguage().name, u"english");
}

TEST(FileSystemManager, LanguageFolders) {
  const FileSystemManager manager = ManagerIn(u"German");
  EXPECT_EQ(manager.GetLanguageFolderUnder(u"/opt/host"), u"/opt/host/lang/german/");
  EXPECT_EQ(manager.GetLanguageFolderUnder(u"/opt/host/"), u"/opt/host/lang/german/");
  EXPECT_EQ(manager.GetLanguageFolderUnder(u"C:\\Host"), u"C:/Host/lang/german/");
  EXPECT_EQ(manager.GetDefaultLanguageFolderUnder(u"/opt/host"), u"/opt/host/lang/english/");
  EXPECT_EQ(manager.GetLanguageSubfolder(), u"lang/german");
}

TEST(FileSystemManager, LanguageFolderById) {
  LoadLibraryW(u"EstimatorPlugin.dll");  // the add-in's folder is what the folders are built on
  const CString addinFolder = mvuGetModuleFolder(u"EstimatorPlugin.dll");
  FileSystemManager manager;
  EXPECT_EQ(manager.GetLanguageFolderById(1), addinFolder + u"/lang/portuguese-brazilian/");
  EXPECT_EQ(manager.GetLanguageFolderById(31), addinFolder + u"/lang/turkish/");
  EXPECT_EQ(manager.GetLanguageFolderById(3), u"");
  EXPECT_EQ(manager.GetLanguageFolderById(-1), u"");
}

TEST(FileSystemManager, ResourceModuleOfTheCurrentLanguage) {
  const FileSystemManager german = ManagerIn(u"german");
  HMODULE module = german.LoadResourceModule(kLibrary, kResourceLibrary);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(mvuLoadString(module, 4017), u"Kostenschätzung");
  EXPECT_EQ(mvuLoadString(module, 3063), u"Ja");
  // Found again by its path, not loaded twice.
  EXPECT_EQ(german.LoadResourceModule(kLibrary, kResourceLibrary), module);
  const CString path = mvuGetModuleFolder(kLibrary) + u"/lang/german/StudioLinkResU.dll";
  EXPECT_EQ(GetModuleHandleW(path), module);
  // A text the German module lacks stays missing: the module, not each text, falls back to English.
  EXPECT_EQ(mvuLoadString(module, 4071), u"");
}

TEST(FileSystemManager, EnglishModuleStandsInForEveryOtherLanguage) {
  HMODULE english = ManagerIn(u"english").LoadResourceModule(kLibrary, kResourceLibrary);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(mvuLoadString(english, 4017), u"Cost Estimator");
  EXPECT_EQ(mvuLoadString(english, 4071), u"t");

  std::list<CString> names;
  FileSystemManager().GetLanguageNames(names);
  for (const CString& name : names) {
    if (name == u"german") continue;  // the one language with a module of its own
    EXPECT_EQ(ManagerIn(name).LoadResourceModule(kLibrary, kResourceLibrary), english) << name;
  }
}

TEST(FileSystemManager, NoModuleGivesNull) {
  const FileSystemManager german = ManagerIn(u"german");
  EXPECT_EQ(german.LoadResourceModule(kLibrary, u"NoSuchLibraryResU.dll"), nullptr);
  // A library that is not loaded has no folder to look in.
  EXPECT_EQ(german.LoadResourceModule(u"NotLoadedAnywhere.dll", kResourceLibrary), nullptr);
}
