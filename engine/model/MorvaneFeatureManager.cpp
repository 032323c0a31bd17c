// The walk over the features of one host body that tells a costed body which host features it must cost.
#include "MorvaneFeatureManager.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "HostModelCalls.h"

namespace Weldment {

namespace {

// Null, a failed call and a missing string all come back as empty text, so callers compare the
// result without testing the feature first.
CString TypeNameOfFeature(Morvhost::IFeature* feature) {
  CComBSTR text;
  if (!feature || FAILED(feature->GetTypeName2(&text)) || !text.m_str) return CString();
  return CString(text.m_str);
}

CString NameOfFeature(Morvhost::IFeature* feature) {
  CComBSTR text;
  if (!feature || FAILED(feature->GetName(&text)) || !text.m_str) return CString();
  return CString(text.m_str);
}

// The view borrows the id's own buffer, so it holds only while that id is alive and unchanged. An
// id of length 0 gives an empty view.
std::string_view IdBytes(const mvuPersistentID& id) {
  return id.GetLength() > 0 ? std::string_view(reinterpret_cast<const char*>(id.GetData()), static_cast<size_t>(id.GetLength()))
                            : std::string_view();
}

// Walks the direct sub-features only, not their own sub-features. Each step receives into a fresh
// pointer while `sub` still holds the current one, so the feature stays referenced during its
// visit. A failed step to the next one ends the walk quietly.
template <class Visit>
void ForEachSubFeature(Morvhost::IFeature* feature, Visit visit) {
  CComPtr<Morvhost::IFeature> sub;
  if (feature) feature->GetFirstSubFeature(&sub);
  while (sub) {
    visit(sub.p);
    CComPtr<Morvhost::IFeature> next;
    if (FAILED(sub->GetNextSubFeature(&next))) break;
    sub = next;
  }
}

// Anything but an array of dispatch pointers gives an empty list. An item that cannot be fetched
// is skipped, but one that is not a feature goes in as null, so callers must allow for null
// elements.
std::vector<CComPtr<Morvhost::IFeature>> FeatureArray(const VARIANT& list) {
  std::vector<CComPtr<Morvhost::IFeature>> features;
  if (list.vt != (VT_ARRAY | VT_DISPATCH) || !list.parray) return features;
  // With these starting bounds the loop runs zero times if the bounds cannot be read.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (FAILED(SafeArrayGetElement(list.parray, &i, &item))) continue;
    CComQIPtr<Morvhost::IFeature> feature(item);
    features.push_back(CComPtr<Morvhost::IFeature>(feature.p));
  }
  return features;
}

}  // namespace

// Pairs sharing an id form a chain through `m_next`. If pairs 0 and 2 have id A and pair 1 has id
// B, A's ends are {0, 2} and `m_next` is {2, npos, npos}; First(A) gives 0, Next(0) gives 2 and
// Next(2) gives npos.
void VisitedFeatureIndex::Add(std::string_view id, size_t pair) {
  // Pairs without an id are not added, so numbers may be skipped; the filler npos makes their
  // slots read as the end of a chain.
  if (m_next.size() <= pair) m_next.resize(pair + 1, npos);
  const auto [number, added] = m_ids.Put(id);
  if (added) {
    if (m_ends.size() <= number) m_ends.resize(number + 1);
    m_ends[number] = {pair, pair};
    return;
  }
  // The old last pair must be linked before the end moves on, or the chain would lose the new
  // pair.
  m_next[m_ends[number].second] = pair;
  m_ends[number].second = pair;
}

size_t VisitedFeatureIndex::First(std::string_view id) const {
  const size_t number = m_ids.Find(id);
  return number == mvuFlatTextIndex<char>::npos ? npos : m_ends[number].first;
}

void VisitedFeatureIndex::Clear() {
  m_ids.Clear();
  m_ends.clear();
  m_next.clear();
}

bool IsHemTypeName(const CString& typeName) { return typeName.CompareNoCase(u"Hem") == 0; }
bool IsSheetMetalTypeName(const CString& typeName) { return typeName.CompareNoCase(u"SheetMetal") == 0; }

