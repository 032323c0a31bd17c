// The bridge's folders and files: costing template, report and weldment profile folders from the host's
// user preferences, the shared data folder, the template list with the default sheet-metal templates
// first, the downloaded online template folders, the profile-name translation and the editor launch.
//
// Paths are POSIX paths and the file system is case-sensitive, so folder texts keep their case; where
// folders are compared they are compared as paths, ignoring case.
#include "CostingAppBridge.h"

#include <cstdio>
#include <memory>

#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/CodePage.h"
#include "base/Module.h"
#include "base/Path.h"
#include "base/Process.h"
#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/res/ModuleState.h"

namespace {

// Host user-preference texts.
constexpr long kPreferenceProfileFolders = 29;
constexpr long kPreferenceReportFolder = 76;
constexpr long kPreferenceTemplateFolders = 77;

constexpr char16_t kDefaultSheetMetalImperial[] = u"SheetMetalTemplate_default(EnglishStandard).mrvcts";
constexpr char16_t kDefaultSheetMetalMetric[] = u"SheetMetalTemplate_default(Metric).mrvcts";
constexpr char16_t kTemplatesSubfolder[] = u"Costing templates";
constexpr char16_t kProfilesSubfolder[] = u"weldment profiles";
constexpr char16_t kOnlineTemplatesFolder[] = u"Onctmp";
constexpr char16_t kProfileNamesFile[] = u"weldmentprofiles.txt";
constexpr char16_t kEditorProgram[] = u"RatebookStudio.exe";

// A profile names line holds at most this many characters; a longer one ends the reading.
constexpr size_t kMaxProfileLine = 127;

// The pieces of a ";"-separated folder list, empty pieces left out.
std::vector<CString> SplitFolderList(const CString& list) {
  std::vector<CString> pieces;
  mvuSplitString(list, u";", pieces);
  return pieces;
}

bool IsDefaultSheetMetalTemplate(const CString& name) {
  return name.CompareNoCase(kDefaultSheetMetalImperial) == 0 || name.CompareNoCase(kDefaultSheetMetalMetric) == 0;
}

}  // namespace

bool CostingAppBridge::GetHostPreferenceText(long preference, CString& text) {
  if (!m_addin) return false;
  CComPtr<Morvhost::IMorvApp> app;
  app.Attach(m_addin->GetHostApp());
  if (!app) return false;
  BSTR value = nullptr;
  if (SUCCEEDED(app->GetUserPreferenceText(preference, &value)) && value)
    text = CString(value, static_cast<int>(SysStringLen(value)));
  SysFreeString(value);
  return true;
}

void CostingAppBridge::GetTemplateFolders(std::list<CString>& folders) {
  CString list;
  if (!GetHostPreferenceText(kPreferenceTemplateFolders, list)) return;
  for (const CString& folder : SplitFolderList(list)) folders.push_back(folder);
}

CString CostingAppBridge::GetReportFolder() {
  CString folder;
  GetHostPreferenceText(kPreferenceReportFolder, folder);
  return folder;
}

void CostingAppBridge::GetWeldmentProfileFolders(std::vector<CString>& folders) {
  CString list;
  if (GetHostPreferenceText(kPreferenceProfileFolders, list))
    for (const CString& folder : SplitFolderList(list)) folders.push_back(folder);
  const CString languageProfiles = mrv::path::Combine(GetLanguageFolder(), kProfilesSubfolder);
  for (const CString& folder : folders)
    if (mrv::path::IsSamePath(folder, languageProfiles)) return;
  folders.push_back(languageProfiles);
}

CString CostingAppBridge::GetDataFolder() {
  CString folder;
  char16_t common[MAX_PATH] = {};
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common)))
    folder = mrv::path::Combine(mrv::path::Combine(CString(common), u"Morvane"), u"MORVANE 2018");
  // Without the common folder only the language part is left, from its separator on, as the host has it.
  return mrv::path::AddTrailingSeparator(folder + u"/" + m_fileSystemManager.GetLanguageSubfolder());
}

