// A host body over a document body or a temporary description (see BodyObject.h).
#include "BodyObject.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstring>
#include <functional>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "BodyEnumerator.h"
#include "EdgeObject.h"
#include "FaceObject.h"
#include "FeatureObject.h"
#include "LoopObject.h"
#include "SimpleModeller.h"
#include "VertexObject.h"
#include "host/GeometryObjects.h"
#include "host/ModelGeometryXml.h"

namespace host {

// Ids are mostly numbered from 1 in list order, so the element at id - 1 is tried first: a body of many
// holes is asked for its edges and faces by id thousands of times. Bodies numbered otherwise (a shaft's
// caps first, its steps from 3) are found through an index of positions by id, kept for the few lists
// last asked about and made again when a list moved or changed its length; a position is used only when
// the element there still has the id, and anything else is looked up by a scan.
namespace {

// Answers for one body's geometry, features, material and display from a description that the
// object either owns or finds in the document by name. Most calls begin with Data(), and a null
// there becomes the error from Unavailable(). Faces, edges, vertices and loops go out as child
// objects, remembered in a map that holds no references. Changes to the description call BeginEdit
// on the state first, when there is one. The id and name indexes near the top only speed up
// lookups: their answers are checked against the lists, and a scan has the last word.
template <class Item>
class IdPositions {
 public:
  const Item* Find(const std::vector<Item>& items, int id) {
    Entry& entry = EntryFor(items);
    auto it = entry.positions.find(id);
    // Null means only that the index has no usable position, not that the id is absent. Ids
    // changed in place keep the same buffer and length, so the entry still matches although its
    // positions are old.
    if (it == entry.positions.end() || it->second >= items.size() || items[it->second].id != id) return nullptr;
    return &items[it->second];
  }

 private:
  struct Entry {
    // Only compared as an address and never read through, since the list it came from may be gone.
    const Item* data = nullptr;
    size_t size = 0;
    // The clock value at the last use; 0 marks an entry that was never filled.
    unsigned lastUse = 0;
    std::unordered_map<int, size_t> positions;
  };

  // An entry belongs to a list when both buffer address and length agree. On a miss, the least
  // recently used of the four entries is refilled for the new list.
  Entry& EntryFor(const std::vector<Item>& items) {
    // Raised before the search, so a used entry has at least 1 and the unused ones at 0 are taken
    // first.
    ++m_clock;
    Entry* oldest = &m_entries[0];
    for (Entry& entry : m_entries) {
      if (entry.data == items.data() && entry.size == items.size()) {
        entry.lastUse = m_clock;
        return entry;
      }
      if (entry.lastUse < oldest->lastUse) oldest = &entry;
    }
    oldest->data = items.data();
    oldest->size = items.size();
    oldest->lastUse = m_clock;
    oldest->positions.clear();
    // try_emplace keeps the first position of a repeated id, which is the one a scan from the
    // front would give.
    for (size_t i = 0; i < items.size(); ++i) oldest->positions.try_emplace(items[i].id, i);
    return *oldest;
  }