// Looks at direct sub-features only: a hem holding two "OneBend" and one "SketchBend" answers 3. A
// null feature answers 0.
int CountHemBends(Morvhost::IFeature* feature) {
  int count = 0;
  ForEachSubFeature(feature, [&](Morvhost::IFeature* sub) {
    const CString type = TypeNameOfFeature(sub);
    if (type.CompareNoCase(u"OneBend") == 0 || type.CompareNoCase(u"RuledBend") == 0 ||
        type.CompareNoCase(u"SketchBend") == 0)
      ++count;
  });
  return count;
}

// A failed parent query counts as no hem parent. Null elements in the parent list do no harm,
// since their type name reads as empty.
bool HasHemParent(Morvhost::IFeature* feature) {
  if (!feature) return false;
  CComVariant parents;
  if (FAILED(feature->GetParents(&parents))) return false;
  for (const auto& parent : FeatureArray(parents))
    if (IsHemTypeName(TypeNameOfFeature(parent))) return true;
  return false;
}

// Several host type names share one key. "SheetMetal" has no key because AddFeature turns it into
// a thickness reading before it looks here; a type missing from this table never becomes a member,
// even when the visit set lets it through.
MorvaneFeatureManager::MorvaneFeatureManager(bool updateBodyFolders) : m_updateBodyFolders(updateBodyFolders) {
  static const std::pair<const char16_t*, int> kTypes[] = {
      {u"OneBend", 1},          {u"RuledBend", 1},      {u"SketchBend", 1},     {u"SweptBend", 1},
      {u"ToroidalBend", 1},     {u"Hem", 2},            {u"FormToolInstance", 3}, {u"LibraryFeature", 3},
      {u"CrossBreak", 5},       {u"MacroFeature", 6},   {u"SMWeldBead", 7},     {u"Chamfer", 8},
      {u"Fillet", 9},           {u"Cavity", 10}};
  for (const auto& [name, key] : kTypes) m_typeMap.emplace(name, key);
}

MorvaneFeatureManager::~MorvaneFeatureManager() = default;

// Entries collected so far are kept; Reattach is the call that drops them.
void MorvaneFeatureManager::Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  m_app = app;
  m_model = model;
}

void MorvaneFeatureManager::Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  Clear();
  m_app = app;
  m_model = model;
}

// The current entry points into `m_entries`, so it must be reset together with the list. The visit
// set stays as the owner filled it.
void MorvaneFeatureManager::Clear() {
  m_entries.clear();
  m_currentEntry = nullptr;
}

// By default only the answer 1 means the same object; with `anyNonZero` an answer of 2 would count
// too. Without an application, or with a null on either side, the answer is false and no query is
// counted; a query that fails is counted.
bool MorvaneFeatureManager::IsSame(IUnknown* a, IUnknown* b, bool anyNonZero) {
  if (!m_app || !a || !b) return false;
  ++m_sameObjectQueries;
  long same = 0;
  if (FAILED(m_app->IsSame(a, b, &same))) return false;
  return anyNonZero ? same != 0 : same == 1;
}

// Entries live in a list, so adding or erasing one leaves the addresses of the others valid, which
// the current-entry pointer relies on. A new entry is not made current here; the caller does that
// with SetCurrentEntry.
FeatureEntry& MorvaneFeatureManager::GetFeatureEntry(Morvhost::IBody* body, int configurationId) {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    CComPtr<IUnknown> resolved = GetObjectByPersistentID(it->BodyId, m_model);
    if (!resolved) {
      // The pointer must be reset before the erase, or it would refer to a destroyed entry.
      if (m_currentEntry == &*it) m_currentEntry = nullptr;
      it = m_entries.erase(it);
      continue;
    }
    if (it->ConfigurationId == configurationId && IsSame(resolved, body)) return *it;
    ++it;
  }
  FeatureEntry entry;
  entry.BodyId = GetPersistentID(m_model, body);
  entry.ConfigurationId = configurationId;
  m_entries.push_front(std::move(entry));
  return m_entries.front();
}

// False means a host call failed, and `features` is then left untouched. The count only serves as
// a first check that the body answers; the list itself comes from the second call.
bool MorvaneFeatureManager::GetBodyFeatures(Morvhost::IBody* body, std::vector<CComPtr<Morvhost::IFeature>>& features) {
  CComPtr<Morvhost::IBody> held(body);
  const mvuPersistentID bodyId = m_currentEntry ? m_currentEntry->BodyId : mvuPersistentID();
  long count = 0;
  if (FAILED(CallReconnecting(m_model.p, bodyId, held, [&](Morvhost::IBody* b) { return b->GetFeatureCount(&count); })))
    return false;
  CComVariant list;
  if (FAILED(CallReconnecting(m_model.p, bodyId, held, [&](Morvhost::IBody* b) {
        // Emptied inside the call, so that a repeated run would not overwrite an array the variant
        // still owns.
        list.Clear();
        return b->GetFeatures(&list);
      })))
    return false;
  features = FeatureArray(list);
  return true;
}

