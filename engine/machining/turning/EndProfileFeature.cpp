// End profile: host rebinding with its nested hole, recalculation when included, copy and record.
#include "EndProfileFeature.h"

#include "EndProfileRules.h"
#include "MachiningBodyInterface.h"
#include "MachiningFeatureFactories.h"
#include "RecognitionCalls.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"

namespace Weldment {

using MVInternalLib::IMachiningTurningFeature;

namespace {

// Ties a turned end profile to its host feature and to the hole nested in it, and settles which of
// the two is costed. The functions registered with the factory at load time create, clone and
// destroy profiles. Rebind compares the host's hole id with the stored one, replaces the nested
// hole when they differ, sets the included flags, and then refreshes tool type and removed volume.
// The copy constructor and Read build a nested hole as well, and each hole is made and freed
// through mvmHoleFactory. Write and Read must keep the same field order.
EndProfileFeatureInterface* CreateEndProfile(MachiningBodyInterface* body, mvmGeometricWrapper* wrapper, long id) {
  return new EndProfileFeature(body, wrapper, id);
}

EndProfileFeatureInterface* CloneEndProfile(EndProfileFeatureInterface* source, MachiningBodyInterface* body,
                                            mvmGeometricWrapper* wrapper, long) {
  auto* profile = dynamic_cast<EndProfileFeature*>(source);
  return profile ? new EndProfileFeature(*profile, body, wrapper) : nullptr;
}

void DestroyEndProfile(EndProfileFeatureInterface* profile) { delete profile; }

// Initialising this constant performs the registration when the program loads.
const bool kEndProfileRegistered = EndProfileFeature::Register();

// Nested holes come from the factory and must go back to it rather than be deleted here; null is
// ignored.
void DestroyHoleThroughFactory(mvmHoleFeature* hole) {
  if (hole) mvmHoleFactory::Instance().Destroy(static_cast<mvmHoleInterface*>(hole));
}

mvmHoleFeature* MakeNestedHole(MachiningBodyInterface* body, mvmGeometricWrapper* wrapper, long id) {
  mvmHoleInterface* made = mvmHoleFactory::Instance().Create(mvmFeatureTypeEnum::Hole, body, wrapper, id, nullptr);
  auto* hole = dynamic_cast<mvmHoleFeature*>(made);
  // An object of another class is handed back at once, so the caller gets either a usable hole or
  // null.
  if (!hole) mvmHoleFactory::Instance().Destroy(made);
  return hole;
}

}  // namespace

bool EndProfileFeature::Register() {
  static const bool registered = EndProfileFeatFactory::Instance().Register(
      mvmFeatureTypeEnum::EndProfile, &CreateEndProfile, &DestroyEndProfile, &CloneEndProfile);
  return registered;
}

EndProfileFeature::EndProfileFeature(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id)
    : EndProfileFeatureBase(owner, wrapper, id, 1, 1) {
  (void)kEndProfileRegistered;
}

EndProfileFeature::EndProfileFeature(const EndProfileFeature& source, MachiningBodyInterface* owner,
                                     mvmGeometricWrapper* wrapper)
    : EndProfileFeatureBase(source, owner, wrapper), included(source.included) {
  // Without a nested hole the copy keeps holeId at -1 even if the source holds another id, so its
  // next Rebind treats any hole the host reports as new.
  if (!source.nestedHole) return;
  mvmHoleInterface* made =
      mvmHoleFactory::Instance().Clone(source.nestedHole->GetFeatureType(), source.nestedHole, owner, wrapper, -1, nullptr);
  nestedHole = dynamic_cast<mvmHoleFeature*>(made);
  if (!nestedHole) {
    mvmHoleFactory::Instance().Destroy(made);
    // 0 differs from the -1 that means no hole, so a Rebind that reads -1 still takes the branch
    // for a changed id and includes the profile.
    holeId = 0;
    return;
  }
  holeId = source.holeId;
}

EndProfileFeature::~EndProfileFeature() {
  DestroyHoleThroughFactory(nestedHole);
  nestedHole = nullptr;
}

// Null when the body is not a turning body, so callers test the result before using it.
mvmTurningBodyInterface* EndProfileFeature::BodyServices() const {
  return dynamic_cast<mvmTurningBodyInterface*>(body);
}

// Excluding drops the setups; including the profile again does not bring them back here.
void EndProfileFeature::SetIncluded(bool value) {
  included = value;
  if (!value) ClearSetups();
}

// While excluded, the stored cost and time keep their last values; GetCost and GetTime return 0
// instead.
void EndProfileFeature::Recalculate() {
  if (included) EndProfileFeatureBase::Recalculate();
}

double EndProfileFeature::GetOuterRadius() const {
  if (!hostFeature) return 0.0;
  return ReadFeatureValue(hostFeature.p, &IMachiningTurningFeature::GetOuterRadius).value_or(0.0);
}

void EndProfileFeature::DestroyNestedHole() {
  if (!nestedHole) return;
  // Untying takes a reference to the hole, so it has to come before the hole is destroyed.
  if (mvmTurningBodyInterface* services = BodyServices()) services->UntieNestedHole(*nestedHole);
  DestroyHoleThroughFactory(nestedHole);
  nestedHole = nullptr;
}

bool EndProfileFeature::ReclaimHostFeature() { return RebindHostFeature(); }

bool EndProfileFeature::Rebind() {
  if (!RebindStart()) return false;
  IDispatch* host = hostFeature;
  // A value that cannot be read counts as -1, the same as no hole.
  const long id = ReadFeatureValue(host, &IMachiningTurningFeature::GetNestedHoleId).value_or(-1);
  if (id != holeId) {
    // Stored before the hole is made: if making it fails, later calls with the same id do not try
    // again.
    holeId = static_cast<int32_t>(id);
    // The host reports another hole: the old one is freed, not left behind.
    DestroyNestedHole();
    if (id != -1) nestedHole = MakeNestedHole(body, geometry, id);
    if (nestedHole) {
      nestedHole->SetTurningFeatureHole(true);
      // Turning cannot cut a thread: a tapped hole is costed as a hole of the body.
      if (nestedHole->QueryTappedFromHost()) {
        if (mvmTurningBodyInterface* services = BodyServices()) services->ReleaseNestedHole(*this);
      } else {
        // The hole goes out of costing as the profile comes in; otherwise the same material would
        // be costed twice.
        nestedHole->SetIncluded(false);
        SetIncluded(true);
      }
    } else {
      SetIncluded(true);
    }
  } else if (id != -1 && nestedHole && nestedHole->IsIncluded()) {
    // The id is unchanged and the hole is costed on its own, so the profile stays out of costing.
    SetIncluded(false);
  }
  hostTurningType = static_cast<int32_t>(
      ReadFeatureValue(host, &IMachiningTurningFeature::GetTurningType).value_or(hostTurningType));
  // Must precede SetOperationTools, which hands the result to the operations. Turning type 7 gives
  // tool type 2, while type 3 keeps the current one.
  toolType = ToolTypeOfTurningType(hostTurningType, toolType);
  SetOperationTools(toolType, true);
  RebindRemoval();
  return true;
}

mvuStreamWriter& EndProfileFeature::Write(mvuStreamWriter& writer) {
  EndProfileFeatureBase::FeatureBaseWrite(writer);
  writer << cost << time << removedVolume;
  direction.Write(writer);
  writer << finishingLevel << hostTurningType;
  WriteOperations(writer);
  writer << static_cast<int32_t>(additionalOperations.size());
  for (EndProfileOperation& operation : additionalOperations) operation.Write(writer);
  // Read uses this flag to decide whether a hole id and a hole record follow.
  writer << (nestedHole != nullptr);
  if (nestedHole) {
    writer << holeId;
    nestedHole->Write(writer);
  }
  writer << included;
  return writer;
}

mvuStreamReader& EndProfileFeature::Read(mvuStreamReader& reader) {
  EndProfileFeatureBase::FeatureBaseRead(reader);
  reader >> cost >> time >> removedVolume;
  direction.Read(reader);
  reader >> finishingLevel >> hostTurningType;
  ReadOperations(reader);
  int32_t count = 0;
  reader >> count;
  if (count < 0) throw mvuStreamReader::mvuReadError();
  additionalOperations.clear();
  for (int32_t i = 0; i < count; ++i) {
    EndProfileOperation operation(this, 0, 0);
    operation.Read(reader);
    additionalOperations.push_back(operation);
  }
  // Records older than version 14 end here, leaving the nested hole and the included flag as they
  // were.
  if (reader.GetVersion() < 14) return reader;
  bool hasHole = false;
  reader >> hasHole;
  if (hasHole) {
    int32_t id = -1;
    reader >> id;
    mvmHoleFeature* hole = MakeNestedHole(body, geometry, id);
    if (!hole) throw mvuStreamReader::mvuReadError();
    // Until its record is read completely the new hole belongs to this function alone, so a
    // failure frees it and leaves the previous nestedHole in place.
    try {
      hole->Read(reader);
    } catch (...) {
      DestroyHoleThroughFactory(hole);
      throw;
    }
    DestroyHoleThroughFactory(nestedHole);
    nestedHole = hole;
    holeId = id;
    nestedHole->SetTurningFeatureHole(true);
    mvmTurningBodyInterface* services = BodyServices();
    // The body is told of the owner when the hole is included or tapped. An excluded hole without
    // a thread is turned with the profile and is not registered.
    if (nestedHole->IsIncluded()) {
      if (services) services->RegisterNestedHoleOwner(*this);
    } else if (nestedHole->IsTapped()) {
      if (services) services->RegisterNestedHoleOwner(*this);
      nestedHole->SetIncluded(false);
    }
  }
  // Read straight into the field, so SetIncluded does not run and no setups are cleared.
  reader >> included;
  return reader;
}

}  // namespace Weldment
