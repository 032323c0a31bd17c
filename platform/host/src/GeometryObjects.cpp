// Hands out the geometry objects of a document or of a stand-alone geometry model. Each document has one
// geometry state while any of its geometry objects lives; the state keeps the document alive and follows
// its active configuration, closing and disconnection.
#include "host/GeometryObjects.h"

#include <map>

#include "BodyEnumerator.h"
#include "BodyObject.h"
#include "FaceObject.h"
#include "FeatureManagerObject.h"
#include "FeatureObject.h"
#include "MachiningRecognizer.h"
#include "MathUtilityObject.h"
#include "MeasureObject.h"
#include "ModellerObject.h"

namespace host {

namespace {

// The table holds weak pointers, so it never keeps a state alive itself; a state lasts as long as
// someone else shares it, and its entry then stays behind, expired, until StateOf sweeps it out.
std::map<Morvhost::HostDocument*, std::weak_ptr<GeometryState>>& States() {
  static std::map<Morvhost::HostDocument*, std::weak_ptr<GeometryState>> states;
  return states;
}

std::shared_ptr<GeometryState> StateOf(Morvhost::HostDocument* doc) {
  auto& states = States();
  // Expired entries go before the lookup, so the table does not grow with every document ever
  // asked about. erase returns the next iterator, which keeps the walk valid while entries are
  // removed.
  for (auto it = states.begin(); it != states.end();) it = it->second.expired() ? states.erase(it) : std::next(it);
  // The index operator inserts an empty entry for a new document; locking that gives null, and the
  // code below then fills the same entry with the fresh state.
  if (auto existing = states[doc].lock()) return existing;
  auto state = std::make_shared<GeometryState>(doc);
  states[doc] = state;
  return state;
}

// Every entry point that reads the geometry asks this first and answers RPC_E_DISCONNECTED when it
// fails; the helpers below dereference Data() without a check of their own.
bool Usable(const std::shared_ptr<GeometryState>& state) { return state && state->Data(); }

// Kind 0 drops sheets, kind 1 keeps only sheets, and -1 passes both. The pointers lead into the
// state's own body list, so they hold only while that list is unchanged; callers copy the names
// out at once.
std::vector<GeomBody*> BodiesOfKind(GeometryState& state, long kind, bool visibleOnly) {
  std::vector<GeomBody*> out;
  for (auto& b : state.Data()->bodies) {
    if (kind == 0 && b.sheet) continue;
    if (kind == 1 && !b.sheet) continue;
    if (visibleOnly && !b.visible) continue;
    out.push_back(&b);
  }
  return out;
}

HRESULT FeatureManagerOf(const std::shared_ptr<GeometryState>& state, Morvhost::IFeatureManager** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!Usable(state)) return RPC_E_DISCONNECTED;
  *out = FeatureManagerObject::For(state);
  return S_OK;
}

HRESULT FirstFeatureOf(const std::shared_ptr<GeometryState>& state, Morvhost::IFeature** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!Usable(state)) return RPC_E_DISCONNECTED;
  const auto& features = state->Data()->features;
  // A geometry without features is no error: the caller gets S_FALSE and a null pointer, so
  // testing with SUCCEEDED alone is not enough.
  if (features.empty()) return S_FALSE;
  *out = FeatureObject::ForId(state, features.front().id);
  return S_OK;
}

HRESULT BodiesOf(const std::shared_ptr<GeometryState>& state, long kind, VARIANT_BOOL visibleOnly, VARIANT* bodies) {
  if (!bodies) return E_POINTER;
  VariantInit(bodies);
  if (kind < -1 || kind > 1) return E_INVALIDARG;
  if (!Usable(state)) return RPC_E_DISCONNECTED;
  std::vector<std::string> names;
  // Names are gathered in full before the first body object is made, so no pointer into the body
  // list is in use while ForDocument runs.
  for (GeomBody* b : BodiesOfKind(*state, kind, visibleOnly != VARIANT_FALSE)) names.push_back(b->name);
  std::vector<IDispatch*> items;
  for (const auto& name : names) items.push_back(static_cast<Morvhost::IBody*>(BodyObject::ForDocument(state, name)));
  return MakeDispatchArray(items, bodies);
}