void CostingAppBridge::GetTemplateFiles(const CString& extension, std::list<CString>& files) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const CString dataTemplates = mrv::path::Combine(GetDataFolder(), kTemplatesSubfolder);

  std::list<CString> folders;
  GetTemplateFolders(folders);
  for (auto it = folders.begin(); it != folders.end(); ++it) {
    if (mrv::path::IsSamePath(*it, dataTemplates)) {
      folders.erase(it);
      break;
    }
  }
  folders.push_back(dataTemplates);
  // The same folder named twice in a row is listed once.
  for (auto it = folders.begin(); it != folders.end();) {
    auto previous = it++;
    if (it != folders.end() && mrv::path::IsSamePath(*previous, *it)) it = std::prev(folders.erase(it));
  }

  files.clear();
  for (const CString& folder : folders) {
    std::vector<CString> names;
    mvuListFilesWithExtension(folder, extension, names);
    for (const CString& name : names) {
      const CString path = mrv::path::Combine(folder, name);
      if (IsDefaultSheetMetalTemplate(name))
        files.push_front(path);
      else
        files.push_back(path);
    }
  }
}

void CostingAppBridge::ListOnlineTemplateFolders(std::list<CString>& folders) {
  const CString online = mrv::path::Combine(mvuGetTempFolder(), kOnlineTemplatesFolder);
  if (!mvuDirectoryExists(online)) return;
  std::vector<CString> names;
  mvuListSubfolders(online, names);
  for (const CString& name : names) folders.push_back(name);
}

// ---- profile names ----

void CostingAppBridge::LoadProfileNameMap() {
  const CString path = mrv::path::Combine(GetLanguageFolder(), kProfileNamesFile);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(mrv::path::ToSystem(path).c_str(), "r"), std::fclose);
  if (!file) return;
  std::string line;
  for (int ch = std::fgetc(file.get());; ch = std::fgetc(file.get())) {
    if (ch != EOF && ch != '\n') {
      line.push_back(static_cast<char>(ch));
      // A longer line ends the reading; the pairs read before it stay.
      if (line.size() > kMaxProfileLine + 1) return;
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxProfileLine) return;
    if (!line.empty() && line[0] != '*') {
      const size_t keyStart = line.find_first_not_of(',');
      if (keyStart != std::string::npos) {
        const size_t comma = line.find(',', keyStart);
        const std::string key = line.substr(keyStart, comma == std::string::npos ? std::string::npos : comma - keyStart);
        const std::string value = comma == std::string::npos ? std::string() : line.substr(comma + 1);
        m_profileNames.emplace(CString(mrv::Utf8ToUtf16(key)), CString(mrv::Utf8ToUtf16(value)));
      }
    }
    if (ch == EOF) return;
    line.clear();
  }
}

void CostingAppBridge::TranslateName(CString& name, bool direction) {
  if (name.IsEmpty() || mrv::path::ToPosix(GetLanguageFolder()).Find(u"/english/") >= 0) return;
  for (const auto& [key, value] : m_profileNames) {
    if (!direction && key.CompareNoCase(name) == 0) {
      name = value;
      return;
    }
    if (direction && value == name) {
      name = key;
      return;
    }
  }
}

// ---- editor ----

CString CostingAppBridge::GetEditorProgramPath() {
  const CString folder = mvuGetModuleFolder(u"EstimatorPlugin.dll");
  if (folder.IsEmpty()) return CString();
  return mrv::path::Combine(folder, mrv::MapModuleName(kEditorProgram));
}

void CostingAppBridge::LaunchTemplateEditor(const CString& argument) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The argument goes to the editor as one argument of its own, never through a shell, so a path with
  // blanks, quotes or ";" arrives as it is. Without the add-in's folder nothing is started from the
  // current folder.
  const CString program = GetEditorProgramPath();
  bool started = false;
  if (!program.IsEmpty()) started = mrv::StartProcess(program, {argument}, true).started;
  if (!started) AfxMessageBox(u"Couldn't run Template Editor!", MB_OK);
}
