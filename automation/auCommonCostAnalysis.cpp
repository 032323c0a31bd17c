// The common analysis of a machined or general body.
#include "auCommonCostAnalysis.h"

#include <exception>
#include <memory>

#include "BodyInterface.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "PartInterface.h"
#include "WeldmentTreeViewInterface.h"
#include "auDispatchSupport.h"
#include "auTemplateLists.h"
#include "mvmStockMaterial.h"

using Weldment::MachiningBodyInterface;
using Weldment::MachiningTemplateInterface;

namespace {

// The costing tree kind that lists a machined body's costs.
constexpr int kMachiningTree = 1;

// The first entry of the reader whose text equals `wanted` ignoring case, as the template spells it; empty
// when none does. The template's spelling is what the next, narrower query must be given: its columns
// compare exactly.
template <class Reader, class Field>
CString Spelled(Reader reader, Field field, const CString& wanted) {
  if (!reader) return CString();
  for (auto row = reader->GetNext(); row; row = reader->GetNext())
    if ((*row).*field == wanted || ((*row).*field).CompareNoCase(wanted.GetString()) == 0) return (*row).*field;
  return CString();
}

// A general body names its material only through its stock material (its own material getters answer
// empty); a machined body's stock material answers the same as the body. Read through the interface, whose
// type information every library has.
CString MaterialClassOf(MachiningBodyInterface& body) {
  Weldment::mvmStockMaterialInterface* stock = body.GetStockMaterial();
  return stock ? stock->GetClassName() : body.GetMaterialClass();
}
CString MaterialNameOf(MachiningBodyInterface& body) {
  Weldment::mvmStockMaterialInterface* stock = body.GetStockMaterial();
  return stock ? stock->GetMaterialName() : body.GetMaterialName();
}
int32_t MaterialIdOf(MachiningBodyInterface& body) {
  Weldment::mvmStockMaterialInterface* stock = body.GetStockMaterial();
  return stock ? stock->GetMaterialId() : body.GetMaterialId();
}

}  // namespace

MachiningBodyInterface* auCommonCostAnalysis::Live() const { return m_body.As<MachiningBodyInterface>(); }

// ---- costs ----

using Weldment::CostEntityInterface;
using Costed = CostEntityInterface;

namespace {
// The engine's total already holds the markup when one applies: the cost to manufacture is the total
// without it, and the cost to charge is the total itself (adding the markup again would count it twice).
double MarkUpInTotal(Costed& body) { return body.IsMarkUpApplied() ? body.GetMarkUpCost() : 0.0; }
double CostToManufacture(Costed& body) { return body.GetTotalCost(false, nullptr) - MarkUpInTotal(body); }

// A body never costed yet, or one whose template cannot cost it (its figures would be another material's),
// has no costs to answer: the script reads "not available" (-1.0, S_FALSE), never a 0 taken for a price.
Weldment::BodyInterface* WithFigures(Weldment::BodyInterface* body) {
  if (body && (!body->HasBeenCosted() || Weldment::IsNotCosted(*body))) return nullptr;
  return body;
}
}  // namespace

bool auCommonCostAnalysis::TotalCostOf(Weldment::BodyInterface* body, double& value) {
  return au::Answer(WithFigures(body), value, [](Costed& live) { return CostToManufacture(live); });
}

bool auCommonCostAnalysis::ManufacturingCostOf(Weldment::BodyInterface* body, double& value) {
  return au::Answer(WithFigures(body), value, [](Costed& live) { return live.GetManufacturingCost(); });
}

bool auCommonCostAnalysis::MaterialCostOf(Weldment::BodyInterface* body, double& value) {
  // A material the template holds no price for reads 0 in the engine: that is no price, and not answered.
  if (body && body->GetPricingState().materialNotPriced) return false;
  return au::Answer(WithFigures(body), value, [](Costed& live) { return live.GetMaterialCost(); });
}

bool auCommonCostAnalysis::SetupCostOf(Weldment::BodyInterface* body, double& value) {
  // The setups' cost, the figure the costing tree's "Setup Costs" row sums. The engine's manufacturing
  // cost already holds it, so the total less material and manufacturing would read 0 for every
  // machined body (a part's analysis keeps that difference: its setups are the part's own).
  return au::Answer(WithFigures(body), value, [](Weldment::BodyInterface& live) { return live.GetSetupCostShare(); });
}

bool auCommonCostAnalysis::FinalCostOf(Weldment::BodyInterface* body, double& value) {
  return au::Answer(WithFigures(body), value, [](Costed& live) { return live.GetTotalCost(false, nullptr); });
}

bool auCommonCostAnalysis::LotSizeOf(Costed* body, long& value) {
  return au::Answer(body, value, [](Costed& live) { return live.GetLotSize(); });
}

bool auCommonCostAnalysis::MarkUpTypeOf(Costed* body, long& value) {
  return au::Answer(body, value, [](Costed& live) { return live.IsMarkUpApplied() ? live.GetMarkUpType() : 2; });
}

bool auCommonCostAnalysis::MarkUpPercentOf(Costed* body, double& value) {
  return au::Answer(body, value, [](Costed& live) { return live.GetMarkUpPercent(); });
}

