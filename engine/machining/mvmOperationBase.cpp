// The shared part of every machining operation: overrides, rate and cost rule, unit conversion of row
// values, candidate machines and the row choice.
#include "mvmOperationBase.h"

#include <cmath>
#include <utility>

#include "FormulaText.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "mvmCostingRun.h"
#include "mvmDrillMachineCostInfo.h"
#include "mvmFeatureInterface.h"
#include "mvmMachineInfo.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmStockMaterial.h"
#include "mvmTurnMachineCostInfo.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// mvuConvertLength's codes: 0 millimetre, 2 metre, 3 inch. The template's units are 0 inch, 1 millimetre.
constexpr int kLengthMillimetre = 0;
constexpr int kLengthMetre = 2;
constexpr int kLengthInch = 3;

}  // namespace

// Null as long as no feature is set; the callers below test for it and fall back to no template,
// material 0 or the machine's own rate.
MachiningBodyInterface* mvmOperationBase::GetBody() const {
  return feature ? feature->GetBody() : nullptr;
}

// Every operation's search goes through here: a costing run holds the template's reads from the first one.
std::shared_ptr<MachiningTemplateInterface> mvmOperationBase::GetTemplate() const {
  MachiningBodyInterface* body = GetBody();
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  mvmCostingRun::HoldReads(machiningTemplate);
  return machiningTemplate;
}

// Material 0 stands for a body without stock material, or for no body; the row reads are then made
// with 0.
int32_t mvmOperationBase::GetMaterialId() const {
  MachiningBodyInterface* body = GetBody();
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  return material ? material->GetMaterialId() : 0;
}

double mvmOperationBase::ToTemplateUnits(double metres) const { return ToTemplateUnits(GetTemplate(), metres); }

// A length in metres comes back in the template's unit: 0.0254 gives 1 for an inch template and
// 25.4 for a millimetre one. Missing template info and any other unit both give 0.0, so a caller
// can't tell these from a true zero length.
double mvmOperationBase::ToTemplateUnits(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate,
                                         double metres) const {
  const std::shared_ptr<const mvmTemplateInfo> info = mvmCostingRun::TemplateInfo(machiningTemplate);
  if (!info) return 0.0;
  if (info->units == 0) return mvuConvertLength(kLengthMetre, kLengthInch, metres);
  if (info->units == 1) return mvuConvertLength(kLengthMetre, kLengthMillimetre, metres);
  return 0.0;
}

namespace {

// Converts in place; false (nothing touched) without template info.
bool ConvertRowValues(const mvmTemplateInfo* info, double rowS, double& S,
                      std::initializer_list<std::pair<double, double*>> lengths) {
  if (!info) return false;
  // Other units take the lengths as they are (and leave S alone).
  double factor = 1.0;
  // S does not follow the lengths in a millimetre template. There a D of 10 becomes 0.01 while an
  // S of 120 stays 120; in an inch template both are multiplied by 0.0254.
  if (info->units == 0) {
    factor = mvuLengthFactor(kLengthInch, kLengthMetre);
    S = rowS * factor;
  } else if (info->units == 1) {
    factor = mvuLengthFactor(kLengthMillimetre, kLengthMetre);
    S = rowS;
  }
  for (const auto& [value, destination] : lengths) *destination = value * factor;
  return true;
}

}  // namespace

bool mvmOperationBase::LoadRowValues(const mvmTurnMachineCostInfo& row, double& S, double& Fr, double& depth,
                                     double& H, double& r) const {
  const std::shared_ptr<const mvmTemplateInfo> info = mvmCostingRun::TemplateInfo(GetTemplate());
  return ConvertRowValues(info.get(), row.S, S, {{row.H, &H}, {row.Fr, &Fr}, {row.depth, &depth}, {row.r, &r}});
}

bool mvmOperationBase::LoadRowValues(const mvmMillMachineCostInfo& row, double& S, double& Fr, double& depth,
                                     double& D, double& r, double& toolEngagement) const {
  return LoadRowValues(GetTemplate(), row, S, Fr, depth, D, r, toolEngagement);
}

bool mvmOperationBase::LoadRowValues(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate,
                                     const mvmMillMachineCostInfo& row, double& S, double& Fr, double& depth,
                                     double& D, double& r, double& toolEngagement) const {
  const std::shared_ptr<const mvmTemplateInfo> info = mvmCostingRun::TemplateInfo(machiningTemplate);
  if (!ConvertRowValues(info.get(), row.S, S, {{row.D, &D}, {row.Fr, &Fr}, {row.depth, &depth}, {row.r, &r}}))
    return false;
  // Set only once the conversion has succeeded, so a false return leaves all the outputs
  // untouched. It is a ratio and takes no length factor.
  toolEngagement = row.tool_engagement_ratio;
  return true;
}

bool mvmOperationBase::LoadRowValues(const mvmDrillMachineCostInfo& row, double& S, double& Fr, double& D) const {
  const std::shared_ptr<const mvmTemplateInfo> info = mvmCostingRun::TemplateInfo(GetTemplate());
  return ConvertRowValues(info.get(), row.S, S, {{row.D, &D}, {row.Fr, &Fr}});
}

