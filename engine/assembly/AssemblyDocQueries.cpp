// The assembly wrapper's operations that forward to its current configuration data or act on the
// component wrappers: the component lists, cost values and sources, sorting and filtering of component
// parts, and the recost of the current configuration.
#include "AssemblyDoc.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "HostSelection.h"
#include "NotificationScopes.h"
#include "PartInterface.h"
#include "WeldmentPrj.h"

#include "base/UnitKeySort.h"
#include "host/AddinInterfaces.h"

namespace Weldment {

namespace {

// Lets GetWeldFeatures return a reference even when there is no current configuration. The list is
// shared by all wrappers and emptied at each call, so whatever a caller adds to it is lost at the
// next call and never reaches cost data.
std::list<WeldFeatureInterface*>& AsmNoWeldFeatures() {
  static std::list<WeldFeatureInterface*> none;
  none.clear();
  return none;
}

// The same arrangement for GetAssemblyFeatures: one shared list, emptied each time it is handed
// out.
AssemblyFeatureList& AsmNoAssemblyFeatures() {
  static AssemblyFeatureList none;
  none.clear();
  return none;
}

}  // namespace

// ---- recost ----

void AssemblyDoc::RecostCurrentConfiguration() {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (!configuration) return;
  // Costed again: what the stored data held that could not be read is replaced at the next save.
  m_keepStoredData = false;
  // The feature group belonging to this configuration's id is made current before weld features
  // are synchronized and costs calculated, so that the results land in the right group.
  m_featureResult = m_features.GetOrCreateFeatureGroup(configuration->GetConfigurationId());
  m_features.SetCurrentGroup(m_featureResult);
  configuration->SynchronizeWeldFeatures(GetWeldBeadPass());
  m_costsCurrent = true;
  // Operations are refreshed before Recalculate, which would otherwise add up their earlier
  // values.
  configuration->RefreshOperationsRecursively(1, 1);
  configuration->Recalculate(1);
  // Once costed, each distinct part takes a new stamp from its host document. Parts without a
  // document keep the stamp they have. The assembly's own stamp follows below, after the change
  // has been announced.
  for (ModelInterface* part : configuration->GetDistinctParts()) {
    if (!part) continue;
    CComPtr<Morvhost::IModelDocument> document;
    part->GetModelDoc(document);
    if (document) part->RefreshHostStamp(document);
  }
  // Announced only after the calculation, so that whoever reads the costs in response sees the new
  // ones.
  CostsChanged();
  ReadyChanged(true);
  RefreshHostStamp(nullptr);
  // OnNotification81 reads these states to decide whether to drop queued events, so they are
  // cleared only when the recost is complete.
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ClearCommandStates();
}

void AssemblyDoc::RefreshWeldFeatures() {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (!configuration) return;
  // The weld features are synchronized first, and the custom operations then renew their
  // references against the synchronized list. No costs are calculated here.
  configuration->SynchronizeWeldFeatures(GetWeldBeadPass());
  configuration->RefreshCustomOperationReferences();
}

void AssemblyDoc::GetTemplateCurrencyInfo(CString& currency, int32_t& units, bool* showDetails) {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  CString code;
  int32_t templateUnits = 0;
  bool details = false;
  // The values are read into locals first. Without a configuration, or when the query fails, the
  // caller's variables keep what they held, so they must be initialized by the caller. The
  // showDetails pointer may be null.
  if (!configuration || !configuration->GetTemplateCurrencyInfo(code, templateUnits, details)) return;
  currency = code;
  units = templateUnits;
  if (showDetails) *showDetails = details;
}

// The component parts the user marked show their host components again.
void AssemblyDoc::RestoreBodyDisplay() { ShowFlaggedComponentParts(); }

void AssemblyDoc::ShowFlaggedComponentParts() {
  ComponentDocumentList components;
  GetAllComponents(components);
  std::vector<CString> texts;
  for (ModelInterface* component : components) {
    if (!component || !PartWrapperOf(component)) continue;
    // Both marks are required: the instance mark and the component flag. Wrappers that are not
    // parts were passed over above.
    if (!component->GetInstanceMark() || !component->GetComponentFlag()) continue;
    CString name;
    texts.push_back(component->GetName(name));
  }
  // All names are selected in one go before the state is applied to each of them.
  ShowComponentsByDisplayName(texts, true);
  for (const CString& text : texts) ApplyComponentState(text);
}

void AssemblyDoc::ShowInTree() {
  if (m_costingTree) m_costingTree->ShowComponent(this);
}

bool AssemblyDoc::ShowComponentsByDisplayName(const std::vector<CString>& texts, bool) {
  for (const CString& text : texts) SelectComponentByDisplayName(text);
  // The host shows the selection in its own view; there is no answer to pass on beyond having a document.
  return HostDocument() != nullptr;
}

// The host's commands that show the selected components as left out of costing and as costed again.
constexpr long kShowExcludedCommand = 1471;
constexpr long kShowIncludedCommand = 1472;

// The selection carries the names to the host, because the command itself takes none. It is
// cleared first so that the command does not reach components selected earlier. With no names the
// selection is still cleared, but no command runs.
void AssemblyDoc::MarkInHost(const std::vector<CString>& names, bool included) {
  ClearSelection();
  for (const CString& name : names) {
    SelectComponentByDisplayName(name);
    // A part the host excludes has no record: it is found among the excluded ones the walk met.
    for (const ExcludedComponent& excluded : m_excludedComponents)
      if (excluded.key.CompareNoCase(name) == 0) SelectBySelectionName(excluded.selectionName, excluded.component);
  }
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  if (!app || names.empty()) return;
  VARIANT_BOOL done = VARIANT_FALSE;
  app->RunCommand(included ? kShowIncludedCommand : kShowExcludedCommand, CComBSTR(u""), &done);
}

// Leaves the tree suspended on return: a ResumeUpdates has to follow once the new costs are in.
void AssemblyDoc::PrepareTemplateChange() {
  // The tree is rebuilt from the new template's costs; redrawing each component on the way only flickers.
  if (m_costingTree) m_costingTree->SuspendUpdates();
}

void AssemblyDoc::RefreshHostDocument(Morvhost::IModelDocument* document) {
  if (!m_sink) return;
  // A null argument means the wrapper's own document.
  if (CComPtr<Morvhost::IModelDocument> own = document ? CComPtr<Morvhost::IModelDocument>(document) : HostDocument())
    own->Redraw();
}

// ---- component lists ----

void AssemblyDoc::CollectComponentDocuments(ComponentDocumentList& parts, SubAssemblyList* subAssemblies) {
  // Appends to both lists without clearing them, going depth first through the sub-assemblies. Two
  // direct parts and one sub-assembly with three parts give five parts and one sub-assembly.
  // Nothing is removed as a duplicate. A null subAssemblies only means that the sub-assemblies are
  // not reported; their parts are still collected.
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (!configuration) return;
  parts.insert(parts.end(), configuration->GetPartWrappers().begin(), configuration->GetPartWrappers().end());
  for (AssemblyInterface* sub : configuration->GetSubAssemblies()) {
    if (!sub) continue;
    if (subAssemblies) subAssemblies->push_back(sub);
    sub->CollectComponentDocuments(parts, subAssemblies);
  }
}

void AssemblyDoc::CollectAllConfigurationsComponentDocuments(ComponentDocumentList& parts,
                                                             SubAssemblyList* subAssemblies) {
  // The same walk, but over every stored configuration at each level instead of the current one. A
  // wrapper listed by several configurations is therefore appended once for each of them.
  m_configurations.ForEach([&](AssemblyConfigInterface& configuration) {
    parts.insert(parts.end(), configuration.GetPartWrappers().begin(), configuration.GetPartWrappers().end());
    for (AssemblyInterface* sub : configuration.GetSubAssemblies()) {
      if (!sub) continue;
      if (subAssemblies) subAssemblies->push_back(sub);
      sub->CollectAllConfigurationsComponentDocuments(parts, subAssemblies);
    }
  });
}

// Stays on this assembly's own level and does not descend. Both lists are appended to, and the
// sub-assembly entries are copied as they are, without a test for null.
void AssemblyDoc::CollectDirectComponentDocuments(ComponentDocumentList& parts, SubAssemblyList* subAssemblies) {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (!configuration) return;
  parts.insert(parts.end(), configuration->GetPartWrappers().begin(), configuration->GetPartWrappers().end());
  if (subAssemblies)
    subAssemblies->insert(subAssemblies->end(), configuration->GetSubAssemblies().begin(),
                          configuration->GetSubAssemblies().end());
}

// Looks only at the direct parts. The sort covers the whole list, including entries the caller had
// already put in.
void AssemblyDoc::CollectOverriddenParts(ComponentDocumentList& parts) {
  ComponentDocumentList direct;
  CollectDirectComponentDocuments(direct, nullptr);
  for (ModelInterface* component : direct) {
    auto* part = PartWrapperOf(component);
    if (part && part->IsComponentPart() && part->IsPartOverride()) parts.push_back(component);
    SortComponentsByName(parts);
  }
}

void AssemblyDoc::CollectComponentsByKind(ComponentDocumentList& costed, ComponentDocumentList& uncosted,
                                          ComponentDocumentList& purchased, bool sort) {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (!configuration) return;
  // Distinct parts, so that a part used several times is costed once; the second list holds the parts
  // with their own or taken-over values, the third the Partshelf parts.
  for (ModelInterface* element : configuration->GetDistinctParts()) {
    auto* part = PartWrapperOf(element);
    if (!part) continue;
    // The override is tested first and wins over the costing mode: an overridden part in mode 1
    // goes to purchased, not to uncosted. Each part thus lands in exactly one list.
    if (part->IsPartOverride())
      purchased.push_back(part);
    else if (part->GetCostingMode() == 1 || part->GetCostingMode() == 2)
      uncosted.push_back(part);
    else
      costed.push_back(part);
  }
  // The lists are appended to, so sorting also reorders whatever the caller had in them.
  if (!sort) return;
  SortComponentsByName(costed);
  SortComponentsByName(uncosted);
  SortComponentsByName(purchased);
}

void AssemblyDoc::GetAllComponents(ComponentDocumentList& components) {
  // Replaces the caller's list, where the Collect methods append. Without a current configuration
  // the list is left as it was.
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent())
    components = configuration->GetDistinctParts();
}

