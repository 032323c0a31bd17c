// A real sheet-metal template file for the tests of sheet-metal features, cut paths and setups: made in
// memory through the template store, saved as a ".mrvcts" file in a private folder and opened from there.
#pragma once

#include <memory>
#include <string>

#include "EngineTestSupport.h"
#include "RatebookStore.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateManagerInterface.h"

namespace sheetmetaltest {

struct SheetMetalTestTemplate {
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> file;
  int32_t material = 0;
  int32_t thickness = 0;

  // `inputMethod` 0 prices by cost rows, 1 by machines; one material at one thickness.
  explicit SheetMetalTestTemplate(int32_t inputMethod) {
    std::unique_ptr<TemplateInterface> made = manager->CreateTemplate(0);
    std::shared_ptr<Weldment::SheetMetalTemplateInterface> memory(
        dynamic_cast<Weldment::SheetMetalTemplateInterface*>(made.release()));
    Weldment::mvcTemplateInfo info;
    memory->GetTemplateInfo(info);
    info.input_method = inputMethod;
    info.units = 1;
    memory->SetTemplateInfo(info);
    Weldment::mvcMaterialFullInfo m;
    m.name = u"Steel sheet";
    m.specific_name = u"S235";
    m.general_name = u"Steel";
    m.material_db_name = u"Lib";
    memory->SetMaterial(m, 0);
    material = m.id;
    Weldment::ThicknessTuple t{0, 2.0};
    memory->SetMetricThickness(t);
    thickness = std::get<0>(t);
    static int counter = 0;
    const std::string folder = enginetest::MakeFolderRemovedAtExit("sheetmetal-template");
    const std::string path = folder + "/test" + std::to_string(++counter) + ".mrvcts";
    file = memory->SaveAs(CString::FromUtf8(path), false, true);
  }

  // An operation of a template of costs.
  int32_t Operation(const char16_t* name, int32_t type, double setupCost = 0.0, int32_t distribution = 1) {
    Weldment::mvcOperationInfo op;
    op.name = name;
    op.type = type;
    op.setup_cost = setupCost;
    op.setup_distribution = distribution;
    file->SetSetupOperation(op);
    return op.id;
  }
  // An operation of a template of machines.
  int32_t Machine(const char16_t* name, int32_t type, double machineRate, double laborRate, double setupTime,
                  int32_t distribution) {
    Weldment::mvcMachineInfo machine;
    machine.name = name;
    machine.type = type;
    machine.machine_cost = machineRate;
    machine.labor_cost = laborRate;
    machine.setup_time = setupTime;
    machine.setup_distribution = distribution;
    file->SetOperation(machine);
    return machine.id;
  }
  void Cost(int32_t operation, double value, double extra = 0.0, int32_t unit = 1) {
    file->SetOperationCost(
        Weldment::OperationCostRow{{material, thickness, operation}, 0, u"", u"", u"", u"", value, extra, 0, unit, 0},
        Weldment::mvcOperationCostKey{});
  }
};

}  // namespace sheetmetaltest
