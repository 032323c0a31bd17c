// The host-model pass of one part document that reads its cut-list folders.
#include "MorvaneBodyManager.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"

#include "host/UiInterfaces.h"

namespace Weldment {

namespace {

const char16_t kStructuralMemberUndoName[] = u"Structural Member";

// A null feature, a failed call and a missing name all give an empty string, which
// IsCutListFolderType rejects, so callers need no check of their own.
CString BodyManagerTypeName(Morvhost::IFeature* feature) {
  CComBSTR name;
  if (!feature || FAILED(feature->GetTypeName2(&name)) || !name.m_str) return CString();
  return CString(name.m_str);
}

CString BodyManagerFeatureName(Morvhost::IFeature* feature) {
  CComBSTR name;
  if (!feature || FAILED(feature->GetName(&name)) || !name.m_str) return CString();
  return CString(name.m_str);
}

CString BodyManagerBodyName(Morvhost::IBody* body) {
  CComBSTR name;
  if (!body || FAILED(body->GetName(&name)) || !name.m_str) return CString();
  return CString(name.m_str);
}

bool IsCutListFolderType(const CString& type) {
  return type.CompareNoCase(u"CutListFolder") == 0 || type.CompareNoCase(u"SolidBodyFolder") == 0;
}

// None of the three state queries reports anything.
bool CutListFeatureStateClear(Morvhost::IFeature* feature) {
  // Each starts at its clear value, so a query that writes nothing does not hold the feature back.
  VARIANT_BOOL frozen = VARIANT_FALSE, rolledBack = VARIANT_FALSE;
  long code = 0;
  feature->IsFrozen(&frozen);
  feature->GetErrorCode(&code);
  feature->IsRolledBack(&rolledBack);
  return !frozen && code == 0 && !rolledBack;
}

// Views the id's own bytes without copying them, so the view must not outlive the id.
std::string_view PersistentIdBytes(const mvuPersistentID& id) {
  return std::string_view(reinterpret_cast<const char*>(id.GetData()), static_cast<size_t>(id.GetLength()));
}

size_t PersistentIdHash(const mvuPersistentID& id) { return std::hash<std::string_view>()(PersistentIdBytes(id)); }

// The listed ids of a walk by the hash of their bytes, in one open-addressed table at most half full: a
// weldment's thousands of members are each looked up with about one probe, without a tree node, a string or
// a sort of the table, and bytes are compared only where the hashes agree. A binary search over a sorted
// array took a dozen probes per body, the later ones out of the core's cache once the members ran to
// thousands.
class ListedIdIndex {
 public:
  explicit ListedIdIndex(size_t count) {
    // The slot count is a power of two, so that masking a hash gives a slot: 8 ids keep the 16
    // slots, 10 ids need at least 20 and get 32, with a mask of 31.
    size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    m_slots.assign(slots, Entry{0, nullptr});
    m_mask = slots - 1;
  }
  // Keeps the address of the id, not a copy, so the listed ids must stay where they are while the
  // index is used. The table does not grow: call this no more often than the count given to the
  // constructor.
  void Add(const mvuPersistentID& id) {
    const size_t hash = PersistentIdHash(id);
    // A taken slot sends the entry on to the next one, wrapping at the end: with 16 slots, hashes
    // 5 and 21 both start at slot 5 and the second lands in 6.
    size_t at = hash & m_mask;
    while (m_slots[at].second) at = (at + 1) & m_mask;
    m_slots[at] = Entry{hash, &id};
  }
  bool Contains(const mvuPersistentID& id) const {
    const size_t hash = PersistentIdHash(id);
    // Follows the same path as Add and stops at the first empty slot. There is always one, because
    // at least half the slots stay free.
    for (size_t at = hash & m_mask; m_slots[at].second; at = (at + 1) & m_mask)
      if (m_slots[at].first == hash && *m_slots[at].second == id) return true;
    return false;
  }

