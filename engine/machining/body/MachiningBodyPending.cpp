// The least behaviour of the machined body's operations that later work fills in (stock and previews,
// material, shop rate and template choice, the cost run, plate stock and feature conversions, removed-
// material volumes and library features, setup groups, reports and screenshots): getters answer the
// member, setters store it, the rest answer neutrally. Each definition here is deleted as its real one
// lands in a source file of its own.
#include "MachiningBody.h"

#include "MachiningTemplateInterface.h"
#include "mvmTemplateInfo.h"
#include "mvuUnitConversion.h"

namespace Weldment {

// ---- Owned objects of kinds not made yet ----
void MachiningBody::Free(mvmOverrideStore*) {}


// ---- Custom operations ----
void MachiningBody::CollectCustomOperationItems(std::list<void*>&) {}

// ---- The cost run ----
std::pair<double, double> MachiningBody::GetCostBreakdownValues(int32_t) { return {0.0, 0.0}; }

// ---- Setup groups, setup lists and cut paths ----
void MachiningBody::SetFeatureSetupGroupValue(const CString&, int32_t, bool) {}

// ---- Feature conversions and plate stock ----
bool MachiningBody::GetFaceFeatureValues(int32_t, double& a, double& b) {
  a = -1.0;
  b = -1.0;
  return false;
}

}  // namespace Weldment
