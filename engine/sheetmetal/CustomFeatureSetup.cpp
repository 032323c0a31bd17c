// The setup of a fixed feature cost of the costing options, and its registration.
#include "CustomFeatureSetup.h"

#include "CostingOptionsInterface.h"
#include "FormulaText.h"
#include "MachiningTexts.h"
#include "SheetMetalBodyInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Supplies the setup charge that goes with a fixed bend, hem or library-feature cost, and
// registers its create, copy and destroy functions with the setup factory during static
// initialisation. Update asks the body's costing options whether the charge still applies and
// builds its name. GetCost and GetCostText spread the setup cost over the lot unless a user cost
// replaces it, and Write and Read carry the values through a versioned record.
constexpr uint32_t kCustomSetupSuffixText = 3055;
constexpr uint32_t kCustomBendText = 3266;
constexpr uint32_t kCustomHemText = 3268;
constexpr uint32_t kCustomLibraryFeatureText = 3270;

mvcSetupCostInterface* CreateCustomFeatureSetup(mvcCustomSetupTypeEnum type, SheetMetalBodyInterface* body) {
  return new CustomFeatureSetup(type, body);
}
// Gives null when the source is another class of setup. The kind passed in replaces the source's
// own.
mvcSetupCostInterface* CopyCustomFeatureSetup(mvcSetupCostInterface* source, mvcCustomSetupTypeEnum type,
                                              SheetMetalBodyInterface*) {
  auto* setup = dynamic_cast<CustomFeatureSetup*>(source);
  return setup ? new CustomFeatureSetup(*setup, type) : nullptr;
}
void DestroyCustomFeatureSetup(mvcSetupCostInterface* setup) { delete setup; }

const bool kCustomFeatureSetupRegistered = CustomFeatureSetup::Register();

}  // namespace

CustomFeatureSetup::CustomFeatureSetup(mvcCustomSetupTypeEnum type, SheetMetalBodyInterface* body)
    : body(body), customSetupType(static_cast<int32_t>(type)) {}

CustomFeatureSetup::CustomFeatureSetup(const CustomFeatureSetup& source, mvcCustomSetupTypeEnum type)
    : mvcSetupCostInterface(),
      SetupCostBaseInterface(),
      body(source.body),
      setupCost(source.setupCost),
      userCost(source.userCost),
      customSetupType(static_cast<int32_t>(type)),
      groupName(source.groupName) {}

bool CustomFeatureSetup::Register() {
  // The function-local static runs the registration once, however often Register is called; later
  // calls return the first result.
  static const bool registered = CustomFeatureSetupFactory::Instance().Register(
      mvcSetupCostTypeEnum::SheetMetalFeatureSetup, &CreateCustomFeatureSetup, &DestroyCustomFeatureSetup,
      &CopyCustomFeatureSetup);
  (void)kCustomFeatureSetupRegistered;
  return registered;
}

bool CustomFeatureSetup::Update() {
  CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr;
  // With no body or no options to ask, the setup counts as valid and keeps the name it has.
  if (!options) return true;
  int switchValue = 0;
  uint32_t textId = 0;
  switch (customSetupType) {
    case 0:
      switchValue = options->GetUseCustomBendCost();
      textId = kCustomBendText;
      break;
    case 1:
      switchValue = options->GetUseCustomHemCost();
      textId = kCustomHemText;
      break;
    case 2:
      switchValue = options->GetUseCustomLibraryFeatureCost();
      textId = kCustomLibraryFeatureText;
      break;
    default:
      return true;
  }
  // Exactly 1 means on. When the switch is off, the method returns before the name is rebuilt, so
  // the old name stays.
  if (switchValue != 1) return false;
  name = LoadEngineText(textId) + u" " + LoadEngineText(kCustomSetupSuffixText);
  return true;
}

// A user cost is returned whole, while the setup cost is shared by the lot: 50 over a lot of 20
// gives 2.5.
double CustomFeatureSetup::GetCost() const {
  if (HasUserCost()) return userCost;
  const int32_t lotSize = body ? body->GetLotSize() : 0;
  // A lot of no parts carries no setup: never a division by 0.
  return lotSize >= 1 ? setupCost / lotSize : 0.0;
}

// A user cost is shown even for a protected template; the formula is not, and the text then stays
// empty.
CString CustomFeatureSetup::GetCostText() const {
  CString text;
  if (HasUserCost()) {
    FormatCurrency(text, userCost);
  } else if (body && !body->GetTemplateInfo().protected_copy) {
    FormatSetupCostShareFormula(text, setupCost, body->GetLotSize());
  }
  return text;
}

mvuStreamWriter& CustomFeatureSetup::Write(mvuStreamWriter& writer) {
  writer << setupCost << userCost << name << customSetupType << groupName;
  return writer;
}

// Fields must be read in the order Write stores them. What an older record lacks keeps its present
// value: version 3 ends after the name, and version 6 adds the kind but no group name.
mvuStreamReader& CustomFeatureSetup::Read(mvuStreamReader& reader) {
  reader >> setupCost >> userCost;
  if (reader.GetVersion() > 2) reader >> name;
  if (reader.GetVersion() > 5) reader >> customSetupType;
  if (reader.GetVersion() >= 7) reader >> groupName;
  return reader;
}

}  // namespace Weldment
