// The setup of a library feature.
#include "mvmLibraryFeatureSetupCost.h"

#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "mvmLibraryFeatureNameInfo.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupRegistration.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {
// The name of a library feature priced from the costing defaults.
constexpr uint32_t kDefaultsPricedText = 3270;
}  // namespace

// The stored holder is not copied, so a clone does not claim the group its source was read from.
mvmLibraryFeatureSetupCost::mvmLibraryFeatureSetupCost(const mvmLibraryFeatureSetupCost& source,
                                                       mvmLibFeatInterface& owner)
    : mvmFeatureSetupBase(source, owner),
      setupValue(source.setupValue),
      userCost(source.userCost),
      distribution(source.distribution),
      costPerPart(source.costPerPart),
      name(source.name),
      sourceId(source.sourceId),
      machineId(source.machineId) {}

// Tells whether the feature has a setup to charge. A feature priced from the defaults answers true
// although its value is 0.
bool mvmLibraryFeatureSetupCost::Update() {
  if (feature->IsPricedFromDefaults()) {
    name = LoadEngineText(kDefaultsPricedText);
    setupValue = 0.0;
    return true;
  }
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = Template();
  if (machiningTemplate) {
    sourceId = feature->GetTemplateRowId();
    if (sourceId != 0) {
      // Without a template or a matching row, the earlier or stored values stay and decide the
      // result.
      if (const std::unique_ptr<mvmLibraryFeatureNameInfo> row = machiningTemplate->GetLibraryFeature(sourceId)) {
        MachiningBodyInterface* body = Body();
        distribution = row->setup_distribution;
        name = feature->GetName();
        setupValue = row->setup_cost;
        // A lot size or quantity of 0 leaves the value per part undivided.
        const int32_t lotSize = body->GetLotSize();
        const int32_t totalQuantity = body->GetTotalQuantity();
        // Distribution 1 spreads over the lot and 0 over the total quantity: a setup of 120 in
        // lots of 10 gives 12 per part. Any other code charges each part the whole value. The
        // setup value itself stays undivided.
        if (distribution == 1 && lotSize > 0) {
          costPerPart = setupValue / lotSize;
        } else if (distribution == 0 && totalQuantity > 0) {
          costPerPart = setupValue / totalQuantity;
        } else {
          costPerPart = setupValue;
        }
      }
    }
  }
  return sourceId != 0 && setupValue > 0.0;
}

CString mvmLibraryFeatureSetupCost::GetCostText() const {
  // Values up to 0.01 get a third decimal, so 0.004 does not show as zero.
  return FormatMoney(setupValue, setupValue <= 0.01 ? 3 : 2);
}

CString mvmLibraryFeatureSetupCost::GetSourceName() {
  if (feature->IsPricedFromDefaults()) return LoadEngineText(kDefaultsPricedText);
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = Template();
  if (!machiningTemplate) return CString();
  // Refreshes the row id as Update does, so the name follows the feature's current row. It is the
  // template row's name, not the feature's, and setup groups compare it with their key.
  sourceId = feature->GetTemplateRowId();
  if (sourceId == 0) return CString();
  const std::unique_ptr<mvmLibraryFeatureNameInfo> row = machiningTemplate->GetLibraryFeature(sourceId);
  return row ? row->name : CString();
}

mvuStreamWriter& mvmLibraryFeatureSetupCost::Write(mvuStreamWriter& writer) {
  // The holder is asked from the body at the time of writing, not taken from the stored holder.
  // The order must match Read.
  writer << name << setupValue << userCost << sourceId << distribution << costPerPart << Holder() << machineId
         << groupName;
  return writer;
}

mvuStreamReader& mvmLibraryFeatureSetupCost::Read(mvuStreamReader& reader) {
  reader >> name >> setupValue >> userCost >> sourceId;
  // Fields missing from an older record keep their present values. A version 3 record, for
  // example, brings the distribution and the cost per part but no machine id or group name.
  if (reader.GetVersion() >= 2) reader >> distribution >> costPerPart;
  reader >> storedHolder;
  if (reader.GetVersion() >= 4) reader >> machineId;
  if (reader.GetVersion() >= 7) reader >> groupName;
  return reader;
}

namespace {

// Initialising this constant runs the registration at static initialisation, with no explicit
// call; its value is not used here.
const bool kLibraryFeatureSetupRegistered = RegisterSetup<mvmLibraryFeatureSetupFactory, mvmLibraryFeatureSetupCost, mvmLibFeatInterface&>(
    mvcSetupCostTypeEnum::LibraryFeatureSetup);

}  // namespace

}  // namespace Weldment
