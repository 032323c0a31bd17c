// The host's standards materials: names, ids and properties from the English file beside the add-in, names in the
// user's language from the host's file of that language.
#pragma once

#include "MaterialDatabase.h"

namespace Weldment {

class DINMaterialDatabase : public MaterialDatabase {
 public:
  // Reads the database's files.
  DINMaterialDatabase(const CString& filePath, const CString& languageFolder);
  // An empty database that has read nothing.
  static DINMaterialDatabase* CreateEmpty(const CString& filePath, const CString& languageFolder);

  int32_t GetKindValue() const override { return DINMaterialDb; }
  CString GetLocalFilePath() const override;

 private:
  struct NoRead {};
  DINMaterialDatabase(const CString& filePath, const CString& languageFolder, NoRead);
};

}  // namespace Weldment
