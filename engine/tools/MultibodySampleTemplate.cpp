// The samples' multibody template, written row by row through the store's setters.
#include "MultibodySampleTemplate.h"

#include <memory>

#include "TemplateErrorException.h"
#include "WeldmentTemplateInterface.h"

namespace multibodysample {

bool WriteSampleTemplate(TemplateManagerInterface& manager, const CString& path, const CString& sheetMetalTemplate,
                         const CString& machiningTemplate) {
  try {
    std::unique_ptr<TemplateInterface> made = manager.CreateTemplate(2);
    auto* store = dynamic_cast<Weldment::WeldmentTemplateInterface*>(made.get());
    if (!store) return false;
    std::unique_ptr<Weldment::WeldmentTemplateInfo> info = store->GetTemplateInfo();
    Weldment::WeldmentTemplateInfo settings = info ? *info : Weldment::WeldmentTemplateInfo();
    settings.units = 1;
    settings.currency_code = u"USD";
    settings.currency_name = u"US dollar";
    store->SetTemplateInfo(settings);
    store->SetSheetMetalTemplate(sheetMetalTemplate);
    store->SetMachiningTemplate(machiningTemplate);

    Weldment::WeldmentSetUpCostInfo method;
    method.weld_method = SampleRows::kWeldMethod;
    method.machine_cost = SampleRows::kWeldMachineCost;
    method.labor_cost = SampleRows::kWeldLabourCost;
    method.operation_setup_time = SampleRows::kWeldSetupMinutes;
    method.setup_distribution = 1;
    store->SetWeldmentSetUpCost(method);
    store->SetDefaultMethodId(method.id);
    Weldment::WeldmentBeadInfo bead;
    bead.weld_bead_category = u"ISO Weld Symbols";
    bead.weld_bead_type = SampleRows::kBeadType;
    bead.id_weld_method = method.id;
    bead.weld_bead_size = SampleRows::kBeadSize;
    bead.cost_per_length = SampleRows::kBeadCostPerMm;
    store->SetWeldBead(bead);
    return store->SaveAs(path, false, true) != nullptr;
  } catch (const TemplateErrorException&) {
    return false;
  }
}

}  // namespace multibodysample