 private:
  using Entry = std::pair<size_t, const mvuPersistentID*>;
  std::vector<Entry> m_slots;
  size_t m_mask = 0;
};

// A one-dimensional VT_ARRAY|VT_DISPATCH of the objects; VT_EMPTY when the array cannot be made.
CComVariant MemberDispatchArray(const std::vector<IDispatch*>& objects) {
  CComVariant array;
  SAFEARRAY* items = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  if (!items) return array;
  // SafeArrayPutElement takes its own reference to each object, so the caller keeps its references
  // and may release them once the array is built.
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) SafeArrayPutElement(items, &i, objects[i]);
  array.vt = VT_ARRAY | VT_DISPATCH;
  // The variant now owns the array and destroys it, with the references in it, when it is cleared.
  array.parray = items;
  return array;
}

// The top-level member features of the model by name.
std::vector<CString> TopLevelMemberFeatureNames(Morvhost::IModelDocument* model) {
  std::vector<CComPtr<Morvhost::IFeature>> features;
  GetModelFeatures(model, features);
  std::vector<CString> names;
  for (const CComPtr<Morvhost::IFeature>& feature : features)
    if (IsMemberFeatureType(BodyManagerTypeName(feature))) names.push_back(BodyManagerFeatureName(feature));
  return names;
}

std::vector<CString> WeldmentProfileFolders() {
  std::vector<CString> folders;
  // Without a bridge the list stays empty, and no stored profile path then counts as lying inside
  // a profile folder.
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->GetWeldmentProfileFolders(folders);
  return folders;
}

}  // namespace

// ---- attaching ----

void MorvaneBodyManager::Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  // Only swaps the pointers. The lists and member bodies already read stay, so a change to another
  // document goes through Reattach, which drops them first.
  if (m_app != app) m_app = app;
  if (m_model != model) m_model = model;
}

void MorvaneBodyManager::Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  // Everything held here was read from the earlier document, so it goes before the new pointers
  // are taken.
  Clear();
  m_memberBodies.clear();
  m_memberFeatures.clear();
  Attach(app, model);
}

void MorvaneBodyManager::Clear() {
  // The index records list names and positions in the lists cleared below, so it goes with them.
  // The structural-member results are not touched here; Reattach and CollectStructuralMembers
  // clear those.
  ForgetListedPlaces();
  m_cutListFolders.clear();
  m_kind3Lists.clear();
  m_kind2Lists.clear();
  m_kind1Lists.clear();
}

// ---- the walk ----

void MorvaneBodyManager::ReadPreference573() {
  // Without a model the value read earlier stays.
  if (!m_model) return;
  VARIANT_BOOL value = VARIANT_FALSE;
  m_model->GetUserPreferenceToggle(573, &value);
  m_preference573 = value;
}

void MorvaneBodyManager::RefreshCutLists(bool weldmentOnly) {
  // The walk only adds and replaces entries, so lists of folders that have left the model would
  // survive without this.
  Clear();
  ReadPreference573();
  WalkCutListFolders(m_cutListFolders, m_kind3Lists, m_kind2Lists, m_kind1Lists, weldmentOnly);
}

void MorvaneBodyManager::WalkCutListFolders(FolderMap& folders, CutListMap& kind3, CutListMap& kind2,
                                            CutListMap& kind1, bool weldmentOnly) {
  // Writes into the maps it is given, so the same walk serves both to refresh the held lists and
  // to compare the model against them.
  if (!m_model) return;
  bool first = true;
  CComPtr<Morvhost::IFeature> feature;
  m_model->FirstFeature(&feature);
  while (feature) {
    if (IsCutListFolderType(BodyManagerTypeName(feature))) {
      const CString name = BodyManagerFeatureName(feature);
      CComPtr<IDispatch> specific;
      feature->GetSpecificFeature2(&specific);
      CComQIPtr<Morvhost::IBodyFolder> folder(specific);
      // Only the first cut-list folder met is updated, and before its bodies are counted, so that
      // the counts read after it reflect the update. A first feature without a body folder uses up
      // this turn as well.
      if (first) {
        first = false;
        if (!weldmentOnly && folder) UpdateCutListFolder(folder);
      }
      long count = 0;
      if (folder && SUCCEEDED(folder->GetBodyCount(&count)) && count > 0) {
        // A folder with bodies is recorded whatever its kind, even when weldmentOnly leaves its
        // list out. The name is the key, so a later folder of the same name replaces the earlier
        // one.
        folders[name] = CutListFolder{CComPtr<Morvhost::IBodyFolder>(folder.p), feature};
        long kind = 0;
        folder->GetCutListType(&kind);
        // Kinds other than 1, 2 and 3 have no list; their folders are recorded above and nothing
        // else is read from them.
        CutListMap* target = kind == 3 ? &kind3 : kind == 2 ? &kind2 : kind == 1 ? &kind1 : nullptr;
        if (target && (kind == 3 || !weldmentOnly)) {
          std::vector<mvuPersistentID> ids;
          CollectFolderBodyIds(folder, ids);
          // A list never holds zero ids.
          if (ids.empty()) target->erase(name);
          else (*target)[name] = std::move(ids);
        }
      }
    }
    CComPtr<Morvhost::IFeature> next;
    // The walk ends here on a failed call, and at the loop's test when the host hands back no next
    // feature.
    if (FAILED(feature->GetNextFeature(&next))) break;
    feature = next;
  }
  // The index of listed places follows the held lists, so it is dropped when these were the ones
  // written. A walk into local maps, as HaveCutListsChanged makes, leaves it usable.
  if (&kind3 == &m_kind3Lists || &kind1 == &m_kind1Lists) ForgetListedPlaces();
}