// Reading the candidates uses up machineChanged: the first call after a change gives just the
// chosen machine, and the next one asks the body again unless machineFixed holds the choice. Call
// it once per search and pass the result on, as SelectCostRowShape does. Without a body the list
// is empty.
std::vector<int32_t> mvmOperationBase::GetCandidateMachines() {
  if (machineChanged || machineFixed) {
    machineChanged = false;
    return {machineId};
  }
  MachiningBodyInterface* body = GetBody();
  std::vector<int32_t> ids;
  if (body) body->GetRequiredMachines(ids, false);
  return ids;
}

// An applied shop rate replaces the sum of machine and labour cost; it is not added to it.
double mvmOperationBase::GetHourlyRate(const mvmMachineInfo& machine) const {
  MachiningBodyInterface* body = GetBody();
  if (body && body->IsShopRateApplied()) return body->GetShopRate();
  return machine.machine_cost + machine.labor_cost;
}

void mvmOperationBase::ApplyCostRule(const mvmMachineInfo& machine) { ApplyCostRule(GetTemplate(), machine); }

void mvmOperationBase::ApplyCostRule(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate,
                                     const mvmMachineInfo& machine) {
  const double t = GetEffectiveTime();
  const double rate = GetHourlyRate(machine);
  // The time is in minutes and the rate per hour: 12 minutes at 90 give 12 / 60 * 90 = 18. A rate
  // of practically nothing gives a cost of 0.
  cost = rate > 1e-8 ? t / 60.0 * rate : 0.0;
  // A negative userCost means that none was entered, so an entered 0 counts and makes the
  // operation free. The text is then the amount alone, as no calculation stands behind it.
  if (userCost >= 0.0) {
    cost = userCost;
    CString text;
    FormatCurrency(text, userCost);
    formulaText = std::move(text);
    return;
  }
  const std::shared_ptr<const mvmTemplateInfo> info = mvmCostingRun::TemplateInfo(machiningTemplate);
  // The formula is built from the machine, labour and shop rates; for a protected template
  // formulaText stays as it was, while the cost computed above still holds.
  if (info && info->protected_copy) return;
  MachiningBodyInterface* body = GetBody();
  const double shopRate = body ? body->GetShopRate() : 0.0;
  const bool shopRateApplied = body && body->IsShopRateApplied();
  FormatTimeCostFormula(formulaText, cost, t, machine.machine_cost, machine.labor_cost, shopRate, shopRateApplied);
}

bool mvmOperationBase::SetTimeFromRemovalRate(double volume, double rate) {
  // Written as a negated comparison so that a rate that is not a number is turned away too, along
  // with zero and negative ones. The division below is then never reached with them.
  if (!(rate > kMinRemovalRate)) {
    time = 0.0;
    return false;
  }
  time = volume / rate;
  return true;
}

// Goes from the chosen row to its machine and adds that machine's two rates. The shop rate plays
// no part. No value comes back when the template, the row or the machine is missing, and the two
// conversions below then keep the old figure.
std::optional<double> mvmOperationBase::MachineRateOfRow() {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  if (!machiningTemplate) return std::nullopt;
  const std::optional<int32_t> rowMachine = ReadRow(*machiningTemplate, costRowId, GetMaterialId());
  if (!rowMachine) return std::nullopt;
  const std::shared_ptr<const mvmMachineInfo> machine = mvmCostingRun::Machine(machiningTemplate, *rowMachine);
  if (!machine) return std::nullopt;
  return machine->machine_cost + machine->labor_cost;
}

void mvmOperationBase::UpdateUserCostFromTime() {
  // The near-zero test has to come before the sign test: a rounding remainder such as -1e-9 then
  // means an entered zero, not "no user value".
  if (std::fabs(userTime) < 1e-8) {
    userCost = 0.0;
    return;
  }
  if (userTime < 0.0) {
    userCost = -1.0;
    return;
  }
  // 30 minutes at a rate of 80 make a user cost of 40; UpdateUserTimeFromCost turns 40 back into
  // 30.
  if (const std::optional<double> rate = MachineRateOfRow()) userCost = *rate * userTime / 60.0;
}

void mvmOperationBase::UpdateUserTimeFromCost() {
  if (std::fabs(userCost) < 1e-8) {
    userTime = 0.0;
    return;
  }
  if (userCost < 0.0) {
    userTime = -1.0;
    return;
  }
  // With a rate near zero no time can be worked out from the cost, so the time becomes 0 instead
  // of the result of a division by almost nothing.
  if (const std::optional<double> rate = MachineRateOfRow()) userTime = *rate > 1e-8 ? 60.0 * userCost / *rate : 0.0;
}

bool mvmOperationBase::SelectCostRowShape() {
  costRowId = 0;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  if (!machiningTemplate) return false;
  // The user's row counts only while the machine has not just been changed; after a change the
  // search below has to find a row for the new machine.
  if (userCostRowId != 0 && !machineChanged) costRowId = userCostRowId;
  const int32_t materialId = GetMaterialId();
  // The user's row may not exist for the current material, so it is read before it is relied on. A
  // failed read falls through to the search with costRowId back at 0.
  bool found = costRowId != 0 && ReadRow(*machiningTemplate, costRowId, materialId).has_value();
  if (!found) {
    costRowId = 0;
    const std::vector<int32_t> machines = GetCandidateMachines();
    // Template rules go first, and the general search runs only when they settle nothing. Both get
    // the same list, because a second GetCandidateMachines call could answer differently.
    found = ApplyTemplateRules(machines) || SearchRow(*machiningTemplate, machines, materialId);
  }
  if (!found) return false;
  TakeFoundRow();
  return true;
}

}  // namespace Weldment
