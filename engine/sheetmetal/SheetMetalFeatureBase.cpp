// Pricing, texts, selection and host lookup shared by bends, hems and punches (see SheetMetalFeatureBase.h).
#include "SheetMetalFeatureBase.h"

#include "CostingOptionsInterface.h"
#include "FormulaText.h"
#include "MachiningTexts.h"
#include "ModelInterface.h"
#include "MorvaneFeatureManager.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "mvcMaterialDataInterface.h"

namespace Weldment {

// Prices a bend, hem or punch and derives its texts from that price. Update drives it: ComputeCost
// tries the user's cost, then the fixed cost of the costing options, then the template's. The
// operation name and cost text follow, because the name depends on the operation id and the
// custom-cost flag that pricing leaves behind. Model, template, options and material are all
// reached through the body, and a null body simply yields none of them.
SheetMetalFeatureBase::SheetMetalFeatureBase(SheetMetalBodyInterface* body, MorvaneFeatureManager* featureEntry,
                                             FeatureCounter* featureCounter, CComPtr<IDispatch> feature)
    : featureEntry(featureEntry), featureCounter(featureCounter), body(body) {
  CComQIPtr<Morvhost::IFeature> host(feature);
  hostFeature = host.p;
  if (ModelInterface* model = body ? body->GetModel() : nullptr)
    if (feature) model->GetPersistentID(persistentId, feature);
}

// The copy belongs to the body passed in but shares the source's feature entry and counter
// pointers. Costs and texts are carried over as they stand, not priced again for the new body.
SheetMetalFeatureBase::SheetMetalFeatureBase(const SheetMetalFeatureBase& source, SheetMetalBodyInterface* body)
    : mvcFeatureInterface(),
      hostFeature(source.hostFeature),
      persistentId(source.persistentId),
      name(source.name),
      operationName(source.operationName),
      costText(source.costText),
      operationId(source.operationId),
      count(source.count),
      userCost(source.userCost),
      cost(source.cost),
      featureEntry(source.featureEntry),
      featureCounter(source.featureCounter),
      body(body),
      costMissing(source.costMissing),
      usesCustomCost(source.usesCustomCost),
      customCostRule(source.customCostRule) {}

void SheetMetalFeatureBase::Select(bool append) {
  if (ModelInterface* model = body ? body->GetModel() : nullptr) model->SelectFeature(hostFeature, append ? 1 : 0, 0);
}

void SheetMetalFeatureBase::Reset(uint32_t flags) {
  operationName.Empty();
  costText.Empty();
  operationId = 0;
  cost = 0.0;
  customCostRule = -1;
  usesCustomCost = false;
  // Bit 2 preserves the user's cost: with flags 2 a cost of 12.5 survives, with flags 0 it becomes
  // -1, which HasUserCost reads as unset.
  if ((flags & 2u) == 0) userCost = -1.0;
}

void SheetMetalFeatureBase::Update() {
  ComputeCost();
  UpdateOperationName();
  UpdateCostText();
}

void SheetMetalFeatureBase::RequestRecalculate() {
  if (body) body->Recalculate(ForcesRecalculation());
}

bool SheetMetalFeatureBase::IsProtectedCopy() const { return body && body->GetTemplateInfo().protected_copy; }

void SheetMetalFeatureBase::PriceFromValue(double value) {
  if (value <= 0.0) {
    // Dropping the operation along with the cost makes the next template pricing choose a default
    // again.
    operationId = 0;
    cost = 0.0;
    costMissing = true;
  } else {
    cost = value;
    userCost = -1.0;
    costMissing = false;
  }
}

void SheetMetalFeatureBase::ComputeFromTemplate(SheetMetalTemplateInterface& costing, int32_t material,
                                                int32_t thickness) {
  PriceFromValue(costing.GetOperationCostValue(material, thickness, operationId));
}

void SheetMetalFeatureBase::ComputeCost() {
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  // A user cost of 0 counts as set, so a feature can be priced at nothing without being marked as
  // missing a cost.
  if (HasUserCost()) {
    if (operationId == 0 && costing) ChooseDefaultOperation(*costing);
    cost = userCost;
    costMissing = false;
    return;
  }
  if (CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr) {
    const OptionsCost fixed = GetOptionsCost(*options);
    // Rule -1 follows the options' switch, 1 takes the fixed cost regardless, and other values
    // refuse it. With the switch at 1, rule 0 still goes on to the template.
    if ((fixed.useSwitch == 1 && customCostRule == -1) || customCostRule == 1) {
      usesCustomCost = true;
      cost = fixed.value;
      costMissing = false;
      if (ClearsOperationForOptionsCost()) operationId = 0;
      return;
    }
    usesCustomCost = false;
  }
  mvcMaterialDataInterface* material = body ? body->GetMaterialData() : nullptr;
  // Without a template or material the previous cost and missing flag stay as they were.
  if (!costing || !material) return;
  if (operationId == 0) ChooseDefaultOperation(*costing);
  ComputeFromTemplate(*costing, material->GetMaterialId(), material->GetThicknessId());
}

void SheetMetalFeatureBase::UpdateOperationName() {
  operationName.Empty();
  if (usesCustomCost) {
    if (body && body->GetCostingOptions()) operationName = LoadEngineText(GetOptionsCaptionId());
    return;
  }
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return;
  // An operation the template doesn't return leaves the name empty, as cleared above.
  if (std::unique_ptr<mvcOperationInfo> operation = costing->GetOperation(operationId)) operationName = operation->name;
}

CComPtr<Morvhost::IFeature> SheetMetalFeatureBase::ResolveHostFeature() {
  ModelInterface* model = body ? body->GetModel() : nullptr;
  if (!model) return nullptr;
  CComPtr<IUnknown> object;
  model->GetObjectByPersistentID(object, persistentId);
  // The query yields null when the id resolves to nothing or to an object that isn't a feature.
  CComQIPtr<Morvhost::IFeature> feature(object);
  return CComPtr<Morvhost::IFeature>(feature.p);
}

bool SheetMetalFeatureBase::DetachFromFeatureEntry(Morvhost::IFeature* host) {
  return host && featureEntry && featureEntry->DetachFeature(host, persistentId);
}

}  // namespace Weldment
