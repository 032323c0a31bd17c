// What the three kinds of material database share: the classes read from a ".mrvmat" file, lookups over
// them, and the reading of names in the user's language from a second file of the same layout.
#pragma once

#include <vector>

#include "MaterialManagerInterface.h"

#include "base/CString.h"

namespace Weldment {

class MaterialDatabase : public MaterialDBInterface {
 public:
  ~MaterialDatabase() override;
  MaterialDatabase(const MaterialDatabase&) = delete;
  MaterialDatabase& operator=(const MaterialDatabase&) = delete;

  int32_t GetKind() const override { return GetKindValue(); }
  std::vector<MaterialClassInterface*>& GetClasses() override { return m_classes; }
  bool LookupMaterial(const CString& name, MaterialInterface*& material) const override;
  bool FindMaterial(const CString& name, MaterialInterface*& material) const override;
  bool FindMaterialById(const CString& id, MaterialInterface*& material) const override;
  MaterialInterface* FindMaterialInClass(const CString& className, const CString& name) const override;
  MaterialClassInterface* FindClass(const CString& className) const override;
  CString GetMaterialName(const CString& name) const override;
  CString GetFilePath() const override { return m_filePath; }
  CString GetFileTitleLower() const override;
  void Clear() override;

  // Appends the classes of the file. False when the file cannot be read; it is then reported on stderr,
  // naming the file, and the database keeps what it had.
  bool ReadMaterialFile(const CString& path);
  // Sets the local names of the classes and materials already read, matched by position.
  bool ReadLocalNames(const CString& path);

  // The folder of the English material files shipped beside the add-in.
  static CString GetEnglishMaterialFolder();
  // Tests run without the add-in module loaded; they name the folder here (empty restores the default).
  static void SetEnglishMaterialFolderForTesting(const CString& folder);

 protected:
  MaterialDatabase(const CString& filePath, const CString& secondText);

  // Host and standards databases: names, ids and properties from the English file, local names from the
  // given file when it is the host's file of the current language.
  void ReadStandardFiles(const char16_t* englishFileName, const char16_t* localFileName);
  CString GetSecondText() const { return m_secondText; }

 private:
  std::vector<MaterialClassInterface*> m_classes;
  CString m_filePath;
  CString m_secondText;
};

}  // namespace Weldment