// Members hold the result of this walk alone, while the feature ids carry over from earlier ones.
// The visited pairs are rebuilt first, because AddFeature uses them to tell new features from
// those already handed out. If the body's features cannot be read, the member list stays empty.
void MorvaneFeatureManager::CollectFeatures(Morvhost::IBody* body) {
  if (!m_currentEntry || !m_model || !body) return;
  m_currentEntry->Members.clear();
  RefreshVisitedFeatures();
  if (m_updateBodyFolders) UpdateBodyFolders();

  std::vector<CComPtr<Morvhost::IFeature>> features;
  if (!GetBodyFeatures(body, features)) return;
  for (const auto& feature : features) {
    if (!feature) continue;
    const CString type = TypeNameOfFeature(feature);
    if (m_visitSet.count(type)) {
      if (IsSheetMetalTypeName(type))
        ReadSheetMetalValue(feature);
      else if (FeatureTouchesBody(feature, body))
        AddFeature(NameOfFeature(feature), type, feature, feature);
    }
    // Sub-features are examined even when the type of their holder is not in the visit set.
    ForEachSubFeature(feature, [&](Morvhost::IFeature* sub) {
      const CString subType = TypeNameOfFeature(sub);
      if (!m_visitSet.count(subType) || !IsFeatureUsable(sub, false)) return;
      if (IsSheetMetalTypeName(subType))
        ReadSheetMetalValue(feature);  // the value sits in the definition of the feature holding it
      else if (FeatureTouchesBody(sub, body))
        AddFeature(NameOfFeature(sub), subType, sub, feature);
    });
  }
}

// Every usable feature of the model (sub-features included) whose specific object is a body folder.
void MorvaneFeatureManager::UpdateBodyFolders() {
  CComPtr<Morvhost::IFeatureManager> manager;
  if (FAILED(m_model->FeatureManager(&manager)) || !manager) return;
  long count = 0;
  CComVariant list;
  // A host that reports no features is not asked for the list.
  if (FAILED(manager->GetFeatureCount(VARIANT_FALSE, &count)) || count <= 0 ||
      FAILED(manager->GetFeatures(VARIANT_FALSE, &list)))
    return;
  for (const auto& feature : FeatureArray(list)) {
    if (!feature || !IsFeatureUsable(feature, false)) continue;
    CComPtr<IDispatch> specific;
    feature->GetSpecificFeature2(&specific);
    if (CComQIPtr<Morvhost::IBodyFolder> folder(specific); folder) UpdateBodyFolder(folder);
  }
}

// Nothing happens unless both preferences and the active configuration's flag are set; a
// preference call that fails leaves its false value and so counts as not set.
void MorvaneFeatureManager::UpdateBodyFolder(Morvhost::IBodyFolder* folder) {
  if (!m_model || !folder) return;
  // The host answers its boolean preferences with VARIANT_TRUE; any non-zero answer counts as set.
  VARIANT_BOOL first = VARIANT_FALSE, second = VARIANT_FALSE;
  m_model->GetUserPreferenceToggle(572, &first);
  m_model->GetUserPreferenceToggle(573, &second);
  if (!first || !second || !IsActiveConfigurationFlagSet(m_model)) return;
  short flag = 0;
  folder->GetUpdateFlag(&flag);
  const bool partFlag = IsPartFlagSet(m_model);
  VARIANT_BOOL done = VARIANT_FALSE;
  // A folder whose flag is already set is updated directly. With the flag at 0 it is set first,
  // and the update runs only if the host took it; when the part flag is set, a folder with flag 0
  // is left alone.
  if (flag != 0) {
    folder->UpdateFolder(&done);
  } else if (!partFlag) {
    short taken = 0;
    folder->SetUpdateFlag(-1, &taken);
    if (taken != 0) folder->UpdateFolder(&done);
  }
}

