// The setup of a template operation used by a sheet-metal body's features, and its registration.
#include "AutoFeatureSetup.h"

#include "FormulaText.h"
#include "MachiningTexts.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "mvcFeatureInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Works out what setting up one template operation costs a sheet-metal body. Compute looks up the
// operation or its machine in the body's template, depending on the template's input method, and
// stores cost, time and name. GetCost turns the stored cost into a figure per part and GetCostText
// writes it as a formula, so both rely on an earlier Compute. A user cost of 0 or more takes
// precedence in both. The factory receives the create, destroy and copy functions during static
// initialisation.
constexpr uint32_t kAutoSetupSuffixText = 3055;
constexpr int32_t kCostsInput = 0;
constexpr int32_t kMachinesInput = 1;

// Machines whose setup is priced as time at the hourly rates. Compute stores their cost already
// per part and GetCost returns it undivided, so both must use this same test or the lot would be
// divided out twice or not at all.
bool IsCuttingMachine(int32_t type) { return type == 1 || type == 2; }

mvcSetupCostInterface* CreateAutoFeatureSetup(int32_t operationId, SheetMetalBodyInterface* body) {
  return new AutoFeatureSetup(operationId, body);
}
// A copy stays with the body of its source.
mvcSetupCostInterface* CopyAutoFeatureSetup(mvcSetupCostInterface* source, int32_t, SheetMetalBodyInterface*) {
  // A source of another type gives null instead of a copy. The new object is the caller's until it
  // goes back through DestroyAutoFeatureSetup.
  auto* setup = dynamic_cast<AutoFeatureSetup*>(source);
  return setup ? new AutoFeatureSetup(*setup) : nullptr;
}
void DestroyAutoFeatureSetup(mvcSetupCostInterface* setup) { delete setup; }

// Its initialiser performs the registration while statics are built; the static inside Register
// makes later calls return the first answer without registering again.
const bool kAutoFeatureSetupRegistered = AutoFeatureSetup::Register();

}  // namespace

AutoFeatureSetup::AutoFeatureSetup(int32_t operationId, SheetMetalBodyInterface* body)
    : body(body), operationId(operationId) {}

// The name is left out because TakeName asks the body for the feature that uses this very object,
// and the copy may serve another one.
AutoFeatureSetup::AutoFeatureSetup(const AutoFeatureSetup& source)
    : mvcSetupCostInterface(),
      SetupCostBaseInterface(),
      body(source.body),
      setupCost(source.setupCost),
      setupTime(source.setupTime),
      userCost(source.userCost),
      operationId(source.operationId),
      groupName(source.groupName) {}

bool AutoFeatureSetup::Register() {
  static const bool registered = AutoFeatureSetupFactory::Instance().Register(
      mvcSetupCostTypeEnum::SheetMetalFeatureSetup, &CreateAutoFeatureSetup, &DestroyAutoFeatureSetup,
      &CopyAutoFeatureSetup);
  (void)kAutoFeatureSetupRegistered;
  return registered;
}

// The name of the feature that uses this setup wins; the operation's or machine's name is taken
// only when the body knows no such feature.
void AutoFeatureSetup::TakeName(const CString& sourceName) {
  const mvcFeatureInterface* feature = body ? body->GetSetupFeature(this) : nullptr;
  name = feature ? feature->GetName() : sourceName;
  name += u" ";
  name += LoadEngineText(kAutoSetupSuffixText);
}

