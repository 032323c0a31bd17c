// A feature of the document's tree (see FeatureObject.h).
#include "FeatureObject.h"

#include "BodyObject.h"
#include "CutListFolders.h"
#include "FeatureDataObject.h"
#include "FeaturePropertyManager.h"

namespace host {

namespace {

// Finds features by id in a tree of nested vectors and answers the COM calls on them. FindFeature
// tries the path stored in the geometry's index first, checks it, and falls back to a full scan
// that also rebuilds the index. A FeatureObject keeps only an id and a link to the shared state,
// so its methods go through Place to get the feature, its siblings, its position and its owner.
// These are raw pointers into vectors: they hold only until the tree is edited. Related features
// are handed out through ForId, by id again.
bool Find(std::vector<GeomFeature>& list, GeomFeature* owner, int id, FeaturePlace& place) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].id == id) {
      place = {&list[i], &list, i, owner};
      return true;
    }
    // Going down before the next sibling gives parent-first order, so the first of several equal
    // ids in that order is found. The feature itself becomes the owner of what lies below it; at
    // the top level the owner is null.
    if (Find(list[i].subFeatures, &list[i], id, place)) return true;
  }
  return false;
}

// Walks a path with one position per level: {2, 0} is the first sub-feature of the third top-level
// feature. Succeeds only if the feature at the end still has the wanted id.
bool Follow(HostGeometry& geometry, const unsigned* path, size_t length, int id, FeaturePlace& place) {
  std::vector<GeomFeature>* list = &geometry.features;
  GeomFeature* owner = nullptr;
  for (size_t k = 0; k < length; ++k) {
    // The path may be older than the last edit, and a list may have become shorter since.
    if (path[k] >= list->size()) return false;
    GeomFeature& f = (*list)[path[k]];
    if (k + 1 == length) {
      if (f.id != id) return false;
      place = {&f, list, path[k], owner};
      return true;
    }
    owner = &f;
    list = &f.subFeatures;
  }
  // Reached only for an empty path, since the last step of any other path returns above.
  return false;
}

// The offset of the id's path in the index, or false when the id has none.
bool PathOffset(const FeatureIdIndex& index, int id, uint32_t& offset) {
  // Small ids use a vector holding offset + 1, so that 0 can mean unknown: a path at offset 0 is
  // stored as 1. Negative ids and those from kDenseIds up are in the map, with the offset as it
  // is.
  if (id >= 0 && id < FeatureIdIndex::kDenseIds) {
    if (static_cast<size_t>(id) >= index.dense.size() || index.dense[static_cast<size_t>(id)] == 0) return false;
    offset = index.dense[static_cast<size_t>(id)] - 1;
    return true;
  }
  auto it = index.sparse.find(id);
  if (it == index.sparse.end()) return false;
  offset = it->second;
  return true;
}

// Pre-order and first occurrence kept, as the scan finds them.
void Index(std::vector<GeomFeature>& list, std::vector<unsigned>& path, FeatureIdIndex& index) {
  for (size_t i = 0; i < list.size(); ++i) {
    path.push_back(static_cast<unsigned>(i));
    const int id = list[i].id;
    uint32_t known = 0;
    if (!PathOffset(index, id, known)) {
      const auto offset = static_cast<uint32_t>(index.paths.size());
      // A path is stored as its length followed by its positions: {2, 0} becomes 2, 2, 0. The
      // offset points at the length.
      index.paths.push_back(static_cast<unsigned>(path.size()));
      index.paths.insert(index.paths.end(), path.begin(), path.end());
      if (id >= 0 && id < FeatureIdIndex::kDenseIds) {
        // New slots are filled with 0, so ids skipped by the growth read as unknown.
        if (index.dense.size() <= static_cast<size_t>(id)) index.dense.resize(static_cast<size_t>(id) + 1, 0);
        index.dense[static_cast<size_t>(id)] = offset + 1;
      } else {
        index.sparse.emplace(id, offset);
      }
    }
    // Sub-features are indexed even if their parent's id was already known. The path is shared by
    // the whole walk, so the pop after this must match the push above.
    Index(list[i].subFeatures, path, index);
    path.pop_back();
  }
}

}  // namespace

