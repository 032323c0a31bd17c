// The document object: model document, part/assembly/drawing roles, extension and event source.
#include "host/HostDocument.h"
#include "host/Manipulator.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "base/Path.h"
#include "com/MemoryStream.h"
#include "host/DocumentFile.h"
#include "host/GeometryInterfaces.h"
#include "host/HostApplication.h"
#include "GeometryBridge.h"
#include "HostComponent.h"
#include "HostConfiguration.h"
#include "HostConfigurationManager.h"
#include "HostCustomPropertyManager.h"
#include "HostPackAndGo.h"
#include "HostSelectionData.h"
#include "HostSelectionManager.h"
#include "HostVariants.h"
#include "ObjectPool.h"

namespace Morvhost {

namespace {
// Heads the bytes of every persistent reference; what follows is the entity's key. sizeof of the
// array counts the closing zero too, so each use subtracts 1 and gets 8 bytes.
const char kReferencePrefix[] = "MRVREF1:";

// The interface chosen here is the only one the document's connection point answers to. Parts are
// the default branch, so a type that is neither assembly nor drawing gets the part events.
const IID& EventsOf(int type) {
  switch (type) {
    case mrvDocASSEMBLY:
      return DAssemblyDocEvents::kIID;
    case mrvDocDRAWING:
      return DDrawingDocEvents::kIID;
    default:
      return DPartDocEvents::kIID;
  }
}

// A component's referenced document path: relative paths are taken from the assembly's folder.
CString ReferencePath(const CString& ownerPath, const CString& reference) {
  CString path = mrv::path::ToPosix(reference);
  // An owner without a path has no folder to start from, so its relative references come back as
  // they are.
  if (mrv::path::IsAbsolute(path) || ownerPath.IsEmpty()) return path;
  return mrv::path::Combine(mrv::path::GetFolder(ownerPath), path);
}

// Cuts at each slash and keeps empty parts: "a/b" gives "a" and "b", "a/" gives "a" and an empty
// text, and an empty path gives one empty part. The loop runs while start is at most the length,
// which is what yields that last part.
std::vector<CString> SplitPath(const CString& namePath) {
  std::vector<CString> parts;
  int start = 0;
  while (start <= namePath.GetLength()) {
    int slash = namePath.Find(u'/', start);
    if (slash < 0) slash = namePath.GetLength();
    parts.push_back(namePath.Mid(start, slash - start));
    start = slash + 1;
  }
  return parts;
}
}  // namespace

namespace {
// Documents side by side in blocks of their own (ObjectPool), in the order they were opened: a walk of the
// open documents (a scan on every document opened or activated) reads the first lines of each, and each
// made among its description's allocations lay a page apart from the next. 64 a block at first, huge pages
// past the first 256.
using DocumentPool = ObjectPool<sizeof(HostDocument), 64, 4>;

DocumentPool& DocumentPlaces() {
  static DocumentPool* pool = new DocumentPool;  // never destroyed: documents may outlive static destruction
  return *pool;
}
}  // namespace

// A size other than this class's own, as a derived class would ask for, goes to the global heap.
// The delete below makes the same test on the same size, so a block returns to the place it came
// from; change both together.
void* HostDocument::operator new(size_t size) {
  if (size != sizeof(HostDocument)) return ::operator new(size);
  return DocumentPlaces().Take();
}

void HostDocument::operator delete(void* place, size_t size) {
  if (size != sizeof(HostDocument)) return ::operator delete(place);
  DocumentPlaces().Give(place);
}

// Makes sure the document starts with at least one configuration and an active name that can be
// found: with configurations A and B and an active name of C, A becomes active. Attach adds no
// reference, so the one the object is born with passes to the returned pointer.
CComPtr<HostDocument> HostDocument::Create(HostApplication* app, ModelDescription description) {
  if (description.configurations.empty()) {
    ModelConfiguration c;
    c.name = u"Default";
    c.id = 1;
    description.configurations.push_back(std::move(c));
  }
  if (!description.FindConfiguration(description.activeConfiguration))
    description.activeConfiguration = description.configurations.front().name;
  CComPtr<HostDocument> doc;
  doc.Attach(new HostDocument(app, std::move(description)));
  return doc;
}

namespace {
// The live documents, so that a model handed to a body can be told from a foreign object.
std::set<const IModelDocument*>& LiveDocuments() {
  // Plain addresses without references, so being listed keeps no document alive. The constructor
  // adds and the destructor erases.
  static std::set<const IModelDocument*> live;
  return live;
}
}  // namespace

// The event interface is picked from m_description, not from the parameter, which has been moved
// from by then. This needs m_description to be declared before m_events in the class.
HostDocument::HostDocument(HostApplication* app, ModelDescription description)
    : HostObject(nullptr, std::string(), "Morvhost::Document"),
      m_app(app),
      m_description(std::move(description)),
      m_events(static_cast<IModelDocument*>(this), EventsOf(m_description.type)) {
  // The set holds the IModelDocument address. With several base classes that address can differ
  // from the object's own, so the insert, the erase and the lookup in FromModel must all use this
  // same cast.
  LiveDocuments().insert(static_cast<IModelDocument*>(this));
}

HostDocument::~HostDocument() { LiveDocuments().erase(static_cast<IModelDocument*>(this)); }

// Only an address found among the live documents is cast down; another implementation of
// IModelDocument gives null. The reference taken for the query is dropped on return, so the answer
// is borrowed and the caller must hold the document by other means.
HostDocument* HostDocument::FromModel(IUnknown* model) {
  if (!model) return nullptr;
  CComQIPtr<IModelDocument> document(model);
  if (!document || !LiveDocuments().count(document.p)) return nullptr;
  return static_cast<HostDocument*>(document.p);
}

// Keeps one entry per body: a body shown again is replaced at its old position, and a new one goes
// to the end.
void HostDocument::ShowInDisplay(DisplayedBody entry) {
  for (auto& shown : m_display)
    if (shown.body == entry.body) {
      shown = std::move(entry);
      return;
    }
  m_display.push_back(std::move(entry));
}

// The entry stays in the list with its flag down, unlike RemoveFromDisplay, which drops it. An
// unknown body changes nothing.
void HostDocument::HideInDisplay(const void* body) {
  for (auto& shown : m_display)
    if (shown.body == body) shown.shown = false;
}

void HostDocument::RemoveFromDisplay(const void* body) {
  std::erase_if(m_display, [body](const DisplayedBody& shown) { return shown.body == body; });
}

bool HostDocument::DistinctProxies() const { return m_app && m_app->DistinctProxies(); }

// Uses the active configuration without a null test, so it relies on the active name being one
// that can be found, as Create arranges.
host::HostGeometry& HostDocument::ActiveGeometry() { return m_description.ActiveConfiguration()->geometry; }

long HostDocument::ActiveConfigurationId() const {
  const ModelConfiguration* c = m_description.ActiveConfiguration();
  return c ? c->id : -1;
}

// ---- entities ----

void* HostDocument::FindLiveEntity(const std::string& key) const {
  // The answer is the untyped pointer given to RememberEntity, with no reference added. A caller
  // must cast it back to the very interface type it was stored as.
  auto it = m_entities.find(key);
  return it == m_entities.end() ? nullptr : it->second.object;
}

void HostDocument::RememberEntity(const std::string& key, IUnknown* object, void* pointer) {
  // With distinct proxies nothing is entered, so no later request can be answered with an object
  // made before.
  if (DistinctProxies()) return;
  IHostEntity* entity = nullptr;
  if (FAILED(object->QueryInterface(IHostEntity::kIID, reinterpret_cast<void**>(&entity)))) return;
  // The reference is given back at once: the table only notes the address, or a listed entity
  // could never die. In return an entity has to be taken out through ForgetEntity before it goes.
  entity->Release();
  m_entities[key] = {entity, pointer};
}

void HostDocument::ForgetEntity(const std::string& key, IHostEntity* entity) {
  auto it = m_entities.find(key);
  // The same key may by now belong to a newer object, for instance one made after
  // DisconnectEntities emptied the table. Comparing the entity keeps the old object's end from
  // removing the new one's entry.
  if (it == m_entities.end() || it->second.entity != entity) return;
  // The index may have been rebuilt since the slot was noted, with fewer slots or other objects in
  // them. So the slot is cleared only if it is in range and still holds this very object; left
  // filled, GetComponentObjectAt would hand out a dead pointer.
  if (ComponentIndex* index = it->second.slotIndex;
      index && it->second.slot < index->objects.size() &&
      static_cast<void*>(static_cast<IComponent*>(index->objects[it->second.slot])) == it->second.object)
    index->objects[it->second.slot] = nullptr;
  m_entities.erase(it);
}

void HostDocument::DisconnectEntities() {
  // The objects themselves live on with their holders; only the ways to find them are cut. The
  // slots must be emptied along with the table, because GetComponentObjectAt answers from a slot
  // without asking the table.
  ++m_generation;
  m_entities.clear();
  for (auto& [config, index] : m_componentIndex) std::fill(index.objects.begin(), index.objects.end(), nullptr);
}

HRESULT HostDocument::GetConfigurationObject(long configId, IConfiguration** out) {
  // An id that no longer exists gives S_FALSE and null rather than an error. The key is built from
  // the id, for example "configuration:1", so a renamed configuration keeps its object, and
  // ResolveKey parses this same form.
  if (!m_description.FindConfiguration(configId)) {
    if (out) *out = nullptr;
    return S_FALSE;
  }
  return GetEntity<IConfiguration>("configuration:" + std::to_string(configId),
                                   [&] { return new HostConfiguration(this, configId); }, out);
}

// The path is not looked up here. GetComponentByName and ResolveKey do that before calling, and
// ResolveKey lets the empty path through unchecked.
HRESULT HostDocument::GetComponentObject(long configId, const CString& namePath, IComponent** out) {
  return GetEntity<IComponent>(HostComponent::KeyOf(configId, namePath),
                               [&] { return new HostComponent(this, configId, namePath); }, out);
}

namespace {
constexpr size_t kIndexedFrom = 32;  // a shorter component list is scanned
}  // namespace

// Gives the object for a position in a configuration's component list. For long lists a filled
// slot answers without building a key; otherwise the object comes through the entity table and its
// slot is filled for the next request.
HRESULT HostDocument::GetComponentObjectAt(long configId, size_t position, IComponent** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const ModelConfiguration* config = m_description.FindConfiguration(configId);
  if (!config || position >= config->components.size()) return E_INVALIDARG;
  const CString& name = config->components[position].name;
  // Slots would give the same object each time, which distinct proxies rule out, and a short list
  // has no index to hold slots.
  if (config->components.size() < kIndexedFrom || DistinctProxies()) return GetComponentObject(configId, name, out);
  ComponentIndex& index = IndexOf(*config);
  // The slot's object still names the component there: a name changed in place leaves the slot behind.
  if (HostComponent* slotted = index.objects[position];
      slotted && slotted->ConfigId() == configId && slotted->NamePath() == name) {
    *out = slotted;
    // The slot holds no reference of its own, so the caller's is added here.
    slotted->AddRef();
    return S_OK;
  }
  const std::string key = HostComponent::KeyOf(configId, name);
  HRESULT hr = GetEntity<IComponent>(key, [&] { return new HostComponent(this, configId, name); }, out);
  if (FAILED(hr) || !*out) return hr;
  // Only the position the name finds holds the object: a name listed twice has one object, and its going
  // clears one slot.
  const auto named = index.byName.find(name.view());
  // With a name at positions 3 and 7, the map says 7. A request for position 3 still gets the
  // shared object but leaves slot 3 empty, and only a request for 7 fills a slot.
  auto live = m_entities.find(key);
  if (named == index.byName.end() || named->second != position || live == m_entities.end() ||
      live->second.object != static_cast<void*>(*out))
    return hr;
  // An entity notes a single slot, and ForgetEntity clears just that one. If the object sat in
  // another slot before, that slot is emptied now, or it would keep the address after the object
  // has gone.
  if (ComponentIndex* before = live->second.slotIndex;
      before && live->second.slot < before->objects.size() && before->objects[live->second.slot] == *out)
    before->objects[live->second.slot] = nullptr;
  index.objects[position] = static_cast<HostComponent*>(*out);
  // Points into m_componentIndex, as m_lastIndex does, so that container must keep its elements at
  // fixed addresses while it grows.
  live->second.slotIndex = &index;
  live->second.slot = position;
  return hr;
}

bool HostDocument::FindComponent(long configId, const CString& namePath, ModelComponent* found,
                                 CComPtr<HostDocument>* owner) {
  CComPtr<HostDocument> doc;
  // Copies the record out, so the result survives later edits. Its path is resolved against the
  // document that holds the record, which for a nested component is the subassembly and not this
  // document. When nothing is found, the outputs stay untouched.
  const ModelComponent* match = WalkToComponent(configId, namePath, doc);
  if (!match) return false;
  *found = *match;
  found->path = doc->ReferencedPath(*match);
  if (owner) *owner = doc;
  return true;
}

// Gives the record itself, not a copy. It lies in the description of `owner`, so it is valid only
// while the caller holds `owner` and that document's components are not changed.
const ModelComponent* HostDocument::ComponentRecord(long configId, const CString& namePath,
                                                    CComPtr<HostDocument>& owner) {
  return WalkToComponent(configId, namePath, owner);
}

CString HostDocument::ReferencedPath(const ModelComponent& record) const {
  return ReferencePath(m_description.path, record.path);
}

bool HostDocument::MarkComponentExcluded(long configId, const CString& namePath, bool excluded) {
  CComPtr<HostDocument> doc;
  const ModelComponent* match = WalkToComponent(configId, namePath, doc);
  if (!match) return false;
  // The record belongs to `doc`'s own description: the walk hands it out read-only to every other caller.
  auto* record = const_cast<ModelComponent*>(match);
  // A flag that already has the wanted value counts as success and leaves no undo record.
  if (record->excluded == excluded) return true;
  // The note goes to the document that holds the record, so undoing the change is also that
  // document's matter. NoteEdit only copies the description, which leaves `record` pointing at the
  // live one.
  doc->NoteEdit();  // before the change: the undo record keeps the description as it was
  record->excluded = excluded;
  return true;
}

// Follows a path one part at a time. For "sub-1/part-2" it finds sub-1 in the given configuration,
// opens the file sub-1 refers to, takes the configuration the record names or else that file's
// active one, and looks up part-2 there. `owner` is set only on success, to the document holding
// the final record.
const ModelComponent* HostDocument::WalkToComponent(long configId, const CString& namePath,
                                                    CComPtr<HostDocument>& owner) {
  const ModelConfiguration* config = m_description.FindConfiguration(configId);
  // A top-level component, as most are asked for: no path to split and no document to follow.
  if (namePath.Find(u'/') < 0) {
    const ModelComponent* match = config ? ComponentNamed(*config, namePath) : nullptr;
    if (match) owner = this;
    return match;
  }
  CComPtr<HostDocument> doc(this);
  std::vector<CString> parts = SplitPath(namePath);
  // `config` is tested on each round because a record may name a configuration its document does
  // not have; the walk then ends with null.
  for (size_t i = 0; config && i < parts.size(); ++i) {
    const ModelComponent* match = doc->ComponentNamed(*config, parts[i]);
    if (!match) return nullptr;
    // The last part returns before the suppression test below, so a suppressed component can
    // itself be found, but nothing beneath it can.
    if (i + 1 == parts.size()) {
      owner = doc;
      return match;
    }
    if (match->suppression == mrvComponentSuppressed || !m_app) return nullptr;
    std::string error;
    CComPtr<HostDocument> sub = m_app->OpenDocument(ReferencePath(doc->m_description.path, match->path), error);
    if (!sub || sub->m_description.type != mrvDocASSEMBLY) return nullptr;
    config = match->configuration.IsEmpty() ? sub->m_description.ActiveConfiguration()
                                            : sub->m_description.FindConfiguration(match->configuration);
    // The previous document is let go only after `match` has been read for the last time, since
    // the record lies in that document's description. From here `doc` keeps alive the description
    // `config` points into.
    doc = sub;
  }
  return nullptr;
}

HostDocument::ComponentIndex& HostDocument::IndexOf(const ModelConfiguration& config) {
  // The last configuration's index is at hand: a walk asks for one configuration's components in turn.
  if (m_lastIndexed != &config) {
    m_lastIndex = &m_componentIndex[&config];
    m_lastIndexed = &config;
  }
  ComponentIndex& index = *m_lastIndex;
  const std::vector<ModelComponent>& components = config.components;
  // Three signs of a stale index: the change stamp moved, the list lies elsewhere in memory, or
  // its length changed. The last two also catch changes that came without a NoteEdit. A name
  // altered in place without a note passes all three, so users of the index compare names again.
  if (index.stamp != m_changeStamp || index.first != components.data() || index.count != components.size()) {
    index.stamp = m_changeStamp;
    index.first = components.data();
    index.count = components.size();
    index.byName.clear();
    index.byName.reserve(components.size());
    for (size_t i = 0; i < components.size(); ++i) index.byName[components[i].name.str()] = i;  // the last wins
    // Marks the positions the map points at. For the names A, B, A the map holds A at 2 and B at
    // 1, and the marks are false, true, true.
    index.lastOfName.assign(components.size(), false);
    for (const auto& [name, at] : index.byName) index.lastOfName[at] = true;
    index.next = 0;
    // Only the shortcuts are lost: living component objects remain in m_entities and get a slot
    // again when next asked for.
    index.objects.assign(components.size(), nullptr);
  }
  return index;
}

// Finds a component by name, and where a name is listed more than once the last one counts. The
// scan, the guess at the next position and the map all have to keep to that, or the answer would
// change with the length of the list.
const ModelComponent* HostDocument::ComponentNamed(const ModelConfiguration& config, const CString& name) {
  const std::vector<ModelComponent>& components = config.components;
  if (components.size() < kIndexedFrom) {
    const ModelComponent* match = nullptr;
    // There is no early exit, so the last of several equal names wins.
    for (const auto& c : components)
      if (c.name == name) match = &c;
    return match;
  }
  ComponentIndex& index = IndexOf(config);
  // The one after the last answer first: a walk asks in list order, and the list is read in sequence.
  if (const size_t next = index.next;
      next < components.size() && index.lastOfName[next] && components[next].name == name) {
    index.next = next + 1;
    return &components[next];
  }
  const auto it = index.byName.find(name.view());
  // The map may still carry a name that was changed in place, so the record's present name is
  // compared before it is trusted.
  if (it != index.byName.end() && it->second < components.size() && components[it->second].name == name) {
    index.next = it->second + 1;
    return &components[it->second];
  }
  // A name changed in place without a note of the edit: the list itself answers.
  const ModelComponent* match = nullptr;
  for (const auto& c : components)
    if (c.name == name) match = &c;
  // A stamp of 0 differs from any change stamp other than 0, so the next IndexOf then rebuilds the
  // map with the new name.
  if (match) index.stamp = 0;
  return match;
}

HRESULT HostDocument::SetComponentConfiguration(const CString& name, const CString& configuration) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  ModelConfiguration* active = m_description.ActiveConfiguration();
  if (m_description.type != mrvDocASSEMBLY || !active || !m_app) return E_INVALIDARG;
  ModelComponent* component = nullptr;
  // Looks only among the active configuration's own components, so a path into a subassembly
  // matches nothing and gives E_INVALIDARG.
  for (auto& c : active->components)
    if (c.name == name) component = &c;
  if (!component) return E_INVALIDARG;
  std::string error;
  CComPtr<HostDocument> model = m_app->OpenDocument(ReferencePath(m_description.path, component->path), error);
  // The new name must exist in the referenced document; an unknown one is refused before anything
  // is changed or noted.
  if (!model || !model->m_description.FindConfiguration(configuration)) return E_INVALIDARG;
  // An empty reference follows the referenced document's active configuration.
  const CString old = component->configuration.IsEmpty() && model->m_description.ActiveConfiguration()
                          ? model->m_description.ActiveConfiguration()->name
                          : component->configuration;
  // Compared by what is in effect: if the reference is empty and the model's active configuration
  // is Default, asking for Default gives S_FALSE, and the reference stays empty and goes on
  // following the model.
  if (old == configuration) return S_FALSE;
  NoteEdit();
  component->configuration = configuration;
  VARIANT texts[3];
  const CString values[3] = {name, old, configuration};
  for (int i = 0; i < 3; ++i) {
    VariantInit(&texts[i]);
    texts[i].vt = VT_BSTR;
    texts[i].bstrVal = SysAllocString(values[i].GetString());
  }
  Raise(mrvAssemblyComponentConfigurationChanged, {texts[0], texts[1], texts[2]});
  // The three strings were allocated here and are only lent to the handlers, so they are freed
  // once the event has returned.
  for (VARIANT& text : texts) VariantClear(&text);
  RaiseModelChanged();
  return S_OK;
}