HRESULT EnumBodiesOf(const std::shared_ptr<GeometryState>& state, long kind, Morvhost::IEnumBodies** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (kind < -1 || kind > 1) return E_INVALIDARG;
  if (!Usable(state)) return RPC_E_DISCONNECTED;
  std::vector<std::string> names;
  // Hidden bodies are included here, as the enumerator has no visibility argument, unlike
  // BodiesOf.
  for (GeomBody* b : BodiesOfKind(*state, kind, false)) names.push_back(b->name);
  std::vector<Morvhost::IBody*> bodies;
  for (const auto& name : names) bodies.push_back(BodyObject::ForDocument(state, name));
  *out = new BodyEnumerator(std::move(bodies));
  return S_OK;
}

HRESULT RecognizerOf(const std::shared_ptr<GeometryState>& state, MVInternalLib::IMachiningFeatureRecognizer** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!Usable(state)) return RPC_E_DISCONNECTED;
  // One recogniser per document while it is held, so its last recognition stays with it.
  if (auto* existing = FindStable<MachiningRecognizer>(state.get(), "REC")) {
    *out = existing;
    return S_OK;
  }
  auto* recognizer = new MachiningRecognizer(state);
  *out = recognizer;
  return S_OK;
}

// "kind:body#id" keys: the body name may itself hold '#', so the id is after the last one.
bool SplitPart(const std::string& rest, std::string& body, std::string& id) {
  // For "face:A#B#12" the rest is "A#B#12"; the split at the last '#' gives body "A#B" and id
  // "12". A rest such as "#5" or "A#" leaves one side empty and is refused.
  size_t hash = rest.rfind('#');
  if (hash == std::string::npos) return false;
  body = rest.substr(0, hash);
  id = rest.substr(hash + 1);
  return !body.empty() && !id.empty();
}