bool MorvaneBodyManager::UpdateCutListFolder(Morvhost::IBodyFolder* folder) {
  // The update needs the folder's flag and preference 573. A flag that is off is switched on only
  // when preference 572 is set and the host accepts it; with 572 off, a folder whose flag is off
  // is left alone.
  short flag = 0;
  folder->GetUpdateFlag(&flag);
  // The host answers its boolean preferences with VARIANT_TRUE; any non-zero answer counts as set.
  VARIANT_BOOL preference572 = VARIANT_FALSE, preference573 = VARIANT_FALSE;
  m_model->GetUserPreferenceToggle(572, &preference572);
  m_model->GetUserPreferenceToggle(573, &preference573);
  if (preference572 && !flag) {
    short taken = 0;
    if (FAILED(folder->SetUpdateFlag(-1, &taken)) || !taken) return false;
  } else if (!flag) {
    return false;
  }
  if (!preference573) return false;
  VARIANT_BOOL done = VARIANT_FALSE;
  // The host's answer is not passed on: true means that the update was requested.
  folder->UpdateFolder(&done);
  return true;
}

void MorvaneBodyManager::CollectFolderBodyIds(Morvhost::IBodyFolder* folder, std::vector<mvuPersistentID>& ids) {
  CComVariant list;
  if (FAILED(folder->GetBodies(&list)) || list.vt != (VT_ARRAY | VT_DISPATCH) || !list.parray) return;
  // These bounds describe an empty array, so the loop below does nothing if they are not filled
  // in.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  if (upper >= lower) ids.reserve(ids.size() + static_cast<size_t>(upper - lower + 1));
  // Both bounds are inclusive: 0 and 4 make five bodies. Elements that cannot be read are skipped,
  // so the list may be shorter than the folder's body count.
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (FAILED(SafeArrayGetElement(list.parray, &i, &item)) || !item) continue;
    ids.push_back(GetPersistentID(m_model, item));
  }
}

// ---- resolving and comparing ----

const MorvaneBodyManager::CutListMap::value_type* MorvaneBodyManager::FindListedBytes(const mvuPersistentID& id) {
  // The index is built on the first lookup after the lists changed and then answers each further
  // lookup without walking them.
  if (!m_listedPlacesMade) {
    m_listedPlaces.clear();
    // The kind 1 lists go in first and try_emplace keeps the first entry, so an id listed in both
    // kinds is found in its kind 1 list, the order in which GetBodyCutListInfo searches too.
    for (const bool kind3 : {false, true})
      for (const auto& [name, ids] : kind3 ? m_kind3Lists : m_kind1Lists)
        for (size_t i = 0; i < ids.size(); ++i)
          m_listedPlaces.try_emplace(std::string(PersistentIdBytes(ids[i])), ListedPlace{kind3, name, i});
    m_listedPlacesMade = true;
  }
  const auto place = m_listedPlaces.find(PersistentIdBytes(id));
  if (place == m_listedPlaces.end()) return nullptr;
  const CutListMap& lists = place->second.kind3 ? m_kind3Lists : m_kind1Lists;
  const auto list = lists.find(place->second.list);
  // The recorded place is checked against the list as it is now. If the id is no longer there, the
  // whole index is dropped and the next lookup rebuilds it; this one answers null, and the caller
  // searches the lists itself.
  if (list == lists.end() || list->second.size() <= place->second.position ||
      list->second[place->second.position] != id) {
    ForgetListedPlaces();
    return nullptr;
  }
  // Points into the held map, so it is good only until that list is erased or the lists are
  // cleared.
  return &*list;
}

