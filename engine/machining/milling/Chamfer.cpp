// Chamfer: row choice, time and cost, rebinding and registration.
#include "Chamfer.h"

#include "HostModelCalls.h"
#include "MachiningFeatureFactories.h"
#include "RecognitionCalls.h"
#include "TemplateErrorException.h"
#include "mvmGeometricWrapper.h"
#include "mvmTemplateInfo.h"
#include "mvuUnitConversion.h"

namespace Weldment {

using MVInternalLib::IMachiningFeatureChamfer;

namespace {

// The chamfer's own constant, not the full value of pi: the shop's figures use it.
constexpr double kChamferPi = 3.1415;
constexpr int32_t kChamferFinish = 1;

mvmChamferInterface* CreateChamfer(MachiningBodyInterface* body, mvmGeometricWrapper* wrapper, long id) {
  return new Chamfer(body, wrapper, id);
}

// The copy is bound to the wrapper passed in, and a source of another class gives null.
mvmChamferInterface* CloneChamfer(mvmChamferInterface* source, MachiningBodyInterface* body,
                                  mvmGeometricWrapper* wrapper, long) {
  auto* chamfer = dynamic_cast<Chamfer*>(source);
  return chamfer ? new Chamfer(*chamfer, body, wrapper) : nullptr;
}

void DestroyChamfer(mvmChamferInterface* chamfer) { delete chamfer; }

const bool kChamferRegistered = Chamfer::Register();

}  // namespace

bool Chamfer::Register() {
  // The static lets the load-time constant and later callers share one registration.
  static const bool registered = mvmChamferFactory::Instance().Register(mvmFeatureTypeEnum::Chamfer, &CreateChamfer,
                                                                         &DestroyChamfer, &CloneChamfer);
  return registered;
}

Chamfer::Chamfer(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id) : ChamferBase(owner, wrapper, id) {
  (void)kChamferRegistered;
}

Chamfer::Chamfer(const Chamfer& source, MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper)
    : ChamferBase(source, owner, wrapper), removalBody(source.removalBody) {}

// Excluding drops the setups at once. Including again only sets the flag: the setups return with
// the next Recalculate.
void Chamfer::SetIncluded(bool value) {
  included = value;
  if (!value) ClearSetups();
}

// Chooses the row, prices it through CalculateCost, then rebuilds the setups from the outcome. An
// excluded chamfer returns early and keeps its earlier figures. Rebind should have run before, as
// the removed volume comes from there or from a record.
void Chamfer::Recalculate() {
  if (!included) return;
  const mvmCostingRun run;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = Template();
  calculated = false;
  time = 0.0;
  cost = 0.0;
  operationCostId = 0;
  const int32_t materialId = MaterialId();
  try {
    // The user's row goes first, but must still exist for the body's present material, so a change
    // of material can discard it as well.
    if (userOperationCostId != 0) operationCostId = userOperationCostId;
    if (operationCostId != 0 && machiningTemplate &&
        !machiningTemplate->GetMillCostByIdAndMaterial(operationCostId, materialId)) {
      // The user's row has gone from the template: the smallest tool takes its place.
      operationCostId = 0;
      userOperationCostId = 0;
    }
    if (operationCostId == 0 && machiningTemplate) {
      // Asking for the row nearest to diameter 0.0 is what picks the smallest tool. If none is
      // found the id stays 0.
      if (std::unique_ptr<mvmMillMachineCostInfo> row =
              machiningTemplate->FindMillCostNearestDiameter(materialId, toolType, kChamferFinish, 0.0, true))
        operationCostId = row->id;
    }
    calculated = CalculateCost(operationCostId);
  } catch (const TemplateErrorException&) {
    // A template that cannot answer leaves the chamfer unpriced; its cost shows as missing.
    calculated = false;
  }
  RecalculateSetups(*this);
  // With practically nothing to remove there is nothing to set up for, so the setups just rebuilt
  // are cleared again.
  if (removedVolume <= 1e-8) ClearSetups();
}

// Finds the row, brings its values to metres, derives a removal rate and from it the time, then
// applies the hourly rate. Each missing piece ends the work with false and cost 0.
bool Chamfer::CalculateCost(int32_t rowId) {
  cost = 0.0;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = Template();
  if (!machiningTemplate) return false;
  std::unique_ptr<mvmMillMachineCostInfo> row = machiningTemplate->GetMillCostByIdAndMaterial(rowId, MaterialId());
  if (!row) return false;
  // Copied before the conversion, so the record, like toolDiameter below, keeps the template's own
  // units.
  costRecord = *row;
  const std::shared_ptr<const mvmTemplateInfo> info = mvmCostingRun::TemplateInfo(machiningTemplate);
  // mvuConvertLength's codes: 0 millimetre, 2 metre, 3 inch.
  double D = row->D;
  double Fr = row->Fr;
  double S = 0.0;
  // Without template info the units become -1, neither branch runs, S stays 0 and the rate check
  // below refuses the row.
  const int32_t units = info ? info->units : -1;
  if (units == 0) {
    D = mvuConvertLength(3, 2, row->D);
    Fr = mvuConvertLength(3, 2, row->Fr);
    S = mvuConvertLength(3, 2, row->S);
  } else if (units == 1) {
    D = mvuConvertLength(0, 2, row->D);
    Fr = mvuConvertLength(0, 2, row->Fr);
    S = row->S;
  }
  toolDiameter = row->D;
  // Equals S / (pi * D) turns, times feed Fr, over a section of D by D, with one D cancelled. In
  // millimetre units S 31.415, Fr 0.2 and D 10 give 10 * 0.0002 * 0.01 = 0.00002 cubic metres a
  // minute, so a volume of 0.00001 takes 0.5 minutes.
  const double rate = S / kChamferPi * Fr * D;
  // Units other than inches and millimetres leave no speed: the chamfer is not priced, rather than timed
  // at infinity.
  if (!(rate > kMinRemovalRate)) {
    time = 0.0;
    return false;
  }
  time = removedVolume / rate;
  const std::shared_ptr<const mvmMachineInfo> machine = mvmCostingRun::Machine(machiningTemplate, row->machine_id);
  // The time is already set here and stays, while the cost remains 0.
  if (!machine) return false;
  const bool shopRateApplied = body && body->IsShopRateApplied();
  const double shopRate = body ? body->GetShopRate() : 0.0;
  // The shop rate replaces machine and labour cost together. Time is in minutes, hence the
  // division by 60 below: 90 an hour for 0.5 minutes costs 0.75.
  const double hourly = shopRateApplied ? shopRate : machine->machine_cost + machine->labor_cost;
  cost = hourly <= 1e-8 ? 0.0 : hourly * time / 60.0;
  if (IsCostOverridden()) {
    // Only the cost is replaced; the time stays as calculated.
    cost = costOverride;
    FormatCurrency(formulaText, costOverride);
  } else {
    FormatTimeCostFormula(formulaText, cost, GetTime(), machine->machine_cost, machine->labor_cost, shopRate,
                          shopRateApplied);
  }
  return true;
}

CComPtr<Morvhost::IBody> Chamfer::GetRemovalBody() const {
  // As a milling feature's: a chamfer read from a record has its volume but not yet the host's body.
  if (removalBody || removedVolume <= 0.0 || !hostFeature || !geometry) return removalBody;
  // The body found is returned but not stored, so each call asks the host again until Rebind fills
  // the field.
  const std::optional<long> id = ReadFeatureValue(hostFeature.p, &IMachiningFeatureChamfer::GetRemovalBodyId);
  return id ? geometry->GetChamferVolumeBody(*id) : nullptr;
}

// Binds the host item only: unlike Rebind it ignores exclusion and leaves direction and volume as
// they are.
bool Chamfer::ReclaimHostFeature() { return RebindHostFeature(); }

bool Chamfer::Rebind() {
  if (!included) return false;
  if (!RebindHostFeature()) return false;
  if (!hostFeature) return false;
  IDispatch* host = hostFeature;
  // A direction the host can't give leaves the earlier one in place.
  direction = ReadFeatureVector(host, &IMachiningFeatureChamfer::GetApproachDirection).value_or(direction);
  if (geometry) {
    // The old body goes first, so a failed lookup leaves no body and volume 0 rather than outdated
    // figures. Without a wrapper both keep their earlier values.
    removalBody.Release();
    if (const std::optional<long> id = ReadFeatureValue(host, &IMachiningFeatureChamfer::GetRemovalBodyId))
      removalBody = geometry->GetChamferVolumeBody(*id);
    removedVolume = removalBody ? GetBodyVolume(removalBody) : 0.0;
  }
  if (toolType != 4) {
    // The row was chosen for the former tool type, so Recalculate has to choose again.
    operationCostId = 0;
    toolType = 4;
  }
  return true;
}

// Looks the row up afresh, so a row gone from the template, or an excluded chamfer, gives an empty
// list. The caller's list is replaced, not extended.
void Chamfer::GetSetupMachineIds(std::vector<int32_t>& ids) const {
  machineIds.clear();
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = Template();
  if (included && machiningTemplate) {
    if (std::unique_ptr<mvmMillMachineCostInfo> row =
            machiningTemplate->GetMillCostByIdAndMaterial(operationCostId, MaterialId()))
      machineIds.push_back(row->machine_id);
  }
  ids = machineIds;
}

std::vector<std::pair<int32_t, CString>> Chamfer::GetMachinesForMaterial() const {
  std::vector<std::pair<int32_t, CString>> machines;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = Template();
  const int32_t materialId = MaterialId();
  // Checked before the query, as material id 0 stands for no material.
  if (materialId == 0 || !machiningTemplate) return machines;
  if (mvmIdNameReader reader = machiningTemplate->GetMillMachinesOfMaterial(materialId))
    while (std::unique_ptr<std::pair<int32_t, CString>> machine = reader->GetNext()) machines.push_back(*machine);
  return machines;
}

}  // namespace Weldment
