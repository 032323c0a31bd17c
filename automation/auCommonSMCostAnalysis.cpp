// The common analysis of a sheet-metal body.
#include "auCommonSMCostAnalysis.h"

#include <exception>
#include <memory>

#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "WeldmentTreeViewInterface.h"
#include "auCommonCostAnalysis.h"
#include "auDispatchSupport.h"

using Weldment::SheetMetalBodyInterface;
using Weldment::SheetMetalTemplateInterface;

namespace {

// The costing tree kind that lists a sheet-metal body's costs.
constexpr int kSheetMetalTree = 0;

}  // namespace

// Answers the cost questions about one sheet-metal body. Live() asks the held reference for the
// body on each call, and a null there becomes a false return, so no figures are kept between
// calls. Totals, lot size and markup are read through the static helpers of auCommonCostAnalysis,
// the currency from the body's template info, and units and path from the template object itself.
// The setters test their input and then hand it to the body's Apply methods.
SheetMetalBodyInterface* auCommonSMCostAnalysis::Live() const { return m_body.As<SheetMetalBodyInterface>(); }

// ---- what every body answers alike ----

bool auCommonSMCostAnalysis::GetTotalCost(double& value) { return auCommonCostAnalysis::TotalCostOf(Live(), value); }
bool auCommonSMCostAnalysis::GetManufacturingCost(double& value) {
  return auCommonCostAnalysis::ManufacturingCostOf(Live(), value);
}
bool auCommonSMCostAnalysis::GetSetupCost(double& value) { return auCommonCostAnalysis::SetupCostOf(Live(), value); }
bool auCommonSMCostAnalysis::GetFinalCost(double& value) { return auCommonCostAnalysis::FinalCostOf(Live(), value); }
bool auCommonSMCostAnalysis::GetMaterialCost(double& value) {
  return auCommonCostAnalysis::MaterialCostOf(Live(), value);
}
bool auCommonSMCostAnalysis::get_LotSize(long& value) { return auCommonCostAnalysis::LotSizeOf(Live(), value); }
bool auCommonSMCostAnalysis::get_MarkUpType(long& value) { return auCommonCostAnalysis::MarkUpTypeOf(Live(), value); }
bool auCommonSMCostAnalysis::get_MarkUpPercent(double& value) {
  return auCommonCostAnalysis::MarkUpPercentOf(Live(), value);
}

// ---- quantities and markup ----

bool auCommonSMCostAnalysis::get_TotalQuantity(long& value) {
  // Without a body the value is still written, as 0, and only the false return tells it from a
  // real 0.
  SheetMetalBodyInterface* body = Live();
  value = body ? body->GetTotalQuantity() : 0;
  return body != nullptr;
}

bool auCommonSMCostAnalysis::put_TotalQuantity(long value) {
  SheetMetalBodyInterface* body = Live();
  // The count is tested before it is narrowed to 32 bits, and a refused count leaves the body
  // untouched. True means that the value was handed on, not that the body changed.
  if (!body || !au::IsTakenCount(value)) return false;
  body->ApplyTotalQuantity(static_cast<int32_t>(value));
  return true;
}

bool auCommonSMCostAnalysis::put_LotSize(long value) {
  SheetMetalBodyInterface* body = Live();
  if (!body || !au::IsTakenCount(value)) return false;
  body->ApplyLotSize(static_cast<int32_t>(value));
  return true;
}

bool auCommonSMCostAnalysis::put_MarkUpType(long value) {
  SheetMetalBodyInterface* body = Live();
  // Only a missing body refuses the type; the test for an applied markup belongs to the percentage
  // alone.
  if (!body) return false;
  body->ApplyMarkUpType(static_cast<int32_t>(value));
  return true;
}