const ModelConfiguration* HostDocument::ChildConfiguration(long configId, const CString& namePath,
                                                           CComPtr<HostDocument>& sub) {
  // The empty path means this document's own top level, and `sub` then stays empty. Otherwise the
  // answer lies in the description of `sub`, and the caller must hold `sub` for as long as it uses
  // the pointer.
  if (namePath.IsEmpty()) return m_description.FindConfiguration(configId);
  // Asked for every component of a tree: the record is read in place, not copied.
  CComPtr<HostDocument> owner;
  const ModelComponent* c = WalkToComponent(configId, namePath, owner);
  if (!c || !m_app) return nullptr;
  // Handed to the owner because a relative path in the record counts from the owner's folder.
  return owner->ChildConfiguration(*c, sub);
}

const ModelConfiguration* HostDocument::ChildConfiguration(const ModelComponent& record, CComPtr<HostDocument>& sub) {
  if (record.suppression == mrvComponentSuppressed || !m_app) return nullptr;
  const CString configuration = record.configuration;  // opening may raise notifications that edit the owner
  std::string error;
  sub = m_app->OpenDocument(ReferencePath(m_description.path, record.path), error);
  // A reference to anything but an assembly has no children to offer and gives null, just as a
  // suppressed or unopenable one does.
  if (!sub || sub->m_description.type != mrvDocASSEMBLY) return nullptr;
  return configuration.IsEmpty() ? sub->m_description.ActiveConfiguration()
                                 : sub->m_description.FindConfiguration(configuration);
}