CComPtr<Morvhost::IBody> MorvaneBodyManager::ResolveBody(const mvuPersistentID& id) {
  // An empty id is turned away before the host is asked and is not counted as a resolution.
  if (!m_model || id.GetLength() <= 0) return nullptr;
  ++m_resolutions;
  CComQIPtr<Morvhost::IBody> body(GetObjectByPersistentID(id, m_model));
  return CComPtr<Morvhost::IBody>(body.p);
}

bool MorvaneBodyManager::IsSameObject(IUnknown* first, IUnknown* second) {
  // Two null pointers are not the same object, so ids that no longer resolve never match each
  // other.
  if (!first || !second || !m_app) return false;
  ++m_sameObjectQueries;
  long same = 0;
  return SUCCEEDED(m_app->IsSame(first, second, &same)) && same == 1;
}

bool MorvaneBodyManager::IsSameBody(const mvuPersistentID& first, const mvuPersistentID& second) {
  // The ids may differ in their bytes and still name one body, so the host compares the resolved
  // objects.
  CComPtr<Morvhost::IBody> a = ResolveBody(first), b = ResolveBody(second);
  return IsSameObject(a, b);
}

bool MorvaneBodyManager::PickFolderBody(const CString& name, bool kind1, CComPtr<Morvhost::IBody>& body) {
  // Picks one body to stand for the whole list: the first whose host body kind is the wanted one,
  // 3 for a kind 1 list and 2 for a kind 3 list, or else the list's first body.
  const CutListMap& lists = kind1 ? m_kind1Lists : m_kind3Lists;
  auto it = lists.find(name);
  if (it == lists.end() || it->second.empty()) return false;
  const long wanted = kind1 ? 3 : 2;
  for (const mvuPersistentID& id : it->second) {
    CComPtr<Morvhost::IBody> candidate = ResolveBody(id);
    if (candidate && GetHostBodyKind(candidate) == wanted) {
      body = candidate;
      return true;
    }
  }
  // No body has the wanted kind. The first id decides alone here: if it does not resolve the pick
  // fails, even when later ids would resolve.
  body = ResolveBody(it->second.front());
  return body != nullptr;
}

// ---- bodies to cost ----

void MorvaneBodyManager::CollectCostedBodies(HostBodies& bodies) {
  // A kind 3 list is costed through one body, so a list of 12 equal members adds one entry, not
  // 12.
  for (const auto& [name, ids] : m_kind3Lists) {
    CComPtr<Morvhost::IBody> body;
    if (PickFolderBody(name, false, body)) bodies.push_back(body);
  }
  // Kind 2 lists have no representative, and each body is added. An id that does not resolve adds
  // a null entry, so the order and number of the ids are kept.
  for (const auto& [name, ids] : m_kind2Lists)
    for (const mvuPersistentID& id : ids) bodies.push_back(ResolveBody(id));
  for (const auto& [name, ids] : m_kind1Lists) {
    CComPtr<Morvhost::IBody> body;
    if (PickFolderBody(name, true, body)) {
      bodies.push_back(body);
      continue;
    }
    // Without a representative the list falls back to one entry for each id, null where the id
    // does not resolve.
    for (const mvuPersistentID& id : ids) bodies.push_back(ResolveBody(id));
  }
  HostBodies outside;
  // Bodies in no list come last. Those of member type code 5 are left to CollectWeldBodies, so the
  // two methods split the outside bodies between them without overlap.
  CollectOutsideBodies(outside);
  for (CComPtr<Morvhost::IBody>& body : outside)
    if (GetBodyMemberTypeCode(body) != 5) bodies.push_back(body);
}

void MorvaneBodyManager::CollectWeldBodies(HostBodies& bodies) {
  HostBodies outside;
  CollectOutsideBodies(outside);
  for (CComPtr<Morvhost::IBody>& body : outside)
    if (GetBodyMemberTypeCode(body) == 5) bodies.push_back(body);
}