void AssemblyDoc::SelectComponent(ModelInterface* component) {
  if (!component) return;
  CComPtr<Morvhost::IComponent> host;
  host.Attach(component->GetHostComponent());
  VARIANT_BOOL done = VARIANT_FALSE;
  if (host) host->Select(VARIANT_TRUE, nullptr, 0, &done);
}

void AssemblyDoc::ClearSelection() {
  if (CComPtr<Morvhost::IModelDocument> document = HostDocument()) document->ClearSelection(VARIANT_TRUE);
}

void AssemblyDoc::ClearHostSelection() { ClearSelection(); }

void AssemblyDoc::SelectHostEntities(const std::vector<CComPtr<IUnknown>>& objects) {
  ::SelectHostEntitiesByArray(HostDocument(), objects);
}

void AssemblyDoc::SelectFeature(IUnknown* feature, int32_t append, int32_t) {
  if (!feature) return;
  // Only the value 1 adds to the present selection; any other value replaces it.
  if (append != 1) ClearSelection();
  SelectHostEntities({CComPtr<IUnknown>(feature)});
}

std::vector<CComPtr<IUnknown>> AssemblyDoc::GetEntityCollection(int number) {
  std::vector<CComPtr<IUnknown>> objects;
  // No lists bound yet means an empty result, the same as an empty collection.
  if (!m_entityLists) return objects;
  for (const CComPtr<IDispatch>& object : m_entityLists->GetCollection(number)) objects.emplace_back(object.p);
  return objects;
}

