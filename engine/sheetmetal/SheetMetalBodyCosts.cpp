// Costs of the sheet-metal body: quantities, markup, weight and material cost, the grouping of features
// and cut paths into setups, the manufacturing cost and the computation that ties them together.
#include "SheetMetalBody.h"

#include "PricingNoticeText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "ConfigInterface.h"
#include "CostCustomOperation.h"
#include "CostingOptionsInterface.h"
#include "CustomOperationInterface.h"
#include "EngineFactories.h"
#include "ModelInterface.h"
#include "PartInterface.h"
#include "SheetMetalListHelpers.h"
#include "SheetMetalRules.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateErrorException.h"
#include "TemplateReadSnapshot.h"
#include "mvcCutPathInterface.h"
#include "mvcFeatureInterface.h"
#include "mvcMachineInfo.h"
#include "mvcOperationInfo.h"
#include "ModelMaterialCheck.h"
#include "mvcSetupCostInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuDateTimeHelpers.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Costs at or below this count as nothing when features and cut paths are grouped into setups, and
// a template markup value within it of zero counts as no markup.
constexpr double kCostEpsilon = 1e-8;

// Template unit systems (0 inch, 1 millimetre) as the conversion helpers' length codes; -1 for none.
int SheetMetalLengthCode(int32_t units) { return units == 0 ? 3 : units == 1 ? 0 : -1; }

// Kinds 1, 2 and 3 are the ones UpdateFeatureSetups matches to the custom bend, hem and library
// feature options; a feature of another kind never gets a setup there.
bool IsSheetMetalPricedKind(int32_t kind) { return kind >= 1 && kind <= 3; }

}  // namespace

// ---- quantities and markup ----

int32_t SheetMetalBody::GetTotalQuantity() {
  // A single-body document keeps its quantities on the body itself, otherwise they belong to the
  // configuration. The lot size and both setters make the same choice, so a value is read back
  // from where it was written. Without a configuration the answer is 0.
  if (document && document->IsSingleBody()) return bodyTotalQuantity;
  return configuration ? configuration->GetTotalQuantity() : 0;
}

int32_t SheetMetalBody::GetLotSize() {
  if (document && document->IsSingleBody()) return bodyLotSize;
  return configuration ? configuration->GetLotSize() : 0;
}

void SheetMetalBody::SetTotalQuantity(int32_t quantity) {
  // A body without a model ignores the new quantity without reporting it.
  if (!model) return;
  if (document && document->IsSingleBody()) {
    bodyTotalQuantity = quantity;
  } else if (configuration) {
    configuration->SetTotalQuantity(quantity);
  }
}

void SheetMetalBody::SetLotSize(int32_t lotSize) {
  if (!model) return;
  if (document && document->IsSingleBody()) {
    bodyLotSize = lotSize;
  } else if (configuration) {
    configuration->SetLotSize(lotSize);
  }
}

// The value is a fraction despite its name: MarkUpAndTotal divides the template's number by 100
// before storing it, so 10 percent is held as 0.1. Types 0 and 1 have separate fields, so
// switching the type brings back that type's own value.
double SheetMetalBody::GetMarkUpPercent() {
  if (markUpType == 0) return markUpPercent;
  if (markUpType == 1) return discountPercent;
  return 0.0;
}

// Writes the field of the current type, so markUpType must be set first. With a type other than 0
// or 1 the value is dropped.
void SheetMetalBody::SetMarkUpPercent(double value) {
  if (markUpType == 0) {
    markUpPercent = value;
  } else if (markUpType == 1) {
    discountPercent = value;
  }
}

// The user's total wins unless the computed one is asked for; nothing computed yet answers 0.
double SheetMetalBody::GetTotalCost(bool calculated, CString* currency) {
  if (currency) *currency = templateInfo.currency_code;
  // A negative override means that the user gave no total, and ClearCustomCostKind sets it to -1
  // for that. A user total of 0 is therefore valid and wins over the computed cost.
  if (!calculated && totalCostOverride >= 0.0) return totalCostOverride;
  return totalCost > 0.0 ? totalCost : 0.0;
}