void MorvaneBodyManager::CollectOutsideBodies(HostBodies& bodies) {
  HostBodies all;
  EnumeratePartBodies(m_model, -1, 0, all);
  if (all.empty()) return;
  // A body whose id has the bytes of a listed id is that listed body; only the others need the host's
  // same-object query against every listed body, which keeps a large weldment from costing B x L queries.
  size_t listedCount = 0;
  for (const CutListMap* lists : {&m_kind3Lists, &m_kind2Lists, &m_kind1Lists})
    for (const auto& [name, ids] : *lists) listedCount += ids.size();
  // The index and the array beside it point at ids inside the held lists, which must not change
  // until this method returns.
  ListedIdIndex listedKeys(listedCount);
  std::vector<const mvuPersistentID*> listedIds;
  listedIds.reserve(listedCount);
  for (const CutListMap* lists : {&m_kind3Lists, &m_kind2Lists, &m_kind1Lists})
    for (const auto& [name, ids] : *lists)
      for (const mvuPersistentID& id : ids) {
        listedKeys.Add(id);
        listedIds.push_back(&id);
      }
  std::vector<CComPtr<Morvhost::IBody>> listedBodies;
  bool resolved = false;
  // A listed body is let go as soon as it is known: released while the host's object is still in the
  // core's cache, where releasing the thousands of them with the array afterwards came back to each.
  for (CComPtr<Morvhost::IBody>& body : all) {
    if (!body) continue;
    // Matching bytes settle the question without resolving a listed id or asking the host to
    // compare objects.
    if (!listedIds.empty() && listedKeys.Contains(GetPersistentID(m_model, body))) {
      body.Release();
      continue;
    }
    // The listed ids are resolved once, and only when a body turns up whose bytes are not listed.
    // If all bodies match by bytes, none is resolved.
    if (!resolved) {
      resolved = true;
      for (const mvuPersistentID* id : listedIds)
        if (CComPtr<Morvhost::IBody> listed = ResolveBody(*id)) listedBodies.push_back(listed);
    }
    const bool listed = std::any_of(listedBodies.begin(), listedBodies.end(),
                                    [&](const CComPtr<Morvhost::IBody>& other) { return IsSameObject(body, other); });
    // Hands the reference over instead of copying it; the local array is not read again for this
    // body.
    if (!listed) bodies.push_back(std::move(body));
  }
}

// ---- cut-list facts ----

bool GetBodyCutListInfo(MorvaneBodyManager& manager, const mvuPersistentID& bodyId, mvuPersistentID& folderFeatureId,
                        CString& folderName, int32_t& bodyCount, double& memberLength, int32_t& structuralKind) {
  // The outputs get their defaults first, so a false return leaves an empty id and name, a count
  // of 1 and a length of 0. structuralKind is not reset, because its incoming value matters below.
  folderFeatureId = mvuPersistentID();
  folderName = CString();
  bodyCount = 1;
  memberLength = 0;
  CComPtr<Morvhost::IBody> body = manager.ResolveBody(bodyId);
  if (!body) return false;
  // The host lists a body in one cut-list folder: where its own bytes are listed, no other id names it. Each
  // member's facts asked this way made a weldment's update quadratic in its members, a walk resolving the
  // ids listed before it.
  const MorvaneBodyManager::CutListMap::value_type* found = manager.FindListedBytes(bodyId);
  // The slow search, kind 1 lists before kind 3. When the index has already found the list,
  // neither is walked.
  for (const MorvaneBodyManager::CutListMap* lists : {&manager.m_kind1Lists, &manager.m_kind3Lists}) {
    for (auto it = lists->begin(); it != lists->end() && !found; ++it)
      for (const mvuPersistentID& id : it->second) {
        // Equal bytes name the same body; other ids are asked of the host.
        if (id == bodyId || manager.IsSameObject(manager.ResolveBody(id), body)) {
          found = &*it;
          break;
        }
      }
    if (found) break;
  }
  if (!found) return false;
  // A kind the caller already knows is kept. Only 0 is worked out from the body: member type code
  // 2 gives 1, code 3 gives 2, and other codes leave 0.
  if (structuralKind == 0) {
    const long code = GetBodyMemberTypeCode(body);
    structuralKind = code == 2 ? 1 : code == 3 ? 2 : 0;
  }
  CComPtr<Morvhost::IFeature> feature;
  if (auto folder = manager.m_cutListFolders.find(found->first); folder != manager.m_cutListFolders.end())
    feature = folder->second.feature;
  // A feature that is frozen, rolled back or in error gives no id, but its name and length are
  // still read below.
  if (feature && CutListFeatureStateClear(feature)) folderFeatureId = GetPersistentID(manager.m_model, feature);
  bodyCount = static_cast<int32_t>(found->second.size());
  ReadCutListLength(feature, memberLength);
  // The feature's current name is preferred; the key under which the list was stored serves when
  // no folder was recorded.
  folderName = feature ? BodyManagerFeatureName(feature) : found->first;
  return true;
}

