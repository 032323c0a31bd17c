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
void MachiningBody::Free(MachiningBaseline*) {}
void MachiningBody::Free(mvmSetupGroup*) {}
void MachiningBody::Free(mvmCustomSetupGroup*) {}
void MachiningBody::Free(mvmOverrideStore*) {}
void MachiningBody::Free(SheetMetalCutPathBuilder*) {}
void MachiningBody::Free(CostReport*) {}

// ---- Template choice and the update cycle ----
bool MachiningBody::IsReadyForCosting(IUnknown*) { return machiningTemplate != nullptr; }
void MachiningBody::ClearCostingData(unsigned) { markupUserOverride = false; }
std::list<CString> MachiningBody::GetAvailableTemplates() { return {}; }
bool MachiningBody::IsSameBody(BodyInterface* other) {
  if (!other) return false;
  if (other == this) return true;
  return other->GetBodyType() == GetBodyType() && other->GetPersistentId() == persistentId;
}
void MachiningBody::CopySettingsFrom(BodyInterface*, bool) {}
void MachiningBody::SelectInModel() {}
void MachiningBody::RefreshFromModel(bool) {}
bool MachiningBody::Update(bool) {
  updated = true;
  return true;
}
bool MachiningBody::RebuildFeatures() { return false; }
bool MachiningBody::SetTemplate(CString path, bool) { return OpenTemplateFile(path); }
bool MachiningBody::ApplyCostingTemplate(CString) { return false; }
void MachiningBody::RequestPaneUpdate() {}
void MachiningBody::RebuildHostModel() {}
bool MachiningBody::IsTemplateChangeInProgress() { return templateChangeInProgress; }
CString& MachiningBody::GetPreviousTemplatePath(CString& out) {
  out = previousTemplatePath;
  return out;
}
void MachiningBody::SetTemplateOriginalPath(const CString& path) {
  if (machiningTemplate) machiningTemplate->SetOriginalPath(path);
}
CString& MachiningBody::GetTemplateOriginalPath(CString& out) {
  if (machiningTemplate) out = machiningTemplate->GetOriginalPath();
  return out;
}

// ---- Reports and custom operations ----
void MachiningBody::CollectCustomOperationItems(std::list<void*>&) {}
bool MachiningBody::ReportExists() { return false; }
void MachiningBody::GenerateReportWithOptions(double, bool) {}
void MachiningBody::GenerateReport(double) {}
CString MachiningBody::GetReportPath() { return CString(); }
bool MachiningBody::EmailReport() { return false; }
int32_t MachiningBody::CountCustomOperationsNamed(CString) { return 0; }
void MachiningBody::EditCustomOperation(CString, CString, double, double, int32_t) {}