bool auCommonCostAnalysis::GetTotalCost(double& value) { return TotalCostOf(Live(), value); }
bool auCommonCostAnalysis::GetManufacturingCost(double& value) { return ManufacturingCostOf(Live(), value); }
bool auCommonCostAnalysis::GetMaterialCost(double& value) { return MaterialCostOf(Live(), value); }
bool auCommonCostAnalysis::GetSetupCost(double& value) { return SetupCostOf(Live(), value); }
bool auCommonCostAnalysis::GetFinalCost(double& value) { return FinalCostOf(Live(), value); }

// ---- quantities and markup ----

using Machined = MachiningBodyInterface;

bool auCommonCostAnalysis::get_TotalQuantity(long& value) {
  return au::Answer(Live(), value, [](Machined& body) { return body.GetTotalQuantity(); });
}

bool auCommonCostAnalysis::put_TotalQuantity(long value) {
  MachiningBodyInterface* body = Live();
  if (!body || !au::IsTakenCount(value)) return false;
  body->ApplyTotalQuantity(static_cast<int32_t>(value));
  return true;
}

bool auCommonCostAnalysis::get_LotSize(long& value) { return LotSizeOf(Live(), value); }

bool auCommonCostAnalysis::put_LotSize(long value) {
  MachiningBodyInterface* body = Live();
  if (!body || !au::IsTakenCount(value)) return false;
  body->ApplyLotSize(static_cast<int32_t>(value));
  return true;
}

bool auCommonCostAnalysis::get_MarkUpType(long& value) { return MarkUpTypeOf(Live(), value); }

bool auCommonCostAnalysis::put_MarkUpType(long value) {
  MachiningBodyInterface* body = Live();
  if (!body) return false;
  body->ApplyMarkUpType(static_cast<int32_t>(value));
  return true;
}

bool auCommonCostAnalysis::get_MarkUpPercent(double& value) { return MarkUpPercentOf(Live(), value); }

bool auCommonCostAnalysis::put_MarkUpPercent(double value) {
  MachiningBodyInterface* body = Live();
  if (!body || !body->IsMarkUpApplied() || !au::IsTakenNumber(value, au::kMarkupPercentRange)) return false;
  body->ApplyMarkUpPercent(value);
  return true;
}

// ---- currency, units and template ----

