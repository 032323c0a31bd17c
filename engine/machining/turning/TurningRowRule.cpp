// Turning row rules of a template: a tolerance around the feature's size and a mode that picks a
// neighbouring row when no row lies in the tolerance.
#include "TurningRowRule.h"

#include <cmath>

#include "MachiningHelpers.h"
#include "MachiningTemplateInterface.h"
#include "mvmToolChoiceRules.h"
#include "mvmTurningOperations.h"

namespace Weldment {

namespace {

// Chooses the cost row of a turning pass from a template rule made of a tolerance and a mode word.
// ApplyTurningRowRule maps the surface finish to a rule structure, fetches that structure's rule
// through FindChoiceRule and lets SelectRow search the template's rows. SelectRow looks within the
// tolerance first and uses the mode only when that range is empty. The operation's machine and the
// caller's row change only when a row was found.
constexpr int32_t kRoughingRuleStructure = 5;
constexpr int32_t kFinishingRuleStructure = 6;
constexpr double kSameSize = 1e-8;

// 0 means the finish has no rule structure, and the caller then reports that no rule applied.
int32_t StructureOfFinish(int32_t surfaceFinish) {
  if (surfaceFinish == 1) return kRoughingRuleStructure;
  if (surfaceFinish == 2 || surfaceFinish == 3) return kFinishingRuleStructure;
  return 0;
}

std::unique_ptr<mvmTurnMachineCostInfo> SelectRow(MachiningTemplateInterface& machiningTemplate, int32_t materialId,
                                                  int32_t toolType, int32_t finish, double size, double tolerance,
                                                  const CString& mode, const std::vector<int32_t>& machines) {
  // Rows within the tolerance are preferred: the one at the exact size, else the next one below.
  if (mvmReader<mvmTurnMachineCostInfo> inRange =
          machiningTemplate.GetTurnCostsInRange(materialId, toolType, finish, size - tolerance, size + tolerance)) {
    // Tells an empty range, where the mode decides, from a range that has rows but none at the
    // exact size.
    bool any = false;
    while (std::unique_ptr<mvmTurnMachineCostInfo> row = inRange->GetNext()) {
      any = true;
      if (std::fabs(row->H - size) < kSameSize) return row;
    }
    // With size 10, tolerance 1 and rows at 9.5 and 10.4, the search goes below 10 even though
    // 10.4 is nearer. Its result is final: if it is null, the mode is not tried.
    if (any) return machiningTemplate.FindTurnCostAdjacentH(materialId, toolType, finish, size, true, false);
  }
  // These searches start from the size itself, not from the edge of the tolerance as the drill
  // rule's "next" options do. Only the last two receive the candidate machines.
  switch (RuleOptionOf(mode)) {
    case kRuleNextBelow:
      return machiningTemplate.FindTurnCostAdjacentH(materialId, toolType, finish, size, true, false);
    case kRuleNextAbove:
      return machiningTemplate.FindTurnCostAdjacentH(materialId, toolType, finish, size, false, true);
    case kRuleSmallestBelow:  // 3542: for turning rows the next row above, on the candidates
      return machiningTemplate.FindTurnCostNextDepth(materialId, toolType, finish, size, machines);
    case kRuleLargestAbove:  // 3541
      return machiningTemplate.FindTurnCostLargestDepthAbove(materialId, toolType, finish, size, machines);
    default:
      return nullptr;
  }
}

}  // namespace

bool ApplyTurningRowRule(mvmTurningOperationBase& operation, double size, const std::vector<int32_t>& machines,
                         std::unique_ptr<mvmTurnMachineCostInfo>& row) {
  const int32_t structure = StructureOfFinish(operation.surfaceFinish);
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = operation.GetTemplate();
  if (structure == 0 || !machiningTemplate) return false;
  const std::optional<std::vector<CString>> values = FindChoiceRule(machiningTemplate, structure);
  // Both pieces must be present, since neither the tolerance nor the mode has a default.
  if (!values || values->size() != 2 || (*values)[0].IsEmpty() || (*values)[1].IsEmpty()) return false;
  const double tolerance = ParseDouble((*values)[0]);
  std::unique_ptr<mvmTurnMachineCostInfo> chosen =
      SelectRow(*machiningTemplate, operation.GetMaterialId(), operation.toolType, operation.surfaceFinish, size,
                tolerance, (*values)[1], machines);
  if (!chosen) return false;
  // The machine id must be read before the move, which leaves chosen empty.
  operation.machineId = chosen->machine_id;
  row = std::move(chosen);
  return true;
}

}  // namespace Weldment