bool auCommonSMCostAnalysis::put_MarkUpPercent(double value) {
  SheetMetalBodyInterface* body = Live();
  // The null test must come first, since the next test goes through the body. A percentage is
  // taken only while a markup is applied and the number lies in the range.
  if (!body || !body->IsMarkUpApplied() || !au::IsTakenNumber(value, au::kMarkupPercentRange)) return false;
  body->ApplyMarkUpPercent(value);
  return true;
}

// ---- currency, units and template ----

// The currency comes from the settings row the body keeps, so it is answered without a template too.
bool auCommonSMCostAnalysis::get_CurrencyCode(BSTR& value) {
  SheetMetalBodyInterface* body = Live();
  if (!body) return false;
  value = au::NewText(body->GetTemplateInfo().currency_code);
  return true;
}

bool auCommonSMCostAnalysis::get_CurrencyName(BSTR& value) {
  SheetMetalBodyInterface* body = Live();
  if (!body) return false;
  value = au::NewText(body->GetTemplateInfo().currency_name);
  return true;
}

bool auCommonSMCostAnalysis::get_CurrencySeparator(BSTR& value) {
  SheetMetalBodyInterface* body = Live();
  if (!body) return false;
  // The delimiter is a setting, not a character: 0 gives a point and any other number a comma. The
  // caller owns the new BSTR.
  value = SysAllocString(auCurrencySeparator(body->GetTemplateInfo().delimiter));
  return true;
}

namespace {

// Passing a null body through as a null template lets callers cover both cases, no body and no
// template, with one test.
std::shared_ptr<SheetMetalTemplateInterface> SheetBodyTemplateOf(SheetMetalBodyInterface* body) {
  return body ? body->GetSheetMetalTemplate() : nullptr;
}

// 1 for the inch and pound templates (unit setting 0), 0 for the others.
bool SheetUnitCode(SheetMetalBodyInterface* body, long& value) {
  std::shared_ptr<SheetMetalTemplateInterface> source = SheetBodyTemplateOf(body);
  if (!source) return false;
  try {
    // If GetUnits throws, the assignment never happens, so value keeps what the caller put there.
    // Through auCostingAnalysis::Code, which starts from -1, a script then reads -1.
    value = source->GetUnits() == Weldment::UnitSystemInch ? 1 : 0;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// The three unit questions share one answer, so length and mass cannot differ: an inch template
// gives 1 to all three.
bool auCommonSMCostAnalysis::get_UnitSystem(long& value) { return SheetUnitCode(Live(), value); }
bool auCommonSMCostAnalysis::get_LengthUnit(long& value) { return SheetUnitCode(Live(), value); }
bool auCommonSMCostAnalysis::get_MassUnit(long& value) { return SheetUnitCode(Live(), value); }

bool auCommonSMCostAnalysis::get_TemplateName(BSTR& value) {
  std::shared_ptr<SheetMetalTemplateInterface> source = SheetBodyTemplateOf(Live());
  if (!source) return false;
  // The text handed out as the name is the template's path.
  value = au::NewText(source->GetTemplatePath());
  return true;
}

bool auCommonSMCostAnalysis::GetCostingTemplateStr(BSTR& path) {
  SheetMetalBodyInterface* body = Live();
  if (!body) {
    // Only a missing body yields the empty text. With a body but no template, get_TemplateName
    // returns false and leaves path as it was, so the caller should initialise it.
    path = SysAllocString(u"");
    return false;
  }
  return get_TemplateName(path);
}

bool auCommonSMCostAnalysis::GetFirstCostFeature(void*& node, HWND& tree) {
  SheetMetalBodyInterface* body = Live();
  if (!body) return false;
  // Having a body is enough for true. Without a part or a tree view, node and tree keep the
  // caller's values, so the caller must null them first and test node afterwards, as
  // auCostingAnalysis::GetFirstCostFeature does.
  Weldment::PartInterface* part = body->GetPartDocument();
  if (Weldment::WeldmentTreeViewInterface* view = part ? part->GetTreeView() : nullptr)
    view->GetRootItem(node, tree, kSheetMetalTree);
  return true;
}
