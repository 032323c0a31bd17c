// Refreshing custom operations made from template rows, shared by parts and assemblies.
#include "TemplateOperationRefresh.h"

namespace Weldment {

void TakeTemplateRowValues(CustomOperationInterface& operation, const CustomOperationInterface& fresh) {
  operation.SetSetupCostValue(fresh.GetSetupCostValue());
  operation.SetSetupDistribution(fresh.GetSetupDistribution());
  operation.SetDescription(fresh.GetDescription());
  operation.SetRate(fresh.GetRate());
}

void CarryOverUserValues(CustomOperationInterface& replacement, CustomOperationInterface& replaced) {
  replacement.SetName(replaced.GetName());
  if (replaced.IsCostOverridden()) replacement.SetCostOverride(replaced.GetCost());
  replacement.SetAlwaysIncluded(replaced.IsAlwaysIncluded());
}

}  // namespace Weldment
