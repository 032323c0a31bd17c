// A custom material database file read into classes and materials, then looked up. Contracts: an
// unreadable file is reported and gives an empty database; no allocation outgrows the file.
#include <cstdint>

#include "CustomMaterialDatabase.h"
#include "FuzzSupport.h"
#include "MaterialDatabase.h"

#include "base/CString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::AllocationWatch watch(size, 64, 16u << 20);
  const std::string folder = fuzz::FreshFolder("materials");
  const std::string file = fuzz::WriteFile(folder + "/Shop.mrvmat", data, size);
  {
    auto* database = new Weldment::CustomMaterialDatabase(CString::FromUtf8(file), CString());
    for (Weldment::MaterialClassInterface* kind : database->GetClasses()) {
      for (Weldment::MaterialInterface* material : kind->GetMaterials()) {
        Weldment::MaterialInterface* found = nullptr;
        database->FindMaterial(material->GetName(), found);
        double value = 0;
        material->GetSpecificHeat(value);
      }
    }
    delete database;
  }
  fuzz::Require(fuzz::ReadFile(file) == std::string(reinterpret_cast<const char*>(data), size),
                "the material file is unchanged");
  return 0;
}
