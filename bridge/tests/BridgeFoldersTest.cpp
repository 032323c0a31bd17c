// The bridge's folders and files against a scratch host installation: template folders and the template
// list with the default sheet-metal templates first, report and profile folders, the data folder, the
// profile-name translation, the online template folders and the editor launch without a shell.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "BridgeTestSupport.h"
#include "CostingAppBridge.h"
#include "FakeAddin.h"
#include "mvuPathHelpers.h"

#include "base/Module.h"
#include "base/Path.h"
#include "ui/mfc/AfxDefs.h"
#include "ui/mfc/ModalRunner.h"

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

namespace {

// A host installation and a common data folder in a scratch folder; the host language is German.
class BridgeFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old value is copied into a string before setenv runs, because the pointer getenv returns
    // may not survive a change to the environment.
    const char* previous = std::getenv("MRV_COMMON_APPDATA");
    m_previousCommon = previous ? previous : "";
    // Kept apart from the text because a variable that is set but empty must be restored as empty,
    // while one that was missing must be removed again.
    m_hadCommon = previous != nullptr;
    ::setenv("MRV_COMMON_APPDATA", scratch.Sys("common").c_str(), 1);
    addin.installFolder = scratch.Path("install");
    addin.language = u"German";
    addin.host = Morvhost::HostApplication::Create();
  }
  void TearDown() override {
    if (m_hadCommon)
      ::setenv("MRV_COMMON_APPDATA", m_previousCommon.c_str(), 1);
    else
      ::unsetenv("MRV_COMMON_APPDATA");
  }
  // Relative to the scratch root. The "common" part matches the folder SetUp puts in the
  // environment variable, and "german" is the add-in's language in small letters.
  std::string DataTemplates() const { return "common/Morvane/MORVANE 2018/lang/german/Costing templates"; }

  ScratchFolder scratch;
  FakeAddin addin;

 private:
  std::string m_previousCommon;
  bool m_hadCommon = false;
};

// These empty classes add nothing to the fixture; they only give each group of tests a suite name
// of its own.
class GetTemplateFiles : public BridgeFolders {};
class HostFolders : public BridgeFolders {};
class TranslateName : public BridgeFolders {};
class ListOnlineTemplateFolders : public BridgeFolders {};
class LaunchTemplateEditor : public BridgeFolders {};

// Turns the list into a vector so that it can be compared with a braced list of expected paths in
// one step.
std::vector<CString> Listed(const std::list<CString>& list) { return std::vector<CString>(list.begin(), list.end()); }

TEST_F(HostFolders, DataFolderIsTheLanguageFolderBelowCommonData) {
  ::CostingAppBridge bridge(&addin);
  // Both folders end with a separator, and the language "German" appears in them in small letters.
  EXPECT_EQ(bridge.GetDataFolder(), scratch.Path("common/Morvane/MORVANE 2018/lang/german/"));
  EXPECT_EQ(bridge.GetLanguageFolder(), scratch.Path("install/lang/german/"));
}

TEST_F(HostFolders, TemplateAndReportFoldersFromHostPreferences) {
  ::CostingAppBridge bridge(&addin);
  // The doubled and the trailing semicolon produce empty parts, which must not become folders: the
  // text yields two entries, not four.
  addin.host->SetUserPreferenceText(77, u"/srv/Templates;;/home/u/My Templates;");
  addin.host->SetUserPreferenceText(76, u"/srv/Reports/");
  // The entry already in the list must survive, since GetTemplateFolders appends to what the
  // caller passes.
  std::list<CString> folders{u"/kept"};
  bridge.GetTemplateFolders(folders);
  // Case is kept: these are paths of a case-sensitive file system.
  EXPECT_EQ(Listed(folders), (std::vector<CString>{u"/kept", u"/srv/Templates", u"/home/u/My Templates"}));
  EXPECT_EQ(bridge.GetReportFolder(), CString(u"/srv/Reports/"));

  // The bridge was made while there was a host, so this also shows that the host is asked for at
  // each call and not remembered from construction.
  addin.host = nullptr;
  folders.clear();
  bridge.GetTemplateFolders(folders);
  EXPECT_TRUE(folders.empty());
  EXPECT_TRUE(bridge.GetReportFolder().IsEmpty());
}

