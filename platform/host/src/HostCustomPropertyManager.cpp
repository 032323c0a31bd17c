// Custom properties read and written by name; names compare without case, as the host's do.
#include "HostCustomPropertyManager.h"

#include "HostVariants.h"

namespace Morvhost {

namespace {
// Reads and edits a list of named texts belonging either to the document or to one configuration.
// Properties picks the list on each call, and the writers call it again after NoteEdit, so a list
// pointer taken before that call isn't used after it. The result codes are separate from the
// HRESULT: a missing name is reported by code 1 with S_OK.
enum { kFound = 0, kMissing = 1 };

// Returns the first match, as a pointer into the vector that is valid only until the vector
// changes.
ModelProperty* FindCustomProperty(std::vector<ModelProperty>& properties, const CString& name) {
  for (auto& p : properties)
    if (p.name.CompareNoCase(name) == 0) return &p;
  return nullptr;
}
}  // namespace

HostCustomPropertyManager::HostCustomPropertyManager(HostDocument* document, CString configuration)
    : HostObject(document, std::string(), "Morvhost::CustomPropertyManager"), m_configuration(std::move(configuration)) {}

std::vector<ModelProperty>* HostCustomPropertyManager::Properties(HRESULT* hr) const {
  *hr = Check();
  if (FAILED(*hr)) return nullptr;
  ModelDescription& d = Document()->Description();
  // An empty configuration name selects the document's own properties.
  if (m_configuration.IsEmpty()) return &d.properties;
  ModelConfiguration* c = d.FindConfiguration(m_configuration);
  if (!c) *hr = E_FAIL;
  return c ? &c->properties : nullptr;
}

// The outputs are optional and are reset first, so they hold defined values on failure. An unknown
// name yields empty texts, code 1 and S_OK.
HRESULT HostCustomPropertyManager::Get(BSTR name, VARIANT_BOOL, BSTR* value, BSTR* resolved, VARIANT_BOOL* wasResolved,
                                       long* code) {
  if (value) *value = nullptr;
  if (resolved) *resolved = nullptr;
  if (wasResolved) *wasResolved = VARIANT_FALSE;
  if (code) *code = kMissing;
  HRESULT hr;
  std::vector<ModelProperty>* properties = Properties(&hr);
  if (!properties) return hr;
  ModelProperty* p = FindCustomProperty(*properties, FromBstr(name));
  CString text = p ? p->value : CString();
  if (value && FAILED(hr = ReturnBstr(text, value))) return hr;
  // Property texts hold no expressions in this host, so the resolved text is the text itself.
  if (resolved && FAILED(hr = ReturnBstr(text, resolved))) return hr;
  if (wasResolved) *wasResolved = p ? VARIANT_TRUE : VARIANT_FALSE;
  if (code) *code = p ? kFound : kMissing;
  return S_OK;
}

HRESULT HostCustomPropertyManager::Set(BSTR name, BSTR value, long* code) {
  if (code) *code = kMissing;
  CString key = FromBstr(name);
  if (key.IsEmpty()) return E_INVALIDARG;
  HRESULT hr;
  // Tested before NoteEdit, so a call that can't succeed notes no edit.
  if (!Properties(&hr)) return hr;
  Document()->NoteEdit();
  std::vector<ModelProperty>* properties = Properties(&hr);
  // An existing entry keeps its spelling: setting "MATERIAL" where "Material" is stored changes
  // only the value.
  if (ModelProperty* p = FindCustomProperty(*properties, key))
    p->value = FromBstr(value);
  else
    properties->push_back({key, FromBstr(value)});
  if (code) *code = kFound;
  return S_OK;
}

HRESULT HostCustomPropertyManager::Delete(BSTR name, long* code) {
  if (code) *code = kMissing;
  HRESULT hr;
  std::vector<ModelProperty>* properties = Properties(&hr);
  if (!properties) return hr;
  // Deleting an unknown name succeeds with code 1 and notes no edit.
  if (!FindCustomProperty(*properties, FromBstr(name))) return S_OK;
  Document()->NoteEdit();
  properties = Properties(&hr);
  CString key = FromBstr(name);
  // Removes each entry that matches without case, not just the first.
  std::erase_if(*properties, [&](const ModelProperty& p) { return p.name.CompareNoCase(key) == 0; });
  if (code) *code = kFound;
  return S_OK;
}

HRESULT HostCustomPropertyManager::GetCount(long* count) {
  if (!count) return E_POINTER;
  HRESULT hr;
  std::vector<ModelProperty>* properties = Properties(&hr);
  if (!properties) return hr;
  *count = static_cast<long>(properties->size());
  return S_OK;
}

HRESULT HostCustomPropertyManager::GetNames(VARIANT* names) {
  HRESULT hr;
  std::vector<ModelProperty>* properties = Properties(&hr);
  if (!properties) return hr;
  std::vector<CString> texts;
  // Names are copied in list order with their stored spelling.
  for (auto& p : *properties) texts.push_back(p.name);
  return ReturnBstrArray(texts, names);
}

}  // namespace Morvhost
