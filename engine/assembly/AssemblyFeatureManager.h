// The pass over an assembly's own features (cuts, holes, fillets and chamfers made at assembly level): which
// host feature types count as which assembly-feature kind, and one feature group per assembly
// configuration, created on demand and kept while the wrapper lives.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "MorvaneDataManager.h"
#include "mvuPersistentID.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

struct FeatureGroupEntry {
  CString name;
  int32_t first = 0;
  int32_t second = 0;
  CComPtr<IDispatch> object;
};

struct FeatureGroup {
  std::vector<FeatureGroupEntry> entries;
  std::list<CComPtr<IDispatch>> objects;
  std::list<mvuPersistentID> references;
  int32_t configurationId = 0;
};

class AssemblyFeatureManager : public MorvaneDataManager {
 public:
  AssemblyFeatureManager();
  ~AssemblyFeatureManager() = default;
  AssemblyFeatureManager(const AssemblyFeatureManager&) = delete;
  AssemblyFeatureManager& operator=(const AssemblyFeatureManager&) = delete;

  void Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  void Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  // Forgets the current group; the groups and the kind table stay.
  void Clear() override { m_currentGroup = nullptr; }

  // The group of the configuration; groups are never removed, so the pointer stays valid.
  FeatureGroup* GetOrCreateFeatureGroup(int32_t configurationId);
  void SetCurrentGroup(FeatureGroup* group) { m_currentGroup = group; }
  FeatureGroup* GetCurrentGroup() const { return m_currentGroup; }
  // 0 cut, 1 hole, 2 fillet, 3 chamfer; -1 for a type that is no assembly feature.
  int32_t KindOfFeatureType(const CString& typeName) const;
  size_t GroupCount() const { return m_groups.size(); }
  Morvhost::IModelDocument* GetHostModel() const { return m_hostModel; }

 private:
  CComPtr<Morvhost::IMorvApp> m_hostApplication;
  FeatureGroup* m_currentGroup = nullptr;
  CComPtr<Morvhost::IModelDocument> m_hostModel;
  std::map<CString, int32_t> m_names;
  std::map<CString, int32_t> m_featureKinds;
  std::list<FeatureGroup> m_groups;
};

}  // namespace Weldment