void MorvaneBodyManager::CollectCutListBodies(const CString& folderName, const mvuPersistentID& bodyId,
                                              HostBodies& bodies, bool excludeSelf) {
  const size_t before = bodies.size();
  // The name is compared without case here, so this walks the whole map, and several lists whose
  // names differ only in case all add their bodies.
  for (const auto& [name, ids] : m_kind3Lists)
    if (name.CompareNoCase(folderName) == 0) AppendFolderBodies(ids, bodyId, bodies, excludeSelf);
  if (bodies.size() != before) return;
  // Reached only when the kind 3 lists added nothing. Unlike them, the kind 1 list is found by its
  // exact key.
  if (auto it = m_kind1Lists.find(folderName); it != m_kind1Lists.end())
    AppendFolderBodies(it->second, bodyId, bodies, excludeSelf);
}

void MorvaneBodyManager::AppendFolderBodies(const std::vector<mvuPersistentID>& ids, const mvuPersistentID& bodyId,
                                            HostBodies& bodies, bool excludeSelf) {
  // Which id is the given body matters only when it is to be left out.
  CComPtr<Morvhost::IBody> self = excludeSelf ? ResolveBody(bodyId) : nullptr;
  for (const mvuPersistentID& id : ids) {
    if (excludeSelf) {
      // Equal bytes identify the body without the host. Otherwise the objects are compared, since
      // one body can go by differing ids; an id that does not resolve matches nothing and is added
      // as null.
      if (id == bodyId) continue;
      CComPtr<Morvhost::IBody> body = ResolveBody(id);
      if (IsSameObject(body, self)) continue;
      bodies.push_back(body);
      continue;
    }
    bodies.push_back(ResolveBody(id));
  }
}

void MorvaneBodyManager::FindCutListNameOfBody(CString& name, const CString& bodyName) {
  // Cleared first, so the name comes back empty when no kind 3 list holds a body of that name.
  name = CString();
  for (const auto& [listName, ids] : m_kind3Lists) {
    HostBodies bodies;
    // Taking the first id relies on the rule that no list is stored empty.
    CollectCutListBodies(listName, ids.front(), bodies, false);
    for (const CComPtr<Morvhost::IBody>& body : bodies)
      if (body && BodyManagerBodyName(body).CompareNoCase(bodyName) == 0) {
        name = listName;
        return;
      }
  }
}

bool MorvaneBodyManager::ContainsBody(const mvuPersistentID& bodyId) {
  // Two passes over the kind 3 lists: bytes alone first, which needs no host call, then the host's
  // object comparison for ids that differ in bytes.
  for (const auto& [name, ids] : m_kind3Lists)
    if (std::find(ids.begin(), ids.end(), bodyId) != ids.end()) return true;
  CComPtr<Morvhost::IBody> body = ResolveBody(bodyId);
  if (!body) return false;
  for (const auto& [name, ids] : m_kind3Lists)
    for (const mvuPersistentID& id : ids)
      if (IsSameObject(body, ResolveBody(id))) return true;
  return false;
}

bool MorvaneBodyManager::HaveCutListsChanged() {
  // The model is walked into local maps, so the held lists stay as they were. What is compared is
  // the number of folders and of lists of each kind.
  FolderMap folders;
  CutListMap kind3, kind2, kind1;
  WalkCutListFolders(folders, kind3, kind2, kind1, false);
  return folders.size() != m_cutListFolders.size() || kind3.size() != m_kind3Lists.size() ||
         kind2.size() != m_kind2Lists.size() || kind1.size() != m_kind1Lists.size();
}

