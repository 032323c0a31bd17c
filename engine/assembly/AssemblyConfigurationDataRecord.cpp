// The stored form of an assembly configuration, with its version gates: operation names, the embedded
// reduced multibody template, custom operations, figures, weld features, the component costs saved at
// the last save, assembly features, excluded flags and the template paths.
//
// Records carry no lengths: an entry of a kind nothing can be made for ends the read with a read error
// instead of misreading the rest. Everything is read into locals first and taken over only when the
// whole record was read and its embedded template checked.
#include "AssemblyConfigurationData.h"

#include <algorithm>

#include "AssemblyFeature.h"
#include "AssemblyInterface.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "PartInterface.h"
#include "StoredRecordReading.h"
#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "WeldFeatureInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "mvuPathHelpers.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "CostingAppBridgeInterface.h"
#include "base/Path.h"

namespace Weldment {

namespace {

// Multibody templates of this version and later are not supported.
constexpr int32_t kAcdMultibodyVersionLimit = 5;

// Objects read so far that no list owns yet; destroyed unless taken over.
struct AcdPendingObjects {
  // Declaring the deleted copy constructor suppresses the implicit default one, so it is asked for
  // here. Copying stays off because the lists hold plain pointers: two copies would destroy the
  // same objects twice.
  AcdPendingObjects() = default;
  AcdPendingObjects(const AcdPendingObjects&) = delete;
  AcdPendingObjects& operator=(const AcdPendingObjects&) = delete;
  // Runs on every way out of Read, a thrown read error included. After a complete read the three
  // lists are empty, two by splicing and one by clearing, so nothing that the configuration has
  // taken over is destroyed here.
  ~AcdPendingObjects() {
    for (CustomOperationInterface* operation : operations) DestroyCustomOperation(operation);
    for (WeldFeatureInterface* feature : weldFeatures) {
      // A weld feature goes back to the factory under its own kind, and the kind is asked of the
      // feature before it is destroyed.
      WeldFeatureFactory::Instance().Destroy(static_cast<WeldFeatureTypeEnum>(feature->GetKind()), feature);
    }
    for (AssemblyFeatureInterface* feature : assemblyFeatures) delete feature;
  }
  // The operations and weld features are kept in std::list so that Read can splice their nodes
  // into the member lists, which hands over the pointers and empties these lists in one step.
  std::list<CustomOperationInterface*> operations;
  std::list<WeldFeatureInterface*> weldFeatures;
  AssemblyFeatureList assemblyFeatures;
};

// A null component gives an empty key.
CString AcdKeyOf(ModelInterface* component) {
  CString key;
  if (component) component->GetName(key);
  return key;
}

bool AcdHasHostComponent(ModelInterface* component) {
  CComPtr<Morvhost::IComponent> host;
  // Attach takes over the reference that the call returned without adding another, and the smart
  // pointer releases it on return. Assigning the pointer instead would add a reference that nobody
  // gives back.
  host.Attach(component->GetHostComponent());
  return host != nullptr;
}

// The purchased price of a sub-assembly as it is saved: the entered cost unless none is entered and a
// property cost or else a table price is there.
void AcdChooseSubAssemblyCost(AssemblyInterface* sub, double& cost, int32_t& source) {
  // A negative entered cost means none was entered; zero counts as entered. With entered -1,
  // property 12.5 and table 9 the result is 12.5 from the property. With entered 0 and the same
  // others it is 0, as entered. If neither other price is above zero, the negative entered cost
  // itself is passed on with the entered source.
  const double entered = sub->GetComponentCost(AssemblyCostEntered);
  const double property = sub->GetComponentCost(AssemblyCostProperty);
  const double table = sub->GetComponentCost(AssemblyCostPurchasedTable);
  if (entered < 0 && property > 0) {
    cost = property;
    source = AssemblyCostProperty;
  } else if (entered < 0 && table > 0) {
    cost = table;
    source = AssemblyCostPurchasedTable;
  } else {
    cost = entered;
    source = AssemblyCostEntered;
  }
}

// Without a running engine (a stored property read) nothing is opened and nobody is asked.
std::shared_ptr<WeldmentTemplateInterface> AcdOpenMultibody(const CString& path) {
  if (path.IsEmpty() || !PeekWeldmentPrj() || !mvuFileExists(path)) return nullptr;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
  if (!manager || path.IsEmpty() || !mvuFileExists(path)) return nullptr;
  std::shared_ptr<TemplateInterface> opened = manager->OpenTemplate(2, path);
  // The cast gives null both when nothing was opened and when the opened template is of another
  // type. Callers take null as having no template.
  return std::dynamic_pointer_cast<WeldmentTemplateInterface>(opened);
}

}  // namespace

// ---- writing ----

void AssemblyConfigurationData::WriteSavedComponentCosts(mvuStreamWriter& writer, bool subAssemblies) {
  // Write calls this twice: once for the parts, and once near the end of the record for the
  // sub-assemblies. Either call writes two counted lists, the purchased components and then the
  // costed ones, and the field order of each must stay that of the matching loop in Read.
  WeldmentPrj* project = PeekWeldmentPrj();
  AssemblyInterface* current = project ? project->GetAssembly(false) : nullptr;
  if (!current) {
    // Two zero counts stand for the two empty lists. Read expects both counts, so leaving them out
    // would make it take the next fields for them.
    writer << 0 << 0;
    return;
  }
  ComponentDocumentList parts;
  SubAssemblyList subs;
  // Only the current assembly's own configuration saves the components of every level. Any other
  // saves just the wrappers it holds itself.
  if (current == m_ownerDocument) {
    current->CollectComponentDocuments(parts, &subs);
  } else {
    parts = m_partComponents;
    subs = m_subAssemblyComponents;
  }

  if (subAssemblies) {
    std::vector<AssemblyInterface*> purchased, costed;
    for (AssemblyInterface* sub : subs) {
      // Components without a host component are dropped before the counts are written, so that
      // each count equals the number of entries that follow it.
      if (!sub || !AcdHasHostComponent(sub)) continue;
      (sub->GetCostingMode() == 1 ? purchased : costed).push_back(sub);
    }
    writer << static_cast<int>(purchased.size());
    for (AssemblyInterface* sub : purchased) {
      double cost = -1.0;
      int32_t source = -1;
      AcdChooseSubAssemblyCost(sub, cost, source);
      writer << cost << static_cast<int>(source) << AcdKeyOf(sub) << sub->GetInstanceMark();
    }
    writer << static_cast<int>(costed.size());
    for (AssemblyInterface* sub : costed) {
      AssemblyConfigInterface* configuration = sub->GetCurrentConfiguration();
      double cost = -1.0;
      int32_t source = -1;
      AcdChooseSubAssemblyCost(sub, cost, source);
      // The order differs from the purchased entries above: the total comes first, then key and
      // mark, and the chosen cost and its source last. A sub-assembly without a current
      // configuration still gets its entry, with a total of 0.
      writer << (configuration ? configuration->GetTotalCost() : 0.0) << AcdKeyOf(sub) << sub->GetInstanceMark()
             << cost << static_cast<int>(source);
    }
    return;
  }

  std::vector<ModelInterface*> purchased, costed;
  for (ModelInterface* part : parts) {
    if (!part || !AcdHasHostComponent(part)) continue;
    (part->GetCostingMode() == 1 ? purchased : costed).push_back(part);
  }
  writer << static_cast<int>(purchased.size());
  for (ModelInterface* part : purchased) {
    // A marked part is a repeated instance, so its price is taken from the first part with the
    // same key; an unmarked one uses its own wrapper. If the first part is not found this stays
    // null, and the entry is still written under the part's key with -1 for the figures and
    // source.
    ModelInterface* representative = nullptr;
    if (part->GetAssemblyMark()) {
      if (ModelInterface* first = FindPartByName(AcdKeyOf(part))) representative = current->ResolvePartWrapper(first);
    } else {
      representative = current->ResolvePartWrapper(part);
    }
    auto* values = PartWrapperOf(representative);
    int32_t source = -1;
    // GetCustomCost also fills in the source, so it has to run before the entry is written; the
    // same holds for the costed parts below.
    const double cost = values ? values->GetCustomCost(&source) : -1.0;
    const double entered = values ? values->GetEnteredCost() : -1.0;
    const bool excluded = values ? values->GetInstanceMark() : false;
    // The key is the part's own, while the costs, the source and the excluded flag are those of
    // the representative.
    writer << cost << static_cast<int>(values ? source : -1) << entered << AcdKeyOf(part) << excluded;
  }
  writer << static_cast<int>(costed.size());
  // Costed parts are written with their own values, repeated instances too. Source and cost close
  // the entry because Read expects them only from version 14 on.
  for (ModelInterface* part : costed) {
    auto* values = PartWrapperOf(part);
    int32_t source = -1;
    const double cost = values ? values->GetCustomCost(&source) : -1.0;
    writer << part->GetSavedTotal(-1) << (values ? values->GetConfigurationCostValue() : -1.0) << AcdKeyOf(part)
           << part->GetInstanceMark() << static_cast<int>(source) << cost;
  }
}

// The order of the writes is the record format, and Read follows it step by step, so a field added
// or moved here needs the same change there, behind a version gate. Writing also changes state: it
// sets the saved total and may switch the owning document's costing mode.
mvuStreamWriter& AssemblyConfigurationData::Write(mvuStreamWriter& writer) {
  m_operationNames.Write(writer);

  // The reduced copy of the multibody template. A protected template's rows are stored as they are: the
  // record has no field for anything else.
  std::vector<uint8_t> bytes;
  try {
    std::shared_ptr<WeldmentTemplateInterface> multibody = m_costingTemplate;
    // The template already open is preferred; failing that, the copy stored by an earlier Read is
    // opened. If neither is there, the byte block is written empty.
    if (!multibody) multibody = AcdOpenMultibody(m_miniTemplatePath);
    if (multibody) {
      WeldmentUsedData used;
      for (CustomOperationInterface* operation : m_customOperations) {
        // Operations whose template id is not above zero are left out of the rows to export.
        if (operation->GetTemplateOperationId() > 0) used.custom_operation_ids.push_back(operation->GetTemplateOperationId());
      }
      AddWeldFeatureRows(m_weldFeatures, used);
      std::vector<int32_t>& operationIds = used.custom_operation_ids;
      // std::unique drops only neighbouring duplicates, so the ids are sorted first: 7, 3, 7
      // becomes 3, 7, 7 and then 3, 7.
      std::sort(operationIds.begin(), operationIds.end());
      operationIds.erase(std::unique(operationIds.begin(), operationIds.end()), operationIds.end());
      bytes = multibody->ExportUsedDataToBuffer(used);
    }
  } catch (const TemplateErrorException&) {
    // A template that cannot be read now is stored as none; the document keeps everything else.
    bytes.clear();
  }
  WriteEmbeddedTemplateBytes(writer, bytes);

  WriteStoredCustomOperations(writer, m_customOperations);

  writer << m_totalCost << m_materialCost << m_manufacturingCost << m_markUpCost << m_operationsCost
         << static_cast<int>(m_totalQuantity) << static_cast<int>(m_lotSize) << m_markUpPercent << m_markUpValue
         << m_markUpApplied << static_cast<int>(m_markUpType);
  m_weldNames.Write(writer);
  writer << m_templatePath;

  WriteStoredWeldFeatures(writer, m_weldFeatures);

  WriteSavedComponentCosts(writer, false);

  writer << static_cast<int>(m_assemblyFeatures.size());
  for (AssemblyFeatureInterface* feature : m_assemblyFeatures) feature->Write(writer);

  writer << static_cast<int>(m_partComponents.size());
  // Every part wrapper is written, repeated instances included, so a key can occur more than once
  // in this list.
  for (ModelInterface* part : m_partComponents) writer << AcdKeyOf(part) << part->GetInstanceMark();

  writer << m_requestedTemplatePath;
  writer << m_enteredUnitCostsSum << m_overriddenTotalsSum;
  m_savedTotal = m_totalCost;

  // A sub-assembly's figures come from this record when the assembly above it is read back.
  if (m_ownerDocument && m_ownerDocument->IsComponentAssembly()) m_ownerDocument->SetCostingMode(2);

  // The sub-assembly costs and the body value sum stand behind everything else because records
  // below version 14 end before them.
  WriteSavedComponentCosts(writer, true);
  writer << m_bodyValueSum;
  return writer;
}

// ---- reading ----

mvuStreamReader& AssemblyConfigurationData::Read(mvuStreamReader& reader) {
  const int version = reader.GetVersion();
  AcdPendingObjects pending;

  // A copy of the member is read into, so that a read error further on leaves the member's
  // numbering as it was.
  mvuIDGenerator operationNames = m_operationNames;
  operationNames.Read(reader);
  std::vector<uint8_t> templateBytes = ReadEmbeddedTemplateBytes(reader);

  const int operationCount = ReadStoredCount(reader, 4, u"custom operation");
  for (int i = 0; i < operationCount; ++i) {
    int kind = -1;
    reader >> kind;
    // A body operation has no place in an assembly: nothing would read its record.
    if (kind == static_cast<int>(CustomOperationSelectionEnum::Body)) ThrowUnknownStoredKind(u"custom operation", kind);
    // A stored part operation is made as a component operation, the kind used in an assembly. The
    // change must come before the object is made, since the kind selects what is created.
    if (kind == static_cast<int>(CustomOperationSelectionEnum::Part)) kind = static_cast<int>(CustomOperationSelectionEnum::Component);
    CustomOperationInterface* operation = MakeStoredCustomOperation(kind, this);
    // The operation joins the pending list before its own record is read: if that read throws, the
    // list's destructor still destroys it.
    pending.operations.push_back(operation);
    operation->Read(reader);
  }

  double totalCost = 0, materialCost = 0, manufacturingCost = 0, markUpCost = 0, operationsCost = 0;
  int totalQuantity = 1, lotSize = 1, markUpType = 0;
  double markUpPercent = 0, markUpValue = 0;
  bool markUpApplied = false;
  reader >> totalCost >> materialCost >> manufacturingCost >> markUpCost >> operationsCost >> totalQuantity >> lotSize >>
      markUpPercent >> markUpValue >> markUpApplied >> markUpType;
  mvuIDGenerator weldNames = m_weldNames;
  weldNames.Read(reader);
  CString templatePath;
  reader >> templatePath;

  ReadStoredWeldFeatures(reader, this, pending.weldFeatures);

  std::vector<SavedPurchasedPart> purchasedParts;
  const int purchasedCount = ReadStoredCount(reader, 25, u"saved purchased part");
  for (int i = 0; i < purchasedCount; ++i) {
    SavedPurchasedPart record;
    int source = -1;
    reader >> record.customCost >> source >> record.enteredCost >> record.key >> record.excluded;
    record.source = source;
    purchasedParts.push_back(std::move(record));
  }
  std::vector<SavedCostedPart> costedParts;
  const int costedCount = ReadStoredCount(reader, 21, u"saved costed part");
  for (int i = 0; i < costedCount; ++i) {
    SavedCostedPart record;
    reader >> record.savedTotal >> record.configurationCostValue >> record.key >> record.excluded;
    // Older entries end after the excluded flag. Reading source and cost from them would consume
    // the start of the next entry, so the record's initial values stay.
    if (version >= 14) {
      int source = -1;
      reader >> source >> record.customCost;
      record.source = source;
    }
    costedParts.push_back(std::move(record));
  }

  const int featureCount = ReadStoredCount(reader, 4, u"assembly feature");
  for (int i = 0; i < featureCount; ++i) {
    auto* feature = new AssemblyFeature(this, m_ownerDocument, m_featureCounter.get());
    pending.assemblyFeatures.push_back(feature);
    feature->Read(reader);
  }

  std::map<CString, bool> excludedFlags;
  const int flagCount = ReadStoredCount(reader, 5, u"excluded flag");
  for (int i = 0; i < flagCount; ++i) {
    CString key;
    bool excluded = false;
    reader >> key >> excluded;
    // emplace does not overwrite, so for a repeated key the first flag counts: a key stored with
    // true and later with false stays true.
    excludedFlags.emplace(key, excluded);
  }

  CString requestedTemplatePath;
  reader >> requestedTemplatePath;
  double enteredUnitCostsSum = 0, overriddenTotalsSum = 0;
  reader >> enteredUnitCostsSum >> overriddenTotalsSum;

  std::vector<SavedPurchasedSubAssembly> purchasedSubs;
  std::vector<SavedCostedSubAssembly> costedSubs;
  double bodyValueSum = m_bodyValueSum;
  if (version >= 14) {
    const int purchasedSubCount = ReadStoredCount(reader, 17, u"saved purchased sub-assembly");
    for (int i = 0; i < purchasedSubCount; ++i) {
      SavedPurchasedSubAssembly record;
      int source = -1;
      reader >> record.cost >> source >> record.key >> record.excluded;
      record.source = source;
      purchasedSubs.push_back(std::move(record));
    }
    const int costedSubCount = ReadStoredCount(reader, 25, u"saved costed sub-assembly");
    for (int i = 0; i < costedSubCount; ++i) {
      SavedCostedSubAssembly record;
      int source = -1;
      reader >> record.total >> record.key >> record.excluded >> record.cost >> source;
      record.source = source;
      costedSubs.push_back(std::move(record));
    }
    reader >> bodyValueSum;
  }

  // All of it was read: the embedded copy becomes a checked private file, then everything is taken over.
  // Without a running engine nothing could use the copy: no file is made for it.
  if (!templateBytes.empty() && PeekWeldmentPrj()) {
    // This can still fail, so it runs before any member is changed. An empty byte block skips it
    // and leaves the path of an earlier copy in place.
    const CString path = StoreEmbeddedTemplate(std::move(templateBytes), 2, u"mrvctc", kAcdMultibodyVersionLimit);
    if (WeldmentPrj* project = PeekWeldmentPrj()) project->AddTemporaryFile(mrv::path::GetFileName(path));
    m_miniTemplatePath = path;
  }
  m_operationNames = operationNames;
  // Operations, weld features and assembly features are added behind those already held, while the
  // saved cost lists further down are replaced.
  m_customOperations.splice(m_customOperations.end(), pending.operations);
  m_totalCost = totalCost;
  m_materialCost = materialCost;
  m_manufacturingCost = manufacturingCost;
  m_markUpCost = markUpCost;
  m_operationsCost = operationsCost;
  m_totalQuantity = totalQuantity;
  m_lotSize = lotSize;
  m_markUpPercent = markUpPercent;
  m_markUpValue = markUpValue;
  m_markUpApplied = markUpApplied;
  m_markUpType = markUpType;
  m_weldNames = weldNames;
  m_templatePath = templatePath;
  m_weldFeatures.splice(m_weldFeatures.end(), pending.weldFeatures);
  m_savedPurchasedParts = std::move(purchasedParts);
  m_savedCostedParts = std::move(costedParts);
  m_assemblyFeatures.insert(m_assemblyFeatures.end(), pending.assemblyFeatures.begin(), pending.assemblyFeatures.end());
  // The insert copied the pointers, unlike the splices. Without this clear the destructor of the
  // pending objects would delete features that the configuration now owns.
  pending.assemblyFeatures.clear();
  for (auto& [key, excluded] : excludedFlags) m_savedExcludedFlags.emplace(key, excluded);
  m_requestedTemplatePath = requestedTemplatePath;
  m_enteredUnitCostsSum = enteredUnitCostsSum;
  m_overriddenTotalsSum = overriddenTotalsSum;
  m_savedTotal = m_totalCost;
  // For an older record the saved sub-assembly lists and the body value sum keep their present
  // values instead of being overwritten with empty ones.
  if (version >= 14) {
    m_savedPurchasedSubAssemblies = std::move(purchasedSubs);
    m_savedCostedSubAssemblies = std::move(costedSubs);
    m_bodyValueSum = bodyValueSum;
  }
  // Comes last because it chooses between the template path and the embedded copy's path, both set
  // just above.
  ReadTemplatePathOnRead();
  return reader;
}

// A template path from the document is opened and watched only when it names a template inside the
// configured template folders; otherwise the embedded copy serves.
void AssemblyConfigurationData::ReadTemplatePathOnRead() {
  // The template held so far is let go first, so that it does not outlive the paths it came from,
  // even when no engine is running and nothing is opened.
  m_costingTemplate.reset();
  if (!PeekWeldmentPrj()) return;
  try {
    if (IsConfiguredTemplatePath(m_templatePath, u"mrvctc")) {
      m_costingTemplate = AcdOpenMultibody(m_templatePath);
      CostingAppBridgeInterface* bridge = GetCostingAppBridge();
      std::list<CString> listed;
      if (bridge) bridge->GetTemplateFiles(u"mrvctc", listed);
      // A path missing from the bridge's list is added to the project, whether or not the template
      // could be opened.
      const bool known = std::find(listed.begin(), listed.end(), m_templatePath) != listed.end();
      if (!known) {
        if (WeldmentPrj* project = PeekWeldmentPrj()) project->AddTemplatePath(m_templatePath);
      }
    }
  } catch (const TemplateErrorException&) {
    // An error after the opening, such as in the listing, also lands here and drops the opened
    // template, so the embedded copy is tried next.
    m_costingTemplate.reset();
  }
  if (m_costingTemplate) {
    // The sheet metal and machining paths are taken over only from a template opened by its
    // document path. The embedded copy below leaves them as they are.
    if (auto info = m_costingTemplate->GetTemplateInfo()) {
      m_sheetMetalTemplatePath = info->sheetmetal_template;
      m_machiningTemplatePath = info->machining_template;
    }
    return;
  }
  try {
    // With no stored copy the path is empty or names no file, and the result is simply null. A
    // template error is caught as well, so the configuration is then read without a template and
    // Read still succeeds.
    m_costingTemplate = AcdOpenMultibody(m_miniTemplatePath);
  } catch (const TemplateErrorException&) {
    m_costingTemplate.reset();
  }
}

}  // namespace Weldment
