// The part configuration manager: the configurations of one part, their record in the costing stream,
// and the cost property texts answered from live objects or from stored bytes.
#include "PartConfigurationManager.h"

#include <algorithm>
#include <utility>

#include "BodyInterface.h"
#include "ConfigurationData.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "MaterialManagerInterface.h"
#include "MultiBodyBaseline.h"
#include "PartInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "mvuDateTimeHelpers.h"
#include "mvuPathHelpers.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuTextHelpers.h"

#include "CostingAppBridgeInterface.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

constexpr UINT kNoBodyText = 3272;

// A configuration count from the stream: each configuration takes at least its int id.
int ReadConfigurationCount(mvuStreamReader& reader) {
  int count = 0;
  reader >> count;
  if (count < 0 || !reader.HasBytes(static_cast<uint64_t>(count) * 4)) {
    CString problem;
    problem.Format(u"the configuration count %d does not fit the stored data", count);
    CostingReadProblem::Throw(problem);
  }
  return count;
}

CString Money(double value) {
  CString text;
  text.Format(u"%.2lf", value);
  return text;
}

CString EngineText(UINT id) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? mvuLoadString(bridge->GetEngineResourceModule(), id) : CString();
}

// The material's name in the user's language; the name itself when the material manager does not know it.
CString DisplayMaterialName(const CString& name) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  std::shared_ptr<MaterialManagerInterface> materials = bridge ? bridge->GetMaterialManager() : nullptr;
  if (MaterialInterface* material = materials ? materials->FindMaterialByName(name) : nullptr) {
    const CString local = material->GetLocalName();
    if (!local.IsEmpty()) return local;
  }
  return name;
}

}  // namespace

ConfigurationManager::ConfigurationManager(PartInterface* owner) : m_owner(owner) {}

ConfigurationManager::~ConfigurationManager() { Clear(); }

// ---- configurations ----

void ConfigurationManager::Clear() {
  m_current = nullptr;
  // The embedded templates' temporary files go with the document's costing data, not only when the
  // add-in disconnects.
  std::set<CString> files;
  for (const auto& [id, configuration] : m_configurations) files.insert(configuration->GetWorkingTemplatePath());
  m_configurations.clear();
  for (const CString& file : files) RemoveEmbeddedTemplateFile(file);
}

std::vector<ConfigurationData*> ConfigurationManager::GetConfigurations() const {
  std::vector<ConfigurationData*> list;
  list.reserve(m_configurations.size());
  for (const auto& [id, configuration] : m_configurations) list.push_back(configuration.get());
  return list;
}

ConfigurationData* ConfigurationManager::FindConfiguration(int32_t id) const {
  auto it = m_configurations.find(id);
  return it == m_configurations.end() ? nullptr : it->second.get();
}

bool ConfigurationManager::RemoveConfigurationsNotIn(const std::set<int32_t>& ids) {
  for (auto it = m_configurations.begin(); it != m_configurations.end();) {
    if (ids.count(it->first)) {
      ++it;
      continue;
    }
    // The wrapper activates a configuration right after; a current one removed here must not dangle.
    if (m_current == it->second.get()) m_current = nullptr;
    it = m_configurations.erase(it);
  }
  return false;
}

bool ConfigurationManager::ActivateConfiguration(int32_t id) {
  m_current = FindConfiguration(id);
  return m_current != nullptr;
}

void ConfigurationManager::EnsureConfiguration(int32_t id) {
  if (m_configurations.count(id)) return;
  m_configurations.emplace(id, std::make_unique<ConfigurationData>(id, m_owner));
}

bool ConfigurationManager::AddConfigurationCopy(ConfigInterface* source) {
  auto* data = dynamic_cast<ConfigurationData*>(source);
  if (!data || m_configurations.count(data->GetId())) return false;
  const int32_t id = data->GetId();
  m_configurations.emplace(id, std::make_unique<ConfigurationData>(*data, m_owner));
  return ActivateConfiguration(id);
}

bool ConfigurationManager::AddConfiguration(ConfigInterface* source) {
  auto* data = dynamic_cast<ConfigurationData*>(source);
  if (!data || m_configurations.count(data->GetId())) return false;
  const int32_t id = data->GetId();
  m_configurations.emplace(id, std::make_unique<ConfigurationData>(*data, m_owner, id));
  return true;
}