TEST_F(HostFolders, WeldmentProfileFoldersEndWithTheLanguageOne) {
  ::CostingAppBridge bridge(&addin);
  // Written without a trailing separator, which is the form the bridge uses when it adds this
  // folder itself.
  const CString languageProfiles = scratch.Path("install/lang/german/weldment profiles");
  addin.host->SetUserPreferenceText(29, u"/srv/Profiles;");
  std::vector<CString> folders;
  bridge.GetWeldmentProfileFolders(folders);
  EXPECT_EQ(folders, (std::vector<CString>{u"/srv/Profiles", languageProfiles}));

  // Named by the host already (in another case, with a trailing separator): not added twice.
  CString upper = scratch.Path("install/lang/GERMAN/weldment profiles/");
  addin.host->SetUserPreferenceText(29, upper);
  folders.clear();
  bridge.GetWeldmentProfileFolders(folders);
  // The host's spelling is returned untouched, with its capitals and trailing slash; these are
  // ignored only when looking for duplicates.
  EXPECT_EQ(folders, (std::vector<CString>{upper}));

  // The language folder doesn't depend on the host, so it remains as the single entry.
  addin.host = nullptr;
  folders.clear();
  bridge.GetWeldmentProfileFolders(folders);
  EXPECT_EQ(folders, (std::vector<CString>{languageProfiles}));
}

TEST_F(GetTemplateFiles, DefaultSheetMetalTemplatesFirstThenFolderOrder) {
  scratch.Write("first/X.mrvcts", "");
  scratch.Write("first/SheetMetalTemplate_default(Metric).mrvcts", "");
  // Has another extension than the one asked for below, so it must not show up in the result.
  scratch.Write("first/machining.mrvctm", "");
  scratch.Write("last/SheetMetalTemplate_default(EnglishStandard).mrvcts", "");
  scratch.Write(DataTemplates() + "/Y.mrvcts", "");
  ::CostingAppBridge bridge(&addin);
  // "first" twice in a row (the second in other letters) and the data templates folder named by the host:
  // each folder is listed once, the data templates folder last.
  CString dataUpper = scratch.Path(DataTemplates());
  // Only the case of the letters differs from the real folder, so the duplicate is found only by a
  // comparison that ignores case.
  dataUpper.MakeUpper();
  addin.host->SetUserPreferenceText(77, scratch.Path("first") + u";" + scratch.Path("FIRST") + u";" + dataUpper +
                                            u";" + scratch.Path("last"));
  // Unlike GetTemplateFolders, this call replaces the list's content: the stale entry is missing
  // from the expected result.
  std::list<CString> files{u"stale"};
  bridge.GetTemplateFiles(u"mrvcts", files);
  // The two default templates lead although they lie in different folders, and the EnglishStandard
  // one comes before the Metric one even though "last" is named after "first". Then X and Y follow
  // in folder order, with the data templates folder moved behind "last" despite being named before
  // it.
  EXPECT_EQ(Listed(files), (std::vector<CString>{scratch.Path("last/SheetMetalTemplate_default(EnglishStandard).mrvcts"),
                                                 scratch.Path("first/SheetMetalTemplate_default(Metric).mrvcts"),
                                                 scratch.Path("first/X.mrvcts"),
                                                 scratch.Path(DataTemplates() + "/Y.mrvcts")}));
}

TEST_F(GetTemplateFiles, WithoutHostOnlyTheDataTemplates) {
  scratch.Write(DataTemplates() + "/Y.mrvctm", "");
  // Cleared before the bridge is made, so neither its constructor nor the listing has a host to
  // ask.
  addin.host = nullptr;
  ::CostingAppBridge bridge(&addin);
  std::list<CString> files;
  bridge.GetTemplateFiles(u"mrvctm", files);
  EXPECT_EQ(Listed(files), (std::vector<CString>{scratch.Path(DataTemplates() + "/Y.mrvctm")}));
}

// ---- profile names ----

constexpr char kProfileNames[] =
    "* standards and shapes in German\n"
    "\n"
    "ansi inch,ANSI Zoll\r\n"
    ",,pipe,Rohr, rund\n"
    "square tube,Vierkantrohr\n"
    "Square Tube,second value ignored\n"
    "angle\n"
    "*comment,not a pair\n";

