// A material file of the user's own: everything comes from that one file; its materials have no host id
// and no names in another language.
#pragma once

#include "MaterialDatabase.h"

namespace Weldment {

class CustomMaterialDatabase : public MaterialDatabase {
 public:
  // Reads the file.
  CustomMaterialDatabase(const CString& filePath, const CString& secondText);
  // An empty database that has read nothing.
  static CustomMaterialDatabase* CreateEmpty(const CString& filePath, const CString& secondText);

  int32_t GetKindValue() const override { return CustomMaterialDb; }
  CString GetLocalFilePath() const override { return GetFilePath(); }
  bool FindMaterialById(const CString& id, MaterialInterface*& material) const override;

 private:
  struct NoRead {};
  CustomMaterialDatabase(const CString& filePath, const CString& secondText, NoRead);
};

}  // namespace Weldment
