// The sheet-metal body's own setup lists and custom operations: adding, removing, replacing, renaming and
// listing them, the template setups the template always includes and the matching of template operations.
#include "SheetMetalBody.h"

#include <algorithm>

#include "CostingAppBridgeInterface.h"
#include "CustomOperationInfo.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "PartDoc.h"
#include "SetupCostInfo.h"
#include "SheetMetalTemplateInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// The engine text local setup names are numbered from.
constexpr UINT kSheetMetalLocalSetupText = 3080;

// Face, edge and volume operations are priced per the row's unit.
void SheetMetalSetGeometryUnitType(CustomOperationInterface* operation, const CustomOperationInfo& row) {
  if (IsGeometryOperationKind(row.type)) SetGeometryUnitType(operation, row.unit_type);
}

}  // namespace

// A setup enters templateSetups only if the factory made one, so a null result means that nothing
// was added. A repeated setupId is not looked for here; AddAlwaysIncludedSetups does its own test
// against templateSetups2.
mvcSetupCostInterface* SheetMetalBody::AddTemplateSetup(int32_t setupId) {
  mvcSetupCostInterface* setup =
      SheetMetal::TemplateSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TemplateSetup, setupId, this);
  if (setup) templateSetups.push_back(setup);
  return setup;
}

// Looks for the pointer in both template lists and stops at the first list that holds it. A setup
// found in neither is not destroyed, so a local setup passed here stays untouched;
// RemoveLocalSetup is the way for those.
void SheetMetalBody::RemoveSetup(mvcSetupCostInterface* setup) {
  for (SheetMetalSetupList* list : {&templateSetups, &templateSetups2}) {
    auto it = std::find(list->begin(), list->end(), setup);
    if (it == list->end()) continue;
    // Taken off the list before it is destroyed, so that the list at no time holds a dead pointer.
    list->erase(it);
    SheetMetal::TemplateSetupFactory::Instance().Destroy(setup);
    return;
  }
}

// Replaces the pointers only: setups that drop out of the list are not destroyed here. Passing the
// body's own list back is allowed and changes nothing.
void SheetMetalBody::SetTemplateSetups(const SheetMetalSetupList& setups) {
  if (&setups != &templateSetups) templateSetups = setups;
}

void SheetMetalBody::SetTemplateSetups2(const SheetMetalSetupList& setups) {
  if (&setups != &templateSetups2) templateSetups2 = setups;
}

// Appends to what the caller already has in out, unlike GetFeatureSetups, which clears it first.
// Null setups are left out, and GetCostForQuantity relies on that when it calls each one without a
// test.
void SheetMetalBody::CollectCustomOperationSetups(SheetMetalSetupList& out) {
  for (CustomOperationInterface* operation : customOperations)
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts())
      if (setup) out.push_back(setup);
}

// The name comes from setupNameGenerator, which also names the operations made from template rows,
// so both draw on one generator. Without a bridge the prefix is empty, but the setup is still
// made.
mvcSetupCostInterface* SheetMetalBody::AddLocalSetup() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  const CString prefix =
      bridge ? mvuLoadString(bridge->GetEngineResourceModule(), kSheetMetalLocalSetupText) : CString();
  mvcSetupCostInterface* setup = SheetMetal::LocalSetupFactory::Instance().Create(
      mvcSetupCostTypeEnum::LocalSetup, setupNameGenerator.NextName(prefix));
  if (setup) localSetups.push_back(setup);
  return setup;
}

void SheetMetalBody::RemoveLocalSetup(mvcSetupCostInterface* setup) {
  auto it = std::find(localSetups.begin(), localSetups.end(), setup);
  if (it == localSetups.end()) return;
  localSetups.erase(it);
  // Goes back to the factory AddLocalSetup took it from; template setups have a different one.
  SheetMetal::LocalSetupFactory::Instance().Destroy(setup);
}

