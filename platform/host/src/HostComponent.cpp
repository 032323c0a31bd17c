// Components of assemblies as the host hands them out.
#include "HostComponent.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "GeometryBridge.h"

#include "host/HostApplication.h"
#include "HostSelectionData.h"
#include "HostVariants.h"

namespace Morvhost {

// Answers for one node of an assembly tree, identified by nothing more than a configuration id and
// a "/"-separated path. Calls resolve that pair afresh, through Lookup when a full copy of the
// record is wanted or Locate when a pointer to it will do, so a configuration or component that
// has gone yields a failure instead of old data. The empty path is the root, which has no record
// and therefore takes its own branch. Parents and children are obtained from the document as
// objects, while bodies and counterpart entities go through GetModelDoc to the referenced part and
// from there to the bridge.
HostComponent::HostComponent(HostDocument* document, long configId, CString namePath)
    : HostObject(document, KeyOf(configId, namePath), "Morvhost::Component"),
      m_configId(configId),
      m_namePath(std::move(namePath)) {}

// Configuration 3 with path "Sub-1/Bolt-2" gives "component:3:Sub-1/Bolt-2", and its root gives
// "component:3:". The id is part of the key, so the same path in two configurations makes two
// different keys.
std::string HostComponent::KeyOf(long configId, const CString& namePath) {
  // Made in one buffer: a walk makes a key for every child. Most names are ASCII, whose UTF-8 is the
  // units themselves.
  const std::u16string_view units = namePath.view();
  const bool ascii = std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x80; });
  std::string key;
  // The 32 covers the ten characters of the prefix, the digits of the id with a sign, and the
  // colon, so an ASCII name is added without a second allocation.
  key.reserve(32 + units.size());
  key += "component:";
  key += std::to_string(configId);
  key += ':';
  if (!ascii) return key + namePath.ToUtf8();
  const size_t at = key.size();
  // Each unit was checked to be below 0x80, so narrowing it to one char loses nothing and the byte
  // count equals the unit count.
  key.resize(at + units.size());
  std::copy(units.begin(), units.end(), key.begin() + static_cast<std::ptrdiff_t>(at));
  return key;
}

// Hands out a copy, so the caller's values survive later edits to the document. SetSuppression
// depends on this to report the old state after the change.
HRESULT HostComponent::Lookup(ModelComponent* found, CComPtr<HostDocument>* owner) {
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  if (m_namePath.IsEmpty()) {
    const ModelDescription& d = Document()->Description();
    const ModelConfiguration* c = Document()->Description().FindConfiguration(m_configId);
    if (!c) return E_FAIL;
    *found = ModelComponent{};
    // Only path and configuration are filled in for the root; its other fields keep the defaults
    // of ModelComponent.
    found->path = d.path;
    found->configuration = c->name;
    if (owner) *owner = Document();
    return S_OK;
  }
  return Document()->FindComponent(m_configId, m_namePath, found, owner) ? S_OK : E_FAIL;
}

namespace {
// Equal names, compared as bytes.
bool SameName(const CString& a, const CString& b) {
  // Lengths are compared first, so memcmp never reads past the shorter text. Case matters here,
  // unlike for custom property names.
  return a.GetLength() == b.GetLength() &&
         std::memcmp(a.GetString(), b.GetString(), sizeof(char16_t) * static_cast<size_t>(a.GetLength())) == 0;
}
}  // namespace

