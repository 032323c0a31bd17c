// The engine's module globals and their accessors.
#include "EngineAccessors.h"

#include <utility>

#include "EmbeddedTemplate.h"
#include "UnitSystemInterface.h"

#include "ui/mfc/MessageBoxes.h"

namespace Weldment {

namespace {

// Keeps the process-wide objects in one function-local static and hands them out in two ways. The
// Get functions for the project, bridge and add-in pass through ReportWhenMissing, which shows a
// message box for null and still returns null; the Peek functions and GetUnitSystem answer
// silently. The three raw pointers are not owned here, so they have to be cleared through their
// setters when the objects go, while the unit system is shared.
struct ProcessObjects {
  WeldmentPrj* project = nullptr;
  CostingAppBridgeInterface* bridge = nullptr;
  AddinInterface* addin = nullptr;
  std::shared_ptr<UnitSystemInterface> unitSystem;
};

ProcessObjects& Objects() {
  static ProcessObjects objects;
  return objects;
}

template <class T>
T* ReportWhenMissing(T* object) {
  if (!object) AfxMessageBox(u"Usually this message indicates problem with Costing registration.", MB_OK);
  return object;
}

}  // namespace

WeldmentPrj* GetWeldmentPrj() { return ReportWhenMissing(Objects().project); }
WeldmentPrj* PeekWeldmentPrj() { return Objects().project; }
CostingAppBridgeInterface* GetCostingAppBridge() { return ReportWhenMissing(Objects().bridge); }
AddinInterface* GetAddinInterface() { return ReportWhenMissing(Objects().addin); }
CostingAppBridgeInterface* PeekCostingAppBridge() { return Objects().bridge; }
AddinInterface* PeekAddinInterface() { return Objects().addin; }
std::shared_ptr<UnitSystemInterface> GetUnitSystem() { return Objects().unitSystem; }

// Setting the same bridge again keeps the checked copies; a different one, null included, forgets
// them before the pointer changes.
void SetProcessBridge(CostingAppBridgeInterface* bridge) {
  // The copies checked through the bridge's template manager go with it.
  if (bridge != Objects().bridge) ForgetCheckedTemplateCopies();
  Objects().bridge = bridge;
}
void SetProcessAddin(AddinInterface* addin) { Objects().addin = addin; }
void SetProcessProject(WeldmentPrj* project) { Objects().project = project; }
void SetProcessUnitSystem(std::shared_ptr<UnitSystemInterface> unitSystem) {
  Objects().unitSystem = std::move(unitSystem);
}

}  // namespace Weldment