void SheetMetalBody::SetLocalSetups(const SheetMetalSetupList& setups) {
  if (&setups != &localSetups) localSetups = setups;
}

// Entries whose count is 0 stay in the maps but are not listed. The result is the caller's own
// list, returned by reference for convenience.
SheetMetalSetupList& SheetMetalBody::GetFeatureSetups(SheetMetalSetupList& out) {
  out.clear();
  for (const auto& [key, entry] : featureSetups)
    if (entry.count != 0) out.push_back(entry.setup);
  for (const auto& [key, entry] : customFeatureSetups)
    if (entry.count != 0) out.push_back(entry.setup);
  return out;
}

// Searches featureSetups alone, so a setup from customFeatureSetups gives null although
// GetFeatureSetups lists it. The count is not looked at: an entry with count 0 still names its
// feature.
mvcFeatureInterface* SheetMetalBody::GetSetupFeature(const mvcSetupCostInterface* setup) {
  // Without this test a null argument would match an entry that has no setup yet and return that
  // entry's feature.
  if (!setup) return nullptr;
  for (const auto& [key, entry] : featureSetups)
    if (entry.setup == setup) return entry.feature;
  return nullptr;
}

// Null is dropped here because the loops over customOperations call each operation without testing
// it. Adding the same operation twice is not prevented.
void SheetMetalBody::AddCustomOperation(CustomOperationInterface* operation) {
  if (operation) customOperations.push_back(operation);
}

// An operation the body does not hold is left alone, and so is its name in the document.
bool SheetMetalBody::RemoveCustomOperation(CustomOperationInterface* operation) {
  auto it = std::find(customOperations.begin(), customOperations.end(), operation);
  if (it == customOperations.end()) return false;
  // The definition is removed by the operation's description, so this has to run while the
  // operation still exists. With a model that is no part document there is no definition to
  // remove, and the operation still goes.
  if (auto* part = dynamic_cast<PartDoc*>(model)) part->GetOperationDefinitions().RemoveOperation(operation->GetDescription());
  customOperations.erase(it);
  return CustomOperationFactory::Instance().DestroyOperation(operation);
}

// Ignores case and counts template operations as well as the user's own: "Paint" and "PAINT" make
// 2.
int32_t SheetMetalBody::CountCustomOperationsNamed(CString name) {
  return static_cast<int32_t>(std::count_if(customOperations.begin(), customOperations.end(),
                                            [&](CustomOperationInterface* operation) {
                                              return operation->GetDescription().CompareNoCase(name) == 0;
                                            }));
}

// Only the user's own operations follow an edited definition; the template's follow their row.
void SheetMetalBody::EditCustomOperation(CString oldName, CString newName, double cost, double setupCost,
                                         int32_t setupDistribution) {
  for (CustomOperationInterface* operation : customOperations) {
    // There is no break after a match, so all the user's operations of that description are
    // changed, not just the first.
    if (!operation->IsUserDefined() || operation->GetDescription().CompareNoCase(oldName) != 0) continue;
    operation->SetDescription(newName);
    operation->SetRate(cost);
    operation->SetSetupCostValue(setupCost);
    operation->SetSetupDistribution(setupDistribution);
    // The prefix to replace is the oldName argument, because the description already holds the new
    // name by now.
    operation->SetName(mvuReplaceNamePrefix(operation->GetName(), oldName, newName));
  }
}

void SheetMetalBody::RecalculateCustomOperations() {
  for (CustomOperationInterface* operation : customOperations) {
    // Always-included operations work out their selection again before their setup costs are
    // updated; the others keep the selection they have.
    if (operation->IsAlwaysIncluded()) operation->ResolveSelection();
    operation->UpdateSetupCosts();
  }
}

