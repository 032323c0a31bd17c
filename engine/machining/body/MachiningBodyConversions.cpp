// Conversions between the machined body's feature kinds that the cost engineer asks for: a hole milled
// instead of drilled and back, a compound hole costed through its sub-holes and back, a hole costed by the
// end profile that holds it and back, a stock side cut off instead of faced and back. Features move
// between the body's lists and switch inclusion; nothing is recognised again.
#include <algorithm>
#include <vector>

#include "EndProfileFeature.h"
#include "MachiningBody.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTexts.h"
#include "PartDoc.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"
#include "mvmPatternedHole.h"

namespace Weldment {

namespace {

constexpr uint32_t kConvertedHoleBaseText = 3083;
constexpr uint32_t kMilledHoleBaseText = 3125;
constexpr uint32_t kSideEndCutBaseText = 3428;
constexpr int32_t kHoleMillingRuleKind = 7;

// Takes the first node holding the item out of the list.
template <class List, class Item>
void ConversionUnlinkFirst(List& list, Item* item) {
  auto found = std::find(list.begin(), list.end(), item);
  if (found != list.end()) list.erase(found);
}

}  // namespace

mvmMillingFeature* MachiningBody::MillHole(mvmHoleFeature* hole, bool remember) {
  if (!hole || !document) return nullptr;
  const long id = hole->GetFeatureId();
  const CString base = LoadEngineText(kMilledHoleBaseText);
  auto* milling = dynamic_cast<mvmMillingFeature*>(
      mvmMillFeatFactory::Instance().Create(mvmFeatureTypeEnum::Milling, this, GetDocumentWrapper(), id));
  if (!milling) return nullptr;
  milling->SetName(featureNames.NextName(base));
  hole->SetExcludedByUser(true);
  milling->ConvertToHole(hole);
  milling->Refresh();
  millingFeatures.push_back(milling);
  if (remember) convertedMillingFeatures.push_back(milling);
  return milling;
}

void MachiningBody::RevertMillFeatureToHole(mvmMillingFeatInterface* feature, bool largeHoleMark) {
  UnmillHole(dynamic_cast<mvmMillingFeature*>(feature), largeHoleMark);
}

int32_t MachiningBody::UnmillHole(mvmMillingFeature* milling, bool largeHoleMark) {
  if (!milling) return 0;
  const int32_t mode = milling->GetHoleMode();
  if (mode != 2) return mode;
  mvmHoleFeature* released = milling->ReleaseHole();
  if (released) {
    const CString name = released->GetName();
    // One comparison, ignoring case, both re-includes a hole and decides whether the released hole is
    // appended: with two different comparisons a hole named in another case was neither re-included nor
    // appended, and dropped out of costing.
    auto sameName = [&](mvmHoleFeature* hole) { return hole && hole->GetName().CompareNoCase(name) == 0; };
    auto restore = [&](mvmHoleFeature* hole) {
      hole->SetExcludedByUser(false);
      hole->SetLargeHoleMark(largeHoleMark);
    };
    bool found = false;
    for (mvmHoleInterface* item : holes) {
      auto* hole = dynamic_cast<mvmHoleFeature*>(item);
      if (!sameName(hole)) continue;
      restore(hole);
      found = true;
    }
    for (mvmPatternedHoleInterface* pattern : patternedHoles) {
      auto* concrete = dynamic_cast<mvmPatternedHole*>(pattern);
      if (!concrete) continue;
      std::vector<mvmHoleFeature*> members;
      concrete->GetHoles(members);
      for (mvmHoleFeature* hole : members) {
        if (!sameName(hole)) continue;
        restore(hole);
        found = true;
      }
    }
    if (!found) {
      restore(released);
      holes.push_back(released);
    }
  }
  // The milling feature no longer costs anything: it goes with its list entries, never left unowned.
  ConversionUnlinkFirst(millingFeatures, static_cast<mvmMillingFeatInterface*>(milling));
  convertedMillingFeatures.remove(static_cast<mvmMillingFeatInterface*>(milling));
  ForgetGroupedSetups(milling);
  mvmMillFeatFactory::Instance().Destroy(milling);
  return 2;
}

void MachiningBody::SplitPatternedHole(mvmPatternedHoleInterface* item) {
  auto* pattern = dynamic_cast<mvmPatternedHole*>(item);
  if (!pattern || !pattern->IsCounted()) return;
  // The pattern keeps its members (they stay the host pattern's instances) and stops counting them; each
  // member counts as a hole of its own in the hole list.
  pattern->SetCounted(false);
  std::vector<mvmHoleFeature*> members;
  pattern->GetHoles(members);
  for (mvmHoleFeature* hole : members) {
    if (hole->GetName().IsEmpty()) hole->SetName(featureNames.NextName(LoadEngineText(kConvertedHoleBaseText)));
    if (std::find(holes.begin(), holes.end(), static_cast<mvmHoleInterface*>(hole)) == holes.end())
      holes.push_back(hole);
  }
}

void MachiningBody::ListSplitPatternMembers() {
  for (mvmPatternedHoleInterface* item : patternedHoles) {
    auto* pattern = dynamic_cast<mvmPatternedHole*>(item);
    if (!pattern || pattern->IsCounted()) continue;
    std::vector<mvmHoleFeature*> members;
    pattern->GetHoles(members);
    for (mvmHoleFeature* hole : members)
      if (std::find(holes.begin(), holes.end(), static_cast<mvmHoleInterface*>(hole)) == holes.end())
        holes.push_back(hole);
  }
}

void MachiningBody::ListConvertedHoles() {
  ListSplitPatternMembers();
  auto list = [this](mvmHoleFeature* hole) {
    if (hole && hole->IsIncluded() &&
        std::find(holes.begin(), holes.end(), static_cast<mvmHoleInterface*>(hole)) == holes.end())
      holes.push_back(hole);
  };
  // An expanded compound hole costs nothing itself and its sub-holes each; a kept one the other way round.
  const HoleFeatureList listed = holes;
  for (mvmHoleInterface* item : listed) {
    auto* parent = dynamic_cast<mvmHoleFeature*>(item);
    if (!parent || parent->GetParentHole() || parent->IsIncluded()) continue;
    for (mvmHoleFeature* sub : parent->GetSubHoles()) list(sub);
  }
  // A released hole is costed on its own while its end profile is not.
  for (EndProfileFeatureInterface* item : endProfiles) {
    auto* profile = dynamic_cast<EndProfileFeature*>(item);
    if (profile && !profile->IsIncluded()) list(profile->GetNestedHole());
  }
}

void MachiningBody::RejoinPatternedHole(mvmHoleInterface* item) {
  auto* hole = dynamic_cast<mvmHoleFeature*>(item);
  if (!hole) return;
  mvmPatternedHole* pattern = nullptr;
  for (mvmPatternedHoleInterface* candidate : patternedHoles) {
    auto* concrete = dynamic_cast<mvmPatternedHole*>(candidate);
    if (concrete && concrete->HasHole(hole)) pattern = concrete;
  }
  if (!pattern) return;
  std::vector<mvmHoleFeature*> members;
  pattern->GetHoles(members);
  for (mvmHoleFeature* member : members) holes.remove(static_cast<mvmHoleInterface*>(member));
  pattern->SetCounted(true);
  if (std::find(patternedHoles.begin(), patternedHoles.end(), static_cast<mvmPatternedHoleInterface*>(pattern)) ==
      patternedHoles.end())
    patternedHoles.push_back(pattern);
}

void MachiningBody::ExpandCompoundHole(mvmHoleStepOwnerInterface& compound) {
  auto* hole = dynamic_cast<mvmHoleFeature*>(&compound);
  if (!hole) return;
  hole->SetIncluded(false);
  for (mvmHoleFeature* sub : hole->GetSubHoles()) {
    sub->SetIncluded(true);
    if (sub->GetName().IsEmpty()) sub->SetName(featureNames.NextName(LoadEngineText(kConvertedHoleBaseText)));
    sub->SetLargeHoleMark(true);
    sub->RebindHostFeature();
    holes.push_back(sub);
  }
}

void MachiningBody::CollapseCompoundHole(mvmHoleFeature* subHole) {
  mvmHoleFeature* parent = subHole ? subHole->GetParentHole() : nullptr;
  if (!parent) return;
  parent->SetIncluded(true);
  for (mvmHoleFeature* sub : parent->GetSubHoles()) {
    sub->SetIncluded(false);
    holes.remove(static_cast<mvmHoleInterface*>(sub));
  }
  if (std::find(holes.begin(), holes.end(), static_cast<mvmHoleInterface*>(parent)) == holes.end())
    holes.push_back(parent);
  parent->RebindHostFeature();
}

void MachiningBody::ReleaseNestedHole(EndProfileFeature* profile) {
  if (!profile) return;
  profile->SetIncluded(false);
  mvmHoleFeature* hole = profile->GetNestedHole();
  if (!hole) return;
  hole->SetIncluded(true);
  if (hole->GetName().IsEmpty()) hole->SetName(featureNames.NextName(LoadEngineText(kConvertedHoleBaseText)));
  hole->SetLargeHoleMark(true);
  hole->RebindHostFeature();
  holes.push_back(hole);
}

void MachiningBody::NestHoleInEndProfile(mvmHoleFeature* hole) {
  if (!hole) return;
  hole->SetIncluded(false);
  EndProfileFeature* holder = nullptr;
  for (EndProfileFeatureInterface* item : endProfiles) {
    auto* profile = dynamic_cast<EndProfileFeature*>(item);
    if (profile && profile->GetNestedHole() && profile->GetNestedHole()->GetFeatureId() == hole->GetFeatureId()) {
      holder = profile;
      break;
    }
  }
  if (holder) holder->SetIncluded(true);
  ConversionUnlinkFirst(holes, static_cast<mvmHoleInterface*>(hole));
  if (holder) holder->Rebind();
}

void MachiningBody::ConvertHoleToMillFeature(mvmHoleInterface* hole, bool remember) {
  MillHole(dynamic_cast<mvmHoleFeature*>(hole), remember);
}

void MachiningBody::SplitCompoundHole(mvmHoleInterface* hole) {
  if (auto* compound = dynamic_cast<mvmHoleFeature*>(hole); compound && compound->IsCompoundHole())
    ExpandCompoundHole(*compound);
}

void MachiningBody::JoinCompoundHole(mvmHoleInterface* subHole) {
  CollapseCompoundHole(dynamic_cast<mvmHoleFeature*>(subHole));
}

void MachiningBody::ConvertEndProfileToHole(EndProfileFeatureInterface* profile) {
  ReleaseNestedHole(dynamic_cast<EndProfileFeature*>(profile));
}

void MachiningBody::RevertHoleToEndProfile(mvmHoleInterface* hole) {
  NestHoleInEndProfile(dynamic_cast<mvmHoleFeature*>(hole));
}

void MachiningBody::ConvertFaceToEndCut(mvmFaceFeatInterface* face) {
  // Only a face of a stock side has a cut to become.
  const int32_t side = face ? face->GetStockSide() : -1;
  if (side < 0) return;
  face->SetIncluded(false);
  const CString base = LoadEngineText(kSideEndCutBaseText);
  if (!document) return;
  auto* endCut = dynamic_cast<mvmEndCutFeature*>(
      mvmEndCutFeatureFactory::Instance().Create(mvmFeatureTypeEnum::EndCut, this, GetDocumentWrapper(), side));
  if (!endCut) return;
  endCut->SetName(featureNames.NextName(base));
  endCuts.push_back(endCut);
  endCut->SetIncluded(true);
  endCut->SetStockSideCut(true);
  if (stockType == 2) {
    CComPtr<Morvhost::IModelDocument> model;
    document->GetModelDoc(model);
    if (FacingManagerInterface* manager = GetDocumentFacingManager())
      manager->Analyze(model, ResolveHostBody(), &platePreview);
  }
  endCut->RebindHostFeature();
}

void MachiningBody::RevertEndCutToFace(mvmEndCutFeatureInterface* endCut) {
  auto* concrete = dynamic_cast<mvmEndCutFeature*>(endCut);
  if (!concrete) return;
  const int32_t side = concrete->GetFeatureId();
  for (mvmFaceFeatInterface* face : faces) {
    if (face->GetStockSide() != side) continue;
    face->SetIncluded(true);
    face->Recognize();
  }
  auto found = std::find(endCuts.begin(), endCuts.end(), endCut);
  if (found != endCuts.end()) {
    endCuts.erase(found);
    mvmEndCutFeatureFactory::Instance().Destroy(endCut);
  }
  // Side end cuts are numbered from 1 again once none is left.
  if (endCuts.empty()) featureNames.Remove(LoadEngineText(kSideEndCutBaseText));
}

void MachiningBody::ForgetConvertedMilling(mvmMillingFeature* milling) {
  if (!milling) return;
  for (auto it = convertedMillingFeatures.begin(); it != convertedMillingFeatures.end(); ++it) {
    if ((*it)->GetName() != milling->GetName()) continue;
    convertedMillingFeatures.erase(it);
    if (auto flag = refreshFlags.find(kHoleMillingRuleKind); flag != refreshFlags.end()) flag->second = true;
    return;
  }
}

void MachiningBody::UntieHoles(const std::vector<mvmHoleInterface*>& gathered) {
  if (gathered.empty()) return;
  auto isGathered = [&](const mvmHoleInterface* hole) {
    return hole && std::find(gathered.begin(), gathered.end(), hole) != gathered.end();
  };
  holes.remove_if(isGathered);
  for (auto it = cutPathHoles.begin(); it != cutPathHoles.end();) {
    if (isGathered(it->second)) {
      it = cutPathHoles.erase(it);
    } else {
      ++it;
    }
  }
  for (mvmMillingFeatInterface* item : millingFeatures) {
    auto* milling = dynamic_cast<mvmMillingFeature*>(item);
    if (!milling || !isGathered(milling->GetHoleFeature())) continue;
    milling->ConvertToHole(nullptr);
    milling->SetIncluded(false);
  }
}

bool MachiningBody::DestroyEndProfile(EndProfileFeatureInterface* item) {
  if (!item) return false;
  // Every hole the profile takes with it, listed or not: a milling feature may cost one either way.
  std::vector<mvmHoleInterface*> gathered;
  if (auto* profile = dynamic_cast<EndProfileFeature*>(item)) {
    if (mvmHoleFeature* nested = profile->GetNestedHole()) {
      gathered.push_back(nested);
      for (mvmHoleFeature* sub : nested->GetSubHoles()) gathered.push_back(sub);
    }
  }
  UntieHoles(gathered);
  return EndProfileFeatFactory::Instance().Destroy(item);
}

}  // namespace Weldment
