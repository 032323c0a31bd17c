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

namespace {

// Template units 0 inch and 1 millimetre as length codes; -1 for anything else.
int32_t MachiningBodyLengthCodeOfUnits(int32_t units) {
  if (units == 0) return 3;
  if (units == 1) return 0;
  return -1;
}

}  // namespace

// ---- Owned objects of kinds not made yet ----
void MachiningBody::Free(mvmOverrideStore*) {}

// ---- Template choice and the update cycle ----
bool MachiningBody::IsReadyForCosting(IUnknown*) { return machiningTemplate != nullptr; }
void MachiningBody::RequestPaneUpdate() {}

// ---- Custom operations ----
void MachiningBody::CollectCustomOperationItems(std::list<void*>&) {}

// ---- Material, shop rate, units and per-body settings ----
bool MachiningBody::IsMaterialUserSet() { return materialUserSet; }
void MachiningBody::SetMaterialUserSet(bool userSet) { materialUserSet = userSet; }
int32_t MachiningBody::GetTemplateUnits() {
  if (!machiningTemplate) return -1;
  std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo();
  return info ? info->units : -1;
}
double MachiningBody::FromTemplateLength(double value) {
  const int32_t code = MachiningBodyLengthCodeOfUnits(GetTemplateUnits());
  return code < 0 ? value : mvuConvertLength(code, 2, value);
}
bool MachiningBody::GetTemplateUnits(int32_t& units) {
  if (!machiningTemplate) return false;
  std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo();
  if (!info) return false;
  units = info->units;
  return true;
}
bool MachiningBody::IsHostBodyValid() { return true; }
void MachiningBody::SetCustomDensity(double density) { customDensity = density; }
bool MachiningBody::HasCustomDensity() { return customDensity > -1.0; }
double MachiningBody::GetCustomDensity() { return customDensity; }
double MachiningBody::GetWeightByDensity() { return 0.0; }
BodyInterface* MachiningBody::GetSheetMetalBody() { return sheetMetalBody; }
bool MachiningBody::SetSheetMetalBody(BodyInterface*) { return false; }
int32_t MachiningBody::GetQuantityFactor() { return 1; }
bool MachiningBody::IsCustomOperationLocked() { return false; }

// ---- Stock type, sizes and previews ----
void MachiningBody::RaiseStockChanged() {}
void MachiningBody::RaiseResizeError(ResizeErrorEnum) {}
double MachiningBody::GetCylinderDiameter() { return 2.0 * cylinderStockRadius; }

// ---- The cost run ----
bool MachiningBody::NeedsCostCheck() {
  if (simpleCostingFlag != 0 && costPerVolumeValue != 0) return false;
  if (operationsCost > 1e-6) return true;
  return !HasTotalCost();
}
std::pair<double, double> MachiningBody::GetCostBreakdownValues(int32_t) { return {0.0, 0.0}; }
double MachiningBody::CreateVolumeFeature() { return 0.0; }

// ---- Setup groups, setup lists and cut paths ----
void MachiningBody::SetFeatureSetupGroupValue(const CString&, int32_t, bool) {}
bool MachiningBody::PlaceFeatureInSetupGroups(mvmFeatureInterface*, bool) { return false; }
void MachiningBody::PlaceHoleInSetupGroups(mvmHoleInterface*, bool) {}
void MachiningBody::PlacePatternMembers(mvmPatternedHoleInterface*) {}
bool MachiningBody::IsCutPathResetSet() { return cutPathResetSet; }

// ---- Feature conversions and plate stock ----
bool MachiningBody::GetFaceFeatureValues(int32_t, double& a, double& b) {
  a = -1.0;
  b = -1.0;
  return false;
}
mvmHoleFeature* MachiningBody::FindHoleById(int32_t) { return nullptr; }

// ---- Removed-material volumes and library features ----
void MachiningBody::ShowRemovalBody(Morvhost::IBody*) {}

// ---- Host selection and face references ----
void MachiningBody::SelectFeatureByName(const CString&, bool) {}
FacingManagerInterface* MachiningBody::GetTurningFaceAnalysis() { return nullptr; }
mvuPersistentID MachiningBody::GetFaceReference(IDispatch*) { return mvuPersistentID(); }
CComPtr<IDispatch> MachiningBody::ResolveFaceReference(const mvuPersistentID&) { return {}; }
void MachiningBody::SelectFaces(const std::vector<IDispatch*>&, bool) {}
void MachiningBody::SelectFacingBody(Morvhost::IBody*) {}

}  // namespace Weldment
