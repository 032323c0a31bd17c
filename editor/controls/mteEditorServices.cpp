// One set of bridge services per editor library, as the pages and grids of this library share them. The
// unit system and the bridge's resource module are the grids' own (mteGridServices); this file adds the
// resource manager and the material manager.
#include "controls/mteEditorServices.h"

#include "grid/mteGridServices.h"

namespace Weldment {

namespace {
struct Managers {
  std::shared_ptr<ResourceManagerInterface> resourceManager;
  std::shared_ptr<MaterialManagerInterface> materialManager;
};
Managers& ManagersOfLibrary() {
  static Managers managers;
  return managers;
}
}  // namespace

std::shared_ptr<ResourceManagerInterface> GetResourceManager() { return ManagersOfLibrary().resourceManager; }
std::shared_ptr<MaterialManagerInterface> GetMaterialManager() { return ManagersOfLibrary().materialManager; }
std::shared_ptr<UnitSystemInterface> GetUnitSystem() { return mteGridServices::GetUnitSystem(); }
HINSTANCE GetBridgeResourceHandle() { return mteGridServices::GetBridgeResourceModule(); }

void SetEditorServices(const mteEditorServices& services) {
  ManagersOfLibrary() = {services.resourceManager, services.materialManager};
  mteGridServices::SetUnitSystem(services.unitSystem);
  mteGridServices::SetBridgeResourceModule(services.bridgeResources);
}

}  // namespace Weldment