  Entry m_entries[4];
  unsigned m_clock = 0;
};

// Below this many elements a scan is cheaper than keeping an index.
constexpr size_t kIndexedLength = 32;

template <class Item>
const Item* FindById(const std::vector<Item>& items, int id) {
  // Id 3 is tried at items[2]. The test for id >= 1 comes first, so that a zero or negative id
  // never becomes an index.
  if (id >= 1 && static_cast<size_t>(id) <= items.size() && items[id - 1].id == id) return &items[id - 1];
  if (items.size() >= kIndexedLength) {
    // Each thread has its own index for each item type, so lookups need no lock.
    thread_local IdPositions<Item> index;
    if (const Item* found = index.Find(items, id)) return found;
  }
  for (const auto& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

}  // namespace

const GeomFace* FindFace(const GeomBody& body, int id) { return FindById(body.faces.Items(), id); }

const GeomEdge* FindEdge(const GeomBody& body, int id) { return FindById(body.edges, id); }

const GeomVertex* FindVertex(const GeomBody& body, int id) {
  for (const auto& v : body.vertices)
    if (v.id == id) return &v;
  return nullptr;
}

BodyObject::BodyObject(const std::shared_ptr<GeometryState>& state, const std::string& key)
    : GeometryObject("Morvhost.Body"), m_link(state, key) {}

BodyObject* BodyObject::ForDocument(const std::shared_ptr<GeometryState>& state, const std::string& name) {
  // The "B:" prefix keeps these keys apart from the "B@" keys of ForComponent, so a body reached
  // directly and through a component has two objects.
  std::string key = "B:" + name;
  if (BodyObject* existing = FindStable<BodyObject>(state.get(), key)) return existing;
  auto* body = new BodyObject(state, key);
  body->m_name = name;
  body->m_link.Register(body->Unknown());
  body->SetEntity(state ? state->doc : nullptr, "body:" + name, 76);
  return body;
}

BodyObject* BodyObject::ForComponent(const std::shared_ptr<GeometryState>& state, const std::string& name,
                                     Morvhost::IComponent* component, const std::string& componentKey) {
  // The component is part of the key: Block under components c1 and c2 gives "B@c1:Block" and
  // "B@c2:Block", two objects that read the same description.
  std::string key = "B@" + componentKey + ":" + name;
  if (BodyObject* existing = FindStable<BodyObject>(state.get(), key)) return existing;
  auto* body = new BodyObject(state, key);
  body->m_name = name;
  // The smart pointer holds a reference on the component for as long as this object lives.
  body->m_component = component;
  body->m_link.Register(body->Unknown());
  body->SetEntity(state ? state->doc : nullptr, "body:" + name, 76);
  return body;
}

namespace {

// The slot comes from the low bits of the hash and the tag from the high ones, so names that meet
// in a slot mostly differ in tag. Widening first keeps the shift defined where size_t has 32 bits;
// the tag is then 0 and the name comparison decides alone.
uint32_t BodyNameTag(size_t hash) { return static_cast<uint32_t>(static_cast<uint64_t>(hash) >> 32); }

// Each name once, with the place of its first body. Bodies beyond a 32-bit place are left to the scan.
void RebuildBodyNameIndex(BodyNameIndex& index, const std::vector<GeomBody>& bodies) {
  // The slot count is a power of two, so that a mask can replace the remainder, and at least twice
  // the number of bodies, so that probing meets an empty slot. For 20 bodies it grows 16, 32, 64.
  size_t count = 16;
  while (count < 2 * bodies.size()) count *= 2;
  auto& slots = index.slots;
  slots.assign(count, BodyNameIndex::Slot{});
  const size_t mask = count - 1;
  for (size_t k = 0; k < bodies.size() && k < BodyNameIndex::kNoPlace; ++k) {
    const size_t hash = std::hash<std::string>()(bodies[k].name);
    const uint32_t tag = BodyNameTag(hash);
    size_t at = hash & mask;
    // Probes forward, wrapping at the end, to an empty slot or one that already has this name. The
    // tag is compared first to spare most string comparisons.
    while (slots[at].place != BodyNameIndex::kNoPlace &&
           !(slots[at].tag == tag && bodies[slots[at].place].name == bodies[k].name))
      at = (at + 1) & mask;
    // An occupied slot here already holds an earlier body of the same name, and that one is kept,
    // as the scan in FindBodyNamed would choose it.
    if (slots[at].place == BodyNameIndex::kNoPlace) slots[at] = {tag, static_cast<uint32_t>(k)};
  }
}

// The place the index gives the name, checked against the bodies; kNoPlace when it gives none that holds
// the name (the name is not there, or an edit moved the bodies).
size_t IndexedPlace(const BodyNameIndex& index, const std::vector<GeomBody>& bodies, const std::string& name) {
  const auto& slots = index.slots;
  // Before the first rebuild there are no slots; the mask would wrap round and the loop would read
  // past the table.
  if (slots.empty()) return BodyNameIndex::kNoPlace;
  const size_t hash = std::hash<std::string>()(name);
  const uint32_t tag = BodyNameTag(hash);
  const size_t mask = slots.size() - 1;
  // The place is tested against the current length because bodies may have been removed since the
  // index was built. A slot that fails its checks does not end the search; only an empty one does.
  for (size_t at = hash & mask; slots[at].place != BodyNameIndex::kNoPlace; at = (at + 1) & mask)
    if (slots[at].tag == tag && slots[at].place < bodies.size() && bodies[slots[at].place].name == name)
      return slots[at].place;
  return BodyNameIndex::kNoPlace;
}

}  // namespace

GeomBody* FindBodyNamed(HostGeometry& geometry, const std::string& name, size_t& place) {
  auto& bodies = geometry.bodies;
  auto at = [&](size_t i) { return i < bodies.size() && bodies[i].name == name; };
  if (at(place)) return &bodies[place];
  if (const size_t indexed = IndexedPlace(geometry.bodyIndex, bodies, name); indexed != BodyNameIndex::kNoPlace) {
    place = indexed;
    return &bodies[place];
  }
  // A name found only by this scan shows that the index is unbuilt or out of date, so it is
  // rebuilt here. A name that no body has costs a full scan on each call and leaves the index as
  // it was.
  for (size_t i = 0; i < bodies.size(); ++i)
    if (bodies[i].name == name) {
      RebuildBodyNameIndex(geometry.bodyIndex, bodies);
      place = i;
      return &bodies[i];
    }
  return nullptr;
}

BodyObject* BodyObject::MakeTemporary(GeomBody description) {
  auto* body = new BodyObject(nullptr, std::string());
  // The name is copied before the next line moves the description away.
  body->m_name = description.name;
  body->m_owned = std::make_unique<GeomBody>(std::move(description));
  return body;
}

// For a document body the pointer reaches into the document's own list, so it is valid only until
// that list changes. Callers ask again on each call and do not keep it.
GeomBody* BodyObject::Data() {
  if (m_owned) return m_owned.get();
  // Every call of a body object asks for its body, and walks make an object per body: a scan each time made
  // them quadratic. The document's active geometry is found once a call (its configuration by name).
  HostGeometry* geometry = m_link.ConnectedData();
  return geometry ? FindBodyNamed(*geometry, m_name, m_place) : nullptr;
}

// E_FAIL tells the caller that the link still holds but no body was found.
HRESULT BodyObject::Unavailable() const { return m_link.Connected() ? E_FAIL : RPC_E_DISCONNECTED; }

// The map holds no reference: a hit is AddRef'd for the caller, and a new child goes out with the
// reference it was made with. Each child holds a reference on this body, so counting the other way
// as well would make a cycle that never ends. With distinct proxies the map is neither read nor
// filled, and each call makes a new object.
IUnknown* BodyObject::Child(ChildKey key, const std::function<IUnknown*()>& make) {
  if (!DistinctProxies()) {
    auto it = m_children.find(key);
    if (it != m_children.end()) {
      it->second->AddRef();
      return it->second;
    }
  }
  IUnknown* child = make();
  if (child && !DistinctProxies()) m_children[key] = child;
  return child;
}

void BodyObject::ForgetChild(ChildKey key, IUnknown* child) {
  auto it = m_children.find(key);
  // The pointer is compared too, because a child made while proxies were distinct can share its
  // key with another object that is in the map and must stay there.
  if (it != m_children.end() && it->second == child) m_children.erase(it);
}

Morvhost::IFace2* BodyObject::Face(int id) {
  GeomBody* b = Data();
  // The id is checked before Child() is asked, so no object is made, or returned from the map, for
  // a face the body no longer has.
  if (!b || !FindFace(*b, id)) return nullptr;
  // The kind letter keeps face 3 and edge 3 apart in the one map.
  IUnknown* u = Child(MakeChildKey('F', id), [&]() -> IUnknown* { return (new FaceObject(this, id))->Unknown(); });
  // static_cast checks nothing, so what is stored under an 'F' key has to be the IUnknown base of
  // the object's IFace2. The other kinds below depend on the same rule.
  return static_cast<Morvhost::IFace2*>(u);
}

Morvhost::IEdge* BodyObject::Edge(int id) {
  GeomBody* b = Data();
  if (!b || !FindEdge(*b, id)) return nullptr;
  IUnknown* u = Child(MakeChildKey('E', id), [&]() -> IUnknown* { return (new EdgeObject(this, id))->Unknown(); });
  return static_cast<Morvhost::IEdge*>(u);
}

Morvhost::IVertex* BodyObject::Vertex(int id) {
  GeomBody* b = Data();
  if (!b || !FindVertex(*b, id)) return nullptr;
  IUnknown* u =
      Child(MakeChildKey('V', id), [&]() -> IUnknown* { return (new VertexObject(this, id))->Unknown(); });
  return static_cast<Morvhost::IVertex*>(u);
}

Morvhost::ILoop2* BodyObject::Loop(int faceId, int index) {
  GeomBody* b = Data();
  const GeomFace* f = b ? FindFace(*b, faceId) : nullptr;
  // Loop indexes start at 0: a face with two loops accepts 0 and 1.
  if (!f || index < 0 || index >= static_cast<int>(f->loops.size())) return nullptr;
  IUnknown* u = Child(MakeChildKey('L', faceId, index),
                      [&]() -> IUnknown* { return (new LoopObject(this, faceId, index))->Unknown(); });
  return static_cast<Morvhost::ILoop2*>(u);
}

namespace {

bool ListsBody(const GeomFeature& feature, const std::string& name) {
  return std::find(feature.bodies.begin(), feature.bodies.end(), name) != feature.bodies.end();
}

// Turns the features' lists of body names round into a list of feature ids for each name, in the
// order CollectFeatures gives the features.
void IndexBodyFeatures(HostGeometry& geometry, GeometryState::BodyFeatureIds& index) {
  index.ids.clear();
  std::vector<GeomFeature*> all;
  CollectFeatures(geometry.features, false, all);
  // A feature listing a body twice is one of its features.
  std::unordered_map<std::string, const GeomFeature*> lastLister;
  for (const GeomFeature* f : all)
    for (const std::string& body : f->bodies) {
      // A new name starts at null. One feature's names are finished before the next feature
      // begins, so remembering the last feature alone is enough to drop repeats.
      const GeomFeature*& last = lastLister[body];
      if (last == f) continue;
      last = f;
      index.ids[body].push_back(f->id);
    }
}

}  // namespace

// The pointers returned go into the feature tree and are valid only until it changes. Temporary
// bodies get an empty list.
std::vector<const GeomFeature*> BodyObject::Features() {
  std::vector<const GeomFeature*> out;
  GeometryState* state = m_link.State();
  HostGeometry* geometry = state ? state->Data() : nullptr;
  if (m_owned || !geometry) return out;
  if (state->doc) {
    GeometryState::BodyFeatureIds& index = state->bodyFeatures;
    // The index is shared by the bodies of this state and made again when the geometry, the
    // document's change stamp or the generation differs from when it was built.
    if (index.geometry != geometry || index.stamp != state->doc->ChangeStamp() ||
        index.generation != state->Generation()) {
      IndexBodyFeatures(*geometry, index);
      index.geometry = geometry;
      index.stamp = state->doc->ChangeStamp();
      index.generation = state->Generation();
    }
    const auto listed = index.ids.find(m_name);
    // An up-to-date index without the name means no feature lists the body, so the tree need not
    // be walked.
    if (listed == index.ids.end()) return out;
    for (const int id : listed->second) {
      // The index keeps ids and not pointers, so each feature is found again here and asked
      // whether it still lists the body.
      GeomFeature* f = FindFeature(*geometry, id).feature;
      // The tree was changed past the document: the walk answers, and the ids are made again next time.
      if (!f || !ListsBody(*f, m_name)) {
        index.geometry = nullptr;
        out.clear();
        break;
      }
      out.push_back(f);
    }
    // An indexed name has at least one id, so an empty list here means the loop above gave up and
    // the full walk must answer.
    if (!out.empty()) return out;
  }
  std::vector<GeomFeature*> all;
  CollectFeatures(geometry->features, false, all);
  for (const GeomFeature* f : all)
    if (ListsBody(*f, m_name)) out.push_back(f);
  return out;
}

// Declares the variable in the calling method and returns from that method when there is no body,
// so outputs must be cleared before it is used.
#define BODY_OR_FAIL(b)            \
  GeomBody* b = Data();            \
  if (!b) return Unavailable();

HRESULT BodyObject::GetName(BSTR* name) {
  if (name) *name = nullptr;
  BODY_OR_FAIL(b);
  return ReturnText(b->name, name);
}

HRESULT BodyObject::GetType(long* type) {
  if (!type) return E_POINTER;
  *type = 0;
  BODY_OR_FAIL(b);
  *type = b->sheet ? 1 : 0;
  return S_OK;
}

HRESULT BodyObject::GetBodyKind(long* kind) {
  if (!kind) return E_POINTER;
  *kind = 0;
  BODY_OR_FAIL(b);
  *kind = static_cast<long>(b->kind);
  return S_OK;
}

// Either sign is enough: the body's kind, or sheet metal data attached to a body of another kind.
HRESULT BodyObject::IsSheetMetal(VARIANT_BOOL* yes) {
  if (!yes) return E_POINTER;
  *yes = VARIANT_FALSE;
  BODY_OR_FAIL(b);
  *yes = VBool(b->kind == BodyKind::SheetMetal || b->sheetMetal.has_value());
  return S_OK;
}

// Asks only whether a description is owned, so it still answers after a document body has been
// deleted.
HRESULT BodyObject::IsTemporaryBody(VARIANT_BOOL* yes) {
  if (!yes) return E_POINTER;
  *yes = VBool(m_owned != nullptr);
  return S_OK;
}

HRESULT BodyObject::GetFaceCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  BODY_OR_FAIL(b);
  *count = static_cast<long>(b->faces.size());
  return S_OK;
}

HRESULT BodyObject::GetFaces(VARIANT* faces) {
  if (faces) VariantInit(faces);
  BODY_OR_FAIL(b);
  std::vector<IDispatch*> items;
  // Face() looks up the body and the id again for each item, so the cost of this walk rests on the
  // quick paths in FindBodyNamed and FindById.
  for (const auto& f : b->faces) items.push_back(Face(f.id));
  return MakeDispatchArray(items, faces);
}

HRESULT BodyObject::GetFirstFace(Morvhost::IFace2** face) {
  if (!face) return E_POINTER;
  *face = nullptr;
  BODY_OR_FAIL(b);
  // A body without faces is no error: the caller gets S_FALSE and a null face.
  if (b->faces.empty()) return S_FALSE;
  *face = Face(b->faces.front().id);
  return S_OK;
}

HRESULT BodyObject::GetEdgeCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  BODY_OR_FAIL(b);
  *count = static_cast<long>(b->edges.size());
  return S_OK;
}

HRESULT BodyObject::GetEdges(VARIANT* edges) {
  if (edges) VariantInit(edges);
  BODY_OR_FAIL(b);
  std::vector<IDispatch*> items;
  for (const auto& e : b->edges) items.push_back(Edge(e.id));
  return MakeDispatchArray(items, edges);
}

HRESULT BodyObject::GetVertices(VARIANT* vertices) {
  if (vertices) VariantInit(vertices);
  BODY_OR_FAIL(b);
  std::vector<IDispatch*> items;
  for (const auto& v : b->vertices) items.push_back(Vertex(v.id));
  return MakeDispatchArray(items, vertices);
}

HRESULT BodyObject::GetFeatureCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  // Needed only to report a missing body as an error; Features() alone would give an empty list
  // and so a count of 0.
  BODY_OR_FAIL(b);
  (void)b;
  *count = static_cast<long>(Features().size());
  return S_OK;
}

