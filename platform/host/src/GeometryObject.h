// The common inside of the host's geometry objects: a real reference count, QueryInterface over the
// interfaces an object implements, an IDispatch that knows no names (the geometry is called through its
// vtables), and the shared state that tells an object whether its document is still connected.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "com/RefLedger.h"
#include "com/Dispatch.h"
#include "com/Unknown.h"
#include "com/Variant.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/HostObject.h"
#include "host/ModelGeometry.h"

namespace host {

// What all objects of one document geometry share. The geometry model owns it; objects keep it alive
// and look at `data` and `generation` on each call, so a closed or disconnected document answers
// RPC_E_DISCONNECTED instead of reaching freed data.
// A state serves either a host document (holding one reference on it; the geometry is that of the
// document's active configuration) or a stand-alone geometry (tests, tools).
struct GeometryState {
  GeometryState() = default;
  explicit GeometryState(Morvhost::HostDocument* document) : doc(document) {
    if (doc) doc->AddRef();
  }
  ~GeometryState() {
    if (doc) doc->Release();
  }
  GeometryState(const GeometryState&) = delete;
  GeometryState& operator=(const GeometryState&) = delete;

  Morvhost::HostDocument* doc = nullptr;
  HostGeometry* data = nullptr;  // stand-alone geometry; null when closed
  unsigned generation = 0;
  bool distinctProxies = false;
  std::function<void(int)> changeHook;
  long updateStamp = 1;
  // Stable objects handed out, by entity key, with the generation they were made in; weak: an object
  // leaves the map when it goes. Hashed: every object call of a walk looks its key up here.
  struct Stable {
    IUnknown* object;
    unsigned generation;
  };
  std::unordered_map<std::string, Stable> objects;
  // Feature objects by their id, beside the keyed ones: a walk asks for every feature of the tree, and a
  // hashed node a feature, scattered over the heap, cost a tree of thousands of features a load from
  // memory per look-up. Ids from kFeatureSlots on go by key.
  static constexpr int kFeatureSlots = 1 << 16;
  std::vector<Stable> features;
  // The ids of the features that list each body, in tree order, as the tree stood at a change stamp of the
  // document: a body's features walked the whole tree on each call, and a weldment's update asks them of
  // every member. Made again after any edit the document notes; each id found is checked against the tree.
  struct BodyFeatureIds {
    const HostGeometry* geometry = nullptr;
    long stamp = 0;
    unsigned generation = 0;
    std::unordered_map<std::string, std::vector<int>> ids;
  };
  BodyFeatureIds bodyFeatures;
  void ForgetObjects() {
    objects.clear();
    features.clear();
  }

  HostGeometry* Data() const {
    if (doc) return doc->IsClosed() ? nullptr : &doc->ActiveGeometry();
    return data;
  }
  unsigned Generation() const { return doc ? doc->Generation() + generation : generation; }
  bool Distinct() const {
    if (doc) return doc->Application() && doc->Application()->DistinctProxies();
    return distinctProxies;
  }
  // Before a change of the geometry (the document takes its undo snapshot).
  void BeginEdit() {
    if (doc) doc->NoteEdit();
  }
  // After a change: the host rebuilds inside the call, so the change notifications come before the answer.
  void RaiseChange(std::initializer_list<int> notifications) {
    ++updateStamp;
    if (doc) {
      doc->RaiseModelChanged();
    } else if (changeHook) {
      for (int n : notifications) changeHook(n);
    }
  }
};

// No lead members (GeometryObjectWith).
struct NoLead {};

// The document objects compare and reference geometry entities through IHostEntity: the entity key
// ("face:Block#3"), the document, the selection item type and the connection test.
// `Lead` is what a subclass reads on every call of a walk over many of its objects (a face: its body and
// id); it lies beside the reference count, in the object's first cache line, where the members a subclass
// declares itself begin after the key and the ledger token, in the second or third.
template <class Lead, class First, class... Rest>
class GeometryObjectWith : public First, public Rest..., public Morvhost::IHostEntity {
 public:
  template <class... LeadArgs>
  explicit GeometryObjectWith(const char* kind, LeadArgs&&... lead)
      : m_lead(std::forward<LeadArgs>(lead)...), m_token(kind) {}
  virtual ~GeometryObjectWith() = default;

  const std::string& EntityKey() const override { return m_entityKey; }
  Morvhost::HostDocument* Document() const override { return m_document; }
  long SelectType() const override { return m_selectType; }
  HRESULT CheckConnected() const override { return S_OK; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == Morvhost::IHostEntity::kIID)
      *ppv = static_cast<Morvhost::IHostEntity*>(this);
    else if (riid == IUnknown::kIID || riid == IDispatch::kIID || riid == First::kIID)
      *ppv = static_cast<First*>(this);
    else
      (void)((riid == Rest::kIID ? (*ppv = static_cast<Rest*>(this), true) : false) || ...);
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  IUnknown* Unknown() { return static_cast<First*>(this); }
  long RefCount() const { return m_refs; }

 protected:
  void SetEntity(Morvhost::HostDocument* document, std::string key, long selectType) {
    m_document = document;
    m_entityKey = std::move(key);
    m_selectType = static_cast<int32_t>(selectType);
  }