double ConfigurationManager::GetConfigurationTotalCost(int32_t id) {
  ConfigurationData* configuration = FindConfiguration(id);
  return configuration ? configuration->GetTotalCost(false, nullptr) : 0.0;
}

double ConfigurationManager::GetConfigurationSavedTotal(int32_t id) {
  ConfigurationData* configuration = id == -1 && m_current ? m_current : FindConfiguration(id);
  return configuration ? configuration->GetSavedTotal(nullptr) : 0.0;
}

double ConfigurationManager::GetCurrentOperationsCost() {
  ConfigurationData* configuration = m_current ? m_current : FindConfiguration(0);
  return configuration ? configuration->GetOperationsCost() : -1.0;
}

void ConfigurationManager::SetBaseline(Gdiplus::Bitmap* picture) {
  std::unique_ptr<Gdiplus::Bitmap> owned(picture);
  if (!m_current) return;
  auto baseline = std::make_unique<MultiBodyBaseline>(*m_current);
  baseline->SetScreenshot(owned.release());
  m_baseline = std::move(baseline);
}

void ConfigurationManager::ClearBaseline() { m_baseline.reset(); }

void ConfigurationManager::EditCustomOperation(const CString& oldName, const CString& newName, double value,
                                               double setupValue, int32_t setupDistribution) {
  for (const auto& [id, configuration] : m_configurations) {
    configuration->EditCustomOperation(oldName, newName, value, setupValue, setupDistribution);
  }
  for (const auto& [id, configuration] : m_configurations) {
    for (BodyInterface* body : configuration->GetBodies()) {
      body->EditCustomOperation(oldName, newName, value, setupValue, setupDistribution);
    }
  }
}

int32_t ConfigurationManager::CountCustomOperation(const CString& name) {
  int32_t count = 0;
  for (const auto& [id, configuration] : m_configurations) {
    count += configuration->CountCustomOperationsNamed(name);
    for (BodyInterface* body : configuration->GetBodies()) count += body->CountCustomOperationsNamed(name);
  }
  return count;
}

void ConfigurationManager::ReleaseStockPreviews() {
  for (const auto& [id, configuration] : m_configurations) {
    if (BodyInterface* active = configuration->GetActiveBody()) {
      active->ReleaseStockPreviews();
    } else {
      for (BodyInterface* body : configuration->GetBodies()) body->ReleaseStockPreviews();
    }
  }
}

void ConfigurationManager::ResetConfigurations() {
  for (const auto& [id, configuration] : m_configurations) configuration->Reset();
}

bool ConfigurationManager::HasCostedBody() {
  for (const auto& [id, configuration] : m_configurations) {
    for (BodyInterface* body : configuration->GetBodies()) {
      if (!body->IsExcluded() || body->GetBodyType() != -1 || body->IsReadyForCosting()) return true;
    }
  }
  return false;
}

// ---- the record ----

bool ConfigurationManager::ShowDetails() {
  if (!m_owner) return true;
  // The template the part is costed with: the current configuration's multibody template, else its
  // active body's template.
  if (m_current) {
    if (std::shared_ptr<TemplateInterface> used = m_current->GetTemplate()) return used->GetShowDetailedCostingData();
    if (BodyInterface* body = m_current->GetActiveBody()) {
      if (std::shared_ptr<TemplateInterface> used = body->GetTemplate()) return used->GetShowDetailedCostingData();
    }
  }
  return true;
}

mvuStreamWriter& ConfigurationManager::Write(mvuStreamWriter& writer) {
  m_saveDate = mvuCurrentDateTimeText();
  writer << m_saveDate << static_cast<int>(m_configurations.size());
  const bool showDetails = ShowDetails();
  for (const auto& [id, configuration] : m_configurations) {
    CString currency;
    const double total = configuration->GetTotalCost(false, &currency);
    writer << static_cast<int>(id) << total << static_cast<int>(configuration->GetBodies().size())
           << configuration->GetMaterialCost() << configuration->GetManufacturingCost()
           << configuration->GetTemplatePath() << currency << showDetails;
  }
  for (const auto& [id, configuration] : m_configurations) {
    writer << static_cast<int>(id);
    configuration->WriteBodySummary(writer);
  }
  for (const auto& [id, configuration] : m_configurations) {
    writer << static_cast<int>(id);
    configuration->Write(writer);
  }
  // A part saved before any configuration was costed has none current: -1 names none.
  writer << static_cast<int>(m_current ? m_current->GetId() : -1);
  writer << (m_baseline != nullptr);
  if (m_baseline) m_baseline->Write(writer);
  return writer;
}

