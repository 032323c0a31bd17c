// The assembly's costing data inside its host document: the stream "WELDMENT_STORAGE" (there are no older
// streams for assemblies), read once when the wrapper loads and written on each save of the host. A save is
// written completely into memory first and reaches the document only when nothing failed; a load that
// fails leaves nothing half-read in use, shows one message and keeps the stored stream until the assembly
// is costed again. Also the reload after the host reloaded the document and the choice of the current
// configuration.
#include "AssemblyDoc.h"

#include <set>
#include <vector>

#include "CostingAppBridgeInterface.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "DocumentRecordStream.h"
#include "DocSynchronizer.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "NotificationScopes.h"
#include "TemplateErrorException.h"
#include "WeldmentPrj.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuTextHelpers.h"

#include "com/Stream.h"
#include "host/AddinInterfaces.h"
#include "ui/res/ModuleState.h"

namespace Weldment {

namespace {

const char16_t* const kAdsStreamName = u"WELDMENT_STORAGE";
constexpr int kAdsStorageVersion = 17;
// The engine texts of the two load problems, shared with the part wrapper.
constexpr UINT kAdsDamagedDataText = 3710;
constexpr UINT kAdsNewerDataText = 3711;

int32_t AdsUnitsOf(AssemblyConfigInterface* configuration) {
  CString currency;
  int32_t units = 0;
  bool showDetails = true;
  if (!configuration || !configuration->GetTemplateCurrencyInfo(currency, units, showDetails)) return 0;
  return units;
}

}  // namespace

// ---- record ----

mvuStreamWriter& AssemblyDoc::Write(mvuStreamWriter& writer) {
  m_configurations.Write(writer);
  m_definitions.Write(writer);
  WeldmentPrj* project = PeekWeldmentPrj();
  CostingOptionsManager* options = project ? project->GetOptionsManager() : nullptr;
  // Written as absent without a manager, so that a reader with one finds the fields that follow in place.
  if (options)
    options->WriteDocumentOptions(this, writer);
  else
    writer << false;
  // A sub-assembly takes over the top assembly's roll-up and first switch; it never gives them back.
  if (m_isNested && project) {
    if (AssemblyInterface* top = project->GetAssembly(false)) {
      if (top->IsRollUpByLevel()) m_rollUpByLevel = 1;
      if (top->GetRecordSwitch1()) m_recordSwitch1 = true;
    }
  }
  writer << static_cast<int>(m_rollUpByLevel) << static_cast<int>(m_hideFlag) << m_recordSwitch1 << m_recordSwitch2;
  return writer;
}

mvuStreamReader& AssemblyDoc::Read(mvuStreamReader& reader) {
  const int version = reader.GetVersion();
  m_configurations.Read(reader);
  m_definitions.Read(reader);
  WeldmentPrj* project = PeekWeldmentPrj();
  if (CostingOptionsManager* options = project ? project->GetOptionsManager() : nullptr) {
    options->ReadDocumentOptions(this, reader);
  } else if (version >= 12) {
    // Read past without a manager, so that what follows stays in place.
    CostingOptionsManager skipped;
    skipped.ReadDocumentOptions(this, reader);
  }
  if (version >= 14) {
    int rollUp = 0, hide = 1;
    bool switch1 = false, switch2 = false;
    reader >> rollUp >> hide >> switch1 >> switch2;
    m_rollUpByLevel = rollUp;
    m_hideFlag = hide;
    m_recordSwitch1 = switch1;
    m_recordSwitch2 = switch2;
  }
  return reader;
}

// ---- load ----

void AssemblyDoc::Load() {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  LoadCostingData(m_partRecords, m_subAssemblyRecords);
}

void AssemblyDoc::LoadCostingData(const std::vector<AssemblyComponentRecord>& parts,
                                  const std::vector<AssemblySubAssemblyRecord>& subAssemblies) {
  if (m_loading) return;
  m_loading = true;
  m_costsCurrent = true;
  SuppressAllScope hold(m_suppressor);

  bool loaded = false;
  if (CComPtr<Morvhost::IModelDocument> document = HostDocument()) loaded = LoadFromStream(document);

  AssemblyConfigInterface* current = m_configurations.GetCurrent();
  if (current) current->CreateComponents(parts, subAssemblies);
  if (m_isNested) return;
  if (current && loaded) current->SetCostingTemplate(current->GetRequestedTemplatePath(), true);
  if (WeldmentPrj* project = GetWeldmentPrj()) {
    if (CostingOptionsManager* options = project->GetOptionsManager()) {
      if (CostingOptions* stored = options->GetDocumentOptions(this, AdsUnitsOf(current)))
        options->SetDocumentOptions(this, *stored);
      else
        options->SetDocumentOptions(this, CostingOptions(project->GetRegistryRoot()));
    }
  }
  RequestUpdate(CString());
}

CString AssemblyDoc::StorageDocumentName() {
  CComPtr<Morvhost::IModelDocument> document = HostDocument();
  CComBSTR path;
  if (document && SUCCEEDED(document->GetPathName(&path)) && path.m_str && *path.m_str) return CString(path.m_str);
  return u"the assembly document";
}

bool AssemblyDoc::LoadFromStream(Morvhost::IModelDocument* document) {
  m_keepStoredData = false;
  CComBSTR streamName(kAdsStreamName);
  CComPtr<IUnknown> object;
  document->OpenStorageStream(streamName, VARIANT_FALSE, &object);
  CComQIPtr<IStream> stream(object);
  if (!stream) {
    document->ReleaseStorageStream(streamName);
    return false;
  }
  // A read that fails part-way leaves nothing of itself behind: no configuration, no flag it raised, no
  // temporary template file it made.
  WeldmentPrj* project = PeekWeldmentPrj();
  const bool costingDataBefore = m_hasCostingData;
  const size_t temporaryFilesBefore = project ? project->TemporaryFileMark() : 0;
  bool loaded = false;
  auto forgetAll = [&] {
    ForgetReadData();
    m_hasCostingData = costingDataBefore;
    if (project) project->DeleteTemporaryFilesSince(temporaryFilesBefore);
  };
  // A problem noted by an earlier read that nobody reported must not be shown for this one.
  CostingReadProblem::Take();
  try {
    CostingReadProblem::Scope scope(StorageDocumentName());
    mvuStreamReader reader(stream);
    // An empty stream holds no data.
    if (reader.HasBytes(4)) {
      reader.ReadVersion();
      const int version = reader.GetVersion();
      if (version > kAdsStorageVersion) {
        m_keepStoredData = true;
        ReportLoadProblem(kAdsNewerDataText, LaterVersionProblem(StorageDocumentName(), version));
      } else if (version != -1) {
        Read(reader);
        loaded = true;
      }
    }
  } catch (const mvuStreamReader::mvuReadError&) {
    forgetAll();
    m_keepStoredData = true;
    ReportLoadProblem(kAdsDamagedDataText, DamagedRecordProblem(StorageDocumentName()));
  } catch (const TemplateErrorException&) {
    forgetAll();
    m_keepStoredData = true;
    ReportLoadProblem(kAdsDamagedDataText, UnreadableTemplateProblem(StorageDocumentName()));
  }
  object.Release();
  stream.Release();
  document->ReleaseStorageStream(streamName);
  return loaded;
}

void AssemblyDoc::ForgetReadData() {
  m_configurations.DeleteBaseline();
  m_configurations.Clear();
  m_definitions.Clear();
  if (WeldmentPrj* project = PeekWeldmentPrj())
    if (CostingOptionsManager* options = project->GetOptionsManager()) options->RemoveDocumentOptions(this);
  m_rollUpByLevel = 0;
  m_hideFlag = 1;
  m_recordSwitch1 = false;
  m_recordSwitch2 = false;
}

void AssemblyDoc::ReportLoadProblem(UINT textId, const CString& problem) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return;
  bridge->ShowMessageBox(mvuLoadString(bridge->GetEngineResourceModule(), textId), problem, 1, 1, CString());
}