 private:
  // Next to the interfaces' table pointers: a walk over many objects counts references and calls through
  // them, and touches one cache line of each object instead of two. The select type fills the count's
  // padding, so the lead members begin 8 bytes earlier.
  std::atomic<ULONG> m_refs{1};
  int32_t m_selectType = 0;

 protected:
  [[no_unique_address]] Lead m_lead;

 private:
  Morvhost::HostDocument* m_document = nullptr;  // the state holds the reference
  std::string m_entityKey;
  com::RefLedger::Token m_token;
};

template <class First, class... Rest>
class GeometryObject : public GeometryObjectWith<NoLead, First, Rest...> {
 public:
  explicit GeometryObject(const char* kind) : GeometryObjectWith<NoLead, First, Rest...>(kind) {}
};

// Ties an object to its document's state: connected while the state's data lives and its generation is
// the one the object was made in. Removes the object from the stable-object map when it goes.
class StateLink {
 public:
  StateLink() = default;
  StateLink(std::shared_ptr<GeometryState> state, std::string key)
      : m_state(std::move(state)), m_generation(m_state ? m_state->Generation() : 0), m_key(std::move(key)) {}
  // A feature's link: in the state's feature slots when its id has one, else by `key`.
  StateLink(std::shared_ptr<GeometryState> state, int featureId, std::string key)
      : StateLink(std::move(state), std::move(key)) {
    if (featureId >= 0 && featureId < GeometryState::kFeatureSlots) m_slot = featureId;
  }
  ~StateLink() { Forget(); }
  StateLink(const StateLink&) = delete;
  StateLink& operator=(const StateLink&) = delete;

  void Register(IUnknown* self) {
    m_self = self;
    if (!m_state || m_state->Distinct()) return;
    if (m_slot >= 0) {
      auto& slots = m_state->features;
      if (slots.size() <= static_cast<size_t>(m_slot)) slots.resize(static_cast<size_t>(m_slot) + 1, {nullptr, 0});
      slots[static_cast<size_t>(m_slot)] = {self, m_generation};
      return;
    }
    m_state->objects[m_key] = {self, m_generation};
  }
  void Forget() {
    if (!m_state || !m_self) return;
    if (m_slot >= 0) {
      auto& slots = m_state->features;
      if (static_cast<size_t>(m_slot) < slots.size() && slots[static_cast<size_t>(m_slot)].object == m_self)
        slots[static_cast<size_t>(m_slot)] = {nullptr, 0};
      m_self = nullptr;
      return;
    }
    auto it = m_state->objects.find(m_key);
    if (it != m_state->objects.end() && it->second.object == m_self) m_state->objects.erase(it);
    m_self = nullptr;
  }
  // True when the object still speaks for its document (temporary objects have no state and always do).
  bool Connected() const { return !m_state || (m_state->Data() && m_state->Generation() == m_generation); }
  // The document's geometry while the object speaks for it; null when disconnected or without a state.
  HostGeometry* ConnectedData() const {
    HostGeometry* data = m_state ? m_state->Data() : nullptr;
    return data && m_state->Generation() == m_generation ? data : nullptr;
  }
  GeometryState* State() const { return m_state.get(); }
  const std::shared_ptr<GeometryState>& SharedState() const { return m_state; }
  const std::string& Key() const { return m_key; }

 private:
  // What a connection test reads first, side by side.
  std::shared_ptr<GeometryState> m_state;
  unsigned m_generation = 0;
  IUnknown* m_self = nullptr;
  int m_slot = -1;
  std::string m_key;
};

// Looks up a stable object by key; AddRef'd, or null when there is none (or proxies are distinct).
template <class T>
T* FindStable(GeometryState* state, const std::string& key) {
  if (!state || state->Distinct()) return nullptr;
  auto it = state->objects.find(key);
  // An object from before a disconnection is not handed out again.
  if (it == state->objects.end() || it->second.generation != state->Generation()) return nullptr;
  T* p = dynamic_cast<T*>(it->second.object);
  if (p) p->AddRef();
  return p;
}

// The same for a feature's slot; null too for an id without one (it goes by key).
template <class T>
T* FindStableFeature(GeometryState* state, int id) {
  if (!state || state->Distinct() || id < 0 || static_cast<size_t>(id) >= state->features.size()) return nullptr;
  const GeometryState::Stable& slot = state->features[static_cast<size_t>(id)];
  if (!slot.object || slot.generation != state->Generation()) return nullptr;
  T* p = dynamic_cast<T*>(slot.object);
  if (p) p->AddRef();
  return p;
}

// A VT_ARRAY|VT_DISPATCH of the objects (each passed with one reference, which the array takes over);
// VT_EMPTY when there are none.
HRESULT MakeDispatchArray(const std::vector<IDispatch*>& items, VARIANT* out);
// Fills a BSTR out-value from UTF-8 text.
HRESULT ReturnText(const std::string& utf8, BSTR* out);
std::string Utf8Of(const OLECHAR* text);

inline VARIANT_BOOL VBool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

// Counts one edge, curve or face lookup for GeometryQueryCallCount.
void TallyGeometryQuery();

}  // namespace host
