// Bend of a machined body: fixed cost from the costing options, record and registration.
#include "mvmBendFeature.h"

#include "EngineFactories.h"

namespace Weldment {

namespace {

// The record holds the status text and cost from this version on, the fixed-cost flag from the next gate.
constexpr int kBendCostSinceVersion = 3;
constexpr int kBendFixedFlagSinceVersion = 6;
constexpr uint32_t kBendFixedCostText = 3266;
constexpr uint32_t kBendNoCostText = 3267;

mvmFeatureInterface* CreateBend(MachiningBodyInterface* body, MorvaneFeatureManager* manager, FeatureCounter* counter,
                                CComPtr<IDispatch> feature) {
  return new mvmBendFeature(body, manager, counter, feature);
}

// Only the source and the target body are used. The manager, counter and host feature are ignored,
// and a source of another type gives null.
mvmFeatureInterface* CopyBend(mvmFeatureInterface* source, MachiningBodyInterface* body, MorvaneFeatureManager*,
                              FeatureCounter*, CComPtr<IDispatch>) {
  auto* bend = dynamic_cast<mvmBendFeature*>(source);
  return bend ? new mvmBendFeature(*bend, body) : nullptr;
}

void DestroyBend(mvmFeatureInterface* bend) { delete bend; }

const bool kBendRegistered = mvmBendFeature::Register();

}  // namespace

bool mvmBendFeature::Register() {
  static const bool registered = FeatureFactory::Instance().Register(mvmFeatureTypeEnum::MachinedBend, &CreateBend,
                                                                     &DestroyBend, &CopyBend);
  (void)kBendRegistered;
  return registered;
}

// Replaces the caller's list. It follows the flag as last set by Recalculate or Read and does not
// ask the options again.
void mvmBendFeature::GetSetupMachineIds(std::vector<int32_t>& ids) const {
  ids.clear();
  if (usesOptionsCost) ids.push_back(kBendMachineId);
}

// A user cost leaves usesOptionsCost untouched, so the status text and the bend machine id still
// follow the flag's last value. Without options, both the cost and the flag stay as they were.
void mvmBendFeature::Recalculate() {
  if (IsCostOverridden()) {
    cost = costOverride;
    overrideApplied = false;
  } else if (CostingOptionsInterface* options = Options()) {
    usesOptionsCost = options->GetUseCustomBendCost() == 1;
    cost = usesOptionsCost ? options->GetCustomBendCost() : 0.0;
  }
  // The flag must be settled before this point: the text is picked by it and GetSetupMachineIds
  // reads it. GetCost lets a user cost win in the formula text.
  statusText = LoadEngineText(usesOptionsCost ? kBendFixedCostText : kBendNoCostText);
  FormatCurrency(formulaText, GetCost());
  RecalculateSetups(*this);
}

void mvmBendFeature::ResetOverrides(int32_t flags) {
  ResetShared(flags);
  // Until the next Recalculate, GetCost gives 0 unless a user cost is still in force.
  cost = 0.0;
}

// The order of the fields is the file format; Read must take them in the same order.
mvuStreamWriter& mvmBendFeature::Write(mvuStreamWriter& writer) {
  WriteSetups(writer);
  writer << featureName << userChoice << costOverride;
  featureRef.Write(writer);
  writer << statusText << cost << usesOptionsCost;
  return writer;
}

mvuStreamReader& mvmBendFeature::Read(mvuStreamReader& reader) {
  ReadSetups(reader, *this);
  reader >> featureName >> userChoice >> costOverride;
  featureRef.Read(reader);
  // A record older than a gate leaves the members as they are. Version 4, for instance, supplies
  // the text and cost but not the flag.
  if (reader.GetVersion() >= kBendCostSinceVersion) reader >> statusText >> cost;
  if (reader.GetVersion() >= kBendFixedFlagSinceVersion) reader >> usesOptionsCost;
  return reader;
}

}  // namespace Weldment
