// The defaults checks over the process's bridge and project, as the defaults pages use them.
#include "CostingDefaultsChecks.h"

#include "EngineAccessors.h"
#include "WeldmentPrj.h"

namespace Weldment {

namespace {

CostingDefaultsChecks ProcessChecks() { return CostingDefaultsChecks(PeekCostingAppBridge(), PeekWeldmentPrj()); }

}  // namespace

bool CheckDefaultTemplatePath(const CString& path, const CString& extension, CString& canonical) {
  return ProcessChecks().CheckTemplatePath(path, extension, canonical);
}

std::vector<MaterialClassInterface*> ListDefaultMaterialClasses() { return ProcessChecks().ListMaterialClasses(); }

bool LookupDefaultMaterial(const CString& className, const CString& materialName, DefaultMaterialChoice& choice) {
  return ProcessChecks().LookupMaterial(className, materialName, choice);
}

bool LookupDefaultMaterialClass(const CString& className, DefaultMaterialChoice& choice) {
  return ProcessChecks().LookupMaterialClass(className, choice);
}

}  // namespace Weldment
