// The part's costing data inside the host document: "WELDMENT_STORAGE" (written), with the older
// "MACHINING_STORAGE" and "COSTING_STORAGE" read when it is missing. A save is written completely into
// memory first and reaches the document only when nothing failed; a load that fails leaves nothing
// half-read in use and keeps the stored stream until the part is costed again.
#include <set>
#include <vector>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "DocSynchronizer.h"
#include "DocumentRecordStream.h"
#include "ConfigurationData.h"
#include "CostingAppBridgeInterface.h"
#include "CostingDefaultsInterface.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "NotificationScopes.h"
#include "PartDoc.h"
#include "ReportOptions.h"
#include "TemplateErrorException.h"
#include "TemplateReadSharing.h"
#include "WeldmentPrj.h"
#include "mvcMessageBox.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuTextHelpers.h"

#include "base/RegistryReadBatch.h"
#include "com/Stream.h"
#include "host/AddinInterfaces.h"

namespace Weldment {

namespace {

const char16_t* const kCurrentStream = u"WELDMENT_STORAGE";
const char16_t* const kMachiningStream = u"MACHINING_STORAGE";
const char16_t* const kCostingStream = u"COSTING_STORAGE";


}  // namespace

// ---- load ----

void PartDoc::Load() {
  if (m_loaded) return;
  m_loaded = true;
  SuppressAllScope quiet(m_suppressor);
  // The settings a load reads (costing and report options, some sixty values) come from the registry as
  // one look at it; a change made meanwhile is seen by the next load.
  mrv::RegistryReadBatch settingsReads;
  WeldmentPrj* project = GetWeldmentPrj();

  if (m_hostDocument && !LoadFromStream(kCurrentStream) && !LoadFromStream(kMachiningStream))
    LoadFromStream(kCostingStream);

  if (m_defaultTemplatePending && project && !project->IsHostCommandFlagSet(CString())) {
    if (CostingAppBridgeInterface* bridge = GetCostingAppBridge())
      bridge->ShowMessageBox(mvuLoadString(EngineResources(), 3486), CString(), 1, 0, CString());
    if (!m_isComponentPart)
      if (CostingDefaultsInterface* defaults = project->GetCostingDefaults())
        ApplyTemplate(defaults->GetMachiningTemplate(), false, true);
  }
  m_defaultTemplatePending = false;

  // Asking with a unit system would convert the set read from the document before anything uses it.
  if (!m_isComponentPart && m_optionsManager && project && !m_optionsManager->HasDocumentOptions(this))
    m_optionsManager->SetDocumentOptions(this, CostingOptions(project->GetRegistryRoot()));
  if (project) m_reportOptions->LoadFromRegistry(true, false, project->GetRegistryRoot());
  if (!m_isComponentPart) RequestUpdate(CString());
}

bool PartDoc::LoadFromStream(const CString& name) {
  CComBSTR streamName(name.GetString());
  CComPtr<IUnknown> object;
  m_hostDocument->OpenStorageStream(streamName, VARIANT_FALSE, &object);
  CComQIPtr<IStream> stream(object);
  if (!stream) {
    m_hostDocument->ReleaseStorageStream(streamName);
    return false;
  }
  const bool current = name == kCurrentStream;
  // A read that fails part-way leaves nothing of itself behind, not even the flags the configurations'
  // reader raised on the way: a part whose data could not be read is not costed as if it had some.
  WeldmentPrj* project = PeekWeldmentPrj();
  const bool dataLoadedBefore = project && project->IsDataLoaded();
  const bool costingDataBefore = m_hasCostingData;
  // Bodies read whole hand their template copies to the project; they go with the rest of the read.
  const size_t temporaryFilesBefore = project ? project->TemporaryFileMark() : 0;
  auto forgetAll = [&] {
    ForgetReadData();
    m_hasCostingData = costingDataBefore;
    if (project) {
      project->SetDataLoaded(dataLoadedBefore);
      project->DeleteTemporaryFilesSince(temporaryFilesBefore);
    }
  };
  // A problem noted by an earlier read that nobody reported must not be shown for this one.
  CostingReadProblem::Take();
  try {
    CostingReadProblem::Scope scope(DocumentName());
    // The bodies share one opened template per template file and one file per embedded copy.
    TemplateReadSharing sharing;
    mvuStreamReader reader(stream);
    // An empty stream holds no data.
    if (reader.HasBytes(4)) {
      reader.ReadVersion();
      const int version = reader.GetVersion();
      if (version > kStorageVersion) {
        m_keepStoredData = current;
        ReportLoadProblem(kNewerDataText, LaterVersionProblem(DocumentName(), version));
      } else if (version != -1 && current) {
        Read(reader);
      } else if (version != -1) {
        if (name == kMachiningStream)
          m_configurations.ReadLegacyMachining(reader);
        else
          m_configurations.ReadLegacySheetMetal(reader);
        m_definitions.Read(reader);
      }
    }
  } catch (const mvuStreamReader::mvuReadError&) {
    forgetAll();
    m_keepStoredData = current;
    ReportLoadProblem(kDamagedDataText, DamagedRecordProblem(DocumentName()));
  } catch (const TemplateErrorException&) {
    forgetAll();
    m_keepStoredData = current;
    ReportLoadProblem(kDamagedDataText, UnreadableTemplateProblem(DocumentName()));
  }
  m_hostDocument->ReleaseStorageStream(streamName);
  return true;
}

void PartDoc::ForgetReadData() {
  m_configurations.Clear();
  m_definitions.Clear();
  *m_reportOptions = ReportOptions();
  m_modelChangeStamp = -1;
  m_partSwitch = false;
  if (m_optionsManager) m_optionsManager->RemoveDocumentOptions(this);
}

void PartDoc::ReportLoadProblem(UINT textId, const CString& problem) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return;
  bridge->ShowMessageBox(mvuLoadString(EngineResources(), textId), problem, 1, 1, CString());
}