std::vector<CString> HostDocument::ComponentChildren(long configId, const CString& namePath) {
  std::vector<CString> names;
  CComPtr<HostDocument> sub;
  const ModelConfiguration* config = ChildConfiguration(configId, namePath, sub);
  if (!config) return names;
  names.reserve(config->components.size());
  // Children carry their full path from the top: part-2 below sub-1 becomes "sub-1/part-2", which
  // WalkToComponent can take as it is. Top-level names stand alone.
  for (const auto& c : config->components) names.push_back(namePath.IsEmpty() ? c.name : namePath + u"/" + c.name);
  return names;
}

size_t HostDocument::ComponentChildCount(long configId, const CString& namePath) {
  CComPtr<HostDocument> sub;
  const ModelConfiguration* config = ChildConfiguration(configId, namePath, sub);
  return config ? config->components.size() : 0;
}

size_t HostDocument::ComponentChildCount(const ModelComponent& record) {
  CComPtr<HostDocument> sub;
  const ModelConfiguration* config = ChildConfiguration(record, sub);
  return config ? config->components.size() : 0;
}

std::vector<CString> HostDocument::ReferencedFiles() {
  std::vector<CString> files;
  if (m_description.path.IsEmpty()) return files;
  files.push_back(m_description.path);
  // Every configuration's components count: a pack must open in any configuration.
  std::vector<CComPtr<HostDocument>> pending{CComPtr<HostDocument>(this)};
  // Goes through the assemblies breadth first while the list grows. An index is used because
  // push_back may move the elements; `doc` stays valid since `pending` holds a reference to it.
  for (size_t i = 0; i < pending.size(); ++i) {
    HostDocument* doc = pending[i];
    for (const auto& config : doc->m_description.configurations) {
      for (const auto& c : config.components) {
        CString path = ReferencePath(doc->m_description.path, c.path);
        // The result also serves as the list of what has been visited, so a file used many times
        // is opened once, and assemblies that refer to each other come to an end.
        if (std::any_of(files.begin(), files.end(), [&](const CString& f) { return mrv::path::IsSamePath(f, path); }))
          continue;
        // Listed before it is opened, so a file that cannot be opened still appears in the result.
        files.push_back(path);
        std::string error;
        CComPtr<HostDocument> sub = m_app ? m_app->OpenDocument(path, error) : nullptr;
        if (sub && sub->m_description.type == mrvDocASSEMBLY) pending.push_back(sub);
      }
    }
  }
  return files;
}

