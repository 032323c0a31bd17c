// The samples' molding template, written row by row through the store's setters.
#include "MoldingSampleTemplate.h"

#include <memory>

#include "MachiningTemplateInterface.h"
#include "MoldMachineInfo.h"
#include "TemplateErrorException.h"
#include "mvmCastingMaterialInfo.h"
#include "mvmCastingStockData.h"
#include "mvmPlasticMaterialInfo.h"
#include "mvmPlasticStockData.h"
#include "mvmTemplateInfo.h"

namespace moldingsample {

namespace {

// Fills a new machining template in memory and puts it on disk with one save at the end.
// WriteSampleTemplate takes its figures from SampleRows, and the two helpers turn them into the
// material description and the machine row that the casting and plastic halves both need. A row's
// id is read back from the object after the store has taken it, so each set call comes before the
// use of its id. A wrong template kind, a TemplateErrorException and a failed save all end as
// false.
Weldment::mvmMaterialFullInfo SampleMaterial(const char16_t* materialClass, const char16_t* name, double density) {
  Weldment::mvmMaterialFullInfo material;
  material.material_db_name = u"";  // the samples name their material without a database
  material.general_name = materialClass;
  material.specific_name = name;
  material.name = name;
  material.density = density;
  return material;
}

// The plastic flag sends the machine and the default to the same side, so the casting cell and the
// press do not displace each other as default.
int32_t SampleMachine(Weldment::MachiningTemplateInterface& store, const char16_t* name, bool plastic, double machineCost,
                      double labourCost, double setupMinutes, double clampingTonnes) {
  Weldment::MoldMachineInfo machine;
  machine.name = name;
  machine.machine_cost = machineCost;
  machine.labor_cost = labourCost;
  machine.operation_setup_time = setupMinutes;
  machine.setup_distribution = 0;  // shared by the parts of the order
  machine.clamping_tonnage = clampingTonnes;
  store.SetMoldMachine(machine, plastic);
  // Has to follow SetMoldMachine: the default is named by the id the machine holds once the store
  // has taken it.
  store.SetMoldDefaultMachineId(machine.id, plastic);
  return machine.id;
}

}  // namespace

bool WriteSampleTemplate(TemplateManagerInterface& manager, const CString& path) {
  using R = SampleRows;
  try {
    std::unique_ptr<TemplateInterface> made = manager.CreateTemplate(1);
    auto* store = dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get());
    // The cast gives null both for a null template and for one of another kind, so this one test
    // covers the two. The template stays owned by made; store is only a view of it.
    if (!store) return false;
    std::unique_ptr<Weldment::mvmTemplateInfo> info = store->GetTemplateInfo();
    // Starts from the template's own settings where it has them, so fields not set below keep
    // their values.
    Weldment::mvmTemplateInfo settings = info ? *info : Weldment::mvmTemplateInfo();
    settings.units = 1;
    settings.currency_code = u"USD";
    settings.currency_name = u"US dollar";
    store->SetTemplateInfo(settings);
    store->SetMarkupDiscount(R::kMarkupPercent);
    store->SetMarkupDiscountType(0);

    Weldment::mvmCastingMaterialInfo casting;
    casting.material = SampleMaterial(R::kCastingClass, R::kCastingMaterial, R::kCastingDensity);
    casting.cost = R::kCastingCostPerKg;
    store->AddCastingMaterial(casting);
    // The casting rows keep the cycle time in seconds in the wall-thickness column.
    store->SetCastingStockData({R::kCastingMoldCost, R::kCastingScrapPercent, R::kCastingLotCycleSeconds});
    SampleMachine(*store, u"Die casting cell", false, R::kCastMachineCost, R::kCastLabourCost, R::kCastSetupMinutes, 0.0);

    Weldment::mvmPlasticMaterialInfo plastic;
    plastic.material = SampleMaterial(R::kPlasticClass, R::kPlasticMaterial, R::kPlasticDensity);
    plastic.cost = R::kPlasticCostPerKg;
    store->AddPlasticMaterial(plastic);
    // The mould style the template names as its default takes the sample's values.
    Weldment::mvmPlasticStockData mould;
    mould.mold_style_id = store->GetPlasticDefaultRunnerId();
    mould.mold_cost = R::kPlasticMoldCost;
    mould.scrap_rate = R::kPlasticScrapPercent;
    mould.wall_thickness = R::kPlasticWallMm;
    store->SetPlasticStockData(mould);
    SampleMachine(*store, u"Injection press", true, R::kPressMachineCost, R::kPressLabourCost, R::kPressSetupMinutes,
                  R::kPressClampingTonnes);
    // The path is first used here, so a failure in an earlier step returns before anything is
    // written to it. A null result from SaveAs counts as refusal.
    return store->SaveAs(path, false, true) != nullptr;
  } catch (const TemplateErrorException&) {
    // Only the store's own exception type becomes false; others pass on to the caller.
    return false;
  }
}

}  // namespace moldingsample