mvuStreamReader& PartDoc::Read(mvuStreamReader& reader) {
  const int version = reader.GetVersion();
  m_configurations.Read(reader);
  m_definitions.Read(reader);
  if (m_optionsManager) {
    m_optionsManager->ReadDocumentOptions(this, reader);
    // Options of the oldest formats are not taken over: the document starts from the defaults.
    if (version <= 6) m_optionsManager->SetDocumentOptions(this, CostingOptions());
  } else if (version >= 12) {
    // Without a manager the record is read past, so that what follows stays in place.
    CostingOptionsManager skipped;
    skipped.ReadDocumentOptions(this, reader);
  }
  m_reportOptions->Read(reader);
  if (version >= 12) {
    int stamp = -1;
    reader >> stamp;
    m_modelChangeStamp = stamp;
  }
  if (version >= 14) reader >> m_partSwitch;
  return reader;
}

// ---- save ----

mvuStreamWriter& PartDoc::Write(mvuStreamWriter& writer) {
  m_configurations.Write(writer);
  m_definitions.Write(writer);
  BaseModelInterface* optionsKey = this;
  if (m_isComponentPart)
    if (WeldmentPrj* project = PeekWeldmentPrj())
      if (AssemblyInterface* assembly = project->GetAssembly(false)) optionsKey = assembly;
  if (m_optionsManager)
    m_optionsManager->WriteDocumentOptions(optionsKey, writer);
  else
    writer << false;
  m_reportOptions->Write(writer);
  if (!m_isComponentPart) RefreshHostStamp(m_hostDocument);
  writer << static_cast<int>(m_modelChangeStamp) << m_partSwitch;
  return writer;
}

std::set<int32_t> PartDoc::BorrowSiblingConfigurations(AssemblyInterface& assembly) {
  std::set<int32_t> borrowed;
  ComponentDocumentList parts;
  assembly.CollectComponentDocuments(parts, nullptr);
  WeldmentPrj* project = PeekWeldmentPrj();
  CComPtr<Morvhost::IMorvApp> app;
  if (project) app.Attach(project->GetHostApplication());
  for (ModelInterface* model : parts) {
    auto* sibling = dynamic_cast<PartDoc*>(model);
    if (!sibling || sibling == this || !sibling->m_hostDocument) continue;
    long same = 0;
    const bool shared = app ? SUCCEEDED(app->IsSame(sibling->m_hostDocument, m_hostDocument, &same)) && same == 1
                            : sibling->m_hostDocument.p == m_hostDocument.p;
    if (!shared) continue;
    // Added beside the current configuration, never made current: the record names this wrapper's own.
    for (ConfigurationData* configuration : sibling->m_configurations.GetConfigurations())
      if (m_configurations.AddConfiguration(configuration)) borrowed.insert(configuration->GetId());
  }
  return borrowed;
}

