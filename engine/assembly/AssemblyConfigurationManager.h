// The costing data of an assembly's configurations, by configuration id, with the current one and its name
// and the assembly baseline. The assembly wrapper owns it and keeps it as the first record of the
// assembly's costing stream; the configuration data objects and the baseline are owned here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "AssemblyBaselineInterface.h"
#include "AssemblyConfigInterface.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class AssemblyInterface;

class AssemblyConfigurationManager : public mvuSerializableInterface {
 public:
  explicit AssemblyConfigurationManager(AssemblyInterface* owner) : m_owner(owner) {}
  ~AssemblyConfigurationManager() override;
  AssemblyConfigurationManager(const AssemblyConfigurationManager&) = delete;
  AssemblyConfigurationManager& operator=(const AssemblyConfigurationManager&) = delete;

  // The makers of the configuration data and of the baseline. Without a maker no configuration data is
  // made, and a stored record that holds one cannot be read. Answers the maker it replaced.
  static AssemblyConfigFactory SetConfigurationFactory(AssemblyConfigFactory factory);
  static void SetBaselineFactory(AssemblyBaselineFactory factory);

  // Summary, configurations, current id and baseline. Read replaces the configurations only when the
  // whole record was read; a damaged one is a read error that leaves the manager as it was.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  AssemblyInterface* GetOwner() const { return m_owner; }
  // Takes the configuration data under its id, replacing one held under that id.
  void Adopt(std::unique_ptr<AssemblyConfigInterface> configuration);
  // The configuration data with that id becomes current and its name the current name; false (and none
  // current, the name kept) when there is none.
  bool ActivateConfiguration(int32_t id);
  bool SetCurrent(int32_t id) { return ActivateConfiguration(id); }
  // Makes the configuration data of the id when there is none.
  void EnsureConfiguration(int32_t id);
  AssemblyConfigInterface* GetCurrent() const { return m_current; }
  const CString& GetCurrentName() const { return m_currentName; }
  AssemblyConfigInterface* Find(int32_t id) const;
  std::vector<AssemblyConfigInterface*> GetConfigurations() const;
  // Destroys every configuration data object not under one of the ids; the current one is left for the
  // caller to activate again. Always false.
  bool RemoveConfigurationsNotIn(const std::set<int32_t>& ids);
  // Destroys every configuration data object.
  void Clear();
  // Every configuration keeps its costs and operations but lets go of what it derived from the host.
  void ResetConfigurations();
  bool IsEmpty() const { return m_configurations.empty(); }
  void ForEach(const std::function<void(AssemblyConfigInterface&)>& visit) const;
  // The first configuration data in id order named `oldName` (case counts) takes `newName`.
  bool RenameFirst(const CString& oldName, const CString& newName);
  void RenameConfiguration(const CString& oldName, const CString& newName) { RenameFirst(oldName, newName); }

  // The total of that configuration, else of the current one; 0 with neither.
  double GetConfigurationTotalCost(int32_t id) const;
  // The operations cost of the current configuration data, else of id 0; -1 with neither.
  double GetCurrentOperationsCost() const;
  // The body value sum of the current configuration data, else of id 0; -1 with neither.
  double GetBodyValueSum() const;
  // A distinct part of some configuration has a cost.
  bool HasCostedComponent() const;
  // The cost property text of a loaded assembly's configuration (PropertyKind); empty for an id it lacks.
  CString GetPropertyText(int32_t id, int32_t kind, double* value = nullptr) const;

  // Replaces the baseline by one of the current configuration with the picture (owned afterwards); none
  // without a current configuration or a baseline maker, and the picture is then deleted.
  void SetBaseline(Gdiplus::Bitmap* picture);
  void DeleteBaseline() { m_baseline.reset(); }
  AssemblyBaselineInterface* GetBaseline() const { return m_baseline.get(); }

 private:
  using ConfigurationMap = std::map<int32_t, std::unique_ptr<AssemblyConfigInterface>>;

  AssemblyInterface* m_owner;
  ConfigurationMap m_configurations;
  AssemblyConfigInterface* m_current = nullptr;
  std::unique_ptr<AssemblyBaselineInterface> m_baseline;
  CString m_currentName;
};

// The cost property text of a configuration of an assembly that is not loaded, from its stored record
// (the reader stands after the stream's version): "N/A" when the stream has no summary or no record of the
// id. Read errors are mvuStreamReader::mvuReadError.
CString GetAssemblyPropertyTextFromStream(mvuStreamReader& reader, int32_t id, int32_t kind);

}  // namespace Weldment
