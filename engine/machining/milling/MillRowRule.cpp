// Structures 4 and 6: a mill row within the rule's offset of the wanted diameter, else the row the
// rule's option names.
#include "MillRowRule.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "MachiningHelpers.h"
#include "MachiningTemplateInterface.h"
#include "mvmFeatureInterface.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmMillOperation.h"
#include "mvmToolChoiceRules.h"

namespace Weldment {

namespace {

constexpr int32_t kMillRoughingRuleStructure = 4;
constexpr int32_t kMillFinishingRuleStructure = 6;
constexpr double kMillSameDiameter = 1e-8;

// The rows within the offset of the wanted diameter: the one of that diameter, else the largest tool below
// it. `read` tells whether there were any rows at all.
std::unique_ptr<mvmMillMachineCostInfo> MillRowInRange(MachiningTemplateInterface& machiningTemplate, int32_t materialId,
                                                   int32_t tool, int32_t finish, double wanted, double offset,
                                                   bool& read) {
  read = false;
  // No tool is below 0: a range reaching below it starts there.
  mvmReader<mvmMillMachineCostInfo> rows = machiningTemplate.GetMillCostsInDiameterRange(
      materialId, tool, finish, std::max(0.0, wanted - offset), std::max(0.0, wanted + offset));
  if (!rows) return nullptr;
  while (std::unique_ptr<mvmMillMachineCostInfo> row = rows->GetNext()) {
    read = true;
    if (std::fabs(row->D - wanted) <= kMillSameDiameter) return row;
  }
  if (read && wanted > 0.0) return machiningTemplate.FindMillCostAdjacentDiameter(materialId, tool, finish, wanted, true, false);
  return nullptr;
}

std::unique_ptr<mvmMillMachineCostInfo> MillRowOfOption(MachiningTemplateInterface& machiningTemplate, int32_t materialId,
                                                    int32_t tool, int32_t finish, double wanted, double offset,
                                                    uint32_t option, const std::vector<int32_t>& machines) {
  if (!(wanted > 0.0)) return nullptr;
  switch (option) {
    case kRuleNextBelow:
      return machiningTemplate.FindMillCostAdjacentDiameter(materialId, tool, finish, wanted - offset, true, false);
    case kRuleNextAbove:
      return machiningTemplate.FindMillCostAdjacentDiameter(materialId, tool, finish, wanted + offset, false, true);
    case kRuleSmallestBelow:
      // The smallest tool of the first machine that has one; no machines, no row.
      return machines.empty() ? nullptr
                              : machiningTemplate.FindMillCostSmallestDiameter(materialId, tool, finish, wanted, machines);
    case kRuleLargestAbove:
      return machines.empty() ? nullptr
                              : machiningTemplate.FindMillCostLargestDiameter(materialId, tool, finish, wanted, machines);
    default:
      return nullptr;
  }
}

}  // namespace

bool ApplyMillRule(mvmMillOperation& operation, const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate,
                   const std::vector<int32_t>& machines) {
  const int32_t finish = operation.surfaceFinish;
  const int32_t tool = operation.toolType;
  const int32_t structure = finish == 1 ? kMillRoughingRuleStructure : kMillFinishingRuleStructure;
  if (!machiningTemplate || !operation.GetBody()) return false;
  const std::optional<std::vector<CString>> pieces = FindChoiceRule(machiningTemplate, structure);
  if (!pieces || pieces->size() != 2 || (*pieces)[0].IsEmpty() || (*pieces)[1].IsEmpty()) return false;
  if (tool != 1 && tool != 2) return false;
  const int32_t materialId = operation.GetMaterialId();
  const double offset = ParseDouble((*pieces)[0]);
  const double wanted = operation.GetWantedDiameter(machiningTemplate, tool);

  bool read = false;
  std::unique_ptr<mvmMillMachineCostInfo> row =
      MillRowInRange(*machiningTemplate, materialId, tool, finish, wanted, offset, read);
  if (!read)
    row = MillRowOfOption(*machiningTemplate, materialId, tool, finish, wanted, offset, RuleOptionOf((*pieces)[1]),
                      machines);
  if (!row) return false;
  // The rule's machine serves every pass of the feature's stages.
  if (mvmMillingFeatInterface* milling = operation.GetMillingFeature()) milling->SetMachine(row->machine_id);
  operation.TakeRow(*row);
  return true;
}

}  // namespace Weldment
