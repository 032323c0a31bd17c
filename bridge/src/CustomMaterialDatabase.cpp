// A material file of the user's own, read as it is.
#include "CustomMaterialDatabase.h"

namespace Weldment {

CustomMaterialDatabase::CustomMaterialDatabase(const CString& filePath, const CString& secondText)
    : MaterialDatabase(filePath, secondText) {
  ReadMaterialFile(filePath);
}

CustomMaterialDatabase::CustomMaterialDatabase(const CString& filePath, const CString& secondText, NoRead)
    : MaterialDatabase(filePath, secondText) {}

CustomMaterialDatabase* CustomMaterialDatabase::CreateEmpty(const CString& filePath, const CString& secondText) {
  return new CustomMaterialDatabase(filePath, secondText, NoRead());
}

// Custom materials carry no host id.
bool CustomMaterialDatabase::FindMaterialById(const CString&, MaterialInterface*&) const { return false; }

}  // namespace Weldment
