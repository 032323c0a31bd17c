// A feature's custom properties read and written by name; names compare without case, as the host's do.
#include "FeaturePropertyManager.h"

#include "CutListFolders.h"
#include "FeatureObject.h"
#include "HostVariants.h"
#include "host/HostDocument.h"

namespace host {

namespace {
// Serves one feature's named properties straight from the map in the model description, keeping
// just the feature's id between calls. Reads go through Properties, which checks the link and
// looks the feature up, and then FindProperty. Set and Delete follow a fixed order: check that the
// feature is there, note the edit, fetch the map again, change it, then raise the change
// notifications. A name that is not there is told by the code value with S_OK, while a lost link
// or feature is a failed HRESULT.
enum { kFound = 0, kMissing = 1 };

using Properties = std::map<std::string, std::string>;

// The map orders its keys by exact bytes, so a lookup without case has to walk it. With "Material"
// stored, "MATERIAL" finds that entry, where map::find would miss it.
Properties::iterator FindProperty(Properties& properties, const CString& name) {
  for (auto it = properties.begin(); it != properties.end(); ++it)
    if (CString::FromUtf8(it->first).CompareNoCase(name) == 0) return it;
  return properties.end();
}
}  // namespace

FeaturePropertyManager::FeaturePropertyManager(const std::shared_ptr<GeometryState>& state, int featureId)
    : GeometryObject("Morvhost.FeaturePropertyManager"),
      m_link(state, "TP:" + std::to_string(featureId)),
      m_featureId(featureId) {
  SetEntity(state ? state->doc : nullptr, "featureproperties:" + std::to_string(featureId), 0);
}

FeaturePropertyManager* FeaturePropertyManager::Make(const std::shared_ptr<GeometryState>& state, int featureId) {
  return new FeaturePropertyManager(state, featureId);
}

// The pointer leads into the live description, so it is fetched on each call and not kept. A
// broken link gives RPC_E_DISCONNECTED, an id that no longer finds a feature gives E_FAIL.
Properties* FeaturePropertyManager::Properties(HRESULT& hr) {
  if (!m_link.Connected() || !m_link.State() || !m_link.State()->Data()) {
    hr = RPC_E_DISCONNECTED;
    return nullptr;
  }
  FeaturePlace place = FindFeature(*m_link.State()->Data(), m_featureId);
  hr = place.feature ? S_OK : E_FAIL;
  return place.feature ? &place.feature->properties : nullptr;
}

void FeaturePropertyManager::NoteEdit() {
  if (Morvhost::HostDocument* doc = m_link.State()->doc) doc->NoteEdit();
}

void FeaturePropertyManager::RaiseChanged() {
  Morvhost::HostDocument* doc = m_link.State()->doc;
  if (!doc || doc->Description().type != Morvhost::mrvDocPART) return;
  // Holds a reference across both notifications, so a handler that lets go of the document cannot
  // end it between them.
  CComPtr<Morvhost::IModelDocument> keep(static_cast<Morvhost::IModelDocument*>(doc));
  doc->Raise(Morvhost::mrvPartBodiesChanged);
  doc->Raise(Morvhost::mrvPartUpdated);
}

HRESULT FeaturePropertyManager::Get(BSTR name, VARIANT_BOOL, BSTR* value, BSTR* resolved,
                                    VARIANT_BOOL* wasResolved, long* code) {
  if (value) *value = nullptr;
  if (resolved) *resolved = nullptr;
  if (wasResolved) *wasResolved = VARIANT_FALSE;
  if (code) *code = kMissing;
  HRESULT hr;
  auto* properties = Properties(hr);
  if (!properties) return hr;
  auto it = FindProperty(*properties, Morvhost::FromBstr(name));
  bool found = it != properties->end();
  std::string text = found ? it->second : std::string();
  // Reached only when the feature has no such entry: a stored LENGTH wins even if its text is
  // empty. An empty computed text counts as missing.
  if (!found && Morvhost::FromBstr(name).CompareNoCase(u"LENGTH") == 0) {
    // A cut-list folder's length is its list's, unless the folder states its own.
    FeaturePlace place = FindFeature(*m_link.State()->Data(), m_featureId);
    text = CutListLengthText(*m_link.State()->Data(), *place.feature);
    found = !text.empty();
  }
  if (value && FAILED(hr = ReturnText(text, value))) return hr;
  // Property texts hold no expressions in this host, so the resolved text is the text itself.
  if (resolved && FAILED(hr = ReturnText(text, resolved))) return hr;
  if (wasResolved) *wasResolved = VBool(found);
  if (code) *code = found ? kFound : kMissing;
  return S_OK;
}

HRESULT FeaturePropertyManager::Set(BSTR name, BSTR value, long* code) {
  if (code) *code = kMissing;
  CString key = Morvhost::FromBstr(name);
  if (key.IsEmpty()) return E_INVALIDARG;
  HRESULT hr;
  // Checked before NoteEdit so that a call that fails here notes no edit.
  if (!Properties(hr)) return hr;
  NoteEdit();
  // Taken again after NoteEdit, so the write does not rest on a pointer from before it.
  auto* properties = Properties(hr);
  const std::string text = Morvhost::FromBstr(value).ToUtf8();
  // An existing entry keeps its spelling: setting "material" over "Material" changes the text, not
  // the key.
  if (auto it = FindProperty(*properties, key); it != properties->end())
    it->second = text;
  else
    (*properties)[key.ToUtf8()] = text;
  if (code) *code = kFound;
  RaiseChanged();
  return S_OK;
}

HRESULT FeaturePropertyManager::Delete(BSTR name, long* code) {
  if (code) *code = kMissing;
  HRESULT hr;
  auto* properties = Properties(hr);
  if (!properties) return hr;
  const CString key = Morvhost::FromBstr(name);
  // Deleting an absent name succeeds with kMissing and neither notes an edit nor raises anything.
  if (FindProperty(*properties, key) == properties->end()) return S_OK;
  NoteEdit();
  properties = Properties(hr);
  properties->erase(FindProperty(*properties, key));
  if (code) *code = kFound;
  RaiseChanged();
  return S_OK;
}

HRESULT FeaturePropertyManager::GetCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  HRESULT hr;
  auto* properties = Properties(hr);
  if (!properties) return hr;
  *count = static_cast<long>(properties->size());
  return S_OK;
}

HRESULT FeaturePropertyManager::GetNames(VARIANT* names) {
  if (!names) return E_POINTER;
  VariantInit(names);
  HRESULT hr;
  auto* properties = Properties(hr);
  if (!properties) return hr;
  // Stored names only, in the map's key order; a LENGTH that Get computes is neither listed here
  // nor counted by GetCount.
  std::vector<CString> texts;
  for (const auto& [key, value] : *properties) texts.push_back(CString::FromUtf8(key));
  return Morvhost::ReturnBstrArray(texts, names);
}

}  // namespace host
