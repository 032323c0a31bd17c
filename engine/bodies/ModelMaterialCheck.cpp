// Whether a body is priced on the material its model names.
#include "ModelMaterialCheck.h"

#include <memory>
#include <utility>
#include <vector>

#include "HostModelCalls.h"
#include "MachiningTemplateInterface.h"
#include "PricingNoticeText.h"
#include "TemplateErrorException.h"

namespace Weldment {

namespace {

// Works on its own copy, so the caller's string keeps its blanks.
CString Trimmed(CString text) {
  text.Trim();
  return text;
}

// Both sides are trimmed before the comparison without case, so " Oak" and "oak " count as one
// name.
bool SameName(const CString& first, const CString& second) {
  return Trimmed(first).CompareNoCase(Trimmed(second).GetString()) == 0;
}

}  // namespace

CString ModelMaterialName(Morvhost::IModelDocument* model, Morvhost::IBody* body) {
  // Stays empty without a model, an active configuration or a configuration name; the body is then
  // asked with an empty configuration name.
  CString configurationName;
  if (CComPtr<Morvhost::IConfiguration> active = model ? GetActiveConfiguration(model) : nullptr) {
    CComBSTR name;
    if (SUCCEEDED(active->GetName(&name)) && name.m_str) configurationName = CString(name.m_str);
  }
  CComBSTR database, name;
  if (body) body->GetMaterialPropertyName(configurationName.GetString(), &database, &name);
  CString material(name.m_str ? name.m_str : u"");
  // No body, or no name from the body, leaves this empty, and the part's own material is read
  // instead.
  if (material.IsEmpty() && model) {
    CString partDatabase;
    GetActiveMaterial(model, material, partDatabase);
  }
  return Trimmed(material);
}

bool TemplateOffersMaterial(MachiningTemplateInterface& costing, int32_t kind, const CString& name) {
  if (Trimmed(name).IsEmpty()) return false;
  try {
    std::vector<int32_t> classes;
    if (mvmIdNameReader reader = costing.GetMaterialClassesOfType(kind)) {
      std::pair<int32_t, CString> row;
      while (reader->ReadNext(row)) classes.push_back(row.first);
    }
    // A null reader yields no rows and counts as not holding the name; reading stops at the first
    // match.
    auto holds = [&](mvmIdNameReader reader) {
      std::pair<int32_t, CString> row;
      while (reader && reader->ReadNext(row))
        if (SameName(row.second, name)) return true;
      return false;
    };
    for (int32_t classId : classes)
      if (holds(costing.GetMaterialsOfClassAndType(classId, kind)) ||
          holds(costing.GetSpecificsOfClassAndType(classId, kind)))
        return true;
  } catch (const TemplateErrorException&) {
    // A template error at any point, even after some classes were read, ends the search as not
    // found.
    return false;
  }
  return false;
}

CString StandInMaterialNotice(MachiningTemplateInterface& costing, int32_t kind, const CString& modelMaterial,
                              const CString& pricedMaterial) {
  if (Trimmed(modelMaterial).IsEmpty() || SameName(modelMaterial, pricedMaterial)) return CString();
  // Comes after the name tests, so the template is read only when the two names really differ.
  if (TemplateOffersMaterial(costing, kind, modelMaterial)) return CString();
  return StandInNotice(Trimmed(modelMaterial), Trimmed(pricedMaterial));
}

}  // namespace Weldment