// Success with a null record means the root, so callers must test the pointer as well as the
// result. A top-level path is first tried against the position remembered in m_found; a nested one
// goes to the document's search each time.
HRESULT HostComponent::Locate(const ModelComponent** record, CComPtr<HostDocument>* owner) {
  *record = nullptr;
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  if (m_namePath.IsEmpty()) {
    if (!Document()->Description().FindConfiguration(m_configId)) return E_FAIL;
    if (owner) *owner = Document();
    return S_OK;
  }
  HostDocument* document = Document();
  const bool topLevel = m_namePath.Find(u'/') < 0;
  if (topLevel) {
    const ModelConfiguration* config = document->Description().FindConfiguration(m_configId);
    if (!config) return E_FAIL;
    const std::vector<ModelComponent>& components = config->components;
    // Stamp, list address and length must all match before the remembered index is used, and the
    // bound is tested before indexing. The name comparison comes last and confirms that the slot
    // still holds this component. A fresh m_found has count 0 and so can't match a list that has
    // entries.
    if (m_found.stamp == document->ChangeStamp() && m_found.first == components.data() &&
        m_found.count == components.size() && m_found.at < components.size() &&
        SameName(components[m_found.at].name, m_namePath)) {
      *record = &components[m_found.at];
      if (owner) *owner = document;
      return S_OK;
    }
  }
  CComPtr<HostDocument> holder;
  *record = document->ComponentRecord(m_configId, m_namePath, holder);
  // The owner is the document reported with the record, which for a nested component may be a
  // sub-assembly's and not Document().
  if (owner) *owner = holder;
  if (!*record) return E_FAIL;
  if (topLevel) {
    const std::vector<ModelComponent>& components = document->Description().FindConfiguration(m_configId)->components;
    // The subtraction turns the record's address into its index: a record that is fifth in the
    // list is remembered as at = 4. This holds only because a top-level record lies in this
    // configuration's own vector, hence the topLevel test.
    m_found = {document->ChangeStamp(), components.data(), components.size(),
               static_cast<size_t>(*record - components.data())};
  }
  return S_OK;
}

HRESULT HostComponent::GetName(BSTR* name) {
  const ModelComponent* c = nullptr;
  // The record itself isn't used; the call makes a component that no longer exists fail. The name
  // returned is the whole path, such as "Sub-1/Bolt-2", and is empty for the root.
  if (HRESULT hr = Locate(&c); FAILED(hr)) return hr;
  return ReturnBstr(m_namePath, name);
}

HRESULT HostComponent::GetPathName(BSTR* path) {
  ModelComponent c;
  // Lookup rather than Locate, because the root must answer with the assembly's own path, which
  // only the synthetic record carries.
  if (HRESULT hr = Lookup(&c); FAILED(hr)) return hr;
  return ReturnBstr(c.path, path);
}

HRESULT HostComponent::GetReferencedConfiguration(BSTR* configuration) {
  const ModelComponent* c = nullptr;
  if (HRESULT hr = Locate(&c); FAILED(hr)) return hr;
  // Locate has just found this configuration for the root, so the result can be used without
  // another null test.
  if (!c) return ReturnBstr(Document()->Description().FindConfiguration(m_configId)->name, configuration);
  return ReturnBstr(c->configuration, configuration);
}

HRESULT HostComponent::GetSuppression(short* state) {
  if (!state) return E_POINTER;
  const ModelComponent* c = nullptr;
  if (HRESULT hr = Locate(&c); FAILED(hr)) return hr;
  *state = c ? c->suppression : ModelComponent{}.suppression;
  return S_OK;
}

HRESULT HostComponent::SetSuppression(short state, long* status) {
  // Status stays 1 on each early return and becomes 0 only once the state has been stored.
  if (status) *status = 1;
  if (state < mrvComponentSuppressed || state > mrvComponentFullyLightweight) return E_INVALIDARG;
  ModelComponent c;
  if (HRESULT hr = Lookup(&c); FAILED(hr)) return hr;
  // Only top-level components of this assembly can be changed here; deeper ones belong to their own
  // sub-assembly document.
  if (m_namePath.IsEmpty() || m_namePath.Find(u'/') >= 0) return E_INVALIDARG;
  HostDocument* doc = Document();
  // The edit is noted before the list is fetched and changed. The changed stamp also keeps Locate
  // from trusting a position found earlier.
  doc->NoteEdit();
  for (auto& component : doc->Description().FindConfiguration(m_configId)->components)
    if (component.name == m_namePath) component.suppression = state;
  if (status) *status = 0;
  // Listeners are told after the data has changed, so a handler that reads the component back sees
  // the new state. The old one comes from the copy taken by Lookup. Setting the state it already
  // has still notes an edit and raises these events.
  doc->RaiseComponentStateChanged(m_namePath, c.suppression, state);
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_DISPATCH;
  // The pointer is lent for the duration of the call: no reference is added, and so the variant
  // isn't cleared afterwards.
  arg.pdispVal = static_cast<IComponent*>(this);
  doc->Raise(mrvAssemblyComponentChanged, {arg});
  doc->RaiseModelChanged();
  return S_OK;
}