TEST_F(TranslateName, ProfileNamesFileIsReadAsPairs) {
  // The line of 130 letters ends the reading: neither it nor the well-formed pair after it is in
  // the expected map.
  scratch.Write("install/lang/german/weldmentprofiles.txt",
                std::string(kProfileNames) + std::string(130, 'x') + ",too long\nafter,never read\n");
  ::CostingAppBridge bridge(&addin);
  // Lines starting with an asterisk and blank lines are skipped. In ",,pipe,Rohr, rund" the
  // leading commas are dropped, the name ends at the next comma, and the rest stays whole with its
  // own comma. A name without a comma, such as "angle", gets an empty value. Names differing only
  // in case are separate keys.
  const std::map<CString, CString> expected = {{u"ansi inch", u"ANSI Zoll"},
                                               {u"pipe", u"Rohr, rund"},
                                               {u"square tube", u"Vierkantrohr"},
                                               {u"Square Tube", u"second value ignored"},
                                               {u"angle", u""}};
  EXPECT_EQ(bridge.GetProfileNameMap(), expected);
}

TEST_F(TranslateName, BothDirectionsInAnotherLanguage) {
  scratch.Write("install/lang/german/weldmentprofiles.txt", kProfileNames);
  ::CostingAppBridge bridge(&addin);
  struct Case {
    const char16_t* name;
    // False translates from the key to the value, true from the value back to the key.
    bool direction;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"PIPE", false, u"Rohr, rund"},        // key in any case
      {u"Rohr, rund", true, u"pipe"},         // value back to its key
      {u"rohr, rund", true, u"rohr, rund"},   // values match exactly
      {u"SQUARE TUBE", false, u"second value ignored"},  // first key in key order: "Square Tube" < "square tube"
      {u"unknown", false, u"unknown"},
      {u"", false, u""},
  };
  for (const Case& c : cases) {
    // TranslateName changes its argument in place, so each case works on a fresh copy; a name
    // without a match comes back as it was.
    CString name = c.name;
    bridge.TranslateName(name, c.direction);
    EXPECT_EQ(name, CString(c.expected)) << CString(c.name);
  }
}

TEST_F(TranslateName, EnglishInstallationChangesNothing) {
  addin.language = u"english";
  scratch.Write("install/lang/english/weldmentprofiles.txt", kProfileNames);
  ::CostingAppBridge bridge(&addin);
  // Shows that the pairs were read, so the unchanged name below is due to the language and not to
  // an empty map.
  EXPECT_FALSE(bridge.GetProfileNameMap().empty());
  CString name = u"pipe";
  bridge.TranslateName(name, false);
  EXPECT_EQ(name, CString(u"pipe"));
}

TEST_F(TranslateName, MissingFileGivesNoPairs) {
  ::CostingAppBridge bridge(&addin);
  // A missing names file is no error; the map is just empty.
  EXPECT_TRUE(bridge.GetProfileNameMap().empty());
}

// ---- online templates ----

TEST_F(ListOnlineTemplateFolders, NamesOfTheDownloadFolders) {
  // This folder lies in the real temporary folder and not in the scratch one, so the test has to
  // remove it itself, both before and after.
  const CString online = mrv::path::Combine(mvuGetTempFolder(), u"Onctmp");
  // Must come before remove_all: with an empty temporary folder the path would no longer point
  // below it, and the wrong folder could be deleted.
  ASSERT_FALSE(mvuGetTempFolder().IsEmpty());
  ::CostingAppBridge bridge(&addin);
  std::list<CString> folders;
  std::filesystem::remove_all(mrv::path::ToSystem(online));
  // The download folder doesn't exist at this point, which must give an empty list and no
  // exception.
  bridge.ListOnlineTemplateFolders(folders);
  EXPECT_TRUE(folders.empty());

  std::filesystem::create_directories(mrv::path::ToSystem(mrv::path::Combine(online, u"b")));
  std::filesystem::create_directories(mrv::path::ToSystem(mrv::path::Combine(online, u"a")));
  // A plain file beside the folders, which the listing has to leave out.
  std::ofstream(mrv::path::ToSystem(mrv::path::Combine(online, u"file.txt"))) << "not a folder";
  bridge.ListOnlineTemplateFolders(folders);
  std::vector<CString> names = Listed(folders);
  // The order in which a directory is read isn't defined, so the names are sorted before
  // comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<CString>{u"a", u"b"}));
  std::filesystem::remove_all(mrv::path::ToSystem(online));
}

