// The bridge services the editor library's pages, grids and cell controls reach without a pointer chain:
// resource manager (named images), material manager, unit system, and the bridge's resource module that
// message boxes of the shared controls take their texts from. The editor object sets them when it is made
// on the bridge and clears them when it goes; tests set them to fakes.
#pragma once

#include <memory>

#include "MaterialManagerInterface.h"
#include "ResourceManagerInterface.h"
#include "UnitSystemInterface.h"
#include "base/WinTypes.h"

namespace Weldment {

std::shared_ptr<ResourceManagerInterface> GetResourceManager();
std::shared_ptr<MaterialManagerInterface> GetMaterialManager();
std::shared_ptr<UnitSystemInterface> GetUnitSystem();
// The bridge's resource module (common message-box texts); null until set.
HINSTANCE GetBridgeResourceHandle();

struct mteEditorServices {
  std::shared_ptr<ResourceManagerInterface> resourceManager;
  std::shared_ptr<MaterialManagerInterface> materialManager;
  std::shared_ptr<UnitSystemInterface> unitSystem;
  HINSTANCE bridgeResources = nullptr;
};
// Replaces every service at once (an empty record clears them).
void SetEditorServices(const mteEditorServices& services);

}  // namespace Weldment
