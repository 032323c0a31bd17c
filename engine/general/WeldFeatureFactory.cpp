// The creators the weld feature factory calls for its two keys.
#include <memory>

#include "CosmeticWeldFeature.h"
#include "EngineFactories.h"
#include "FilletWeldFeature.h"
#include "PartDoc.h"
#include "WeldFeatureManager.h"

namespace Weldment {

namespace {

// Allocates with plain new, which pairs with the plain delete in DestroyWeldFeatureOf; the two
// have to change together.
template <class Feature>
WeldFeatureInterface* CreateWeldFeatureOf(CostEntityInterface* owner, long hostIndex) {
  return new Feature(owner, hostIndex);
}

template <class Feature>
WeldFeatureInterface* CopyWeldFeatureOf(WeldFeatureInterface* source, CostEntityInterface* owner, long) {
  // The source arrives as the bare interface, so its real class is checked here; a source of
  // another class gives null instead of a copy.
  auto* typed = dynamic_cast<Feature*>(source);
  return typed ? new Feature(*typed, owner) : nullptr;
}

void DestroyWeldFeatureOf(WeldFeatureInterface* feature) { delete feature; }

}  // namespace

// For a kind that is neither of the two, create and createFrom keep the defaults of Entry, while
// destroy is filled in regardless.
WeldFeatureFactory::Entry WeldFeatureFactoryEntry(WeldFeatureTypeEnum kind) {
  WeldFeatureFactory::Entry entry;
  entry.destroy = &DestroyWeldFeatureOf;
  if (kind == WeldFeatureTypeEnum::CosmeticWeld) {
    entry.create = &CreateWeldFeatureOf<CosmeticWeldFeature>;
    entry.createFrom = &CopyWeldFeatureOf<CosmeticWeldFeature>;
  } else if (kind == WeldFeatureTypeEnum::FilletBead) {
    entry.create = &CreateWeldFeatureOf<FilletWeldFeature>;
    entry.createFrom = &CopyWeldFeatureOf<FilletWeldFeature>;
  }
  return entry;
}

bool RegisterWeldFeatures() {
  PartDoc::SetWeldFeaturesFactory([] { return std::make_unique<WeldFeatureManager>(); });
  bool taken = true;
  for (WeldFeatureTypeEnum kind : {WeldFeatureTypeEnum::CosmeticWeld, WeldFeatureTypeEnum::FilletBead}) {
    const WeldFeatureFactory::Entry entry = WeldFeatureFactoryEntry(kind);
    // Register stands left of && so that it runs for the second kind even after the first was
    // refused.
    taken = WeldFeatureFactory::Instance().Register(kind, entry.create, entry.destroy, entry.createFrom) && taken;
  }
  return taken;
}

}  // namespace Weldment