HRESULT HostComponent::GetChildrenCount(long* count) {
  if (!count) return E_POINTER;
  const ModelComponent* c = nullptr;
  CComPtr<HostDocument> owner;
  // The owner is needed because a nested record is counted by the document it came from. The root
  // has no record and is counted by configuration and path instead.
  if (HRESULT hr = Locate(&c, std::addressof(owner)); FAILED(hr)) return hr;
  *count = static_cast<long>(c ? owner->ComponentChildCount(*c) : Document()->ComponentChildCount(m_configId, m_namePath));
  return S_OK;
}

HRESULT HostComponent::GetChildren(VARIANT* children) {
  if (!children) return E_POINTER;
  VariantInit(children);
  const ModelComponent* c = nullptr;
  if (HRESULT hr = Locate(&c); FAILED(hr)) return hr;
  // A child whose object can't be obtained is left out of the array, so it can hold fewer entries
  // than GetChildrenCount reports.
  std::vector<IDispatch*> objects;
  if (m_namePath.IsEmpty()) {
    // The root's children are its configuration's list, asked for by position.
    const ModelConfiguration* config = Document()->Description().FindConfiguration(m_configId);
    const size_t count = config ? config->components.size() : 0;
    objects.reserve(count);
    for (size_t at = 0; at < count; ++at) {
      IComponent* component = nullptr;
      if (SUCCEEDED(Document()->GetComponentObjectAt(m_configId, at, &component)) && component)
        objects.push_back(component);
    }
    return ReturnDispatchArray(objects, children);
  }
  for (const CString& child : Document()->ComponentChildren(m_configId, m_namePath)) {
    IComponent* component = nullptr;
    if (SUCCEEDED(Document()->GetComponentObject(m_configId, child, &component)) && component)
      objects.push_back(component);
  }
  return ReturnDispatchArray(objects, children);
}

HRESULT HostComponent::GetParent(IComponent** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  ModelComponent c;
  if (HRESULT hr = Lookup(&c); FAILED(hr)) return hr;
  if (m_namePath.IsEmpty()) return S_FALSE;
  // For "Sub-1/Bolt-2" the last slash is at 5, giving the parent "Sub-1". For "Sub-1" there is
  // none, and the empty path asks for the root.
  int slash = m_namePath.ReverseFind(u'/');
  return Document()->GetComponentObject(m_configId, slash < 0 ? CString() : m_namePath.Left(slash), parent);
}

// S_FALSE with a null document means there is no model to give, because the component is
// suppressed or its file didn't open. Callers that test only FAILED must therefore check the
// pointer too.
HRESULT HostComponent::GetModelDoc(IModelDocument** doc) {
  if (!doc) return E_POINTER;
  *doc = nullptr;
  const ModelComponent* c = nullptr;
  CComPtr<HostDocument> owner;
  if (HRESULT hr = Locate(&c, std::addressof(owner)); FAILED(hr)) return hr;
  if (!c) {
    *doc = Document();
    (*doc)->AddRef();
    return S_OK;
  }
  // A suppressed component has no model loaded.
  if (c->suppression == mrvComponentSuppressed || !Document()->Application()) return S_FALSE;
  std::string error;
  // The path is resolved by the record's owner, since a nested component's reference belongs to
  // the sub-assembly that holds it. The error text is dropped and the caller sees only S_FALSE.
  CComPtr<HostDocument> model = Document()->Application()->OpenDocument(owner->ReferencedPath(*c), error);
  if (!model) return S_FALSE;
  *doc = model.Detach();
  return S_OK;
}

HRESULT HostComponent::GetTransform(VARIANT* values) {
  ModelComponent c;
  if (HRESULT hr = Lookup(&c); FAILED(hr)) return hr;
  return ReturnDoubleArray(c.transform, 12, values);
}

