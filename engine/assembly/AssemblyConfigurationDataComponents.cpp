// The component wrappers of an assembly configuration: made from the walk's records after the costing
// data was read (with the saved costs put back), kept in step with the host when components come and go
// or their documents close, prepared before a recost; and the renames of components and of their
// configurations.
//
// Every wrapper has exactly one owner: a component list of this configuration, or the set-aside lists,
// from which it is destroyed with the configuration. Nothing is ever just dropped from a list.
#include "AssemblyConfigurationData.h"

#include <algorithm>

#include "AssemblyDoc.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "ModelDocInterface.h"
#include "TemplateErrorException.h"
#include "PartDoc.h"
#include "PartInterface.h"
#include "WeldFeatureInterface.h"
#include "AddinInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"

namespace Weldment {

namespace {

using AcmDocumentMap = std::map<Morvhost::IModelDocument*, ModelDocInterface*>;

// Built afresh on each call, so a caller holding a copy doesn't see documents registered later.
// The emplace calls don't overwrite: a document present in both maps keeps its part sink. Keys are
// plain addresses and hold no reference.
AcmDocumentMap AcmMergedDocuments() {
  AcmDocumentMap merged;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return merged;
  for (const auto& [document, sink] : bridge->GetPartDocs()) merged.emplace(document, sink);
  for (const auto& [document, sink] : bridge->GetAssemblyDocs()) merged.emplace(document, sink);
  return merged;
}

ModelDocInterface* AcmSinkOf(const AcmDocumentMap& documents, Morvhost::IModelDocument* document) {
  if (!document) return nullptr;
  auto it = documents.find(document);
  return it == documents.end() ? nullptr : it->second;
}

CString AcmKey(ModelInterface* component) {
  CString key;
  if (component) component->GetName(key);
  return key;
}

// Different interface pointers can stand for one host object, so unequal addresses are put to the
// host's IsSame. Two nulls are not the same object, and without a project or host application the
// answer is false unless the addresses are equal.
bool AcmSameHostObject(IUnknown* a, IUnknown* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  long same = 0;
  return app && SUCCEEDED(app->IsSame(a, b, &same)) && same == 1;
}

CComPtr<Morvhost::IComponent> AcmHostComponent(ModelInterface* component) {
  CComPtr<Morvhost::IComponent> host;
  if (component) host.Attach(component->GetHostComponent());
  return host;
}

// -1 without a host component.
short AcmSuppressionState(ModelInterface* component) {
  CComPtr<Morvhost::IComponent> host = AcmHostComponent(component);
  short state = -1;
  if (!host || FAILED(host->GetSuppression(&state))) return -1;
  return state;
}

CString AcmHostComponentName(ModelInterface* component) {
  CComPtr<Morvhost::IComponent> host = AcmHostComponent(component);
  CComBSTR name;
  if (!host || FAILED(host->GetName(&name.m_str)) || !name.m_str) return CString();
  return CString(name.m_str);
}

// "Frame-1/Plate-2" gives "Plate-2"; a name without a slash comes back whole.
CString AcmAfterLastSlash(const CString& text) {
  const int slash = text.ReverseFind(u'/');
  return slash < 0 ? text : text.Mid(slash + 1);
}

ModelDocInterface* AcmSinkOfWrapper(ModelInterface* component) {
  return component ? component->GetModelDocSink() : nullptr;
}

AssemblyConfigurationData* AcmConfigurationOf(AssemblyInterface* assembly) {
  return assembly ? dynamic_cast<AssemblyConfigurationData*>(assembly->GetCurrentConfiguration()) : nullptr;
}

// The configuration of the project's own assembly, which may differ from the one a method runs on.
// Nested configurations use it to reach the saved costs and the template kept at that level. Null
// without a project or assembly.
AssemblyConfigurationData* AcmCurrentAssemblyConfiguration() {
  WeldmentPrj* project = PeekWeldmentPrj();
  return AcmConfigurationOf(project ? project->GetAssembly(false) : nullptr);
}

// Keys are compared without regard to case and the first record wins. The result points into the
// container, so it is good only until the container changes. The front() in the return type is
// never run, so an empty container is fine.
template <class Records>
auto AcmFindRecord(Records& records, const CString& key) -> decltype(&records.front()) {
  for (auto& record : records) {
    if (record.key.CompareNoCase(key) == 0) return &record;
  }
  return nullptr;
}

bool AcmCommandForcesSetAside() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge && (bridge->GetCommandState(1202) || bridge->GetCommandState(14));
}

// The makers the configuration uses unless a test handed in its own.
PartInterface* AcmMakePart(ModelDocInterface* sink, const CComPtr<Morvhost::IComponent>& component) {
  return new PartDoc(sink, component);
}

// Works recursively: AddNewComponents makes nested sub-assemblies through
// CreateSubAssemblyWrapper, which comes back here with the child's own records. One call therefore
// builds the whole branch below the record.
AssemblyInterface* AcmMakeSubAssembly(ModelDocInterface* sink, const CComPtr<Morvhost::IComponent>& component,
                                      const AssemblySubAssemblyRecord& record) {
  auto* assembly = new AssemblyDoc(sink, component);
  // The sub-assembly's components are those the parent's walk found below it. Its load makes them when
  // its document held costing data; once it runs, a later Load of the wrapper does nothing.
  assembly->LoadCostingData(record.parts, record.subAssemblies);
  assembly->SelectActiveConfiguration();
  // A sub-assembly without stored data, or whose stored data was for another configuration, has none yet:
  // they are added here instead of waiting for the next synchronisation. Those made by the load are
  // recognised by their host component and not made twice.
  if (auto* configuration = dynamic_cast<AssemblyConfigurationData*>(assembly->GetCurrentConfiguration()))
    configuration->AddNewComponents(record.parts, record.subAssemblies);
  return assembly;
}

}  // namespace