void ConfigurationManager::ReadSummaryRecord(mvuStreamReader& reader, SummaryRecord& record) {
  const int version = reader.GetVersion();
  int id = 0;
  reader >> id >> record.total;
  record.id = id;
  if (version >= 7) {
    int bodyCount = 0;
    reader >> bodyCount >> record.material >> record.manufacturing >> record.templatePath;
    record.bodyCount = bodyCount;
  }
  if (version >= 11) reader >> record.currency;
  if (version >= 15) reader >> record.showDetails;
}

CString ConfigurationManager::DocumentName() const {
  CComPtr<Morvhost::IModelDocument> model;
  if (m_owner) m_owner->GetModelDoc(model);
  CComBSTR path;
  if (model && SUCCEEDED(model->GetPathName(&path)) && path.m_str && *path.m_str) return CString(path.m_str);
  return u"the part document";
}

mvuStreamReader& ConfigurationManager::Read(mvuStreamReader& reader) {
  const int version = reader.GetVersion();
  CostingReadProblem::Scope scope(DocumentName());
  const bool hadCostingData = m_owner && m_owner->HasCostingData();
  try {
    CString saveDate = m_saveDate;
    if (version >= 7) reader >> saveDate;
    const int count = ReadConfigurationCount(reader);
    // Configurations read from stored data take no default template.
    if (count > 0 && m_owner) m_owner->SetHasCostingData(true);

    ConfigurationMap read;
    auto insert = [&](int32_t id, std::unique_ptr<ConfigurationData> configuration) {
      if (!read.emplace(id, std::move(configuration)).second) {
        CString problem;
        problem.Format(u"configuration %d is stored twice", id);
        CostingReadProblem::Throw(problem);
      }
    };
    if (version >= 6) {
      int32_t bodies = 0;
      for (int i = 0; i < count; ++i) {
        SummaryRecord record;
        ReadSummaryRecord(reader, record);
        if (record.bodyCount > 0) bodies += record.bodyCount;
      }
      // The configurations' template choice asks whether the old record held bodies.
      if (count > 0 && m_owner && version < 11) m_owner->SetLegacyBodyData(bodies > 0);
      for (int i = 0; i < count; ++i) {
        int id = 0;
        reader >> id;
        auto configuration = std::make_unique<ConfigurationData>(id, m_owner);
        if (version >= 7) {
          configuration->ReadBodySummary(reader);
        } else {
          configuration->ReadBodySummaryVersion6(reader);
        }
        insert(id, std::move(configuration));
      }
    } else if (count > 0 && m_owner) {
      m_owner->SetLegacyBodyData(true);
    }
    for (int i = 0; i < count; ++i) {
      int id = 0;
      reader >> id;
      if (version < 6) {
        auto configuration = std::make_unique<ConfigurationData>(id, m_owner);
        configuration->Read(reader);
        insert(id, std::move(configuration));
        continue;
      }
      // The record has no length: one without its summary cannot be skipped.
      auto it = read.find(id);
      if (it == read.end()) {
        CString problem;
        problem.Format(u"configuration %d has a record but no summary", id);
        CostingReadProblem::Throw(problem);
      }
      it->second->Read(reader);
    }
    int currentId = -1;
    reader >> currentId;
    BYTE hasBaseline = 0;
    reader.ReadBytes(1, &hasBaseline);
    std::unique_ptr<MultiBodyBaseline> baseline;
    if (hasBaseline == 1) {
      if (version >= 14) {
        baseline = std::make_unique<MultiBodyBaseline>();
        baseline->Read(reader);
      } else {
        // An old baseline is a full configuration record: the baseline is taken from it.
        int baselineId = 0;
        reader >> baselineId;
        ConfigurationData source(baselineId, nullptr);
        source.Read(reader);
        baseline = std::make_unique<MultiBodyBaseline>(source);
      }
    }

    // Everything was read: the configurations read replace those of the same id.
    for (auto& [id, configuration] : read) {
      auto it = m_configurations.find(id);
      if (it != m_configurations.end()) {
        if (m_current == it->second.get()) m_current = nullptr;
        it->second = std::move(configuration);
      } else {
        m_configurations.emplace(id, std::move(configuration));
      }
    }
    m_current = FindConfiguration(currentId);
    m_saveDate = saveDate;
    m_baseline = std::move(baseline);
    if (count > 0 && m_owner) {
      if (WeldmentPrj* project = GetWeldmentPrj()) project->SetDataLoaded(true);
    }
  } catch (...) {
    if (m_owner) m_owner->SetHasCostingData(hadCostingData);
    throw;
  }
  return reader;
}