// ---- save ----

void AssemblyDoc::SaveCostingData() {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  WeldmentPrj* project = GetWeldmentPrj();
  AssemblyInterface* current = project ? project->GetAssembly(false) : nullptr;
  CComPtr<Morvhost::IModelDocument> document = HostDocument();
  if (!document) return;
  CComQIPtr<Morvhost::IModelDocModes> modes(document);
  VARIANT_BOOL busy = VARIANT_FALSE;
  if (modes && SUCCEEDED(modes->GetFlag491(&busy)) && busy != VARIANT_FALSE) return;
  if (current != this && !(m_costingMode == 0 && !m_ownValuesFlag && HasConfigurationCost())) return;

  // Damaged or newer data stays as the document holds it until the assembly is costed again.
  if (!m_keepStoredData && !StoreDocumentRecord(document, kAdsStreamName, kAdsStorageVersion, *this)) return;
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();
  if (DocSynchronizer* synchronizer = DocSynchronizer::Get())
    synchronizer->RecordSavedAssembly(this, configuration ? configuration->GetConfigurationId() : 0);
  m_saved = true;
  m_componentFlags.clear();
}

// ---- reload and the current configuration ----

void AssemblyDoc::ReloadFromHostDocument(Morvhost::IModelDocument* hostDocument) {
  m_configurations.Clear();
  m_loading = false;
  ScanComponents();
  if (m_entityLists && hostDocument) m_entityLists->Bind(this, hostDocument);
  Load();
  long id = -1;
  CComPtr<Morvhost::IConfiguration> active = hostDocument ? GetActiveConfiguration(hostDocument) : nullptr;
  if (!active || FAILED(active->GetId(&id))) id = -1;
  const int32_t activeId = static_cast<int32_t>(id);
  if (m_configurations.ActivateConfiguration(activeId)) {
    if (!m_configurations.GetCurrent()->HasTotalCost()) m_costingMode = 0;
    return;
  }
  m_configurations.EnsureConfiguration(activeId);
  m_configurations.ActivateConfiguration(activeId);
}

int32_t AssemblyDoc::SelectActiveConfiguration() {
  CComPtr<Morvhost::IModelDocument> document = HostDocument();
  std::set<long> hostIds;
  if (document) GetConfigurationIds(document, hostIds);
  long id = -1;
  CComPtr<Morvhost::IConfiguration> active = document ? GetActiveConfiguration(document) : nullptr;
  if (!active || FAILED(active->GetId(&id))) id = -1;
  m_configurations.RemoveConfigurationsNotIn(std::set<int32_t>(hostIds.begin(), hostIds.end()));
  const int32_t activeId = static_cast<int32_t>(id);
  if (!m_configurations.ActivateConfiguration(activeId)) {
    m_configurations.EnsureConfiguration(activeId);
    m_configurations.ActivateConfiguration(activeId);
  }
  return activeId;
}

CostingOptions* AssemblyDoc::GetDocumentOptions() {
  AssemblyConfigInterface* current = m_configurations.GetCurrent();
  WeldmentPrj* project = PeekWeldmentPrj();
  CostingOptionsManager* options = project ? project->GetOptionsManager() : nullptr;
  if (!current || !options) return nullptr;
  return options->GetDocumentOptions(this, AdsUnitsOf(current));
}

}  // namespace Weldment
