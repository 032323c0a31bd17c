// The samples' additive template, written row by row through the store's setters.
#include "AdditiveSampleTemplate.h"

#include <memory>

#include "AdditiveMachineInfo.h"
#include "MachiningTemplateInterface.h"
#include "TemplateErrorException.h"
#include "mvmAdditiveMfgFullMaterialInfo.h"
#include "mvmAdditiveStockData.h"
#include "mvmTemplateInfo.h"

namespace additivesample {

bool WriteSampleTemplate(TemplateManagerInterface& manager, const CString& path) {
  using R = SampleRows;
  try {
    std::unique_ptr<TemplateInterface> made = manager.CreateTemplate(1);
    auto* store = dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get());
    if (!store) return false;
    std::unique_ptr<Weldment::mvmTemplateInfo> info = store->GetTemplateInfo();
    Weldment::mvmTemplateInfo settings = info ? *info : Weldment::mvmTemplateInfo();
    settings.units = 1;
    settings.currency_code = u"USD";
    settings.currency_name = u"US dollar";
    store->SetTemplateInfo(settings);
    store->SetMarkupDiscount(R::kMarkupPercent);
    store->SetMarkupDiscountType(0);

    Weldment::mvmAdditiveMfgFullMaterialInfo material;
    material.material_db_name = u"";  // the samples name their material without a database
    material.general_name = R::kMaterialClass;
    material.specific_name = R::kMaterial;
    material.name = R::kMaterial;
    material.density = R::kDensity;
    material.cost = R::kCostPerKg;
    material.cooling_time_per_layer = R::kCoolingSecondsPerLayer;
    store->AddAdditiveMfgMaterial(material);
    store->SetAdditiveStockData({R::kSupportCostPerPart, R::kInfillPercent, R::kWallMm});

    Weldment::AdditiveMachineInfo printer;
    printer.name = u"FDM printer";
    printer.machine_cost = R::kMachineCost;
    printer.labor_cost = R::kLabourCost;
    printer.operation_setup_time = R::kSetupMinutes;
    printer.setup_distribution = 0;  // shared by the parts of the order
    printer.feed_rate = R::kFeedRate;
    printer.layer_height = R::kLayerHeight;
    printer.boundingbox_x = R::kEnvelopeX;
    printer.boundingbox_y = R::kEnvelopeY;
    printer.boundingbox_z = R::kEnvelopeZ;
    store->SetAdditiveMfgMachine(printer);
    store->SetAdditiveDefaultMachineId(printer.id);
    return store->SaveAs(path, false, true) != nullptr;
  } catch (const TemplateErrorException&) {
    return false;
  }
}

}  // namespace additivesample