void ConfigurationManager::ReadLegacy(mvuStreamReader& reader, bool machining) {
  CostingReadProblem::Scope scope(DocumentName());
  const bool hadCostingData = m_owner && m_owner->HasCostingData();
  try {
    const int count = ReadConfigurationCount(reader);
    if (count > 0 && m_owner) m_owner->SetHasCostingData(true);
    ConfigurationMap read;
    for (int i = 0; i < count; ++i) {
      auto configuration = std::make_unique<ConfigurationData>(-1, m_owner);
      if (machining) {
        configuration->ReadLegacyMachiningRecord(reader);
      } else {
        configuration->ReadLegacySheetMetalRecord(reader);
      }
      const int32_t id = configuration->GetId();
      read[id] = std::move(configuration);
    }
    bool extraBody = false;
    reader >> extraBody;
    ConfigurationData* current = m_current;
    if (extraBody) {
      if (!current) {
        if (!read.empty()) current = read.begin()->second.get();
        else if (!m_configurations.empty()) current = m_configurations.begin()->second.get();
      }
      if (current || !machining) {
        // A body record kept beside the configurations; read only to be passed over.
        const BodyTypeEnum kind = machining ? BodyTypeEnum::MachiningBody : BodyTypeEnum::SheetMetalBody;
        const mvuPersistentID none;
        BodyInterface* body = BodyFactory::Instance().Create(kind, current, none);
        if (!body) CostingReadProblem::Throw(u"the legacy body record cannot be read");
        try {
          body->ReadLegacyRecord(reader);
        } catch (...) {
          BodyFactory::Instance().Destroy(kind, body);
          throw;
        }
        BodyFactory::Instance().Destroy(kind, body);
      }
    }
    for (auto& [id, configuration] : read) {
      auto it = m_configurations.find(id);
      if (it != m_configurations.end()) {
        if (m_current == it->second.get()) m_current = nullptr;
        it->second = std::move(configuration);
      } else {
        m_configurations.emplace(id, std::move(configuration));
      }
    }
    if (extraBody && !m_current && !m_configurations.empty()) m_current = m_configurations.begin()->second.get();
    if (count > 0 && m_owner) {
      if (WeldmentPrj* project = GetWeldmentPrj()) project->SetDataLoaded(true);
    }
  } catch (...) {
    if (m_owner) m_owner->SetHasCostingData(hadCostingData);
    throw;
  }
}

void ConfigurationManager::ReadLegacyMachining(mvuStreamReader& reader) { ReadLegacy(reader, true); }

void ConfigurationManager::ReadLegacySheetMetal(mvuStreamReader& reader) { ReadLegacy(reader, false); }

// ---- property texts ----

