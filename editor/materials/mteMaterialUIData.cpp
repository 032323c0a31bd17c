// Record comparison of the material pages through the editor's material manager.
#include "mteMaterialUIData.h"

#include "MaterialManagerInterface.h"
#include "controls/mteEditorServices.h"

namespace Weldment {

namespace {

// The manager's display form of a name; the name itself when there is no manager or it has none.
CString DisplayName(const CString& name, bool isClass) {
  auto manager = GetMaterialManager();
  if (!manager) return name;
  CString text = name;
  const CString* shown = isClass ? manager->GetClassDisplayName(text) : manager->GetMaterialDisplayName(text);
  return shown ? *shown : name;
}

bool SameNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) == 0; }

}  // namespace

bool IsSameMaterial(const mteMaterialUIData& a, const mteMaterialUIData& b) {
  if (!SameNoCase(a.className, DisplayName(b.className, true))) return false;
  const CString material = DisplayName(b.materialName, false);
  if (!SameNoCase(a.materialName, material)) return false;
  return SameNoCase(a.userName, material) || SameNoCase(a.userName, b.userName);
}

bool IsSameAdditiveMaterial(const mteAdditiveMaterialUIData& a, const mteAdditiveMaterialUIData& b) {
  return IsSameMaterial(a, b) && a.coolingTime == b.coolingTime;
}

bool IsSameStructuralMaterial(const mteStructuralMaterialUIData& a, const mteStructuralMaterialUIData& b) {
  return IsSameMaterial(a, b) && SameNoCase(a.standard, b.standard) && SameNoCase(a.shape, b.shape) &&
         SameNoCase(a.size, b.size) && a.structuralStockType == b.structuralStockType && a.unitLength == b.unitLength;
}

}  // namespace Weldment