HRESULT HostComponent::Select(VARIANT_BOOL append, ISelectionData* data, long mark, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  ModelComponent c;
  if (HRESULT hr = Lookup(&c); FAILED(hr)) return hr;
  auto& selection = Document()->Selection();
  // Clearing waits until Lookup has succeeded, so a failed call leaves the existing selection as
  // it was.
  if (!append) selection.clear();
  // The list holds a counted reference to this component. Selection data, when given, overrides
  // the mark argument.
  selection.push_back({CComPtr<IDispatch>(static_cast<IComponent*>(this)), data ? MarkOf(data) : mark});
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

// The bodies of the referenced part; an assembly component has none of its own (its children do).
HRESULT HostComponent::EnumBodies(long, IEnumBodies** bodies) {
  if (!bodies) return E_POINTER;
  *bodies = nullptr;
  CComPtr<IModelDocument> model;
  if (HRESULT hr = GetModelDoc(&model); FAILED(hr)) return hr;
  long type = 0;
  // The null test is needed because GetModelDoc's S_FALSE passes the FAILED check above. An
  // assembly or a missing model ends here as S_FALSE, not as an error.
  if (!model || FAILED(model->GetType(&type)) || type != mrvDocPART) return S_FALSE;
  return bridge::EnumComponentBodies(static_cast<HostDocument*>(model.p), static_cast<IComponent*>(this), EntityKey(),
                                     bodies);
}

// Only an object of the referenced part document has a counterpart; it keeps its key, so the same entity
// reached through the component is found by it.
HRESULT HostComponent::GetCorrespondingEntity(IDispatch* entity, IDispatch** inContext) {
  if (!inContext) return E_POINTER;
  *inContext = nullptr;
  if (!entity) return E_INVALIDARG;
  CComQIPtr<IHostEntity> own(entity);
  if (!own) return S_FALSE;
  if (HRESULT hr = own->CheckConnected(); FAILED(hr)) return hr;
  CComPtr<IModelDocument> model;
  if (HRESULT hr = GetModelDoc(&model); FAILED(hr)) return hr;
  long type = 0;
  if (!model || FAILED(model->GetType(&type)) || type != mrvDocPART) return S_FALSE;
  auto* part = static_cast<HostDocument*>(model.p);
  // Documents are compared by identity, so an entity from another document is answered with
  // S_FALSE even if its key would match.
  if (own->Document() != part) return S_FALSE;
  CComPtr<IUnknown> found;
  const HRESULT hr = bridge::ResolveComponentEntity(part, static_cast<IComponent*>(this), EntityKey(),
                                                    own->EntityKey(), &found);
  // Real failures are passed on, while a search that succeeds without finding anything becomes
  // S_FALSE.
  if (FAILED(hr) || !found) return FAILED(hr) ? hr : S_FALSE;
  return found->QueryInterface(IDispatch::kIID, reinterpret_cast<void**>(inContext));
}

// ---- IComponentExtension: the marks kept with the component's record in its assembly ----

HRESULT HostComponent::Mark(bool ModelComponent::*mark, VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  *value = VARIANT_FALSE;
  const ModelComponent* c = nullptr;
  // One body serves the three flags, with the member pointer choosing the field. The root's null
  // record reads as false.
  if (HRESULT hr = Locate(&c); FAILED(hr)) return hr;
  *value = c && c->*mark ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT HostComponent::GetExcludeFromCosting(VARIANT_BOOL* excluded) { return Mark(&ModelComponent::excluded, excluded); }

HRESULT HostComponent::SetExcludeFromCosting(bool excluded) {
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  if (m_namePath.IsEmpty()) return E_INVALIDARG;  // the assembly itself carries no mark
  // The whole path is passed on, so nested components aren't refused here as they are in
  // SetSuppression.
  return Document()->MarkComponentExcluded(m_configId, m_namePath, excluded) ? S_OK : E_FAIL;
}

HRESULT HostComponent::GetLibraryComponent(VARIANT_BOOL* library) { return Mark(&ModelComponent::library, library); }

HRESULT HostComponent::GetPartshelf(VARIANT_BOOL* partshelf) { return Mark(&ModelComponent::partshelf, partshelf); }

}  // namespace Morvhost