// Needs a template and both material ids. The thickness is not part of this test, and the argument
// is ignored.
bool SheetMetalBody::IsReadyForCosting(IUnknown*) {
  return costingTemplate && materialData.GetMaterialClassId() != 0 && materialData.GetMaterialId() != 0;
}

CString* SheetMetalBody::GetCostText(CString* out) {
  if (out) out->Format(u"%.2f", GetTotalCost(false, nullptr));
  return out;
}

// ---- template units ----

std::shared_ptr<TemplateInterface> SheetMetalBody::GetTemplate() { return costingTemplate; }

// Asks the template itself and falls back to the units last stored in templateInfo when the read
// throws. Without a template the answer is -1, which makes the conversions below return their
// values unchanged.
int32_t SheetMetalBody::GetTemplateUnits() {
  if (!costingTemplate) return -1;
  try {
    mvcTemplateInfo info;
    costingTemplate->GetTemplateInfo(info);
    return info.units;
  } catch (const TemplateErrorException&) {
    return templateInfo.units;
  }
}

double SheetMetalBody::ToTemplateLength(double metres) {
  const int code = SheetMetalLengthCode(GetTemplateUnits());
  return code < 0 ? metres : mvuConvertLength(2, code, metres);
}

double SheetMetalBody::ToTemplateArea(double squareMetres) {
  const int code = SheetMetalLengthCode(GetTemplateUnits());
  return code < 0 ? squareMetres : mvuConvertArea(2, code, squareMetres);
}

// The inverse of ToTemplateLength: the two codes change places, so 2 in a millimetre template
// becomes 0.002.
double SheetMetalBody::FromTemplateLength(double value) {
  const int code = SheetMetalLengthCode(GetTemplateUnits());
  return code < 0 ? value : mvuConvertLength(code, 2, value);
}

double SheetMetalBody::ToTemplateVolume(double cubicMetres) {
  const int code = SheetMetalLengthCode(GetTemplateUnits());
  return code < 0 ? cubicMetres : mvuConvertVolume(2, code, cubicMetres);
}

// ---- weight and material ----

// Kilograms for a millimetre template, pounds for an inch template.
double SheetMetalBody::GetStockWeight(bool documentUnits, double* modelWeight) {
  // The model weight comes from the host body's geometry and is never converted to the document's
  // units below. Only the blank's weight, which is the return value, is.
  if (modelWeight) *modelWeight = GetModelWeight();
  const int32_t units = GetTemplateUnits();
  double weight = BlankWeightOf(surfaceAreaData.GetBlankArea());
  if (documentUnits && document && (units == 0 || units == 1)) {
    CString currency;
    int32_t documentUnitSystem = -1;
    document->GetTemplateCurrencyInfo(currency, documentUnitSystem, nullptr);
    // Converts only when both unit systems are known and differ. A 10 kg blank from a millimetre
    // template shown in an inch document becomes about 22.05 lb; with an unknown document system
    // the weight stays in the template's unit.
    if ((documentUnitSystem == 0 || documentUnitSystem == 1) && documentUnitSystem != units)
      weight = units == 1 ? mvuConvertMass(2, 3, weight) : mvuConvertMass(3, 2, weight);
  }
  return weight;
}

// The weight of a blank of the body's sheet in the template's mass unit.
double SheetMetalBody::BlankWeightOf(double templateArea) {
  // For millimetres the area and thickness go to metres and the density stays as stored, per cubic
  // metre. For inches the area and thickness stay and the density is converted instead. Example in
  // millimetres: 1,000,000 square mm is 1 square metre, 2 mm is 0.002 m, and at a density of 7850
  // the weight is 15.7 kg.
  const int32_t units = GetTemplateUnits();
  double area = templateArea;
  double density = materialData.GetDensity();
  double thickness = materialData.GetThickness();
  if (units == 1) {
    area = mvuConvertArea(0, 2, area);
    thickness = mvuConvertLength(0, 2, thickness);
  } else if (units == 0) {
    density = mvuConvertDensity(2, 2, 3, 3, density);
  }
  return density * area * thickness;
}

