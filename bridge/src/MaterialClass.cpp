// Material classes: lookups by name or local name and the name a class is shown with.
#include "MaterialClass.h"

namespace Weldment {

MaterialClass::MaterialClass(const CString& name, MaterialDBInterface* owner) : m_name(name), m_database(owner) {}

MaterialClass::~MaterialClass() {
  for (MaterialInterface* material : m_materials) delete material;
}

MaterialInterface* MaterialClass::FindMaterial(const CString& name) const {
  for (MaterialInterface* material : m_materials) {
    if (material->GetName().CompareNoCase(name) == 0 || material->GetLocalName().CompareNoCase(name) == 0)
      return material;
  }
  return nullptr;
}

// The class's name in the user's language is only stored on its materials.
CString MaterialClass::GetDisplayName() const {
  return m_materials.empty() ? CString() : m_materials.front()->GetLocalClassName();
}

}  // namespace Weldment