// ---- creation from the walk ----

void AssemblyConfigurationData::CreatePartWrapper(ModelDocInterface* sink, const AssemblyComponentRecord& record,
                                                  bool fromSaved) {
  PartInterface* part = PartMaker() ? PartMaker()(sink, record.component) : AcmMakePart(sink, record.component);
  if (!part) return;
  // The key joins name and referenced configuration and is what the saved records are looked up
  // by, so one component used in two configurations has separate saved costs.
  const CString key = AssemblyDoc::MakeComponentKey(record.name, record.referencedConfiguration, true);
  part->SetComponentKey(key);
  // From here the list owns the wrapper. The early return below for new components relies on that.
  m_partComponents.push_back(part);
  const bool partshelf = IsPartshelfComponent(record.component);
  if (partshelf) part->SetPartOverride(true);
  // A component that just appeared in the host has no saved costs to put back, so it is loaded and
  // left at that. A partshelf component isn't loaded on either path.
  if (!fromSaved) {
    if (!partshelf) part->Load();
    return;
  }
  if (const SavedPurchasedPart* saved = AcmFindRecord(m_savedPurchasedParts, key)) {
    if (!partshelf) {
      part->Load();
      // Loading can leave the part without a current configuration, so one is activated before the
      // mode and costs are set.
      if (!part->GetCurrentConfiguration()) part->SwitchToActiveConfiguration(false);
    }
    part->SetCostingMode(1);
    part->SetCustomCost(saved->customCost, saved->source);
    part->SetEnteredCost(saved->enteredCost);
    part->SetInstanceMark(saved->excluded, false);
    part->SetSwitch1(true);
  } else if (!partshelf) {
    part->Load();
    if (const SavedCostedPart* costed = AcmFindRecord(m_savedCostedParts, key)) {
      part->SetConfigurationCostValue(costed->configurationCostValue);
      part->SetInstanceMark(costed->excluded, false);
    }
  }
  // Runs after the purchased and costed records, so a separately saved flag overrides the mark
  // they carried.
  auto flag = m_savedExcludedFlags.find(key);
  if (flag != m_savedExcludedFlags.end()) part->SetInstanceMark(flag->second, false);
  // Comes last on purpose: it reads the records of the project's current assembly, and these
  // override what this configuration's own records set above. For a part in a nested sub-assembly
  // the two sets can differ.
  RestoreSavedPartCost(part);
}

void AssemblyConfigurationData::CreateSubAssemblyWrapper(ModelDocInterface* sink,
                                                         const AssemblySubAssemblyRecord& record) {
  AssemblyInterface* sub = SubAssemblyMaker() ? SubAssemblyMaker()(sink, record.component, record)
                                                : AcmMakeSubAssembly(sink, record.component, record);
  if (!sub) return;
  CComBSTR hostName;
  if (record.component) record.component->GetName(&hostName.m_str);
  // The live host name is preferred, and the name from the walk's record serves only when the host
  // gives none.
  const CString key = AssemblyDoc::MakeComponentKey(hostName.m_str ? CString(hostName.m_str) : record.name,
                                                    record.referencedConfiguration, true);
  sub->SetDisplayName(key);
  m_subAssemblyComponents.push_back(sub);
  // A purchased sub-assembly gets its saved price and isn't loaded here. Any other is loaded, and
  // only its exclusion mark is taken from the costed record; the cost itself comes from
  // RestoreSavedSubAssemblyCost below.
  if (const SavedPurchasedSubAssembly* saved = AcmFindRecord(m_savedPurchasedSubAssemblies, key)) {
    sub->SetCostingMode(1);
    sub->SetComponentCost(saved->cost, AssemblyCostEntered);
    sub->SetInstanceMark(saved->excluded, false);
  } else {
    sub->Load();
    if (const SavedCostedSubAssembly* costed = AcmFindRecord(m_savedCostedSubAssemblies, key))
      sub->SetInstanceMark(costed->excluded, false);
  }
  RestoreSavedSubAssemblyCost(sub);
}

