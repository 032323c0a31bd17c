// The assembly wrapper's walk of the host component tree into part and sub-assembly records, the
// component key, and the selection of components by name.
#include "AssemblyDoc.h"

#include <algorithm>
#include <utility>

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "mvuTextHelpers.h"

#include "host/AddinInterfaces.h"

namespace Weldment {

namespace {

// A name such as "Frame-1/Bracket-2" carries its parents before the last slash, and only
// "Bracket-2" is returned. A name without a slash comes back whole.
CString AsmShortName(const CString& name) {
  const int slash = name.ReverseFind(u'/');
  return slash < 0 ? name : name.Mid(slash + 1);
}

// The instance suffix ("-2") is cut off, when there is one.
CString AsmCutInstance(const CString& name) {
  // Only the last dash counts, so "Plate-10-2" becomes "Plate-10" and keeps the dash that belongs
  // to the name.
  const int dash = name.ReverseFind(u'-');
  return dash < 0 ? name : name.Left(dash);
}

// Callers make the host call inside the argument list. The text is taken by reference, so the body
// sees what that call stored, whichever argument is evaluated first. A failed call or a null
// string gives an empty text.
CString AsmBstrText(HRESULT hr, const CComBSTR& text) { return SUCCEEDED(hr) && text.m_str ? CString(text.m_str) : CString(); }

std::vector<CComPtr<Morvhost::IComponent>> AsmChildrenOf(Morvhost::IComponent* component) {
  std::vector<CComPtr<Morvhost::IComponent>> children;
  CComVariant array;
  // Anything but a plain array of dispatch pointers is treated as no children, so the array is not
  // touched unless its element type is known.
  if (!component || FAILED(component->GetChildren(&array)) || array.vt != (VT_ARRAY | VT_DISPATCH)) return children;
  // These starting values make the loop below run zero times if the bounds cannot be read. The
  // upper bound is inclusive: bounds 0 and 2 mean three elements.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array.parray, 1, &lower);
  SafeArrayGetUBound(array.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (FAILED(SafeArrayGetElement(array.parray, &i, &item)) || !item) continue;
    CComQIPtr<Morvhost::IComponent> child(item);
    // An element without the component interface is left out, so the result can be shorter than
    // the count the host reports.
    if (child) children.emplace_back(child.p);
  }
  return children;
}

// Answers false when the configuration is null, lacks the second interface or refuses the call;
// only a flag actually read as set counts as simplified.
bool AsmConfigurationSimplified(Morvhost::IConfiguration* configuration) {
  CComQIPtr<Morvhost::IConfiguration2> second(configuration);
  VARIANT_BOOL flag = VARIANT_FALSE;
  return second && SUCCEEDED(second->GetConfigurationFlag(&flag)) && flag != VARIANT_FALSE;
}

}  // namespace

// "Frame-1/Bracket-2" in configuration "Default" gives "Bracket [Default]" with the instance cut
// and "Bracket-2 [Default]" without. With the cut, the instances of one part in one configuration
// share a key, and the lookups by display name rely on that to find them together.
CString AssemblyDoc::MakeComponentKey(const CString& name, const CString& configuration, bool cutInstance) {
  // The short name first: cutting first would take a parent's instance suffix for the part's.
  CString key = AsmShortName(name);
  if (cutInstance) key = AsmCutInstance(key);
  return key + u" [" + configuration + u"]";
}

// What one pass needs to know about a component. The defaults stand when a host call fails: type 0
// then means that no document type is known, and state 0 is the one AsmPartRecord records as
// suppressed.
struct AssemblyDoc::ComponentFacts {
  CComPtr<Morvhost::IModelDocument> model;
  CString name;
  long childCount = 0;
  long type = 0;
  bool excluded = false;
  short state = 0;
  CString referencedConfiguration;
  CString selectionName;
};

// Besides its result, this sets m_componentsUnavailable, m_rootComponentName and m_documentTitle,
// which the later passes build on. An early return leaves the members not yet reached at their
// former values.
AssemblyDoc::RootComponent AssemblyDoc::ReadRootComponent(const CString& configurationName) {
  RootComponent result;
  CComPtr<Morvhost::IModelDocument> document = HostDocument();
  if (!document) return result;
  CComPtr<Morvhost::IConfigurationManager> manager;
  if (FAILED(document->ConfigurationManager(&manager)) || !manager) return result;
  CComPtr<Morvhost::IConfiguration> configuration;
  // An empty name stands for the active configuration.
  if (!configurationName.IsEmpty())
    document->GetConfigurationByName(CComBSTR(configurationName), &configuration);
  else
    manager->GetActiveConfiguration(&configuration);
  if (!configuration) return result;
  // This assignment resets the flag for the walk. ReadComponentFacts can only raise it afterwards,
  // so the root has to be read before any child.
  m_componentsUnavailable = AsmConfigurationSimplified(configuration);
  if (m_componentsUnavailable) return result;
  if (FAILED(configuration->GetRootComponent(&result.root)) || !result.root) return result;
  CComBSTR rootName;
  result.rootName = AsmBstrText(result.root->GetName(&rootName.m_str), rootName);
  m_rootComponentName = result.rootName;
  CComBSTR title;
  m_documentTitle = AsmBstrText(document->GetTitle(&title.m_str), title);
  result.root->GetChildrenCount(&result.childCount);
  return result;
}

// Rebuilds the part, sub-assembly, excluded and missing lists from the host. Both exits return
// true; whether the walk took place is told by m_componentsNotWalked.
bool AssemblyDoc::ScanComponents() {
  m_componentsNotWalked = false;
  m_missingComponents.clear();
  m_excludedPartNames.clear();
  CComPtr<Morvhost::IModelDocument> document = HostDocument();
  if (CComQIPtr<Morvhost::IAssemblyDocument> assembly{document}) {
    if (const auto& queries = HostQueries(); queries) m_componentsNotWalked = queries->AreComponentsNotAvailable(document);
    if (m_componentsNotWalked) {
      // On this exit m_partRecords and m_subAssemblyRecords keep the last walk's contents; only
      // the excluded and missing lists are emptied.
      m_excludedComponents.clear();
      return true;
    }
  }
  {
    // The last walk's records keep their host components until this walk has asked for them again, so
    // that the host hands out the objects it has instead of making every one anew.
    const std::vector<AssemblyComponentRecord> lastParts = std::exchange(m_partRecords, {});
    // The old lists need named locals: an unnamed result of the exchange would release its host
    // components at the end of the statement, before the new walk starts.
    const std::vector<AssemblySubAssemblyRecord> lastSubAssemblies = std::exchange(m_subAssemblyRecords, {});
    const std::vector<ExcludedComponent> lastExcluded = std::exchange(m_excludedComponents, {});
    // The inner call runs first and supplies both the sub-assembly children and
    // m_rootComponentName, which the outer call uses.
    CollectTopLevelSubAssemblies(CollectTopLevelParts(CString()));
  }
  // Both passes add to the missing list, so the message waits until they are done and names
  // everything at once.
  ReportMissingComponents();
  return true;
}

// First pass: records the parts directly under the root and returns the children whose document
// type is above 1 for the second pass. An excluded sub-assembly is still returned here;
// AddSubAssemblyRecords drops it.
std::vector<CComPtr<Morvhost::IComponent>> AssemblyDoc::CollectTopLevelParts(const CString& configurationName) {
  m_partRecords.clear();
  std::vector<CComPtr<Morvhost::IComponent>> subAssemblies;
  RootComponent root = ReadRootComponent(configurationName);
  if (root.childCount == 0 || !root.root) return subAssemblies;
  const std::vector<CComPtr<Morvhost::IComponent>> children = AsmChildrenOf(root.root);
  m_partRecords.reserve(children.size());
  for (const CComPtr<Morvhost::IComponent>& child : children)
    if (AddPartRecord(child, CString(), root.rootName, root.rootName) > 1) subAssemblies.push_back(child);
  return subAssemblies;
}

void AssemblyDoc::CollectTopLevelSubAssemblies(const std::vector<CComPtr<Morvhost::IComponent>>& children) {
  // Cleared before the test for an empty list, so that an assembly which has lost its last
  // sub-assembly keeps no old records.
  m_subAssemblyRecords.clear();
  // The children come from the parts' pass, under the root it read (m_rootComponentName).
  if (children.empty()) return;
  // The assembly's own document heads the stack: a sub-assembly that contains it is not walked again.
  std::vector<CString> documentStack;
  CComPtr<Morvhost::IModelDocument> document = HostDocument();
  CComBSTR path;
  // A document without a path adds an empty entry. It matches nothing, because
  // AddSubAssemblyRecords compares only paths that are not empty.
  if (document) documentStack.push_back(AsmBstrText(document->GetPathName(&path.m_str), path));
  for (const CComPtr<Morvhost::IComponent>& child : children)
    AddSubAssemblyRecords(child, CString(), m_rootComponentName, m_rootComponentName, nullptr, documentStack);
}

// The component must not be null, as it is used unchecked; AsmChildrenOf hands out only non-null
// ones.
AssemblyDoc::ComponentFacts AssemblyDoc::ReadComponentFacts(Morvhost::IComponent* component,
                                                            const CString& parentSelection,
                                                            const CString& assemblyName) {
  ComponentFacts facts;
  if (FAILED(component->GetModelDoc(&facts.model))) facts.model.Release();
  CComBSTR name;
  facts.name = AsmBstrText(component->GetName(&name.m_str), name);
  component->GetChildrenCount(&facts.childCount);
  if (facts.model) facts.model->GetType(&facts.type);
  // An assembly reporting no children may have a simplified configuration rather than be empty,
  // which is noted for the whole walk. Type 2 can only have been read from a document, so the
  // model is not null here.
  if (facts.type == 2 && facts.childCount == 0) {
    CComPtr<Morvhost::IConfiguration> active;
    if (SUCCEEDED(facts.model->GetActiveConfiguration(&active)) && AsmConfigurationSimplified(active))
      m_componentsUnavailable = true;
  }
  facts.excluded = IsComponentExcludedByName(facts.name);
  component->GetSuppression(&facts.state);
  CComBSTR configuration;
  facts.referencedConfiguration = AsmBstrText(component->GetReferencedConfiguration(&configuration.m_str), configuration);
  // The selection name in one block sized beforehand: grown piece by piece, each component's name was
  // moved to larger blocks twice or three times.
  const int slash = facts.name.ReverseFind(u'/');
  // For "Frame-1/Bracket-2" the slash is at 7 and the length is 17, which leaves 9 for
  // "Bracket-2". Without a slash the position is -1 and the whole name counts. Under the parent
  // selection "Frame-1@Main" and the assembly name "Frame" the result is
  // "Frame-1@Main/Bracket-2@Frame".
  const int shortLength = facts.name.GetLength() - (slash + 1);
  facts.selectionName.Preallocate(parentSelection.GetLength() + 1 + shortLength + 1 + assemblyName.GetLength());
  facts.selectionName = parentSelection;
  if (!parentSelection.IsEmpty()) facts.selectionName += u'/';
  facts.selectionName += facts.name.GetString() + slash + 1;
  facts.selectionName += u'@';
  facts.selectionName += assemblyName;
  return facts;
}

namespace {

// Turns the suppression state into three flags. State 0 is suppressed, 1 and 4 are lightweight,
// and 2 and 3 set neither. A missing document makes the record unavailable only for 2 and 3, since
// in the other states its absence does not show that the file failed to open.
AssemblyComponentRecord AsmPartRecord(Morvhost::IComponent* component, const CComPtr<Morvhost::IModelDocument>& model,
                                      CString name, CString selectionName, const CString& path, CString configuration,
                                      short state) {
  AssemblyComponentRecord record;
  record.modelDocument = model;
  record.component = component;
  record.name = std::move(name);
  record.selectionName = std::move(selectionName);
  record.path = path;
  record.referencedConfiguration = std::move(configuration);
  record.suppressed = state == 0;
  record.lightweight = state == 1 || state == 4;
  // A resolved component always has its document; without one the file could not be opened.
  record.unavailable = !model && (state == 2 || state == 3);
  return record;
}

}  // namespace

// Returns the document type whether or not a record was made, because the caller uses it to pick
// the children for the sub-assembly pass.
long AssemblyDoc::AddPartRecord(Morvhost::IComponent* component, const CString& parentSelection,
                                const CString& assemblyName, const CString& path) {
  ComponentFacts facts = ReadComponentFacts(component, parentSelection, assemblyName);
  const bool library = IsHostExcludedComponent(component);
  // A component whose document cannot be had stays at type 0. If it has no children and is not
  // suppressed it is taken for a part, so that a missing file still gets a record and can be
  // reported.
  const bool partLike = facts.type == 1 || (facts.type == 0 && !facts.model && facts.childCount == 0 && facts.state != 0);
  if (partLike && facts.excluded && !library) {
    const CString key = MakeComponentKey(facts.name, facts.referencedConfiguration, true);
    NoteExcludedPart(key);
    NoteExcludedComponent(key, facts.selectionName, component);
  }
  if (!partLike || facts.excluded || library) return facts.type;
  // The name is copied while the other strings are moved, because the missing list below may still
  // need it.
  m_partRecords.push_back(AsmPartRecord(component, facts.model, facts.name, std::move(facts.selectionName), path,
                                        std::move(facts.referencedConfiguration), facts.state));
  if (m_partRecords.back().unavailable) m_missingComponents.push_back(facts.name);
  return facts.type;
}

// Second pass, recursive: files each component under the nearest recorded sub-assembly above it. A
// null parent means there is none, as at the top level. The document stack is shared by the whole
// recursion and must be left as it was found.
void AssemblyDoc::AddSubAssemblyRecords(Morvhost::IComponent* component, const CString& parentSelection,
                                        const CString& assemblyName, const CString& path,
                                        AssemblySubAssemblyRecord* parent, std::vector<CString>& documentStack) {
  ComponentFacts facts = ReadComponentFacts(component, parentSelection, assemblyName);
  // Returning here drops the whole branch: nothing below an excluded sub-assembly is recorded or
  // noted.
  if (facts.excluded) {
    if (facts.type == 1) {
      const CString key = MakeComponentKey(facts.name, facts.referencedConfiguration, true);
      NoteExcludedPart(key);
      NoteExcludedComponent(key, facts.selectionName, component);
    }
    return;
  }

  // WalkOnly makes no record but still visits the children, which then go to the same parent.
  // Without a document the choice rests on the rest of the facts: with children it is a
  // sub-assembly, without them a part, or nothing when suppressed.
  enum class Decision { Part, SubAssembly, WalkOnly, Nothing } decision = Decision::WalkOnly;
  if (facts.type == 1)
    decision = Decision::Part;
  else if (facts.type == 0 && facts.model)
    decision = Decision::WalkOnly;
  else if (facts.type == 0)
    decision = facts.childCount == 0 ? (facts.state == 0 ? Decision::Nothing : Decision::Part) : Decision::SubAssembly;
  else if (facts.type == 2)
    decision = Decision::SubAssembly;

  AssemblySubAssemblyRecord* childParent = parent;
  if (decision == Decision::Nothing) return;
  if (decision == Decision::Part) {
    // Parts directly under the root have no parent here and were already recorded by
    // AddPartRecord.
    if (parent) {
      parent->parts.push_back(AsmPartRecord(component, facts.model, facts.name, facts.selectionName, path,
                                            facts.referencedConfiguration, facts.state));
      if (parent->parts.back().unavailable) m_missingComponents.push_back(facts.name);
    }
  } else if (decision == Decision::SubAssembly) {
    AssemblySubAssemblyRecord record;
    record.modelDocument = facts.model;
    record.component = component;
    record.name = facts.name;
    record.selectionName = facts.selectionName;
    record.path = path;
    record.referencedConfiguration = facts.referencedConfiguration;
    if (parent) {
      parent->subAssemblies.push_back(std::move(record));
      // The pointer into the vector holds because this call finishes walking the children before a
      // sibling is appended, and only such an append could move the element.
      childParent = &parent->subAssemblies.back();
    } else {
      const auto& queries = HostQueries();
      // A top-level sub-assembly whose components the host cannot supply gets no record, and
      // childParent stays null.
      if (!(queries && facts.model && queries->AreComponentsNotAvailable(facts.model))) {
        m_subAssemblyRecords.push_back(std::move(record));
        childParent = &m_subAssemblyRecords.back();
      }
    }
  }
  if (facts.childCount == 0) return;

  // A document that contains itself, through any number of levels, is walked once.
  CString documentPath;
  if (facts.model) {
    CComBSTR text;
    documentPath = AsmBstrText(facts.model->GetPathName(&text.m_str), text);
    if (!documentPath.IsEmpty()) {
      // The stack holds only the documents open above this one, so a sub-assembly used twice side
      // by side is walked both times. On a match the record made above stays; only its children
      // are skipped.
      for (const CString& open : documentStack)
        if (open.CompareNoCase(documentPath) == 0) return;
      documentStack.push_back(documentPath);
    }
  }
  // For "Frame-1/Arm-2" under the path "Main\Frame-1", the children get the assembly name "Arm"
  // and the path "Main\Frame-1\Arm-2": the selection name wants the instance cut, the path keeps
  // it.
  const CString shortName = AsmShortName(facts.name);
  const CString childAssembly = AsmCutInstance(shortName);
  const CString childPath = path + u"\\" + shortName;
  for (const CComPtr<Morvhost::IComponent>& child : AsmChildrenOf(component))
    AddSubAssemblyRecords(child, facts.selectionName, childAssembly, childPath, childParent, documentStack);
  // Must mirror the condition of the push above, or an ancestor's entry would be removed.
  if (!documentPath.IsEmpty()) documentStack.pop_back();
}

// Looks the component up again by its full name. When the host cannot answer or does not find it,
// it counts as not excluded and stays in the walk.
bool AssemblyDoc::IsComponentExcludedByName(const CString& name) {
  const auto& queries = HostQueries();
  if (!queries) return false;
  CComQIPtr<Morvhost::IAssemblyDocument> assembly(HostDocument());
  CComPtr<Morvhost::IComponent> found;
  if (!assembly || FAILED(assembly->GetComponentByName(CComBSTR(name), &found)) || !found) return false;
  return queries->IsComponentExcluded(found);
}

// Keeps each key once, in the order found: "Bracket-1" and "Bracket-2" in the same configuration
// leave one entry, while NoteExcludedComponent keeps one for each component.
void AssemblyDoc::NoteExcludedPart(const CString& name) {
  if (std::find(m_excludedPartNames.begin(), m_excludedPartNames.end(), name) == m_excludedPartNames.end())
    m_excludedPartNames.push_back(name);
}

void AssemblyDoc::NoteExcludedComponent(const CString& key, const CString& selectionName,
                                        Morvhost::IComponent* component) {
  if (component) m_excludedComponents.push_back({key, selectionName, component});
}

bool AssemblyDoc::IsHostExcludedComponent(Morvhost::IComponent* component) {
  const auto& queries = HostQueries();
  return queries && component && queries->IsLibraryComponent(component);
}

void AssemblyDoc::ReportMissingComponents() {
  if (m_missingComponents.empty()) return;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return;
  CString names;
  // The separator goes before every name but the first, giving "A-1, B-1".
  for (const CString& name : m_missingComponents) names += (names.IsEmpty() ? CString() : CString(u", ")) + name;
  const HMODULE resources = bridge->GetEngineResourceModule();
  bridge->ShowMessageBox(mvuLoadString(resources, kMissingComponentsText), names, 1, 1, CString());
}

// ---- selection by name ----

void AssemblyDoc::SelectBySelectionName(const CString& selectionName, Morvhost::IComponent* component) {
  if (!m_sink) return;
  CComPtr<Morvhost::IModelDocument> document = HostDocument();
  CComPtr<Morvhost::IModelExtension> extension;
  if (!document || FAILED(document->Extension(&extension)) || !extension) return;
  VARIANT_BOOL done = VARIANT_FALSE;
  extension->SelectByName(CComBSTR(selectionName), CComBSTR(u"COMPONENT"), 0, 0, 0, VARIANT_TRUE, 0, nullptr, 0,
                          &done);
  // A host that names components otherwise still selects the component the record holds.
  if (!done && component) component->Select(VARIANT_TRUE, nullptr, 0, &done);
}

namespace {

// Visits the top-level parts first, then those of each sub-assembly, a parent's before its
// children's. The visitor must not change the record lists, since iterators and pointers into them
// are held throughout.
template <typename Visit>
void AsmVisitParts(const std::vector<AssemblyComponentRecord>& parts,
                   const std::vector<AssemblySubAssemblyRecord>& subAssemblies, const Visit& visit) {
  for (const AssemblyComponentRecord& record : parts) visit(record);
  // Depth first through an explicit stack: the records' depth comes from the documents.
  std::vector<const AssemblySubAssemblyRecord*> pending;
  // Pushed in reverse so that the first is popped first: for A and B the stack holds B, A, and the
  // children of A go above B, so all of A is finished before B.
  for (auto it = subAssemblies.rbegin(); it != subAssemblies.rend(); ++it) pending.push_back(&*it);
  while (!pending.empty()) {
    const AssemblySubAssemblyRecord* record = pending.back();
    pending.pop_back();
    for (const AssemblyComponentRecord& part : record->parts) visit(part);
    for (auto it = record->subAssemblies.rbegin(); it != record->subAssemblies.rend(); ++it) pending.push_back(&*it);
  }
}

}  // namespace

// Compares the full host name, parents and instance included, without regard to case, and selects
// every record that matches.
void AssemblyDoc::SelectComponentByName(const CString& name) {
  AsmVisitParts(m_partRecords, m_subAssemblyRecords, [&](const AssemblyComponentRecord& record) {
    if (record.name.CompareNoCase(name) == 0) SelectBySelectionName(record.selectionName, record.component);
  });
}

// Walks the records itself in the same order, because AsmVisitParts hands only parts to its
// visitor.
void AssemblyDoc::SelectSubAssemblyByName(const CString& name) {
  std::vector<const AssemblySubAssemblyRecord*> pending;
  for (auto it = m_subAssemblyRecords.rbegin(); it != m_subAssemblyRecords.rend(); ++it) pending.push_back(&*it);
  while (!pending.empty()) {
    const AssemblySubAssemblyRecord* record = pending.back();
    pending.pop_back();
    if (record->name.CompareNoCase(name) == 0) SelectBySelectionName(record->selectionName, record->component);
    for (auto it = record->subAssemblies.rbegin(); it != record->subAssemblies.rend(); ++it) pending.push_back(&*it);
  }
}

// The text is a key without the instance, such as "Bracket [Default]", so all matching instances
// at every recorded level are selected.
void AssemblyDoc::SelectComponentByDisplayName(const CString& text) {
  AsmVisitParts(m_partRecords, m_subAssemblyRecords, [&](const AssemblyComponentRecord& record) {
    if (MakeComponentKey(record.name, record.referencedConfiguration, true).CompareNoCase(text) == 0)
      SelectBySelectionName(record.selectionName, record.component);
  });
}

std::vector<CComPtr<Morvhost::IComponent>> AssemblyDoc::CollectComponentsByDisplayName(const CString& text) {
  std::vector<CComPtr<Morvhost::IComponent>> found;
  AsmVisitParts(m_partRecords, m_subAssemblyRecords, [&](const AssemblyComponentRecord& record) {
    if (MakeComponentKey(record.name, record.referencedConfiguration, true).CompareNoCase(text) == 0)
      found.push_back(record.component);
  });
  return found;
}

void AssemblyDoc::ApplyComponentState(const CString& text) {
  for (const CComPtr<Morvhost::IComponent>& component : CollectComponentsByDisplayName(text)) {
    short state = 0;
    if (component) component->GetSuppression(&state);
  }
}

// Entries from m_entityLists take precedence. When there are none, the result is every recorded
// part that has a component, at all levels; the sub-assemblies themselves are not included.
std::vector<CComPtr<IUnknown>> AssemblyDoc::GetSelectedOrAllComponents(int32_t, int32_t) {
  std::vector<CComPtr<IUnknown>> objects;
  if (m_entityLists)
    for (const CComPtr<IDispatch>& object : m_entityLists->GetCollection(5)) objects.emplace_back(object.p);
  if (!objects.empty()) return objects;
  AsmVisitParts(m_partRecords, m_subAssemblyRecords, [&](const AssemblyComponentRecord& record) {
    if (record.component) objects.emplace_back(record.component.p);
  });
  return objects;
}

}  // namespace Weldment
