// The samples' machining template, written row by row through the store's setters.
#include "MachinedSampleTemplate.h"

#include "MachiningTemplateInterface.h"
#include "TemplateErrorException.h"
#include "mvmBlockFullInfo.h"
#include "mvmCutMachineCostInfo.h"
#include "mvmCutMachineInfo.h"
#include "mvmPlateFullInfo.h"
#include "mvmThicknessInfo.h"
#include "mvmCylinderFullInfo.h"
#include "mvmDrillMachineCostInfo.h"
#include "mvmMachineInfo.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmTemplateInfo.h"
#include "mvmTurnMachineCostInfo.h"

namespace machinedsample {

namespace {

using Weldment::MachiningTemplateInterface;

// Works for any row type that has these fields; the block, cylinder and plate rows are all built
// here. The row's id is left alone, because the caller reads it only after handing the row to the
// store.
template <class Row>
Row SampleStockRow(MachiningTemplateInterface& store, const char16_t* name, int32_t stockType, double cost) {
  Row row;
  row.material_db_name = u"";  // the samples name their material without a database
  row.general_name = u"Steel";
  row.specific_name = name;
  row.name = name;
  row.density = SampleRows::kDensity;
  row.stock_type = stockType;
  // The row carries both the stock type number and the id the store looks up for it, so the two
  // must come from the same argument.
  row.stock_type_id = store.GetStockTypeId(stockType);
  row.cost = cost;
  return row;
}

// Hands the machine to the store first and only then reads its id, which the cost rows use to
// refer to it. Reading the id before SetMachine would give those rows the wrong link.
int SampleMachine(MachiningTemplateInterface& store, const char16_t* name, int32_t operations, double machineCost,
                  double labourCost, double orientationTime) {
  Weldment::mvmMachineInfo machine;
  machine.operation_type = operations;
  machine.name = name;
  machine.machine_cost = machineCost;
  machine.labor_cost = labourCost;
  machine.orientation_time = orientationTime;
  machine.setup_distribution = 0;  // shared by the parts of the order
  // Far above what the milling rows ask for: 120 m/min on the 8 mm end mill is about 4775 rpm.
  machine.max_rpm = 1e6;
  store.SetMachine(machine);
  return machine.id;
}

}  // namespace

// Fills a new template in dependency order, as later rows refer to earlier ones by id: stock and
// machines before their cost rows, thickness before plate, plate and laser before the cut row.
// Saving comes last, so a failure before it returns false without reaching SaveAs.
bool WriteSampleTemplate(TemplateManagerInterface& manager, const CString& path) {
  try {
    std::unique_ptr<TemplateInterface> made = manager.CreateTemplate(1);
    // `store` only borrows the object that `made` owns. A null `made` also casts to null, so one
    // check covers both cases.
    auto* store = dynamic_cast<MachiningTemplateInterface*>(made.get());
    if (!store) return false;
    std::unique_ptr<Weldment::mvmTemplateInfo> info = store->GetTemplateInfo();
    // Starts from the template's present settings, so that fields not set below keep their values.
    Weldment::mvmTemplateInfo settings = info ? *info : Weldment::mvmTemplateInfo();
    settings.units = 1;
    settings.currency_code = u"USD";
    settings.currency_name = u"US dollar";
    store->SetTemplateInfo(settings);
    store->SetMarkupDiscount(SampleRows::kMarkupPercent);
    store->SetMarkupDiscountType(0);

    // Kept as a named variable because its id is read after AddBlock; the cylinder and plate are
    // handled likewise.
    auto block = SampleStockRow<Weldment::mvmBlockFullInfo>(*store, u"AISI 1020", 1, SampleRows::kBlockStockCost);
    store->AddBlock(block);
    auto cylinder = SampleStockRow<Weldment::mvmCylinderFullInfo>(*store, u"AISI 4140", 3, SampleRows::kBarStockCost);
    store->AddCylinder(cylinder);

    // Operation types: 3 drills and mills, 4 turns.
    const int mill = SampleMachine(*store, u"Mill", 3, SampleRows::kMillMachineCost, SampleRows::kMillLabourCost,
                                   SampleRows::kMillOrientationTime);
    const int lathe = SampleMachine(*store, u"Lathe", 4, SampleRows::kLatheMachineCost, SampleRows::kLatheLabourCost,
                                    SampleRows::kLatheOrientationTime);
    // Both materials get the full set of 4 drill, 4 mill and 2 turn rows, 20 in all.
    for (int material : {block.id, cylinder.id}) {
      for (const SampleRows::Drill& d : SampleRows::kDrills) {
        Weldment::mvmDrillMachineCostInfo row;
        row.material_id = material;
        row.stock_type_id = 1;
        row.machine_id = mill;
        row.tool_type = d.tool;
        row.D = d.D;
        row.Fr = d.Fr;
        row.S = d.S;
        store->SetDrillOperationCost(row);
      }
      for (const SampleRows::Mill& m : SampleRows::kMills) {
        Weldment::mvmMillMachineCostInfo row;
        row.material_id = material;
        row.stock_type_id = 1;
        row.machine_id = mill;
        row.tool_type = m.tool;
        row.surface_finish = m.finish;
        row.D = m.D;
        row.Fr = m.Fr;
        row.S = m.S;
        row.depth = m.depth;
        row.r = m.r;
        store->SetMillOperationCost(row);
      }
      for (const SampleRows::Turn& t : SampleRows::kTurns) {
        Weldment::mvmTurnMachineCostInfo row;
        row.material_id = material;
        row.stock_type_id = 3;
        row.machine_id = lathe;
        row.tool_type = t.tool;
        row.surface_finish = t.finish;
        row.H = t.H;
        row.Fr = t.Fr;
        row.S = t.S;
        row.depth = t.depth;
        row.r = t.r;
        store->SetTurnOperationCost(row);
      }
    }
    // The id starts at 0 and is read back after AddThickness, for both the plate and the cut row.
    Weldment::mvmThicknessInfo thickness{0, SampleRows::kPlateThickness};
    store->AddThickness(thickness);
    auto plate = SampleStockRow<Weldment::mvmPlateFullInfo>(*store, SampleRows::kPlateMaterial, 2,
                                                            SampleRows::kPlateStockCost);
    plate.thickness_id = thickness.id;
    plate.thickness = SampleRows::kPlateThickness;
    store->AddPlate(plate);
    Weldment::mvmCutMachineInfo laser;
    laser.name = u"Laser";
    laser.machine_cost = SampleRows::kLaserMachineCost;
    laser.labor_cost = SampleRows::kLaserLabourCost;
    store->SetCutOperation(laser);
    // Must follow SetCutOperation, since it passes on the laser's id.
    store->SetDefaultCutId(laser.id);
    Weldment::mvmCutMachineCostInfo cut;
    cut.machine_id = laser.id;
    cut.material_id = plate.id;
    cut.thickness_id = thickness.id;
    cut.stock_type_id = store->GetStockTypeId(2);
    cut.thickness = SampleRows::kPlateThickness;
    // A 100 mm cut takes 50 s; at 90 + 30 = 120 an hour, that is about 1.67.
    cut.time_per_cut_length = SampleRows::kCutSecondsPerMm;
    store->SetCutOperationCost(cut);
    return store->SaveAs(path, false, true) != nullptr;
  } catch (const TemplateErrorException&) {
    // Only the store's own exception becomes false; any other type passes through to the caller.
    return false;
  }
}

}  // namespace machinedsample
