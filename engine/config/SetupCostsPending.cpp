// Placeholders of the weld feature setup, whose cost depends on the quantity, so that the configuration
// links before the weld feature sources are in. They are weak: the class's own definitions replace them,
// and this file goes when those arrive. Until then a weld setup costs the same at every quantity.
#include "WeldFeatureSetup.h"

#define MRV_PENDING __attribute__((weak))

namespace Weldment {

MRV_PENDING WeldFeatureSetup::WeldFeatureSetup(WeldFeatureInterface&) {}
MRV_PENDING double WeldFeatureSetup::CostForQuantity(int32_t) { return GetCost(); }

}  // namespace Weldment