void AssemblyConfigurationData::CreateComponents(const std::vector<AssemblyComponentRecord>& parts,
                                                 const std::vector<AssemblySubAssemblyRecord>& subAssemblies) {
  // One snapshot of the open documents serves both loops. Records whose document has no sink are
  // skipped without a rescan, and nothing checks for wrappers already there, so a second call with
  // the same records would make duplicates.
  AcmDocumentMap documents = AcmMergedDocuments();
  for (const AssemblyComponentRecord& record : parts) {
    if (ModelDocInterface* sink = AcmSinkOf(documents, record.modelDocument)) CreatePartWrapper(sink, record, true);
  }
  for (const AssemblySubAssemblyRecord& record : subAssemblies) {
    if (ModelDocInterface* sink = AcmSinkOf(documents, record.modelDocument)) CreateSubAssemblyWrapper(sink, record);
  }
}

// ---- keeping in step with the host ----

void AssemblyConfigurationData::SynchronizeComponents(const std::vector<AssemblyComponentRecord>& parts,
                                                      const std::vector<AssemblySubAssemblyRecord>& subAssemblies) {
  // Removal has to come first. It compares host object and key, while AddNewComponents compares
  // the host object alone. If a component moved from configuration A to B, its old wrapper must be
  // gone, or the add step would take it as existing and keep the key for A.
  RemoveMissingComponents(parts, subAssemblies);
  AddNewComponents(parts, subAssemblies);
}

void AssemblyConfigurationData::RemoveMissingComponents(const std::vector<AssemblyComponentRecord>& parts,
                                                        const std::vector<AssemblySubAssemblyRecord>& subAssemblies) {
  for (auto it = m_partComponents.begin(); it != m_partComponents.end();) {
    ModelInterface* part = *it;
    CComPtr<Morvhost::IComponent> host = AcmHostComponent(part);
    const CString key = AcmKey(part);
    const bool stays = std::any_of(parts.begin(), parts.end(), [&](const AssemblyComponentRecord& record) {
      // All three must hold: the record has an open document, it is the same host object, and the
      // key still agrees. A component whose document is no longer loaded therefore counts as
      // missing even though the host still lists it.
      return record.modelDocument && AcmSameHostObject(record.component, host) &&
             AssemblyDoc::MakeComponentKey(record.name, record.referencedConfiguration, true).CompareNoCase(key) == 0;
    });
    if (stays) {
      ++it;
      continue;
    }
    // Unlinked before it is destroyed, so the list never holds a dead pointer, and erase supplies
    // the next valid position.
    it = m_partComponents.erase(it);
    DestroyPart(part, true);
  }
  for (auto it = m_subAssemblyComponents.begin(); it != m_subAssemblyComponents.end();) {
    AssemblyInterface* sub = *it;
    CComPtr<Morvhost::IComponent> host = AcmHostComponent(sub);
    const CString key = AcmKey(sub);
    auto match = std::find_if(subAssemblies.begin(), subAssemblies.end(), [&](const AssemblySubAssemblyRecord& record) {
      return record.modelDocument && AcmSameHostObject(record.component, host) &&
             AssemblyDoc::MakeComponentKey(record.name, record.referencedConfiguration, true).CompareNoCase(key) == 0;
    });
    if (match != subAssemblies.end()) {
      // Only the concrete class can rescan; a sub-assembly from a handed-in maker may be of
      // another type and skips this. The recursion then uses the matched record's own children, so
      // each level is compared with its own part of the walk.
      if (auto* concrete = dynamic_cast<AssemblyDoc*>(sub)) concrete->ScanComponents();
      if (AssemblyConfigurationData* configuration = AcmConfigurationOf(sub))
        configuration->RemoveMissingComponents(match->parts, match->subAssemblies);
      ++it;
      continue;
    }
    it = m_subAssemblyComponents.erase(it);
    delete sub;
  }
}