void AssemblyDoc::SelectEntityCollection(int number) {
  std::vector<CComPtr<IUnknown>> objects = GetEntityCollection(number);
  // The host raises 5 for its own selection change: that is no edit of the assembly.
  SuppressOneScope quiet(m_suppressor, 5);
  // The suppression lasts until the method returns, so it covers both the clearing and the new
  // selection.
  ClearSelection();
  SelectHostEntities(objects);
}

void AssemblyDoc::SelectEntities(int32_t, int32_t) { SelectEntityCollection(5); }

std::vector<CComPtr<IUnknown>> AssemblyDoc::CollectHostEntities() {
  std::vector<CComPtr<IUnknown>> objects;
  CComPtr<Morvhost::IModelDocument> document = HostDocument();
  CComPtr<Morvhost::ISelectionManager> selection;
  CComVariant array;
  // Anything but an array of dispatch pointers is treated as an empty selection, including the
  // empty variant.
  if (!document || FAILED(document->SelectionManager(&selection)) || !selection ||
      FAILED(selection->GetSelectedObjects(&array)) || array.vt != (VT_ARRAY | VT_DISPATCH))
    return objects;
  // The bounds start out as an empty range, so the loop does not run if they cannot be read. The
  // upper bound is inclusive: 0 and 2 mean three elements.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array.parray, 1, &lower);
  SafeArrayGetUBound(array.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    // SafeArrayGetElement returns a counted reference. The pointer is declared inside the loop so
    // that it is empty for each element and releases its reference at the end of each pass.
    CComPtr<IDispatch> item;
    if (SUCCEEDED(SafeArrayGetElement(array.parray, &i, &item)) && item) objects.emplace_back(item.p);
  }
  return objects;
}