namespace {

std::shared_ptr<MachiningTemplateInterface> TemplateOf(MachiningBodyInterface* body) {
  return body ? body->GetMachiningTemplate() : nullptr;
}

// The template's settings row; null without one or on a template error.
std::unique_ptr<Weldment::mvmTemplateInfo> InfoOf(MachiningBodyInterface* body) {
  std::shared_ptr<MachiningTemplateInterface> source = TemplateOf(body);
  if (!source) return nullptr;
  try {
    return source->GetTemplateInfo();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

bool auCommonCostAnalysis::get_CurrencyCode(BSTR& value) {
  std::unique_ptr<Weldment::mvmTemplateInfo> info = InfoOf(Live());
  if (!info) return false;
  value = au::NewText(info->currency_code);
  return true;
}

bool auCommonCostAnalysis::get_CurrencyName(BSTR& value) {
  std::unique_ptr<Weldment::mvmTemplateInfo> info = InfoOf(Live());
  if (!info) return false;
  value = au::NewText(info->currency_name);
  return true;
}

bool auCommonCostAnalysis::get_CurrencySeparator(BSTR& value) {
  std::unique_ptr<Weldment::mvmTemplateInfo> info = InfoOf(Live());
  if (!info) return false;
  value = SysAllocString(auCurrencySeparator(info->delimiter));
  return true;
}

namespace {

// 1 for the inch and pound templates (unit setting 0), 0 for the others.
bool UnitCode(MachiningBodyInterface* body, long& value) {
  std::shared_ptr<MachiningTemplateInterface> source = TemplateOf(body);
  if (!source) return false;
  try {
    value = source->GetUnits() == 0 ? 1 : 0;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool auCommonCostAnalysis::get_UnitSystem(long& value) { return UnitCode(Live(), value); }
bool auCommonCostAnalysis::get_LengthUnit(long& value) { return UnitCode(Live(), value); }
bool auCommonCostAnalysis::get_MassUnit(long& value) { return UnitCode(Live(), value); }

bool auCommonCostAnalysis::get_TemplateName(BSTR& value) {
  std::shared_ptr<MachiningTemplateInterface> source = TemplateOf(Live());
  if (!source) return false;
  value = au::NewText(source->GetTemplatePath());
  return true;
}

bool auCommonCostAnalysis::GetCostingTemplateStr(BSTR& path) {
  std::shared_ptr<MachiningTemplateInterface> source = TemplateOf(Live());
  if (!source) {
    path = SysAllocString(u"");
    return false;
  }
  path = au::NewText(source->GetTemplatePath());
  return true;
}

bool auCommonCostAnalysis::GetFirstCostFeature(void*& node, HWND& tree) {
  MachiningBodyInterface* body = Live();
  if (!body) return false;
  Weldment::PartInterface* part = body->GetPartDocument();
  if (Weldment::WeldmentTreeViewInterface* view = part ? part->GetTreeView() : nullptr)
    view->GetRootItem(node, tree, kMachiningTree);
  return true;
}

// ---- material and shop rate ----

double auCommonCostAnalysis::GetShopRate() {
  MachiningBodyInterface* body = Live();
  return body ? body->GetShopRate() : -1.0;
}

short auCommonCostAnalysis::GetShopRateApplied() {
  MachiningBodyInterface* body = Live();
  return body && body->IsShopRateApplied() ? 1 : 0;
}

void auCommonCostAnalysis::SetShopRate(double rate) {
  MachiningBodyInterface* body = Live();
  if (body && body->IsShopRateApplied() && au::IsTakenNumber(rate, kTypedAmountRange)) body->SetShopRate(rate);
}

void auCommonCostAnalysis::SetShopRateApplied(short applied) {
  if (MachiningBodyInterface* body = Live()) body->ApplyShopRateApplied(applied != 0);
}

void auCommonCostAnalysis::ResetShopRate() {
  MachiningBodyInterface* body = Live();
  if (body && body->IsShopRateApplied()) body->ResetShopRate();
}

BSTR auCommonCostAnalysis::GetCurrentMaterialClass() {
  MachiningBodyInterface* body = Live();
  return body ? au::NewText(MaterialClassOf(*body)) : nullptr;
}

BSTR auCommonCostAnalysis::GetCurrentMaterial() {
  MachiningBodyInterface* body = Live();
  return body ? au::NewText(MaterialNameOf(*body)) : nullptr;
}

void auCommonCostAnalysis::SetCurrentMaterialClass(const CString& className) {
  if (MachiningBodyInterface* body = Live()) body->SetCurrentMaterialClass(className);
}

void auCommonCostAnalysis::SetCurrentMaterial(const CString& materialName) {
  if (MachiningBodyInterface* body = Live()) body->SetCurrentMaterial(materialName);
}

// ---- material lists ----

long auCommonCostAnalysis::GetMaterialClassesCount(int32_t bodyType) {
  long count = 0;
  if (std::shared_ptr<MachiningTemplateInterface> source = TemplateOf(Live()))
    auTemplateLists(source).GetMaterialClassCount(&count, bodyType);
  return count;
}

VARIANT auCommonCostAnalysis::GetMaterialClasses(int32_t bodyType) {
  VARIANT names;
  VariantInit(&names);
  if (std::shared_ptr<MachiningTemplateInterface> source = TemplateOf(Live()))
    auTemplateLists(source).GetMaterialClasses(&names, bodyType);
  return names;
}

long auCommonCostAnalysis::GetMaterialCount(const CString& className, int32_t bodyType) {
  long count = 0;
  if (std::shared_ptr<MachiningTemplateInterface> source = TemplateOf(Live()))
    auTemplateLists(source).GetMaterialCount(className, &count, bodyType);
  return count;
}

VARIANT auCommonCostAnalysis::GetMaterials(const CString& className, int32_t bodyType) {
  VARIANT names;
  VariantInit(&names);
  if (std::shared_ptr<MachiningTemplateInterface> source = TemplateOf(Live()))
    auTemplateLists(source).GetMaterials(className, &names, bodyType);
  return names;
}

bool auCommonCostAnalysis::CanSetWeldmentProfile(const CString& standard, const CString& type,
                                                 const CString& size) {
  if (standard.IsEmpty() || type.IsEmpty() || size.IsEmpty()) return false;
  MachiningBodyInterface* body = Live();
  std::shared_ptr<MachiningTemplateInterface> source = TemplateOf(body);
  if (!source) return false;
  const int32_t material = MaterialIdOf(*body);
  try {
    const CString templateStandard =
        Spelled(source->GetBarStandards(material), &Weldment::mvmStructuralStandardInfo::standard, standard);
    if (templateStandard.IsEmpty()) return false;
    const CString templateType =
        Spelled(source->GetBarShapes(material, templateStandard), &Weldment::mvmStructuralProfileInfo::shape, type);
    if (templateType.IsEmpty()) return false;
    return !Spelled(source->GetBarSizes(material, templateStandard, templateType),
                    &Weldment::mvmStructuralSizeInfo::size, size)
                .IsEmpty();
  } catch (const std::exception&) {
    return false;
  }
}

// ---- translations ----

int32_t auCommonCostAnalysis::GetBodyTypeFromMethodType(long method) {
  switch (method) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 1;
    default: return -1;
  }
}

long auCommonCostAnalysis::GetMethodTypeFromBodyType(int32_t bodyType) {
  switch (bodyType) {
    case 1: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    default: return 0;
  }
}

long auCommonCostAnalysis::GetCostFeatureType(int32_t rowKind) {
  if (rowKind >= 1 && rowKind <= 9) return rowKind;
  if (rowKind == 10) return 68;
  if (rowKind >= 11 && rowKind <= 36) return rowKind - 1;
  if (rowKind >= 38 && rowKind <= 69) return rowKind - 2;
  if (rowKind == 79) return 69;
  if (rowKind == 80) return 70;
  return 0;
}
