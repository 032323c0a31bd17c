// The host's own materials: names, ids and properties from the English file beside the add-in, names in the user's
// language from the host's file of that language.
#pragma once

#include "MaterialDatabase.h"

namespace Weldment {

class MvMaterialDatabase : public MaterialDatabase {
 public:
  // Reads the database's files.
  MvMaterialDatabase(const CString& filePath, const CString& languageFolder);
  // An empty database that has read nothing.
  static MvMaterialDatabase* CreateEmpty(const CString& filePath, const CString& languageFolder);

  int32_t GetKindValue() const override { return MvMaterialDb; }
  CString GetLocalFilePath() const override;

 private:
  struct NoRead {};
  MvMaterialDatabase(const CString& filePath, const CString& languageFolder, NoRead);
};

}  // namespace Weldment