std::list<WeldFeatureInterface*>& AssemblyDoc::GetWeldFeatures() {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  // The reference leads straight into the configuration's own list: changes by the caller change
  // the data, and it must not be kept beyond the life of that configuration.
  return configuration ? configuration->GetWeldFeatures() : AsmNoWeldFeatures();
}

AssemblyFeatureList& AssemblyDoc::GetAssemblyFeatures() {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  return configuration ? configuration->GetAssemblyFeatures() : AsmNoAssemblyFeatures();
}

// This and the instance queries that follow look at the current configuration only. Without one
// they answer 0 or an empty list, which a caller cannot tell from a component that is not used.
int32_t AssemblyDoc::GetComponentQuantity(ModelInterface* component) {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  return configuration ? configuration->GetInstanceCount(component) : 0;
}

std::vector<ModelInterface*> AssemblyDoc::GetRepeatedInstances(ModelInterface* part) {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  return configuration ? configuration->GetRepeatedInstances(part) : std::vector<ModelInterface*>();
}

int32_t AssemblyDoc::GetSubAssemblyInstanceCount(AssemblyInterface* subAssembly) {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  return configuration ? configuration->GetSubAssemblyInstanceCount(subAssembly) : 0;
}

int32_t AssemblyDoc::GetTopLevelPartInstanceCount(ModelInterface* part) {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  return configuration ? configuration->GetTopLevelPartInstanceCount(part) : 0;
}

SubAssemblyList AssemblyDoc::GetTopLevelSubAssemblies() {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  return configuration ? configuration->GetTopLevelSubAssemblies() : SubAssemblyList();
}

ComponentDocumentList AssemblyDoc::GetTopLevelParts() {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  return configuration ? configuration->GetTopLevelParts() : ComponentDocumentList();
}

void AssemblyDoc::RefreshSubAssemblyLists(AssemblyInterface* assembly) {
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent())
    configuration->RefreshSubAssemblyLists(assembly);
}

void AssemblyDoc::RefreshTopLevelPartLists(AssemblyInterface* assembly) {
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent())
    configuration->RefreshTopLevelPartLists(assembly);
}

void AssemblyDoc::RefreshComponentLists(AssemblyInterface* assembly) {
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent())
    configuration->RefreshComponentLists(assembly);
}