// ---- edits, undo, notifications ----

void HostDocument::NoteEdit() {
  // Has to be called before the change, as what is saved is the description of this moment. The
  // moved stamp also makes the component indexes rebuild.
  ++m_changeStamp;
  if (m_recordOpen) {
    // Within an open record only the first edit takes a copy. Three edits between StartUndoRecord
    // and FinishUndoRecord thus share one copy and go back together in one UndoLast; outside a
    // record each edit has its own nameless entry.
    if (!m_undo.back().before) m_undo.back().before = m_description;
  } else {
    m_undo.push_back({CString(), m_description});
  }
}

HRESULT HostDocument::Raise(DISPID dispid, std::initializer_list<VARIANT> args) {
  // A closed document raises nothing and reports success, so callers need no test of their own.
  // The arguments are only lent and remain the caller's to clear.
  if (m_closed) return S_OK;
  // A handler may close the document or drop the caller's last reference meanwhile.
  CComPtr<IModelDocument> keep(static_cast<IModelDocument*>(this));
  return m_events.FireDispatch(dispid, args.begin(), static_cast<UINT>(args.size()));
}

void HostDocument::RaiseModelChanged() {
  if (m_description.type == mrvDocPART) {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_DISPATCH;
    // Lent without AddRef and therefore not cleared afterwards; Raise holds the document for the
    // length of the call.
    self.pdispVal = static_cast<IModelDocument*>(this);
    Raise(mrvPartModelWork, {self});
    Raise(mrvPartBodiesChanged);
    Raise(mrvPartTreeRebuilt);
    Raise(mrvPartUpdated);
  } else if (m_description.type == mrvDocASSEMBLY) {
    Raise(mrvAssemblyUpdated);
  }
}

void HostDocument::Close() {
  if (m_closed) return;
  CComPtr<IModelDocument> keep(static_cast<IModelDocument*>(this));
  DISPID destroy = m_description.type == mrvDocASSEMBLY  ? mrvAssemblyDestroy
                   : m_description.type == mrvDocDRAWING ? mrvDrawingDestroy
                                                          : mrvPartDestroy;
  // Raised while the document still counts as open, because Raise is silent once m_closed is set
  // and the handlers may still need to call the document.
  Raise(destroy, {LongArg(0)});
  m_closed = true;
  m_events.UnadviseAll();
  m_selection.clear();
  // Bytes in streams that are still open are dropped here, not stored; only SaveTo and
  // ReleaseStorageStream move them into the description.
  m_openStreams.clear();
  m_entities.clear();
  m_display.clear();
  DropManipulators();
  CloseUi();
  m_app = nullptr;
}

