// The setups of bends, fillets and hems of a machined body.
#include "mvmValueOnlySetups.h"

#include "MachiningTexts.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupRegistration.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// Gives the value-only setups their source text and archive form, instantiates the template for
// bends, hems and fillets, and registers a factory for each kind. The template's out-of-class
// bodies are defined here, so a further kind needs its own explicit instantiation in this place as
// well as a registration.
template <class Feature, mvcSetupCostTypeEnum kind, uint32_t sourceTextId>
CString mvmValueOnlySetup<Feature, kind, sourceTextId>::GetSourceName() {
  return LoadEngineText(sourceTextId);
}

template <class Feature, mvcSetupCostTypeEnum kind, uint32_t sourceTextId>
mvuStreamWriter& mvmValueOnlySetup<Feature, kind, sourceTextId>::Write(mvuStreamWriter& writer) {
  // Read takes the fields back in exactly this order, so a change here must be matched there and
  // guarded by the version.
  writer << name << userCost << time << this->groupName;
  return writer;
}

template <class Feature, mvcSetupCostTypeEnum kind, uint32_t sourceTextId>
mvuStreamReader& mvmValueOnlySetup<Feature, kind, sourceTextId>::Read(mvuStreamReader& reader) {
  // An older archive has nothing consumed from it, so a newly built setup keeps time and userCost
  // at -1.0, which HasUserCost reads as not set.
  if (reader.GetVersion() >= 7) reader >> name >> userCost >> time >> this->groupName;
  return reader;
}

template class mvmValueOnlySetup<mvmFeatureInterface, mvcSetupCostTypeEnum::BendSetup, 3275>;
template class mvmValueOnlySetup<mvmFeatureInterface, mvcSetupCostTypeEnum::HemSetup, 3276>;
template class mvmValueOnlySetup<mvmFilletInterface, mvcSetupCostTypeEnum::FilletSetup, 3128>;

namespace {

// The array exists for its initialisers: building it runs the registrations during static
// initialisation.
const bool kValueOnlySetupsRegistered[] = {
    RegisterSetup<mvmBendFeatureSetupFactory, mvmBendSetupCost, mvmFeatureInterface&>(mvcSetupCostTypeEnum::BendSetup),
    RegisterSetup<mvmHemFeatureSetupFactory, mvmHemSetupCost, mvmFeatureInterface&>(mvcSetupCostTypeEnum::HemSetup),
    RegisterSetup<mvmFilletSetupFactory, mvmFilletSetupCost, mvmFilletInterface&>(mvcSetupCostTypeEnum::FilletSetup),
};

}  // namespace

}  // namespace Weldment
