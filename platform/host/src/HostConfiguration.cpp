// A document configuration as the host hands it out.
#include "HostConfiguration.h"

#include "HostCustomPropertyManager.h"
#include "HostVariants.h"

namespace Morvhost {

// Gives out a configuration's name, id, flag, root component and property manager while storing
// only its id. Each getter goes through Find, which checks the connection and searches the
// document again, so a configuration deleted in the meantime gives E_FAIL.
HostConfiguration::HostConfiguration(HostDocument* document, long id)
    : HostObject(document, "configuration:" + std::to_string(id), "Morvhost::Configuration"), m_id(id) {}

// A null return always comes with a failure in hr. The pointer leads into the document's own
// description and is meant for use within the current call.
ModelConfiguration* HostConfiguration::Find(HRESULT* hr) const {
  *hr = Check();
  if (FAILED(*hr)) return nullptr;
  ModelConfiguration* c = Document()->Description().FindConfiguration(m_id);
  if (!c) *hr = E_FAIL;  // deleted since
  return c;
}

HRESULT HostConfiguration::GetName(BSTR* name) {
  HRESULT hr;
  ModelConfiguration* c = Find(&hr);
  return c ? ReturnBstr(c->name, name) : hr;
}

HRESULT HostConfiguration::GetId(long* id) {
  if (!id) return E_POINTER;
  HRESULT hr;
  // The id is known already, but it is returned only while the configuration still exists.
  if (!Find(&hr)) return hr;
  *id = m_id;
  return S_OK;
}

HRESULT HostConfiguration::GetRootComponent(IComponent** root) {
  if (!root) return E_POINTER;
  *root = nullptr;
  HRESULT hr;
  if (!Find(&hr)) return hr;
  if (Document()->Description().type != mrvDocASSEMBLY) return S_FALSE;
  // The empty path stands for the root.
  return Document()->GetComponentObject(m_id, CString(), root);
}

HRESULT HostConfiguration::CustomPropertyManager(ICustomPropertyManager** manager) {
  if (!manager) return E_POINTER;
  *manager = nullptr;
  HRESULT hr;
  ModelConfiguration* c = Find(&hr);
  if (!c) return hr;
  *manager = new HostCustomPropertyManager(Document(), c->name);
  return S_OK;
}

HRESULT HostConfiguration::GetConfigurationFlag(VARIANT_BOOL* flag) {
  if (!flag) return E_POINTER;
  *flag = VARIANT_FALSE;
  HRESULT hr = S_OK;
  ModelConfiguration* c = Find(&hr);
  if (!c) return hr;
  *flag = c->flag ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace Morvhost
