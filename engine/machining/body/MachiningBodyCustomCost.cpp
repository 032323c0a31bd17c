// The machined body's host-body checks and the answers the configuration takes as a custom cost: the
// weight by a user's density, the whole body as one removal volume, and the sheet-metal body a machined
// body replaced.
#include "MachiningBody.h"

#include "MachiningBodyVolumeSource.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "mvmTemplateInfo.h"
#include "RemovalVolumeMatcher.h"
#include "VolumeBodyMap.h"
#include "StockBooleans.h"
#include "EngineFactories.h"
#include "WeldmentFactoryKeys.h"
#include "mvuUnitConversion.h"

#include "host/BodyCheckInterface.h"

namespace Weldment {

namespace {

// Density codes of template units 0 (inch): pounds per cubic inch; metric is kilograms per cubic metre.
constexpr int kInchLength = 3;
constexpr int kPoundMass = 3;
constexpr int kMetreLength = 2;
constexpr int kKilogramMass = 2;

}  // namespace

namespace {

// Template units 0 inch and 1 millimetre as length codes; -1 for anything else.
int32_t LengthCodeOfUnits(int32_t units) {
  if (units == 0) return 3;
  if (units == 1) return 0;
  return -1;
}

}  // namespace

bool MachiningBody::IsReadyForCosting(IUnknown*) { return machiningTemplate != nullptr; }

// The owning document's pane redraws from the body's figures.
void MachiningBody::RequestPaneUpdate() {
  if (document) document->RedrawTaskpane();
}

bool MachiningBody::IsMaterialUserSet() { return materialUserSet; }
void MachiningBody::SetMaterialUserSet(bool userSet) { materialUserSet = userSet; }

int32_t MachiningBody::GetTemplateUnits() {
  if (!machiningTemplate) return -1;
  std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo();
  return info ? info->units : -1;
}

double MachiningBody::FromTemplateLength(double value) {
  const int32_t code = LengthCodeOfUnits(GetTemplateUnits());
  return code < 0 ? value : mvuConvertLength(code, 2, value);
}

bool MachiningBody::GetTemplateUnits(int32_t& units) {
  if (!machiningTemplate) return false;
  std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo();
  if (!info) return false;
  units = info->units;
  return true;
}

// A machined body stands for one solid: no cut-list count multiplies it.
int32_t MachiningBody::GetQuantityFactor() { return 1; }
// The custom operation pages always open for a machined body.
bool MachiningBody::IsCustomOperationLocked() { return false; }

// The previews report a processed or refused drag through the owning document, where the pane listens.
void MachiningBody::RaiseStockChanged() {
  if (document) document->MachiningBodyChanged(this);
}
void MachiningBody::RaiseResizeError(ResizeErrorEnum side) {
  if (document) document->StockResizeError(side);
}
double MachiningBody::GetCylinderDiameter() { return 2.0 * cylinderStockRadius; }

bool MachiningBody::NeedsCostCheck() {
  if (simpleCostingFlag != 0 && costPerVolumeValue != 0) return false;
  if (operationsCost > 1e-6) return true;
  return !HasTotalCost();
}

bool MachiningBody::IsHostBodyValid() {
  long faults = -1;
  HRESULT result = E_FAIL;
  for (int attempt = 0; attempt < 2; ++attempt) {
    CComQIPtr<Morvhost::IBodyCheck> check(GetHostBody());
    if (!check) break;
    result = check->CheckBody(&faults);
    if (result != RPC_E_DISCONNECTED) break;
    // Looked up again once: the host may have rebuilt the body under the same id.
    hostBody.Release();
    faults = -1;
  }
  if (FAILED(result)) return false;
  CComQIPtr<Morvhost::IBodyCheck> check(GetHostBody());
  long lost = 0;
  if (check && SUCCEEDED(check->GetGeometryLost(&lost)) && lost != 0) return false;
  return faults == 0;
}

void MachiningBody::SetCustomDensity(double density) {
  // -1 (or below) clears; a value stays in metric units whatever the template's.
  if (density <= -1.0 || GetTemplateUnits() != 0) {
    customDensity = density;
    return;
  }
  customDensity = mvuConvertDensity(kInchLength, kPoundMass, kMetreLength, kKilogramMass, density);
}

bool MachiningBody::HasCustomDensity() { return customDensity > -1.0; }

double MachiningBody::GetCustomDensity() {
  if (customDensity <= -1.0 || GetTemplateUnits() != 0) return customDensity;
  return mvuConvertDensity(kMetreLength, kKilogramMass, kInchLength, kPoundMass, customDensity);
}

double MachiningBody::GetWeightByDensity() {
  if (!HasCustomDensity()) return 0.0;
  return GetHostBodyVolume() * customDensity;
}

double MachiningBody::CreateVolumeFeature() {
  VolumeFeature* whole = nullptr;
  {
    MachiningBodyVolumeSource source(*this);
    // The configuration asks on every update of an imported-cost body: the whole-body volume an earlier
    // update appended goes first (its kept body has the host body's own volume), so that one stays in the
    // document and a later costing does not price the body's volume once for every update.
    CComPtr<Morvhost::IBody> own = source.GetHostBody();
    VolumeFeatureList& volumes = source.GetVolumeFeatures();
    VolumeBodyMap& kept = source.GetVolumeBodyMap();
    for (auto it = volumes.begin(); own && it != volumes.end();) {
      VolumeFeatureInterface* feature = *it;
      const CString name = feature ? feature->GetName() : CString();
      CComPtr<Morvhost::IBody> body = kept.Get(name);
      if (!body || !(body == own || StockBooleans::HaveSameVolume(body, own))) {
        ++it;
        continue;
      }
      kept.Erase(name);
      it = volumes.erase(it);
      source.DestroyVolumeFeature(feature);
    }
    whole = RemovalVolumeMatcher(source).AddWholeVolume();
  }
  return whole ? whole->GetCost() : -1.0;
}

bool MachiningBody::SetSheetMetalBody(BodyInterface* body) {
  if (body == sheetMetalBody) return body != nullptr;
  if (!body || body == this || body->GetClassKind() != static_cast<int32_t>(BodyTypeEnum::SheetMetalBody))
    return false;
  // One read from the document is the body's own; a body handed over stays its configuration's.
  if (ownsSheetMetalBody && sheetMetalBody)
    BodyFactory::Instance().Destroy(static_cast<BodyTypeEnum>(sheetMetalBody->GetClassKind()), sheetMetalBody);
  sheetMetalBody = body;
  ownsSheetMetalBody = false;
  return true;
}

BodyInterface* MachiningBody::GetSheetMetalBody() { return sheetMetalBody; }

}  // namespace Weldment
