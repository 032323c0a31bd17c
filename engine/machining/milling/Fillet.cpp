// Fillet: setups, rebinding and registration.
#include "Fillet.h"

#include "MachiningFeatureFactories.h"
#include "MachiningTexts.h"
#include "mvmGeometricWrapper.h"

namespace Weldment {

namespace {

constexpr uint32_t kFilletText = 3128;

mvmFilletInterface* CreateFillet(MachiningBodyInterface* body, mvmGeometricWrapper* wrapper, long id) {
  return new Fillet(body, wrapper, id);
}

// Yields null when the source is not a Fillet. The id passed by the factory is ignored; the copy
// is built from the source alone.
mvmFilletInterface* CloneFillet(mvmFilletInterface* source, MachiningBodyInterface* body, mvmGeometricWrapper* wrapper,
                                long) {
  auto* fillet = dynamic_cast<Fillet*>(source);
  return fillet ? new Fillet(*fillet, body, wrapper) : nullptr;
}

void DestroyFillet(mvmFilletInterface* fillet) { delete fillet; }

const bool kFilletRegistered = Fillet::Register();

}  // namespace

bool Fillet::Register() {
  // The function static makes the factory call happen once; a later call only returns the first
  // result.
  static const bool registered = mvmFilletFactory::Instance().Register(mvmFeatureTypeEnum::Fillet, &CreateFillet,
                                                                        &DestroyFillet, &CloneFillet);
  return registered;
}

Fillet::Fillet(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id) : FilletBase(owner, wrapper, id) {
  (void)kFilletRegistered;
}

Fillet::Fillet(const Fillet& source, MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper)
    : FilletBase(source, owner, wrapper) {}

void Fillet::Recalculate() {
  if (!included) return;
  // A named local, so that the run lasts until the setups below are done; an unnamed temporary
  // would end on this line.
  const mvmCostingRun run;
  RecalculateSetups(*this);
}

bool Fillet::ReclaimHostFeature() { return RebindHostFeature(); }

bool Fillet::Rebind() {
  const bool found = RebindHostFeature();
  // Clears after binding and whether or not the id was found. ReclaimHostFeature binds without
  // this step, so an excluded fillet keeps its setups there.
  if (!included) ClearSetups();
  return found;
}

CString Fillet::GetTypeText() const { return LoadEngineText(kFilletText); }

}  // namespace Weldment
