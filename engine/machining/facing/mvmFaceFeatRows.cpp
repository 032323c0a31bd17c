// The face feature's answers to the costing tree's face rows that need more than one forward: the addable
// finishes and the keys of the added passes as the rows list them, and the added passes' own depths (a
// row of an added pass must read and write that pass, not the standard pass of the same finish).
#include "mvmFaceFeat.h"

namespace Weldment {

void mvmFaceFeat::GetAddableFinishes(std::list<int>& finishes) const {
  std::vector<int32_t> types;
  GetAddablePassTypes(types);
  finishes.assign(types.begin(), types.end());
}

void mvmFaceFeat::GetAdditionalOperationKeys(std::list<int>& keys) const {
  std::vector<int32_t> ids;
  GetExtraPassRowIds(ids);
  keys.assign(ids.begin(), ids.end());
}

double mvmFaceFeat::GetAdditionalOperationOffset(int32_t key) const {
  const mvmFaceOperation* pass = Extra(key);
  return pass ? DepthOf(pass, pass->surfaceFinish) : 0.0;
}

void mvmFaceFeat::SetAdditionalOperationOffset(int32_t key, double offset) {
  if (mvmFaceOperation* pass = Extra(key)) pass->userFinishingOffset = offset;
}

bool mvmFaceFeat::IsAdditionalOperationOffsetOverridden(int32_t key) const {
  const mvmFaceOperation* pass = Extra(key);
  return pass && pass->userFinishingOffset >= 0.0;
}

}  // namespace Weldment
