// The language table, the language folders and the search for a library's language resource library.
#include "FileSystemManager.h"

#include "mvuPathHelpers.h"

#include "base/Module.h"
#include "base/Path.h"
#include "ui/res/Resources.h"

namespace path = mrv::path;

namespace {

const FileSystemManager::Language kEnglish{9, u"english", u"en"};

// root + "/lang/" + language + "/"; an empty root stays empty in front, as the folder texts are built.
CString LanguageFolder(const CString& rootFolder, const CString& languageName) {
  CString root = path::ToPosix(rootFolder);
  if (root.GetLength() > 1 && path::HasTrailingSeparator(root)) root = path::RemoveTrailingSeparator(root);
  return root + u"/lang/" + languageName + u"/";
}

// The file on disk is the resource module the Windows library name stands for ("XResU.dll" -> "XResU.mrvres").
bool LibraryFileExists(const CString& libraryPath) {
  return mvuFileExists(mrv::res::ResourceModuleFileName(libraryPath));
}

// The library already loaded from that file, or the file loaded as data (null when it cannot be read).
HMODULE FindOrLoadDataModule(const CString& libraryPath) {
  if (HMODULE loaded = GetModuleHandleW(libraryPath)) return loaded;
  return LoadLibraryExW(libraryPath, nullptr, DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE);
}

}  // namespace

FileSystemManager::FileSystemManager()
    : m_languages{kEnglish,
                  {4, u"chinese", u"ch"},
                  {2, u"chinese-simplified", u"ch"},
                  {5, u"czech", u"cz"},
                  {12, u"french", u"fr"},
                  {7, u"german", u"de"},
                  {16, u"italian", u"it"},
                  {17, u"japanese", u"jp"},
                  {18, u"korean", u"kr"},
                  {21, u"polish", u"pl"},
                  {1, u"portuguese-brazilian", u"pt"},
                  {25, u"russian", u"ru"},
                  {10, u"spanish", u"es"},
                  {31, u"turkish", u"tr"}},
      m_currentLanguage(kEnglish),
      m_defaultLanguage(kEnglish) {}

CString FileSystemManager::GetDefaultLanguageName() const { return kEnglish.name; }

void FileSystemManager::SetCurrentLanguage(const CString& languageName) {
  for (const Language& language : m_languages) {
    if (language.name.CompareNoCase(languageName) == 0) {
      m_currentLanguage = language;
      return;
    }
  }
}

CString FileSystemManager::GetLanguageFolderUnder(const CString& rootFolder) const {
  return LanguageFolder(rootFolder, m_currentLanguage.name);
}

CString FileSystemManager::GetDefaultLanguageFolderUnder(const CString& rootFolder) const {
  return LanguageFolder(rootFolder, m_defaultLanguage.name);
}

CString FileSystemManager::GetLanguageSubfolder() const { return u"lang/" + m_currentLanguage.name; }

void FileSystemManager::GetLanguageNames(std::list<CString>& names) const {
  for (const Language& language : m_languages) names.push_back(language.name);
}

CString FileSystemManager::GetLanguageFolderById(int16_t languageId) const {
  for (const Language& language : m_languages) {
    if (language.id == languageId) return LanguageFolder(mvuGetModuleFolder(u"EstimatorPlugin.dll"), language.name);
  }
  return CString();
}

HMODULE FileSystemManager::LoadResourceModule(const CString& moduleFileName,
                                              const CString& resourceLibraryFileName) const {
  // Without the library's own folder there is nowhere to look: a path built on an empty folder would
  // point at the file system's root.
  const CString folder = mvuGetModuleFolder(moduleFileName);
  if (folder.IsEmpty()) return nullptr;
  // An existing file is the answer even when it cannot be read: English stands in only for a missing one.
  const CString current = path::Combine(path::Combine(folder, GetLanguageSubfolder()), resourceLibraryFileName);
  if (LibraryFileExists(current)) return FindOrLoadDataModule(current);
  const CString english = path::Combine(path::Combine(folder, u"lang/" + GetDefaultLanguageName()),
                                        resourceLibraryFileName);
  if (LibraryFileExists(english)) return FindOrLoadDataModule(english);
  return nullptr;
}
