// One set of bridge services per editor library, as the pages and grids of this library share them.
#include "controls/mteEditorServices.h"

namespace Weldment {

namespace {
mteEditorServices& Services() {
  static mteEditorServices services;
  return services;
}
}  // namespace

std::shared_ptr<ResourceManagerInterface> GetResourceManager() { return Services().resourceManager; }
std::shared_ptr<MaterialManagerInterface> GetMaterialManager() { return Services().materialManager; }
std::shared_ptr<UnitSystemInterface> GetUnitSystem() { return Services().unitSystem; }
HINSTANCE GetBridgeResourceHandle() { return Services().bridgeResources; }
void SetEditorServices(const mteEditorServices& services) { Services() = services; }

}  // namespace Weldment