bool AutoFeatureSetup::Compute(int32_t quantity) {
  // Cleared first because only the cutting-machine branch sets a time; the other branches leave it
  // at 0.
  setupTime = 0.0;
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return false;
  if (operationId == 0) {
    setupCost = 0.0;
    return false;
  }
  const int32_t method = costing->GetInputMethod();
  if (method == kCostsInput) {
    if (std::unique_ptr<mvcOperationInfo> operation = costing->GetOperation(operationId)) {
      TakeName(operation->name);
      setupCost = operation->setup_cost;
      // Quantity 0, which Update passes, keeps the full setup cost here, and GetCost then spreads
      // it over the lot.
      if (quantity != 0) setupCost /= quantity;
    }
  } else if (method == kMachinesInput) {
    if (std::unique_ptr<mvcMachineInfo> machine = costing->GetOperationMachine(operationId)) {
      TakeName(machine->name);
      const double rates = machine->machine_cost + machine->labor_cost;
      if (IsCuttingMachine(machine->type)) {
        const int32_t totalQuantity = body->GetTotalQuantity();
        const int32_t lotSize = body->GetLotSize();
        double time = machine->setup_time;
        // Distribution 0 spreads the time over the total quantity, 1 over the lot, and another
        // value leaves it whole. With a setup time of 60, distribution 1, a lot of 20 and rates
        // adding up to 40, the time is 3 and the cost 3 * 40 / 60 = 2.00 per part.
        if (machine->setup_distribution == 0 && totalQuantity > 0) time /= totalQuantity;
        if (machine->setup_distribution == 1 && lotSize > 0) time /= lotSize;
        setupCost = time * rates / 60.0;
        setupTime = time;
        // An asked quantity replaces the body's own, starting again from the undivided setup time:
        // 60 / 100 * 40 / 60 = 0.40 for 100 parts. With distribution 1 this applies only when one
        // lot makes up the whole order; otherwise the cost per lot stands. setupTime keeps the
        // body's own quantities either way.
        if (quantity != 0 &&
            (machine->setup_distribution == 0 || (machine->setup_distribution == 1 && lotSize == totalQuantity)))
          setupCost = machine->setup_time / quantity * rates / 60.0;
      } else if (machine->type == 4 || machine->type == 8) {
        // These types take the setup cost entered for the operation, not time at rates, so the
        // machine supplies only the name.
        if (std::unique_ptr<mvcOperationInfo> operation = costing->GetOperation(operationId)) {
          setupCost = operation->setup_cost;
          if (quantity > 0 && operation->setup_distribution == 0) setupCost /= quantity;
        }
      }
    }
  }
  return operationId != 0 && setupCost > 0.0;
}

double AutoFeatureSetup::GetCostForQuantity(int32_t quantity) {
  if (HasUserCost()) return GetCost();
  const double keptCost = setupCost, keptTime = setupTime;
  const CString keptName = name;
  Compute(quantity);
  // Must sit between Compute and the restore, since GetCost reads the setupCost that Compute has
  // just replaced.
  const double cost = GetCost();
  setupCost = keptCost;
  setupTime = keptTime;
  name = keptName;
  return cost;
}

double AutoFeatureSetup::GetCost() const {
  if (HasUserCost()) return userCost;
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return 0.0;
  const int32_t lotSize = body->GetLotSize();
  // A lot of no parts carries no setup: never a division by 0.
  const double perLot = lotSize >= 1 ? setupCost / lotSize : 0.0;
  switch (costing->GetInputMethod()) {
    case kCostsInput:
      return perLot;
    case kMachinesInput: {
      // The stored cost alone does not tell whether it is per part, so the machine type is looked
      // up again. A cost of 50 with a lot of 25 gives 2.00 for a type that is not cutting, and
      // stays 50 for one that is.
      std::unique_ptr<mvcMachineInfo> machine = costing->GetOperationMachine(operationId);
      if (!machine) return 0.0;
      return IsCuttingMachine(machine->type) ? setupCost : perLot;
    }
    default:
      return 0.0;
  }
}

CString AutoFeatureSetup::GetCostText() const {
  CString text;
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return text;
  if (HasUserCost()) {
    FormatCurrency(text, userCost);
    return text;
  }
  // A protected template shows no formula, which would spell out its costs and rates; a user's own
  // cost has already been returned above.
  if (body->GetTemplateInfo().protected_copy) return text;
  const int32_t lotSize = body->GetLotSize();
  const int32_t method = costing->GetInputMethod();
  if (method == kCostsInput) {
    FormatSetupCostShareFormula(text, setupCost, lotSize);
  } else if (method == kMachinesInput) {
    std::unique_ptr<mvcMachineInfo> machine = costing->GetOperationMachine(operationId);
    if (machine && IsCuttingMachine(machine->type)) {
      // Follows the distribution rule of Compute, so that the formula shows the division behind
      // setupCost.
      const int32_t divisor = machine->setup_distribution == 0   ? body->GetTotalQuantity()
                              : machine->setup_distribution == 1 ? lotSize
                                                                 : 1;
      FormatLotSetupCostFormula(text, setupCost, machine->machine_cost, machine->labor_cost,
                                machine->setup_time / 60.0, divisor);
    } else if (machine) {
      FormatSetupCostShareFormula(text, setupCost, lotSize);
    }
  }
  return text;
}

mvuStreamWriter& AutoFeatureSetup::Write(mvuStreamWriter& writer) {
  writer << setupCost << userCost << operationId << name << groupName << setupTime;
  return writer;
}

mvuStreamReader& AutoFeatureSetup::Read(mvuStreamReader& reader) {
  reader >> setupCost >> userCost;
  // Older streams end earlier, and a field they lack keeps the value it had. The order must match
  // Write, so a new field goes last in both, behind its own version test.
  if (reader.GetVersion() > 2) reader >> operationId >> name;
  if (reader.GetVersion() > 6) reader >> groupName;
  if (reader.GetVersion() > 13) reader >> setupTime;
  return reader;
}

}  // namespace Weldment
