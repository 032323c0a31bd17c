// The tree library's process-wide services: what every view, dialog and node reaches the engine, the
// units, the named images and the owner-draw service through. Taken from the bridge when a view is made,
// released when the last view goes.
#pragma once

#include <memory>

#include "mvcDrawItem.h"

#include "base/CString.h"

class CostingAppBridgeInterface;
class UnitSystemInterface;
class ResourceManagerInterface;
class WeldmentPrjInterface;

std::shared_ptr<WeldmentPrjInterface> GetWeldmentPrj();
std::shared_ptr<UnitSystemInterface> GetUnitSystem();
std::shared_ptr<ResourceManagerInterface> GetResourceManager();
// GetDrawItem, the owner-draw service, is common's per-library holder, which the shared controls read too.

namespace mrv::tree {

// The bridge the services came from; null before the first view and after the last.
CostingAppBridgeInterface* GetBridge();
// The bridge for a reader that needs it: when there is none, the user is told that the costing
// registration is broken (the caller then goes on without it).
CostingAppBridgeInterface* GetBridgeOrWarn();
// The text shown when the bridge is missing.
CString RegistrationProblemText();

// Takes the four services from the bridge (replacing what was held) and remembers the bridge.
void TakeServices(CostingAppBridgeInterface* bridge);
// Empties every holder and forgets the bridge, in the order the services depend on each other.
void ReleaseServices();

// Views alive, part and assembly together.
int LiveViewCount();

}  // namespace mrv::tree
