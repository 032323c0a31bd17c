// The names the material boxes show: the user's language's names from the bridge's material manager.
#include "CostingAppBridgeInterface.h"
#include "MaterialManagerInterface.h"
#include "PaneServices.h"
#include "material/MachiningMaterialDialog.h"

namespace Weldment {

// Falls back step by step: the class's display name, then its own name, then the name passed in. A
// missing bridge is also reported through ShowRegistrationProblem.
CString GetMaterialClassDisplayName(const CString& name) {
  CostingAppBridgeInterface* bridge = GetPaneBridge();
  if (!bridge) {
    ShowRegistrationProblem();
    return name;
  }
  // The local shared_ptr keeps the manager alive while the raw pointer `found` is in use.
  const std::shared_ptr<MaterialManagerInterface> manager = bridge->GetMaterialManager();
  MaterialClassInterface* found = manager ? manager->FindClass(name) : nullptr;
  if (!found) return name;
  const CString shown = found->GetDisplayName();
  return shown.IsEmpty() ? found->GetName() : shown;
}

// Follows the same fallback order as the class version; the lookup takes the material name alone,
// without its class.
CString GetMaterialDisplayName(const CString& name) {
  CostingAppBridgeInterface* bridge = GetPaneBridge();
  if (!bridge) {
    ShowRegistrationProblem();
    return name;
  }
  const std::shared_ptr<MaterialManagerInterface> manager = bridge->GetMaterialManager();
  MaterialInterface* found = manager ? manager->FindMaterialByName(name) : nullptr;
  if (!found) return name;
  const CString shown = found->GetLocalName();
  return shown.IsEmpty() ? found->GetName() : shown;
}

}  // namespace Weldment