void AssemblyConfigurationData::AddNewComponents(const std::vector<AssemblyComponentRecord>& parts,
                                                 const std::vector<AssemblySubAssemblyRecord>& subAssemblies) {
  AcmDocumentMap documents = AcmMergedDocuments();
  for (const AssemblyComponentRecord& record : parts) {
    ModelDocInterface* sink = AcmSinkOf(documents, record.modelDocument);
    if (!sink && record.modelDocument) {
      // The document is open in the host but has no sink yet. The scan gives the add-in a chance
      // to register it, and the map must be rebuilt because the old one is only a copy.
      if (AddinInterface* addin = GetAddinInterface()) addin->ScanOpenDocuments();
      documents = AcmMergedDocuments();
      sink = AcmSinkOf(documents, record.modelDocument);
    }
    // Nothing is made without a sink. The record is passed over, and a later synchronisation can
    // still pick it up.
    if (!sink) continue;
    auto existing = std::find_if(m_partComponents.begin(), m_partComponents.end(), [&](ModelInterface* part) {
      // Matching on the host object keeps this from making a second wrapper for those a
      // sub-assembly's load already created. An existing one only gets the current sink attached.
      return AcmSameHostObject(record.component, AcmHostComponent(part));
    });
    if (existing != m_partComponents.end()) {
      (*existing)->AttachSink(sink);
      continue;
    }
    CreatePartWrapper(sink, record, false);
  }
  for (const AssemblySubAssemblyRecord& record : subAssemblies) {
    ModelDocInterface* sink = AcmSinkOf(documents, record.modelDocument);
    auto existing = std::find_if(m_subAssemblyComponents.begin(), m_subAssemblyComponents.end(),
                                 [&](AssemblyInterface* sub) { return AcmSameHostObject(record.component, AcmHostComponent(sub)); });
    AssemblyInterface* taken = nullptr;
    if (existing != m_subAssemblyComponents.end()) {
      taken = *existing;
      taken->AttachSink(sink);
    } else if (sink) {
      CreateSubAssemblyWrapper(sink, record);
      // Its components were made with it.
      continue;
    }
    // With neither a wrapper nor a sink taken is still null, AcmConfigurationOf passes that on,
    // and the children are left alone. Otherwise the sub-assembly existed before and its new
    // children are added one level down.
    if (AssemblyConfigurationData* configuration = AcmConfigurationOf(taken))
      configuration->AddNewComponents(record.parts, record.subAssemblies);
  }
}

void AssemblyConfigurationData::SetAsidePart(ModelInterface* part) {
  // The document is gone: the wrapper keeps its costing state, owned here until its component comes back
  // or the configuration goes.
  part->ReleaseHostObjects();
  // The lists used for costing let go of the wrapper while m_removedParts takes it over. The
  // caller must already have taken it out of m_partComponents, or it would have two owners.
  m_distinctParts.remove(part);
  m_topLevelParts.remove(part);
  DistinctPartsChanged();
  std::erase(m_componentsToRecost, part);
  m_removedParts.push_back(part);
}

void AssemblyConfigurationData::DropClosingDocument(ModelDocInterface* sink) {
  if (!sink) return;
  // Type 1 is handled as a part document: matching parts are dropped here and the search goes on
  // in every sub-assembly, since one document can be used at several levels. Other types are
  // looked for among the sub-assemblies.
  if (sink->GetDocType() == 1) {
    for (auto it = m_partComponents.begin(); it != m_partComponents.end();) {
      ModelInterface* part = *it;
      if (AcmSinkOfWrapper(part) != sink) {
        ++it;
        continue;
      }
      it = m_partComponents.erase(it);
      // The state is read before SetAsidePart releases the host objects. States 0, 1 and 4 keep
      // the wrapper for later; any other, including -1 for no host component, destroys it unless
      // one of the two commands is active.
      const short state = AcmSuppressionState(part);
      if (AcmCommandForcesSetAside() || state == 0 || state == 1 || state == 4) SetAsidePart(part);
      else DestroyPart(part, true);
    }
    for (AssemblyInterface* sub : m_subAssemblyComponents) {
      if (AssemblyConfigurationData* configuration = AcmConfigurationOf(sub)) configuration->DropClosingDocument(sink);
    }
    return;
  }
  for (auto it = m_subAssemblyComponents.begin(); it != m_subAssemblyComponents.end();) {
    AssemblyInterface* sub = *it;
    if (AcmSinkOfWrapper(sub) != sink) {
      // Only sub-assemblies that stay are searched further. One that matches is set aside or
      // deleted as a whole, together with what it contains.
      if (AssemblyConfigurationData* configuration = AcmConfigurationOf(sub)) configuration->DropClosingDocument(sink);
      ++it;
      continue;
    }
    it = m_subAssemblyComponents.erase(it);
    const short state = AcmSuppressionState(sub);
    if (state == 0 || state == 1 || state == 4) {
      sub->ReleaseHostObjects();
      m_topLevelSubAssemblies.remove(sub);
      m_removedSubAssemblies.push_back(sub);
    } else {
      // The pointer leaves the top-level list and the count map before the delete, so neither is
      // left with a dead entry.
      m_topLevelSubAssemblies.remove(sub);
      m_subAssemblyCounts.erase(sub);
      delete sub;
    }
  }
}

