// The stored form of a part configuration: the body summary, the full record with its version gates, the
// records of the two legacy stores, and the embedded reduced copy of the multibody template.
//
// Records carry no lengths, so nothing can be skipped: an object of a kind no factory makes ends the read
// with a read error. A record is read completely into local objects first and taken over only when all
// of it was read and its embedded template checked, so a damaged record changes nothing in memory and
// leaves no object half-read in the lists.
#include "ConfigurationData.h"

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

#include "BodyInterface.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "HostModelCalls.h"
#include "PartInterface.h"
#include "StoredRecordReading.h"
#include "StoredSummaryTexts.h"
#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "WeldFeatureInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuPathHelpers.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "CostingAppBridgeInterface.h"
#include "base/Path.h"
#include "ui/draw/GdiplusImage.h"

namespace Weldment {

namespace {

// The smallest stored size of one list entry: its int kind.
constexpr uint64_t kKindBytes = 4;
// Multibody templates of this version and later are not supported.
constexpr int32_t kMultibodyVersionLimit = 5;

// The record of a body through its second base.
mvuSerializableInterface* BodyRecord(BodyInterface* body) { return dynamic_cast<mvuSerializableInterface*>(body); }

void ReadBodyRecord(BodyInterface* body, mvuStreamReader& reader) {
  mvuSerializableInterface* record = BodyRecord(body);
  if (!record) ThrowUnknownStoredKind(u"body", body->GetClassKind());
  record->Read(reader);
}

// Objects read so far that no list owns yet; destroyed through their factories unless taken.
struct PendingObjects {
  explicit PendingObjects(ConfigurationData* owner) : owner(owner) {}
  PendingObjects(const PendingObjects&) = delete;
  PendingObjects& operator=(const PendingObjects&) = delete;
  ~PendingObjects() {
    for (BodyInterface* body : bodies) {
      BodyFactory::Instance().Destroy(static_cast<BodyTypeEnum>(body->GetClassKind()), body);
    }
    for (CustomOperationInterface* operation : operations) Weldment::DestroyCustomOperation(operation);
    for (mvcSetupCostInterface* setup : templateSetups) TemplateSetupFactory::Instance().Destroy(setup);
    for (mvcSetupCostInterface* setup : templateDefinedSetups) TemplateSetupFactory::Instance().Destroy(setup);
    for (mvcSetupCostInterface* setup : localSetups) LocalSetupFactory::Instance().Destroy(setup);
    for (WeldFeatureInterface* feature : weldFeatures) {
      WeldFeatureFactory::Instance().Destroy(static_cast<WeldFeatureTypeEnum>(feature->GetKind()), feature);
    }
    delete picture;
  }