// ---- Material, shop rate, units and per-body settings ----
CString* MachiningBody::GetCostText(CString* out) { return out; }
bool MachiningBody::HasMaterial() { return stockMaterial.GetMaterialId() != 0; }
CString MachiningBody::GetMaterialClass() { return stockMaterial.GetClassName(); }
int32_t MachiningBody::GetMaterialId() { return stockMaterial.GetMaterialId(); }
CString MachiningBody::GetMaterialName() { return stockMaterial.GetMaterialName(); }
bool MachiningBody::IsMaterialUserSet() { return materialUserSet; }
void MachiningBody::SetMaterialUserSet(bool userSet) { materialUserSet = userSet; }
void MachiningBody::SetHostMaterial(int32_t, CString, CString) {}
int32_t MachiningBody::CheckMaterial(void*) {
  if (!machiningTemplate) return 1;
  return stockMaterial.GetClassId() != 0 && stockMaterial.GetMaterialId() != 0 ? 0 : 2;
}
void MachiningBody::CopyMaterialFrom(MachiningBodyInterface*) {}
void MachiningBody::ResolveMaterial(const CString&, const CString&, bool) {}
double MachiningBody::GetShopRate() { return customShopRate >= 0.0 ? customShopRate : templateShopRate; }
bool MachiningBody::IsShopRateApplied() { return shopRateSwitch == -1 ? templateShopRateApplied : shopRateSwitch != 0; }
bool MachiningBody::HasCustomShopRate() { return customShopRate >= 0.0; }
void MachiningBody::SetCustomShopRate(double rate) { customShopRate = rate < 0.0 ? -1.0 : rate; }
bool MachiningBody::SetShopRateApplied(bool applied) {
  shopRateSwitch = applied ? 1 : 0;
  return applied;
}
int32_t MachiningBody::GetTemplateUnits() {
  if (!machiningTemplate) return -1;
  std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo();
  return info ? info->units : -1;
}
double MachiningBody::ToTemplateLength(double metres) {
  const int32_t code = MachiningBodyLengthCodeOfUnits(GetTemplateUnits());
  return code < 0 ? metres : mvuConvertLength(2, code, metres);
}
double MachiningBody::ToTemplateArea(double squareMetres) {
  const int32_t code = MachiningBodyLengthCodeOfUnits(GetTemplateUnits());
  return code < 0 ? squareMetres : mvuConvertArea(2, code, squareMetres);
}
double MachiningBody::FromTemplateLength(double value) {
  const int32_t code = MachiningBodyLengthCodeOfUnits(GetTemplateUnits());
  return code < 0 ? value : mvuConvertLength(code, 2, value);
}
double MachiningBody::ToTemplateVolume(double cubicMetres) {
  const int32_t code = MachiningBodyLengthCodeOfUnits(GetTemplateUnits());
  return code < 0 ? cubicMetres : mvuConvertVolume(2, code, cubicMetres);
}
double MachiningBody::TemplateLengthToMetres(double value) { return FromTemplateLength(value); }
double MachiningBody::MetresToTemplateLength(double value) { return ToTemplateLength(value); }
int32_t MachiningBody::GetTemplateLengthUnit() { return GetTemplateUnits() == 1 ? 0 : 3; }
bool MachiningBody::GetTemplateUnits(int32_t& units) {
  if (!machiningTemplate) return false;
  std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo();
  if (!info) return false;
  units = info->units;
  return true;
}
void MachiningBody::ResetHostChangeStamp() { hostChangeStamp = 0; }
CostingOptionsInterface* MachiningBody::GetCostingOptions() { return nullptr; }
void MachiningBody::ApplyCostingOptions(CostingOptions*) {}
bool MachiningBody::IsHostBodyValid() { return true; }
void MachiningBody::SetCustomDensity(double density) { customDensity = density; }
bool MachiningBody::HasCustomDensity() { return customDensity > -1.0; }
double MachiningBody::GetCustomDensity() { return customDensity; }
double MachiningBody::GetWeightByDensity() { return 0.0; }
BodyInterface* MachiningBody::GetSheetMetalBody() { return sheetMetalBody; }
bool MachiningBody::SetSheetMetalBody(BodyInterface*) { return false; }
void MachiningBody::RefreshHostBodyInfo() {}
int32_t MachiningBody::GetQuantityFactor() { return 1; }
bool MachiningBody::IsCustomOperationLocked() { return false; }
void MachiningBody::ApplyTemplateNumberFormat() {}
std::vector<int32_t>& MachiningBody::GetRequiredMachines(std::vector<int32_t>& out, bool) {
  out = candidateMachineIds;
  return out;
}
int32_t MachiningBody::GetDefaultMachiningOperation() { return 0; }

