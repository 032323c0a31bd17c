// The setup cost of a custom operation (setup kind 11): the operation's setup value spread over the lot
// or the total quantity by its setup distribution. Built with the custom operations; bodies reach it
// through mvcSetupCostInterface and, for quotes at other quantities, GetCostForQuantity.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvcSetupCostInterface.h"

namespace Weldment {

class CustomOperationInterface;

class MRV_EXPORT_CLASS CustomSetupCost : public mvcSetupCostInterface, public SetupCostBaseInterface {
 public:
  explicit CustomSetupCost(CustomOperationInterface& operation);

  // The setup cost per part at another quantity; the setup's own cost and texts stay as they were.
  double GetCostForQuantity(int32_t quantity);
};

}  // namespace Weldment
