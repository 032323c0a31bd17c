// A bend of a sheet-metal body: its default operation, record and registration.
#include "BendFeature.h"

#include "CostingOptionsInterface.h"
#include "EngineFactories.h"
#include "FormulaText.h"
#include "SheetMetalTemplateInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Supplies what is particular to a bend on top of SheetMetalFeatureBase: its default operation,
// its custom cost options, its record and its registration with the factory. operationId holds the
// operation in force, whether it came from the template's default, the user or a rule, and two
// flags keep track of the user's and the rule's choice. SetOperationByRule and
// RestoreOperationFromRule work as a pair around previousOperationName.
constexpr int32_t kDefaultBendKind = 4;

mvcFeatureInterface* CreateSheetMetalBend(SheetMetalBodyInterface* body, MorvaneFeatureManager* manager,
                                          FeatureCounter* counter, CComPtr<IDispatch> feature) {
  return new BendFeature(body, manager, counter, feature);
}
mvcFeatureInterface* CopySheetMetalBend(mvcFeatureInterface* source, SheetMetalBodyInterface* body,
                                        MorvaneFeatureManager*, FeatureCounter*, CComPtr<IDispatch>) {
  // The copy belongs to the body passed in, not to the source's; a source that is not a bend gives
  // null.
  auto* bend = dynamic_cast<BendFeature*>(source);
  return bend ? new BendFeature(*bend, body) : nullptr;
}
void DestroySheetMetalBend(mvcFeatureInterface* bend) { delete bend; }

// Registers bends during static initialisation, so no explicit call is needed.
const bool kSheetMetalBendRegistered = BendFeature::Register();

}  // namespace

BendFeature::BendFeature(SheetMetalBodyInterface* body, MorvaneFeatureManager* featureEntry,
                         FeatureCounter* featureCounter, CComPtr<IDispatch> feature)
    : SheetMetalFeatureBase(body, featureEntry, featureCounter, feature) {}

BendFeature::BendFeature(const BendFeature& source, SheetMetalBodyInterface* body)
    : SheetMetalFeatureBase(source, body),
      operationSetByRule(source.operationSetByRule),
      userSelectedOperation(source.userSelectedOperation) {}

bool BendFeature::Register() {
  static const bool registered = SheetMetalFeatureFactory::Instance().Register(
      mvcFeatureTypeEnum::Bend, &CreateSheetMetalBend, &DestroySheetMetalBend, &CopySheetMetalBend);
  (void)kSheetMetalBendRegistered;
  return registered;
}

SheetMetalFeatureBase::OptionsCost BendFeature::GetOptionsCost(CostingOptionsInterface& options) const {
  return {options.GetUseCustomBendCost(), options.GetCustomBendCost()};
}

void BendFeature::ChooseDefaultOperation(SheetMetalTemplateInterface& costing) {
  // An id of 0 means the template names no default, and the bend then keeps the operation it has.
  if (const int32_t id = costing.GetDefaultOperation(kDefaultBendKind)) operationId = id;
}

void BendFeature::UpdateCostText() { FormatCurrency(costText, GetCost()); }

bool BendFeature::RebindHostFeature() {
  CComPtr<Morvhost::IFeature> host = ResolveHostFeature();
  const bool found = DetachFromFeatureEntry(host);
  // Replaced whatever the detach answers, so the pointer from before is not kept.
  hostFeature = host;
  return found;
}

void BendFeature::SetUserSelectedOperation(bool selected) {
  userSelectedOperation = selected;
  // A user's choice ends the rule's hold: the remembered name is dropped along with the flag.
  // Passing false leaves the rule's state alone.
  if (selected && operationSetByRule) {
    operationSetByRule = false;
    previousOperationName.Empty();
  }
}

// A second rule that holds keeps the name from before the first, so that the restore finds the user's
// operation again.
void BendFeature::SetOperationByRule(int32_t id) {
  // With the user on A, a rule setting B and then another setting C still leaves A remembered.
  if (!operationSetByRule) previousOperationName = operationName;
  operationSetByRule = true;
  operationId = id;
  Update();
}

// The caller supplies the id to go back to. previousOperationName is left as it is; with the flag
// cleared, the next rule overwrites it.
void BendFeature::RestoreOperationFromRule(int32_t id) {
  operationSetByRule = false;
  operationId = id;
  Update();
}

mvuStreamWriter& BendFeature::Write(mvuStreamWriter& writer) {
  // Read takes the fields in this same order, with persistentId handling its own part in between.
  // The rule flag and the remembered name are not in the record.
  writer << name << operationId << userCost;
  persistentId.Write(writer);
  writer << operationName << cost << customCostRule << usesCustomCost << userSelectedOperation;
  return writer;
}

mvuStreamReader& BendFeature::Read(mvuStreamReader& reader) {
  reader >> name >> operationId >> userCost;
  persistentId.Read(reader);
  // The tests rise with the stream version: a version 5 stream supplies operationName and cost,
  // while the custom cost fields and userSelectedOperation stay as they were.
  if (reader.GetVersion() > 2) reader >> operationName >> cost;
  if (reader.GetVersion() > 6) reader >> customCostRule >> usesCustomCost;
  if (reader.GetVersion() > 13) reader >> userSelectedOperation;
  return reader;
}

}  // namespace Weldment