// The whole text must be a number: "12a" stops after two of three characters and fails, though
// value is already 12 by then, so callers must not use it on false. Empty, non-numeric or
// overflowing text makes stoi throw, which also ends as false.
bool ToInt(const std::string& text, int& value) {
  try {
    size_t used = 0;
    value = std::stoi(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

// With a component, bodies and their parts come as reached through it; features have no such form.
HRESULT ResolveKeyIn(const std::shared_ptr<GeometryState>& state, const std::string& key,
                     Morvhost::IComponent* component, const std::string& componentKey, IUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!Usable(state)) return RPC_E_DISCONNECTED;
  // Only the first colon separates the kind, so a body name may hold colons too: "body:A:B" names
  // the body "A:B".
  size_t colon = key.find(':');
  if (colon == std::string::npos) return E_INVALIDARG;
  std::string kind = key.substr(0, colon), rest = key.substr(colon + 1);
  HostGeometry& g = *state->Data();
  if (kind == "feature") {
    // This comes before the id is parsed, so even a malformed feature id gives S_FALSE when a
    // component is given.
    if (component) return S_FALSE;
    int id = 0;
    if (!ToInt(rest, id)) return E_INVALIDARG;
    if (!FindFeature(g, id).feature) return S_FALSE;
    *out = FeatureObject::ForId(state, id)->Unknown();
    return S_OK;
  }
  std::string bodyName = rest, idText;
  // For a body the whole rest is the name, '#' included; any other kind must carry an id after it.
  if (kind != "body" && !SplitPart(rest, bodyName, idText)) return E_INVALIDARG;
  // Resolving every body of a part by its reference scanned the bodies each time (quadratic in a walk).
  size_t place = 0;
  // The body is looked up before the part's kind and id are checked, so an unknown kind on a
  // missing body gives S_FALSE, and E_INVALIDARG only when the body exists.
  if (!FindBodyNamed(g, bodyName, place)) return S_FALSE;
  // From here on this function holds a reference to the body: the "body" case hands it to the
  // caller, and every other way out must release it.
  BodyObject* body = component ? BodyObject::ForComponent(state, bodyName, component, componentKey)
                               : BodyObject::ForDocument(state, bodyName);
  if (kind == "body") {
    *out = body->Unknown();
    return S_OK;
  }
  IUnknown* part = nullptr;
  int id = 0;
  if (kind == "loop") {
    // A loop is addressed by two numbers: "loop:A#4.2" asks body A for Loop(4, 2). Both must
    // parse, or the key is invalid.
    size_t dot = idText.find('.');
    int index = 0;
    if (dot == std::string::npos || !ToInt(idText.substr(0, dot), id) || !ToInt(idText.substr(dot + 1), index)) {
      body->Release();
      return E_INVALIDARG;
    }
    part = body->Loop(id, index);
  } else if (!ToInt(idText, id)) {
    body->Release();
    return E_INVALIDARG;
  } else if (kind == "face") {
    part = body->Face(id);
  } else if (kind == "edge") {
    part = body->Edge(id);
  } else if (kind == "vertex") {
    part = body->Vertex(id);
  } else {
    body->Release();
    return E_INVALIDARG;
  }
  body->Release();
  *out = part;
  // A well-formed id that the body does not have yields a null part, reported as S_FALSE and not
  // as an error.
  return part ? S_OK : S_FALSE;
}

HRESULT ResolveKey(const std::shared_ptr<GeometryState>& state, const std::string& key, IUnknown** out) {
  return ResolveKeyIn(state, key, nullptr, std::string(), out);
}

}  // namespace

// The geometry is borrowed, not copied: the caller must keep it alive until this model is
// destroyed.
GeometryModel::GeometryModel(HostGeometry& data) : m_state(std::make_shared<GeometryState>()) {
  m_state->data = &data;
}

GeometryModel::~GeometryModel() {
  // Geometry objects may share the state and outlive the model, so the pointer to the borrowed
  // data is cleared before the state forgets its objects.
  m_state->data = nullptr;
  m_state->ForgetObjects();
}

HRESULT GeometryModel::FeatureManager(Morvhost::IFeatureManager** out) { return FeatureManagerOf(m_state, out); }
HRESULT GeometryModel::FirstFeature(Morvhost::IFeature** out) { return FirstFeatureOf(m_state, out); }
HRESULT GeometryModel::GetBodies2(long kind, VARIANT_BOOL visibleOnly, VARIANT* bodies) {
  return BodiesOf(m_state, kind, visibleOnly, bodies);
}
HRESULT GeometryModel::EnumBodies(long kind, Morvhost::IEnumBodies** out) { return EnumBodiesOf(m_state, kind, out); }
HRESULT GeometryModel::Recognizer(MVInternalLib::IMachiningFeatureRecognizer** out) {
  return RecognizerOf(m_state, out);
}
HRESULT GeometryModel::Resolve(const std::string& key, IUnknown** out) { return ResolveKey(m_state, key, out); }

HRESULT GeometryModel::BodyByName(const std::string& name, Morvhost::IBody** out) {
  IUnknown* u = nullptr;
  // The prefix lets any name through unsplit, even one with ':' or '#'. The cast below queries no
  // interface, so it relies on Unknown() returning the IUnknown that belongs to IBody.
  HRESULT hr = ResolveKey(m_state, "body:" + name, &u);
  if (out) *out = static_cast<Morvhost::IBody*>(u);
  return hr;
}

void GeometryModel::SetDistinctProxies(bool distinct) { m_state->distinctProxies = distinct; }

void GeometryModel::Disconnect() {
  // Unlike the destructor, this leaves the data pointer set; only the generation moves on and the
  // known objects are forgotten.
  ++m_state->generation;
  m_state->ForgetObjects();
}

void GeometryModel::SetChangeHook(std::function<void(int)> hook) { m_state->changeHook = std::move(hook); }

}  // namespace host