// Set aside whatever its host state: the wrapper stays owned in the removed list, so it is destroyed with
// the configuration or comes back by name.
void AssemblyConfigurationData::SetAsideComponentsByName(const CString& text) {
  for (auto it = m_partComponents.begin(); it != m_partComponents.end();) {
    ModelInterface* part = *it;
    // Matches any part of the name and respects case, unlike the whole-name, case-blind
    // comparisons elsewhere here. "Plate" takes both "Plate-1" and "BasePlate-2".
    if (part && part->GetComponentName().Find(text) >= 0) {
      it = m_partComponents.erase(it);
      SetAsidePart(part);
    } else {
      ++it;
    }
  }
  for (AssemblyInterface* sub : m_subAssemblyComponents) {
    if (AssemblyConfigurationData* configuration = AcmConfigurationOf(sub)) configuration->SetAsideComponentsByName(text);
  }
}

void AssemblyConfigurationData::RestoreComponentByName(const CString& name) {
  // Inside a component assembly the host name carries the parent path, so only the piece after the
  // last slash is compared: "Frame-1/Plate-2" answers to "Plate-2".
  const bool nested = m_ownerDocument && m_ownerDocument->IsComponentAssembly();
  auto matches = [&](ModelInterface* component) {
    CString hostName = AcmHostComponentName(component);
    if (hostName.IsEmpty()) return false;
    if (nested) hostName = AcmAfterLastSlash(hostName);
    return hostName.CompareNoCase(name) == 0;
  };
  // Gives the wrapper the sink of its reopened document. If the component, its document or a
  // registered sink can't be had, the wrapper stays as it is and the restore goes on.
  auto attachDocument = [](ModelInterface* component) {
    CComPtr<Morvhost::IComponent> host = AcmHostComponent(component);
    CComPtr<Morvhost::IModelDocument> document;
    if (!host || FAILED(host->GetModelDoc(&document)) || !document) return;
    AcmDocumentMap documents = AcmMergedDocuments();
    if (ModelDocInterface* sink = AcmSinkOf(documents, document)) component->AttachSink(sink);
  };
  // Set-aside parts are tried first, and sub-assemblies only if no part matched. At most one
  // wrapper comes back per level, the first with that name.
  auto part = std::find_if(m_removedParts.begin(), m_removedParts.end(), matches);
  if (part != m_removedParts.end()) {
    ModelInterface* found = *part;
    m_removedParts.erase(part);
    // Attached before the reload below, so the costing state is refreshed on a wrapper already
    // tied to its open document.
    attachDocument(found);
    if (found->GetCostingMode() != 1 && found->HasStoredCostingData()) {
      CComPtr<Morvhost::IModelDocument> document;
      found->GetModelDoc(document);
      found->OnDocumentReloaded(document);
    }
    // Still suppressed: it goes back among the set-aside wrappers rather than nowhere.
    if (AcmSuppressionState(found) != 0) m_partComponents.push_back(found);
    else m_removedParts.push_back(found);
  } else {
    auto sub = std::find_if(m_removedSubAssemblies.begin(), m_removedSubAssemblies.end(), matches);
    if (sub != m_removedSubAssemblies.end()) {
      AssemblyInterface* found = *sub;
      m_removedSubAssemblies.erase(sub);
      attachDocument(found);
      if (found->GetCostingMode() != 1 && found->HasStoredCostingData()) {
        CComPtr<Morvhost::IModelDocument> document;
        found->GetModelDoc(document);
        found->ReloadFromHostDocument(document);
      }
      if (AcmSuppressionState(found) != 0) m_subAssemblyComponents.push_back(found);
      else m_removedSubAssemblies.push_back(found);
    }
  }
  // Runs whether or not something was found here, because the name can also be waiting in a nested
  // configuration. A sub-assembly restored just above is already in this list and is searched too.
  for (AssemblyInterface* sub : m_subAssemblyComponents) {
    if (AssemblyConfigurationData* configuration = AcmConfigurationOf(sub)) configuration->RestoreComponentByName(name);
  }
}

// ---- before a recost ----

void AssemblyConfigurationData::QueuePendingComponents() {
  // A name is tried first as the key of a distinct part, then as the host name of a sub-assembly,
  // for which the parts to cost below it are gathered. A name that fits neither is dropped, since
  // the list is cleared at the end.
  for (const CString& name : m_pendingComponentNames) {
    ModelInterface* found = nullptr;
    for (ModelInterface* part : m_distinctParts) {
      if (AcmKey(part).CompareNoCase(name) == 0) {
        found = part;
        break;
      }
    }
    if (found) {
      // A part in mode 2 is recognised but not queued, and the name isn't tried on sub-assemblies
      // either.
      if (found->GetCostingMode() != 2) m_componentsToRecost.push_back(found);
      continue;
    }
    for (AssemblyInterface* sub : m_subAssemblyComponents) {
      if (AcmHostComponentName(sub).CompareNoCase(name) != 0) continue;
      if (sub->GetCurrentConfiguration()) CollectPartsForCosting(sub, m_componentsToRecost);
    }
  }
  m_pendingComponentNames.clear();
}

