// Hem of a machined body: count from the feature-tree pass, unit cost from the user or the costing
// options, record and registration.
#include "mvmHemFeature.h"

#include "EngineFactories.h"

namespace Weldment {

namespace {

constexpr int kHemCostSinceVersion = 3;
// Streams from before this version carry no custom-cost flag, so Read leaves the member as it was.
constexpr int kHemCustomFlagSinceVersion = 6;
constexpr uint32_t kHemCustomCostText = 3268;
constexpr uint32_t kHemNoCostText = 3269;

// The four arguments go straight to the constructor, which takes the persistent reference from the
// host feature when there is one.
mvmFeatureInterface* CreateHem(MachiningBodyInterface* body, MorvaneFeatureManager* manager, FeatureCounter* counter,
                               CComPtr<IDispatch> feature) {
  return new mvmHemFeature(body, manager, counter, feature);
}

mvmFeatureInterface* CopyHem(mvmFeatureInterface* source, MachiningBodyInterface* body, MorvaneFeatureManager*,
                             FeatureCounter*, CComPtr<IDispatch>) {
  // A source of another feature type gives null instead of a copy. Manager and counter come from
  // the source hem, so those arguments are ignored.
  auto* hem = dynamic_cast<mvmHemFeature*>(source);
  return hem ? new mvmHemFeature(*hem, body) : nullptr;
}

void DestroyHem(mvmFeatureInterface* hem) { delete hem; }

// Initialising this constant calls Register when the file's statics are set up, so the factory
// learns of the hem without an explicit call.
const bool kHemRegistered = mvmHemFeature::Register();

}  // namespace

bool mvmHemFeature::Register() {
  // The function-local static makes later calls return the first result without registering again.
  static const bool registered = FeatureFactory::Instance().Register(mvmFeatureTypeEnum::MachinedHem, &CreateHem,
                                                                     &DestroyHem, &CopyHem);
  (void)kHemRegistered;
  return registered;
}

void mvmHemFeature::GetSetupMachineIds(std::vector<int32_t>& ids) const {
  ids.clear();
  // Only a price taken from the costing options brings a machine, so a hem without one reports an
  // empty list.
  if (usesOptionsCost) ids.push_back(kHemMachineId);
}

bool mvmHemFeature::RebindHostFeature() {
  CComPtr<Morvhost::IFeature> resolved;
  const bool found = RebindByReference(resolved);
  // The walk's record is found as the host tells sameness: two references to one feature need not be one
  // COM object.
  if (found && featureManager) {
    const int hems = featureManager->VisitedBendCount(resolved, featureRef);
    // A negative answer keeps the count already held, for instance the one read from the stream.
    if (hems >= 0) count = hems;
  }
  // A count of 0 would make the hem free whatever its unit cost, so at least one is assumed.
  if (count == 0) count = 1;
  return found;
}

void mvmHemFeature::Recalculate() {
  // The user's cost is per hem: 12.0 with a count of 3 gives 36.0 from GetCost. An override of 0.0
  // also counts as the user's, since only negative values mean none.
  if (IsCostOverridden()) {
    unitCost = costOverride;
    overrideApplied = false;
  } else if (CostingOptionsInterface* options = Options()) {
    usesOptionsCost = options->GetUseCustomHemCost() == 1;
    unitCost = usesOptionsCost ? options->GetCustomHemCost() : 0.0;
  }
  statusText = LoadEngineText(usesOptionsCost ? kHemCustomCostText : kHemNoCostText);
  FormatPerFeatureCostFormula(formulaText, GetCost(), count);
  // Setups come last because GetSetupMachineIds reads the flag settled above.
  RecalculateSetups(*this);
}

void mvmHemFeature::ResetOverrides(int32_t flags) {
  // Bit 2 in the flags keeps the user's cost, which the next Recalculate puts back into the unit
  // cost cleared here.
  ResetShared(flags);
  unitCost = 0.0;
}

mvuStreamWriter& mvmHemFeature::Write(mvuStreamWriter& writer) {
  // The field order must match Read. The formula text is not stored; Recalculate builds it again.
  WriteSetups(writer);
  writer << featureName << userChoice << costOverride;
  featureRef.Write(writer);
  writer << count << statusText << unitCost << usesOptionsCost;
  return writer;
}

mvuStreamReader& mvmHemFeature::Read(mvuStreamReader& reader) {
  ReadSetups(reader, *this);
  reader >> featureName >> userChoice >> costOverride;
  featureRef.Read(reader);
  reader >> count;
  if (reader.GetVersion() >= kHemCostSinceVersion) reader >> statusText >> unitCost;
  if (reader.GetVersion() >= kHemCustomFlagSinceVersion) reader >> usesOptionsCost;
  return reader;
}

}  // namespace Weldment
