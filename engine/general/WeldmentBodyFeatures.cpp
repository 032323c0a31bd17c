// The weldment body's machined features: made from the part's recognised ids through the machining
// factories, named, pruned when the host no longer has them, and large holes milled by the template's
// hole-size rule.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Chamfer.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "Fillet.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "MorvaneFeatureManager.h"
#include "PartDoc.h"
#include "TemplateErrorException.h"
#include "UnitSystemInterface.h"
#include "WeldmentBody.h"
#include "mvcRuleParametersInfo.h"
#include "mvcRuleStructureInfo.h"
#include "mvmEndCutFeature.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"
#include "mvmPatternedHole.h"
#include "mvuUnitConversion.h"
#include "mvmCustomSetupGroup.h"
#include "mvmSetupGroup.h"

namespace Weldment {

namespace {

// Fills, prunes and empties the weldment body's lists of machined features. CollectFeatures drives
// a pass: it selects the body in the geometric wrapper, prunes features whose host is gone, makes
// new ones from the pending ids, switches off milling that lies on faces of kind 2, and last
// applies the hole-size rule. The lists own their features and hand them back to the factories.
// Setup groups, convertedHoles and milling features made from holes keep bare pointers into that
// set, so these links must be cut before a feature is destroyed.
constexpr double kWeldmentTiny = 1e-8;
constexpr int32_t kWeldmentHoleRuleStructure = 7;
constexpr int32_t kWeldmentHoleRuleKind = 7;

// The ids of one kind, copied: making a feature takes its id out of the wrapper's sets.
std::vector<long> WeldmentPendingIds(const mvmGeometricWrapper::IdSet& ids) { return {ids.begin(), ids.end()}; }

// Whether a host face is of the host's face kind 2.
bool WeldmentFaceOfKind2(IDispatch* face) {
  CComQIPtr<Morvhost::IFace2> typed(face);
  long kind = 0;
  // A null face, or one that does not support IFace2, leaves the smart pointer null and counts as
  // not being of kind 2, as does a failed call.
  return typed && SUCCEEDED(typed->GetFaceKind(&kind)) && kind == 2;
}

// The pointers come with a reference that the caller owns and must give back through
// WeldmentReleaseFaces.
std::vector<IDispatch*> WeldmentFacesOf(const mvmFeatureInterface* feature) {
  std::vector<IDispatch*> faces;
  feature->GetHostFaces(faces);
  return faces;
}

void WeldmentReleaseFaces(std::vector<IDispatch*>& faces) {
  for (IDispatch* face : faces)
    if (face) face->Release();
  faces.clear();
}

}  // namespace

// ---- Collection ----

bool WeldmentBody::CollectFeatures() {
  // Features find their host features through this body's claims.
  if (mvmGeometricWrapper* wrapper = GetWrapper()) wrapper->SelectBody(this);
  CComPtr<Morvhost::IBody> body = GetHostBody();
  if (featureManager && body) {
    ConfigInterface* owner = GetConfiguration();
    // The entry is chosen by host body and configuration id, with 0 when there is no
    // configuration. It has to be current before PruneLists runs, because CollectLibraryFeatures
    // reads its members from it.
    featureManager->SetCurrentEntry(&featureManager->GetFeatureEntry(body, owner ? owner->GetId() : 0));
  }
  RefreshCustomOperations();
  // A cancelled pass also returns true, so the result does not tell a caller whether the lists are
  // complete.
  if (IsCancelled()) return true;
  // Library features are collected at the end of PruneLists, so a non-zero option skips both the
  // pruning and their collection.
  if (simpleCostingOption == 0) PruneLists();

  const CString millingPrefix = LoadEngineText(3082);
  const CString holePrefix = LoadEngineText(3083);
  const CString patternPrefix = LoadEngineText(3084);
  const CString chamferPrefix = LoadEngineText(3085);
  const CString slotPrefix = LoadEngineText(3086);
  const CString filletPrefix = LoadEngineText(3128);
  const CString volumePrefix = LoadEngineText(3124);
  const CString endCutPrefix = LoadEngineText(3428);
  mvuIDGenerator& names = NameGenerator();
  // An emptied list numbers its features from the start again.
  if (millingFeatures.empty()) names.Remove(millingPrefix);
  if (holeFeatures.empty()) names.Remove(holePrefix);
  if (patternedHoles.empty()) names.Remove(patternPrefix);
  if (chamfers.empty()) names.Remove(chamferPrefix);
  if (fillets.empty()) names.Remove(filletPrefix);
  if (volumeFeatures.empty()) names.Remove(volumePrefix);
  if (endCuts.empty()) names.Remove(endCutPrefix);

  CollectPatternedHoles(patternPrefix);
  if (IsCancelled()) return true;
  CollectHoles(holePrefix);
  if (IsCancelled()) return true;
  CollectMilling(millingPrefix, slotPrefix, endCutPrefix);
  if (IsCancelled()) return true;
  CollectChamfersAndFillets(chamferPrefix, filletPrefix);
  if (IsCancelled()) return true;
  CollectEndCuts(endCutPrefix);
  // The two switch-off passes need the milling list filled. The hole limit comes last because it
  // reads the finished hole and pattern lists; the milling features it adds are therefore not
  // looked at by these passes until the next collection.
  DeactivateEndCutMilling();
  DeactivateThroughMilling();
  ReApplyHoleLimitAfterCollection();
  return true;
}

void WeldmentBody::CollectPatternedHoles(const CString& prefix) {
  mvmGeometricWrapper* wrapper = GetWrapper();
  if (!wrapper) return;
  wrapper->SelectBody(this);
  for (long id : WeldmentPendingIds(wrapper->GetPendingHolePatterns())) {
    mvmPatternedHoleInterface* made =
        mvmPatternedHoleFactory::Instance().Create(mvmFeatureTypeEnum::PatternedHole, this, wrapper, id);
    if (!made) continue;
    // Named before the check: a dropped pattern has used its number.
    made->SetName(NameGenerator().NextName(prefix));
    // Once cancelled, the host is no longer asked and the pattern is kept as made, so an
    // interrupted pass does not throw features away.
    if (IsCancelled() || made->RebindHost()) {
      patternedHoles.push_back(made);
    } else {
      mvmPatternedHoleFactory::Instance().Destroy(made);
    }
  }
}

void WeldmentBody::CollectHoles(const CString& prefix) {
  mvmGeometricWrapper* wrapper = GetWrapper();
  if (!wrapper) return;
  wrapper->SelectBody(this);
  std::vector<mvmHoleFeature*> kept;
  for (long id : WeldmentPendingIds(wrapper->GetPendingHoles())) {
    mvmHoleInterface* made = mvmHoleFactory::Instance().Create(mvmFeatureTypeEnum::Hole, this, wrapper, id, nullptr);
    auto* hole = dynamic_cast<mvmHoleFeature*>(made);
    if (!hole) {
      // A product of another class is still owned here and has to go back to its factory.
      if (made) mvmHoleFactory::Instance().Destroy(made);
      continue;
    }
    if (!IsCancelled() && !hole->RebindHostFeature()) {
      mvmHoleFactory::Instance().Destroy(made);
      continue;
    }
    kept.push_back(hole);
  }
  // Holes are named after the check, unlike patterns. If the second of three pending holes is
  // dropped, the two kept ones take consecutive numbers, where a dropped pattern would leave a
  // gap.
  for (mvmHoleFeature* hole : kept) {
    hole->SetName(NameGenerator().NextName(prefix));
    holeFeatures.push_back(hole);
  }
}

void WeldmentBody::CollectMilling(const CString& type1, const CString& type2, const CString& type3) {
  mvmGeometricWrapper* wrapper = GetWrapper();
  if (!wrapper) return;
  wrapper->SelectBody(this);
  std::vector<mvmMillingFeature*> kept;
  for (long id : WeldmentPendingIds(wrapper->GetPendingMilling())) {
    mvmMillingFeatInterface* made = mvmMillFeatFactory::Instance().Create(mvmFeatureTypeEnum::Milling, this, wrapper, id);
    auto* milling = dynamic_cast<mvmMillingFeature*>(made);
    if (!milling) {
      if (made) mvmMillFeatFactory::Instance().Destroy(made);
      continue;
    }
    // Refresh takes the part of the host check here: a result of 0 means the feature is dropped,
    // unless the pass was cancelled, in which case it is not called.
    if (!IsCancelled() && milling->Refresh() == 0) {
      mvmMillFeatFactory::Instance().Destroy(made);
      continue;
    }
    kept.push_back(milling);
  }
  for (mvmMillingFeature* milling : kept) {
    const int32_t type = milling->GetHostFeatureType();
    // The caller passes the milling, slot and end-cut prefixes in this order. Host type 1 takes
    // the first, 2 and 4 share the second, 3 takes the third, and another type, such as 5, is
    // named from an empty prefix.
    const CString prefix = type == 1 ? type1 : (type == 2 || type == 4) ? type2 : type == 3 ? type3 : CString();
    milling->SetName(NameGenerator().NextName(prefix));
    millingFeatures.push_back(milling);
  }
}

void WeldmentBody::CollectChamfersAndFillets(const CString& chamferPrefix, const CString& filletPrefix) {
  mvmGeometricWrapper* wrapper = GetWrapper();
  if (!wrapper) return;
  wrapper->SelectBody(this);
  std::vector<Chamfer*> keptChamfers;
  for (long id : WeldmentPendingIds(wrapper->GetPendingChamfers())) {
    mvmChamferInterface* made = mvmChamferFactory::Instance().Create(mvmFeatureTypeEnum::Chamfer, this, wrapper, id);
    auto* chamfer = dynamic_cast<Chamfer*>(made);
    // A product of the wrong class and a chamfer that cannot be bound leave by the same branch,
    // which is why made may still be null there.
    if (!chamfer || (!IsCancelled() && !chamfer->Rebind())) {
      if (made) mvmChamferFactory::Instance().Destroy(made);
      continue;
    }
    keptChamfers.push_back(chamfer);
  }
  // Chamfers are named and listed before the fillets are made.
  for (Chamfer* chamfer : keptChamfers) {
    chamfer->SetName(NameGenerator().NextName(chamferPrefix));
    chamfers.push_back(chamfer);
  }
  std::vector<Fillet*> keptFillets;
  for (long id : WeldmentPendingIds(wrapper->GetPendingFillets())) {
    mvmFilletInterface* made = mvmFilletFactory::Instance().Create(mvmFeatureTypeEnum::Fillet, this, wrapper, id);
    auto* fillet = dynamic_cast<Fillet*>(made);
    if (!fillet || (!IsCancelled() && !fillet->Rebind())) {
      if (made) mvmFilletFactory::Instance().Destroy(made);
      continue;
    }
    keptFillets.push_back(fillet);
  }
  for (Fillet* fillet : keptFillets) {
    fillet->SetName(NameGenerator().NextName(filletPrefix));
    fillets.push_back(fillet);
  }
}

void WeldmentBody::CollectEndCuts(const CString& prefix) {
  mvmGeometricWrapper* wrapper = GetWrapper();
  if (!wrapper) return;
  wrapper->SelectBody(this);
  std::vector<mvmEndCutFeature*> kept;
  for (long id : WeldmentPendingIds(wrapper->GetPendingEndCuts())) {
    mvmEndCutFeatureInterface* made =
        mvmEndCutFeatureFactory::Instance().Create(mvmFeatureTypeEnum::EndCut, this, wrapper, id);
    auto* endCut = dynamic_cast<mvmEndCutFeature*>(made);
    // Works as for chamfers: the cast is tested first, so RebindHostFeature is not reached on a
    // null pointer, and cancelling skips the host check.
    if (!endCut || (!IsCancelled() && !endCut->RebindHostFeature())) {
      if (made) mvmEndCutFeatureFactory::Instance().Destroy(made);
      continue;
    }
    kept.push_back(endCut);
  }
  for (mvmEndCutFeature* endCut : kept) {
    endCut->SetName(NameGenerator().NextName(prefix));
    endCuts.push_back(endCut);
  }
}

void WeldmentBody::CollectLibraryFeatures() {
  if (!featureManager || !featureManager->CurrentEntry()) return;
  for (FeatureMember& member : featureManager->CurrentEntry()->Members) {
    // Members with another key are not library features and stay untouched in the entry.
    if (member.key != 3) continue;
    CComPtr<IDispatch> hostFeature;
    // If the member has no feature, or the query fails, hostFeature stays null and the factory is
    // called with that null reference.
    if (member.feature) member.feature.QueryInterface(&hostFeature);
    mvmLibFeatInterface* feature = mvmLibraryFeatureFactory::Instance().Create(
        mvmFeatureTypeEnum::LibraryFeature, this, featureManager.get(), featureCounter.get(), hostFeature);
    if (!feature) continue;
    libraryFeatures.push_back(feature);
    feature->RefreshFromTemplate();
  }
}

// ---- Pruning ----

void WeldmentBody::PruneLists() {
  // Setups are taken out of the groups while the feature is still alive to list them, then the
  // feature is destroyed, then its list node goes. Cancelling stops at the current element, and
  // what follows stays listed unchecked.
  const auto prune = [this](auto& list, auto stillThere, auto destroy) {
    for (auto it = list.begin(); it != list.end();) {
      if (IsCancelled()) return;
      if (stillThere(*it)) {
        ++it;
      } else {
        ForgetFeatureSetups(*it);
        destroy(*it);
        it = list.erase(it);
      }
    }
  };
  prune(libraryFeatures, [](mvmLibFeatInterface* f) { return f->GetValidity() != 0; },
        [](mvmLibFeatInterface* f) { mvmLibraryFeatureFactory::Instance().Destroy(f); });
  prune(volumeFeatures, [](VolumeFeatureInterface* f) { return f->GetValidity() != 0; },
        [](VolumeFeatureInterface* f) { VolumeFeatureFactory::Instance().Destroy(f); });

  // Milling: gone ones go; one made from a hole whose host hole went is reverted to the hole (which the
  // hole pass then drops), never destroyed with the hole still pointing at it.
  for (auto it = millingFeatures.begin(); it != millingFeatures.end();) {
    if (IsCancelled()) return;
    auto* milling = dynamic_cast<mvmMillingFeature*>(*it);
    if (milling && milling->GetHoleMode() == 2) {
      mvmHoleFeature* hole = milling->GetHoleFeature();
      // The milling feature stands as long as its source hole can still be bound to the host; its
      // own host binding is not tested in this case.
      if (hole && hole->RebindHostFeature()) {
        ++it;
        continue;
      }
      // Step on first: RevertMillingToHole removes this feature from millingFeatures, which would
      // leave an iterator still standing on it invalid. Iterators to other list nodes stay good.
      ++it;
      ForgetConvertedHole(milling);
      RevertMillingToHole(milling, false);
      continue;
    }
    if ((*it)->RebindHost()) {
      ++it;
      continue;
    }
    // convertedHoles may hold the same pointer, so the entry must go before the feature is
    // destroyed.
    ForgetConvertedHole(*it);
    ForgetFeatureSetups(*it);
    mvmMillFeatFactory::Instance().Destroy(*it);
    it = millingFeatures.erase(it);
  }
  prune(patternedHoles,
        [](auto* f) { return f->RebindHost(); },
        [](mvmPatternedHoleInterface* f) { mvmPatternedHoleFactory::Instance().Destroy(f); });
  // Holes are pruned after milling, so no milling feature is left pointing at a hole that is
  // destroyed here.
  prune(holeFeatures,
        [](auto* f) { return f->RebindHost(); },
        [](mvmHoleInterface* f) { mvmHoleFactory::Instance().Destroy(f); });
  prune(chamfers,
        [](auto* f) { return f->RebindHost(); },
        [](mvmChamferInterface* f) { mvmChamferFactory::Instance().Destroy(f); });
  prune(fillets,
        [](auto* f) { return f->RebindHost(); },
        [](mvmFilletInterface* f) { mvmFilletFactory::Instance().Destroy(f); });
  prune(endCuts,
        [](auto* f) { return f->RebindHost(); },
        [](mvmEndCutFeatureInterface* f) { mvmEndCutFeatureFactory::Instance().Destroy(f); });
  // The factory for this list is keyed by the feature's own kind, which is read before the feature
  // is destroyed.
  prune(otherFeatures, [](mvmFeatureInterface* f) { return f->GetValidity() != 0; },
        [](mvmFeatureInterface* f) { FeatureFactory::Instance().Destroy(f->GetFeatureType(), f); });
  if (IsCancelled()) return;
  CollectLibraryFeatures();
}

// Removes the feature's setups from the body's ordinary and custom setup groups without destroying
// them. Call it while the feature still exists, since the setups are asked from it.
void WeldmentBody::ForgetFeatureSetups(mvmFeatureInterface* feature) {
  std::list<mvcSetupCostInterface*> setups;
  feature->GetSetups(setups);
  for (mvcSetupCostInterface* setup : setups) {
    for (mvmSetupGroup* group : GetSetupGroupList()) group->RemoveSetup(setup);
    for (mvmCustomSetupGroup* group : weldmentCustomGroups) group->RemoveSetup(setup);
  }
}

// A pattern's setups are reached through its member holes. The templates that walk the lists pick
// this overload by the element type of patternedHoles.
void WeldmentBody::ForgetFeatureSetups(mvmPatternedHoleInterface* pattern) {
  if (!pattern) return;
  std::vector<mvmHoleInterface*> members;
  pattern->GetHoles(members);
  for (mvmHoleInterface* hole : members) ForgetFeatureSetups(hole);
}

// The entry is matched by name, not by pointer. The rule's flag is set back to true even if no
// entry matched, so that ReApplyHoleLimitAfterCollection reads the rule again and can mill large
// holes anew; a missing flag is not added.
void WeldmentBody::ForgetConvertedHole(mvmMillingFeatInterface* milling) {
  const CString& name = milling->GetName();
  auto found = std::find_if(convertedHoles.begin(), convertedHoles.end(),
                            [&](mvmMillingFeatInterface* f) { return f->GetName() == name; });
  if (found != convertedHoles.end()) convertedHoles.erase(found);
  auto& kinds = EnabledKinds();
  if (auto entry = kinds.find(kWeldmentHoleRuleKind); entry != kinds.end()) entry->second = true;
}

// A milling feature on a face of the host's kind 2 is the end cut's work, priced with the end cut. (End
// cuts show no faces of their own here, so the faces they share are not compared.)
void WeldmentBody::DeactivateEndCutMilling() {
  for (mvmMillingFeatInterface* milling : millingFeatures) {
    if (milling->GetValidity() == 0 || !milling->IsIncluded()) continue;
    std::vector<IDispatch*> faces = WeldmentFacesOf(milling);
    const bool belongs = std::any_of(faces.begin(), faces.end(), [](IDispatch* face) { return WeldmentFaceOfKind2(face); });
    // The faces are released before the result is acted on, so both ways out of the loop body give
    // the references back.
    WeldmentReleaseFaces(faces);
    if (!belongs) continue;
    ForgetFeatureSetups(milling);
    milling->SetIncluded(false);
  }
}

// The same test as in DeactivateEndCutMilling, for the features whose validity is 0, which that
// pass skips.
void WeldmentBody::DeactivateThroughMilling() {
  for (mvmMillingFeatInterface* milling : millingFeatures) {
    if (milling->GetValidity() != 0 || !milling->IsIncluded()) continue;
    std::vector<IDispatch*> faces = WeldmentFacesOf(milling);
    const bool through = std::any_of(faces.begin(), faces.end(), [](IDispatch* face) { return WeldmentFaceOfKind2(face); });
    WeldmentReleaseFaces(faces);
    if (!through) continue;
    ForgetFeatureSetups(milling);
    milling->SetIncluded(false);
  }
}

// ---- Clearing ----

void WeldmentBody::ClearMachinedFeatures() {
  // The groups point at the features' setups; the end cuts' stay with them.
  const auto forgetAll = [this](auto& list) {
    for (auto* feature : list) ForgetFeatureSetups(feature);
  };
  // All eight lists let go of their setups before the first feature is destroyed, so no group is
  // left with a pointer to a setup that went with its feature.
  forgetAll(libraryFeatures);
  forgetAll(millingFeatures);
  forgetAll(patternedHoles);
  forgetAll(holeFeatures);
  forgetAll(chamfers);
  forgetAll(volumeFeatures);
  forgetAll(fillets);
  forgetAll(otherFeatures);
  for (auto* f : libraryFeatures) mvmLibraryFeatureFactory::Instance().Destroy(f);
  libraryFeatures.clear();
  // These pointers are also in millingFeatures, which owns them, so the list is emptied without
  // destroying anything.
  convertedHoles.clear();
  // Milling features point at the holes they were made from: they go before the holes.
  for (auto* f : millingFeatures) mvmMillFeatFactory::Instance().Destroy(f);
  millingFeatures.clear();
  for (auto* f : patternedHoles) mvmPatternedHoleFactory::Instance().Destroy(f);
  patternedHoles.clear();
  for (auto* f : holeFeatures) mvmHoleFactory::Instance().Destroy(f);
  holeFeatures.clear();
  for (auto* f : chamfers) mvmChamferFactory::Instance().Destroy(f);
  chamfers.clear();
  for (auto* f : volumeFeatures) VolumeFeatureFactory::Instance().Destroy(f);
  volumeFeatures.clear();
  for (auto* f : fillets) mvmFilletFactory::Instance().Destroy(f);
  fillets.clear();
  for (auto* f : otherFeatures) FeatureFactory::Instance().Destroy(f->GetFeatureType(), f);
  otherFeatures.clear();
}

void WeldmentBody::DestroyAllFeatures() {
  // Setup groups point at the features' setups.
  for (mvmSetupGroup* group : GetSetupGroupList()) group->ClearMembers();
  for (mvmCustomSetupGroup* group : weldmentCustomGroups) group->ClearMembers();
  ClearMachinedFeatures();
  // ClearMachinedFeatures leaves the end cuts alone, so they are destroyed here, after the groups
  // have dropped their setups.
  for (auto* f : endCuts) mvmEndCutFeatureFactory::Instance().Destroy(f);
  endCuts.clear();
}

// ---- Holes milled and back ----

void WeldmentBody::ConvertHoleToMillFeature(mvmHoleInterface* hole, bool remember) {
  // A hole of another class becomes null in the cast, and ConvertHoleToMilling turns null away.
  ConvertHoleToMilling(dynamic_cast<mvmHoleFeature*>(hole), remember);
}

// The new milling feature is made from the hole's feature id and linked to the hole, which stays
// in its own list or pattern. Returns null, with the hole unchanged, when there is no hole, no
// part document or no milling feature from the factory.
mvmMillingFeature* WeldmentBody::ConvertHoleToMilling(mvmHoleFeature* hole, bool remember) {
  if (!hole || !GetPartDoc()) return nullptr;
  auto* milling = dynamic_cast<mvmMillingFeature*>(mvmMillFeatFactory::Instance().Create(
      mvmFeatureTypeEnum::Milling, this, GetWrapper(), hole->GetFeatureId()));
  if (!milling) return nullptr;
  milling->SetName(NameGenerator().NextName(LoadEngineText(3125)));
  ForgetFeatureSetups(hole);
  // This mark also keeps ShouldConvert from picking the same hole a second time.
  hole->SetExcludedByUser(true);
  milling->ConvertToHole(hole);
  milling->Refresh();
  millingFeatures.push_back(milling);
  // Only remembered features are candidates when the rule later reverts conversions; others stay
  // milled until reverted directly or pruned.
  if (remember) convertedHoles.push_back(milling);
  return milling;
}

// Returns the feature's hole mode, or 0 for null. Only mode 2 is acted on, and then the milling
// feature has been destroyed on return, so callers must not touch it again or be standing on its
// node in millingFeatures or convertedHoles.
int32_t WeldmentBody::RevertMillingToHole(mvmMillingFeature* milling, bool keepAsHole) {
  if (!milling) return 0;
  const int32_t origin = milling->GetHoleMode();
  if (origin != 2) return origin;
  // Releasing the hole drops the milling feature's setups: the groups let go of them first.
  ForgetFeatureSetups(milling);
  mvmHoleFeature* source = milling->ReleaseHole();
  if (source) {
    const CString name = source->GetName();
    const auto restore = [&](mvmHoleFeature* hole) {
      hole->SetExcludedByUser(false);
      // ShouldConvert skips marked holes: with keepAsHole true the rule leaves this hole alone
      // from now on, with false it may be milled again.
      hole->SetLargeHoleMark(keepAsHole);
    };
    bool found = false;
    for (mvmHoleInterface* item : holeFeatures) {
      auto* hole = dynamic_cast<mvmHoleFeature*>(item);
      if (hole && hole->GetName() == name) {
        restore(hole);
        found = true;
        break;
      }
    }
    // The hole is looked for by name, first among the single holes and then among the pattern
    // members.
    for (mvmPatternedHoleInterface* item : patternedHoles) {
      if (found) break;
      auto* pattern = dynamic_cast<mvmPatternedHole*>(item);
      if (!pattern) continue;
      std::vector<mvmHoleFeature*> members;
      pattern->GetHoles(members);
      for (mvmHoleFeature* hole : members) {
        if (hole->GetName() != name) continue;
        restore(hole);
        found = true;
        break;
      }
    }
    // No list holds a hole of that name, so the released one is added to holeFeatures, which then
    // owns it.
    if (!found) {
      restore(source);
      holeFeatures.push_back(source);
    }
  }
  NameGenerator().Remove(milling->GetName());
  millingFeatures.remove(static_cast<mvmMillingFeatInterface*>(milling));
  convertedHoles.remove(static_cast<mvmMillingFeatInterface*>(milling));
  // Nothing else holds the milling feature now: it goes, the hole stays with its list.
  mvmMillFeatFactory::Instance().Destroy(static_cast<mvmMillingFeatInterface*>(milling));
  return origin;
}

// Points milling features at the hole objects now in holeFeatures, matched by feature id. The
// first match wins, and without one the old link stays. The old hole must still be alive, because
// the id is read from it.
void WeldmentBody::RelinkMilledHoles() {
  for (mvmMillingFeatInterface* feature : millingFeatures) {
    auto* milling = dynamic_cast<mvmMillingFeature*>(feature);
    if (!milling || !milling->GetHoleFeature()) continue;
    const int32_t id = milling->GetHoleFeature()->GetFeatureId();
    for (mvmHoleInterface* candidate : holeFeatures) {
      auto* hole = dynamic_cast<mvmHoleFeature*>(candidate);
      if (mvmHoleFeature* match = hole ? hole->FindHole(id) : nullptr) {
        milling->SetHoleFeature(match);
        break;
      }
    }
  }
}

// ---- Hole-size rule ----

WeldmentHoleRule WeldmentBody::ReadHoleRule() {
  // The rule counts only if the template's first rule of this structure holds a single number;
  // each earlier exit returns the default rule.
  WeldmentHoleRule rule;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetMachiningTemplate();
  if (!machiningTemplate) return rule;
  try {
    mvmReader<mvcRuleStructureInfo> rules = machiningTemplate->GetRulesOfStructure(kWeldmentHoleRuleStructure);
    std::unique_ptr<mvcRuleStructureInfo> first = rules ? rules->GetNext() : nullptr;
    if (!first) return rule;
    std::unique_ptr<mvcRuleParametersInfo> parameters = machiningTemplate->GetRuleParameters(first->id);
    if (!parameters) return rule;
    const CString& values = parameters->ParameterValues;
    // A semicolon means several values, which are not taken as a limit: "12.5" gives 12.5, "10;20"
    // gives no rule.
    if (values.IsEmpty() || values.Find(u";") >= 0) return rule;
    double number = 0.0;
    if (std::sscanf(values.ToUtf8().c_str(), "%lf", &number) != 1) return rule;
    rule.counts = true;
    rule.limit = number;
  } catch (const TemplateErrorException&) {
    // A template error is treated like a missing rule and does not reach the caller.
    rule.counts = false;
  }
  return rule;
}

double WeldmentBody::RoundedLength(double millimetres) {
  // Compared as the user sees them: two decimals of the template's length unit.
  if (GetTemplateUnits() == 0) return std::round(millimetres / 25.4 * 100.0) / 100.0 * 25.4;
  // In a millimetre template 12.8 stays 12.8. With unit 0, 12.8 / 25.4 is 0.5039, which rounds to
  // 0.50 and comes back as 12.7 mm.
  return std::round(millimetres * 100.0) / 100.0;
}

bool WeldmentBody::ShouldConvert(mvmHoleFeature* hole, double limitMm) {
  if (!hole || hole->IsExcludedByUser() || hole->GetLargeHoleMark() || hole->IsTurningFeatureHole() ||
      !hole->IsIncluded())
    return false;
  // Diameters are in metres, hence the factor 1000. The hole must be larger than the limit after
  // rounding: with unit 0 and a 12.7 mm limit, a 12.8 mm hole rounds to 12.7 and stays, while 13.0
  // mm rounds to 12.954 and is milled.
  return RoundedLength(hole->GetDiameter() * 1000.0) - RoundedLength(limitMm) > kWeldmentTiny;
}

bool WeldmentBody::ApplyHoleLimit(const WeldmentHoleRule& rule) {
  const int32_t units = GetTemplateUnits();
  // The limit is in the template's unit: 0.5 with unit 0 becomes 12.7 mm, while unit 1 is already
  // millimetres.
  const double limitMm = units == 0 ? rule.limit * 25.4 : units == 1 ? rule.limit : 0.0;
  std::vector<mvmHoleFeature*> large;
  for (mvmHoleInterface* item : holeFeatures) {
    auto* hole = dynamic_cast<mvmHoleFeature*>(item);
    if (ShouldConvert(hole, limitMm)) large.push_back(hole);
  }
  for (mvmPatternedHoleInterface* item : patternedHoles) {
    auto* pattern = dynamic_cast<mvmPatternedHole*>(item);
    if (!pattern) continue;
    std::vector<mvmHoleFeature*> members;
    pattern->GetHoles(members);
    for (mvmHoleFeature* hole : members) {
      // A member the host no longer has is left to the pattern's own refresh: taking it out here would
      // edit the host's pattern during costing.
      if (!hole->GetValidity()) continue;
      if (ShouldConvert(hole, limitMm)) large.push_back(hole);
    }
  }
  for (mvmHoleFeature* hole : large) {
    // appliedHoleLimit keeps the template's own unit, because CheckHoleLimit compares it with the
    // rule's raw number.
    if (ConvertHoleToMilling(hole, true)) appliedHoleLimit = rule.limit;
  }
  // True means that large holes were found, even if one of them could not be converted.
  return !large.empty();
}

void WeldmentBody::RevertSmallConvertedHoles() {
  const WeldmentHoleRule rule = ReadHoleRule();
  const int32_t units = GetTemplateUnits();
  // Metres this time, to match GetDiameter: 0.5 with unit 0 gives 0.0127. The comparison below
  // uses unrounded values, and a hole exactly at the limit goes back to being a hole.
  const double limitMetres = units == 0 ? rule.limit * 0.0254 : units == 1 ? rule.limit / 1000.0 : 0.0;
  std::vector<mvmMillingFeature*> small;
  for (mvmMillingFeatInterface* feature : convertedHoles) {
    auto* milling = dynamic_cast<mvmMillingFeature*>(feature);
    mvmHoleFeature* hole = milling ? milling->GetHoleFeature() : nullptr;
    if (!hole || milling->GetHoleMode() != 2) continue;
    if (hole->GetDiameter() - limitMetres < kWeldmentTiny) small.push_back(milling);
  }
  // Collected first and reverted afterwards, since each revert removes its entry from
  // convertedHoles.
  for (mvmMillingFeature* milling : small) RevertMillingToHole(milling, false);
}

void WeldmentBody::RevertAllConvertedHoles() {
  std::vector<mvmMillingFeature*> all;
  for (mvmMillingFeatInterface* feature : convertedHoles)
    if (auto* milling = dynamic_cast<mvmMillingFeature*>(feature)) all.push_back(milling);
  for (mvmMillingFeature* milling : all) RevertMillingToHole(milling, false);
  // Drops entries the loop did not revert, such as features whose hole mode is not 2.
  convertedHoles.clear();
}

void WeldmentBody::CheckHoleLimit() {
  if (!holeLimitTracker) return;
  const WeldmentHoleRule rule = ReadHoleRule();
  if (rule.counts) {
    if (std::fabs(rule.limit - appliedHoleLimit) > kWeldmentTiny) {
      // Set here as well, because ApplyHoleLimit records the limit only when it converts a hole;
      // otherwise the same change would be handled on each call.
      appliedHoleLimit = rule.limit;
      // The two calls cover both directions. Going from 0.75 to 0.5 mills the holes in between;
      // going from 0.5 to 0.75 with unit 0 finds nothing new and reverts converted holes up to
      // 19.05 mm.
      ApplyHoleLimit(rule);
      RevertSmallConvertedHoles();
    }
  } else if (!convertedHoles.empty()) {
    RevertAllConvertedHoles();
  }
}

void WeldmentBody::ReApplyHoleLimitAfterCollection() {
  if (!holeLimitTracker) return;
  auto& kinds = EnabledKinds();
  auto entry = kinds.find(kWeldmentHoleRuleKind);
  if (entry == kinds.end()) return;
  if (entry->second) {
    const WeldmentHoleRule rule = ReadHoleRule();
    // The flag goes down once large holes were found, so later collections only revert holes that
    // are now within the limit, until ForgetConvertedHole raises it again.
    if (rule.counts && ApplyHoleLimit(rule)) entry->second = false;
  } else if (!convertedHoles.empty()) {
    RevertSmallConvertedHoles();
  }
}

}  // namespace Weldment