void AssemblyConfigurationData::PrepareComponentsForRecost(bool full, bool saved) {
  if (saved) QueuePendingComponents();
  // A separate pass, so every distinct part has its host stamp refreshed, including those the
  // second loop skips. It also fills an entry for each part, so the later lookup finds a real
  // answer. The list must hold no null here.
  std::map<ModelInterface*, bool> changed;
  for (ModelInterface* part : m_distinctParts) {
    CComPtr<Morvhost::IModelDocument> document;
    part->GetModelDoc(document);
    changed[part] = part->RefreshHostStamp(document);
  }
  for (ModelInterface* element : m_distinctParts) {
    PartInterface* part = PartWrapperOf(element);
    if (!part || part->GetAssemblyMark()) continue;
    const int32_t mode = part->GetCostingMode();
    if (mode == 1 && !part->GetCurrentConfiguration() && !part->IsPartOverride())
      part->SwitchToActiveConfiguration(false);
    // Marked parts and those in mode 1 are never recomputed, even if their document changed. The
    // configuration switch above still reaches mode 1 parts.
    if (part->GetInstanceMark() || mode == 1) continue;
    bool recost = false;
    // A changed document always forces a recost. Otherwise a saved assembly recosts only queued
    // parts, and an unsaved one those in mode 0. An unchanged mode 2 part that isn't queued merely
    // selects its configuration and keeps its cost.
    if (changed[element]) {
      recost = true;
    } else if (saved) {
      recost = std::find(m_componentsToRecost.begin(), m_componentsToRecost.end(), element) != m_componentsToRecost.end();
      if (!recost && mode == 2) part->SelectCurrentConfiguration();
    } else if (mode == 0) {
      recost = true;
    } else if (mode == 2) {
      part->SelectCurrentConfiguration();
    }
    if (!recost) continue;
    // Back to mode 0 before computing, so a part that was in mode 2 is costed anew.
    part->SetCostingMode(0);
    part->Recompute(full);
  }
  // Emptied on both the saved and the unsaved path, so no queued pointer is carried into the next
  // recost.
  m_componentsToRecost.clear();
}

void AssemblyConfigurationData::ValidateOperations(bool) {
  // Clears the weld features of this level, then those each sub-assembly reports, and goes down
  // into its configuration so deeper levels are reached as well.
  for (WeldFeatureInterface* feature : m_weldFeatures) feature->ClearCostingData(1);
  for (AssemblyInterface* sub : m_subAssemblyComponents) {
    for (WeldFeatureInterface* feature : sub->GetWeldFeatures()) feature->ClearCostingData(1);
    if (AssemblyConfigurationData* configuration = AcmConfigurationOf(sub)) configuration->ValidateOperations(true);
  }
}

// ---- saved costs put back ----

void AssemblyConfigurationData::RestoreSavedPartCost(ModelInterface* component) {
  // Looks in the project's current assembly rather than in this configuration, so parts at any
  // depth get the costs saved there. Without a current assembly nothing is restored.
  AssemblyConfigurationData* current = AcmCurrentAssemblyConfiguration();
  PartInterface* part = PartWrapperOf(component);
  if (!current || !part) return;
  const CString key = AcmKey(part);
  if (const SavedPurchasedPart* saved = AcmFindRecord(current->m_savedPurchasedParts, key)) {
    // A part that never got a configuration is loaded and activated before costs are put on it.
    // Overridden parts are left unloaded.
    if (!part->GetCurrentConfiguration() && !part->IsPartOverride()) {
      part->Load();
      part->ReactivateConfiguration();
    }
    part->SetCostingMode(1);
    part->SetCustomCost(saved->customCost, saved->source);
    part->SetInstanceMark(saved->excluded, false);
    part->SetEnteredCost(saved->enteredCost);
    part->SetSwitch1(true);
    return;
  }
  // Reached only when no purchased record fits, so a purchased price takes precedence. The costing
  // mode isn't changed here, only cost and mark.
  if (const SavedCostedPart* costed = AcmFindRecord(current->m_savedCostedParts, key)) {
    if (!part->GetCurrentConfiguration()) {
      part->Load();
      part->ReactivateConfiguration();
    }
    part->SetCustomCost(costed->customCost, costed->source);
    part->SetInstanceMark(costed->excluded, false);
  }
}