// Every feature object asks for its place at each call: a scan per call made a walk over the features
// quadratic. The tree can change under the index by any edit, so a hit is checked and a miss scans.
FeaturePlace FindFeature(HostGeometry& geometry, int id) {
  FeaturePlace place;
  FeatureIdIndex& index = geometry.featureIndex;
  // The first number at the offset is the length, and the positions start one after it. Follow
  // fails on a stale path, and the scan below then takes over.
  if (uint32_t offset = 0; PathOffset(index, id, offset) &&
                           Follow(geometry, &index.paths[offset + 1], index.paths[offset], id, place))
    return place;
  if (!Find(geometry.features, nullptr, id, place)) return place;  // an absent id leaves the index as it is
  // The three go together: dense and sparse hold offsets into paths. Entries left behind would
  // also make Index take their ids for known and skip them.
  index.dense.clear();
  index.sparse.clear();
  index.paths.clear();
  std::vector<unsigned> path;
  Index(geometry.features, path, index);
  return place;
}

// Appends to out without clearing it, parents before their sub-features. The pointers lead into
// the tree's vectors and must not be kept past an edit.
void CollectFeatures(std::vector<GeomFeature>& features, bool topLevelOnly, std::vector<GeomFeature*>& out) {
  for (auto& f : features) {
    out.push_back(&f);
    if (!topLevelOnly) CollectFeatures(f.subFeatures, false, out);
  }
}

FeatureObject::FeatureObject(const std::shared_ptr<GeometryState>& state, int id)
    : GeometryObject("Morvhost.Feature"), m_link(state, id, "T:" + std::to_string(id)), m_id(id) {
  m_link.Register(Unknown());
  SetEntity(state ? state->doc : nullptr, "feature:" + std::to_string(id), 22);
}

// Returns the object already registered for the id, or a new one. Ids below kFeatureSlots are
// looked up by number, which saves building the text key; the others use "T:" and the id. The id
// is not checked against the tree: if it is absent, the object's methods fail later with E_FAIL.
FeatureObject* FeatureObject::ForId(const std::shared_ptr<GeometryState>& state, int id) {
  if (id >= 0 && id < GeometryState::kFeatureSlots) {
    if (auto* existing = FindStableFeature<FeatureObject>(state.get(), id)) return existing;
  } else if (auto* existing = FindStable<FeatureObject>(state.get(), "T:" + std::to_string(id))) {
    return existing;
  }
  return new FeatureObject(state, id);
}

// On failure the place is empty and hr says why, so callers test the feature pointer.
FeaturePlace FeatureObject::Place(HRESULT& hr) {
  if (!m_link.Connected() || !m_link.State()) {
    hr = RPC_E_DISCONNECTED;
    return {};
  }
  FeaturePlace place = FindFeature(*m_link.State()->Data(), m_id);
  hr = place.feature ? S_OK : E_FAIL;
  return place;
}

// Declares hr_ and the place in the caller's scope and may return from it. Clear the outputs
// before using it.
#define PLACE_OR_FAIL(p)          \
  HRESULT hr_ = S_OK;             \
  FeaturePlace p = Place(hr_);    \
  if (!p.feature) return hr_;

HRESULT FeatureObject::GetTypeName2(BSTR* typeName) {
  if (typeName) *typeName = nullptr;
  PLACE_OR_FAIL(p);
  return ReturnText(p.feature->typeName, typeName);
}

HRESULT FeatureObject::GetName(BSTR* name) {
  if (name) *name = nullptr;
  PLACE_OR_FAIL(p);
  return ReturnText(p.feature->name, name);
}

HRESULT FeatureObject::GetID(long* id) {
  if (!id) return E_POINTER;
  *id = 0;
  PLACE_OR_FAIL(p);
  *id = p.feature->id;
  return S_OK;
}

// Top-level features follow each other; the next feature of a sub-feature is its next sibling.
HRESULT FeatureObject::GetNextFeature(Morvhost::IFeature** next) {
  if (!next) return E_POINTER;
  *next = nullptr;
  PLACE_OR_FAIL(p);
  // The last sibling ends the walk with S_FALSE and a null output.
  if (p.index + 1 >= p.siblings->size()) return S_FALSE;
  *next = ForId(m_link.SharedState(), (*p.siblings)[p.index + 1].id);
  return S_OK;
}

