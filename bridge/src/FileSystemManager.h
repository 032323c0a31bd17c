// The bridge's languages: the table of known languages, the current one, the language folders built on a
// root folder, and the language resource libraries found beside each library of the system (with English
// standing in for a language that lacks one).
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"

class FileSystemManager {
 public:
  struct Language {
    int16_t id = 0;
    CString name;  // the folder name below "lang"
    CString code;  // two letters
  };

  // The fourteen known languages; current and default language English.
  FileSystemManager();
  virtual ~FileSystemManager() = default;

  virtual CString GetDefaultLanguageName() const;

  // The first language of that name, ignoring case, becomes the current one; an unknown name changes nothing.
  void SetCurrentLanguage(const CString& languageName);
  const Language& GetCurrentLanguage() const { return m_currentLanguage; }
  const Language& GetDefaultLanguage() const { return m_defaultLanguage; }

  // root/lang/<current language>/
  CString GetLanguageFolderUnder(const CString& rootFolder) const;
  // root/lang/english/
  CString GetDefaultLanguageFolderUnder(const CString& rootFolder) const;
  // lang/<current language>
  CString GetLanguageSubfolder() const;
  // Appends every language name in table order.
  void GetLanguageNames(std::list<CString>& names) const;
  // <folder of EstimatorPlugin.dll>/lang/<name>/ of the language with that id; empty when no language has it.
  CString GetLanguageFolderById(int16_t languageId) const;

  // The language resource library of a library ("StudioLink.dll", "StudioLinkResU.dll"): the current
  // language's one beside that library, else the English one, loaded once per process as data; null when
  // neither exists.
  HMODULE LoadResourceModule(const CString& moduleFileName, const CString& resourceLibraryFileName) const;

 private:
  std::vector<Language> m_languages;
  Language m_currentLanguage;
  Language m_defaultLanguage;
};
