// Matching removal bodies to removal volume features, the library-feature switch around the removal-body
// query and the removal rate's units (see RemovalVolumeMatcher.h).
#include "RemovalVolumeMatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "HostBodyBox.h"
#include "HostModelCalls.h"
#include "MachiningTemplateInterface.h"
#include "mvmCostingRun.h"
#include "mvmMachineInfo.h"
#include "mvuUnitConversion.h"

namespace Weldment {

using Morvhost::IBody;
using Morvhost::IFace2;

namespace removal_matcher_detail {

const char16_t kLibraryUndoRecordName[] = u"UndoSuppressLibraryFeatures";

long FaceCount(IBody* body) {
  long count = 0;
  if (!body || FAILED(body->GetFaceCount(&count))) return 0;
  return count;
}

// Two solids of one shape and place have one box: a box that differs rules the pair out without a Boolean.
bool SameBox(const HostBodyBox& a, const HostBodyBox& b) {
  if (!a.known || !b.known) return true;  // unknown: let the cut decide
  for (int i = 0; i < 6; ++i)
    if (std::fabs(a.corners[i] - b.corners[i]) > 1e-6) return false;
  return true;
}

// What a removal body is compared on, taken once per kept volume body rather than once per pair.
struct KeptBody {
  CComPtr<IBody> body;
  long faces = 0;
  HostBodyBox box;
};

// The kept bodies by face count and the first corner of their box, so that a removal body meets only those
// whose corner lies near its own instead of every kept body: a rematch of many volumes grew with their
// square. A kept body without a box, or with a corner that is no finite number, stays a candidate of every
// removal body of its face count, as SameBox lets it through.
class KeptBodyIndex {
 public:
  explicit KeptBodyIndex(const std::vector<KeptBody>& kept) {
    for (size_t i = 0; i < kept.size(); ++i) {
      if (!kept[i].body) continue;
      const double corner = kept[i].box.corners[0];
      if (kept[i].box.known && std::isfinite(corner))
        m_boxed.push_back({kept[i].faces, corner, i});
      else
        m_unboxed.push_back({kept[i].faces, 0.0, i});
    }
    std::sort(m_boxed.begin(), m_boxed.end(), ByFacesAndCorner);
    std::stable_sort(m_unboxed.begin(), m_unboxed.end(), ByFaces);
  }

  bool HasFaceCount(long faces) const {
    const Entry key{faces, 0.0, 0};
    return std::binary_search(m_boxed.begin(), m_boxed.end(), key, ByFaces) ||
           std::binary_search(m_unboxed.begin(), m_unboxed.end(), key, ByFaces);
  }

  // The kept bodies of `faces` faces whose box may be `box` (SameBox decides), in the working list's order.
  void Candidates(long faces, const HostBodyBox& box, std::vector<size_t>& out) const {
    out.clear();
    const double corner = box.corners[0];
    const Entry key{faces, 0.0, 0};
    auto [first, last] = std::equal_range(m_boxed.begin(), m_boxed.end(), key, ByFaces);
    if (box.known && std::isfinite(corner)) {
      // Twice the tolerance and a few units of the last place: the window holds every corner SameBox finds
      // within 1e-6 whatever the rounding of its bounds, and SameBox turns away the rest.
      const double slack = 2e-6 + std::fabs(corner) * 4 * std::numeric_limits<double>::epsilon();
      first = std::lower_bound(first, last, Entry{faces, corner - slack, 0}, ByFacesAndCorner);
      last = std::upper_bound(first, last, Entry{faces, corner + slack, 0}, ByFacesAndCorner);
    }
    for (auto it = first; it != last; ++it) out.push_back(it->index);
    const auto unboxed = std::equal_range(m_unboxed.begin(), m_unboxed.end(), key, ByFaces);
    for (auto it = unboxed.first; it != unboxed.second; ++it) out.push_back(it->index);
    std::sort(out.begin(), out.end());
  }

 private:
  struct Entry {
    long faces;
    double corner;
    size_t index;
  };
  static bool ByFaces(const Entry& a, const Entry& b) { return a.faces < b.faces; }
  static bool ByFacesAndCorner(const Entry& a, const Entry& b) {
    return a.faces != b.faces ? a.faces < b.faces : a.corner < b.corner;
  }

