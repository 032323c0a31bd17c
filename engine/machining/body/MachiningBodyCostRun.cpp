// The machined body's cost run: the order in which the features, setups, setup groups and custom
// operations are asked for their costs and times, and how material, manufacturing, markup, total and time
// are formed from their answers. The objects compute their own values; nothing here reports a failure: a
// value an object could not compute counts as the object reports it.
#include "MachiningBody.h"

#include <cmath>
#include <utility>

#include "Chamfer.h"
#include "CostCustomOperation.h"
#include "CustomOperationInterface.h"
#include "EndProfileFeature.h"
#include "Fillet.h"
#include "GrooveFeature.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "TemplateErrorException.h"
#include "mvmFaceFeat.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"
#include "mvmPatternedHole.h"
#include "mvmCostingRun.h"
#include "mvmCustomSetupGroup.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupGroup.h"
#include "mvmTemplateInfo.h"
#include "mvmTemplateSetupCost.h"
#include "mvuDateTimeHelpers.h"

namespace Weldment {

namespace {

constexpr double kCostRunMarkupEpsilon = 1e-8;

template <class List>
double CostRunSumTimes(const List& list) {
  double total = 0.0;
  for (auto* feature : list) total += feature->GetTime();
  return total;
}

template <class List>
double CostRunSumCosts(const List& list) {
  double total = 0.0;
  for (auto* feature : list) total += feature->GetCost();
  return total;
}

// Each feature class recalculates itself when asked to refresh from the template.
template <class List>
void CostRunRecalculate(List& list) {
  for (auto* feature : list) feature->RefreshFromTemplate();
}

}  // namespace

void MachiningBody::ComputeCosts(bool refreshOperations, bool refreshSetups) {
  costsPending = false;
  RunCostPass(refreshOperations, refreshSetups);
}

void MachiningBody::RunCostPass(bool recalculateFeatures, bool rebuildSetups) {
  if (!machiningTemplate) return;
  // Every feature of the run shares one reading of the template's settings, machines and rules.
  const mvmCostingRun run;
  RebuildHostModel();
  try {
    if (std::shared_ptr<const mvmTemplateInfo> info = mvmCostingRun::TemplateInfo(machiningTemplate)) {
      templateShopRateApplied = info->override_shop_rate;
      templateShopRate = info->shop_rate;
    }
  } catch (const TemplateErrorException&) {
    // The shop rate of the previous run stays.
  }
  stockMaterial.Refresh();
  candidateMachineIds.clear();
  FillCandidateMachineIds(GetOperationMask(), candidateMachineIds);
  if (recalculateFeatures) RecalculateAllFeatures();
  if (rebuildSetups) {
    AssignSetupGroups();
    RebuildSetupGroups();
  }
  materialCost = ComputeMaterialCost();
  manufacturingCost = ComputeManufacturingCost();
  const std::pair<double, double> marked = ApplyMarkup(manufacturingCost, materialCost);
  // The reference is what the body reported before this run stores its new total.
  referenceCost = pendingReferenceCost > 0.0 ? pendingReferenceCost : GetTotalCost(false, nullptr);
  pendingReferenceCost = 0.0;
  totalCost = marked.first;
  totalTime = ComputeTotalTime();
  costingTimeText = mvuCurrentDateTimeText();
}

void MachiningBody::RecalculateAllFeatures() {
  CostRunRecalculate(grooves);
  CostRunRecalculate(endProfiles);
  CostRunRecalculate(faces);
  CostRunRecalculate(cutPaths);
  RecalculateFeatureCosts();
}

void MachiningBody::RecalculateFeatureCosts() {
  for (CustomOperationInterface* operation : customOperations) operation->UpdateSetupCosts();
  RecalculateFeatureList(libraryFeatures);
  CostRunRecalculate(millingFeatures);
  RecalculateFeatureList(holes);
  for (mvmPatternedHoleInterface* pattern : patternedHoles) pattern->Recalculate();
  CostRunRecalculate(chamfers);
  RecalculateFeatureList(fillets);
  CostRunRecalculate(volumeFeatures);
  CostRunRecalculate(formedFeatures);
  CostRunRecalculate(endCuts);

  // The second list keeps only the rows the template still includes always; a template setup whose row is
  // gone leaves its groups and goes back to its factory.
  auto updateTemplateSetups = [this](SetupCostList& list, bool requireAlwaysInclude) {
    for (auto it = list.begin(); it != list.end();) {
      auto* templateSetup = dynamic_cast<mvmTemplateSetupCost*>(*it);
      if (!templateSetup || templateSetup->Update(requireAlwaysInclude)) {
        ++it;
        continue;
      }
      mvcSetupCostInterface* dropped = *it;
      it = list.erase(it);
      RemoveFeatureFromSetupGroups(dropped);
      mvmTemplateSetupFactory::Instance().Destroy(dropped);
    }
  };
  updateTemplateSetups(templateSetupCosts2, true);
  updateTemplateSetups(templateSetupCosts, false);

  for (mvmSetupGroup* group : setupGroups) group->ClearMembers();
  for (mvmCustomSetupGroup* group : customSetupGroups) group->ClearMembers();
  for (mvmCustomSetupGroup* group : customSetupGroups2) group->ClearMembers();
}

double MachiningBody::ComputeMaterialCost() {
  double cost = stockMaterial.GetCost() * GetStockWeight(false, nullptr);
  // A stock taken from another solid is priced by what its document saved, or by what the user entered.
  if (stockType == 5 && customStockBody) {
    if (customStockSettings.secondValue == 0) cost = referenceCostValue;
    if (customStockSettings.secondValue == 2) cost = customStockSettings.value1;
  }
  materialCost = cost;
  return cost;
}

double MachiningBody::ComputeManufacturingCost() {
  double cost = SumFeatureManufacturingCost();
  cost += CostRunSumCosts(grooves) + CostRunSumCosts(endProfiles);
  for (mvmFaceFeatInterface* face : faces)
    if (face->IsIncluded()) cost += face->GetCost();
  if (stockType == 2) {
    cost += SumFeatureCosts(cutPaths);
    if (IsSheetMetalPlate()) cost += CostRunSumCosts(formedFeatures);
  }
  manufacturingCost = cost;
  return cost;
}

double MachiningBody::SumFeatureManufacturingCost() {
  // Distributed operations join after the run (AddCustomOperationCosts); the others are priced here.
  CustomOperationList priced;
  for (CustomOperationInterface* operation : customOperations)
    if (!operation->GetDistributionFlag()) priced.push_back(operation);
  double total = 0.0;
  for (CustomOperationInterface* operation : priced) total += operation->GetCost();

  for (mvmSetupGroup* group : setupGroups) group->Update(0);
  for (mvmSetupGroup* group : setupGroups) total += group->GetSetupCost() + group->GetHandlingCost();

  AssignOwnedSetupsToGroups(formedFeatures);
  AssignOwnedSetupsToGroups(libraryFeatures);
  AssignOwnedSetupsToGroups(fillets);
  AssignCustomOperationSetups(priced);
  AssignSetupCostsToGroups(templateSetupCosts);
  AssignSetupCostsToGroups(localSetupCosts);

  // A user-defined group left without members goes; the body keeps no reference to it.
  auto updateCustomGroups = [](CustomSetupGroupList& list) {
    for (auto it = list.begin(); it != list.end();) {
      if (!(*it)->IsEmpty()) {
        (*it)->Update();
        ++it;
        continue;
      }
      mvmCustomSetupGroup* dropped = *it;
      it = list.erase(it);
      Free(dropped);
    }
  };
  updateCustomGroups(customSetupGroups);
  updateCustomGroups(customSetupGroups2);
  for (mvmCustomSetupGroup* group : customSetupGroups) total += group->GetSetupCost() + group->GetHandlingCost();
  for (mvmCustomSetupGroup* group : customSetupGroups2) total += group->GetSetupCost() + group->GetHandlingCost();

  for (mvmPatternedHoleInterface* pattern : patternedHoles) total += pattern->GetCost();
  total += SumFeatureCosts(holes) + SumFeatureCosts(millingFeatures) + SumFeatureCosts(libraryFeatures) +
           SumFeatureCosts(chamfers) + SumFeatureCosts(fillets) + SumFeatureCosts(volumeFeatures);
  total += CostRunSumCosts(endCuts);
  return total;
}

std::pair<double, double> MachiningBody::ApplyMarkup(double manufacturing, double material) {
  double templateMarkup = 0.0;
  try {
    templateMarkup = machiningTemplate ? machiningTemplate->GetMarkupDiscount() : 0.0;
  } catch (const TemplateErrorException&) {
    templateMarkup = 0.0;
  }
  if (markupFromTemplate && std::fabs(templateMarkup) < kCostRunMarkupEpsilon) {
    markupType = 0;
    markupApplied = false;
    markupPercent0 = templateMarkup;
    markupFromTemplate = false;
  }
  const double sum = manufacturing + material;
  double amount = 0.0;
  const bool locked = !document || document->HasCostingData();
  if (!locked && !markupApplied && std::fabs(templateMarkup) > kCostRunMarkupEpsilon) {
    markupFromTemplate = true;
    int32_t templateType = -1;
    try {
      templateType = machiningTemplate->GetMarkupDiscountType();
    } catch (const TemplateErrorException&) {
      templateType = -1;
    }
    if (templateType == 0 || templateType == 1) markupType = templateType;
    const double fraction = templateMarkup / 100.0;
    SetMarkUpPercent(fraction);
    // Taken over once: the body applies it from now on, so its markup switch, its cost at another quantity
    // and its total agree.
    if (templateType == 1) {
      amount = fraction * material;
      markupApplied = true;
    } else if (templateType == 0) {
      amount = fraction * sum;
      markupApplied = true;
    }
  } else if (markupApplied && markupType == 1) {
    amount = markupPercent1 * material;
  } else if (markupApplied && markupType == 0) {
    amount = markupPercent0 * sum;
  }
  materialCost = material;
  markupAmount = amount;
  return {sum + amount, amount};
}

double MachiningBody::ComputeTotalTime() {
  double time = SumFeatureTimes(holes) + CostRunSumTimes(faces);
  for (mvmPatternedHoleInterface* pattern : patternedHoles) time += pattern->GetTime();
  time += SumFeatureTimes(chamfers) + SumFeatureTimes(cutPaths) + SumFeatureTimes(millingFeatures);
  time += CostRunSumTimes(grooves) + CostRunSumTimes(endProfiles);
  time += SumFeatureTimes(setupGroups);
  // Only the second time of a user-defined group counts, and only when the user entered it.
  for (const CustomSetupGroupList* list : {&customSetupGroups, &customSetupGroups2})
    for (mvmCustomSetupGroup* group : *list)
      if (group->HasUserHandlingTime()) time += group->GetHandlingTime();
  for (const SetupCostList* list : {&templateSetupCosts, &templateSetupCosts2, &localSetupCosts})
    for (mvcSetupCostInterface* setup : *list) time += setup->GetTime();
  time += CostRunSumTimes(volumeFeatures) + SumFeatureTimes(fillets) + SumFeatureTimes(endCuts);
  totalTime = time;
  return time;
}

void MachiningBody::AddCustomOperationCosts() {
  // Without a template there was no run to add to.
  if (!machiningTemplate) return;
  CustomOperationList distributed;
  for (CustomOperationInterface* operation : customOperations)
    if (operation->GetDistributionFlag()) distributed.push_back(operation);
  for (CustomOperationInterface* operation : distributed) manufacturingCost += operation->GetCost();
  if (!distributed.empty()) {
    AssignCustomOperationSetups(distributed);
    for (CustomOperationInterface* operation : distributed)
      for (mvcSetupCostInterface* setup : operation->GetSetupCosts())
        if (setup) manufacturingCost += setup->GetCost();
    for (auto it = customSetupGroups.begin(); it != customSetupGroups.end();) {
      if (!(*it)->IsEmpty()) {
        (*it)->Update();
        ++it;
        continue;
      }
      mvmCustomSetupGroup* dropped = *it;
      it = customSetupGroups.erase(it);
      Free(dropped);
    }
    for (CustomOperationInterface* operation : distributed) operation->UpdateSetupCosts();
  }
  if (!ruleCostOperations.empty()) manufacturingCost += SumFeatureCosts(ruleCostOperations);
}

// Kinds: 0 material, 1 manufacturing, 2 the setup groups' setups and handling, 3 the custom operations.
// Each comes with its share of the body's total in percent (0 while the total is below 1e-8), as the
// breakdowns show their rows; any other kind answers nothing.
std::pair<double, double> MachiningBody::GetCostBreakdownValues(int32_t kind) {
  double value = 0.0;
  switch (kind) {
    case 0:
      value = materialCost;
      break;
    case 1:
      value = manufacturingCost;
      break;
    case 2:
      for (mvmSetupGroup* group : setupGroups) value += group->GetSetupCost() + group->GetHandlingCost();
      for (const CustomSetupGroupList* list : {&customSetupGroups, &customSetupGroups2})
        for (mvmCustomSetupGroup* group : *list) value += group->GetSetupCost() + group->GetHandlingCost();
      break;
    case 3:
      for (CustomOperationInterface* operation : customOperations)
        if (operation) value += operation->GetCost();
      break;
    default:
      return {0.0, 0.0};
  }
  const double total = totalCost;
  const double share = total < 1e-8 ? 0.0 : value / total * 100.0;
  return {value, share};
}

}  // namespace Weldment
