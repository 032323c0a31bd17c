// The costing data of an assembly's configurations, by configuration id, with the current one. The
// assembly wrapper owns it; the configuration data objects are owned here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "AssemblyConfigInterface.h"

#include "base/CString.h"

namespace Weldment {

class AssemblyInterface;

class AssemblyConfigurationManager {
 public:
  explicit AssemblyConfigurationManager(AssemblyInterface* owner) : m_owner(owner) {}
  AssemblyConfigurationManager(const AssemblyConfigurationManager&) = delete;
  AssemblyConfigurationManager& operator=(const AssemblyConfigurationManager&) = delete;

  AssemblyInterface* GetOwner() const { return m_owner; }
  // Takes the configuration data under its id, replacing one held under that id.
  void Adopt(std::unique_ptr<AssemblyConfigInterface> configuration);
  // The configuration data with that id becomes current; false (and none current) when there is none.
  bool SetCurrent(int32_t id);
  AssemblyConfigInterface* GetCurrent() const { return m_current; }
  AssemblyConfigInterface* Find(int32_t id) const;
  // Destroys every configuration data object.
  void Clear();
  bool IsEmpty() const { return m_configurations.empty(); }
  void ForEach(const std::function<void(AssemblyConfigInterface&)>& visit) const;
  // The first configuration data in id order named `oldName` (case counts) takes `newName`.
  bool RenameFirst(const CString& oldName, const CString& newName);
  // The body value sum of the current configuration data, else of id 0; -1 with neither.
  double GetBodyValueSum() const;

 private:
  AssemblyInterface* m_owner;
  std::map<int32_t, std::unique_ptr<AssemblyConfigInterface>> m_configurations;
  AssemblyConfigInterface* m_current = nullptr;
};

}  // namespace Weldment
