// The setups of a cut machine.
#include "mvmCutMachineSetups.h"

#include "FormulaText.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "mvmCutMachineInfo.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupRegistration.h"
#include "mvmStockMaterial.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

template <class Feature, mvcSetupCostTypeEnum kind>
bool mvmCutMachineSetup<Feature, kind>::Update() {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = this->Template();
  // The machine id only gates the pricing; the row is found through sourceId.
  if (!machiningTemplate || machineId == 0) return cost > 0.0;
  MachiningBodyInterface* body = this->Body();
  mvmStockMaterial* material = body->GetStockMaterial();
  const int32_t materialId = material ? material->GetMaterialId() : 0;
  double t = 0.0;
  const std::unique_ptr<mvmCutMachineInfo> machine = FindMachine(*machiningTemplate, materialId, t);
  if (!machine) return cost > 0.0;
  // A quantity or lot size of 0 leaves the time undivided.
  if (machine->setup_distribution == 0 && body->GetTotalQuantity() > 0) {
    t /= body->GetTotalQuantity();
  } else if (machine->setup_distribution == 1 && body->GetLotSize() > 0) {
    t /= body->GetLotSize();
  }
  time = t;
  cost = (machine->machine_cost + machine->labor_cost) * t / 60.0;
  FormatSumTimesValueFormula(costText, cost, machine->machine_cost, machine->labor_cost, t);
  if (userCost >= 0.0) {
    cost = userCost;
    costText = FormatMoney(cost, 2);
  }
  return cost > 0.0;
}

template <class Feature, mvcSetupCostTypeEnum kind>
mvuStreamWriter& mvmCutMachineSetup<Feature, kind>::Write(mvuStreamWriter& writer) {
  writer << cost << userCost << costText << sourceId << machineId << this->groupName;
  return writer;
}

template <class Feature, mvcSetupCostTypeEnum kind>
mvuStreamReader& mvmCutMachineSetup<Feature, kind>::Read(mvuStreamReader& reader) {
  reader >> cost >> userCost >> costText >> sourceId;
  if (reader.GetVersion() >= 4) reader >> machineId;
  if (reader.GetVersion() >= 7) reader >> this->groupName;
  return reader;
}

// The end-cut cost row of the machine for the material names the end-cut machine; its setup time is the
// machine's first time value.
std::unique_ptr<mvmCutMachineInfo> mvmEndCutFeatureSetup::FindMachine(MachiningTemplateInterface& machiningTemplate,
                                                                      int32_t materialId, double& minutes) {
  const std::unique_ptr<mvmEndCutOperationCostInfo> row = machiningTemplate.GetEndCutOperationCost(sourceId, materialId);
  if (!row) return nullptr;
  std::unique_ptr<mvmCutMachineInfo> machine = machiningTemplate.GetEndCutMachine(row->id_machine);
  if (machine) minutes = machine->setup_time;
  return machine;
}

// The cut-operation cost row names the cut operation; a cut operation keeps its first time value as the
// load and unload time.
std::unique_ptr<mvmCutMachineInfo> mvmCutPathSetupCost::FindMachine(MachiningTemplateInterface& machiningTemplate,
                                                                    int32_t materialId, double& minutes) {
  const std::unique_ptr<mvmCutMachineCostInfo> row = machiningTemplate.GetCutOperationCostById(sourceId, materialId);
  if (!row) return nullptr;
  std::unique_ptr<mvmCutMachineInfo> machine = machiningTemplate.GetCutOperation(row->machine_id);
  if (machine) minutes = machine->load_unload_time;
  return machine;
}

namespace {

const bool kCutMachineSetupsRegistered[] = {
    RegisterSetup<mvmEndCutFeatSetupFactory, mvmEndCutFeatureSetup, mvmEndCutFeatureInterface&>(
        mvcSetupCostTypeEnum::EndCutSetup),
    RegisterSetup<mvmCutPathSetupFactory, mvmCutPathSetupCost, mvmCutPathFeatInterface&>(
        mvcSetupCostTypeEnum::CutPathSetup),
};

}  // namespace

}  // namespace Weldment