// ---- Stock type, sizes and previews ----
double MachiningBody::GetStockWeight(bool, double* finishedWeight) {
  if (finishedWeight) *finishedWeight = 0.0;
  return 0.0;
}
CString* MachiningBody::GetStockSizeText(CString* out) { return out; }
CString* MachiningBody::GetStockTypeText(CString* out) { return out; }
void MachiningBody::HideCurrentStockPreview() {}
void MachiningBody::ShowCurrentStockPreview() {}
void MachiningBody::HideStockPreviews() {}
void MachiningBody::ReleaseStockPreviews() {}
double MachiningBody::OrientVector(double*, double*, double*) { return 0.0; }
void MachiningBody::SetStockType(int32_t type) { stockType = type; }
int32_t MachiningBody::GetStockType() { return stockType; }
void MachiningBody::ShowBlockPreview(bool show) { blockPreviewShown = show; }
void MachiningBody::ShowPlatePreview(bool show) { platePreviewShown = show; }
void MachiningBody::ShowCylinderPreview(bool show) { cylinderPreviewShown = show; }
void MachiningBody::SetBlockFixedSize(bool fixed) { blockFixedSize = fixed; }
void MachiningBody::SetCylinderFixedLength(bool fixed) { cylinderFixedLength = fixed; }
bool MachiningBody::IsBlockFixedSize() { return blockFixedSize; }
bool MachiningBody::IsCylinderFixedLength() { return cylinderFixedLength; }
void MachiningBody::SetPlateFixedSize(bool fixed) { plateFixedSize = fixed; }
bool MachiningBody::IsPlateFixedSize() { return plateFixedSize; }
double MachiningBody::GetCylinderPartDiameter() { return 0.0; }
double MachiningBody::GetCylinderRadialOffsetTwice() { return 2.0 * cylinderRadialMargin; }
double MachiningBody::GetCylinderPartLength() { return 0.0; }
double MachiningBody::GetCylinderPlusLength() { return cylinderPlusMargin; }
double MachiningBody::GetCylinderMinusLength() { return cylinderMinusMargin; }
double MachiningBody::SetCylinderRadialOffset(double offset) { return cylinderRadialMargin = offset; }
double MachiningBody::SetCylinderPlusLength(double length) { return cylinderPlusMargin = length; }
double MachiningBody::SetCylinderMinusLength(double length) { return cylinderMinusMargin = length; }
double MachiningBody::SetCylinderStockDiameter(double diameter) {
  cylinderStockRadius = diameter / 2.0;
  return diameter;
}
double MachiningBody::SetCylinderStockLength(double length) { return length; }
void MachiningBody::GetStockBodySize(mvuVec3d*) {}
int32_t MachiningBody::GetStockBoxSize(mvuVec3d* io, bool) {
  if (io) *io = stockType == 2 ? plateSize : blockSize;
  return 0;
}
void MachiningBody::SetStockBoxSize(mvuVec3d* size) {
  if (!size) return;
  (stockType == 2 ? plateSize : blockSize) = *size;
}
void MachiningBody::GetStockOffsetsMinus(mvuVec3d* out) {
  if (out) *out = stockType == 2 ? plateOffsetsMinus : blockOffsetsMinus;
}
void MachiningBody::GetStockOffsetsPlus(mvuVec3d* out) {
  if (out) *out = stockType == 2 ? plateOffsetsPlus : blockOffsetsPlus;
}
void MachiningBody::SetStockOffsetsMinus(mvuVec3d* offsets) {
  if (offsets) (stockType == 2 ? plateOffsetsMinus : blockOffsetsMinus) = *offsets;
}
void MachiningBody::SetStockOffsetsPlus(mvuVec3d* offsets) {
  if (offsets) (stockType == 2 ? plateOffsetsPlus : blockOffsetsPlus) = *offsets;
}
bool MachiningBody::RefreshStockBox() { return false; }
void MachiningBody::RestorePlatePreview() {}
void MachiningBody::RestoreBlockPreview() {}
void MachiningBody::RestoreCylinderPreview() {}
void MachiningBody::SetPlateThicknessId(int32_t id) { plateThicknessId = id; }
void MachiningBody::SetPlateThicknessValue(double) {}
int32_t MachiningBody::GetPlateThicknessId() { return plateThicknessId; }
void MachiningBody::GetPlateDimensions(double*, double*, double*, double*) {}
void MachiningBody::GetPlateFaceNormal(mvuVec3d*) {}
double MachiningBody::GetPlateThicknessValue() { return 0.0; }
void MachiningBody::GetStoredStockOffsets(mvuVec3d& minusOffsets, mvuVec3d& plusOffsets) {
  minusOffsets = stockType == 2 ? plateOffsetsMinus : blockOffsetsMinus;
  plusOffsets = stockType == 2 ? plateOffsetsPlus : blockOffsetsPlus;
}
void MachiningBody::RaiseStockChanged() {}
void MachiningBody::RaiseResizeError(ResizeErrorEnum) {}
bool MachiningBody::GetMargins(double*) { return false; }
bool MachiningBody::GetBlankSize(double*) { return false; }
bool MachiningBody::GetMinimumBlankSize(double*) { return false; }
bool MachiningBody::IsCurrentPreviewShown() {
  switch (stockType) {
    case 1: return blockPreviewShown;
    case 2: return platePreviewShown;
    case 3: return cylinderPreviewShown;
    default: return false;
  }
}
void MachiningBody::ShowCustomStockPreview(bool show) { customStockShown = show; }
mvuVec3d MachiningBody::GetStockDirection() { return mvuVec3d(); }
double MachiningBody::GetCylinderDiameter() { return 2.0 * cylinderStockRadius; }