  ConfigurationData* owner;
  BodyList bodies;
  CustomOperations operations;
  SetupCostList templateSetups;
  SetupCostList templateDefinedSetups;
  SetupCostList localSetups;
  WeldFeatureList weldFeatures;
  Gdiplus::Bitmap* picture = nullptr;
};

// Reads `count` setups of one list; every one is made under the list's own key, whatever kind was stored.
void ReadSetups(mvuStreamReader& reader, SetupCostList& setups, bool local, ConfigurationData* owner) {
  const int count = ReadStoredCount(reader, kKindBytes, u"setup");
  for (int i = 0; i < count; ++i) {
    int storedKind = 0;
    reader >> storedKind;
    mvcSetupCostInterface* setup =
        local ? LocalSetupFactory::Instance().Create(mvcSetupCostTypeEnum(7), CString())
              : TemplateSetupFactory::Instance().Create(mvcSetupCostTypeEnum(10), 0, owner);
    if (!setup) ThrowUnknownStoredKind(u"setup", local ? 7 : 10);
    setups.push_back(setup);
    setup->Read(reader);
  }
}

void WriteSetups(mvuStreamWriter& writer, const SetupCostList& setups) {
  writer << static_cast<int>(setups.size());
  for (mvcSetupCostInterface* setup : setups) {
    writer << static_cast<int>(setup->GetType());
    setup->Write(writer);
  }
}

CString RecordFileNameOf(const CString& path) { return mrv::path::GetFileName(path); }

// The name of the host body a stored id stands for; false when it does not resolve to a body.
bool ResolveHostBodyName(Morvhost::IModelDocument* document, const mvuPersistentID& id, CString& name) {
  CComQIPtr<Morvhost::IBody> body(GetObjectByPersistentID(id, document));
  CComBSTR text;
  if (!body || FAILED(body->GetName(&text))) return false;
  name = CString(text.m_str ? text.m_str : u"");
  return true;
}

// One entry of a body summary: the kind its body is made under and its persistent id; the figures and
// texts that follow are read into `texts` when given, else dropped.
struct SummaryEntry {
  int kind = -1;
  mvuPersistentID id;
  double total = 0.0;
  double material = 0.0;
  double manufacturing = 0.0;
  CString templatePath;
  CString materialName;
  CString stockType;
  CString stockSize;
  CString currency;
};

void ReadSummaryEntry(mvuStreamReader& reader, SummaryEntry& entry) {
  const int version = reader.GetVersion();
  if (version >= 11) {
    int classKind = -1;
    int costingKind = -1;
    reader >> classKind >> costingKind;
    // A body with a user-entered cost is made under its class.
    entry.kind = costingKind == 2 ? classKind : costingKind;
  } else {
    reader >> entry.kind;
  }
  entry.id.Read(reader);
  reader >> entry.total;
  if (version >= 7) {
    reader >> entry.material >> entry.manufacturing >> entry.templatePath >> entry.materialName >> entry.stockType >>
        entry.stockSize;
  }
  if (version >= 11) reader >> entry.currency;
}

}  // namespace

// ---- body summary ----

void ConfigurationData::WriteBodySummary(mvuStreamWriter& writer) {
  writer << static_cast<int>(m_bodies.size());
  const bool single = m_bodies.size() == 1;
  for (BodyInterface* body : m_bodies) {
    writer << static_cast<int>(body->GetClassKind()) << static_cast<int>(body->GetBodyType());
    body->GetPersistentId().Write(writer);
    CString currency;
    const double total = body->GetTotalCost(single, &currency);
    CString stockType;
    CString stockSize;
    body->GetStockTypeText(&stockType);
    body->GetStockSizeText(&stockSize);
    writer << total << body->GetMaterialCost() << body->GetManufacturingCost() << CString(body->GetTemplatePath())
           << body->GetMaterialName() << stockType << stockSize << currency;
  }
}

void ConfigurationData::ReadBodySummary(mvuStreamReader& reader) {
  // Each entry holds at least a kind, an id count and a total.
  const int count = ReadStoredCount(reader, 16, u"body");
  PendingObjects pending(this);
  for (int i = 0; i < count; ++i) {
    SummaryEntry entry;
    ReadSummaryEntry(reader, entry);
    BodyInterface* body = BodyFactory::Instance().Create(static_cast<BodyTypeEnum>(entry.kind), this, entry.id);
    if (!body) ThrowUnknownStoredKind(u"body", entry.kind);
    pending.bodies.push_back(body);
    if (reader.GetVersion() >= 7)
      if (auto* kept = dynamic_cast<StoredSummaryTexts*>(body)) kept->KeepStoredStockSizeText(entry.stockSize);
  }
  m_summaryBodyCount = count;
  m_bodies.splice(m_bodies.end(), pending.bodies);
}

void ConfigurationData::ReadBodySummaryVersion6(mvuStreamReader& reader) {
  const int count = ReadStoredCount(reader, 16, u"body");
  PendingObjects pending(this);
  for (int i = 0; i < count; ++i) {
    int kind = -1;
    mvuPersistentID id;
    double total = 0.0;
    reader >> kind;
    id.Read(reader);
    reader >> total;
    BodyInterface* body = BodyFactory::Instance().Create(static_cast<BodyTypeEnum>(kind), this, id);
    if (!body) ThrowUnknownStoredKind(u"body", kind);
    pending.bodies.push_back(body);
  }
  m_summaryBodyCount = count;
  m_bodies.splice(m_bodies.end(), pending.bodies);
}

// ---- the record ----

mvuStreamWriter& ConfigurationData::Write(mvuStreamWriter& writer) {
  for (BodyInterface* body : m_bodies) {
    if (mvuSerializableInterface* record = BodyRecord(body)) record->Write(writer);
  }
  m_operationNames.Write(writer);

  // The embedded template: a reduced copy of the multibody template with only the rows this configuration
  // uses. A protected template's rows are stored as they are: the record has no field for anything else.
  std::shared_ptr<WeldmentTemplateInterface> multibody = m_weldmentTemplate;
  std::vector<uint8_t> bytes;
  try {
    if (!multibody && !m_workingTemplatePath.IsEmpty()) {
      CostingAppBridgeInterface* bridge = GetCostingAppBridge();
      std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
      if (manager) {
        std::shared_ptr<TemplateInterface> opened = manager->OpenTemplate(2, m_workingTemplatePath);
        multibody = std::dynamic_pointer_cast<WeldmentTemplateInterface>(opened);
      }
    }
    if (multibody) {
      WeldmentUsedData used;
      for (const SetupCostList* list : {&m_templateSetups, &m_templateDefinedSetups}) {
        for (mvcSetupCostInterface* setup : *list) used.custom_operation_ids.push_back(setup->GetSourceId());
      }
      AddWeldFeatureRows(m_weldFeatures, used);
      bytes = multibody->ExportUsedDataToBuffer(used);
    }
  } catch (const TemplateErrorException&) {
    // A template that cannot be read now is stored as none; the document keeps everything else.
    bytes.clear();
  }
  WriteEmbeddedTemplateBytes(writer, bytes);

  writer << (m_picture != nullptr);
  if (m_picture) writer.WritePicture(m_picture);

  WriteStoredCustomOperations(writer, m_customOperations);

  writer << m_totalCost << m_materialCost << m_manufacturingCost << m_markupCost;
  m_savedTotal = m_totalCost;
  writer << static_cast<int>(m_totalQuantity) << static_cast<int>(m_lotSize);
  writer << m_markupValue0 << m_markupValue1 << m_markupApplied << static_cast<int>(m_markupType);
  m_setupNames.Write(writer);
  WriteSetups(writer, m_templateSetups);
  WriteSetups(writer, m_templateDefinedSetups);
  WriteSetups(writer, m_localSetups);
  writer << m_templatePath;
  WriteStoredWeldFeatures(writer, m_weldFeatures);
  writer << m_operationsCost << m_moldCost << m_costOverride << m_kind3CostOverride << m_totalCostOverride
         << m_componentCostOverride;
  writer << m_storedTemplatePath;
  return writer;
}

mvuStreamReader& ConfigurationData::Read(mvuStreamReader& reader) {
  const int version = reader.GetVersion();
  PendingObjects pending(this);
  int summaryBodyCount = m_summaryBodyCount;

  // 1. Bodies: their own records behind their kinds (old streams), or the records of the bodies the
  // summary made, in list order.
  if (version < 6) {
    const int count = ReadStoredCount(reader, 8, u"body");
    summaryBodyCount = count;
    for (int i = 0; i < count; ++i) {
      int kind = -1;
      mvuPersistentID id;
      reader >> kind;
      id.Read(reader);
      BodyInterface* body = BodyFactory::Instance().Create(static_cast<BodyTypeEnum>(kind), this, id);
      if (!body) ThrowUnknownStoredKind(u"body", kind);
      pending.bodies.push_back(body);
      ReadBodyRecord(body, reader);
    }
  } else {
    for (BodyInterface* body : m_bodies) ReadBodyRecord(body, reader);
  }

  // 2.-3. Operation names and the embedded template's bytes (made a file only once all is read).
  mvuIDGenerator operationNames = m_operationNames;
  operationNames.Read(reader);
  std::vector<uint8_t> templateBytes = ReadEmbeddedTemplateBytes(reader);

  // 4. The picture.
  bool picturePresent = false;
  reader >> picturePresent;
  if (picturePresent) reader.ReadPicture(pending.picture);

  // 5. Custom operations.
  const int operationCount = ReadStoredCount(reader, kKindBytes, u"custom operation");
  for (int i = 0; i < operationCount; ++i) {
    int kind = -1;
    reader >> kind;
    CustomOperationInterface* operation = MakeStoredCustomOperation(kind, this);
    pending.operations.push_back(operation);
    operation->Read(reader);
  }

  // 6. Costs, quantities, markup.
  double totalCost = 0.0, materialCost = 0.0, manufacturingCost = 0.0, markupCost = 0.0;
  reader >> totalCost >> materialCost >> manufacturingCost >> markupCost;
  int totalQuantity = 0, lotSize = 0;
  reader >> totalQuantity >> lotSize;
  // Old single-body records kept these on the body.
  const bool keepQuantities = !(version < 5 && summaryBodyCount == 1);
  double markupValue0 = 0.0, markupValue1 = 0.0;
  reader >> markupValue0 >> markupValue1;
  if (version < 5) {
    bool oldFlag = false;
    reader >> oldFlag;
  }
  bool markupApplied = false;
  int markupType = 0;
  reader >> markupApplied >> markupType;
  mvuIDGenerator setupNames = m_setupNames;
  setupNames.Read(reader);

  // 7. Setups.
  ReadSetups(reader, pending.templateSetups, false, this);
  ReadSetups(reader, pending.templateDefinedSetups, false, this);
  ReadSetups(reader, pending.localSetups, true, this);

  // 8. Template path; 10. weld features; 11. figures.
  CString templatePath = m_templatePath;
  if (version >= 6) reader >> templatePath;
  if (version >= 11) ReadStoredWeldFeatures(reader, this, pending.weldFeatures);
  double figures[6] = {m_operationsCost, m_moldCost, m_costOverride, m_kind3CostOverride, m_totalCostOverride,
                       m_componentCostOverride};
  CString storedTemplatePath = m_storedTemplatePath;
  if (version >= 12) {
    for (double& figure : figures) reader >> figure;
    reader >> storedTemplatePath;
  }

  // All of it was read: the embedded copy becomes a checked private file, then everything is taken over.
  if (!templateBytes.empty()) {
    m_workingTemplatePath = StoreEmbeddedTemplate(std::move(templateBytes), 2, u"mrvctc", kMultibodyVersionLimit);
    // The project removes the file from the private folder when the add-in disconnects.
    if (WeldmentPrj* project = GetWeldmentPrj()) project->AddTemporaryFile(RecordFileNameOf(m_workingTemplatePath));
  }
  m_bodies.splice(m_bodies.end(), pending.bodies);
  m_operationNames = operationNames;
  if (pending.picture) {
    delete m_picture;
    m_picture = pending.picture;
    pending.picture = nullptr;
  }
  m_customOperations.splice(m_customOperations.end(), pending.operations);
  m_totalCost = totalCost;
  m_materialCost = materialCost;
  m_manufacturingCost = manufacturingCost;
  m_markupCost = markupCost;
  m_savedTotal = m_totalCost;
  if (keepQuantities) {
    m_totalQuantity = totalQuantity;
    m_lotSize = lotSize;
  }
  m_markupValue0 = markupValue0;
  m_markupValue1 = markupValue1;
  m_markupApplied = markupApplied;
  m_markupType = markupType;
  m_setupNames = setupNames;
  m_templateSetups.splice(m_templateSetups.end(), pending.templateSetups);
  m_templateDefinedSetups.splice(m_templateDefinedSetups.end(), pending.templateDefinedSetups);
  m_localSetups.splice(m_localSetups.end(), pending.localSetups);
  m_weldFeatures.splice(m_weldFeatures.end(), pending.weldFeatures);
  m_summaryBodyCount = summaryBodyCount;

  if (version >= 6) {
    m_templatePath = templatePath;
    ResolveTemplateOnRead(version);
    const bool component = m_model && m_model->IsComponentPart();
    if (m_model && m_summaryBodyCount > 1 && !component) {
      std::list<CString> templates;
      if (WeldmentPrj* project = GetWeldmentPrj()) project->GetTemplateFiles(u".mrvctc", templates);
      if (!templates.empty()) {
        // A path from the document is applied only inside the configured template folders; otherwise the
        // embedded copy stays in use.
        if (m_templatePath.IsEmpty()) {
          ApplyTemplate(templates.front(), true, true);
        } else if (IsConfiguredTemplatePath(m_templatePath, u"mrvctc")) {
          ApplyTemplate(m_templatePath, true, true);
        }
      }
    }
  }
  m_summaryBodyCount = -1;

  if (version >= 12) {
    m_operationsCost = figures[0];
    m_moldCost = figures[1];
    m_costOverride = figures[2];
    m_kind3CostOverride = figures[3];
    m_totalCostOverride = figures[4];
    m_componentCostOverride = figures[5];
    m_storedTemplatePath = storedTemplatePath;
  } else {
    m_operationsCost = 0.0;
    for (BodyInterface* body : m_bodies) m_operationsCost += body->GetOperationsCost();
    if (m_model && m_model->IsComponentPart()) {
      CString stored = m_templatePath;
      if (!mvuFileExists(stored)) {
        CostingAppBridgeInterface* bridge = GetCostingAppBridge();
        if (bridge) mvuFindInTemplatesFolder(bridge->GetDataFolder(), stored);
      }
      m_storedTemplatePath = stored;
    }
  }
  return reader;
}

void ConfigurationData::ReadWeldFeatures(mvuStreamReader& reader) {
  PendingObjects pending(this);
  ReadStoredWeldFeatures(reader, this, pending.weldFeatures);
  m_weldFeatures.splice(m_weldFeatures.end(), pending.weldFeatures);
}

// ---- legacy stores ----

namespace {

double ReadLegacyBodies(ConfigurationData& configuration, mvuStreamReader& reader, BodyTypeEnum kind,
                               int32_t& id, BodyList& bodies, double& totalCost) {
  int count = 0;
  reader >> count;
  if (count < 0 || !reader.HasBytes(static_cast<uint64_t>(count))) {
    CostingReadProblem::Throw(u"the legacy body count does not fit the stored data");
  }
  int storedId = 0;
  reader >> storedId;
  PendingObjects pending(&configuration);
  double total = 0.0;
  const mvuPersistentID none;
  for (int i = 0; i < count; ++i) {
    BodyInterface* body = BodyFactory::Instance().Create(kind, &configuration, none);
    if (!body) ThrowUnknownStoredKind(u"body", static_cast<int>(kind));
    pending.bodies.push_back(body);
    body->ReadLegacyRecord(reader);
    total += body->GetTotalCost(false, nullptr);
  }
  id = storedId;
  bodies.splice(bodies.end(), pending.bodies);
  totalCost = total;
  return total;
}

}  // namespace

double ConfigurationData::ReadLegacyMachiningRecord(mvuStreamReader& reader) {
  ReadLegacyBodies(*this, reader, BodyTypeEnum::MachiningBody, m_id, m_bodies, m_totalCost);
  m_savedTotal = m_totalCost;
  return m_totalCost;
}

double ConfigurationData::ReadLegacySheetMetalRecord(mvuStreamReader& reader) {
  ReadLegacyBodies(*this, reader, BodyTypeEnum::SheetMetalBody, m_id, m_bodies, m_totalCost);
  m_savedTotal = m_totalCost;
  return m_totalCost;
}

// ---- a property from stored bytes ----

CString& ConfigurationData::GetBodySummaryText(CString& out, mvuStreamReader& reader, CString bodyName,
                                               Morvhost::IModelDocument* hostDocument, int32_t kind) {
  out.Empty();
  const int count = ReadStoredCount(reader, 16, u"body");
  m_summaryBodyCount = count;
  for (int i = 0; i < count; ++i) {
    SummaryEntry entry;
    ReadSummaryEntry(reader, entry);
    if (!hostDocument) continue;
    CString hostName;
    if (!ResolveHostBodyName(hostDocument, entry.id, hostName)) continue;
    if (!bodyName.IsEmpty() && bodyName != hostName) continue;
    switch (kind) {
      case 0: out.Format(u"%.2lf", entry.total); break;
      case 1: out.Format(u"%.2lf", entry.material); break;
      case 2: out.Format(u"%.2lf", entry.manufacturing); break;
      case 3: out = entry.materialName; break;
      case 4: out = mvuGetFileTitle(entry.templatePath, false, false, false); break;
      case 5: out = entry.stockType; break;
      case 6: out = entry.stockSize; break;
      case 8: out = entry.currency; break;
      default: break;
    }
  }
  return out;
}

}  // namespace Weldment
