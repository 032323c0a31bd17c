// The editor-wide links of the grids.
#include "mteGridServices.h"

#include "GetUiFaceName.h"

namespace Weldment {

namespace {

// Both values live for the whole process and are replaced by the setters, so every grid shares
// what was set last; until then the getters return null. A caller's copy of the unit system stays
// alive after a later SetUnitSystem.
HINSTANCE s_bridgeResourceModule = nullptr;

std::shared_ptr<UnitSystemInterface>& UnitSystemSlot() {
  static std::shared_ptr<UnitSystemInterface> unitSystem;
  return unitSystem;
}

}  // namespace

HINSTANCE mteGridServices::GetBridgeResourceModule() { return s_bridgeResourceModule; }
void mteGridServices::SetBridgeResourceModule(HINSTANCE module) { s_bridgeResourceModule = module; }
std::shared_ptr<UnitSystemInterface> mteGridServices::GetUnitSystem() { return UnitSystemSlot(); }
void mteGridServices::SetUnitSystem(std::shared_ptr<UnitSystemInterface> unitSystem) {
  UnitSystemSlot() = std::move(unitSystem);
}
CString mteGridServices::GetUiFaceName() { return ::GetUiFaceName(); }

}  // namespace Weldment
