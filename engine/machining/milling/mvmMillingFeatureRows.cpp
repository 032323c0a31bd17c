// The passes as the costing tree's rows address them: standard passes by (finish, tool type), added
// finishing passes by the id of the row they use. An address that names no pass answers 0, false or "".
#include "mvmMillingFeature.h"

#include "MachiningBodyInterface.h"
#include "mvmMillOperation.h"

namespace Weldment {

// A host type outside 1 to 3 reads as kind 1: type 2 stays 2, while 0 or 7 gives 1.
int32_t mvmMillingFeature::GetMillKind() const {
  return hostFeatureType >= 1 && hostFeatureType <= 3 ? hostFeatureType : 1;
}

// The status GetPassCost returns is dropped, so the value must be set before the call. Unlike
// GetCost, nothing here looks at whether the feature is included.
double mvmMillingFeature::GetOperationCost(int32_t finish, int32_t toolType) const {
  double value = 0.0;
  GetPassCost(finish, toolType, value);
  return value;
}

double mvmMillingFeature::GetOperationTime(int32_t finish, int32_t toolType) const {
  double value = 0.0;
  GetPassTime(finish, toolType, value);
  return value;
}

// The 0 set here is the row id the tree gets when no pass has this address.
int32_t mvmMillingFeature::GetOperationRowId(int32_t finish, int32_t toolType) const {
  int32_t rowId = 0;
  GetPassRowId(finish, toolType, rowId);
  return rowId;
}

bool mvmMillingFeature::IsOperationCostOverridden(int32_t finish, int32_t toolType) const {
  bool value = false;
  IsPassCostOverridden(finish, toolType, value);
  return value;
}

bool mvmMillingFeature::IsOperationTimeOverridden(int32_t finish, int32_t toolType) const {
  bool value = false;
  IsPassTimeOverridden(finish, toolType, value);
  return value;
}

// Tells whether the pass has its own allowance. GetOperationOffset can return more than 0 while
// this is false, since it falls back to the options or the template row.
bool mvmMillingFeature::IsOperationOffsetOverridden(int32_t finish, int32_t toolType) const {
  bool value = false;
  IsPassAllowanceSet(finish, toolType, value);
  return value;
}

CString mvmMillingFeature::GetOperationText(int32_t finish, int32_t toolType) const {
  CString text;
  GetPassFormulaText(finish, toolType, text);
  return text;
}

double mvmMillingFeature::GetAdditionalOperationCost(int32_t key) const {
  double value = 0.0;
  GetExtraPassCost(key, value);
  return value;
}

double mvmMillingFeature::GetAdditionalOperationTime(int32_t key) const {
  double value = 0.0;
  GetExtraPassTime(key, value);
  return value;
}

double mvmMillingFeature::GetAdditionalOperationOffset(int32_t key) const {
  const mvmMillOperation* pass = GetExtraPass(key);
  if (!pass) return 0.0;
  // A negative offset means none is set (-1 clears it), so 0 counts as a user's choice. With a
  // millimetre template 0.5 comes back as 0.0005 metres, the unit GetPassAllowance uses too.
  if (pass->userFinishingOffset >= 0.0)
    return body ? body->TemplateLengthToMetres(pass->userFinishingOffset) : pass->userFinishingOffset;
  // The fallback goes by stage and tool type, not by key, so two added passes of stage 3 and tool
  // type 2 without their own offset get the same allowance.
  return GetPassAllowance(pass->surfaceFinish, pass->toolType);
}

bool mvmMillingFeature::IsAdditionalOperationCostOverridden(int32_t key) const {
  bool value = false;
  IsExtraPassCostOverridden(key, value);
  return value;
}

bool mvmMillingFeature::IsAdditionalOperationTimeOverridden(int32_t key) const {
  bool value = false;
  IsExtraPassTimeOverridden(key, value);
  return value;
}

bool mvmMillingFeature::IsAdditionalOperationOffsetOverridden(int32_t key) const {
  bool value = false;
  IsExtraPassAllowanceSet(key, value);
  return value;
}

// Finish 0 lies outside the stages 1 to 3, so a caller can tell a key without a pass from a real
// stage.
int32_t mvmMillingFeature::GetAdditionalOperationFinish(int32_t key) const {
  int32_t finish = 0;
  GetExtraPassType(key, finish);
  return finish;
}

int32_t mvmMillingFeature::GetAdditionalOperationToolType(int32_t key) const {
  int32_t toolType = 0;
  GetExtraPassToolType(key, toolType);
  return toolType;
}

CString mvmMillingFeature::GetAdditionalOperationText(int32_t key) const {
  CString text;
  GetExtraPassFormulaText(key, text);
  return text;
}

}  // namespace Weldment