// Refreshes the thickness without touching members or visited pairs. Only the body's top-level
// features are examined, and the visit set must contain their type.
void MorvaneFeatureManager::ReadSheetMetalData(Morvhost::IBody* body) {
  if (!m_currentEntry || !body) return;
  std::vector<CComPtr<Morvhost::IFeature>> features;
  if (!GetBodyFeatures(body, features)) return;
  for (const auto& feature : features) {
    const CString type = TypeNameOfFeature(feature);
    if (m_visitSet.count(type) && IsSheetMetalTypeName(type)) ReadSheetMetalValue(feature);
  }
}

// A failed step keeps the value read before. When several features supply one, the last read wins.
void MorvaneFeatureManager::ReadSheetMetalValue(Morvhost::IFeature* feature) {
  if (!feature || !m_currentEntry) return;
  CComPtr<IDispatch> definition;
  if (FAILED(feature->GetDefinition(&definition)) || !definition) return;
  CComQIPtr<Morvhost::ISheetMetalFeatureData> data(definition);
  if (!data) return;
  double value = 0.0;
  if (SUCCEEDED(data->GetThickness(&value))) m_currentEntry->SheetMetalValue = value;
}

// With an id, the host is asked only about pairs sharing its bytes: among 1000 visited features
// with distinct ids that is one query at most. The returned pointer goes into the `Visited`
// vector, so it must not be used after another pair is added.
std::pair<CComPtr<Morvhost::IFeature>, int>* MorvaneFeatureManager::FindVisitedPair(Morvhost::IFeature* feature,
                                                                                    const mvuPersistentID& id) {
  if (!m_currentEntry || !feature) return nullptr;
  auto& visited = m_currentEntry->Visited;
  if (id.GetLength() > 0) {
    const auto& index = m_currentEntry->VisitedIndex;
    for (size_t at = index.First(IdBytes(id)); at != VisitedFeatureIndex::npos; at = index.Next(at))
      if (IsSame(visited[at].first, feature)) return &visited[at];
    return nullptr;
  }
  // Without an id only the host can tell.
  for (auto& pair : visited)
    if (IsSame(pair.first, feature)) return &pair;
  return nullptr;
}

int MorvaneFeatureManager::VisitedBendCount(Morvhost::IFeature* feature, const mvuPersistentID& id) {
  auto* pair = FindVisitedPair(feature, id);
  return pair ? pair->second : -1;
}

// The index stores the pair's position, so the pair has to be appended first. A feature without an
// id is still recorded, but only the full scan in FindVisitedPair can reach it.
void MorvaneFeatureManager::AddVisited(Morvhost::IFeature* feature, int bendCount, const mvuPersistentID& id) {
  m_currentEntry->Visited.emplace_back(CComPtr<Morvhost::IFeature>(feature), bendCount);
  if (id.GetLength() > 0) m_currentEntry->VisitedIndex.Add(IdBytes(id), m_currentEntry->Visited.size() - 1);
}

void MorvaneFeatureManager::AddFeature(const CString& name, const CString& typeName, Morvhost::IFeature* feature,
                                       Morvhost::IFeature* /*holder*/) {
  if (IsSheetMetalTypeName(typeName)) {
    ReadSheetMetalValue(feature);
    return;
  }
  mvuPersistentID id = GetPersistentID(m_model, feature);
  const bool hem = IsHemTypeName(typeName);
  // A feature seen before is not reported again; only its bend count is brought up to date, as a
  // hem may have gained or lost bends.
  if (auto* pair = FindVisitedPair(feature, id)) {
    pair->second = hem ? CountHemBends(feature) : 0;
    return;
  }
  auto type = m_typeMap.find(typeName);
  if (type == m_typeMap.end()) return;
  // A bend skipped here is not recorded as visited, so a later walk tests its parents again.
  if (type->second == 1 && HasHemParent(feature)) return;  // costed through its hem
  const int bends = hem ? CountHemBends(feature) : 0;
  if (m_currentEntry) AddMember(type->second, name, bends, feature, std::move(id));
}

// Needs a current entry. AddVisited must read the id before it is moved into the list of ids.
void MorvaneFeatureManager::AddMember(int key, const CString& name, int bendCount, Morvhost::IFeature* feature,
                                      mvuPersistentID id) {
  m_currentEntry->Members.push_back(FeatureMember{name, key, bendCount, CComPtr<Morvhost::IFeature>(feature)});
  AddVisited(feature, bendCount, id);
  m_currentEntry->FeatureIds.push_back(std::move(id));
}

