// A setup-only template row of a sheet-metal body, and its registration.
#include "SheetMetalTemplateSetupCost.h"

#include "FormulaText.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {
namespace SheetMetal {

namespace {

// Makes a row for the factory with only the id and the body set. The row's name, cost and text
// come from the template on the first Refresh; until then GetCost answers 0.
mvcSetupCostInterface* CreateSheetMetalTemplateSetup(int32_t rowId, SheetMetalBodyInterface* body) {
  return new TemplateSetupCost(rowId, body);
}
mvcSetupCostInterface* CopySheetMetalTemplateSetup(mvcSetupCostInterface* source, int32_t,
                                                   SheetMetalBodyInterface* body) {
  // A null source, or a setup of another type, gives no copy instead of a half-filled one.
  auto* setup = dynamic_cast<TemplateSetupCost*>(source);
  return setup ? new TemplateSetupCost(*setup, body) : nullptr;
}
void DestroySheetMetalTemplateSetup(mvcSetupCostInterface* setup) { delete setup; }

// Initialising this constant registers the kind with the factory, with no explicit call needed
// elsewhere.
const bool kSheetMetalTemplateSetupRegistered = TemplateSetupCost::Register();

}  // namespace

TemplateSetupCost::TemplateSetupCost(int32_t setupRowId, SheetMetalBodyInterface* body)
    : setupRowId(setupRowId), body(body) {}

TemplateSetupCost::TemplateSetupCost(const TemplateSetupCost& source, SheetMetalBodyInterface* body)
    : mvcSetupCostInterface(),
      SetupCostBaseInterface(),
      setupRowId(source.setupRowId),
      userCost(source.userCost),
      setupCost(source.setupCost),
      groupName(source.groupName),
      costText(source.costText),
      body(body) {}

bool TemplateSetupCost::Register() {
  // The function-local static makes the factory see one registration however often Register is
  // called; later calls answer the first result.
  static const bool registered = TemplateSetupFactory::Instance().Register(
      mvcSetupCostTypeEnum::TemplateSetup, &CreateSheetMetalTemplateSetup, &DestroySheetMetalTemplateSetup,
      &CopySheetMetalTemplateSetup);
  (void)kSheetMetalTemplateSetupRegistered;
  return registered;
}

bool TemplateSetupCost::Refresh(bool alwaysIncludedOnly) {
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  // Without a body or its costing nothing is touched, so the last costs stay. A gone row, below,
  // resets them.
  if (!costing) return false;
  std::unique_ptr<SetupCostInfo> row = costing->GetSetupCost(setupRowId);
  if (!row || (alwaysIncludedOnly && !row->always_include)) {
    userCost = -1.0;
    setupCost = -1.0;
    return false;
  }
  const int32_t lotSize = body->GetLotSize();
  const int32_t totalQuantity = body->GetTotalQuantity();
  // With a setup cost of 50, a lot of 10 and an order of 25, distribution 1 gives 5 per part and
  // distribution 0 gives 2. Other values keep the full 50.
  setupCost = row->setup_cost;
  name = row->name;
  // An empty lot or order carries no setup: never a division by 0.
  if (row->setup_distribution == 1) setupCost = lotSize > 0 ? setupCost / lotSize : 0.0;
  else if (row->setup_distribution == 0) setupCost = totalQuantity > 0 ? setupCost / totalQuantity : 0.0;
  // The user's cost is taken as it stands, never divided by lot or order.
  if (HasUserCost()) setupCost = userCost;
  if (HasUserCost()) {
    FormatCurrency(costText, GetCost());
  } else if (!body->GetTemplateInfo().protected_copy) {
    // The formula text gets both the share and the undivided row cost. For a protected copy the
    // text stays as it was.
    FormatSetupCostPerPartFormula(costText, GetCost(), row->setup_cost, lotSize, totalQuantity,
                                  row->setup_distribution, 0);
  }
  return true;
}

mvuStreamWriter& TemplateSetupCost::Write(mvuStreamWriter& writer) {
  writer << setupRowId << userCost << setupCost << name << costText << groupName;
  return writer;
}

mvuStreamReader& TemplateSetupCost::Read(mvuStreamReader& reader) {
  reader >> setupRowId >> userCost >> setupCost >> name >> costText;
  // Older records end at the cost text; reading a group name there would consume what follows in
  // the stream.
  if (reader.GetVersion() >= 7) reader >> groupName;
  return reader;
}

}  // namespace SheetMetal
}  // namespace Weldment
