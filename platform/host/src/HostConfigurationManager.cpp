// The document's configurations through their manager; the document does the work.
#include "HostConfigurationManager.h"

#include "HostVariants.h"

namespace Morvhost {

// Forwards configuration requests to the document, keeping no state of its own. Each method runs
// Check first, so a disconnected object returns that failure before the document is touched.
// Counts and ids are read straight from the description, while look-ups, names and switching are
// left to the document's own methods.
HostConfigurationManager::HostConfigurationManager(HostDocument* document)
    : HostObject(document, std::string(), "Morvhost::ConfigurationManager") {}

HRESULT HostConfigurationManager::GetActiveConfiguration(IConfiguration** configuration) {
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  return Document()->GetActiveConfiguration(configuration);
}

HRESULT HostConfigurationManager::GetConfigurationByName(BSTR name, IConfiguration** configuration) {
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  return Document()->GetConfigurationByName(name, configuration);
}

HRESULT HostConfigurationManager::GetConfigurationCount(long* count) {
  // The null test precedes Check, so a null pointer gives E_POINTER even on a disconnected object.
  if (!count) return E_POINTER;
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  *count = static_cast<long>(Document()->Description().configurations.size());
  return S_OK;
}

HRESULT HostConfigurationManager::GetConfigurationNames(VARIANT* names) {
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  return Document()->GetConfigurationNames(names);
}

HRESULT HostConfigurationManager::GetConfigurationIds(VARIANT* ids) {
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  std::vector<long> values;
  // Ids keep the order of the description's list, and a document without configurations passes on
  // an empty list.
  for (auto& c : Document()->Description().configurations) values.push_back(c.id);
  return ReturnLongArray(values, ids);
}

HRESULT HostConfigurationManager::ShowConfiguration(BSTR name, VARIANT_BOOL* done) {
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  return Document()->ShowConfiguration(name, done);
}

}  // namespace Morvhost