HRESULT BodyObject::GetFeatures(VARIANT* features) {
  if (features) VariantInit(features);
  BODY_OR_FAIL(b);
  (void)b;
  std::vector<IDispatch*> items;
  for (const GeomFeature* f : Features()) items.push_back(static_cast<Morvhost::IFeature*>(FeatureObject::ForId(m_link.SharedState(), f->id)));
  return MakeDispatchArray(items, features);
}

namespace {
std::atomic<uint64_t> g_massPropertiesCalls{0};
}  // namespace

// Relaxed order is enough, since the counter guards no other data.
uint64_t MassPropertiesCallCount() { return g_massPropertiesCalls.load(std::memory_order_relaxed); }

HRESULT BodyObject::GetMassProperties(double density, double* values) {
  // Counted before the checks, so calls that fail are included.
  g_massPropertiesCalls.fetch_add(1, std::memory_order_relaxed);
  if (!values) return E_POINTER;
  // The caller's array must hold 12 values: 0 to 2 the centre, 3 volume, 4 area, 5 mass, 6 to 8
  // the moments. The last three stay zero.
  std::fill(values, values + 12, 0.0);
  BODY_OR_FAIL(b);
  // The centre is the middle of the bounding box, not a centroid worked out from the shape.
  values[0] = (b->boxMin.x + b->boxMax.x) / 2;
  values[1] = (b->boxMin.y + b->boxMax.y) / 2;
  values[2] = (b->boxMin.z + b->boxMax.z) / 2;
  // A sheet encloses nothing: no volume, mass or moments, only the area of its faces (how a flat blank is
  // measured).
  if (b->sheet) {
    values[4] = b->area;
    return S_OK;
  }
  // A density of zero or less selects the body's own.
  double rho = density > 0 ? density : b->density;
  values[3] = b->volume;
  values[4] = b->area;
  values[5] = b->volume * rho;
  // Moments of the filled bounding box scaled to the mass: enough for anything that only compares them.
  double a = b->boxMax.x - b->boxMin.x, c = b->boxMax.y - b->boxMin.y, h = b->boxMax.z - b->boxMin.z;
  // A mass of 12 in a box of 1 by 2 by 3 gives 12 * (4 + 9) / 12 = 13 here, then 10 and 5 for the
  // other two axes.
  values[6] = values[5] * (c * c + h * h) / 12;
  values[7] = values[5] * (a * a + h * h) / 12;
  values[8] = values[5] * (a * a + c * c) / 12;
  return S_OK;
}

