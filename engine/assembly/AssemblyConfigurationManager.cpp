// The assembly's configuration data by id.
#include "AssemblyConfigurationManager.h"

namespace Weldment {

void AssemblyConfigurationManager::Adopt(std::unique_ptr<AssemblyConfigInterface> configuration) {
  if (!configuration) return;
  const int32_t id = configuration->GetConfigurationId();
  auto& slot = m_configurations[id];
  if (slot.get() == m_current) m_current = nullptr;
  slot = std::move(configuration);
}

bool AssemblyConfigurationManager::SetCurrent(int32_t id) {
  m_current = Find(id);
  return m_current != nullptr;
}

AssemblyConfigInterface* AssemblyConfigurationManager::Find(int32_t id) const {
  auto it = m_configurations.find(id);
  return it == m_configurations.end() ? nullptr : it->second.get();
}

void AssemblyConfigurationManager::Clear() {
  m_current = nullptr;
  // Moved out first: a configuration's destructor may reach back into the wrapper.
  auto doomed = std::move(m_configurations);
  m_configurations.clear();
  doomed.clear();
}

void AssemblyConfigurationManager::ForEach(const std::function<void(AssemblyConfigInterface&)>& visit) const {
  for (const auto& [id, configuration] : m_configurations) visit(*configuration);
}

bool AssemblyConfigurationManager::RenameFirst(const CString& oldName, const CString& newName) {
  for (const auto& [id, configuration] : m_configurations) {
    if (configuration->GetName() == oldName) {
      configuration->SetName(newName);
      return true;
    }
  }
  return false;
}

double AssemblyConfigurationManager::GetBodyValueSum() const {
  if (m_current) return m_current->GetBodyValueSum();
  if (AssemblyConfigInterface* first = Find(0)) return first->GetBodyValueSum();
  return -1.0;
}

}  // namespace Weldment