// Only ever sets found to true and never resets it, so the caller has to start it at false and may
// carry it across several lists. The search stops at the first part that carries no instance mark,
// needs recalculation and has no configuration cost.
void AssemblyDoc::HasUncostedPart(const ComponentDocumentList& components, bool& found) {
  for (ModelInterface* component : components) {
    auto* part = PartWrapperOf(component);
    if (part && !part->GetInstanceMark() && part->NeedsRecalculation() && !part->HasConfigurationCost()) {
      found = true;
      return;
    }
  }
}

bool AssemblyDoc::ComponentsNeedRecalculation(const ComponentDocumentList& components) {
  bool found = false;
  HasUncostedPart(components, found);
  // The exclusion flag is enough by itself, even when the list is empty or each part in it is
  // costed.
  return found || m_exclusionFlag;
}

// ---- cost values ----

void AssemblyDoc::SetComponentCost(double value, int32_t source) {
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent())
    configuration->SetComponentCost(value, source);
}

double AssemblyDoc::GetComponentCost(int32_t source) {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (!configuration) return 0.0;
  // Only these three sources are passed on. A result of 0.0 may mean no configuration, another
  // source or a real cost of zero; HasEnteredCost, HasPropertyCost and HasPurchasedTableCost tell
  // whether there is a value.
  switch (source) {
    case AssemblyCostEntered:
    case AssemblyCostProperty:
    case AssemblyCostPurchasedTable: return configuration->GetComponentCost(source);
    default: return 0.0;
  }
}

bool AssemblyDoc::HasEnteredCost() {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  return configuration && configuration->HasEnteredCost();
}

bool AssemblyDoc::HasPurchasedTableCost() {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  return configuration && configuration->HasPurchasedTableCost();
}

bool AssemblyDoc::HasPropertyCost() {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  return configuration && configuration->HasPropertyCost();
}

void AssemblyDoc::SetPurchasedTableCost(double value) {
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent())
    configuration->SetPurchasedTableCost(value);
}

void AssemblyDoc::SetPropertyCost(double value) {
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent()) configuration->SetPropertyCost(value);
}

void AssemblyDoc::SetComponentCostFromSource(ModelInterface* component, double value, int32_t source) {
  if (AssemblyConfigInterface* configuration = m_configurations.GetCurrent())
    configuration->SetComponentCostFromSource(component, value, source);
}

// The kind narrows only the first term; the other three are added in full whatever it is. With 10
// for the kind and 25, 5 and 8 for the rest, the result is 48. Adding up the results for several
// kinds would therefore count the other 38 once for each kind.
double AssemblyDoc::GetOperationsCost(int32_t kind) {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (!configuration) return 0.0;
  return configuration->GetCustomOperationsCost(kind) + configuration->GetWeldFeaturesCost() +
         configuration->GetCustomOperationsChildValue() + configuration->GetDistinctWeldSetupsCost();
}

bool AssemblyDoc::ApplyTemplate(const CString& path, bool keepValues, bool) {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  // False stands both for a missing configuration and for a template that the configuration did
  // not accept.
  return configuration && configuration->ApplyTemplate(path, keepValues);
}

// The path is written to the argument, which is also returned so that the call can be used inside
// an expression. Without a configuration any earlier content is replaced by an empty string.
CString& AssemblyDoc::GetConfigurationTemplatePath(CString& path) {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  return path = configuration ? configuration->GetRequestedTemplatePath() : CString();
}

CString& AssemblyDoc::GetMiniTemplatePath(CString& path) {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  return path = configuration ? configuration->GetMiniTemplatePath() : CString();
}

// ---- marks and names ----

namespace {

// Stricter than AsmSameObject: equal pointers match at once, but different ones match only if the
// host confirms it. There is no fallback to COM identity, so without an application two different
// pointers count as different objects.
bool AsmSameHostObject(IUnknown* a, IUnknown* b) {
  if (a == b) return true;
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  long same = 0;
  return app && SUCCEEDED(app->IsSame(a, b, &same)) && same == 1;
}

}  // namespace