// ---- storage streams ----

void HostDocument::StoreOpenStreams() {
  // Takes a copy of each open stream and leaves it open for further writing. If a stream cannot be
  // read, the bytes stored earlier under its name stay.
  for (auto& [name, stream] : m_openStreams) {
    std::vector<uint8_t> bytes;
    if (SUCCEEDED(GetMemoryStreamBytes(stream, &bytes))) m_description.streams[name] = std::move(bytes);
  }
}

// Creating gives a stream the document also keeps in m_openStreams, so its content can be
// collected later, and replaces one already open under that name. Reading gives a private copy, so
// what a reader writes into it never comes back to the document.
HRESULT HostDocument::OpenStorageStream(BSTR name, VARIANT_BOOL create, IUnknown** stream) {
  if (!stream) return E_POINTER;
  *stream = nullptr;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  std::string key = FromBstr(name).ToUtf8();
  if (!DocumentFile::IsValidStreamName(key)) return E_INVALIDARG;
  CComPtr<IStream> made;
  if (create) {
    // Writers start from 0 and never truncate, so a created stream starts empty.
    if (HRESULT hr = CreateMemoryStream(&made); FAILED(hr)) return hr;
    m_openStreams[key] = made;
    ++m_changeStamp;
    ++m_streamStamps;
  } else {
    auto open = m_openStreams.find(key);
    std::vector<uint8_t> openBytes;
    const std::vector<uint8_t>* bytes = &openBytes;
    // A stream still open for writing takes precedence, so a reader sees what has been written so
    // far and not the older stored bytes.
    if (open != m_openStreams.end()) {
      GetMemoryStreamBytes(open->second, &openBytes);
    } else {
      auto stored = m_description.streams.find(key);
      if (stored == m_description.streams.end()) return S_FALSE;
      // Copied once, straight into the reader's stream: a part's record holds a template copy per body.
      bytes = &stored->second;
    }
    if (HRESULT hr = CreateMemoryStream(bytes->data(), bytes->size(), &made); FAILED(hr)) return hr;
  }
  *stream = made.Detach();
  return S_OK;
}

HRESULT HostDocument::ReleaseStorageStream(BSTR name) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  std::string key = FromBstr(name).ToUtf8();
  auto open = m_openStreams.find(key);
  // Only created streams are kept in the map, so releasing one that was opened for reading, or an
  // unknown name, is no error and does nothing.
  if (open == m_openStreams.end()) return S_OK;
  // Copied over the bytes stored before, in the room they had: a part's record of several hundred
  // kilobytes saved again takes no fresh memory.
  auto stored = m_description.streams.find(key);
  if (stored != m_description.streams.end()) {
    GetMemoryStreamBytes(open->second, &stored->second);
  } else {
    std::vector<uint8_t> bytes;
    if (SUCCEEDED(GetMemoryStreamBytes(open->second, &bytes))) m_description.streams.emplace(key, std::move(bytes));
  }
  m_openStreams.erase(open);
  return S_OK;
}

bool HostDocument::SaveTo(const CString& path, std::string& error) {
  if (m_closed) {
    error = "the document is closed";
    return false;
  }
  // The save notification comes before the file is written, as the host's does: what its handlers put
  // into storage streams is part of this save, not of the next one.
  if (m_description.type != mrvDocDRAWING) Raise(mrvPartSaved);
  // Tested a second time because a handler of the save event may have closed the document.
  if (m_closed) {
    error = "the document was closed while it was being saved";
    return false;
  }
  StoreOpenStreams();
  // The new path goes into a copy first, and the document takes it over only once the file is
  // written. A failed save to another place thus leaves the document with its old path.
  ModelDescription saved = m_description;
  saved.path = path;
  if (!DocumentFile::Write(saved, path, error)) return false;
  m_description.path = path;
  return true;
}

// ---- IUnknown, IConnectionPointContainer ----

HRESULT HostDocument::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // This class carries all three roles, so the base would answer for each of them. Roles that do
  // not fit the type are refused first: a part asked for IAssemblyDocument gives E_NOINTERFACE.
  if ((riid == IPartDocument::kIID && m_description.type != mrvDocPART) ||
      ((riid == IAssemblyDocument::kIID || riid == IAssemblyDocument2::kIID) && m_description.type != mrvDocASSEMBLY) ||
      (riid == IDrawingDocument::kIID && m_description.type != mrvDocDRAWING))
    return E_NOINTERFACE;
  HRESULT hr = HostObject::QueryInterface(riid, ppv);
  // The geometry and interface roles are tried only when the base has no answer, and only while
  // the document is open.
  if (hr == E_NOINTERFACE && !m_closed) hr = bridge::QueryGeometryRole(this, riid, ppv);
  if (hr == E_NOINTERFACE && !m_closed) hr = QueryUiRole(riid, ppv);
  return hr;
}

HRESULT HostDocument::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  IConnectionPoint* point = &m_events;
  return com::CreateConnectionPointEnum(&point, 1, ppEnum);
}

HRESULT HostDocument::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (!ppCP) return E_POINTER;
  *ppCP = nullptr;
  if (riid != m_events.GetIID()) return CONNECT_E_NOCONNECTION;
  *ppCP = &m_events;
  m_events.AddRef();
  return S_OK;
}

// ---- IModelDocument ----

HRESULT HostDocument::GetType(long* type) {
  if (!type) return E_POINTER;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  *type = m_description.type;
  return S_OK;
}

HRESULT HostDocument::GetPathName(BSTR* path) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return ReturnBstr(m_description.path, path);
}

HRESULT HostDocument::GetTitle(BSTR* title) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return ReturnBstr(m_description.path, title);
}

HRESULT HostDocument::GetNext(IModelDocument** next) {
  if (!next) return E_POINTER;
  *next = nullptr;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  HostDocument* doc = m_app ? m_app->NextDocument(this) : nullptr;
  if (!doc) return S_FALSE;
  doc->AddRef();
  *next = doc;
  return S_OK;
}

HRESULT HostDocument::Extension(IModelExtension** extension) {
  if (!extension) return E_POINTER;
  *extension = nullptr;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  *extension = this;
  // The document plays the extension role itself, so holding the extension keeps the document
  // alive.
  AddRef();
  return S_OK;
}

HRESULT HostDocument::ConfigurationManager(IConfigurationManager** manager) {
  if (!manager) return E_POINTER;
  *manager = nullptr;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  *manager = new HostConfigurationManager(this);
  return S_OK;
}

HRESULT HostDocument::GetActiveConfiguration(IConfiguration** configuration) {
  if (!configuration) return E_POINTER;
  *configuration = nullptr;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return GetConfigurationObject(ActiveConfigurationId(), configuration);
}

HRESULT HostDocument::GetConfigurationNames(VARIANT* names) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  std::vector<CString> texts;
  for (auto& c : m_description.configurations) texts.push_back(c.name);
  return ReturnBstrArray(texts, names);
}