// ---- The cost run ----
bool MachiningBody::NeedsCostCheck() {
  if (simpleCostingFlag != 0 && costPerVolumeValue != 0) return false;
  if (operationsCost > 1e-6) return true;
  return !HasTotalCost();
}
std::pair<double, double> MachiningBody::GetCostBreakdownValues(int32_t) { return {0.0, 0.0}; }
double MachiningBody::CreateVolumeFeature() { return 0.0; }
double MachiningBody::GetHostBodyVolume() { return 0.0; }

// ---- Setup groups, setup lists and cut paths ----
void MachiningBody::RenameCutPath(const CString&, const CString&) {}
void MachiningBody::MoveHoleOutOfPattern(mvmPatternedHoleInterface*&, mvmHoleInterface*) {}
void MachiningBody::GetSetupGroups(SetupGroupList& out) { out = setupGroups; }
void MachiningBody::GetCustomSetupGroups(CustomSetupGroupList& out) { out = customSetupGroups2; }
void MachiningBody::GetFeatureSetupGroups(CustomSetupGroupList& out) { out = customSetupGroups; }
CString MachiningBody::GetSetupGroupNameOf(const mvcSetupCostInterface*) { return CString(); }
mvmSetupGroup* MachiningBody::AddSetupGroup(int32_t, mvuVec3d, bool) { return nullptr; }
void MachiningBody::AddFeatureToSetupGroup(const CString&, mvcSetupCostInterface*, bool) {}
void MachiningBody::RemoveFeatureFromSetupGroups(const mvcSetupCostInterface*) {}
void MachiningBody::CollectSetupGroupNames(std::list<CString>&, bool, bool) {}
bool MachiningBody::RenameSetupGroup(const CString&, const CString&) { return false; }
bool MachiningBody::RenameFeatureSetupGroup(const CString&, const CString&) { return false; }
void MachiningBody::GetOtherFeatureSetupGroupNames(const CString&, std::list<CString>&) {}
void MachiningBody::GetSetupGroupChoices(const mvcSetupCostInterface*, std::list<CString>&, bool, bool) {}
void MachiningBody::MoveFeatureToNewSetupGroup(mvcSetupCostInterface*) {}
bool MachiningBody::DeleteSetupGroup(const CString&) { return false; }
void MachiningBody::AddTemplateSetup(int32_t) {}
void MachiningBody::RemoveSetup(mvcSetupCostInterface*) {}
void MachiningBody::SetTemplateSetups(const SetupCostList& setups) {
  if (&setups != &templateSetupCosts) templateSetupCosts = setups;
}
void MachiningBody::SetCustomSetups(const SetupCostList& setups) {
  if (&setups != &templateSetupCosts2) templateSetupCosts2 = setups;
}
mvcSetupCostInterface* MachiningBody::AddLocalSetup() { return nullptr; }
void MachiningBody::SetLocalSetups(const SetupCostList& setups) {
  if (&setups != &localSetupCosts) localSetupCosts = setups;
}
void MachiningBody::SetCutPathUsed(const CString&) {}
bool MachiningBody::ApplySetupGroupDirection(const CString&, mvcSetupCostInterface*) { return false; }
void MachiningBody::GetSetupGroupDirection(const mvcSetupCostInterface*, mvuVec3d&) {}
void MachiningBody::RemoveCutPath(const CString&) {}
mvmCustomSetupGroup* MachiningBody::FindFeatureSetupGroupOf(const mvcSetupCostInterface*) { return nullptr; }
void MachiningBody::SetFeatureSetupGroupValue(const CString&, int32_t, bool) {}
bool MachiningBody::PlaceFeatureInSetupGroups(mvmFeatureInterface*, bool) { return false; }
void MachiningBody::PlaceHoleInSetupGroups(mvmHoleInterface*, bool) {}
void MachiningBody::PlacePatternMembers(mvmPatternedHoleInterface*) {}
void MachiningBody::AddSetupToGroupByName(mvcSetupCostInterface*, const CString&, bool) {}
bool MachiningBody::IsCutPathResetSet() { return cutPathResetSet; }

