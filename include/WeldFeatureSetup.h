// The setup cost of a weld feature (setup kind 19): its weld feature makes, copies and deletes it; no setup
// factory does. Built with the weld features; configurations reach it through mvcSetupCostInterface and,
// for quotes at other quantities, CostForQuantity.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvcSetupCostInterface.h"

namespace Weldment {

class WeldFeatureInterface;

class MRV_EXPORT_CLASS WeldFeatureSetup : public mvcSetupCostInterface, public SetupCostBaseInterface {
 public:
  explicit WeldFeatureSetup(WeldFeatureInterface& feature);

  // The setup cost at another quantity; the setup's own cost and texts stay as they were.
  double CostForQuantity(int32_t quantity);
};

}  // namespace Weldment
