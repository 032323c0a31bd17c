// The engine's process-wide objects: the project, the bridge, the add-in and the unit system. The first
// three tell the user when they are missing ("Usually this message indicates problem with Costing
// registration.") and answer null; callers go on with what they got.
#pragma once

#include <memory>

class AddinInterface;
class CostingAppBridgeInterface;
class UnitSystemInterface;

namespace Weldment {

class WeldmentPrj;

WeldmentPrj* GetWeldmentPrj();
// The project without the message when there is none.
WeldmentPrj* PeekWeldmentPrj();
CostingAppBridgeInterface* GetCostingAppBridge();
AddinInterface* GetAddinInterface();
// The same without the message, for callers outside the system that must never see a box.
CostingAppBridgeInterface* PeekCostingAppBridge();
AddinInterface* PeekAddinInterface();
std::shared_ptr<UnitSystemInterface> GetUnitSystem();

// Set by the project and the exports.
void SetProcessBridge(CostingAppBridgeInterface* bridge);
void SetProcessAddin(AddinInterface* addin);
void SetProcessProject(WeldmentPrj* project);
void SetProcessUnitSystem(std::shared_ptr<UnitSystemInterface> unitSystem);

}  // namespace Weldment
