// What the assembly's full recompute asks of one configuration's data besides its component lists: the
// requested template opened again when a component costed from saved data lost its template file, the
// current assembly's template handed to every sub-assembly, and the sub-assemblies' weld features.
#include "AssemblyConfigurationData.h"

#include "AssemblyInterface.h"
#include "EngineAccessors.h"
#include "PartInterface.h"
#include "WeldmentPrj.h"

namespace Weldment {

void AssemblyConfigurationData::ReapplyCostingTemplate() {
  for (ModelInterface* element : m_distinctParts) {
    auto* part = PartWrapperOf(element);
    if (!part || part->GetAssemblyMark()) continue;
    if (part->GetCostingMode() == 2 && part->IsTemplateMissing()) {
      SetCostingTemplate(m_requestedTemplatePath, false);
      break;
    }
  }
  WeldmentPrj* project = GetWeldmentPrj();
  AssemblyInterface* current = project ? project->GetAssembly(false) : nullptr;
  AssemblyConfigInterface* currentConfiguration = current ? current->GetCurrentConfiguration() : nullptr;
  if (!currentConfiguration) return;
  const CString path = currentConfiguration->GetRequestedTemplatePath();
  ComponentDocumentList parts;
  SubAssemblyList subAssemblies;
  current->CollectComponentDocuments(parts, &subAssemblies);
  for (AssemblyInterface* sub : subAssemblies) {
    // An assembly never reports its template file missing: one costed from its saved data keeps its own.
    if (!sub || sub->GetCostingMode() == 2) continue;
    if (AssemblyConfigInterface* configuration = sub->GetCurrentConfiguration())
      configuration->SetCostingTemplate(path, false);
  }
}

void AssemblyConfigurationData::RefreshSubAssemblyWeldFeatures() {
  WeldmentPrj* project = GetWeldmentPrj();
  AssemblyInterface* current = project ? project->GetAssembly(false) : nullptr;
  if (!current) return;
  ComponentDocumentList parts;
  SubAssemblyList subAssemblies;
  current->CollectComponentDocuments(parts, &subAssemblies);
  for (AssemblyInterface* sub : subAssemblies)
    if (sub) sub->RefreshWeldFeatures();
}

}  // namespace Weldment