// The visited pairs hold live host references, so they are rebuilt from the persistent ids, which
// outlast them. Bend counts are read afresh at the same time.
void MorvaneFeatureManager::RefreshVisitedFeatures() {
  m_currentEntry->Visited.clear();
  m_currentEntry->VisitedIndex.Clear();
  // The ids still found move up over the forgotten ones, in their order.
  auto& ids = m_currentEntry->FeatureIds;
  size_t kept = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    CComQIPtr<Morvhost::IFeature> feature(GetObjectByPersistentID(ids[i], m_model));
    if (feature && IsFeatureUsable(feature, false)) {
      // This has to come before the move below, which would empty the id being indexed.
      AddVisited(feature, IsHemTypeName(TypeNameOfFeature(feature)) ? CountHemBends(feature) : 0, ids[i]);
      // With ids A, B, C and B gone, C moves to slot 1 and the list is cut to 2. The test avoids
      // moving an id onto itself.
      if (kept != i) ids[kept] = std::move(ids[i]);
      ++kept;
    } else {
      std::fprintf(stderr, "EstimatorCore: a feature of %d bytes of id is gone or unusable; it is forgotten\n",
                   ids[i].GetLength());
    }
  }
  ids.resize(kept);
}

// Decides by the owner of the feature's first face alone; the other faces are not asked.
bool MorvaneFeatureManager::FeatureTouchesBody(Morvhost::IFeature* feature, Morvhost::IBody* body) {
  if (!feature || !body) return false;
  auto firstFaceBody = [](Morvhost::IFeature* f) -> CComPtr<Morvhost::IBody> {
    long count = 0;
    if (FAILED(f->GetFaceCount(&count)) || count <= 0) return nullptr;
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    GetFeatureFaces(f, faces);
    CComPtr<Morvhost::IBody> owner;
    if (!faces.empty() && faces.front()) faces.front()->GetBody(&owner);
    return owner;
  };
  CComPtr<Morvhost::IBody> owner = firstFaceBody(feature);
  long count = 0;
  // A hem that reports zero faces of its own is judged by the first sub-feature that yields a
  // body. A face count that fails does not open this path.
  if (!owner && SUCCEEDED(feature->GetFaceCount(&count)) && count == 0 && IsHemTypeName(TypeNameOfFeature(feature))) {
    ForEachSubFeature(feature, [&](Morvhost::IFeature* sub) {
      if (!owner) owner = firstFaceBody(sub);
    });
  }
  return owner && IsSame(owner, body, true);
}

// Needs a current entry. It returns right after the erase, which invalidates the iterator.
bool MorvaneFeatureManager::RemoveMember(Morvhost::IFeature* feature) {
  auto& members = m_currentEntry->Members;
  for (auto it = members.begin(); it != members.end(); ++it) {
    if (IsSame(it->feature, feature)) {
      members.erase(it);
      return true;
    }
  }
  return false;
}

// The visited pair and the id stay behind, so a later walk does not report the feature again. The
// answer is true even if no member was pending.
bool MorvaneFeatureManager::ClaimFeature(Morvhost::IFeature* feature) {
  if (!m_currentEntry || !feature) return false;
  if (!FindVisitedPair(feature, GetPersistentID(m_model, feature))) return false;
  RemoveMember(feature);
  return true;
}

// Goes by the id alone, so it also answers for a feature that is null; then no member is removed.
// The id itself stays known.
bool MorvaneFeatureManager::DetachFeature(Morvhost::IFeature* feature, const mvuPersistentID& id) {
  if (!m_currentEntry) return false;
  const auto& ids = m_currentEntry->FeatureIds;
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
  if (feature) RemoveMember(feature);
  return true;
}

bool MorvaneFeatureManager::HasUnknownIds(const std::vector<mvuPersistentID>& ids) const {
  if (!m_currentEntry) return false;
  const auto& known = m_currentEntry->FeatureIds;
  // A list longer than the known one is reported at once, without comparing: 3 ids against 2 known
  // ones answer true. An empty list answers false.
  if (!ids.empty() && ids.size() > known.size()) return true;
  for (const auto& id : ids)
    if (std::find(known.begin(), known.end(), id) == known.end()) return true;
  return false;
}

}  // namespace Weldment
