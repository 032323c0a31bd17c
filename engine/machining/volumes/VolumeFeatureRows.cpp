// The operations as the costing tree's volume rows address them: by finish, the main ones up to the
// operation count and the added ones above it. An added operation's row id can repeat (0 when no row was
// found), its finish cannot, so the rows reach it by its finish.
#include "VolumeFeature.h"

#include <algorithm>

#include "MachiningBodyInterface.h"

namespace Weldment {

void VolumeFeature::ShowVolume() {
  if (body) body->ShowVolumeBody(featureName);
}

void VolumeFeature::GetAdditionalOperations(std::vector<std::pair<int32_t, int32_t>>& operations) const {
  operations.clear();
  for (const VolumeOperation& pass : extraPasses) operations.emplace_back(pass.costRowId, pass.surfaceFinish);
}

void VolumeFeature::RemoveAdditionalOperation(int32_t finish) {
  auto it = std::find_if(extraPasses.begin(), extraPasses.end(),
                         [finish](const VolumeOperation& pass) { return pass.surfaceFinish == finish; });
  if (it != extraPasses.end()) extraPasses.erase(it);
}

double VolumeFeature::GetOperationCost(int32_t finish) {
  const VolumeOperation* pass = GetPass(finish);
  return pass ? pass->GetEffectiveCost() : 0.0;
}

double VolumeFeature::GetOperationTime(int32_t finish) {
  const VolumeOperation* pass = GetPass(finish);
  return pass ? pass->GetEffectiveTime() : 0.0;
}

void VolumeFeature::SetOperationCostOverride(int32_t finish, double cost) {
  if (VolumeOperation* pass = GetPass(finish)) {
    pass->userCost = cost;
    pass->UpdateUserTimeFromCost();
  }
}

void VolumeFeature::SetOperationTimeOverride(int32_t finish, double minutes) {
  if (VolumeOperation* pass = GetPass(finish)) {
    pass->userTime = minutes;
    pass->UpdateUserCostFromTime();
  }
}

bool VolumeFeature::IsOperationCostOverridden(int32_t finish) {
  const VolumeOperation* pass = GetPass(finish);
  return pass && pass->userCost >= 0.0;
}

bool VolumeFeature::IsOperationTimeOverridden(int32_t finish) {
  const VolumeOperation* pass = GetPass(finish);
  return pass && pass->userTime >= 0.0;
}

int32_t VolumeFeature::GetOperationStatus(int32_t finish) {
  const VolumeOperation* pass = GetPass(finish);
  return pass ? pass->status : 1;
}

CString VolumeFeature::GetOperationFormula(int32_t finish) {
  const VolumeOperation* pass = GetPass(finish);
  return pass ? pass->formulaText : CString();
}

int32_t VolumeFeature::GetOperationToolId(int32_t finish) {
  const VolumeOperation* pass = GetPass(finish);
  return pass ? pass->costRowId : 0;
}

int32_t VolumeFeature::GetOperationToolType(int32_t finish) {
  const VolumeOperation* pass = GetPass(finish);
  return pass ? pass->rowToolCode : 7;
}

void VolumeFeature::SetOperationTool(int32_t finish, int32_t rowId) {
  if (VolumeOperation* pass = GetPass(finish)) {
    pass->userCostRowId = rowId;
    pass->rowToolCode = GetToolKind();
  }
}

// A volume pass starts at 0, which stands for "none": only a value above 0 is the user's (as the allowance
// reads it).
bool VolumeFeature::HasCustomOffset(int32_t finish) {
  const VolumeOperation* pass = GetPass(finish);
  return pass && pass->userFinishingOffset > 0.0;
}

void VolumeFeature::SetCustomOffset(int32_t finish, double offset) {
  if (VolumeOperation* pass = GetPass(finish)) pass->userFinishingOffset = offset;
}

}  // namespace Weldment