bool MorvaneBodyManager::HasSeveralCutListBodies() const {
  // Two lists are enough, since each holds at least one id; a single list counts only when it has
  // two or more.
  if (m_kind3Lists.size() + m_kind2Lists.size() + m_kind1Lists.size() >= 2) return true;
  for (const CutListMap* lists : {&m_kind3Lists, &m_kind2Lists, &m_kind1Lists})
    for (const auto& [name, ids] : *lists)
      if (ids.size() >= 2) return true;
  return false;
}

// ---- the structural-member pass ----

void MorvaneBodyManager::CollectStructuralMembers() {
  // Earlier results go even when there is no model, so the members never describe a document that
  // is no longer attached.
  m_memberBodies.clear();
  m_memberFeatures.clear();
  if (!m_model) return;
  HostFeatureList members;
  CollectMemberFeatures(m_model, members);
  if (members.empty()) return;
  // The record and the deletions go to the document the members are inserted into: the host's active
  // document may be another one (an assembly around this part), whose selection is the user's.
  CComPtr<Morvhost::IModelExtension> extension;
  m_model->Extension(&extension);
  long status = 1;
  // The status starts at 1, so a call that does not fill it in counts as no open record. The
  // inserts and deletions go ahead either way, but only an open record is finished below.
  const bool recordOpen = extension && SUCCEEDED(extension->StartUndoRecord(&status)) && status == 0;
  for (const CComPtr<Morvhost::IFeature>& member : members) {
    MemberGroupSettings settings;
    ReadMemberGroupSettings(member, settings);
    if (settings.groups.empty()) continue;
    HostObjectList objects = RebuildMemberBodies(member, settings);
    CComPtr<IUnknown> key;
    // COM promises one pointer per object only for IUnknown, so the member is keyed by that and
    // not by its feature interface.
    member->QueryInterface(IUnknown::kIID, reinterpret_cast<void**>(&key));
    if (m_memberBodies.count(key.p)) continue;
    m_memberBodies.emplace(key.p, std::move(objects));
    // The map holds a raw pointer as its key. This reference keeps the object alive, so the
    // address cannot pass to another object while the map is in use.
    m_memberFeatures.push_back(key);
  }
  if (recordOpen) {
    VARIANT_BOOL done = VARIANT_FALSE;
    extension->FinishUndoRecord(CComBSTR(kStructuralMemberUndoName), -1, &done);
  }
}