HRESULT HostDocument::GetConfigurationByName(BSTR name, IConfiguration** configuration) {
  if (!configuration) return E_POINTER;
  *configuration = nullptr;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  ModelConfiguration* c = m_description.FindConfiguration(FromBstr(name));
  // The name serves only to find the id; the object is kept by id. An unknown name gives S_FALSE
  // with null.
  return c ? GetConfigurationObject(c->id, configuration) : S_FALSE;
}

HRESULT HostDocument::ShowConfiguration(BSTR name, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  ModelConfiguration* c = m_description.FindConfiguration(FromBstr(name));
  // An unknown name is reported through `done` staying false, not through the result code.
  if (!c) return S_OK;
  if (done) *done = VARIANT_TRUE;
  if (c->name == m_description.activeConfiguration) return S_OK;
  // Switching moves the stamp but calls no NoteEdit, so it makes no undo entry of its own. The
  // selection is emptied before the event, so handlers already see it empty.
  m_description.activeConfiguration = c->name;
  ++m_changeStamp;
  m_selection.clear();
  Raise(m_description.type == mrvDocASSEMBLY ? mrvAssemblyConfigurationChanged : mrvPartConfigurationChanged);
  return S_OK;
}

HRESULT HostDocument::SelectionManager(ISelectionManager** manager) {
  if (!manager) return E_POINTER;
  *manager = nullptr;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  *manager = new HostSelectionManager(this);
  return S_OK;
}

HRESULT HostDocument::ClearSelection(VARIANT_BOOL) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  m_selection.clear();
  return S_OK;
}

HRESULT HostDocument::GetChangeStamp(long* stamp) {
  if (!stamp) return E_POINTER;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  *stamp = m_changeStamp;
  return S_OK;
}

HRESULT HostDocument::Rebuild(long, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  // Nothing is recalculated: a rebuild here consists of the notifications alone.
  if (m_description.type == mrvDocPART) Raise(mrvPartTreeRebuilt);
  if (m_description.type != mrvDocDRAWING) Raise(mrvPartUpdated);
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

HRESULT HostDocument::Redraw() { return CheckOpen(); }

HRESULT HostDocument::Save(long* errors, VARIANT_BOOL* done) {
  if (errors) *errors = 0;
  if (done) *done = VARIANT_FALSE;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  // A document without a path cannot be saved by this call. As with a failed write, that shows in
  // `errors` and `done`, while the result code remains S_OK.
  if (m_description.path.IsEmpty()) {
    if (errors) *errors = 1;
    return S_OK;
  }
  std::string error;
  bool saved = SaveTo(m_description.path, error);
  if (errors) *errors = saved ? 0 : 1;
  if (done) *done = saved ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT HostDocument::SaveAs(BSTR path, long, long, long* errors, VARIANT_BOOL* done) {
  if (errors) *errors = 0;
  if (done) *done = VARIANT_FALSE;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  CString target = FromBstr(path);
  if (target.IsEmpty()) return E_INVALIDARG;
  std::string error;
  bool saved = SaveTo(mrv::path::ToPosix(target), error);
  if (errors) *errors = saved ? 0 : 1;
  if (done) *done = saved ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT HostDocument::GetUserPreferenceInteger(long id, long* value) {
  if (!value) return E_POINTER;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  // A setting never stored reads as 0, and so as false through the toggle form. Both forms share
  // one table: a toggle set to true reads as 1, and any number other than 0 reads as true.
  auto it = m_description.settings.find(id);
  *value = it == m_description.settings.end() ? 0 : it->second;
  return S_OK;
}

HRESULT HostDocument::SetUserPreferenceInteger(long id, long value) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  m_description.settings[id] = value;
  return S_OK;
}

HRESULT HostDocument::GetUserPreferenceToggle(long id, VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  long number = 0;
  if (HRESULT hr = GetUserPreferenceInteger(id, &number); FAILED(hr)) return hr;
  *value = number ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT HostDocument::SetUserPreferenceToggle(long id, VARIANT_BOOL value) {
  return SetUserPreferenceInteger(id, value ? 1 : 0);
}

HRESULT HostDocument::FeatureManager(IFeatureManager** manager) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return bridge::CreateFeatureManager(this, manager);
}

HRESULT HostDocument::FirstFeature(IFeature** feature) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return bridge::GetFirstFeature(this, feature);
}

// ---- IPartDocument ----

HRESULT HostDocument::GetBodies(long kind, VARIANT_BOOL visibleOnly, VARIANT* bodies) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return bridge::GetBodies(this, kind, visibleOnly, bodies);
}

HRESULT HostDocument::EnumBodies(long kind, IEnumBodies** bodies) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return bridge::EnumBodies(this, kind, bodies);
}

HRESULT HostDocument::FeatureById(long id, IFeature** feature) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return bridge::GetFeatureById(this, id, feature);
}

HRESULT HostDocument::FeatureByName(BSTR name, IFeature** feature) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return bridge::GetFeatureByName(this, name, feature);
}

HRESULT HostDocument::GetMaterial(BSTR configuration, BSTR* database, BSTR* name) {
  // Both outputs are nulled before anything can fail, which lets GetMaterialId free them whatever
  // the result.
  if (database) *database = nullptr;
  if (name) *name = nullptr;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  CString which = FromBstr(configuration);
  ModelConfiguration* c = which.IsEmpty() ? m_description.ActiveConfiguration() : m_description.FindConfiguration(which);
  if (!c) return E_INVALIDARG;
  if (HRESULT hr = ReturnBstr(c->materialDatabase, database); FAILED(hr)) return hr;
  return ReturnBstr(c->material, name);
}

HRESULT HostDocument::SetMaterial(BSTR configuration, BSTR database, BSTR name) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  CString which = FromBstr(configuration);
  ModelConfiguration* c = which.IsEmpty() ? m_description.ActiveConfiguration() : m_description.FindConfiguration(which);
  if (!c) return E_INVALIDARG;
  // The id is carried across NoteEdit and the configuration looked up again by it, so no pointer
  // taken earlier is used for the change.
  long id = c->id;
  NoteEdit();
  c = m_description.FindConfiguration(id);
  c->materialDatabase = FromBstr(database);
  c->material = FromBstr(name);
  RaiseModelChanged();
  return S_OK;
}

HRESULT HostDocument::GetMaterialId(BSTR configuration, BSTR* id) {
  if (!id) return E_POINTER;
  *id = nullptr;
  BSTR database = nullptr, name = nullptr;
  HRESULT hr = GetMaterial(configuration, &database, &name);
  // Joins the two with a bar, so a configuration with neither gives just "|".
  if (SUCCEEDED(hr)) hr = ReturnBstr(FromBstr(database) + u"|" + FromBstr(name), id);
  SysFreeString(database);
  SysFreeString(name);
  return hr;
}

// ---- IAssemblyDocument ----

