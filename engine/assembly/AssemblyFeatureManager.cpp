// The assembly features pass: feature kinds and per-configuration groups.
#include "AssemblyFeatureManager.h"

namespace Weldment {

// Translates host feature type names into kinds through a table filled once here, and hands out
// one feature group per configuration id. Attach and Reattach both swap the host pointers, but
// only Reattach also drops the current group.
AssemblyFeatureManager::AssemblyFeatureManager() {
  static const struct {
    const char16_t* type;
    int32_t kind;
  } kKinds[] = {{u"Cut", 0},        {u"RevCut", 0},     {u"SweepCut", 0}, {u"SketchHole", 1},
                {u"HoleWzd", 1},    {u"HoleSeries", 1}, {u"Chamfer", 3},  {u"Fillet", 2}};
  for (const auto& entry : kKinds) m_featureKinds.emplace(CString(entry.type), entry.kind);
}

void AssemblyFeatureManager::Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  if (m_hostApplication.p != app.p) m_hostApplication = app;
  if (m_hostModel.p != model.p) m_hostModel = model;
}

void AssemblyFeatureManager::Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  m_currentGroup = nullptr;
  Attach(app, model);
}

FeatureGroup* AssemblyFeatureManager::GetOrCreateFeatureGroup(int32_t configurationId) {
  for (FeatureGroup& group : m_groups)
    if (group.configurationId == configurationId) return &group;
  // Callers keep pointers to groups, and adding to a std::list does not move the existing ones; a
  // vector could relocate them when it grows.
  m_groups.emplace_back();
  m_groups.back().configurationId = configurationId;
  return &m_groups.back();
}

int32_t AssemblyFeatureManager::KindOfFeatureType(const CString& typeName) const {
  auto it = m_featureKinds.find(typeName);
  return it == m_featureKinds.end() ? -1 : it->second;
}

}  // namespace Weldment