HostObjectList MorvaneBodyManager::RebuildMemberBodies(Morvhost::IFeature* feature,
                                                       const MemberGroupSettings& settings) {
  HostObjectList result;
  // Starts from an empty selection; the selection is cleared again after each group and after the
  // insert, so none of these steps works on what an earlier one left selected.
  m_model->ClearSelection(VARIANT_TRUE);
  CComQIPtr<Morvhost::IMemberCreation> creation(m_model);
  if (!creation) return result;
  CString profile;
  GetMemberProfilePath(feature, profile);
  // The stored path is used only where it lies inside a profile folder; otherwise its names are looked up
  // there. Nothing is opened from the path.
  const std::vector<CString> folders = WeldmentProfileFolders();
  std::error_code error;
  const bool inFolder = std::any_of(folders.begin(), folders.end(),
                                    [&](const CString& folder) { return IsPathInsideFolder(profile, folder); });
  // A path inside a profile folder still has to name an existing file; failing either test, it is
  // looked up by ResolveProfilePath. Giving up here leaves nothing to delete, as the model has no
  // new feature yet.
  if (!inFolder || !std::filesystem::is_regular_file(std::filesystem::path(profile.ToUtf8()), error))
    if (!ResolveProfilePath(profile, folders)) return result;

  // Owns the groups until the insert is done; the raw pointers gathered for the array below only
  // borrow from it.
  std::vector<CComPtr<Morvhost::IMemberGroup>> made;
  for (size_t i = 0; i < settings.groups.size(); ++i) {
    CComPtr<Morvhost::IMemberGroup> group;
    if (FAILED(creation->CreateMemberGroup(&group)) || !group) return result;
    HostObjectList items;
    GetMemberGroupItems(feature, settings.groups[i], items);
    std::vector<IDispatch*> raw;
    for (const CComPtr<IDispatch>& item : items) raw.push_back(item.p);
    group->SetItems(MemberDispatchArray(raw));
    // The settings are parallel arrays: entry i of each belongs to group i, so each must be at
    // least as long as groups.
    group->SetFlag(0, settings.flagsA[i]);
    group->SetFlag(1, settings.flagsB[i]);
    group->SetInteger(0, settings.integersA[i]);
    group->SetObject(settings.objects[i]);
    group->SetNumber(0, settings.numbersA[i]);
    group->SetNumber(1, settings.numbersB[i]);
    group->SetNumber(2, settings.numbersC[i]);
    group->SetFlag(2, settings.flagsC[i]);
    group->SetInteger(1, settings.integersB[i]);
    group->SetNumber(3, settings.numbersD[i]);
    group->SetFlag(3, settings.flagsD[i]);
    made.push_back(group);
    m_model->ClearSelection(VARIANT_TRUE);
  }
  std::vector<IDispatch*> raw;
  for (const CComPtr<Morvhost::IMemberGroup>& group : made) raw.push_back(group.p);
  CComVariant groups = MemberDispatchArray(raw);
  // No array means no insert, and the member ends up with no bodies.
  if (groups.vt == VT_EMPTY) return result;

  // Has to be read before the insert: DeleteTemporaryMembers takes a member feature whose name is
  // missing from this list for a temporary one.
  const std::vector<CString> before = TopLevelMemberFeatureNames(m_model);
  CComPtr<Morvhost::IFeature> member;
  creation->InsertStructuralMember(CComBSTR(profile.GetString()), 1, -1, groups, &member);
  m_model->ClearSelection(VARIANT_TRUE);
  CComVariant bodies;
  // The insert's own result is not tested; a missing member simply gives no bodies, and the
  // clean-up below still runs.
  if (member && SUCCEEDED(member->GetBodies(&bodies)) && bodies.vt == (VT_ARRAY | VT_DISPATCH) && bodies.parray) {
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(bodies.parray, 1, &lower);
    SafeArrayGetUBound(bodies.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      CComPtr<IDispatch> item;
      if (FAILED(SafeArrayGetElement(bodies.parray, &i, &item)) || !item) continue;
      // A body the host reports twice is kept once. The comparison is by object, not by pointer.
      const bool known = std::any_of(result.begin(), result.end(),
                                     [&](const CComPtr<IDispatch>& other) { return IsSameObject(other, item); });
      if (!known) result.push_back(item);
    }
  }
  // The bodies are collected first, because this removes the feature they are read from.
  DeleteTemporaryMembers(member, before);
  return result;
}

void MorvaneBodyManager::DeleteTemporaryMembers(Morvhost::IFeature* member, const std::vector<CString>& before) {
  CComQIPtr<Morvhost::IModelDocSelectionEdit> edit(m_model);
  if (!edit) return;
  VARIANT_BOOL done = VARIANT_FALSE;
  // Deletes through the selection, so the delete runs only when the host confirms that the feature
  // was selected; otherwise it would act on whatever else is selected.
  if (CComQIPtr<Morvhost::ISelectable> selectable(member); selectable)
    if (SUCCEEDED(selectable->Select(VARIANT_FALSE, 0, &done)) && done) edit->DeleteSelection(1, &done);
  m_model->ClearSelection(VARIANT_TRUE);
  // Whatever selecting it answered, a member feature the insert left in the model is found again by its
  // name and deleted, so the user's document never keeps it.
  std::vector<CComPtr<Morvhost::IFeature>> features;
  GetModelFeatures(m_model, features);
  for (const CComPtr<Morvhost::IFeature>& feature : features) {
    if (!IsMemberFeatureType(BodyManagerTypeName(feature))) continue;
    // Names present before the insert belong to the user's own members and are passed over. For
    // example, with "A" and "B" noted before, a member feature "C" is deleted and the other two
    // stay.
    if (std::find(before.begin(), before.end(), BodyManagerFeatureName(feature)) != before.end()) continue;
    CComQIPtr<Morvhost::ISelectable> selectable(feature);
    // The deletion of an earlier feature may have left true here, which must not pass for this
    // feature's selection.
    done = VARIANT_FALSE;
    if (selectable && SUCCEEDED(selectable->Select(VARIANT_FALSE, 0, &done)) && done) edit->DeleteSelection(1, &done);
    m_model->ClearSelection(VARIANT_TRUE);
  }
}

}  // namespace Weldment
