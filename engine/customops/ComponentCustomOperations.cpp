// The custom operations of assemblies priced on selected components: per part component below the
// selection, and the assembly operation (a time at an hourly rate, once or per component), which finds a
// component whose id was lost again by its display name.
#include <memory>

#include "ConfigInterface.h"
#include "CustomOperations.h"
#include "WeldmentTemplateInterface.h"

namespace Weldment {

namespace {

// Compared with the host document's GetType and with the wrapper's GetDocType. A component whose
// document has this type is opened up into its children; one with another type counts as a single
// part.
constexpr long kComponentAssemblyDocType = 2;
// The host's suppression state of a suppressed component.
constexpr short kSuppressedComponentState = 0;

// Null when there is no component or the host refuses its document; callers then pass the
// component over.
CComPtr<Morvhost::IModelDocument> ComponentDocument(Morvhost::IComponent* component) {
  CComPtr<Morvhost::IModelDocument> document;
  if (component && FAILED(component->GetModelDoc(&document))) document.Release();
  return document;
}

// A type that cannot be read comes back as 0, which differs from the assembly type, so such a
// document is treated as a part.
long ComponentDocumentType(Morvhost::IModelDocument* document) {
  long type = 0;
  if (!document || FAILED(document->GetType(&type))) return 0;
  return type;
}

// The components of a VT_ARRAY|VT_DISPATCH answer, in order.
HostComponentList ComponentsOfArray(VARIANT& array) {
  HostComponentList components;
  if (array.vt != (VT_ARRAY | VT_DISPATCH) || !array.parray) return components;
  // Both bounds are inclusive, so 0 and 2 give three elements. The starting values make an empty
  // range, so the loop does not run when neither bound can be read.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array.parray, 1, &lower);
  SafeArrayGetUBound(array.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (FAILED(SafeArrayGetElement(array.parray, &i, &item))) continue;
    // An element without the component interface is left out, so the list can be shorter than the
    // array.
    CComQIPtr<Morvhost::IComponent> component(item.p);
    if (component) components.emplace_back(component.p);
  }
  return components;
}

// A failed call gives the same empty list as a component without children. The returned pointers
// hold their own references, so they outlive the array, which is freed with `children`.
HostComponentList ComponentChildrenOf(Morvhost::IComponent* component) {
  CComVariant children;
  if (!component || FAILED(component->GetChildren(&children))) return {};
  return ComponentsOfArray(children);
}

// Every part component below `assembly`, depth first in the host's order. Walked with a stack of its
// own: the depth comes from the documents.
void AppendPartsBelow(Morvhost::IComponent* assembly, HostComponentList& parts) {
  // Each entry is one level's children and the index of the next to visit. For children P1, B
  // (holding P2 and P3) and P4, the parts come out as P1, P2, P3, P4.
  std::vector<std::pair<HostComponentList, size_t>> stack;
  stack.emplace_back(ComponentChildrenOf(assembly), 0);
  while (!stack.empty()) {
    auto& [children, next] = stack.back();
    if (next == children.size()) {
      stack.pop_back();
      continue;
    }
    // The child is copied out and the index advanced before anything is pushed: pushing may move
    // the stack's storage, after which `children` and `next` must not be used. The advanced index
    // also lets this level resume after the subassembly.
    CComPtr<Morvhost::IComponent> child = children[next++];
    CComPtr<Morvhost::IModelDocument> document = ComponentDocument(child);
    if (!document) continue;
    if (ComponentDocumentType(document) == kComponentAssemblyDocType)
      stack.emplace_back(ComponentChildrenOf(child), 0);
    else
      parts.push_back(child);
  }
}

CString ComponentBstrText(BSTR text) { return text ? CString(text) : CString(); }

}  // namespace

// False as well for an object that is no component or whose state cannot be read: -1 stands until
// the host answers.
bool IsComponentSuppressed(IUnknown* component) {
  CComQIPtr<Morvhost::IComponent> host(component);
  short state = -1;
  return host && SUCCEEDED(host->GetSuppression(&state)) && state == kSuppressedComponentState;
}

// Cuts from the last dash, then keeps what follows the last slash: "Sub-1/Bracket-2" in
// configuration "Default" becomes "Bracket [Default]". Instances of one part in one configuration
// therefore share a name, which FindByName relies on to recognise a component but cannot use to
// tell instances apart.
CString ComponentCustomOperation::DisplayName(Morvhost::IComponent* component) {
  if (!component) return CString();
  CComBSTR name, configuration;
  component->GetName(&name);
  component->GetReferencedConfiguration(&configuration);
  CString text = ComponentBstrText(name);
  const int dash = text.ReverseFind(u'-');
  if (dash >= 0) text = text.Left(dash);
  const int slash = text.ReverseFind(u'/');
  if (slash >= 0) text = text.Mid(slash + 1);
  return text + u" [" + ComponentBstrText(configuration) + u"]";
}

// ---- per component ----

ComponentCustomOperation::ComponentCustomOperation(CostEntityInterface* owner) : CustomOperationBase(owner) {
  // When this is null, ResolvingDocument falls back to the owner's document.
  m_selection.context = FindContextAssembly(true);
}

ComponentCustomOperation::ComponentCustomOperation(const ComponentCustomOperation& source, CostEntityInterface* owner)
    : CustomOperationBase(source, owner),
      m_selection(source.m_selection),
      m_partComponentIds(source.m_partComponentIds) {}

// The order must match ReadComponentRecord field for field, since nothing in the stream marks
// where one begins. AssemblyOperation puts its own fields after this record.
void ComponentCustomOperation::WriteComponentRecord(mvuStreamWriter& writer) const {
  WriteHead(writer);
  WriteIdList(writer, m_partComponentIds);
  WriteIdList(writer, m_selection.Ids());
  writer << m_alwaysIncluded;
  WriteSetupBlock(writer);
}

// Restores ids, not host objects: the entities and part components come back with
// ResolveSelection. A damaged id list throws out of here, leaving the fields before it already
// read.
void ComponentCustomOperation::ReadComponentRecord(mvuStreamReader& reader) {
  ReadHead(reader);
  ReadIdList(reader, m_partComponentIds);
  ReadIdList(reader, m_selection.Ids());
  ReadAlwaysIncludedFrom4(reader);
  ReadSetupBlock(reader);
}

mvuStreamWriter& ComponentCustomOperation::Write(mvuStreamWriter& writer) {
  WriteComponentRecord(writer);
  return writer;
}

mvuStreamReader& ComponentCustomOperation::Read(mvuStreamReader& reader) {
  ReadComponentRecord(reader);
  return reader;
}

void ComponentCustomOperation::ShowSelection(bool append) {
  ModelInterface* document = OwnerModel();
  if (!document) return;
  if (!append) document->ClearHostSelection();
  for (const CComPtr<IUnknown>& entity : m_selection.entities) {
    CComQIPtr<Morvhost::IComponent> component(entity.p);
    VARIANT_BOOL done = VARIANT_FALSE;
    if (component) component->Select(VARIANT_TRUE, nullptr, 0, &done);
  }
}

// Appends to the part lists without clearing them or looking for duplicates, so callers that start
// afresh clear both first. An assembly of three parts selected together with one of those parts
// gives four entries.
void ComponentCustomOperation::Expand(const HostEntityList& components, ModelInterface& document) {
  for (const CComPtr<IUnknown>& entity : components) {
    CComQIPtr<Morvhost::IComponent> component(entity.p);
    CComPtr<Morvhost::IModelDocument> model = ComponentDocument(component);
    if (!model) continue;
    HostComponentList parts;
    if (ComponentDocumentType(model) == kComponentAssemblyDocType)
      AppendPartsBelow(component, parts);
    else
      parts.emplace_back(component.p);
    for (const CComPtr<Morvhost::IComponent>& part : parts) {
      mvuPersistentID id;
      // One id is pushed for each part, whatever the host answers, so both lists keep the same
      // length and order.
      document.GetPersistentID(id, part);
      m_partComponents.emplace_back(part.p);
      m_partComponentIds.push_back(std::move(id));
    }
  }
}

void ComponentCustomOperation::SetComponents(const HostComponentList& components) {
  m_selection.entities.clear();
  m_selection.Ids().clear();
  m_partComponents.clear();
  m_partComponentIds.clear();
  m_idNames.clear();
  for (const CComPtr<Morvhost::IComponent>& component : components) m_selection.entities.emplace_back(component.p);
  // Without an owner document the entities stay selected, but no ids, names or parts are recorded.
  // Past this check ResolvingDocument cannot give null, because its fallback is the document just
  // tested.
  if (!OwnerModel()) return;
  ModelInterface* document = m_selection.ResolvingDocument(m_owner);
  for (const CComPtr<IUnknown>& entity : m_selection.entities) {
    mvuPersistentID id;
    document->GetPersistentID(id, entity);
    CComQIPtr<Morvhost::IComponent> component(entity.p);
    // The name is filed under a copy of the id, which has to be taken before the next step moves
    // the id away.
    if (component) m_idNames.push_back({id, DisplayName(component)});
    m_selection.Ids().push_back(std::move(id));
  }
  Expand(m_selection.entities, *document);
}

void ComponentCustomOperation::AddComponents(const HostComponentList& components) {
  ModelInterface* document = OwnerModel();
  if (!document) return;
  HostEntityList added;
  for (const CComPtr<Morvhost::IComponent>& component : components) added.emplace_back(component.p);
  m_selection.Append(added);
  // Expands just the added components; passing the whole selection would count the earlier parts a
  // second time.
  Expand(added, *document);
}

bool ComponentCustomOperation::ResolveSelection() {
  m_selection.entities.clear();
  m_partComponents.clear();
  // Expanding again records the part components' ids anew.
  m_partComponentIds.clear();
  ModelInterface* document = m_selection.ResolvingDocument(m_owner);
  if (!m_owner || !OwnerModel() || !document) return false;
  // Suppressed components lose their id here along with those the document no longer finds, so
  // unsuppressing one later does not bring it back into the selection.
  m_selection.Resolve(*document, [](IUnknown* component) { return IsComponentSuppressed(component); });
  Expand(m_selection.entities, *document);
  return true;
}

// A rate of 2.5 with four part components gives 10; without part components the cost is 0.
double ComponentCustomOperation::KindCost() { return GetRate() * GetPartComponentCount(); }

CString ComponentCustomOperation::KindCostText() {
  CString text;
  FormatComponentCostFormula(text, KindCost(), GetPartComponentCount(), GetRate());
  return text;
}

// ---- the assembly operation ----

AssemblyOperation::AssemblyOperation(const AssemblyOperation& source, CostEntityInterface* owner)
    : ComponentCustomOperation(source, owner),
      m_unitType(source.m_unitType),
      m_seconds(source.m_seconds),
      m_hourlyRate(source.m_hourlyRate),
      m_lastCost(source.m_lastCost),
      m_rateSetByUser(source.m_rateSetByUser) {}

mvuStreamWriter& AssemblyOperation::Write(mvuStreamWriter& writer) {
  WriteComponentRecord(writer);
  writer << m_unitType << m_seconds << m_hourlyRate << m_rateSetByUser;
  return writer;
}

// The last cost is not in the record; KindCost works it out again before the text uses it.
mvuStreamReader& AssemblyOperation::Read(mvuStreamReader& reader) {
  ReadComponentRecord(reader);
  reader >> m_unitType >> m_seconds >> m_hourlyRate >> m_rateSetByUser;
  return reader;
}

// No setup: only the hourly rate follows the template of the context assembly's current configuration.
void AssemblyOperation::UpdateSetupCosts() {
  if (m_rateSetByUser) return;
  // Stays 0 when the context, configuration, weldment template or its row is missing, so a rate
  // from an earlier template does not linger.
  double rate = 0.0;
  ConfigInterface* configuration = m_selection.context ? m_selection.context->GetConfiguration(-1) : nullptr;
  std::shared_ptr<TemplateInterface> costingTemplate = configuration ? configuration->GetTemplate() : nullptr;
  if (auto* weldment = dynamic_cast<WeldmentTemplateInterface*>(costingTemplate.get())) {
    std::unique_ptr<WeldmentTemplateInfo> info = weldment->GetTemplateInfo();
    // A negative stored rate means none was entered.
    if (info && info->assembly_operation_cost > 0.0) rate = info->assembly_operation_cost;
  }
  m_hourlyRate = rate;
}

// Looks up the name recorded for the lost id and returns the first component bearing it, or null
// when no name was recorded or none matches. The list is taken by value because the search extends
// it.
CComPtr<IUnknown> AssemblyOperation::FindByName(const mvuPersistentID& lost, HostComponentList components,
                                                ModelInterface& document) {
  auto record = m_idNames.begin();
  while (record != m_idNames.end() && record->id != lost) ++record;
  if (record == m_idNames.end()) return nullptr;
  for (size_t i = 0; i < components.size(); ++i) {
    // A copy of the pointer, since the insertion below may move the list's storage.
    CComPtr<Morvhost::IComponent> component = components[i];
    if (IsComponentSuppressed(component)) {
      HostComponentList children = ComponentChildrenOf(component);
      // The children join the end of the list and are examined in later turns, at any depth. The
      // suppressed component itself is still compared below.
      components.insert(components.end(), children.begin(), children.end());
    }
    const CString name = DisplayName(component);
    if (name.CompareNoCase(record->name.GetString()) != 0) continue;
    mvuPersistentID found;
    document.GetPersistentID(found, component);
    // The name is filed again under the new id, so the component can be found by name if that id
    // is lost too. `record` is invalid from here on.
    m_idNames.erase(record);
    m_idNames.push_back({found, name});
    return CComPtr<IUnknown>(component.p);
  }
  return nullptr;
}

bool AssemblyOperation::ResolveSelection() {
  // Released first: a host object still held could keep answering for an entity the host has lost.
  m_selection.entities.clear();
  m_partComponents.clear();
  if (!m_owner || !OwnerModel()) return false;
  ModelInterface* document = m_selection.ResolvingDocument(m_owner);
  if (document->GetDocType() == kComponentAssemblyDocType) {
    CComPtr<Morvhost::IModelDocument> model;
    document->GetModelDoc(model);
    CComQIPtr<Morvhost::IAssemblyDocument> assembly(model.p);
    long count = 0;
    CComVariant list;
    // Leaving here keeps the stored ids untouched, so a later call can still resolve them once the
    // assembly answers.
    if (!assembly || FAILED(assembly->GetComponentCount(VARIANT_FALSE, &count)) || count == 0 ||
        FAILED(assembly->GetComponents(VARIANT_FALSE, &list)))
      return false;
    const HostComponentList components = ComponentsOfArray(list);
    // A copy, because the loop appends to the selection's own list, which could move its storage
    // and would also bring the fresh ids into the loop.
    const PersistentIdList ids = m_selection.Ids();
    for (const mvuPersistentID& id : ids) {
      CComPtr<IUnknown> object;
      document->GetObjectByPersistentID(object, id);
      if (object) continue;
      if (CComPtr<IUnknown> found = FindByName(id, components, *document)) {
        mvuPersistentID fresh;
        document->GetPersistentID(fresh, found);
        // The lost id is left in place: the base resolve below drops it because it finds no
        // object. A component found by name thus moves to the end of the selection order.
        m_selection.Ids().push_back(std::move(fresh));
      }
    }
  }
  // Rebuilds the entities and parts from the ids, now including the fresh ones.
  return ComponentCustomOperation::ResolveSelection();
}

double AssemblyOperation::KindCost() {
  const int32_t selected = GetSelectedComponentCount();
  if (selected == 0) {
    // The text shows the last cost, which must not keep a cost from before the components went.
    m_lastCost = 0.0;
    return 0.0;
  }
  // 1800 seconds at an hourly rate of 60 cost 30; with unit type 29 and three selected components
  // that becomes 90.
  double cost = m_seconds / 3600.0 * m_hourlyRate;
  if (m_unitType == 29) cost *= selected;
  m_lastCost = cost;
  return cost;
}

CString AssemblyOperation::KindCostText() {
  // Called for its effect on m_lastCost, which may be out of date after a read or a changed
  // selection.
  KindCost();
  const int32_t selected = GetSelectedComponentCount();
  // Type 30 is charged once, so the formula shows a count of 1, or 0 when nothing is selected and
  // the cost is 0.
  const int32_t count = (m_unitType == 30 && selected > 0) ? 1 : selected;
  CString text;
  FormatAssemblyOperationCostFormula(text, m_lastCost, m_hourlyRate, count, m_seconds);
  return text;
}

}  // namespace Weldment