// The host may hand out a new proxy for the same component: marks follow the host's same-object query.
void AssemblyDoc::MarkHostObject(IUnknown* object) {
  if (!object) return;
  // An object already in the list has its flag set again instead of getting a second entry. Each
  // comparison of different pointers may ask the host, so the cost grows with the length of the
  // list.
  for (auto& [marked, flag] : m_componentFlags)
    if (AsmSameHostObject(marked, object)) {
      flag = true;
      return;
    }
  // The entry holds a counted reference, which keeps the object alive for later comparisons.
  m_componentFlags.emplace_back(CComPtr<IUnknown>(object), true);
}

bool AssemblyDoc::IsHostObjectMarked(IUnknown* object) {
  if (!object) return false;
  // The first matching entry decides, whether its flag is set or not. An object without an entry
  // is unmarked.
  for (const auto& [marked, flag] : m_componentFlags)
    if (AsmSameHostObject(marked, object)) return flag;
  return false;
}

void AssemblyDoc::SortComponentsByName(ComponentDocumentList& components) {
  // Lower-cased names are compared as the user sees them, each name lower-cased once into one block of
  // units; the sort moves small keys, not strings. Wrappers that are no parts keep their place relative to
  // their neighbours: with one among them the list's own merge sort decides, as it always did. The buffers
  // are the assembly's, kept from the last sort (taken out while in use, so that a sort the names' reads
  // might start makes its own).
  NameSortSpace space = std::move(m_nameSortSpace);
  std::vector<ModelInterface*>& entries = space.entries;
  entries.assign(components.begin(), components.end());
  const size_t count = entries.size();
  std::u16string& names = space.names;
  names.clear();
  std::vector<uint32_t>& starts = space.starts;  // name i is names[starts[i], starts[i + 1])
  starts.clear();
  starts.reserve(count + 1);
  std::vector<char>& isPart = space.isPart;
  isPart.assign(count, 0);
  // Each key takes its name's first four units as the name is gathered, so that a sort whose names
  // differ there never reads them again.
  std::vector<mrv::UnitKey>& keys = space.keys;
  keys.resize(count);
  bool onlyParts = true;
  CString name;
  for (uint32_t i = 0; i < count; ++i) {
    starts.push_back(static_cast<uint32_t>(names.size()));
    keys[i] = {0, i};
    // Wrappers that are no parts add nothing to the block, so their name range is empty and their
    // key stays 0.
    isPart[i] = PartWrapperOf(entries[i]) != nullptr;
    if (!isPart[i]) {
      onlyParts = false;
      continue;
    }
    name.Empty();
    // MakeLower works on the string that GetName filled, so name itself is lower-cased when it is
    // appended next. The wrapper's own name must not be changed by this.
    entries[i]->GetName(name).MakeLower();
    names.append(name.view());
    keys[i].head = mrv::UnitHead(name.view(), 0);
  }
  // The closing offset gives the last name its end. For "bolt" and "arm" the block is "boltarm"
  // and the starts are 0, 4 and 7, so name 1 runs from 4 up to 7.
  starts.push_back(static_cast<uint32_t>(names.size()));
  // The views point into the block, which must not grow or move while a sort is using them.
  const auto nameOf = [&](size_t i) {
    return std::u16string_view(names).substr(starts[i], starts[i + 1] - starts[i]);
  };

  // The list's nodes stay where they are and only their pointers are rewritten in sorted order.
  // Names were read from entries, so overwriting the list loses nothing.
  auto slot = components.begin();
  if (!onlyParts) {
    std::list<uint32_t> merged;
    for (uint32_t i = 0; i < count; ++i) merged.push_back(i);
    // A pair with a wrapper that is no part compares as equal in both directions, which makes the
    // merge leave the two in their present order.
    merged.sort([&](uint32_t a, uint32_t b) { return isPart[a] && isPart[b] && nameOf(a) < nameOf(b); });
    for (uint32_t index : merged) *slot++ = entries[index];
  } else {
    // Equal names keep the list's order, as the stable sort of the names did.
    mrv::SortStablyByTexts(keys, 1, [&](uint32_t i, size_t) { return nameOf(i); }, space.sort, true);
    for (const mrv::UnitKey& key : keys) *slot++ = entries[key.index];
  }
  // Given back only at the end, so that the next sort can reuse the memory already allocated.
  m_nameSortSpace = std::move(space);
}