HRESULT BodyObject::GetBodyBox(double* box) {
  if (!box) return E_POINTER;
  // The array takes six values, the lowest corner first and then the highest. It stays zero when
  // the body is missing.
  std::fill(box, box + 6, 0.0);
  BODY_OR_FAIL(b);
  double v[6] = {b->boxMin.x, b->boxMin.y, b->boxMin.z, b->boxMax.x, b->boxMax.y, b->boxMax.z};
  std::copy(v, v + 6, box);
  return S_OK;
}

HRESULT BodyObject::Copy(Morvhost::IBody** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  BODY_OR_FAIL(b);
  GeomBody made = *b;
  // Operations2 passes document bodies through the same call, so a copy and its source enter a
  // Boolean with identities derived in the same way. A temporary body's solid is copied unchanged.
  if (!IsTemporary()) made.solid = DocumentSolidIdentity(*b);
  *copy = MakeTemporary(std::move(made));
  return S_OK;
}

HRESULT BodyObject::Operations2(long operation, Morvhost::IBody* tool, long* error,
                                Morvhost::IEnumBodies** results) {
  if (error) *error = 0;
  if (results) *results = nullptr;
  if (!tool || !results) return E_POINTER;
  BODY_OR_FAIL(b);
  // The tool must be a BodyObject, because the Boolean works on descriptions and not through the
  // interface; other implementations of IBody are refused.
  auto* other = dynamic_cast<BodyObject*>(tool);
  if (!other) return E_INVALIDARG;
  GeomBody* t = other->Data();
  // The tool explains its own absence: its document may be closed while this body's is open.
  if (!t) return other->Unavailable();
  // A document body is the solid its copies stand for.
  std::optional<GeomBody> target, toolBody;
  // The identity is set on a local copy, so the document's description is not altered. Temporary
  // bodies skip the copy and are read in place.
  if (!IsTemporary()) (target = *b)->solid = DocumentSolidIdentity(*b);
  if (!other->IsTemporary()) (toolBody = *t)->solid = DocumentSolidIdentity(*t);
  BooleanOutcome outcome = CombineBodies(target ? *target : *b, toolBody ? *toolBody : *t, operation);
  if (error) *error = outcome.error;
  // A Boolean that leaves no bodies still returns S_OK, with null results, so callers must look at
  // `error` and `results` as well as the return value.
  if (outcome.results.empty()) return S_OK;
  std::vector<Morvhost::IBody*> bodies;
  // The enumerator takes over the reference each new body is made with, so nothing is released
  // here.
  for (auto& r : outcome.results) bodies.push_back(MakeTemporary(std::move(r)));
  *results = new BodyEnumerator(std::move(bodies));
  return S_OK;
}

