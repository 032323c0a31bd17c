// The structural profile library scan.
#include "ProfileLibrary.h"

#include "shell/mteTemplateEditor.h"

#include "CostingAppBridgeInterface.h"
#include "mvuPathHelpers.h"

namespace Weldment {

namespace {

// Walks the profile folders two levels deep and keeps the file names found there as sizes under
// translated standard and type names. Scan takes the folders and the translation from the bridge
// and leaves the walk to ScanFolders. The extension is read during the walk, so it has to be set
// beforehand. The getters append to the caller's list and add nothing for an unknown key.
CString ProfileFolderJoin(const CString& folder, const CString& name) {
  if (folder.IsEmpty()) return name;
  const char16_t last = folder[folder.GetLength() - 1];
  return last == u'/' || last == u'\\' ? folder + name : folder + u"/" + name;
}

}  // namespace

void ProfileLibrary::Scan() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return;
  std::vector<CString> folders;
  bridge->GetWeldmentProfileFolders(folders);
  ScanFolders(folders, [bridge](CString& name) { bridge->TranslateName(name, false); });
}

void ProfileLibrary::ScanFolders(const std::vector<CString>& folders, const std::function<void(CString&)>& translate) {
  for (const CString& folder : folders) {
    std::vector<CString> standards;
    mvuListSubfolders(folder, standards);
    for (const CString& standard : standards) {
      const CString standardFolder = ProfileFolderJoin(folder, standard);
      std::vector<CString> types;
      mvuListSubfolders(standardFolder, types);
      TypeMap typeMap;
      for (const CString& type : types) {
        std::vector<CString> files;
        mvuListFilesWithExtension(ProfileFolderJoin(standardFolder, type), m_extension, files);
        std::vector<CString> sizes;
        sizes.reserve(files.size());
        for (const CString& file : files) {
          const int dot = file.ReverseFind(u'.');
          // The cut is made at the last dot: "80x80.5.ext" becomes "80x80.5", and a name without a
          // dot stays whole.
          sizes.push_back(dot < 0 ? file : file.Left(dot));
        }
        CString typeName = type;
        translate(typeName);
        // The translated name is the key GetSizes must be asked with. Two types that translate
        // alike keep the sizes of the first.
        typeMap.emplace(typeName, std::move(sizes));
      }
      CString standardName = standard;
      translate(standardName);
      // A known standard is recognised by its translated name, and emplace leaves it untouched, so
      // types of a later folder are not merged in.
      m_tree.emplace(standardName, std::move(typeMap));
    }
  }
}

void ProfileLibrary::GetStandards(std::list<CString>& standards) const {
  for (const auto& entry : m_tree) standards.push_back(entry.first);
}

void ProfileLibrary::GetTypes(const CString& standard, std::list<CString>& types) const {
  const auto found = m_tree.find(standard);
  if (found == m_tree.end()) return;
  for (const auto& entry : found->second) types.push_back(entry.first);
}

void ProfileLibrary::GetSizes(const CString& standard, const CString& type, std::list<CString>& sizes) const {
  const auto found = m_tree.find(standard);
  if (found == m_tree.end()) return;
  const auto typeFound = found->second.find(type);
  if (typeFound == found->second.end()) return;
  sizes.insert(sizes.end(), typeFound->second.begin(), typeFound->second.end());
}

}  // namespace Weldment
