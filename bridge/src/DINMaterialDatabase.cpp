// The host's standards materials: names, ids and properties from the English file beside the add-in, names in the
// user's language from the host's file of that language.
#include "DINMaterialDatabase.h"

#include "base/Path.h"

namespace Weldment {

DINMaterialDatabase::DINMaterialDatabase(const CString& filePath, const CString& languageFolder)
    : MaterialDatabase(filePath, languageFolder) {
  ReadStandardFiles(u"Morvane din Materials.mrvmat", u"morvane din materials.mrvmat");
}

DINMaterialDatabase::DINMaterialDatabase(const CString& filePath, const CString& languageFolder, NoRead)
    : MaterialDatabase(filePath, languageFolder) {}

DINMaterialDatabase* DINMaterialDatabase::CreateEmpty(const CString& filePath, const CString& languageFolder) {
  return new DINMaterialDatabase(filePath, languageFolder, NoRead());
}

CString DINMaterialDatabase::GetLocalFilePath() const {
  return mrv::path::Combine(mrv::path::Combine(GetSecondText(), u"mrvmaterials"), u"morvane din materials.mrvmat");
}

}  // namespace Weldment