// Clears the fault recorded on the description and leaves the geometry as it is.
HRESULT BodyObject::CheckAndRepair(long* result) {
  if (result) *result = 0;
  BODY_OR_FAIL(b);
  // With no fault to clear it returns before BeginEdit, so neither an edit nor a new stamp
  // results.
  if (b->booleanFault == 0) return S_OK;
  if (GeometryState* state = m_link.State()) state->BeginEdit();
  b->booleanFault = 0;
  b->faultGivesResult = false;
  ++m_stamp;
  return S_OK;
}

HRESULT BodyObject::CheckBody(long* faults) {
  if (!faults) return E_POINTER;
  *faults = 0;
  BODY_OR_FAIL(b);
  *faults = b->booleanFault != 0 ? 1 : 0;
  return S_OK;
}

HRESULT BodyObject::GetGeometryLost(long* lost) {
  // A missing body is the answer here and not a failure, so Data() is tested directly instead of
  // through the macro.
  if (!lost) return E_POINTER;
  *lost = Data() ? 0 : 1;
  return S_OK;
}

// Vertices and edges give the candidates: a line its ends, a circle or an arc the rim point of its whole
// circle farthest along the direction (as a face's box counts it), an ellipse or a spline its ends. A body
// known only by its measures answers the corner of its box.
HRESULT BodyObject::GetExtremePoint(double dx, double dy, double dz, double* x, double* y, double* z) {
  if (!x || !y || !z) return E_POINTER;
  *x = *y = *z = 0.0;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Refuses a zero direction, which cannot be scaled to length 1, and one with an infinite or NaN
  // part, whose length is not finite.
  if (!std::isfinite(length) || length <= 0.0) return E_INVALIDARG;
  const Vec3 d{dx / length, dy / length, dz / length};
  BODY_OR_FAIL(b);
  auto along = [&](const Vec3& p) { return p.x * d.x + p.y * d.y + p.z * d.z; };
  bool found = false;
  Vec3 best;
  auto consider = [&](const Vec3& p) {
    // The comparison is strict, so of several points equally far along, the first one considered
    // is kept.
    if (!found || along(p) > along(best)) best = p;
    found = true;
  };
  for (const GeomVertex& vertex : b->vertices) consider(vertex.point);
  for (const GeomEdge& edge : b->edges) {
    if (edge.curve != CurveKind::Circle && edge.curve != CurveKind::Arc) {
      consider(edge.start);
      consider(edge.end);
      continue;
    }
    const Vec3& a = edge.axis;
    const double axisLength = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    Vec3 radial = d;
    if (axisLength > 0.0) {
      // Takes out the part of the direction that runs along the axis, leaving the part in the
      // circle's plane. With d = (0.6, 0, 0.8) and axis (0, 0, 2), k = 1.6 / 4 = 0.4 and radial =
      // (0.6, 0, 0). With a zero axis the direction is used whole.
      const double k = (d.x * a.x + d.y * a.y + d.z * a.z) / (axisLength * axisLength);
      radial = {d.x - k * a.x, d.y - k * a.y, d.z - k * a.z};
    }
    const double radialLength = std::sqrt(radial.x * radial.x + radial.y * radial.y + radial.z * radial.z);
    // Along the circle's own axis every rim point is as far as the centre's plane.
    if (radialLength < 1e-12) {
      consider(edge.centre);
      continue;
    }
    // Scales the radial part to the radius: with length 0.6 and radius 3, r is 5 and the rim point
    // lies (3, 0, 0) from the centre.
    const double r = edge.radius / radialLength;
    consider({edge.centre.x + radial.x * r, edge.centre.y + radial.y * r, edge.centre.z + radial.z * r});
  }
  if (!found) {
    // Equal corners mean there is no box to answer from either.
    if (b->boxMin == b->boxMax) return E_FAIL;
    // Each coordinate is chosen by sign, zero counting as positive: a direction of (1, 0, -1)
    // gives the highest x, the highest y and the lowest z.
    best = {d.x >= 0 ? b->boxMax.x : b->boxMin.x, d.y >= 0 ? b->boxMax.y : b->boxMin.y,
            d.z >= 0 ? b->boxMax.z : b->boxMin.z};
  }
  *x = best.x;
  *y = best.y;
  *z = best.z;
  return S_OK;
}

