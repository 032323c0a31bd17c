// The molding process's time, cost and setup, and its record.
#include "AdditiveFeature.h"

#include <memory>

#include "FormulaText.h"
#include "MachiningTemplateInterface.h"
#include "MoldMachineInfo.h"
#include "TemplateErrorException.h"
#include "mvmTemplateInfo.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

constexpr int32_t kAdditivePlasticKind = 4;
constexpr int32_t kAdditiveCastingKind = 5;

// The owner's own kind, also while a user-entered total replaces its cost.
int32_t AdditiveOwnerKind(GeneralBodyInterface* owner) {
  const int32_t kind = owner->GetBodyKind();
  return kind == 2 ? owner->GetClassKind() : kind;
}

std::unique_ptr<MoldMachineInfo> AdditiveMoldMachine(MachiningTemplateInterface* machiningTemplate, int32_t id,
                                                     bool plastic) {
  if (!machiningTemplate || id == 0) return nullptr;
  try {
    return machiningTemplate->GetMoldMachine(id, plastic);
  } catch (const TemplateErrorException&) {
    return nullptr;
  }
}

}  // namespace

AdditiveFeature::AdditiveFeature(GeneralBodyInterface* body) : owner(body) {}

AdditiveFeature::AdditiveFeature(const AdditiveFeature& source, GeneralBodyInterface* body)
    : owner(body),
      firstText(source.firstText),
      calculationText(source.calculationText),
      name(source.name),
      machineId(source.machineId),
      cost(source.cost),
      costOverride(source.costOverride),
      processTime(source.processTime),
      hasSetup(source.hasSetup),
      setupValue(source.setupValue),
      setupMachineId(source.setupMachineId) {}

mvuStreamWriter& AdditiveFeature::Write(mvuStreamWriter& writer) {
  writer << machineId << firstText << calculationText << name << processTime << costOverride << hasSetup;
  if (hasSetup) writer << setupValue << setupText << setupMachineId << setupTime;
  return writer;
}

mvuStreamReader& AdditiveFeature::Read(mvuStreamReader& reader) {
  reader >> machineId >> firstText >> calculationText >> name >> processTime >> costOverride >> hasSetup;
  if (hasSetup) reader >> setupValue >> setupText >> setupMachineId >> setupTime;
  return reader;
}

void AdditiveFeature::ResetFeature() {
  calculationText.Empty();
  machineId = 0;
  cost = 0.0;
  if (hasSetup) {
    setupValue = -1.0;
    setupMachineId = 0;
  }
}

double AdditiveFeature::CycleTimePerPart(const MoldedData& data, int32_t quantity) {
  int32_t divisor = 0;
  if (quantity > 0 && owner->GetTotalQuantity() == owner->GetLotSize()) {
    divisor = quantity;
  } else if (owner->GetLotSize() >= 1) {
    divisor = owner->GetLotSize();
  }
  return divisor > 0 ? data.cycleTime / divisor : 0.0;
}

void AdditiveFeature::Compute(int32_t quantity) {
  if (!owner) return;
  cost = 0.0;
  processTime = 0.0;
  calculationText.Empty();
  const int32_t kind = AdditiveOwnerKind(owner);
  if (kind != kAdditivePlasticKind && kind != kAdditiveCastingKind) return;
  const bool plastic = kind == kAdditivePlasticKind;
  const bool shopRateApplied = owner->IsShopRateApplied();
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = owner->GetMachiningTemplate();
  if (machiningTemplate && machineId == 0) {
    try {
      machineId = machiningTemplate->GetMoldDefaultMachineId(plastic);
    } catch (const TemplateErrorException&) {
      machineId = 0;
    }
  }
  double machineRate = 0.0;
  double laborRate = 0.0;
  if (std::unique_ptr<MoldMachineInfo> machine = AdditiveMoldMachine(machiningTemplate.get(), machineId, plastic)) {
    machineRate = machine->machine_cost;
    laborRate = machine->labor_cost;
  }
  const double rate = shopRateApplied ? owner->GetShopRate() : machineRate + laborRate;
  const MoldedData data = owner->GetMoldedData();
  // A plastic part with the computed cooling time needs the material's thermal data, which the material
  // manager does not hand out yet: its time stays 0.
  if (!plastic || data.calculationMethod != 0) processTime = CycleTimePerPart(data, quantity);
  cost = rate * processTime;
  if (HasCostOverride()) {
    cost = costOverride;
    FormatCurrency(calculationText, costOverride);
  } else {
    bool protectedCopy = false;
    try {
      std::unique_ptr<mvmTemplateInfo> info = machiningTemplate ? machiningTemplate->GetTemplateInfo() : nullptr;
      protectedCopy = info && info->protected_copy;
    } catch (const TemplateErrorException&) {
      protectedCopy = false;
    }
    if (!protectedCopy) {
      FormatTimeCostFormula(calculationText, cost, processTime * 60.0, machineRate, laborRate, owner->GetShopRate(),
                            shopRateApplied ? 1 : 0);
    }
  }
  hasSetup = true;
  setupMachineId = machineId;
  ComputeMoldSetup(quantity);
}

void AdditiveFeature::ComputeMoldSetup(int32_t quantity) {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = owner ? owner->GetMachiningTemplate() : nullptr;
  if (!machiningTemplate) return;
  const bool plastic = AdditiveOwnerKind(owner) == kAdditivePlasticKind;
  std::unique_ptr<MoldMachineInfo> machine = AdditiveMoldMachine(machiningTemplate.get(), setupMachineId, plastic);
  if (!machine) return;
  double minutes = machine->operation_setup_time;
  int32_t divisor = 1;
  if (machine->setup_distribution == 0) divisor = owner->GetTotalQuantity();
  if (machine->setup_distribution == 1) divisor = owner->GetLotSize();
  if (quantity > 0 && owner->GetLotSize() == owner->GetTotalQuantity() && machine->setup_distribution != 2) {
    divisor = quantity;
  }
  if (divisor > 0) minutes /= divisor;
  setupTime = minutes;
  setupValue = (machine->machine_cost + machine->labor_cost) * minutes / 60.0;
}

double AdditiveFeature::GetSetupCostForQuantity(int32_t quantity) {
  if (!owner) return 0.0;
  const double keptValue = setupValue;
  const double keptTime = setupTime;
  ComputeMoldSetup(quantity);
  const double value = setupValue;
  setupValue = keptValue;
  setupTime = keptTime;
  return value;
}

double AdditiveFeature::GetCostForQuantity(int32_t quantity) {
  if (!owner) return 0.0;
  if (owner->GetTotalQuantity() != owner->GetLotSize()) return cost;
  const double keptCost = cost;
  const CString keptFirst = firstText;
  const CString keptText = calculationText;
  const double keptTime = processTime;
  const double keptSetupValue = setupValue;
  const double keptSetupTime = setupTime;
  const bool keptHasSetup = hasSetup;
  const int32_t lotSize = owner->GetLotSize();
  owner->SetLotSize(quantity);
  Compute(quantity);
  const double result = cost;
  cost = keptCost;
  firstText = keptFirst;
  calculationText = keptText;
  processTime = keptTime;
  setupValue = keptSetupValue;
  setupTime = keptSetupTime;
  hasSetup = keptHasSetup;
  owner->SetLotSize(lotSize);
  return result;
}

}  // namespace Weldment