// Passes false so that the weight stays in the template's mass unit, the one the price refers to.
// At 2.5 per kg a blank of 15.7 kg costs 39.25; a weight in the document's pounds would inflate
// that.
double SheetMetalBody::MaterialCostOf() { return materialData.GetMaterialCost() * GetStockWeight(false, nullptr); }

// ---- feature setups ----

void SheetMetalBody::CountFeatureForAutoSetup(int32_t key, mvcFeatureInterface* feature, bool perFeature) {
  // The cost read here is the one from the feature's last Update, so ComputeCosts updates the
  // features before it regroups them.
  const bool costed = feature->GetCost() > kCostEpsilon;
  auto found = featureSetups.find(key);
  // One operation id may hold several entries. A shared setup is created once and then only
  // counted, while a per-feature setup takes this branch each time, even when the key already
  // exists. A feature without a cost never creates a setup.
  if (found == featureSetups.end() || perFeature) {
    if (!costed) return;
    // A per-feature setup of the last run linked to this feature is taken again, so that its user values stay.
    if (perFeature) {
      for (auto it = featureSetups.lower_bound(key); it != featureSetups.upper_bound(key); ++it) {
        if (it->second.feature == feature && it->second.count == 0) {
          it->second.count = 1;
          return;
        }
      }
    }
    mvcSetupCostInterface* setup =
        AutoFeatureSetupFactory::Instance().Create(mvcSetupCostTypeEnum::SheetMetalFeatureSetup, key, this);
    // The new entry starts at 1 because this feature is already its first. Three costed features
    // sharing an operation give 1 on creation and then 2 and 3; on the next run the count restarts
    // from 0 and reaches 3 again with the same setup object.
    if (setup) featureSetups.emplace(key, SheetMetalFeatureSetupEntry{1, setup, perFeature ? feature : nullptr});
    return;
  }
  // Clearing the link turns a per-feature entry of the last run into the shared one when the
  // operation's distribution has changed. Its sibling entries stay at count 0 and are swept by
  // UpdateFeatureSetups.
  found->second.feature = nullptr;
  if (costed) ++found->second.count;
}

// Cut paths use the same map as the features and are keyed by operation id too, so a path whose
// operation already has an entry raises that entry's count instead of creating a second setup.
void SheetMetalBody::CountCutPathForAutoSetup(int32_t key, mvcCutPathInterface* cutPath) {
  const bool costed = cutPath->GetCost() > kCostEpsilon;
  auto found = featureSetups.find(key);
  if (found == featureSetups.end()) {
    if (!costed) return;
    mvcSetupCostInterface* setup =
        AutoFeatureSetupFactory::Instance().Create(mvcSetupCostTypeEnum::SheetMetalFeatureSetup, key, this);
    if (setup) featureSetups.emplace(key, SheetMetalFeatureSetupEntry{1, setup, nullptr});
    return;
  }
  if (costed) ++found->second.count;
}

// Unlike the automatic setups, a custom one is counted whatever the feature costs.
void SheetMetalBody::CountCustomFeatureSetup(int32_t type) {
  auto found = customFeatureSetups.find(type);
  if (found != customFeatureSetups.end()) {
    ++found->second.count;
    return;
  }
  mvcSetupCostInterface* setup = CustomFeatureSetupFactory::Instance().Create(
      mvcSetupCostTypeEnum::SheetMetalFeatureSetup, static_cast<mvcCustomSetupTypeEnum>(type), this);
  if (setup) customFeatureSetups.emplace(type, SheetMetalFeatureSetupEntry{1, setup, nullptr});
}

