// A hem of a sheet-metal body: its default operations, instance count, texts, record and registration.
#include "HemFeature.h"

#include "CostingOptionsInterface.h"
#include "EngineFactories.h"
#include "FormulaText.h"
#include "ModelInterface.h"
#include "MorvaneFeatureManager.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Prices a hem with the template's hem operation and falls back to a bend operation when the hem
// one has no value. The factory functions create, copy and destroy hems, while the shared pricing
// steps come from the base class. RebindHostFeature finds the host feature again and refreshes the
// instance count, by which UpdateCostText multiplies the cost of one hem.
constexpr int32_t kHemDefaultBendKind = 4;
constexpr int32_t kHemDefaultHemKind = 8;

mvcFeatureInterface* CreateSheetMetalHem(SheetMetalBodyInterface* body, MorvaneFeatureManager* manager,
                                         FeatureCounter* counter, CComPtr<IDispatch> feature) {
  return new HemFeature(body, manager, counter, feature);
}
// Gives null for a source of another class. Manager, counter and host feature are ignored, as the
// copy is built from the source and the new body alone.
mvcFeatureInterface* CopySheetMetalHem(mvcFeatureInterface* source, SheetMetalBodyInterface* body,
                                       MorvaneFeatureManager*, FeatureCounter*, CComPtr<IDispatch>) {
  auto* hem = dynamic_cast<HemFeature*>(source);
  return hem ? new HemFeature(*hem, body) : nullptr;
}
void DestroySheetMetalHem(mvcFeatureInterface* hem) { delete hem; }

const bool kSheetMetalHemRegistered = HemFeature::Register();

}  // namespace

HemFeature::HemFeature(SheetMetalBodyInterface* body, MorvaneFeatureManager* featureEntry,
                       FeatureCounter* featureCounter, CComPtr<IDispatch> feature)
    : SheetMetalFeatureBase(body, featureEntry, featureCounter, feature) {}

HemFeature::HemFeature(const HemFeature& source, SheetMetalBodyInterface* body) : SheetMetalFeatureBase(source, body) {}

bool HemFeature::Register() {
  static const bool registered = SheetMetalFeatureFactory::Instance().Register(
      mvcFeatureTypeEnum::Hem, &CreateSheetMetalHem, &DestroySheetMetalHem, &CopySheetMetalHem);
  (void)kSheetMetalHemRegistered;
  return registered;
}

// Pairs the options' hem switch with the fixed hem cost, in that order.
SheetMetalFeatureBase::OptionsCost HemFeature::GetOptionsCost(CostingOptionsInterface& options) const {
  return {options.GetUseCustomHemCost(), options.GetCustomHemCost()};
}

// An id of 0 means the template has no default hem operation; the present one then stays.
void HemFeature::ChooseDefaultOperation(SheetMetalTemplateInterface& costing) {
  if (const int32_t id = costing.GetDefaultOperation(kHemDefaultHemKind)) operationId = id;
}

// Tries the hem's own operation first, then the default bend operation. With no value for the hem
// and bend operation 7 at 1.5, the hem ends up with operation 7 priced from 1.5.
void HemFeature::ComputeFromTemplate(SheetMetalTemplateInterface& costing, int32_t material, int32_t thickness) {
  if (const double value = costing.GetOperationCostValue(material, thickness, operationId); value > 0.0) {
    PriceFromValue(value);
    return;
  }
  const int32_t bend = costing.GetDefaultOperation(kHemDefaultBendKind);
  if (bend == 0) {
    // With no bend operation to fall back on, the hem keeps its operation id and is priced from 0.
    PriceFromValue(0.0);
    return;
  }
  // The substitute is stored, so later steps that use the operation id see the bend operation.
  operationId = bend;
  PriceFromValue(costing.GetOperationCostValue(material, thickness, bend));
}

// The calculation shows for a computed cost only, as for punches: a typed cost is shown as it is.
void HemFeature::UpdateCostText() {
  // `cost` is for one hem, so 3 instances at 2.5 show 7.5.
  FormatCurrency(costText, count * cost);
  if (!HasUserCost() && !IsProtectedCopy()) FormatPerFeatureCostFormula(costText, count * cost, count);
}

// Returns whether the host feature was found in the feature entry. The count is refreshed only in
// that case.
bool HemFeature::RebindHostFeature() {
  CComPtr<Morvhost::IFeature> host = ResolveHostFeature();
  const bool found = DetachFromFeatureEntry(host);
  if (found) {
    ModelInterface* model = body ? body->GetModel() : nullptr;
    if (FeatureEntry* entry = featureEntry ? featureEntry->CurrentEntry() : nullptr; entry && model) {
      // Visited pairs a host object with its number of hems. Matching goes by persistent id, and
      // without a match the earlier count stays.
      for (const auto& [visited, hems] : entry->Visited) {
        mvuPersistentID id;
        model->GetPersistentID(id, visited);
        if (id == persistentId) {
          count = hems;
          break;
        }
      }
    }
  }
  // A count of 0 would make the displayed total 0, so at least one hem is assumed.
  if (count == 0) count = 1;
  hostFeature = host;
  return found;
}

mvuStreamWriter& HemFeature::Write(mvuStreamWriter& writer) {
  writer << name << operationId << userCost;
  persistentId.Write(writer);
  writer << count << operationName << cost << customCostRule << usesCustomCost;
  return writer;
}

// Follows Write's order. Version 2 records end at the count, versions 3 to 5 add operation name
// and cost, and later ones the custom cost fields; absent fields keep their values.
mvuStreamReader& HemFeature::Read(mvuStreamReader& reader) {
  reader >> name >> operationId >> userCost;
  persistentId.Read(reader);
  reader >> count;
  if (reader.GetVersion() > 2) reader >> operationName >> cost;
  if (reader.GetVersion() > 5) reader >> customCostRule >> usesCustomCost;
  return reader;
}

}  // namespace Weldment
