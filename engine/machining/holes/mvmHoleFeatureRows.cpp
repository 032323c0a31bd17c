// The hole's answers to the costing tree's rows, over its steps.
#include "mvmHoleFeature.h"

#include "mvuUnitConversion.h"

namespace Weldment {

// A step lacks data only when it has neither a computed price nor a user cost, so an entered cost
// is enough. Steps the hole does not need are passed over, yet a counterbored hole cut by the
// profile still needs its counter-drilling priced.
bool mvmHoleFeature::IsMissingCostData() const {
  auto lacks = [](const mvmBaseHoleOperation& operation) { return !operation.IsComputed() && !operation.HasUserCost(); };
  if (!IsDrillingSkipped() && lacks(drillOperation)) return true;
  if (GetCounterKind() != 0 && lacks(counterOperation)) return true;
  return isTapped && lacks(tappingOperation);
}

std::vector<int32_t> mvmHoleFeature::GetMachineIds() const {
  std::vector<int32_t> ids;
  GetSetupMachineIds(ids);
  return ids;
}

// Replaces what the list held; the order is that of the ids.
void mvmHoleFeature::GetSubHoles(std::vector<mvmHoleInterface*>& out) const {
  out.clear();
  for (const auto& [id, sub] : subHoles) out.push_back(sub);
}

mvmHoleInterface* mvmHoleFeature::GetCompoundHole() const { return parentHole; }

double mvmHoleFeature::GetThreadValue() const {
  constexpr int kMetre = 2, kInch = 3;
  return threadDiameter > 0.0 ? mvuConvertLength(kMetre, kInch, threadDiameter) : 0.0;
}

}  // namespace Weldment