void AssemblyDoc::RefreshTreeItems(int32_t, int32_t, int32_t) {
  if (!m_costingTree) return;
  // The pair acts on the whole tree, whatever the three arguments hold.
  m_costingTree->SuspendUpdates();
  m_costingTree->ResumeUpdates();
}

// Both flags are only ever set to true, so they gather what was found on all levels and must start
// as false. Both true means that the part carries the assembly option in one place and lacks it in
// another. Names are compared with case here, unlike in CountInstancesByName.
void AssemblyDoc::FindPartMarks(ModelInterface* part, bool& marked, bool& unmarked) {
  if (!part) return;
  CString name;
  part->GetName(name);
  for (ModelInterface* top : GetTopLevelParts()) {
    CString topName;
    if (!top || top->GetName(topName) != name) continue;
    if (top->GetAssemblyOption())
      marked = true;
    else
      unmarked = true;
    // One match by name settles this level; the sub-assemblies are still searched.
    break;
  }
  for (AssemblyInterface* sub : GetTopLevelSubAssemblies())
    if (sub) sub->FindPartMarks(part, marked, unmarked);
}

void AssemblyDoc::FilterCostableParts(ComponentDocumentList& parts) {
  for (auto it = parts.begin(); it != parts.end();) {
    auto* part = PartWrapperOf(*it);
    // Clears the result of an earlier run before the marks are looked up again.
    if (part) part->SetCheckMark(false);
    bool marked = false, unmarked = false;
    FindPartMarks(*it, marked, unmarked);
    // A part marked wherever it was found leaves the list. One marked at the top but unmarked in a
    // sub-assembly stays and gets the check mark. One that is unmarked throughout, or not found at
    // all, stays without it.
    if (marked && !unmarked) {
      // Erasing returns the next element, so the iterator must not be advanced again in this pass.
      it = parts.erase(it);
      continue;
    }
    if (marked && unmarked && part) part->SetCheckMark(true);
    ++it;
  }
}

ModelInterface* AssemblyDoc::ResolvePartWrapper(ModelInterface* part) {
  return ResolvePartWrapperIn(PartResolvingConfiguration(), part);
}

// The parts are resolved against the project's assembly, not this wrapper, so that a nested
// assembly comes to the same part wrappers as the one on show.
AssemblyConfigInterface* AssemblyDoc::PartResolvingConfiguration() {
  WeldmentPrj* project = GetWeldmentPrj();
  AssemblyInterface* assembly = project ? project->GetAssembly(false) : nullptr;
  return assembly ? assembly->GetCurrentConfiguration() : nullptr;
}

PartInterface* AssemblyDoc::CostedPartOf(ModelInterface* found) {
  PartInterface* part = found ? found->AsPart() : nullptr;
  // A part wrapper without a current configuration has no cost data to offer and counts as not
  // found.
  return part && part->GetCurrentConfiguration() ? part : nullptr;
}

ModelInterface* AssemblyDoc::ResolvePartWrapperIn(AssemblyConfigInterface* configuration, ModelInterface* part) {
  if (!configuration || !part) return part;
  ModelInterface* found = configuration->FindPartOf(part);
  // The counterpart replaces the given part only when it can supply cost data. Otherwise the
  // caller gets its own pointer back, so the result is null only if the argument was.
  return CostedPartOf(found) ? found : part;
}

void AssemblyDoc::SetAssemblyOptionOnComponents(AssemblyInterface* assembly, bool option) {
  if (!assembly) return;
  // Only the direct level is walked here; anything deeper is left to each sub-assembly's own
  // SetAssemblyOption.
  for (ModelInterface* part : assembly->GetTopLevelParts())
    if (part) part->SetAssemblyOption(option);
  for (AssemblyInterface* sub : assembly->GetTopLevelSubAssemblies())
    if (sub) sub->SetAssemblyOption(option);
}