// ---- Feature conversions and plate stock ----
void MachiningBody::SplitPatternedHole(mvmPatternedHoleInterface*) {}
void MachiningBody::RejoinPatternedHole(mvmHoleInterface*) {}
void MachiningBody::ConvertEndProfileToHole(EndProfileFeatureInterface*) {}
void MachiningBody::RevertHoleToEndProfile(mvmHoleInterface*) {}
void MachiningBody::ConvertFaceToEndCut(mvmFaceFeatInterface*) {}
void MachiningBody::RevertEndCutToFace(mvmEndCutFeatureInterface*) {}
bool MachiningBody::GetFaceFeatureValues(int32_t, double& a, double& b) {
  a = -1.0;
  b = -1.0;
  return false;
}
mvmHoleFeature* MachiningBody::FindHoleById(int32_t) { return nullptr; }

// ---- Removed-material volumes and library features ----
void MachiningBody::RecognizeVolumes(FacingManagerInterface*) {}
void MachiningBody::GetVolumeBodyFaces(VolumeFeatureInterface*, std::vector<CComPtr<Morvhost::IFace2>>&) {}
bool MachiningBody::ShowVolumeBody(const CString&) { return false; }
void MachiningBody::HideVolumeBodies() {
  for (auto& entry : volumeBodyShown) entry.second = false;
}
void MachiningBody::HideMillFeatureBodies() {}
void MachiningBody::SetVolumeBodyAppearance(const double*, const CString&) {}
void MachiningBody::ReplaceVolumeBody(Morvhost::IBody*, const CString&) {}
void MachiningBody::RenameVolumeBody(const CString&, const CString&) {}
void MachiningBody::ConvertMillToVolumeFeature(mvmMillingFeatInterface*) {}
void MachiningBody::RevertVolumeFeature(VolumeFeatureInterface*) {}
bool MachiningBody::ExportShownVolumeBodies(const CString&, bool) { return false; }
bool MachiningBody::ShowBody(Morvhost::IBody*) { return false; }
void MachiningBody::HideFaceFeatureBodies() {}
void MachiningBody::ShowRemovalBody(Morvhost::IBody*) {}

// ---- Screenshots, pictures and the baseline ----
void MachiningBody::TakeScreenshotWithPreview(CString*) {}
void MachiningBody::TakeScreenshotWithoutPreview(CString*) {}
void MachiningBody::SetBaseline() {}
void MachiningBody::ClearBaseline() {}

// ---- Host selection and face references ----
void MachiningBody::SelectFeatureByName(const CString&, bool) {}
FacingManagerInterface* MachiningBody::GetTurningFaceAnalysis() { return nullptr; }
mvuPersistentID MachiningBody::GetFaceReference(IDispatch*) { return mvuPersistentID(); }
CComPtr<IDispatch> MachiningBody::ResolveFaceReference(const mvuPersistentID&) { return {}; }
void MachiningBody::SelectFaces(const std::vector<IDispatch*>&, bool) {}
void MachiningBody::SelectFacingBody(Morvhost::IBody*) {}

}  // namespace Weldment