// ---- editor launch ----

// The bridge with the editor replaced by a program that records its arguments.
class RecordingBridge : public ::CostingAppBridge {
 public:
  RecordingBridge(AddinInterface* addin, CString program) : ::CostingAppBridge(addin), m_program(std::move(program)) {}
  // LaunchTemplateEditor takes its program from this virtual method, so overriding it is enough to
  // start another program.
  CString GetEditorProgramPath() override { return m_program; }

 private:
  CString m_program;
};

std::string WaitForFile(const std::string& path) {
  // The editor runs as a process of its own, so its output appears some time later. The wait is
  // 500 times 10 ms, about five seconds; after that the missing file reads as an empty string and
  // the comparison fails instead of hanging.
  for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(LaunchTemplateEditor, ArgumentArrivesAsOneArgumentWithoutShell) {
  // The script ends each argument with a null character, so split arguments can be told from one
  // containing spaces. It writes to a temporary name and renames it at the end, so WaitForFile
  // can't read a half-written file.
  scratch.Write("bin/editor", "#!/bin/sh\nout=\"$(dirname \"$0\")/out\"\n"
                              "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\nmv \"$out.tmp\" \"$out\"\n");
  ::chmod(scratch.Sys("bin/editor").c_str(), 0700);
  RecordingBridge bridge(&addin, scratch.Path("bin/editor"));
  // Spaces, quotes, a semicolon and a command substitution: a shell would split or expand this
  // text, so it arrives intact only if none is involved.
  const CString argument = u"/home/u/My Templates/a \"quoted\"; rm -rf x $(id).mrvctm";
  bridge.LaunchTemplateEditor(argument);
  // The null is added as a character because a string literal "\0" would count as empty and add
  // nothing.
  EXPECT_EQ(WaitForFile(scratch.Sys("bin/out")), argument.ToUtf8() + '\0');
}

TEST_F(LaunchTemplateEditor, FailedStartIsReported) {
  ModalRunner::Reset();
  CString text;
  // The script has to be in place before the launch, since the message box is modal and is
  // answered while LaunchTemplateEditor is still running.
  ModalRunner::Expect([&](ModalContext& ctx) {
    text = ctx.Record().text;
    ctx.Answer(IDOK);
  });
  RecordingBridge missing(&addin, scratch.Path("bin/no editor"));
  missing.LaunchTemplateEditor(u"a.mrvctm");
  EXPECT_EQ(text, CString(u"Couldn't run Template Editor!"));

  // Without the add-in's folder nothing is started from the current folder.
  ModalRunner::Expect([&](ModalContext& ctx) { ctx.Answer(IDOK); });
  RecordingBridge nowhere(&addin, CString());
  nowhere.LaunchTemplateEditor(u"a.mrvctm");
  // Two boxes were scripted and none is left over, which proves that the launch with an empty
  // program path reported its failure as well.
  EXPECT_EQ(ModalRunner::Pending(), 0u);
  EXPECT_EQ(ModalRunner::Failures(), 0);
  ModalRunner::Reset();
}

TEST_F(LaunchTemplateEditor, EditorProgramLiesBesideTheAddin) {
  ::CostingAppBridge bridge(&addin);
  // The module must be loaded while its folder is looked up; it is released again at the end of
  // the test.
  HMODULE addinModule = LoadLibraryW(u"EstimatorPlugin.dll");
  ASSERT_NE(addinModule, nullptr);
  const CString folder = mvuGetModuleFolder(u"EstimatorPlugin.dll");
  // Without this check the comparison below could also hold with an empty folder on both sides.
  EXPECT_FALSE(folder.IsEmpty());
  EXPECT_EQ(bridge.GetEditorProgramPath(), mrv::path::Combine(folder, u"RatebookStudio"));
  FreeLibrary(addinModule);
}

}  // namespace