HRESULT HostDocument::GetComponentCount(VARIANT_BOOL topLevelOnly, long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  // May stay uninitialised here because GetComponents initialises it before any step that can
  // fail.
  VARIANT all;
  HRESULT hr = GetComponents(topLevelOnly, &all);
  if (FAILED(hr)) return hr;
  if (all.vt & VT_ARRAY) {
    // Starts at -1, so an array whose bound cannot be read counts as 0. VariantClear then releases
    // the component objects that were made for counting.
    LONG upper = -1;
    SafeArrayGetUBound(all.parray, 1, &upper);
    *count = upper + 1;
  }
  VariantClear(&all);
  return S_OK;
}

HRESULT HostDocument::GetComponents(VARIANT_BOOL topLevelOnly, VARIANT* components) {
  if (!components) return E_POINTER;
  VariantInit(components);
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  long configId = ActiveConfigurationId();
  std::vector<CString> pending = ComponentChildren(configId, CString());
  std::vector<IDispatch*> objects;
  // Breadth first over a growing list: with A and B at the top and A/x below A, the order is A, B,
  // A/x. The children come as a finished list of their own before any is appended, so pending[i]
  // is not in use when the vector moves.
  for (size_t i = 0; i < pending.size(); ++i) {
    IComponent* component = nullptr;
    if (SUCCEEDED(GetComponentObject(configId, pending[i], &component)) && component) objects.push_back(component);
    if (!topLevelOnly)
      for (CString& child : ComponentChildren(configId, pending[i])) pending.push_back(child);
  }
  return ReturnDispatchArray(objects, components);
}

HRESULT HostDocument::GetComponentByName(BSTR name, IComponent** component) {
  if (!component) return E_POINTER;
  *component = nullptr;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  CString path = FromBstr(name);
  CComPtr<HostDocument> owner;
  const ModelComponent* record = path.IsEmpty() ? nullptr : ComponentRecord(ActiveConfigurationId(), path, owner);
  if (!record) return S_FALSE;
  const ModelConfiguration* active = m_description.ActiveConfiguration();
  // A record inside the active configuration's own list gives its position by its distance from
  // the start, which opens the quicker way through the slots. A nested path, whose record belongs
  // to another document's list, goes by key.
  if (owner.p == this && path.Find(u'/') < 0 && active && !active->components.empty() &&
      record >= active->components.data() && record < active->components.data() + active->components.size())
    return GetComponentObjectAt(active->id, static_cast<size_t>(record - active->components.data()), component);
  return GetComponentObject(ActiveConfigurationId(), path, component);
}

HRESULT HostDocument::GetComponentsNotAvailable(VARIANT_BOOL* notAvailable) {
  if (!notAvailable) return E_POINTER;
  *notAvailable = VARIANT_FALSE;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  *notAvailable = m_modes.componentsNotAvailable ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// ---- IDrawingDocument ----

HRESULT HostDocument::GetSheetCount(long* count) {
  if (!count) return E_POINTER;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  *count = 1;
  return S_OK;
}

// ---- IModelExtension ----

HRESULT HostDocument::ReferencedEntity(IUnknown* object, CComPtr<IHostEntity>& entity) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  if (!object) return E_INVALIDARG;
  CComPtr<IHostEntity> found;
  // The object must be an entity of this very document and have a key, since a reference has
  // meaning only within the document that gave it. `entity` is filled only when all tests pass.
  if (FAILED(object->QueryInterface(IHostEntity::kIID, reinterpret_cast<void**>(&found))) ||
      found->Document() != this || found->EntityKey().empty())
    return E_INVALIDARG;
  if (HRESULT hr = found->CheckConnected(); FAILED(hr)) return hr;
  entity = found;
  return S_OK;
}

// Counted without making the bytes: callers ask the count of every entity before its reference.
HRESULT HostDocument::GetPersistReferenceCount(IUnknown* object, long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  CComPtr<IHostEntity> entity;
  // Must agree with the array length in GetPersistReference: the key "configuration:1" has 15
  // characters, which with the 8 of the prefix makes 23.
  if (HRESULT hr = ReferencedEntity(object, entity); FAILED(hr)) return hr;
  *count = static_cast<long>(sizeof kReferencePrefix - 1 + entity->EntityKey().size());
  return S_OK;
}

HRESULT HostDocument::GetPersistReference(IUnknown* object, VARIANT* bytes) {
  if (!bytes) return E_POINTER;
  VariantInit(bytes);
  CComPtr<IHostEntity> entity;
  if (HRESULT hr = ReferencedEntity(object, entity); FAILED(hr)) return hr;
  // The prefix and the key go straight into the array, without a joined copy first.
  const std::string& key = entity->EntityKey();
  constexpr size_t kPrefixBytes = sizeof kReferencePrefix - 1;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(kPrefixBytes + key.size()));
  if (!array) return E_OUTOFMEMORY;
  void* data = nullptr;
  if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
    std::memcpy(data, kReferencePrefix, kPrefixBytes);
    std::memcpy(static_cast<char*>(data) + kPrefixBytes, key.data(), key.size());
    SafeArrayUnaccessData(array);
  }
  bytes->vt = VT_ARRAY | VT_UI1;
  bytes->parray = array;
  return S_OK;
}

HRESULT HostDocument::ResolveKey(const std::string& key, IUnknown** out) {
  *out = nullptr;
  if (key.rfind("configuration:", 0) == 0) {
    // 14 is the length of "configuration:".
    long id = std::atol(key.c_str() + 14);
    IConfiguration* c = nullptr;
    HRESULT hr = GetConfigurationObject(id, &c);
    *out = c;
    return hr;
  }
  if (key.rfind("component:", 0) == 0) {
    // The search starts at 10, behind "component:". In "component:1:sub-1/part-2" the next colon
    // is at 11, giving configuration 1 and the path "sub-1/part-2". Only that colon divides, so a
    // path may contain more of them.
    size_t colon = key.find(':', 10);
    if (colon == std::string::npos) return E_INVALIDARG;
    long configId = std::atol(key.substr(10, colon - 10).c_str());
    CString path = CString::FromUtf8(key.substr(colon + 1));
    ModelComponent found;
    // Checked first because GetComponentObject would not notice a missing component. The empty
    // path names no entry in a list, so for it only the configuration has to exist.
    if (!m_description.FindConfiguration(configId) || (!path.IsEmpty() && !FindComponent(configId, path, &found, nullptr)))
      return S_FALSE;
    IComponent* c = nullptr;
    HRESULT hr = GetComponentObject(configId, path, &c);
    *out = c;
    return hr;
  }
  return bridge::ResolveGeometryEntity(this, key, out);
}

HRESULT HostDocument::GetObjectByPersistReference(VARIANT bytes, long* error, IUnknown** object) {
  // Set to failure at the start and to 0 only at the very end, so every early return reports an
  // error.
  if (error) *error = 1;
  if (!object) return E_POINTER;
  *object = nullptr;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  std::string text;
  if (!BytesOf(bytes, &text) || text.rfind(kReferencePrefix, 0) != 0) return E_INVALIDARG;
  HRESULT hr = ResolveKey(text.substr(sizeof(kReferencePrefix) - 1), object);
  if (FAILED(hr)) return hr;
  if (!*object) return S_FALSE;  // the entity was deleted
  if (error) *error = 0;
  return S_OK;
}

