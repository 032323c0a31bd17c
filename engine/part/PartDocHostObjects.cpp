// The part's host objects as the tree, the pane and the bodies ask for them: bodies by name, the
// material of the active configuration, the entity collections and the host's measuring.
#include "HostEntityLists.h"
#include "HostModelCalls.h"
#include "HostSelection.h"
#include "NotificationScopes.h"
#include "PartDoc.h"

#include "host/ComponentContextInterface.h"

namespace Weldment {

namespace {

PartDoc::EntityListsFactory HostEntityListsMaker() {
  return [] { return std::make_unique<HostEntityLists>(); };
}

// The host's entity collector, unless another maker was set.
PartDoc::EntityListsFactory& EntityListsMaker() {
  // The static is built at the first call and shared by the parts; returning it by reference is
  // what lets SetEntityListsFactory replace it in place.
  static PartDoc::EntityListsFactory factory = HostEntityListsMaker();
  return factory;
}

}  // namespace

// Null gives the host's collector back.
void PartDoc::SetEntityListsFactory(EntityListsFactory factory) {
  // A new maker reaches parts bound afterwards. A part that already holds its entity lists keeps
  // them, because BindHostDocumentPair makes them only when there are none.
  EntityListsMaker() = factory ? std::move(factory) : HostEntityListsMaker();
}

void PartDoc::BindHostDocumentPair() {
  // The measure object of an earlier binding is dropped first, so that measuring cannot go on with
  // it once another document is attached.
  m_hostModel.measure.Release();
  ::AttachHostModel(m_hostModel, m_hostDocument);
  // The lists are made once and survive a rebinding; Bind below runs each time, so the same lists
  // follow the current document.
  if (!m_entityLists && EntityListsMaker()) m_entityLists = EntityListsMaker()();
  if (m_entityLists) m_entityLists->Bind(this, m_hostDocument);
}

std::vector<CComPtr<IUnknown>> PartDoc::CollectEntities(int number) {
  std::vector<CComPtr<IUnknown>> objects;
  if (!m_entityLists) return objects;
  // Each pointer is added with a reference of its own, so the objects stay alive after the
  // collection they came from is gone.
  for (CComPtr<IDispatch>& object : m_entityLists->GetCollection(number)) objects.emplace_back(object.p);
  return objects;
}

std::vector<CComPtr<IUnknown>> PartDoc::GetEntityCollection(int number) {
  std::vector<CComPtr<IUnknown>> objects = CollectEntities(number);
  MapToAssemblyContext(objects);
  return objects;
}

void PartDoc::MapToAssemblyContext(std::vector<CComPtr<IUnknown>>& objects) {
  CComQIPtr<Morvhost::IComponentContext> component(m_hostComponent.p);
  if (!component) return;
  // Objects are replaced in place, so their count and order stay. One without a counterpart in the
  // assembly remains the part's own object, and without a host component the whole list is left as
  // it is.
  for (CComPtr<IUnknown>& object : objects) {
    CComQIPtr<IDispatch> entity(object);
    CComPtr<IDispatch> inContext;
    if (entity && component->GetCorrespondingEntity(entity, &inContext) == S_OK && inContext)
      object = static_cast<IUnknown*>(inContext.p);
  }
}

// The part's own selection takes the part's own objects.
void PartDoc::SelectEntityCollection(int number) {
  std::vector<CComPtr<IUnknown>> objects = CollectEntities(number);
  // The host raises 5 for its own selection change: that is no edit of the part.
  SuppressOneScope quiet(m_suppressor, 5);
  // The old selection goes even when the collection is empty, so choosing an empty collection
  // leaves nothing selected.
  ClearHostSelection();
  if (m_hostDocument && !objects.empty()) SelectHostEntities(objects);
}

double PartDoc::MeasureEntitiesPrimary(const std::vector<CComPtr<IDispatch>>& entities) {
  return ::MeasureEntitiesPrimary(m_hostModel.measure, entities);
}

double PartDoc::MeasureEntities(const std::list<CComPtr<IDispatch>>& entities) {
  return ::MeasureEntities(m_hostModel.measure, entities);
}

double PartDoc::MeasureEntitiesSecondary(const std::vector<CComPtr<IDispatch>>& entities) {
  return ::MeasureEntitiesSecondary(m_hostModel.measure, entities);
}

CComPtr<Morvhost::IBody>& PartDoc::FindBodyByName(CComPtr<Morvhost::IBody>& body, const CString& name) {
  // The caller's pointer is cleared before the search: a name that is not found gives null, not
  // the body of an earlier call.
  body.Release();
  std::vector<CComPtr<Morvhost::IBody>> bodies;
  EnumeratePartBodies(m_hostDocument, 0, 0, bodies);
  for (CComPtr<Morvhost::IBody>& candidate : bodies) {
    CComBSTR candidateName;
    // A body whose name cannot be read is passed over and the search goes on; the first body with
    // an equal name wins.
    if (FAILED(candidate->GetName(&candidateName.m_str)) || !candidateName.m_str) continue;
    if (CString(candidateName.m_str) == name) {
      body = candidate;
      break;
    }
  }
  return body;
}

void PartDoc::GetHostMaterial(int32_t /*kind*/, CString& material, CString& database) {
  CString name, file;
  GetActiveMaterial(m_hostDocument, name, file);
  // With neither a name nor a file the caller's strings keep what they held. With just one of them
  // both are written, so the other may become empty.
  if (name.IsEmpty() && file.IsEmpty()) return;
  material = name;
  database = file;
}

CString& PartDoc::GetCustomPropertyValue(CString& text, int32_t configurationId, int32_t kind, double* value) {
  return text = m_configurations.GetPropertyText(configurationId, CString(), kind, value);
}

CString& PartDoc::GetBodyCustomPropertyValue(CString& text, int32_t configurationId, const CString& bodyName,
                                             int32_t kind) {
  return text = m_configurations.GetPropertyText(configurationId, bodyName, kind);
}

}  // namespace Weldment