void AssemblyConfigurationData::RestoreSavedSubAssemblyCost(AssemblyInterface* assembly) {
  AssemblyConfigurationData* current = AcmCurrentAssemblyConfiguration();
  if (!current || !assembly) return;
  const CString key = AcmKey(assembly);
  AssemblyConfigInterface* own = assembly->GetCurrentConfiguration();
  if (const SavedPurchasedSubAssembly* saved = AcmFindRecord(current->m_savedPurchasedSubAssemblies, key)) {
    assembly->SetCostingMode(1);
    // The cost is kept on the sub-assembly's configuration, so without one only the mode and the
    // mark come back. The costed branch below works the same way but sets mode 2.
    if (own) own->SetComponentCost(saved->cost, saved->source);
    assembly->SetInstanceMark(saved->excluded, false);
    return;
  }
  if (const SavedCostedSubAssembly* costed = AcmFindRecord(current->m_savedCostedSubAssemblies, key)) {
    assembly->SetCostingMode(2);
    if (own) own->SetComponentCost(costed->cost, costed->source);
    assembly->SetInstanceMark(costed->excluded, false);
  }
}

void AssemblyConfigurationData::ApplyPurchasedTablePrice(PartInterface* part) {
  if (!part || !m_costingTemplate) return;
  const CString key = AcmKey(part);
  WeldmentReader<PurchasedComponentInfo> rows;
  try {
    rows = m_costingTemplate->GetPurchasedComponents();
  } catch (const TemplateErrorException&) {
    // A table that can't be read leaves the part's mode and cost as they were, just as a table
    // without a fitting row does.
    return;
  }
  PurchasedComponentInfo row;
  while (rows && rows->ReadNext(row)) {
    // Builds the text form a part key has: name "Bolt" with configuration "M8" gives "Bolt [M8]".
    // The first row that fits, ignoring case, sets the price and ends the search.
    const CString rowKey = row.component_name + u" [" + row.config_name + u"]";
    if (rowKey.CompareNoCase(key) != 0) continue;
    part->SetCostingMode(1);
    part->SetCustomCost(row.cost, AssemblyCostPurchasedTable);
    return;
  }
}

// The price property names of the current assembly's template: its custom_property text split at ";".
std::vector<CString> AssemblyConfigurationData::GetCostPropertyNames() {
  std::vector<CString> names;
  AssemblyConfigurationData* current = AcmCurrentAssemblyConfiguration();
  if (!current || !current->m_costingTemplate) return names;
  std::unique_ptr<WeldmentTemplateInfo> info;
  try {
    info = current->m_costingTemplate->GetTemplateInfo();
  } catch (const TemplateErrorException&) {
    return names;
  }
  if (!info) return names;
  const CString& text = info->custom_property;
  int start = 0;
  // "a;;b" gives "a" and "b": at the second ";" end equals start and nothing is added. The <= lets
  // the loop visit the end of the text, where Find returns -1 and end becomes the length, so the
  // last piece needs no closing ";".
  while (start <= text.GetLength()) {
    int end = text.Find(u';', start);
    if (end < 0) end = text.GetLength();
    if (end > start) {
      CString piece = text.Mid(start, end - start);
      piece.Trim();
      names.push_back(piece);
    }
    start = end + 1;
  }
  return names;
}

// The price is looked up again from its source, and the amount passed in isn't used. Sources other
// than the table and the property leave the part unchanged.
void AssemblyConfigurationData::SetComponentCostFromSource(ModelInterface* component, double, int32_t source) {
  PartInterface* part = PartWrapperOf(component);
  if (!part) return;
  if (source == AssemblyCostPurchasedTable) {
    ApplyPurchasedTablePrice(part);
  } else if (source == AssemblyCostProperty) {
    part->SetCustomCost(PropertyCostOf(part), AssemblyCostProperty);
  }
}

// ---- renames ----

void AssemblyConfigurationData::RenameComponent(const CString& oldName, const CString& newName) {
  for (ModelInterface* element : m_partComponents) {
    PartInterface* part = PartWrapperOf(element);
    // The old name is compared without its parent path. Only the first part that fits is rekeyed,
    // and the sub-assembly loop still runs after a hit.
    if (!part || AcmAfterLastSlash(part->GetComponentName()).CompareNoCase(oldName) != 0) continue;
    CComPtr<Morvhost::IComponent> host = AcmHostComponent(part);
    CComBSTR configuration;
    // The new key needs the configuration the host component refers to at this moment. If the host
    // gives none, the key is made with an empty configuration.
    if (host) host->GetReferencedConfiguration(&configuration.m_str);
    part->SetComponentKey(
        AssemblyDoc::MakeComponentKey(newName, configuration.m_str ? CString(configuration.m_str) : CString(), true));
    ModelInterface::NoteComponentKeyChanged();
    break;
  }
  for (AssemblyInterface* sub : m_subAssemblyComponents) {
    if (!sub || AcmAfterLastSlash(sub->GetComponentName()).CompareNoCase(oldName) != 0) continue;
    CComPtr<Morvhost::IComponent> host = AcmHostComponent(sub);
    CComBSTR configuration;
    if (host) host->GetReferencedConfiguration(&configuration.m_str);
    sub->SetDisplayName(
        AssemblyDoc::MakeComponentKey(newName, configuration.m_str ? CString(configuration.m_str) : CString(), true));
    RenameSubAssemblyTexts(host, oldName, newName);
    break;
  }
}