// Repeated reloads must not add a row's setup twice, nor a setup for a row the body already prices as a
// custom operation of the same name.
void SheetMetalBody::AddAlwaysIncludedSetups() {
  if (!costingTemplate) return;
  auto rows = costingTemplate->GetSetupCosts();
  if (!rows) return;
  SetupCostInfo row;
  while (rows->ReadNext(row)) {
    if (!row.always_include) continue;
    // Compares the row id with the ids the setups were made from, and only in templateSetups2, the
    // list this method fills. With row 7 added on the first load, a reload finds source id 7 and
    // skips the row.
    const bool present = std::any_of(templateSetups2.begin(), templateSetups2.end(),
                                     [&](mvcSetupCostInterface* setup) { return setup->GetSourceId() == row.id; });
    const bool priced = std::any_of(customOperations.begin(), customOperations.end(),
                                    [&](CustomOperationInterface* operation) {
                                      return operation->GetDescription().CompareNoCase(row.name) == 0;
                                    });
    if (present || priced) continue;
    if (mvcSetupCostInterface* setup =
            SheetMetal::TemplateSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TemplateSetup, row.id, this))
      templateSetups2.push_back(setup);
  }
}

// Brings the operations in line with the template's rows and returns those that matched a row or
// were made from one. It removes nothing itself. The set is also empty when there is no template
// or no row reader, so empty does not prove that no row matched.
std::set<CustomOperationInterface*> SheetMetalBody::MatchTemplateCustomOperations() {
  std::set<CustomOperationInterface*> kept;
  if (!costingTemplate) return kept;
  auto rows = costingTemplate->GetAllCustomOperations();
  if (!rows) return kept;
  CustomOperationInfo row;
  while (rows->ReadNext(row)) {
    if (CustomOperationInterface* operation = FindTemplateCustomOperation(row)) {
      // A matched operation takes over prices, row id, unit and geometry, but its description, its
      // name, its rule marks and its always-included flag stay as they were.
      operation->SetSetupCostValue(row.setup_cost);
      operation->SetSetupDistribution(row.setup_distribution);
      operation->SetRate(row.cost);
      operation->SetTemplateOperationId(row.id);
      SheetMetalSetGeometryUnitType(operation, row);
      AttachCustomOperationGeometry(operation->GetKind(), operation);
      kept.insert(operation);
    } else if (row.always_include) {
      // CreateCustomOperationFromRow has already put the new operation into customOperations, so
      // it is only noted in the set here. An assembly row gives null and leaves no trace.
      if (CustomOperationInterface* made = CreateCustomOperationFromRow(row, false, 0)) kept.insert(made);
    }
  }
  return kept;
}

// The document makes the operation; without a document the factory stands in. Assembly rows give none.
CustomOperationInterface* SheetMetalBody::CreateCustomOperationFromRow(const CustomOperationInfo& row, bool byRule,
                                                                      int32_t ruleId) {
  if (row.type == static_cast<int32_t>(CustomOperationSelectionEnum::Assembly)) return nullptr;
  CustomOperationInterface* made = model ? model->CreateCustomOperation(row.type, this) : nullptr;
  if (!made) made = CustomOperationFactory::Instance().Create(static_cast<CustomOperationSelectionEnum>(row.type), this);
  if (!made) return nullptr;
  made->SetDescription(row.name);
  made->SetSetupCostValue(row.setup_cost);
  made->SetSetupDistribution(row.setup_distribution);
  made->SetTemplateOperationId(row.id);
  made->SetRate(row.cost);
  SheetMetalSetGeometryUnitType(made, row);
  // The description keeps the row's plain name, which the matching by name compares, while the
  // name shown for this one operation comes from the generator.
  made->SetName(setupNameGenerator.NextName(row.name));
  made->SetRuleApplied(byRule);
  made->SetRuleId(ruleId);
  made->SetAlwaysIncluded(row.always_include);
  AttachCustomOperationGeometry(row.type, made);
  // Listed last, once prices, rule marks and geometry are in place. The caller must not add the
  // result again, or the body would hold it twice.
  AddCustomOperation(made);
  return made;
}

}  // namespace Weldment
