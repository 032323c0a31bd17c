// Placeholders of the two setup classes whose cost depends on the quantity, so that the configuration
// links before the custom operation and weld feature sources are in. They are weak: the classes' own
// definitions replace them, and this file goes when those arrive. Until then a setup costs the same at
// every quantity.
#include "CustomSetupCost.h"
#include "WeldFeatureSetup.h"

#define MRV_PENDING __attribute__((weak))

namespace Weldment {

MRV_PENDING CustomSetupCost::CustomSetupCost(CustomOperationInterface&) {}
MRV_PENDING double CustomSetupCost::GetCostForQuantity(int32_t) { return GetCost(); }
MRV_PENDING WeldFeatureSetup::WeldFeatureSetup(WeldFeatureInterface&) {}
MRV_PENDING double WeldFeatureSetup::CostForQuantity(int32_t) { return GetCost(); }

}  // namespace Weldment