HRESULT FeatureObject::GetFirstSubFeature(Morvhost::IFeature** sub) {
  if (!sub) return E_POINTER;
  *sub = nullptr;
  PLACE_OR_FAIL(p);
  if (p.feature->subFeatures.empty()) return S_FALSE;
  *sub = ForId(m_link.SharedState(), p.feature->subFeatures.front().id);
  return S_OK;
}

HRESULT FeatureObject::GetNextSubFeature(Morvhost::IFeature** next) {
  if (!next) return E_POINTER;
  *next = nullptr;
  PLACE_OR_FAIL(p);
  // The owner test is what sets this apart from GetNextFeature: a top-level feature has no owner
  // and gets S_FALSE here even if others follow it.
  if (!p.owner || p.index + 1 >= p.siblings->size()) return S_FALSE;
  *next = ForId(m_link.SharedState(), (*p.siblings)[p.index + 1].id);
  return S_OK;
}

HRESULT FeatureObject::GetOwnerFeature(Morvhost::IFeature** owner) {
  if (!owner) return E_POINTER;
  *owner = nullptr;
  PLACE_OR_FAIL(p);
  if (!p.owner) return S_FALSE;
  *owner = ForId(m_link.SharedState(), p.owner->id);
  return S_OK;
}

// A sub-feature's parent is its owner (a sketch's feature, a body folder's cut list, ...).
HRESULT FeatureObject::GetParentCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  PLACE_OR_FAIL(p);
  *count = p.owner ? 1 : 0;
  return S_OK;
}

HRESULT FeatureObject::GetParents(VARIANT* parents) {
  if (parents) VariantInit(parents);
  PLACE_OR_FAIL(p);
  std::vector<IDispatch*> items;
  // Matches GetParentCount: one entry for a sub-feature, an empty array at the top level.
  if (p.owner) items.push_back(static_cast<Morvhost::IFeature*>(ForId(m_link.SharedState(), p.owner->id)));
  return MakeDispatchArray(items, parents);
}

HRESULT FeatureObject::GetDefinition(IDispatch** definition) { return GetSpecificFeature2(definition); }

HRESULT FeatureObject::GetSpecificFeature2(IDispatch** specific) {
  if (!specific) return E_POINTER;
  *specific = nullptr;
  // Null means that the feature's type has no data object, which is reported as S_FALSE and not as
  // an error.
  PLACE_OR_FAIL(p);
  *specific = FeatureDataObject::For(m_link.SharedState(), *p.feature);
  return *specific ? S_OK : S_FALSE;
}

HRESULT FeatureObject::IsFrozen(VARIANT_BOOL* frozen) {
  if (!frozen) return E_POINTER;
  *frozen = VARIANT_FALSE;
  PLACE_OR_FAIL(p);
  *frozen = VBool(p.feature->properties.count("frozen") && p.feature->properties.at("frozen") == "1");
  return S_OK;
}

HRESULT FeatureObject::IsRolledBack(VARIANT_BOOL* rolledBack) {
  if (!rolledBack) return E_POINTER;
  *rolledBack = VARIANT_FALSE;
  PLACE_OR_FAIL(p);
  bool flag = p.feature->properties.count("rolledBack") && p.feature->properties.at("rolledBack") == "1";
  // A flat pattern's second flag is the document's flat-pattern state (non-zero: flattened).
  if (p.feature->typeName == "FlatPattern" && m_link.State()->doc && m_link.State()->doc->Modes().flatPatternState != 0)
    flag = true;
  *rolledBack = VBool(flag);
  return S_OK;
}

HRESULT FeatureObject::GetErrorCode(long* code) {
  if (!code) return E_POINTER;
  *code = 0;
  PLACE_OR_FAIL(p);
  // No property means no error code, so 0; text without a leading number also reads as 0.
  auto it = p.feature->properties.find("errorCode");
  *code = it == p.feature->properties.end() ? 0 : std::atol(it->second.c_str());
  return S_OK;
}

HRESULT FeatureObject::IsSuppressed(VARIANT_BOOL* suppressed) {
  if (!suppressed) return E_POINTER;
  *suppressed = VARIANT_FALSE;
  PLACE_OR_FAIL(p);
  *suppressed = VBool(p.feature->suppressed);
  return S_OK;
}

