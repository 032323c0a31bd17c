// The lists an assembly configuration keeps component wrappers in besides its components: wrappers set
// aside while their components are suppressed or lightweight and taken back by name, wrappers sorted by
// whether their template is there, matched by document name, and let go of.
//
// A wrapper taken out of one list always goes into another or is deleted: none is left without an owner.
#include "AssemblyConfigurationData.h"

#include <algorithm>

#include "AssemblyDoc.h"
#include "CustomOperationInterface.h"
#include "mvcSetupCostInterface.h"

namespace Weldment {

namespace {

// -1 without a host component.
short AclsSuppressionState(ModelInterface* component) {
  CComPtr<Morvhost::IComponent> host;
  // Attach takes over the reference GetHostComponent hands out without adding another, so the
  // CComPtr releases it once on every return path.
  if (component) host.Attach(component->GetHostComponent());
  short state = -1;
  if (!host || FAILED(host->GetSuppression(&state))) return -1;
  return state;
}

CString AclsHostComponentName(ModelInterface* component) {
  CComPtr<Morvhost::IComponent> host;
  if (component) host.Attach(component->GetHostComponent());
  CComBSTR name;
  if (!host || FAILED(host->GetName(&name.m_str)) || !name.m_str) return CString();
  return CString(name.m_str);
}

// The result type follows the list, so TakePendingAssembly gets an AssemblyInterface back without
// a cast. The first match in list order wins, case is ignored, and a wrapper whose host name can't
// be read is passed over.
template <class List>
typename List::value_type AclsFindByName(const List& components, const CString& name, bool shortNames) {
  if (name.IsEmpty()) return nullptr;
  for (auto* component : components) {
    CString hostName = AclsHostComponentName(component);
    // "Frame-1/Plate-2" has its last slash at index 7, so Mid(8) leaves "Plate-2". Without a slash
    // ReverseFind gives -1 and Mid(0) keeps the whole name.
    if (shortNames) hostName = hostName.Mid(hostName.ReverseFind(u'/') + 1);
    if (!hostName.IsEmpty() && hostName.CompareNoCase(name) == 0) return component;
  }
  return nullptr;
}

bool AclsIsNameMatched(ModelInterface* component) { return component && component->IsNameMatched(); }

}  // namespace

double SumOperationSetupCosts(const std::list<CustomOperationInterface*>& operations) {
  double sum = 0.0;
  for (CustomOperationInterface* operation : operations) {
    if (!operation) continue;
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts())
      if (setup) sum += setup->GetCost();
  }
  return sum;
}

// True means the wrapper now sits in kept. On false nothing was touched and the caller still has
// to find it an owner. A null component reads as state -1 and is refused, so the calls below never
// see null.
bool KeepLoadedComponent(ModelInterface* component, ComponentDocumentList& kept) {
  const short state = AclsSuppressionState(component);
  if (state != 0 && state != 1 && state != 4) return false;
  component->ResetCostingState();
  component->AttachSink(nullptr);
  kept.push_back(component);
  return true;
}

void DestroyComponentWrappers(ComponentDocumentList& components, AssemblyInterface* document) {
  // Taken out first: the configuration forgetting a wrapper may be the owner of this very list.
  ComponentDocumentList doomed;
  doomed.swap(components);
  auto* configuration =
      document ? dynamic_cast<AssemblyConfigurationData*>(document->GetCurrentConfiguration()) : nullptr;
  for (ModelInterface* component : doomed) {
    // Must come before the delete: it clears the raw pointer out of the configuration's lists and
    // count maps, and it still needs the live object to learn whether it is a sub-assembly.
    if (configuration) configuration->ForgetComponent(component);
    delete component;
  }
}

ModelInterface* FindComponentByName(const ComponentDocumentList& components, const CString& name, bool shortNames) {
  return AclsFindByName(components, name, shortNames);
}

