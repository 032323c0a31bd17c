// What the machining benchmarks on a template file share: a scratch template with its units and one
// material, the drill and mill rows they price from, and saving and reopening it through the store.
#pragma once

#include <memory>
#include <string>

#include "MachiningTemplateInterface.h"
#include "TemplateManagerInterface.h"
#include "mvmDrillMachineCostInfo.h"
#include "mvmMaterialFullInfo.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmTemplateInfo.h"

namespace benchmachining {

// A new machining template of `units` holding `material` (its id filled in); null when the store makes none.
inline std::shared_ptr<Weldment::MachiningTemplateInterface> NewTemplate(TemplateManagerInterface& manager, int units,
                                                                         Weldment::mvmMaterialFullInfo& material) {
  std::unique_ptr<TemplateInterface> made = manager.CreateTemplate(1);
  std::shared_ptr<Weldment::MachiningTemplateInterface> machining(
      dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get()));
  if (!machining) return nullptr;
  made.release();
  std::unique_ptr<Weldment::mvmTemplateInfo> info = machining->GetTemplateInfo();
  Weldment::mvmTemplateInfo row = info ? *info : Weldment::mvmTemplateInfo();
  row.units = units;
  machining->SetTemplateInfo(row);
  machining->SetMaterial(material, 0, 1);
  return machining;
}

// A steel material of the given name, general name "Steel".
inline Weldment::mvmMaterialFullInfo SteelMaterial(const CString& name) {
  Weldment::mvmMaterialFullInfo material;
  material.name = name;
  material.general_name = u"Steel";
  material.specific_name = name;
  return material;
}

// A machining centre (operation type 7) at 45 an hour with 20 of labour, 3 minutes a turn, 12,000 rpm.
inline Weldment::mvmMachineInfo MachiningCentre() {
  Weldment::mvmMachineInfo machine;
  machine.operation_type = 7;
  machine.name = u"Machining centre";
  machine.machine_cost = 45.0;
  machine.labor_cost = 20.0;
  machine.orientation_time = 3.0;
  machine.max_rpm = 12000.0;
  return machine;
}

// Drill rows of tool types 1, 2 and 5, D 3 to 20 mm by 0.5, on block stock.
inline void AddDrillRows(Weldment::MachiningTemplateInterface& machining, int32_t materialId, int32_t machineId) {
  for (int tool : {1, 2, 5}) {
    for (double D = 3.0; D < 20.25; D += 0.5) {
      Weldment::mvmDrillMachineCostInfo row;
      row.material_id = materialId;
      row.stock_type_id = 1;
      row.machine_id = machineId;
      row.tool_type = tool;
      row.D = D;
      row.Fr = 0.1 + 0.01 * D;
      row.S = tool == 5 ? 10.0 : 60.0;
      machining.SetDrillOperationCost(row);
    }
  }
}

// Mill rows of three finishes and two tool types, D 2 to 12 mm, on block stock.
inline void AddMillRows(Weldment::MachiningTemplateInterface& machining, int32_t materialId, int32_t machineId) {
  for (int finish = 1; finish <= 3; ++finish) {
    for (int tool = 1; tool <= 2; ++tool) {
      for (double D = 2.0; D <= 12.0; D += 1.0) {
        Weldment::mvmMillMachineCostInfo row;
        row.material_id = materialId;
        row.stock_type_id = 1;
        row.machine_id = machineId;
        row.tool_type = tool;
        row.surface_finish = finish;
        row.D = D;
        row.Fr = 0.05 / finish;
        row.S = 120.0 + 20.0 * finish;
        row.depth = 4.0 / finish;
        row.r = finish == 1 ? 0.0 : 0.6 / finish;
        machining.SetMillOperationCost(row);
      }
    }
  }
}

// Saves the scratch template to `path` and opens it from there, so the run reads the file as a user's does.
inline std::shared_ptr<Weldment::MachiningTemplateInterface> SaveAndReopen(
    TemplateManagerInterface& manager, std::shared_ptr<Weldment::MachiningTemplateInterface> scratch,
    const std::string& path) {
  scratch->SaveAs(CString::FromUtf8(path), false, false);
  scratch.reset();
  std::unique_ptr<TemplateInterface> opened = manager.OpenTemplate(1, CString::FromUtf8(path));
  auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(opened.get());
  if (!machining) return nullptr;
  opened.release();
  return std::shared_ptr<Weldment::MachiningTemplateInterface>(machining);
}

}  // namespace benchmachining
