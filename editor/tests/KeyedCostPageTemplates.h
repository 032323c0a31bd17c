// The templates of the keyed cost-row page tests beyond the drill rows of the operation page fixture: bar
// stock with end cuts, and plates with cutting times. Shared by the end-cut and cut-plate page tests and
// the skeleton's suite.
#pragma once

#include "MachiningOperationPageFixture.h"
#include "mvmBarFullInfo.h"
#include "mvmCutMachineCostInfo.h"
#include "mvmEndCutOperationCostFullInfo.h"
#include "mvmPlateFullInfo.h"

namespace Weldment::machiningoperationpagefixture {

// The fixture's template with bar stock and end cuts:
//   bars "S235", "S355" and "S460" of class "Bars" (LibA), "AlMg" of class "Light" (LibB);
//   end-cut machines "Saw A", "Saw B";
//   rows S235/Saw A 12.5, S235/Saw B 15, S355/Saw A 20, AlMg/Saw B -3 (a stored negative speed).
struct EndCuts : OperationPageTemplate {
  EndCuts() {
    s235 = AddBar(u"LibA", u"Bars", u"S235");
    s355 = AddBar(u"LibA", u"Bars", u"S355");
    almg = AddBar(u"LibB", u"Light", u"AlMg");
    s460 = AddBar(u"LibA", u"Bars", u"S460");
    barsClass = real->GetMaterialClassIdInDatabase(u"LibA", u"Bars");
    lightClass = real->GetMaterialClassIdInDatabase(u"LibB", u"Light");
    sawA = AddSaw(u"Saw A");
    sawB = AddSaw(u"Saw B");
    s235A = AddEndCut(s235, sawA, 12.5);
    s235B = AddEndCut(s235, sawB, 15.0);
    s355A = AddEndCut(s355, sawA, 20.0);
    almgB = AddEndCut(almg, sawB, -3.0);
    Settle();
  }
  int32_t AddBar(const char16_t* database, const char16_t* className, const char16_t* specific) {
    Weldment::mvmBarFullInfo bar;
    bar.material_db_name = database;
    bar.general_name = className;
    bar.specific_name = specific;
    bar.name = specific;
    bar.density = 7.85;
    bar.stock_type = 4;
    bar.standard = u"EN";
    bar.shape = u"IPE";
    bar.size = u"100";
    bar.structural_stock_type = 1;
    bar.unitlength = 6000;
    bar.cost = 10;
    real->AddBar(bar);
    return bar.specific_id;
  }
  int32_t AddSaw(const char16_t* name) {
    Weldment::mvmCutMachineInfo machine;
    machine.name = name;
    machine.machine_cost = 40;
    real->SetEndCutMachine(machine);
    return machine.id;
  }
  int32_t AddEndCut(int32_t specific, int32_t machine, double speed) {
    Weldment::mvmEndCutOperationCostFullInfo cost;
    cost.specific_id = specific;
    cost.machine_id = machine;
    cost.surface_speed = speed;
    real->SetEndCutOperationCost(cost);
    return cost.id;
  }
  double Speed(int32_t id) {
    auto record = real->GetEndCutOperationCostFull(id);
    return record ? record->surface_speed : -999.0;
  }
  int Rows() {
    int count = 0;
    auto reader = real->GetEndCutOperationCostTable(0, 0, 0);
    while (reader && reader->GetNext()) ++count;
    return count;
  }
  int32_t s235 = 0, s355 = 0, almg = 0, s460 = 0, barsClass = 0, lightClass = 0, sawA = 0, sawB = 0;
  int32_t s235A = 0, s235B = 0, s355A = 0, almgB = 0;
};

// The fixture's template with plates and cutting times:
//   plates: Steel 1 of 2 and 5, Steel 2 of 2.000000001 (a second Thickness row that shows as 2.0000),
//   Alu 1 of 3;
//   cutting machines "Laser" and "Plasma";
//   rows Steel 1/Laser/2 0.004, Steel 1/Plasma/5 1.25, Steel 2/Laser/2.000000001 1.5, Alu 1/Plasma/3 2.25.
struct Plates : OperationPageTemplate {
  explicit Plates(bool withRows = true) {
    plateStockTypeId = real->GetStockTypeId(2);
    steel1Thin = AddPlate(steel1, 2.0);
    steel1Thick = AddPlate(steel1, 5.0);
    steel2Thin = AddPlate(steel2, 2.000000001);
    alu1Plate = AddPlate(alu1, 3.0);
    laser = AddCutter(u"Laser");
    plasma = AddCutter(u"Plasma");
    if (withRows) {
      steel1Laser = AddCut(steel1, laser, steel1Thin, 0.004);
      steel1Plasma = AddCut(steel1, plasma, steel1Thick, 1.25);
      steel2Laser = AddCut(steel2, laser, steel2Thin, 1.5);
      alu1Plasma = AddCut(alu1, plasma, alu1Plate, 2.25);
    }
    Settle();
  }
  // The thickness id of the new plate.
  int32_t AddPlate(int32_t materialId, double thickness) {
    auto material = real->GetMaterialFull(materialId);
    Weldment::mvmPlateFullInfo plate;
    static_cast<Weldment::mvmMaterialFullInfo&>(plate) = *material;
    plate.stock_material_id = materialId;
    plate.stock_type_id = plateStockTypeId;
    plate.stock_type = 2;
    plate.cost = 4;
    plate.thickness = thickness;
    real->AddPlate(plate);
    return plate.thickness_id;
  }
  int32_t AddCutter(const char16_t* name) {
    Weldment::mvmCutMachineInfo machine;
    machine.name = name;
    machine.machine_cost = 60;
    real->SetCutOperation(machine);
    return machine.id;
  }
  int32_t AddCut(int32_t material, int32_t machine, int32_t thickness, double time) {
    Weldment::mvmCutMachineCostInfo cost;
    cost.material_id = material;
    cost.machine_id = machine;
    cost.thickness_id = thickness;
    cost.stock_type_id = plateStockTypeId;
    cost.time_per_cut_length = time;
    real->SetCutOperationCost(cost);
    return cost.id;
  }
  double Time(int32_t id) {
    auto record = real->GetCutOperationCostById(id, 0);
    return record ? record->time_per_cut_length : -999.0;
  }
  int Rows() {
    int count = 0;
    auto reader = real->GetCutOperationCostTable(0, 0, 0, 0);
    while (reader && reader->GetNext()) ++count;
    return count;
  }
  int32_t plateStockTypeId = 0;
  int32_t steel1Thin = 0, steel1Thick = 0, steel2Thin = 0, alu1Plate = 0, laser = 0, plasma = 0;
  int32_t steel1Laser = 0, steel1Plasma = 0, steel2Laser = 0, alu1Plasma = 0;
};

}  // namespace Weldment::machiningoperationpagefixture