// Both results only borrow the pointers, since the source list is left as it is. Null entries,
// name-matched wrappers and those in costing mode 1 end up in neither list, so the two sizes need
// not add up to the source.
void SplitComponents(const ComponentDocumentList& components, ComponentDocumentList& missing,
                     ComponentDocumentList& present) {
  for (ModelInterface* component : components) {
    if (!component || AclsIsNameMatched(component) || component->GetCostingMode() == 1) continue;
    (component->IsTemplateMissing() ? missing : present).push_back(component);
  }
}

ModelInterface* FindMatchingComponent(const ComponentDocumentList& components, ModelInterface* component) {
  if (!component) return nullptr;
  CString name;
  component->GetName(name);
  for (ModelInterface* candidate : components) {
    // Only name-matched candidates count, the very ones SplitComponents leaves out. The component
    // itself isn't excluded, so it can be its own match if it is in the list.
    if (!AclsIsNameMatched(candidate)) continue;
    CString candidateName;
    if (candidate->GetName(candidateName).CompareNoCase(name) == 0) return candidate;
  }
  return nullptr;
}

// Id 0 stands for no feature and never matches. An object that doesn't offer IFeature leaves the
// smart pointer null and also gives false.
bool IsSameHostFeatureId(long featureId, IUnknown* hostObject) {
  if (featureId == 0 || !hostObject) return false;
  CComQIPtr<Morvhost::IFeature> feature(hostObject);
  long id = 0;
  return feature && SUCCEEDED(feature->GetID(&id)) && id == featureId;
}

// ---- taking a set-aside wrapper back ----

void AssemblyConfigurationData::ForgetComponent(ModelInterface* component) {
  // Removes the pointer from the lists and counts but never deletes the wrapper. Afterwards the
  // caller is its only holder and must delete it or put it in a list.
  if (!component) return;
  RemovePartComponent(component);
  m_partComponents.remove(component);
  m_removedParts.remove(component);
  m_distinctParts.remove(component);
  m_topLevelParts.remove(component);
  DistinctPartsChanged();
  m_partInstanceCounts.erase(component);
  m_topLevelPartCounts.erase(component);
  std::erase(m_componentsToRecost, component);
  if (auto* sub = AssemblyWrapperOf(component)) {
    m_subAssemblyComponents.remove(sub);
    m_removedSubAssemblies.remove(sub);
    m_topLevelSubAssemblies.remove(sub);
    m_subAssemblyCounts.erase(sub);
  }
}

bool AssemblyConfigurationData::TakePendingPart(const CString& name, ComponentDocumentList& pending,
                                                ComponentDocumentList& target) {
  const bool shortNames = m_ownerDocument && m_ownerDocument->IsComponentAssembly();
  ModelInterface* found = AclsFindByName(pending, name, shortNames);
  if (!found) return false;
  pending.remove(found);
  // Comes before the push below. Pending may be one of the configuration's own lists, and
  // forgetting the wrapper afterwards would take it straight out again.
  ForgetComponent(found);
  if (found->GetCostingMode() != 1 && found->NeedsReattach()) {
    CComPtr<Morvhost::IModelDocument> document;
    found->GetModelDoc(document);
    found->ReattachModel(document);
  }
  // Still suppressed: it waits among the pending ones rather than nowhere.
  (AclsSuppressionState(found) != 0 ? target : pending).push_back(found);
  return true;
}

// Works like TakePendingPart, but the reload depends on stored costing data. Mode 1 skips the
// reload, and a wrapper without a readable host state (-1) goes to target, because only state 0
// sends it back.
bool AssemblyConfigurationData::TakePendingAssembly(const CString& name, SubAssemblyList& pending,
                                                    SubAssemblyList& target) {
  const bool shortNames = m_ownerDocument && m_ownerDocument->IsComponentAssembly();
  AssemblyInterface* found = AclsFindByName(pending, name, shortNames);
  if (!found) return false;
  pending.remove(found);
  ForgetComponent(found);
  if (found->GetCostingMode() != 1 && found->HasStoredCostingData()) {
    CComPtr<Morvhost::IModelDocument> document;
    found->GetModelDoc(document);
    found->ReloadFromHostDocument(document);
  }
  (AclsSuppressionState(found) != 0 ? target : pending).push_back(found);
  return true;
}

}  // namespace Weldment