namespace Morvhost {

HRESULT CreateFeatureManager(HostDocument* doc, IFeatureManager** out) {
  return host::FeatureManagerOf(host::StateOf(doc), out);
}
HRESULT GetFirstFeature(HostDocument* doc, IFeature** out) { return host::FirstFeatureOf(host::StateOf(doc), out); }

HRESULT GetFeatureById(HostDocument* doc, long id, IFeature** out) {
  CComPtr<IFeatureManager> manager;
  HRESULT hr = CreateFeatureManager(doc, &manager);
  // Clearing the result here covers the failure path; a null out is passed on to the manager to
  // judge.
  if (out) *out = nullptr;
  return FAILED(hr) ? hr : manager->FeatureById(id, out);
}

HRESULT GetFeatureByName(HostDocument* doc, BSTR name, IFeature** out) {
  CComPtr<IFeatureManager> manager;
  HRESULT hr = CreateFeatureManager(doc, &manager);
  if (out) *out = nullptr;
  return FAILED(hr) ? hr : manager->FeatureByName(name, out);
}

HRESULT GetBodies(HostDocument* doc, long kind, VARIANT_BOOL visibleOnly, VARIANT* bodies) {
  return host::BodiesOf(host::StateOf(doc), kind, visibleOnly, bodies);
}

HRESULT EnumBodies(HostDocument* doc, long kind, IEnumBodies** out) {
  return host::EnumBodiesOf(host::StateOf(doc), kind, out);
}

HRESULT EnumComponentBodies(HostDocument* doc, IComponent* component, const std::string& componentKey,
                            IEnumBodies** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::shared_ptr<host::GeometryState> state = host::StateOf(doc);
  if (!host::Usable(state)) return RPC_E_DISCONNECTED;
  std::vector<IBody*> bodies;
  // No kind or visibility filter applies: solids, sheets and hidden bodies all come, each as
  // reached through the component.
  for (const auto& b : state->Data()->bodies)
    bodies.push_back(host::BodyObject::ForComponent(state, b.name, component, componentKey));
  *out = new host::BodyEnumerator(std::move(bodies));
  return S_OK;
}

// The document is not used, so a measure has no tie to any geometry state.
HRESULT CreateMeasure(HostDocument*, IMeasure** out) {
  if (!out) return E_POINTER;
  *out = new host::MeasureObject();
  return S_OK;
}

HRESULT CreateModeller(HostApplication*, IModeller** out) {
  if (!out) return E_POINTER;
  *out = new host::ModellerObject();
  return S_OK;
}

HRESULT CreateMathUtility(HostApplication*, IMathUtility** out) {
  if (!out) return E_POINTER;
  *out = new host::MathUtilityObject();
  return S_OK;
}

HRESULT ResolveGeometryEntity(HostDocument* doc, const std::string& key, IUnknown** out) {
  return host::ResolveKey(host::StateOf(doc), key, out);
}

HRESULT ResolveComponentEntity(HostDocument* doc, IComponent* component, const std::string& componentKey,
                               const std::string& key, IUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Answered before StateOf, so a request without a component or key creates no state.
  if (!component || key.empty()) return S_FALSE;
  const HRESULT hr = host::ResolveKeyIn(host::StateOf(doc), key, component, componentKey, out);
  // A key the geometry does not know is no counterpart, not a fault of the caller.
  return hr == E_INVALIDARG ? S_FALSE : hr;
}

HRESULT QueryGeometryRole(HostDocument* doc, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The null test must precede the call to Description(). Matching the interface id first is also
  // what makes the pointer cast below valid, since out then points to a recogniser pointer.
  if (iid != MVInternalLib::IMachiningFeatureRecognizer::kIID || !doc || doc->Description().type != mrvDocPART)
    return E_NOINTERFACE;
  return host::RecognizerOf(host::StateOf(doc), reinterpret_cast<MVInternalLib::IMachiningFeatureRecognizer**>(out));
}

}  // namespace Morvhost
