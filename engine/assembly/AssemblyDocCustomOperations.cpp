// The assembly wrapper's custom operations: the kinds an assembly makes, and the document's definitions of
// the operations its users made, kept for every configuration.
#include <algorithm>

#include "AssemblyDoc.h"
#include "CustomOperationInterface.h"
#include "HostModelCalls.h"

namespace Weldment {

// Passes numbering, listing, adding and editing of operation definitions straight to
// m_definitions, the one store these methods share. The operations themselves sit in lists held by
// the configurations, and releasing a definition checks those lists before it touches the store.
// The persistent ID methods work apart from this, fetching the host model anew on each call.
int32_t AssemblyDoc::NextCustomOperationNumber(const CString& prefix) { return m_definitions.NextNumber(prefix); }

CustomOperationInterface* AssemblyDoc::CreateCustomOperation(int32_t kind, CostEntityInterface* owner) {
  return CreateDocumentCustomOperation(kind, owner, true);
}

std::vector<CustomOperationInfo> AssemblyDoc::GetCustomOperations() { return m_definitions.GetDefinitions(); }

bool AssemblyDoc::AddCustomOperationDefinition(const CString& name, double value, int32_t kind, double secondValue,
                                               int32_t distribution, int32_t unitType) {
  return m_definitions.AddOperation(name, value, kind, secondValue, distribution, unitType);
}

// The page replaces the operations of an edited definition itself.
bool AssemblyDoc::UpdateCustomOperationDefinition(const CString& oldName, const CString& newName, double value,
                                                  int32_t kind, double secondValue, int32_t distribution,
                                                  int32_t unitType) {
  return m_definitions.EditOperation(oldName, newName, value, kind, secondValue, distribution, unitType);
}

// Call this after the operation has left its configuration's list, since an operation still listed
// there keeps the definition alive.
void AssemblyDoc::ReleaseCustomOperationDefinition(const CString& name) {
  for (AssemblyConfigInterface* configuration : m_configurations.GetConfigurations()) {
    const std::list<CustomOperationInterface*>* operations = configuration ? configuration->GetCustomOperationList() : nullptr;
    if (!operations) continue;
    const bool carried = std::any_of(operations->begin(), operations->end(), [&](const CustomOperationInterface* operation) {
      // Operations are tied to a definition only by description, ignoring case, so "PAINT" in one
      // configuration keeps "Paint".
      return operation && operation->GetDescription().CompareNoCase(name.GetString()) == 0;
    });
    // One match in any configuration is enough to keep the shared definition.
    if (carried) return;
  }
  m_definitions.RemoveOperation(name);
}

void AssemblyDoc::GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) {
  CComPtr<Morvhost::IModelDocument> model;
  GetModelDoc(model);
  // Without a model the caller's pointer is cleared, so no earlier object lingers in it.
  object = model ? ::GetObjectByPersistentID(id, model) : CComPtr<IUnknown>();
}

void AssemblyDoc::GetPersistentID(mvuPersistentID& id, IUnknown* object) {
  CComPtr<Morvhost::IModelDocument> model;
  GetModelDoc(model);
  // Without a model the caller gets a default-constructed ID.
  id = model ? ::GetPersistentID(model, object) : mvuPersistentID();
}

}  // namespace Weldment
