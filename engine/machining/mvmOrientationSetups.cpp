// The setups that re-orient the part on a machine for one feature.
#include "mvmOrientationSetups.h"

#include "FormulaText.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "mvmCostingRun.h"
#include "mvmMachineInfo.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupRegistration.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// The template's members are defined in this source file and not in the header, so they are
// instantiated only for the setups used here. A setup for a new feature and kind needs its class's
// functions in this file, or the linker will not find Update, Write and Read.
template <class Feature, mvcSetupCostTypeEnum kind>
bool mvmOrientationSetup<Feature, kind>::Update() {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = this->Template();
  // Without a template or a machine the setup keeps what it had.
  if (!machiningTemplate || machineId == 0) return cost > 0.0;
  const std::shared_ptr<const mvmMachineInfo> machine = mvmCostingRun::Machine(machiningTemplate, machineId);
  if (!machine) return cost > 0.0;
  time = machine->orientation_time;
  // Minutes at an hourly rate: 15 minutes on a machine of 60 with labour of 40 cost 15 * 100 / 60
  // = 25.
  cost = time * (machine->machine_cost + machine->labor_cost) / 60.0;
  if (TakesUserCost()) {
    const std::shared_ptr<const mvmTemplateInfo> info = mvmCostingRun::TemplateInfo(machiningTemplate);
    // A protected template gets no new calculation text, and costText keeps its former content
    // unless a user cost replaces it below.
    if (!info || !info->protected_copy)
      FormatSumTimesValueFormula(costText, cost, machine->machine_cost, machine->labor_cost, time);
    // This must follow the formula, whose text it overwrites. A user cost of 0 is accepted as
    // well, and Update then returns false. The time stays the machine's orientation time.
    if (userCost >= 0.0) {
      cost = userCost;
      costText = moneyText.Format(cost, 2);
      OnUserCostApplied();
    }
  } else {
    costText = moneyText.Format(cost, 2);
  }
  return cost > 0.0;
}

template <class Feature, mvcSetupCostTypeEnum kind>
mvuStreamWriter& mvmOrientationSetup<Feature, kind>::Write(mvuStreamWriter& writer) {
  // The head differs between the concrete setups and the tail does not. Read has to take the
  // fields in this same order, so a field can be added only at the end and behind a new version
  // test.
  WriteHead(writer);
  writer << this->Holder() << machineId << this->groupName;
  return writer;
}

template <class Feature, mvcSetupCostTypeEnum kind>
mvuStreamReader& mvmOrientationSetup<Feature, kind>::Read(mvuStreamReader& reader) {
  ReadHead(reader);
  reader >> this->storedHolder;
  // Records older than version 4 carry no machine and those older than 7 no group name; the
  // members then keep their present values. With machineId still 0, Update leaves the stored cost
  // and text alone.
  if (reader.GetVersion() >= 4) reader >> machineId;
  if (reader.GetVersion() >= 7) reader >> this->groupName;
  return reader;
}

// Groove, end profile and face: cost, userCost, costText, sourceId.
void GrooveFeatSetup::WriteHead(mvuStreamWriter& writer) { writer << cost << userCost << costText << sourceId; }
// The time is not part of this record, nor of the end-profile, face and chamfer ones; it comes
// back with the next Update that finds the machine.
void GrooveFeatSetup::ReadHead(mvuStreamReader& reader) { reader >> cost >> userCost >> costText >> sourceId; }
void mvmEndProfileFeatSetup::WriteHead(mvuStreamWriter& writer) {
  writer << cost << userCost << costText << sourceId;
}
void mvmEndProfileFeatSetup::ReadHead(mvuStreamReader& reader) {
  reader >> cost >> userCost >> costText >> sourceId;
}
void mvmFaceFeatSetup::WriteHead(mvuStreamWriter& writer) { writer << cost << userCost << costText << sourceId; }
void mvmFaceFeatSetup::ReadHead(mvuStreamReader& reader) { reader >> cost >> userCost >> costText >> sourceId; }

// Chamfer: sourceId first.
void mvmChamferSetupCost::WriteHead(mvuStreamWriter& writer) { writer << sourceId << cost << userCost << costText; }
void mvmChamferSetupCost::ReadHead(mvuStreamReader& reader) { reader >> sourceId >> cost >> userCost >> costText; }

// Hole, milling and volume: cost, time, sourceId, costText.
void mvmHoleSetupCost::WriteHead(mvuStreamWriter& writer) { writer << cost << time << sourceId << costText; }
// No user cost is stored for these three kinds, since their TakesUserCost is false; the time is
// stored instead.
void mvmHoleSetupCost::ReadHead(mvuStreamReader& reader) { reader >> cost >> time >> sourceId >> costText; }

namespace Machining {

void mvmMillSetupCost::WriteHead(mvuStreamWriter& writer) { writer << cost << time << sourceId << costText; }
void mvmMillSetupCost::ReadHead(mvuStreamReader& reader) { reader >> cost >> time >> sourceId >> costText; }
void mvmVolumeSetupCost::WriteHead(mvuStreamWriter& writer) { writer << cost << time << sourceId << costText; }
void mvmVolumeSetupCost::ReadHead(mvuStreamReader& reader) { reader >> cost >> time >> sourceId >> costText; }

void mvmVolumeSetupCost::Select(bool append, bool) {
  // The second argument is not used, as the body is told only whether to append. Without a body
  // nothing is selected.
  if (MachiningBodyInterface* body = Body()) body->SelectFeatureByName(feature->GetName(), append);
}

}  // namespace Machining

namespace {

// The entries are evaluated for their effect during static initialisation; the stored results are
// not read here. TurnSetup stands twice because groove and end profile share the kind and differ
// in factory and owner type.
const bool kOrientationSetupsRegistered[] = {
    RegisterSetup<GrooveFeatSetupFactory, GrooveFeatSetup, GrooveFeatureInterface&>(mvcSetupCostTypeEnum::TurnSetup),
    RegisterSetup<EndProfileFeatSetupFactory, mvmEndProfileFeatSetup, EndProfileFeatureInterface&>(
        mvcSetupCostTypeEnum::TurnSetup),
    RegisterSetup<mvmFaceFeatSetupFactory, mvmFaceFeatSetup, mvmFaceFeatInterface&>(mvcSetupCostTypeEnum::FaceSetup),
    RegisterSetup<mvmChamferSetupFactory, mvmChamferSetupCost, mvmChamferInterface&>(
        mvcSetupCostTypeEnum::ChamferSetup),
    RegisterSetup<mvmHoleSetupFactory, mvmHoleSetupCost, mvmHoleInterface&>(mvcSetupCostTypeEnum::HoleSetup),
    RegisterSetup<mvmMillFeatSetupFactory, Machining::mvmMillSetupCost, mvmMillingFeatInterface&>(
        mvcSetupCostTypeEnum::MillSetup),
    RegisterSetup<VolumeSetupFactory, Machining::mvmVolumeSetupCost, VolumeFeatureInterface&>(
        mvcSetupCostTypeEnum::VolumeSetup),
};

}  // namespace

}  // namespace Weldment
