// Before version 14 a general body stored its baseline as the whole record of a body: its persistent id,
// its body kind and its record. That body is read into a temporary body of the kind and the baseline is
// taken from it. A baseline body whose own record holds another old baseline is refused, so that a file
// cannot make the read go down level after level.
#include "GeneralBody.h"

#include <memory>

#include "ConfigurationData.h"
#include "EmbeddedTemplate.h"
#include "EngineFactories.h"
#include "GeneralBaseline.h"
#include "MachiningBodyInterface.h"
#include "mvuPersistentID.h"
#include "mvuStreamReader.h"

namespace Weldment {

namespace {

thread_local int generalOldBaselineDepth = 0;

struct GeneralOldBaselineLevel {
  GeneralOldBaselineLevel() { ++generalOldBaselineDepth; }
  ~GeneralOldBaselineLevel() { --generalOldBaselineDepth; }
  GeneralOldBaselineLevel(const GeneralOldBaselineLevel&) = delete;
  GeneralOldBaselineLevel& operator=(const GeneralOldBaselineLevel&) = delete;
};

// The temporary body goes through its factory whatever happens to the read.
struct GeneralOldBaselineBody {
  BodyTypeEnum kind;
  BodyInterface* body;
  ~GeneralOldBaselineBody() {
    if (body) BodyFactory::Instance().Destroy(kind, body);
  }
};

}  // namespace

void GeneralBody::ReadOldBaseline(mvuStreamReader& reader) {
  if (generalOldBaselineDepth > 0) CostingReadProblem::Throw(u"the body's baseline holds another baseline");
  const GeneralOldBaselineLevel level;
  mvuPersistentID id;
  id.Read(reader);
  int32_t kind = 0;
  reader >> kind;
  auto* owner = dynamic_cast<ConfigurationData*>(configuration);
  const auto bodyKind = static_cast<BodyTypeEnum>(kind);
  const GeneralOldBaselineBody temporary{bodyKind, BodyFactory::Instance().Create(bodyKind, owner, id)};
  auto* record = dynamic_cast<mvuSerializableInterface*>(temporary.body);
  if (!record) {
    CString problem;
    problem.Format(u"the body's baseline of body kind %d cannot be read", kind);
    CostingReadProblem::Throw(problem);
  }
  record->Read(reader);
  // The old record held the whole body; the baseline is what that body answers. A body with nothing to
  // take a baseline from leaves the record read and this body without one.
  if (auto* source = dynamic_cast<MachiningBodyInterface*>(temporary.body)) {
    try {
      baseline = std::make_unique<GeneralBaseline>(*source);
    } catch (const BaselineNotTaken&) {
    }
  }
}

}  // namespace Weldment