void AssemblyDoc::ApplyPageValueToPart(const CString& name, double value) {
  ComponentDocumentList components;
  GetAllComponents(components);
  WeldmentPrj* project = GetWeldmentPrj();
  for (ModelInterface* component : components) {
    CString componentName;
    // The value is stored in the project under the name, and only if a component of that name
    // exists, ignoring case. A name that matches nothing changes nothing.
    if (project && component && component->GetName(componentName).CompareNoCase(name) == 0)
      project->SetPageValue(name, value);
  }
}

bool AssemblyDoc::OpenAsDocument(bool open) {
  if (!open || !m_sink) return false;
  WeldmentPrj* project = GetWeldmentPrj();
  CComPtr<Morvhost::IMorvApp> app;
  if (project) app.Attach(project->GetHostApplication());
  CComPtr<Morvhost::IModelDocument> document = HostDocument();
  CComBSTR title;
  if (!app || !document || FAILED(document->GetTitle(&title.m_str))) return false;
  long errors = 0, warnings = 0;
  CComPtr<Morvhost::IModelDocument> opened;
  app->OpenDoc(title, 0, 0, CComBSTR(u""), &errors, &warnings, &opened);
  // Success is judged by the document returned, not by the error and warning numbers.
  if (!opened) return false;
  // A nested assembly may refer to another configuration than the one its document opens with. The
  // referenced one is then shown, so that the user sees what this assembly uses. A failure to
  // switch does not change the result, since the document is open.
  if (m_isNested && m_hostComponent) {
    CComBSTR referenced;
    CComPtr<Morvhost::IConfiguration> active;
    CComBSTR activeName;
    m_hostComponent->GetReferencedConfiguration(&referenced.m_str);
    if (SUCCEEDED(opened->GetActiveConfiguration(&active)) && active) active->GetName(&activeName.m_str);
    const CString wanted = referenced.m_str ? CString(referenced.m_str) : CString();
    // An empty referenced name leaves the shown configuration alone, and one that is already
    // active is not shown again.
    if (!wanted.IsEmpty() && wanted != (activeName.m_str ? CString(activeName.m_str) : CString())) {
      VARIANT_BOOL done = VARIANT_FALSE;
      opened->ShowConfiguration(CComBSTR(wanted), &done);
    }
  }
  return true;
}

// Multiplies down the levels: two direct instances plus a sub-assembly used three times, with four
// of the part in each, give 2 + 3 * 4 = 14. Instances are matched by name without regard to case,
// so different wrappers of the same name count together.
int32_t AssemblyDoc::CountInstancesByName(ModelInterface* part) {
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (!part || !configuration) return 0;
  CString wanted;
  part->GetName(wanted);
  int32_t count = 0;
  for (ModelInterface* model : configuration->GetTopLevelParts()) {
    CString name;
    if (model && model->GetName(name).CompareNoCase(wanted) == 0)
      count += configuration->GetTopLevelPartInstanceCount(model);
  }
  for (AssemblyInterface* sub : configuration->GetTopLevelSubAssemblies())
    if (sub && sub != this) count += configuration->GetSubAssemblyInstanceCount(sub) * sub->CountInstancesByName(part);
  return count;
}

void AssemblyDoc::ShowInPane(const CString& name, bool partshelf) {
  // The update is marked as pending and the change announced before the page value is set.
  SetUpdatePending(1);
  AssemblyChanged(this);
  ShowPartInPane(name, partshelf);
}

void AssemblyDoc::ShowPartInPane(const CString& name, bool partshelf) {
  WeldmentPrj* project = GetWeldmentPrj();
  if (!project || name.IsEmpty()) return;
  ComponentDocumentList parts;
  // Parts on all levels are searched. If several carry the name, the same value is simply set
  // again under it; if none does, the project is left as it was.
  CollectComponentDocuments(parts, nullptr);
  for (ModelInterface* part : parts) {
    CString partName;
    if (part && part->GetName(partName).CompareNoCase(name) == 0) project->SetPageValue(name, partshelf ? 1.0 : 0.0);
  }
}

}  // namespace Weldment