void AssemblyConfigurationData::RenameSubAssemblyTexts(IUnknown* hostObject, const CString& oldName,
                                                       const CString& newName) {
  for (AssemblyInterface* sub : m_subAssemblyComponents) {
    if (!sub || sub->GetComponentName().CompareNoCase(oldName) != 0) continue;
    CComPtr<Morvhost::IComponent> host = AcmHostComponent(sub);
    // Several sub-assemblies can share a name, so the text changes only on the one standing for
    // the same host object.
    if (AcmSameHostObject(host, hostObject)) sub->SetComponentText(newName);
  }
}

// Goes through the whole list without stopping at the first hit. A wrapper is rekeyed only if both
// the old key and the host object agree, so other instances with the same key keep theirs.
void AssemblyConfigurationData::RenamePartKeys(IUnknown* hostObject, const CString& oldKey, const CString& newKey) {
  for (ModelInterface* element : m_partComponents) {
    PartInterface* part = PartWrapperOf(element);
    if (!part || AcmKey(part).CompareNoCase(oldKey) != 0) continue;
    CComPtr<Morvhost::IComponent> host = AcmHostComponent(part);
    if (!AcmSameHostObject(host, hostObject)) continue;
    part->SetComponentKey(newKey);
    ModelInterface::NoteComponentKeyChanged();
  }
}

void AssemblyConfigurationData::RenameChildComponents(Morvhost::IFeature*, const CString&, const CString&) {
  // The stand-in host gives a feature no child components; the direct components were renamed already.
}

bool AssemblyConfigurationData::ChangeComponentConfiguration(Morvhost::IAssemblyDocument* assembly,
                                                             const CString& componentName,
                                                             const CString& oldConfiguration,
                                                             const CString& newConfiguration) {
  // The component is looked for in this configuration, but the rename and the recost queue below
  // belong to the project's current assembly, which may be another one.
  auto first = std::find_if(m_partComponents.begin(), m_partComponents.end(), [&](ModelInterface* part) {
    return part && part->GetComponentName().CompareNoCase(componentName) == 0;
  });
  if (first == m_partComponents.end()) return false;
  const CString newKey = AssemblyDoc::MakeComponentKey(componentName, newConfiguration, true);
  const CString oldKey = AssemblyDoc::MakeComponentKey(componentName, oldConfiguration, true);
  WeldmentPrj* project = PeekWeldmentPrj();
  AssemblyInterface* current = project ? project->GetAssembly(false) : nullptr;
  AssemblyConfigurationData* configuration = AcmConfigurationOf(current);
  if (!configuration) return false;
  CComPtr<Morvhost::IComponent> host;
  if (assembly) assembly->GetComponentByName(CComBSTR(componentName), &host);
  // The host component is asked for by name first, and the wrapper's own serves when the document
  // is missing or doesn't know the name. The temporary holding that fallback lives until the call
  // returns.
  configuration->RenamePartKeys(host ? static_cast<IUnknown*>(host.p) : AcmHostComponent(*first).p, oldKey, newKey);
  // Must follow the rename and precede the search: the lists are refreshed from the new keys, and
  // the loop below looks for newKey among the distinct parts.
  configuration->RefreshComponentLists(current);
  ModelInterface* found = nullptr;
  for (ModelInterface* part : configuration->m_distinctParts) {
    if (AcmKey(part).CompareNoCase(newKey) == 0) {
      found = part;
      break;
    }
  }
  PartInterface* part = PartWrapperOf(found);
  // False here doesn't mean nothing happened, because the keys may already be renamed and the
  // lists refreshed. It says only that no part was queued for a recost.
  if (!part) return false;
  configuration->m_componentsToRecost.push_back(part);
  part->SelectCurrentConfiguration();
  // A purchased price belongs to one configuration, so the old one can't stay. With saved data the
  // table is asked for the new key; otherwise the price starts again at 0.0 as an entered cost.
  if (part->GetCostingMode() == 1) {
    if (part->IsDataSaved()) configuration->ApplyPurchasedTablePrice(part);
    else part->SetCustomCost(0.0, AssemblyCostEntered);
  }
  return true;
}

}  // namespace Weldment
