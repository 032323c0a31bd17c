// The host's own materials: names, ids and properties from the English file beside the add-in, names in the user's
// language from the host's file of that language.
#include "MvMaterialDatabase.h"

#include "base/Path.h"

namespace Weldment {

MvMaterialDatabase::MvMaterialDatabase(const CString& filePath, const CString& languageFolder)
    : MaterialDatabase(filePath, languageFolder) {
  ReadStandardFiles(u"Morvane Materials.mrvmat", u"morvane materials.mrvmat");
}

MvMaterialDatabase::MvMaterialDatabase(const CString& filePath, const CString& languageFolder, NoRead)
    : MaterialDatabase(filePath, languageFolder) {}

MvMaterialDatabase* MvMaterialDatabase::CreateEmpty(const CString& filePath, const CString& languageFolder) {
  return new MvMaterialDatabase(filePath, languageFolder, NoRead());
}

CString MvMaterialDatabase::GetLocalFilePath() const {
  return mrv::path::Combine(mrv::path::Combine(GetSecondText(), u"mrvmaterials"), u"morvane materials.mrvmat");
}

}  // namespace Weldment