// Adds this object's own count, raised by CheckAndRepair and SetMaterialPropertyName, to the stamp
// of the state, so a rise in either shows.
HRESULT BodyObject::GetUpdateStamp(long* stamp) {
  if (!stamp) return E_POINTER;
  *stamp = 0;
  BODY_OR_FAIL(b);
  (void)b;
  *stamp = m_stamp + (m_link.State() ? m_link.State()->updateStamp : 0);
  return S_OK;
}

HRESULT BodyObject::GetVisible(VARIANT_BOOL* visible) {
  if (!visible) return E_POINTER;
  *visible = VARIANT_FALSE;
  BODY_OR_FAIL(b);
  *visible = VBool(b->visible);
  return S_OK;
}

HRESULT BodyObject::HideBody(VARIANT_BOOL hide) {
  BODY_OR_FAIL(b);
  // `!hide` turns VARIANT_TRUE, which is -1, into a plain false. A body already in the wanted
  // state starts no edit and raises no change.
  if (b->visible == !hide) return S_OK;
  if (GeometryState* state = m_link.State()) state->BeginEdit();
  b->visible = !hide;
  // Raised after the flag is written, so that whoever reacts to it finds the new visibility.
  if (GeometryState* state = m_link.State()) state->RaiseChange({34});
  return S_OK;
}