// State 0 suppresses, while 1 and 2 both unsuppress; other values give E_INVALIDARG. The feature
// is looked up first, so a missing feature is reported before a bad state.
HRESULT FeatureObject::SetSuppression(long state, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  PLACE_OR_FAIL(p);
  if (state != 0 && state != 1 && state != 2) return E_INVALIDARG;
  bool suppress = state == 0;
  if (done) *done = VARIANT_TRUE;
  // Nothing to change: the call counts as done, but starts no edit and raises no notification.
  if (p.feature->suppressed == suppress) return S_OK;
  // The edit has to be opened before the feature changes.
  m_link.State()->BeginEdit();
  p.feature->suppressed = suppress;
  // The host rebuilds inside the call, so the document's change notifications come before the answer.
  m_link.State()->RaiseChange({30, 34, 58, 65});
  return S_OK;
}

HRESULT FeatureObject::GetFaceCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  PLACE_OR_FAIL(p);
  *count = static_cast<long>(p.feature->faces.size());
  return S_OK;
}

HRESULT FeatureObject::GetFaces(VARIANT* faces) {
  if (faces) VariantInit(faces);
  PLACE_OR_FAIL(p);
  std::vector<FaceRef> refs = p.feature->faces;  // the walk below may not touch the tree, but be safe
  std::vector<IDispatch*> items;
  for (const auto& r : refs) {
    // The body is needed only to reach its face, so its reference is dropped each time. References
    // to faces that no longer exist are left out of the array.
    BodyObject* body = BodyObject::ForDocument(m_link.SharedState(), r.body);
    if (auto* f = body->Face(r.face)) items.push_back(f);
    body->Release();
  }
  return MakeDispatchArray(items, faces);
}

HRESULT FeatureObject::GetBodies(VARIANT* bodies) {
  if (bodies) VariantInit(bodies);
  PLACE_OR_FAIL(p);
  std::vector<IDispatch*> items;
  for (const auto& name : p.feature->bodies) {
    BodyObject* body = BodyObject::ForDocument(m_link.SharedState(), name);
    // Names without a body behind them are left out, and their objects released. Only the
    // feature's own list counts here; the cut-list fallback of FeatureDataObject does not apply.
    if (body->Data()) items.push_back(static_cast<Morvhost::IBody*>(body));
    else body->Release();
  }
  return MakeDispatchArray(items, bodies);
}

HRESULT FeatureObject::GetCustomProperty(const OLECHAR* name, BSTR* value) {
  if (value) *value = nullptr;
  PLACE_OR_FAIL(p);
  const std::string key = Utf8Of(name);
  auto it = p.feature->properties.find(key);
  // The feature's own property comes first, even if it is empty; only then is a length worked out,
  // and only for the exact name "LENGTH".
  if (it == p.feature->properties.end()) {
    // A cut-list folder's length is its list's, unless the folder states its own.
    if (key == "LENGTH")
      if (std::string length = CutListLengthText(*m_link.State()->Data(), *p.feature); !length.empty())
        return ReturnText(length, value);
    // An unknown name gives an empty text with S_FALSE, which tells it from a property that is
    // present but empty. A failure to return the text goes before that.
    HRESULT hr = ReturnText("", value);
    return FAILED(hr) ? hr : S_FALSE;
  }
  return ReturnText(it->second, value);
}

HRESULT FeatureObject::CustomPropertyManager(Morvhost::ICustomPropertyManager** manager) {
  if (!manager) return E_POINTER;
  *manager = nullptr;
  // The manager is given the id, not the feature, so this makes sure that the feature exists
  // first.
  PLACE_OR_FAIL(p);
  *manager = FeaturePropertyManager::Make(m_link.SharedState(), m_id);
  return S_OK;
}

HRESULT FeatureObject::Select(VARIANT_BOOL append, long mark, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  PLACE_OR_FAIL(p);
  Morvhost::HostDocument* doc = m_link.State()->doc;
  if (!doc) return E_FAIL;
  auto& selection = doc->Selection();
  // Without append the new entry replaces the whole selection. With append nothing checks for
  // repeats, so selecting a feature twice adds two entries.
  if (!append) selection.clear();
  // The CComPtr holds a reference, so this object lives at least as long as its entry in the
  // selection.
  selection.push_back({CComPtr<IDispatch>(static_cast<Morvhost::IFeature*>(this)), mark});
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

}  // namespace host