// Regroups in a fixed order: zero the counts, count features and cut paths, sweep the entries
// nobody counted, then update the rest. Zeroing instead of clearing the maps keeps the setup
// objects, and with them the user's values, alive across runs.
void SheetMetalBody::UpdateFeatureSetups() {
  if (!costingTemplate) return;
  for (auto& [key, entry] : featureSetups) entry.count = 0;
  for (auto& [key, entry] : customFeatureSetups) entry.count = 0;

  // Most features share a few operations: each operation row is read once per regrouping.
  std::map<int32_t, std::unique_ptr<mvcOperationInfo>> operationRows;
  // A missing row is cached as null as well, so an unknown id is looked up only once. Callers must
  // test the pointer, which stays valid until this regrouping ends.
  auto operationRow = [&](int32_t id) -> const mvcOperationInfo* {
    auto found = operationRows.find(id);
    if (found == operationRows.end()) found = operationRows.emplace(id, costingTemplate->GetOperation(id)).first;
    return found->second.get();
  };
  CostingOptionsInterface* options = GetCostingOptions();
  for (mvcFeatureInterface* feature : features) {
    const int32_t kind = feature->GetFeatureType();
    if (!IsSheetMetalPricedKind(kind)) continue;
    const int32_t id = feature->GetOperationId();
    const mvcOperationInfo* row = id != 0 ? operationRow(id) : nullptr;
    // A template row settles the matter even when its setup cost is zero. The custom options below
    // apply only to features without an operation or whose operation has no row.
    if (row) {
      if (row->setup_cost > 0.0) CountFeatureForAutoSetup(id, feature, row->setup_distribution == 1);
      continue;
    }
    if (!options) continue;
    const bool custom = kind == 1   ? options->GetUseCustomBendCost() == 1
                        : kind == 2 ? options->GetUseCustomHemCost() == 1
                                    : options->GetUseCustomLibraryFeatureCost() == 1;
    // Custom setup types start at 0 while the priced kinds start at 1, so a bend (1) gives type 0
    // and a library feature (3) gives type 2.
    if (custom) CountCustomFeatureSetup(kind - 1);
  }

  const int32_t inputMethod = costingTemplate->GetInputMethod();
  std::map<int32_t, bool> machineCounts;
  for (mvcCutPathInterface* cutPath : cutPaths) {
    const int32_t id = cutPath->GetOperationId();
    if (id == 0) continue;
    bool counts = false;
    // With input method 0 the operation's own setup cost decides whether the path counts. With
    // method 1 it is the machine behind the operation, whose machine and labor rates must add up
    // to more than zero. Under another method no cut path gets a setup.
    if (inputMethod == 0) {
      const mvcOperationInfo* row = operationRow(id);
      counts = row && row->setup_cost > 0.0;
    } else if (inputMethod == 1) {
      auto found = machineCounts.find(id);
      if (found == machineCounts.end()) {
        std::unique_ptr<mvcMachineInfo> machine = costingTemplate->GetOperationMachine(id);
        // Only the yes or no is kept, not the machine row. An operation without a machine is
        // remembered as not counting, so it is not read again for the next path.
        found = machineCounts.emplace(id, machine && machine->machine_cost + machine->labor_cost > 0.0).first;
      }
      counts = found->second;
    }
    if (counts) CountCutPathForAutoSetup(id, cutPath);
  }

  // The entries hold plain pointers, so each setup must go back to the factory that made it before
  // its entry is erased; erasing alone would leak it. Automatic and custom setups have separate
  // factories, hence the separate loops.
  for (auto it = featureSetups.begin(); it != featureSetups.end();) {
    if (it->second.count == 0) {
      AutoFeatureSetupFactory::Instance().Destroy(it->second.setup);
      it = featureSetups.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = customFeatureSetups.begin(); it != customFeatureSetups.end();) {
    if (it->second.count == 0) {
      CustomFeatureSetupFactory::Instance().Destroy(it->second.setup);
      it = customFeatureSetups.erase(it);
    } else {
      ++it;
    }
  }
  // A setup whose Update fails is destroyed like an uncounted one, so ManufacturingCostOf finds
  // only setups that could be updated. This runs after the sweep to spare updating setups that are
  // about to go.
  for (auto it = featureSetups.begin(); it != featureSetups.end();) {
    if (!it->second.setup->Update()) {
      AutoFeatureSetupFactory::Instance().Destroy(it->second.setup);
      it = featureSetups.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = customFeatureSetups.begin(); it != customFeatureSetups.end();) {
    if (!it->second.setup->Update()) {
      CustomFeatureSetupFactory::Instance().Destroy(it->second.setup);
      it = customFeatureSetups.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- what could not be priced ----

PricingState SheetMetalBody::GetPricingState() {
  // The checks run from the most to the least severe, and the first two return at once: without a
  // template, or with a model material the template doesn't offer, a notice about a missing price
  // would add nothing. An empty state means there is nothing to report, which is also the answer
  // for body type 2.
  PricingState state;
  std::vector<CString>& notices = state.notices;
  if (GetBodyType() == 2) return state;
  if (!costingTemplate) {
    state.notCosted = true;
    notices.push_back(PricingNoticeText(kNoSheetMetalTemplateNotice));
    return state;
  }
  CComPtr<Morvhost::IModelDocument> modelDocument;
  if (document) document->GetModelDoc(modelDocument);
  // A material the user picked is the one to price, whatever the model names.
  CString modelMaterial = materialPickedByUser ? CString() : ModelMaterialName(modelDocument, hostBody);
  const CString priced = GetMaterialName();
  if (!modelMaterial.IsEmpty() && modelMaterial.CompareNoCase(CString(priced).Trim().GetString()) != 0) {
    bool offered = false;
    try {
      // The class ids are collected first, so the class reader is out of scope before the
      // materials of each class are read.
      std::vector<int32_t> classes;
      if (auto reader = costingTemplate->GetMaterialClasses()) {
        IdNamePair row;
        while (reader->ReadNext(row)) classes.push_back(row.first);
      }
      for (int32_t classId : classes) {
        auto reader = costingTemplate->GetMaterialsOfClass(classId);
        IdNamePair row;
        while (!offered && reader && reader->ReadNext(row))
          offered = CString(row.second).Trim().CompareNoCase(modelMaterial.GetString()) == 0;
        if (offered) break;
      }
    } catch (const TemplateErrorException&) {
      // A template that cannot be read counts as not offering the material, so the body is
      // reported as not costed rather than passed over.
      offered = false;
    }
    if (!offered) {
      state.notCosted = true;
      notices.push_back(StandInNotice(modelMaterial, priced));
      return state;
    }
  }
  // A material cost entered by the user makes up for missing template data, so no notice is given
  // then.
  if (materialData.HasMissingData() && !materialData.HasUserMaterialCost()) {
    state.materialNotPriced = true;
    notices.push_back(PricingNoticeText(
        materialData.IsThicknessMissing() ? kNoSheetThicknessNotice : kNoSheetPriceNotice, NoticeMaterial(priced)));
  }
  return state;
}

double SheetMetalBody::GetSetupCostShare() {
  double share = 0.0;
  SheetMetalSetupList setups;
  // Adds whatever the shared list holds at that moment, skipping nulls. The sum is right only
  // while each getter replaces the former contents.
  auto add = [&] {
    for (mvcSetupCostInterface* setup : setups)
      if (setup) share += setup->GetCost();
  };
  GetSetupCosts(setups);
  add();
  GetTemplateSetupCosts(setups);
  add();
  GetLocalSetupCosts(setups);
  add();
  // Emptied by hand so that the local setups just added cannot be counted a second time along with
  // those of the custom operations.
  setups.clear();
  CollectCustomOperationSetups(setups);
  add();
  GetFeatureSetups(setups);
  add();
  return share;
}

// ---- manufacturing, markup and total ----

double SheetMetalBody::ManufacturingCostOf() const {
  // Leaves out operations applied by a rule and the fixed-cost operations. ComputeCosts adds both
  // after the rule pass, so including them here would count them twice.
  double sum = 0.0;
  for (mvcFeatureInterface* feature : features) sum += feature->GetCost();
  sum += SumCutPathCosts(cutPaths);
  for (CustomOperationInterface* operation : customOperations) {
    if (operation->IsRuleApplied()) continue;
    sum += operation->GetCost();
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts())
      if (setup) sum += setup->GetCost();
  }
  for (const auto& [key, entry] : featureSetups)
    if (entry.count > 0) sum += entry.setup->GetCost();
  for (const auto& [key, entry] : customFeatureSetups)
    if (entry.count > 0) sum += entry.setup->GetCost();
  for (mvcSetupCostInterface* setup : templateSetups) sum += setup->GetCost();
  for (mvcSetupCostInterface* setup : templateSetups2) sum += setup->GetCost();
  for (mvcSetupCostInterface* setup : localSetups) sum += setup->GetCost();
  return sum;
}

double SheetMetalBody::MarkUpAndTotal(double manufacturing, double material) {
  double templateValue = 0.0;
  int32_t templateType = 0;
  if (costingTemplate) {
    templateValue = costingTemplate->GetMarkupDiscount();
    templateType = costingTemplate->GetMarkupDiscountType();
  }
  // A template that once supplied a markup and now has none takes it back: the type returns to 0
  // and the stored value to zero. A markup that did not come from the template is left alone,
  // because templateMarkUpTaken is false then.
  if (templateMarkUpTaken && std::fabs(templateValue) < kCostEpsilon) {
    markUpType = 0;
    markUpApplied = false;
    SetMarkUpPercent(templateValue);
    templateMarkUpTaken = false;
  }
  const bool stored = document && document->HasCostingData();
  // The template's markup is taken once, and only for a document without stored costing data.
  // Afterwards markUpApplied sends each call to the stored value below, so the second call in
  // ComputeCosts uses the same rate on the larger sum.
  if (!stored && !markUpApplied && std::fabs(templateValue) > kCostEpsilon) {
    const double value = templateValue / 100.0;
    templateMarkUpTaken = true;
    if (templateType != 0 && templateType != 1) return manufacturing + material;
    markUpType = templateType;
    markUpApplied = true;
    SetMarkUpPercent(value);
    // Type 1 applies to the material alone and type 0 to everything. With manufacturing 60,
    // material 40 and a value of 10, type 1 adds 0.1 x 40 = 4 for a total of 104, and type 0 adds
    // 0.1 x 100 = 10 for 110.
    if (markUpType == 1) {
      markUpCost = value * material;
      return markUpCost + manufacturing + material;
    }
    markUpCost = value * (manufacturing + material);
    return manufacturing + material + markUpCost;
  }
  const double percent = GetMarkUpPercent();
  if (markUpApplied && markUpType == 1) {
    markUpCost = percent * material;
    return markUpCost + manufacturing + material;
  }
  if (markUpApplied && markUpType == 0) {
    markUpCost = percent * (manufacturing + material);
    return manufacturing + material + markUpCost;
  }
  return manufacturing + material;
}

void SheetMetalBody::ComputeCosts(bool full, bool) {
  pendingFlag = false;
  if (!costingTemplate) return;
  // Every feature's operation and price is a short read of its own: one snapshot spares each of them the
  // file's lock, which took most of a recalculation's time.
  const TemplateReadSnapshot<SheetMetalTemplateInterface> reads(costingTemplate);
  // The order matters from here on: material data, then setups, operations, features and cut
  // paths, and only then the grouping, which reads the fresh costs to decide what counts.
  materialData.UpdateFromTemplate();
  for (mvcSetupCostInterface* setup : templateSetups) setup->Update();
  for (mvcSetupCostInterface* setup : templateSetups2) setup->Update();
  for (SheetMetalSetupList* list : {&templateSetups2, &templateSetups}) {
    // Setups with a negative cost are dropped. They are collected first so that RemoveSetup does
    // not run while the list is being walked.
    SheetMetalSetupList gone;
    for (mvcSetupCostInterface* setup : *list)
      if (setup->GetCost() < 0.0) gone.push_back(setup);
    for (mvcSetupCostInterface* setup : gone) RemoveSetup(setup);
  }
  RefreshCustomOperationCosts(customOperations);
  for (mvcFeatureInterface* feature : features) feature->Update();
  RefreshCutPaths(cutPaths);
  UpdateFeatureSetups();

  if (sheetStockKind == 2) {
    // Nesting is repeated only on a full run or when the last result is marked stale; otherwise
    // the earlier sheet count is used again with the current lot size.
    if (full || nestingResult.needsRecompute) {
      MeasureBlankWhenStale();
      ComputeNesting();
    }
    materialCost = MaterialCostFromSheets(GetLotSize(), nestingResult.sheetsPerLot);
  } else {
    // A blank priced by its bounding box or its flat pattern needs that area measured, also on a new or
    // reopened body.
    const int32_t blankKind = surfaceAreaData.GetBlankSizeType();
    if (full && (blankKind == 0 || blankKind == 1)) MeasureBlankWhenStale();
    materialCost = MaterialCostOf();
  }
  manufacturingCost = ManufacturingCostOf();
  totalCost = MarkUpAndTotal(manufacturingCost, materialCost);
  // The report is handed the total just computed (or the user's total).
  reportTotalCost = GetTotalCost(false, nullptr);

  // The bends' weight rules change operations for the next computation.
  if (full) {
    // Runs after the first total, so the rules work on a body that already has its costs.
    ApplyRulePassWithBends(*this);
  }

  // What the template's rules added: operations made by a rule with their setups and the fixed costs.
  for (CustomOperationInterface* operation : customOperations) {
    // These are exactly the operations ManufacturingCostOf skipped. The markup is then worked out
    // again, since it has to cover the added costs too.
    if (!operation->IsRuleApplied()) continue;
    manufacturingCost += operation->GetCost();
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts())
      if (setup) manufacturingCost += setup->GetCost();
  }
  for (CostCustomOperation* operation : fixedCostOperations) manufacturingCost += operation->GetCost();
  // Regrouping twice over the same bends gives the same groups: once is enough however many a rule set.
  if (std::any_of(features.begin(), features.end(), [](mvcFeatureInterface* feature) {
        return feature->GetFeatureType() == 1 && feature->IsOperationSetByRule();
      }))
    UpdateFeatureSetups();
  totalCost = MarkUpAndTotal(manufacturingCost, materialCost);
  UpdateCutTimeTotal();
  costingDateText = mvuCurrentDateTimeText();
}

void SheetMetalBody::Recalculate(bool full) {
  // When the document is not to be costed now, only the custom operations are brought up to date.
  // The features, the material and the total keep their last values.
  if (document && !document->ShouldCostNow()) {
    SyncTemplateCustomOperations();
    RecalculateCustomOperations();
    if (model) model->CostsChanged();
    return;
  }
  if (model) model->RecalculationStarted();
  // Picks a thickness only when none is chosen, so an earlier choice survives. It comes before
  // ComputeCosts because the weight and the material cost depend on it.
  if (materialData.GetThicknessId() == 0) materialData.SelectNearestThickness(GetModelThickness());
  // The walk runs again only when the host body changed since the last one.
  RefreshTemplate(false);
  RebuildFromModel();
  // Must follow the rebuild, which supplies the features and cut paths to price. The configuration
  // is recalculated after it, once this body's total is current.
  ComputeCosts(full, true);
  if (configuration) configuration->Recalculate(false);
  if (model) model->ReadyChanged(true);
}

void SheetMetalBody::ClearCostingData(unsigned flags) {
  for (mvcFeatureInterface* feature : features) feature->Reset(flags);
  for (mvcCutPathInterface* cutPath : cutPaths) cutPath->Reset(flags);
  // Template operations that still match are kept and the others destroyed. Operations defined by
  // the user follow another rule: they go only while timeCheckSuppressed is set.
  const std::set<CustomOperationInterface*> kept = MatchTemplateCustomOperations();
  for (auto it = customOperations.begin(); it != customOperations.end();) {
    CustomOperationInterface* operation = *it;
    const bool drop = operation->IsUserDefined() ? timeCheckSuppressed : kept.count(operation) == 0;
    if (drop) {
      CustomOperationFactory::Instance().DestroyOperation(operation);
      it = customOperations.erase(it);
    } else {
      ++it;
    }
  }
  materialData.Reset();
  // The body owns these operations directly, so they are deleted here rather than through a
  // factory, and the list is cleared at once so that no dangling pointers remain.
  for (CostCustomOperation* operation : fixedCostOperations) delete operation;
  fixedCostOperations.clear();
}

}  // namespace Weldment