BodyObject::~BodyObject() {
  // The display entry was given this object's address, so it has to leave the list before the
  // object is gone.
  if (m_displayDocument) m_displayDocument->RemoveFromDisplay(this);
}

// The body goes on the display list of the model it is shown in (else of its own document); a body
// shown in another model first leaves the list it was on.
HRESULT BodyObject::Display3(IDispatch* model, long colour, long option) {
  BODY_OR_FAIL(b);
  Morvhost::HostDocument* document = Morvhost::HostDocument::FromModel(model);
  if (!document) document = Doc();
  if (m_displayDocument && m_displayDocument != document) m_displayDocument->RemoveFromDisplay(this);
  m_displayDocument = document;
  // A body with neither a model document nor one of its own is listed nowhere, yet is still marked
  // as displayed below.
  if (document) {
    Morvhost::DisplayedBody entry;
    entry.body = this;
    entry.name = IsTemporary() ? std::string() : m_name;
    entry.temporary = IsTemporary();
    entry.shown = true;
    entry.colour = colour;
    entry.option = option;
    // The entry is given the values held at this call. SetMaterialPropertyValues does not touch
    // the display list, so later values reach it with the next Display3.
    entry.material = m_materialValues;
    entry.boxMin = b->boxMin;
    entry.boxMax = b->boxMax;
    document->ShowInDisplay(std::move(entry));
  }
  m_displayed = true;
  m_displayOption = option;
  return S_OK;
}

HRESULT BodyObject::Hide(IDispatch*) {
  BODY_OR_FAIL(b);
  (void)b;
  // The model argument is ignored in favour of the document remembered by Display3. That document
  // stays remembered, so the destructor can still remove the entry.
  if (m_displayDocument) m_displayDocument->HideInDisplay(this);
  m_displayed = false;
  return S_OK;
}

HRESULT BodyObject::IsDisplayed(VARIANT_BOOL* shown) {
  if (!shown) return E_POINTER;
  *shown = VBool(m_displayed);
  return S_OK;
}

HRESULT BodyObject::SetMaterialPropertyValues(const double* values, long count) {
  // 16 is the limit because GetMaterialPropertyValues clears a block of that size and copies the
  // values into it.
  if (!values || count < 0 || count > 16) return E_INVALIDARG;
  BODY_OR_FAIL(b);
  (void)b;
  m_materialValues.assign(values, values + count);
  return S_OK;
}

HRESULT BodyObject::GetMaterialPropertyValues(double* values, long* count) {
  if (!values || !count) return E_POINTER;
  // The caller's array must hold 16 values whatever was stored; `count` is only written, not read
  // as a capacity.
  std::fill(values, values + 16, 0.0);
  *count = static_cast<long>(m_materialValues.size());
  std::copy(m_materialValues.begin(), m_materialValues.end(), values);
  return S_OK;
}

