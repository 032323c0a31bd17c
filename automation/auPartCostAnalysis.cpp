// The part analysis of a configuration.
#include "auPartCostAnalysis.h"

#include <exception>
#include <memory>

#include "WeldmentTemplateInterface.h"
#include "WeldmentTreeViewInterface.h"
#include "auCommonCostAnalysis.h"
#include "auDispatchSupport.h"

using Weldment::ConfigInterface;
using Weldment::PartInterface;
using Config = Weldment::ConfigInterface;

namespace {

// The costing tree kind that lists the bodies of a part.
constexpr int kBodyListTree = 2;

// A template store error counts as no template.
std::unique_ptr<Weldment::WeldmentTemplateInfo> InfoOf(ConfigInterface* configuration) {
  // The shared pointer keeps the template interface alive while its info is read. A missing
  // configuration and a configuration without a template both end as null, so callers need only
  // one test.
  std::shared_ptr<Weldment::WeldmentTemplateInterface> source =
      configuration ? configuration->GetWeldmentTemplate() : nullptr;
  if (!source) return nullptr;
  try {
    return source->GetTemplateInfo();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

namespace {
// The configuration's total already holds the bodies' markup: see the common analysis.
double PartCostToManufacture(Config& config) { return config.GetTotalCost(false, nullptr) - config.GetMarkUpInTotal(); }
}  // namespace

// The figure without markup: a configuration total of 120 that includes 20 of markup gives 100
// here, while GetFinalCost gives 120. The value is zeroed before the configuration is asked.
bool auPartCostAnalysis::GetTotalCost(double& value) {
  value = 0.0;
  return au::Answer(m_configuration.Get(), value, [](Config& config) { return PartCostToManufacture(config); });
}

bool auPartCostAnalysis::GetManufacturingCost(double& value) {
  value = 0.0;
  return au::Answer(m_configuration.Get(), value,
                     [](Config& config) { return config.GetManufacturingCost(); });
}

// Setup is not read directly but is what remains of the cost without markup. With 100 to
// manufacture, 60 for manufacturing and 25 for material, it is 100 - (60 + 25) = 15.
bool auPartCostAnalysis::GetSetupCost(double& value) {
  value = 0.0;
  return au::Answer(m_configuration.Get(), value, [](Config& config) {
    return PartCostToManufacture(config) - (config.GetManufacturingCost() + config.GetMaterialCost());
  });
}

bool auPartCostAnalysis::GetFinalCost(double& value) {
  value = 0.0;
  return au::Answer(m_configuration.Get(), value, [](Config& config) { return config.GetTotalCost(false, nullptr); });
}

bool auPartCostAnalysis::GetMaterialCost(double& value) {
  value = 0.0;
  return au::Answer(m_configuration.Get(), value,
                     [](Config& config) { return config.GetMaterialCost(); });
}

bool auPartCostAnalysis::get_TotalQuantity(long& value) {
  value = 0;
  return au::Answer(m_configuration.Get(), value,
                     [](Config& config) { return config.GetTotalQuantity(); });
}

// Unlike get_TotalQuantity this does not preset the value, so a caller must check the result
// before using it. The two markup readers below work the same way.
bool auPartCostAnalysis::get_LotSize(long& value) {
  return au::Answer(m_configuration.Get(), value,
                     [](Config& config) { return config.GetLotSize(); });
}

bool auPartCostAnalysis::get_MarkUpType(long& value) {
  // Reports 2 whenever no markup is applied, whatever type the configuration still holds.
  return au::Answer(m_configuration.Get(), value,
                     [](Config& config) { return config.IsMarkUpApplied() ? config.GetMarkUpType() : 2; });
}

// Reads the percentage without asking whether a markup is applied, so a number here does not mean
// it counts. get_MarkUpType tells that.
bool auPartCostAnalysis::get_MarkUpPercent(double& value) {
  return au::Answer(m_configuration.Get(), value,
                     [](Config& config) { return config.GetMarkUpPercent(); });
}

// The part hands each value to the pane's part page only while the pane shows this part.
bool auPartCostAnalysis::put_TotalQuantity(long value) {
  PartInterface* part = m_configuration.Part();
  // The count is checked while still a long, before the cast to int32_t could cut it down. True
  // means only that the value was handed to the part, not that the pane took it.
  if (!part || !au::IsTakenCount(value)) return false;
  part->ApplyTotalQuantity(static_cast<int32_t>(value));
  return true;
}

bool auPartCostAnalysis::put_LotSize(long value) {
  PartInterface* part = m_configuration.Part();
  if (!part || !au::IsTakenCount(value)) return false;
  part->ApplyLotSize(static_cast<int32_t>(value));
  return true;
}

bool auPartCostAnalysis::put_MarkUpType(long value) {
  PartInterface* part = m_configuration.Part();
  if (!part) return false;
  part->ApplyMarkUpType(static_cast<int32_t>(value));
  return true;
}

bool auPartCostAnalysis::put_MarkUpPercent(double value) {
  ConfigInterface* configuration = m_configuration.Get();
  PartInterface* part = m_configuration.Part();
  // A percentage is refused while no markup is applied, so a script has to have one applied before
  // setting it. The configuration answers that question and the part takes the value, hence both
  // are required.
  if (!configuration || !part || !configuration->IsMarkUpApplied() || !au::IsTakenNumber(value, au::kMarkupPercentRange))
    return false;
  part->ApplyMarkUpPercent(value);
  return true;
}

bool auPartCostAnalysis::get_CurrencyCode(BSTR& value) {
  std::unique_ptr<Weldment::WeldmentTemplateInfo> info = InfoOf(m_configuration.Get());
  if (!info) return false;
  // The new string passes to the caller, who frees it. On a false return nothing was allocated and
  // the value is left as it was.
  value = au::NewText(info->currency_code);
  return true;
}

bool auPartCostAnalysis::get_CurrencyName(BSTR& value) {
  std::unique_ptr<Weldment::WeldmentTemplateInfo> info = InfoOf(m_configuration.Get());
  if (!info) return false;
  value = au::NewText(info->currency_name);
  return true;
}

bool auPartCostAnalysis::get_CurrencySeparator(BSTR& value) {
  std::unique_ptr<Weldment::WeldmentTemplateInfo> info = InfoOf(m_configuration.Get());
  if (!info) return false;
  // SysAllocString makes a copy, so the caller can free the result without touching the text
  // auCurrencySeparator returned.
  value = SysAllocString(auCurrencySeparator(info->delimiter));
  return true;
}

// The three unit readers give no answer for a part: they return false and leave the caller's
// variable unchanged.
bool auPartCostAnalysis::get_UnitSystem(long&) { return false; }
bool auPartCostAnalysis::get_LengthUnit(long&) { return false; }
bool auPartCostAnalysis::get_MassUnit(long&) { return false; }

bool auPartCostAnalysis::get_TemplateName(BSTR& value) {
  ConfigInterface* configuration = m_configuration.Get();
  // Goes to the template itself and not through InfoOf, so the path is still available when
  // reading the template's info throws.
  std::shared_ptr<Weldment::WeldmentTemplateInterface> source =
      configuration ? configuration->GetWeldmentTemplate() : nullptr;
  if (!source) return false;
  value = au::NewText(source->GetTemplatePath());
  return true;
}

bool auPartCostAnalysis::GetFirstCostFeature(void*& node, HWND& tree) {
  PartInterface* part = m_configuration.Part();
  if (!part) return false;
  // A part without a tree view still returns true, with node and tree left as they came in.
  // Callers should set both to null first and test them afterwards.
  if (Weldment::WeldmentTreeViewInterface* view = part->GetTreeView()) view->GetRootItem(node, tree, kBodyListTree);
  return true;
}
