// Groove: host rebinding, copy and record (without the added passes).
#include "GrooveFeature.h"

#include "EndProfileRules.h"
#include "MachiningFeatureFactories.h"
#include "RecognitionCalls.h"
#include "mvmGeometricWrapper.h"

namespace Weldment {

using MVInternalLib::IMachiningTurningFeature;

namespace {

// Keeps a turned groove in step with its host feature and stores it in the project record. The
// factory functions, registered at load time, create, clone and destroy grooves. Rebind finds the
// host feature, derives tool type and side from its turning type, passes the tool type to the
// operations, and then refreshes the removed volume and the groove's length. Write and Read handle
// the same fields in the same order, and Read leaves the groove without added passes.
GrooveFeatureInterface* CreateGroove(MachiningBodyInterface* body, mvmGeometricWrapper* wrapper, long id) {
  return new GrooveFeature(body, wrapper, id);
}

GrooveFeatureInterface* CloneGroove(GrooveFeatureInterface* source, MachiningBodyInterface* body,
                                    mvmGeometricWrapper* wrapper, long) {
  // A source of another class yields null instead of a copy.
  auto* groove = dynamic_cast<GrooveFeature*>(source);
  return groove ? new GrooveFeature(*groove, body, wrapper) : nullptr;
}

void DestroyGroove(GrooveFeatureInterface* groove) { delete groove; }

const bool kGrooveRegistered = GrooveFeature::Register();

// The tool type a new groove starts with; turning types 1, 5 and 6 lead to the same one.
constexpr int32_t kGrooveStandardTool = 4;

}  // namespace

bool GrooveFeature::Register() {
  static const bool registered = GrooveFeatFactory::Instance().Register(mvmFeatureTypeEnum::Groove, &CreateGroove,
                                                                        &DestroyGroove, &CloneGroove);
  return registered;
}

GrooveFeature::GrooveFeature(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id)
    : GrooveFeatureBase(owner, wrapper, id, 0, kGrooveStandardTool) {
  (void)kGrooveRegistered;
}

GrooveFeature::GrooveFeature(const GrooveFeature& source, MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper)
    : GrooveFeatureBase(source, owner, wrapper),
      hostDimension(source.hostDimension),
      hostSubtype(source.hostSubtype),
      grooveSide(source.grooveSide) {}

bool GrooveFeature::ReclaimHostFeature() { return RebindHostFeature(); }

bool GrooveFeature::Rebind() {
  if (!RebindStart()) return false;
  IDispatch* host = hostFeature;
  // If the host value cannot be read the previous type stays, and the switch below derives the
  // same tool and side again.
  hostTurningType = static_cast<int32_t>(
      ReadFeatureValue(host, &IMachiningTurningFeature::GetTurningType).value_or(hostTurningType));
  // Tool type and side are set together: turning type 7 gives tool 5 on side 1, and type 3 gives
  // tool 6, also on side 1. Any other type, such as 9, leaves both as they were.
  switch (hostTurningType) {
    case 1:
    case 5:
    case 6:
      toolType = 4;
      grooveSide = 2;
      break;
    case 2:
    case 7:
    case 8:
      toolType = 5;
      grooveSide = 1;
      break;
    case 3:
    case 4:
      toolType = 6;
      grooveSide = 1;
      break;
    default:
      break;
  }
  hostSubtype = static_cast<int32_t>(
      ReadFeatureValue(host, &IMachiningTurningFeature::GetGrooveInteger).value_or(hostSubtype));
  // The added passes keep their own tool type.
  SetOperationTools(toolType, false);
  RebindRemoval();
  // This is the size GetDiameter returns, so a failed read keeps the last known length rather than
  // 0.
  hostDimension = ReadFeatureValue(host, &IMachiningTurningFeature::GetGrooveLength).value_or(hostDimension);
  return true;
}

mvuStreamWriter& GrooveFeature::Write(mvuStreamWriter& writer) {
  GrooveFeatureBase::FeatureBaseWrite(writer);
  // Side and turning type come before the direction here, unlike in the end profile's record; Read
  // depends on exactly this order.
  writer << cost << time << removedVolume << hostDimension << hostSubtype << grooveSide << hostTurningType;
  direction.Write(writer);
  writer << finishingLevel;
  WriteOperations(writer);
  return writer;
}

mvuStreamReader& GrooveFeature::Read(mvuStreamReader& reader) {
  GrooveFeatureBase::FeatureBaseRead(reader);
  reader >> cost >> time >> removedVolume >> hostDimension >> hostSubtype >> grooveSide >> hostTurningType;
  direction.Read(reader);
  reader >> finishingLevel;
  ReadOperations(reader);
  // The record holds no added passes.
  additionalOperations.clear();
  return reader;
}

}  // namespace Weldment