CString ConfigurationManager::GetPropertyText(int32_t id, const CString& bodyName, int32_t kind, double* value) {
  CString result;
  ConfigurationData* configuration = FindConfiguration(id);
  if (!configuration) return result;
  BodyInterface* body = nullptr;
  if (!bodyName.IsEmpty()) {
    body = configuration->FindBodyByName(bodyName);
  } else if (configuration->GetBodies().size() == 1) {
    body = configuration->GetBodies().front();
    // A structural member standing for several identical bodies answers with the configuration's values.
    if (body->GetBodyCategory() == 3 && body->GetBodyCount() > 1) body = nullptr;
  }
  CostEntityInterface* entity = body ? static_cast<CostEntityInterface*>(body) : configuration;
  switch (kind) {
    case PropertyTotalCost:
    case PropertyMaterialCost:
    case PropertyManufacturingCost: {
      const double figure = kind == PropertyTotalCost      ? entity->GetTotalCost(false, nullptr)
                            : kind == PropertyMaterialCost ? entity->GetMaterialCost()
                                                           : entity->GetManufacturingCost();
      if (value) *value = figure;
      result = Money(figure);
      break;
    }
    case PropertyMaterialName:
      result = body ? DisplayMaterialName(body->GetMaterialName()) : EngineText(kNoBodyText);
      break;
    case PropertyTemplateFileName:
      result = mvuGetFileTitle(body ? CString(body->GetTemplatePath()) : configuration->GetTemplatePath(), false,
                               false, false);
      break;
    case PropertyStockType:
    case PropertyStockSize:
      if (!body) {
        result = EngineText(kNoBodyText);
      } else if (kind == PropertyStockType) {
        body->GetStockTypeText(&result);
      } else {
        body->GetStockSizeText(&result);
      }
      break;
    case PropertyDateText:
      result = body ? CString(body->GetCostingTimeText()) : configuration->GetCostingTimeText();
      break;
    case PropertyCurrencyCode:
      entity->GetTotalCost(false, &result);
      break;
    default:
      break;
  }
  return result;
}

CString ConfigurationManager::StreamPropertyText(mvuStreamReader& reader, int32_t id, const CString& bodyName,
                                                 Morvhost::IModelDocument* hostDocument, int32_t kind,
                                                 bool forBody) {
  const int version = reader.GetVersion();
  CString result = u"N/A";
  if (version <= 6) {
    if (kind != PropertyTotalCost) return result;
    result = u"0.00";
  }
  if (version >= 7) {
    CString saveDate;
    reader >> saveDate;
    if (kind == PropertyDateText) return saveDate;
  }
  const int count = ReadConfigurationCount(reader);
  if (count > 0 && m_owner) m_owner->SetHasCostingData(true);
  if (version < 6 || count == 0) return result;

  bool showDetails = true;
  bool requestedHasOneBody = false;
  for (int i = 0; i < count; ++i) {
    SummaryRecord record;
    ReadSummaryRecord(reader, record);
    showDetails = record.showDetails;
    if (forBody || record.id != id) continue;
    if (record.bodyCount == 1) {
      requestedHasOneBody = true;
    } else if (kind == PropertyTotalCost || kind == PropertyMaterialCost || kind == PropertyManufacturingCost) {
      result = Money(kind == PropertyTotalCost      ? record.total
                     : kind == PropertyMaterialCost ? record.material
                                                    : record.manufacturing);
    } else if (kind == PropertyTemplateFileName) {
      result = mvuGetFileTitle(record.templatePath, false, false, false);
    } else {
      result = u"N/A";
    }
  }
  if (forBody || requestedHasOneBody) {
    for (int i = 0; i < count; ++i) {
      int summaryId = 0;
      reader >> summaryId;
      ConfigurationData temporary(summaryId, m_owner);
      CString text;
      temporary.GetBodySummaryText(text, reader, forBody ? bodyName : CString(),
                                   summaryId == id ? hostDocument : nullptr, kind);
      if (summaryId == id) {
        result = text;
        break;
      }
    }
  }
  // A template that hides its detailed costing data publishes only the total.
  if (!showDetails && kind != PropertyTotalCost) result.Empty();
  return result;
}

CString ConfigurationManager::GetPropertyTextFromStream(mvuStreamReader& reader, int32_t id,
                                                        Morvhost::IModelDocument* hostDocument, int32_t kind) {
  return StreamPropertyText(reader, id, CString(), hostDocument, kind, false);
}

CString ConfigurationManager::GetBodyPropertyTextFromStream(mvuStreamReader& reader, int32_t id,
                                                            const CString& bodyName,
                                                            Morvhost::IModelDocument* hostDocument, int32_t kind) {
  return StreamPropertyText(reader, id, bodyName, hostDocument, kind, true);
}

}  // namespace Weldment
