// Look-ups over a document's configurations.
#include "host/ModelDescription.h"

namespace Morvhost {

// Looks up configurations by name or id with linear scans in which the first match wins, and
// resolves the active one. The pointers returned lead to the stored entries, not to copies, and
// are null when nothing matches.
ModelConfiguration* ModelDescription::FindConfiguration(const CString& name) {
  for (auto& c : configurations)
    if (c.name == name) return &c;
  return nullptr;
}

const ModelConfiguration* ModelDescription::FindConfiguration(const CString& name) const {
  return const_cast<ModelDescription*>(this)->FindConfiguration(name);
}

ModelConfiguration* ModelDescription::FindConfiguration(long id) {
  for (auto& c : configurations)
    if (c.id == id) return &c;
  return nullptr;
}

ModelConfiguration* ModelDescription::ActiveConfiguration() {
  if (ModelConfiguration* c = FindConfiguration(activeConfiguration)) return c;
  // An active name that matches no entry falls back to the first configuration.
  return configurations.empty() ? nullptr : &configurations.front();
}

const ModelConfiguration* ModelDescription::ActiveConfiguration() const {
  return const_cast<ModelDescription*>(this)->ActiveConfiguration();
}

}  // namespace Morvhost