// A body's material text is "database|name"; the database part may be empty.
HRESULT BodyObject::GetMaterialPropertyName(const OLECHAR*, BSTR* database, BSTR* name) {
  if (database) *database = nullptr;
  if (name) *name = nullptr;
  if (!database || !name) return E_POINTER;
  BODY_OR_FAIL(b);
  std::string db, material = b->material;
  // Splits at the first bar: "Metals|A|B" gives the database "Metals" and the name "A|B". Text
  // without a bar is all name.
  if (size_t bar = material.find('|'); bar != std::string::npos) {
    db = material.substr(0, bar);
    material = material.substr(bar + 1);
  }
  HRESULT hr = ReturnText(db, database);
  if (SUCCEEDED(hr)) hr = ReturnText(material, name);
  return hr;
}

HRESULT BodyObject::SetMaterialPropertyName(const OLECHAR*, const OLECHAR* database, const OLECHAR* name) {
  BODY_OR_FAIL(b);
  std::string db = Utf8Of(database), material = Utf8Of(name);
  if (GeometryState* state = m_link.State()) state->BeginEdit();
  // An empty name clears the material even when a database is given. Otherwise "Metals" and
  // "Steel" become "Metals|Steel", and with no database the name is stored without a bar.
  b->material = material.empty() ? std::string() : (db.empty() ? material : db + "|" + material);
  ++m_stamp;
  if (GeometryState* state = m_link.State()) state->RaiseChange({30, 34, 58, 65});
  return S_OK;
}

// The saved form is the body's own geometry XML, behind a magic and a length.
HRESULT BodyObject::Save(IStream* stream) {
  if (!stream) return E_POINTER;
  BODY_OR_FAIL(b);
  pugi::xml_document doc;
  HostGeometry single;
  // Wrapping the body in a geometry of its own lets the ordinary geometry writer be used for it.
  single.bodies.push_back(*b);
  WriteHostGeometry(doc.append_child("geometry"), single);
  std::ostringstream text;
  doc.save(text, "", pugi::format_raw);
  std::string bytes = text.str();
  uint32_t size = static_cast<uint32_t>(bytes.size());
  char header[8] = {'M', 'R', 'V', 'B'};
  // The length goes in as the machine's own byte order has it: 300 is 2C 01 00 00 on a
  // little-endian one. A reader needs it to know where the XML ends.
  std::memcpy(header + 4, &size, 4);
  ULONG written = 0;
  HRESULT hr = stream->Write(header, 8, &written);
  // A stream can report success and still write too little, so the count is checked and a short
  // write becomes an error.
  if (FAILED(hr) || written != 8) return FAILED(hr) ? hr : STG_E_WRITEFAULT;
  hr = stream->Write(bytes.data(), size, &written);
  if (FAILED(hr) || written != size) return FAILED(hr) ? hr : STG_E_WRITEFAULT;
  return S_OK;
}

HRESULT BodyObject::GetMemberTypeCode(long* code) {
  if (!code) return E_POINTER;
  *code = 0;
  BODY_OR_FAIL(b);
  // A structural-member body without its own code is the host's plain member (1).
  *code = b->memberType != 0 ? b->memberType : (b->kind == BodyKind::Structural ? 1 : 0);
  return S_OK;
}

// The reverse of GetType: a sheet gives 0 here and 1 there.
HRESULT BodyObject::GetBodyFlag(short* flag) {
  if (!flag) return E_POINTER;
  *flag = 0;
  BODY_OR_FAIL(b);
  *flag = b->sheet ? 0 : 1;
  return S_OK;
}

HRESULT BodyObject::GetComponent(Morvhost::IComponent** component) {
  if (!component) return E_POINTER;
  *component = nullptr;
  // Checks only the link and not Data(), so the component is still given when the body itself has
  // been deleted.
  if (HRESULT hr = CheckConnected(); FAILED(hr)) return hr;
  // Only ForComponent sets a component; a body made in another way answers S_FALSE with null.
  if (!m_component) return S_FALSE;
  *component = m_component;
  (*component)->AddRef();
  return S_OK;
}

// The option is ignored: the list is the body's faces.
HRESULT BodyObject::GetEntityList(long, VARIANT* entities) { return GetFaces(entities); }

HRESULT BodyObject::Select(VARIANT_BOOL append, long mark, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  BODY_OR_FAIL(b);
  Morvhost::HostDocument* doc = Doc();
  // Tested before the selection is cleared, so a refused call leaves the existing selection alone.
  if (IsTemporary() || !doc) return E_FAIL;
  auto& selection = doc->Selection();
  if (!append) selection.clear();
  // The smart pointer keeps the body alive while it is selected. There is no test for repeats, so
  // appending the same body twice gives two entries.
  selection.push_back({CComPtr<IDispatch>(static_cast<Morvhost::IBody*>(this)), mark});
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

}  // namespace host
