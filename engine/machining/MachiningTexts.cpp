// The texts the machined features, operations and setups show.
#include "MachiningTexts.h"

#include <memory>

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "UnitSystemInterface.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {
constexpr int32_t kMoneyKind = 3;
}

CString LoadEngineText(uint32_t id) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return CString();
  return mvuLoadString(bridge->GetEngineResourceModule(), id);
}

CString FormatMoney(double value, int32_t decimals) {
  const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units ? units->Format(kMoneyKind, value, decimals) : CString();
}

}  // namespace Weldment