void PartDoc::SaveCostingData() {
  if (m_suppressor.IsSuppressed(9) || !m_hostDocument) return;
  if (AnyBodyBlocksSave()) {
    ShowSaveBlockedMessage();
    return;
  }
  const bool flag491 = HostModesFlag(&Morvhost::IModelDocModes::GetFlag491);
  if (m_isComponentPart && (m_costingMode != 0 || !HasConfigurationCost())) return;
  if (!m_isComponentPart && !IsActiveInHost()) return;
  if (flag491) return;
  AssemblyInterface* assembly = nullptr;
  if (m_isComponentPart)
    if (WeldmentPrj* project = PeekWeldmentPrj()) assembly = project->GetAssembly(false);
  if (assembly) {
    CComPtr<Morvhost::IModelDocument> assemblyDocument;
    assembly->GetModelDoc(assemblyDocument);
    CComQIPtr<Morvhost::IModelDocModes> modes(assemblyDocument);
    VARIANT_BOOL assemblyFlag = VARIANT_FALSE;
    if (modes && SUCCEEDED(modes->GetFlag491(&assemblyFlag)) && assemblyFlag != VARIANT_FALSE) return;
  }
  // Damaged or newer data stays as the document holds it until the part is costed again.
  if (m_keepStoredData) return;

  // Several component instances of one part share its file: the first instance the assembly saves writes
  // the configurations of all of them, the others only take their totals as saved.
  std::set<int32_t> borrowed;
  if (assembly) {
    if (assembly->IsHostObjectMarked(m_hostDocument)) {
      m_costingMode = 2;
      m_dataSaved = true;
      for (ConfigurationData* configuration : m_configurations.GetConfigurations()) configuration->TakeTotalSnapshot();
      return;
    }
    borrowed = BorrowSiblingConfigurations(*assembly);
  }
  // The borrowed copies go whatever the write does: each wrapper keeps only its own configurations.
  struct ReturnBorrowed {
    ConfigurationManager& manager;
    const std::set<int32_t>& ids;
    ~ReturnBorrowed() {
      if (ids.empty()) return;
      std::set<int32_t> keep;
      for (ConfigurationData* configuration : manager.GetConfigurations())
        if (!ids.count(configuration->GetId())) keep.insert(configuration->GetId());
      manager.RemoveConfigurationsNotIn(keep);
    }
  } returnBorrowed{m_configurations, borrowed};

  const bool stored = StoreDocumentRecord(m_hostDocument, kCurrentStream, kStorageVersion, *this, &m_recordMemory);
  // A document that did not take the record is not saved, and within an assembly it stays unmarked, so that
  // another instance of the part still writes what the file lacks.
  if (!stored) return;
  m_dataSaved = true;
  if (assembly) assembly->MarkHostObject(m_hostDocument);
  if (DocSynchronizer* synchronizer = DocSynchronizer::Get()) {
    ConfigurationData* current = m_configurations.GetCurrentConfiguration();
    synchronizer->RecordSavedPart(this, current ? current->GetId() : 0);
  }
}

int PartDoc::ShowSaveBlockedMessage() {
  // One switch for the process: once the user ticked the box, the message is not shown again.
  static bool showAgain = true;
  if (!showAgain) return 1;
  const HMODULE resources = EngineResources();
  mvuResourceScope scope(resources);
  mvcMessageBox box;
  box.SetContent(mvuLoadString(resources, 3602), mvuLoadString(resources, 3604), CString(), 1, 0);
  box.AddStandardButton(0, IDOK);
  box.SetCheckBoxText(mvuLoadString(resources, 3603));
  box.DoModal();
  showAgain = !box.IsChecked();
  return 1;
}

bool PartDoc::AnyBodyBlocksSave() {
  // Only sheet-metal bodies can hold their data back; their kind does not answer it yet.
  return false;
}

}  // namespace Weldment