// Every entity of this host has one object per reference; the array form answers that one object.
HRESULT HostDocument::GetObjectsByPersistReference(VARIANT bytes, long* error, VARIANT* objects) {
  if (error) *error = 1;
  if (!objects) return E_POINTER;
  VariantInit(objects);
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  std::string text;
  if (!BytesOf(bytes, &text) || text.rfind(kReferencePrefix, 0) != 0) {
    // 2 means the bytes are not a reference at all; 1 remains for a closed document or an entity
    // that could not be found.
    if (error) *error = 2;
    return E_INVALIDARG;
  }
  CComPtr<IUnknown> object;
  HRESULT hr = ResolveKey(text.substr(sizeof(kReferencePrefix) - 1), &object);
  if (FAILED(hr)) return hr;
  CComQIPtr<IDispatch> item(object);
  if (!item) return S_FALSE;  // the entity was deleted
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  if (!array) return E_OUTOFMEMORY;
  LONG index = 0;
  // Storing an interface in a safe array adds a reference, so `item` can release its own on
  // return.
  SafeArrayPutElement(array, &index, item.p);
  objects->vt = VT_ARRAY | VT_DISPATCH;
  objects->parray = array;
  if (error) *error = 0;
  return S_OK;
}

HRESULT HostDocument::CustomPropertyManager(BSTR configuration, ICustomPropertyManager** manager) {
  if (!manager) return E_POINTER;
  *manager = nullptr;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  CString which = FromBstr(configuration);
  // The empty name passes without a lookup, since it stands for the properties of the whole file.
  if (!which.IsEmpty() && !m_description.FindConfiguration(which)) return S_FALSE;
  *manager = new HostCustomPropertyManager(this, which);
  return S_OK;
}

HRESULT HostDocument::CreateMeasure(IMeasure** measure) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return bridge::CreateMeasure(this, measure);
}

HRESULT HostDocument::AddToSelection(IDispatch* object, long mark, bool append) {
  // A null object without `append` simply clears the selection. There is no test for a closed
  // document here; MultiSelect and SelectByName make it before they call.
  if (!append) m_selection.clear();
  if (object) m_selection.push_back({CComPtr<IDispatch>(object), mark});
  return S_OK;
}

HRESULT HostDocument::MultiSelect(VARIANT objects, VARIANT_BOOL append, ISelectionData* data, long* count) {
  if (count) *count = 0;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  std::vector<IDispatch*> list;
  // Read before the selection is cleared, so a variant of the wrong kind leaves the old selection
  // in place.
  if (!DispatchesOf(objects, &list)) return E_INVALIDARG;
  if (!append) m_selection.clear();
  for (IDispatch* object : list) {
    if (!object) continue;
    AddToSelection(object, MarkOf(data), true);
    if (count) ++*count;
  }
  return S_OK;
}

HRESULT HostDocument::SelectByName(BSTR name, BSTR type, double, double, double, VARIANT_BOOL append, long mark,
                                   ISelectionData* data, long, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  if (FromBstr(type) == u"COSMETIC_WELD_SUBFOLDER" && m_description.type == mrvDocPART) {
    // Only a weld sub-folder answers to this kind: another feature of the same name is not selected.
    CComPtr<IFeature> feature;
    // Compared with S_OK and not with FAILED, because a lookup can answer S_FALSE for a name it
    // does not find. The selection is touched only after the match, so a miss does not clear it.
    if (FeatureByName(name, &feature) != S_OK || !feature) return S_OK;
    CComBSTR featureType;
    if (FAILED(feature->GetTypeName2(&featureType)) || FromBstr(featureType) != u"CosmeticWeldSubFolder") return S_OK;
    AddToSelection(feature, data ? MarkOf(data) : mark, append != VARIANT_FALSE);
    if (done) *done = VARIANT_TRUE;
    return S_OK;
  }
  if (FromBstr(type) != u"COMPONENT" || m_description.type != mrvDocASSEMBLY) return S_OK;
  CComPtr<IComponent> component;
  if (GetComponentByName(name, &component) != S_OK) return S_OK;
  // A mark in the selection data takes precedence over the plain argument.
  AddToSelection(component, data ? MarkOf(data) : mark, append != VARIANT_FALSE);
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

HRESULT HostDocument::GetPackAndGo(IPackAndGo** packer) {
  if (!packer) return E_POINTER;
  *packer = nullptr;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  *packer = new HostPackAndGo(this);
  return S_OK;
}

HRESULT HostDocument::RunPackAndGo(IPackAndGo* packer, VARIANT* statuses) {
  if (statuses) VariantInit(statuses);
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  CComPtr<IHostEntity> entity;
  // Only a packer this document made can run here.
  if (!packer || FAILED(packer->QueryInterface(IHostEntity::kIID, reinterpret_cast<void**>(&entity))) ||
      entity->Document() != this)
    return E_INVALIDARG;
  return static_cast<HostPackAndGo*>(packer)->Run(statuses);
}

HRESULT HostDocument::StartUndoRecord(long* status) {
  if (status) *status = 1;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  // Records do not nest: a second start leaves the open one as it is and reports status 1.
  if (m_recordOpen) return S_OK;
  // Pushed without a copy of the description; the first NoteEdit fills it in. A record closed
  // without any edit stays on the stack empty.
  m_undo.push_back({});
  m_recordOpen = true;
  if (status) *status = 0;
  return S_OK;
}

HRESULT HostDocument::FinishUndoRecord(BSTR name, long, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  if (!m_recordOpen) return S_OK;
  m_undo.back().name = FromBstr(name);
  m_recordOpen = false;
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

HRESULT HostDocument::UndoLast(long* status) {
  if (status) *status = 1;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  // An undo in the middle of a record ends that record and takes back what was done in it so far.
  m_recordOpen = false;
  if (m_undo.empty()) return S_OK;
  UndoRecord record = std::move(m_undo.back());
  m_undo.pop_back();
  // An empty record undoes nothing: the edit before it stays.
  if (!record.before) return S_OK;
  // Storage streams are the add-ins' data, not model edits: they survive an undo.
  ModelDescription restored = std::move(*record.before);
  restored.streams = std::move(m_description.streams);
  // The path is kept as it is now, since the document may have been saved elsewhere after the
  // edit.
  restored.path = m_description.path;
  // Replaces every configuration and component, so pointers into the old description are void from
  // here on. The moved stamp makes the indexes rebuild over the new lists before they are used
  // again.
  m_description = std::move(restored);
  ++m_changeStamp;
  if (status) *status = 0;
  RaiseModelChanged();
  return S_OK;
}

}  // namespace Morvhost