  std::vector<Entry> m_boxed;    // by face count, then corner
  std::vector<Entry> m_unboxed;  // by face count, then the working list's order
};

VolumeFeature* AsVolume(VolumeFeatureInterface* feature) { return dynamic_cast<VolumeFeature*>(feature); }

struct PendingMatch {
  VolumeFeature* feature = nullptr;
  double volume = 0.0;
  HostFaceList faces;
};

}  // namespace removal_matcher_detail

using namespace removal_matcher_detail;

void RemovalVolumeMatcher::CollectCoincidentFaces(IBody* removalBody,
                                                  std::vector<std::pair<CComPtr<IFace2>, CComPtr<IFace2>>>& out) {
  HostFaceList removalFaces, partFaces;
  GetBodyFaces(removalBody, removalFaces);
  m_owner.GetPartFaces(partFaces);
  for (const auto& removalFace : removalFaces) {
    for (const auto& partFace : partFaces) {
      const bool mapped = std::any_of(out.begin(), out.end(), [&](const auto& pair) { return pair.first == partFace; });
      if (!mapped && m_owner.FacesCoincide(partFace, removalFace)) out.emplace_back(partFace, removalFace);
    }
  }
}

int32_t RemovalVolumeMatcher::FindUniqueOverlap(IBody* removalBody, const std::vector<VolumeFeature*>& candidates) {
  int32_t found = -1;
  for (size_t i = 0; i < candidates.size(); ++i) {
    CComPtr<IBody> kept = m_owner.GetVolumeBodyMap().Get(candidates[i]->GetName());
    if (!kept || !removalBody) continue;
    CComPtr<IBody> a, b;
    removalBody->Copy(&a);
    kept->Copy(&b);
    if (!a || !b) continue;
    long error = 0;
    CComPtr<Morvhost::IEnumBodies> results;
    ++m_booleanCalls;
    a->Operations2(Morvhost::swBodyIntersect, b, &error, &results);
    if (!results) continue;
    if (found >= 0) return -1;  // a second overlap: no match
    found = static_cast<int32_t>(i);
  }
  return found;
}

bool RemovalVolumeMatcher::MatchRemovalVolumes(const HostBodyList& removalBodies, bool bodyFlag, double minimumVolume) {
  VolumeFeatureList& volumes = m_owner.GetVolumeFeatures();
  VolumeBodyMap& bodyMap = m_owner.GetVolumeBodyMap();
  const bool geometryChanged = m_owner.HasBodyGeometryChanged();
  // The working data: nothing below touches the body's list or map before the commit.
  std::vector<VolumeFeature*> working;
  for (VolumeFeatureInterface* feature : volumes)
    if (VolumeFeature* volume = AsVolume(feature)) working.push_back(volume);
  // A name taken by a match or a new feature rules out every working feature of that name.
  std::vector<char> usedWorking(working.size(), 0);
  // Hashed, as is the working map below: the ordered maps' name comparisons made each body's lookups cost
  // more the more volumes there were.
  std::unordered_multimap<CString, size_t> workingByName(working.size());
  std::vector<KeptBody> kept(working.size());
  for (size_t i = 0; i < working.size(); ++i) {
    workingByName.emplace(working[i]->GetName(), i);
    kept[i].body = bodyMap.Get(working[i]->GetName());
    if (kept[i].body) {
      kept[i].faces = FaceCount(kept[i].body);
      kept[i].box = HostBoxOf(kept[i].body);
    }
  }
  const KeptBodyIndex keptIndex(kept);
  std::vector<size_t> nearby;
  auto use = [&](const CString& name) {
    const auto [first, last] = workingByName.equal_range(name);
    for (auto it = first; it != last; ++it) usedWorking[it->second] = 1;
  };
  std::unordered_map<CString, CComPtr<IBody>> workingMap(removalBodies.size());
  std::vector<PendingMatch> matches;
  std::vector<VolumeFeature*> made;
  auto discard = [&] {
    for (VolumeFeature* feature : made) m_owner.DestroyVolumeFeature(feature);
  };

  for (const CComPtr<IBody>& removal : removalBodies) {
    if (m_owner.IsCancelRequested()) {
      discard();
      return false;
    }
    const double volume = GetBodyVolume(removal);
    if (volume < minimumVolume) continue;

    std::vector<VolumeFeature*> candidates;
    const long removalFaces = FaceCount(removal);
    nearby.clear();
    HostBodyBox removalBox;
    if (keptIndex.HasFaceCount(removalFaces)) {
      removalBox = HostBoxOf(removal);
      keptIndex.Candidates(removalFaces, removalBox, nearby);
    }
    for (size_t i : nearby) {
      if (usedWorking[i] || !SameBox(kept[i].box, removalBox)) continue;
      const long before = StockBooleans::BooleanCallCount();
      const bool same = StockBooleans::IsSameSolid(kept[i].body, removal);
      m_booleanCalls += StockBooleans::BooleanCallCount() - before;
      if (same) candidates.push_back(working[i]);
    }
    HostFaceList collected;
    if (candidates.empty() && geometryChanged) {
      std::vector<std::pair<CComPtr<IFace2>, CComPtr<IFace2>>> pairs;
      CollectCoincidentFaces(removal, pairs);
      for (auto& pair : pairs) collected.push_back(pair.first);
      if (!pairs.empty() || bodyFlag) {
        for (size_t i = 0; i < working.size(); ++i) {
          VolumeFeature* feature = working[i];
          if (usedWorking[i]) continue;
          if (bodyFlag) {
            if (feature->GetBodyFlag()) candidates.push_back(feature);
            continue;
          }
          const HostFaceList& stored = feature->GetOffsetFaceList();
          if (stored.size() != collected.size()) continue;
          const bool all = std::all_of(collected.begin(), collected.end(), [&](const CComPtr<IFace2>& face) {
            return std::any_of(stored.begin(), stored.end(),
                               [&](const CComPtr<IFace2>& other) { return m_owner.IsSameFace(face, other); });
          });
          if (all) candidates.push_back(feature);
        }
      }
    }
    VolumeFeature* match = nullptr;
    if (candidates.size() == 1) {
      match = candidates.front();
    } else if (candidates.size() > 1) {
      const int32_t index = FindUniqueOverlap(removal, candidates);
      if (index >= 0) match = candidates[static_cast<size_t>(index)];
    }
    if (!match) {
      VolumeFeature* feature = m_owner.MakeVolumeFeature();
      if (!feature) continue;
      const CString name = m_owner.NextVolumeName(volumes.empty() && made.empty());
      feature->SetName(name);
      feature->SetRemovalVolume(volume);
      feature->SetBodyFlag(bodyFlag);
      feature->SetOffsetFaces(collected);
      made.push_back(feature);
      use(name);
      workingMap[name] = removal;
      continue;
    }
    use(match->GetName());
    workingMap[match->GetName()] = removal;
    matches.push_back({match, volume, collected});
  }

  // Commit.
  for (PendingMatch& pending : matches) {
    pending.feature->SetRemovalVolume(pending.volume);
    pending.feature->SetBodyFlag(bodyFlag);
    pending.feature->SetOffsetFaces(pending.faces);
  }
  for (VolumeFeature* feature : made) volumes.push_back(feature);
  for (auto it = volumes.begin(); it != volumes.end();) {
    VolumeFeature* volume = AsVolume(*it);
    const bool stale = volume && volume->GetBodyFlag() == bodyFlag && !volume->IsLinked() &&
                       workingMap.count(volume->GetName()) == 0;
    if (!stale) {
      ++it;
      continue;
    }
    bodyMap.Erase(volume->GetName());
    m_owner.DestroyVolumeFeature(volume);
    it = volumes.erase(it);
  }
  for (const auto& [name, removal] : workingMap) bodyMap.Keep(name, removal);  // the map orders them itself
  for (VolumeFeatureInterface* feature : volumes) {
    VolumeFeature* volume = AsVolume(feature);
    if (!volume) continue;
    if (volume->IsLinked()) bodyMap.Keep(volume->GetName(), volume->GetRemovalBody());
    volume->Recalculate();
  }
  return true;
}

void RemovalVolumeMatcher::CreateVolumeFeatures(const HostBodyList& bodies, bool bodyFlag, double minimumVolume,
                                                bool rebuild) {
  VolumeFeatureList& volumes = m_owner.GetVolumeFeatures();
  if (rebuild) {
    for (VolumeFeatureInterface* feature : volumes) m_owner.DestroyVolumeFeature(feature);
    volumes.clear();
    m_owner.GetVolumeBodyMap().Clear();
  }
  for (const CComPtr<IBody>& body : bodies) {
    if (m_owner.IsCancelRequested()) return;
    const double volume = GetBodyVolume(body);
    if (minimumVolume > volume) continue;
    VolumeFeature* feature = m_owner.MakeVolumeFeature();
    if (!feature) continue;
    const CString name = m_owner.NextVolumeName(volumes.empty());
    feature->SetName(name);
    m_owner.GetVolumeBodyMap().Keep(name, body);
    volumes.push_back(feature);
    if (!rebuild) {
      HostFaceList faces;
      GetBodyFaces(body, faces);
      feature->SetFaces(faces);
    }
    feature->SetRemovalVolume(volume);
    feature->SetBodyFlag(bodyFlag);
  }
}

VolumeFeature* RemovalVolumeMatcher::AddWholeVolume() {
  if (!m_owner.HasTemplate()) return nullptr;
  VolumeFeature* whole = m_owner.MakeVolumeFeature();
  if (!whole) return nullptr;
  VolumeFeatureList& volumes = m_owner.GetVolumeFeatures();
  CComPtr<IBody> hostBody = m_owner.GetHostBody();
  const CString name = m_owner.NextVolumeName(volumes.empty());
  whole->SetName(name);
  m_owner.GetVolumeBodyMap().Keep(name, hostBody);
  volumes.push_back(whole);
  whole->SetRemovalVolume(GetBodyVolume(hostBody));
  // No kind chosen (-1) keeps the body's default kind rather than a kind that prices nothing.
  if (m_owner.GetVolumeToolKind() != -1) whole->SetToolKind(m_owner.GetVolumeToolKind());
  whole->Recalculate();
  return whole;
}

std::pair<double, double> RemovalVolumeMatcher::CostWholeVolume() {
  VolumeFeature* whole = AddWholeVolume();
  if (!whole) return {-1.0, 0.0};
  VolumeFeatureList& volumes = m_owner.GetVolumeFeatures();
  VolumeBodyMap& bodyMap = m_owner.GetVolumeBodyMap();
  const std::pair<double, double> cost{whole->GetCost(), whole->GetTime()};
  MachiningBodyInterface* body = whole->GetBody();
  VolumeOperation* pass = whole->GetPass(1);
  const std::shared_ptr<const mvmMachineInfo> machine =
      pass && body ? mvmCostingRun::Machine(body->GetMachiningTemplate(), pass->machineId) : nullptr;
  m_owner.SetWholeVolumeRate(machine ? machine->machine_cost + machine->labor_cost : 0.0);
  for (VolumeFeatureInterface* feature : volumes) m_owner.DestroyVolumeFeature(feature);
  volumes.clear();
  bodyMap.Clear();
  m_owner.SetStoredRemovedVolume(0.0);
  return cost;
}

VolumeFeature* RemovalVolumeMatcher::MakeVolumeFromMilling(mvmMillingFeatInterface* milling) {
  if (!milling) return nullptr;
  VolumeFeature* volume = m_owner.MakeVolumeFeature();
  if (!volume) return nullptr;
  volume->SetName(m_owner.NextMillingVolumeName());
  milling->SetExcludedByUser(true);
  volume->LinkMillingFeature(milling);
  volume->SetRemovalVolume(milling->GetRemovalVolume());
  volume->Recalculate();
  m_owner.GetVolumeFeatures().push_back(volume);
  m_owner.GetVolumeBodyMap().Keep(volume->GetName(), milling->GetRemovalBody());
  return volume;
}

void RemovalVolumeMatcher::RemoveVolumeFromMilling(VolumeFeature* volume) {
  if (!volume || volume->GetLinkMode() != 2) return;
  if (mvmMillingFeatInterface* milling = volume->GetLinkedMillingFeature()) milling->SetExcludedByUser(false);
  volume->UnlinkMillingFeature();
  m_owner.GetVolumeBodyMap().Erase(volume->GetName());
  m_owner.GetVolumeFeatures().remove(volume);
  m_owner.DestroyVolumeFeature(volume);
}

void RunWithLibraryFeaturesSuppressed(Morvhost::IModelDocument* model, LibraryFeatureSwitch& features,
                                      const std::function<void()>& work) {
  CComPtr<Morvhost::IModelExtension> extension;
  if (model) model->Extension(&extension);
  long status = 1;
  const bool started = extension && SUCCEEDED(extension->StartUndoRecord(&status)) && status == 0;
  const int suppressed = features.SuppressAll();
  work();
  auto switchOn = [&] {
    features.UnsuppressAll();
    features.RefreshHostBody();
  };
  if (!started) {
    switchOn();
    return;
  }
  VARIANT_BOOL recorded = VARIANT_FALSE;
  CComBSTR name(kLibraryUndoRecordName);
  const bool finished = SUCCEEDED(extension->FinishUndoRecord(name, 0, &recorded)) && recorded != VARIANT_FALSE;
  if (suppressed == 0) return;  // an empty record is never undone: it would take the user's last edit
  if (!finished) {
    switchOn();
    return;
  }
  long undone = 1;
  if (FAILED(extension->UndoLast(&undone)) || undone == 1) switchOn();
}

std::optional<double> RemovalRateToStored(double value, int32_t templateUnits) {
  if (templateUnits == 0) return mvuConvertPerVolume(3, 2, value);
  if (templateUnits == 1) return mvuConvertPerVolume(0, 2, value);
  return std::nullopt;
}

double RemovalRateFromStored(double stored, int32_t templateUnits) {
  if (templateUnits == 0) return mvuConvertPerVolume(2, 3, stored);
  if (templateUnits == 1) return mvuConvertPerVolume(2, 0, stored);
  return 0.0;
}

}  // namespace Weldment
