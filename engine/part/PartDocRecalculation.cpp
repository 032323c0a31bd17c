// How the part brings its costs up to date: the model scan after a change, the user-facing recalculation
// with its guards, the recompute of the current configuration, the pass over all bodies with the progress
// dialog and cancel, the activation of a body and the prompt for outdated costs. Every pass holds back
// the wrapper's notifications, so the host's echoes of its own changes start nothing.
#include <algorithm>
#include <vector>

#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "NotificationScopes.h"
#include "PartDoc.h"
#include "WeldmentFactoryKeys.h"
#include "WeldmentPrj.h"
#include "WeldmentTaskpaneInterface.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "host/AddinInterfaces.h"

namespace Weldment {

void PartDoc::RunStructuralMemberPass() {
  SuppressOneScope quiet65(m_suppressor, 65), quiet30(m_suppressor, 30), quiet18(m_suppressor, 18);
  m_bodyManager.CollectStructuralMembers();
}

void PartDoc::ScanModel(HostBodyList& bodies, bool weldmentOnly) {
  {
    SuppressOneScope quiet(m_suppressor, 65);
    m_bodyManager.Clear();
    m_bodyManager.ReadPreference573();
    m_bodyManager.WalkCutListFolders(m_bodyManager.CutListFolders(), m_bodyManager.Kind3Lists(),
                                     m_bodyManager.Kind2Lists(), m_bodyManager.Kind1Lists(), weldmentOnly);
    HostBodyList costed;
    m_bodyManager.CollectCostedBodies(costed);
    // An id that no longer resolves leaves an empty entry: no body is made for it.
    for (CComPtr<Morvhost::IBody>& body : costed)
      if (body) bodies.push_back(body);
  }
  SetSingleBodyFromCostedCount(bodies.size());
}

void PartDoc::SetSingleBodyFromCostedCount(size_t count) {
  if (count >= 2)
    m_singleBody = false;
  else if (count == 1)
    m_singleBody = !m_bodyManager.HasSeveralCutListBodies();
}

void PartDoc::Update() {
  if (!CanCostNow()) {
    HostBodyList bodies;
    ScanModel(bodies, true);
  }
  m_costsCurrent = false;
  BodiesChanged(this);
}

void PartDoc::Recalculate(bool rebuild) {
  SuppressAllScope quiet(m_suppressor);
  WeldmentPrj* project = GetWeldmentPrj();
  if (IsCostingDeferred(m_hostDocument) || IsHostFlagSet(m_hostDocument)) {
    DocumentChanged(this);
    return;
  }
  if (!project || !project->IsActiveDocPart()) return;
  if ((!IsHostDocumentReady() && !m_beingRecalculated) || m_skipNextRecalculation) {
    m_skipNextRecalculation = false;
    return;
  }
  if (!m_beingRecalculated && !m_promptRecalculation && (!project->ShouldQueueUpdates() || !project->IsPaneShown())) {
    Update();
    return;
  }
  CComPtr<Morvhost::IMorvApp> app;
  app.Attach(project->GetHostApplication());
  long count = 0;
  if (app && SUCCEEDED(app->GetDocumentCount(&count)) && count > 1) {
    CComPtr<Morvhost::IModelDocument> active;
    app->GetActiveDoc(&active);
    long same = 0;
    if (!active || FAILED(app->IsSame(active, m_hostDocument, &same)) || same != 1 || !project->GetCurrentPart())
      return;
  }
  // The bodies and the configuration costed in the recompute are announced once, as it ends.
  AnnouncementScope announcement(this);
  if (m_costingTree) m_costingTree->SuspendUpdates();
  if (CanCostNow()) RecalculationStarted();
  ReadyChanged(false);
  if (!RecomputeCurrentConfiguration(rebuild, true)) {
    announcement.Withhold();
    return;
  }
  if (GetCurrentConfiguration() && CanCostNow()) {
    // An update the document queued before it could cost (one a drain would run after this costing) is
    // done by it: the user's action costs the part once.
    if (project->GetEventQueue().GetEventKind(m_sink) == 0) project->GetEventQueue().Remove(m_sink);
    announcement.AnnounceHere();
    CostsChanged();
    if (m_costingTree) m_costingTree->ResumeUpdates();
    ReadyChanged(true);
    if (m_costsCurrent && m_hostDocument) m_hostDocument->Redraw();
  } else {
    if (GetSingleBodyFlatPatternState())
      announcement.Withhold();
    else
      announcement.AnnounceHere();
    ReadyChanged(true);
  }
}

void PartDoc::RaiseCostsAnnounced() {
  if (ConfigurationData* current = GetCurrentConfiguration()) {
    current->NoteAnnouncedTotal(current->GetTotalCost(false, nullptr));
    // Each body's figure as the dashboard shows it: its computed total, or the user's cost it is priced by.
    for (BodyInterface* body : current->GetBodies()) {
      if (!body) continue;
      const bool custom = body->GetBodyType() == static_cast<int32_t>(BodyTypeEnum::CustomCostBody) && body->HasCustomCost();
      body->NoteAnnouncedTotal(body->GetTotalCost(!custom, nullptr));
    }
  }
  CostsRecalculated(this);
}

bool PartDoc::RecomputeCurrentConfiguration(bool rebuild, bool costed) {
  ConfigurationData* remembered = GetCurrentConfiguration();
  const int32_t rememberedId = remembered ? remembered->GetId() : -1;
  const std::set<int32_t> ids = GetHostConfigurationIds();
  const int32_t activeId = GetActiveConfigurationId();
  m_configurations.RemoveConfigurationsNotIn(ids);
  if (remembered && !m_configurations.FindConfiguration(rememberedId)) remembered = nullptr;
  const bool isNew = !m_configurations.FindConfiguration(activeId);
  SelectCurrentConfiguration();
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return false;

  RunStructuralMemberPass();
  HostBodyList bodies;
  ScanModel(bodies);
  current->SynchroniseBodies(bodies);
  SynchroniseWeldFeatures(*current);
  if (remembered && remembered != current) remembered->SetActiveBody(nullptr);
  if (rebuild) current->ResetBodyFlags();
  if (isNew && remembered && remembered != current) current->CopyBodySettingsFrom(*remembered);
  if (IsSingleBodyAssigned() && !current->GetBodies().empty()) current->SetActiveBody(current->GetBodies().front());
  if (!m_isComponentPart) {
    CreateCostingTree();
    CString currency;
    int32_t units = -1;
    bool showDetails = true;
    GetTemplateCurrencyInfo(currency, units, &showDetails);
    if (m_costingTree) m_costingTree->SetTreeOption(showDetails);
  }
  if (!costed && m_isComponentPart) return true;

  if (BodyInterface* active = current->GetActiveBody()) {
    if (active->Update(rebuild) || active->GetBodyCategory() != 0) {
      m_costsInvalid = false;
    } else {
      m_costsInvalid = GetSingleBodyFlatPatternState();
      if (m_costsInvalid) {
        DocumentChanged(this);
        ReadyChanged(true);
        return false;
      }
    }
  } else {
    if (rebuild) current->RefreshBodies();
    else current->UpdateBodies();
    if (m_costsInvalid) {
      DocumentChanged(this);
      ReadyChanged(true);
      return false;
    }
    current->Recalculate(!rebuild);
  }
  current->RefreshBodyNameFilter(nullptr);
  m_costsCurrent = true;
  return true;
}

void PartDoc::CalculateBodies(ConfigurationData& configuration, bool withProgress) {
  SynchroniseWeldFeatures(configuration);
  configuration.SetRecalculationSuspended(true);
  m_cancelRequested = false;
  // A copy: a calculation may replace bodies of the list.
  const std::vector<BodyInterface*> bodies(configuration.GetBodies().begin(), configuration.GetBodies().end());
  for (BodyInterface* body : bodies) {
    if (m_cancelRequested) {
      // The user stopped the pass: the bodies left keep what they had.
    } else if (!body->IsMarkedUpdated() || !body->HasTotalCost()) {
      // A body is marked as it becomes active, costed or not: one that never got a figure is costed here
      // all the same, or a component nobody opened would add nothing to its assembly.
      const int32_t type = body->GetBodyType();
      if (type != -1 && type != 2) {
        // A body without a figure has nothing computed to drop, and dropping would take the stock material
        // it was given with it.
        if (!withProgress && body->HasTotalCost()) body->ClearCostingData(1);
        if (!body->CostFromModel() && body->GetBodyCategory() == 0) SetCostsInvalid(true);
      }
    }
    if (withProgress) PostProgressMessage(ProgressThread::kStep);
  }
  configuration.SetRecalculationSuspended(false);
  configuration.Recalculate(true);
  m_costsCurrent = true;
}

void PartDoc::RecalculateAllBodies(Morvhost::IModelDocument* document) {
  if (IsCostingDeferred(document)) {
    DocumentChanged(this);
    return;
  }
  SuppressAllScope quiet(m_suppressor);
  SynchroniseConfigurations();
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return;
  std::vector<CString> names;
  for (BodyInterface* body : current->GetBodies()) names.push_back(body->GetName());
  if (ProgressThread* progress = StartedProgressThread()) progress->SetStepTexts(std::move(names));
  PostProgressMessage(ProgressThread::kShow);
  CalculateBodies(*current, true);
  PostProgressMessage(ProgressThread::kFinish);
  // The user costed the part: what it holds now replaces stored data that could not be read.
  m_keepStoredData = false;
}

void PartDoc::ActivateActiveConfiguration() {
  if (IsCostingDeferred(m_hostDocument) || IsHostFlagSet(m_hostDocument)) return;
  RecalculationStarted();
  ConfigurationData* previous = GetCurrentConfiguration();
  SynchroniseConfigurations();
  // The configuration shown before may have gone with its host configuration.
  const std::vector<ConfigurationData*> kept = m_configurations.GetConfigurations();
  if (std::find(kept.begin(), kept.end(), previous) == kept.end()) previous = nullptr;
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return;
  RunStructuralMemberPass();
  HostBodyList bodies;
  if (HasBodyFolderOfType3(m_hostDocument)) {
    {
      SuppressOneScope quiet(m_suppressor, 65);
      m_bodyManager.RefreshCutLists(false);
    }
    HostBodyList costed;
    m_bodyManager.CollectCostedBodies(costed);
    for (CComPtr<Morvhost::IBody>& body : costed)
      if (body) bodies.push_back(body);
    SetSingleBodyFromCostedCount(bodies.size());
  } else {
    EnumeratePartBodies(m_hostDocument, -1, 0, bodies);
    m_singleBody = bodies.size() < 2;
  }
  current->SynchroniseBodies(bodies);
  if (previous && previous != current)
    if (BodyInterface* active = previous->GetActiveBody()) active->HideStockPreviews();
  // The template may have changed while another configuration was shown.
  if (previous != current && current->GetBodies().size() > 1) current->SyncCustomOperationsWithTemplate();
  if (IsSingleBodyAssigned() && !current->GetBodies().empty()) current->SetActiveBody(current->GetBodies().front());
  if (BodyInterface* active = current->GetActiveBody()) active->Update(false);
  CostsChanged();
}

void PartDoc::ActivateBody(BodyInterface* body, bool calculate) {
  SuppressOneScope quiet(m_suppressor, 34);
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return;
  if (current->GetActiveBody() != body || !body) {
    current->SetActiveBody(body);
    if (body) {
      const bool calculated = !calculate || body->Update(true);
      if (calculate && !calculated && body->GetBodyCategory() == 0) {
        SetCostsInvalid(true);
        DocumentChanged(this);
        return;
      }
    }
  }
  if (!body)
    if (WeldmentPrj* project = PeekWeldmentPrj())
      if (!current->GetTemplatePath().IsEmpty()) project->WatchTemplateFile(current->GetTemplatePath());
  if (calculate) ActiveBodyChanged(this);
}

void PartDoc::PromptCostUpdate() {
  if (m_costsCurrent) return;
  const HMODULE resources = EngineResources();
  CString question = mvuLoadString(resources, 3036);
  question.Replace(u"<1>", GetHostDocumentTitle().GetString());
  int answer = 0;
  {
    mvuResourceScope scope(resources);
    mvcMessageBox box;
    box.SetContent(mvuLoadString(resources, 3046), question, mvuLoadString(resources, 3067), 2, 0);
    box.AddButton(mvuLoadString(resources, 3063), IDYES);
    box.AddButton(mvuLoadString(resources, 3062), IDNO);
    HostDocumentCommand(1);
    answer = static_cast<int>(box.DoModal());
    HostDocumentQuery();
  }
  if (answer != IDYES) return;
  m_beingRecalculated = true;
  Recalculate(true);
  m_beingRecalculated = false;
  m_keepStoredData = false;
}

bool PartDoc::NeedsRecalculation() {
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return false;
  for (BodyInterface* body : current->GetBodies()) {
    if (body->IsMarkedUpdated()) continue;
    if (m_isComponentPart && m_dataSaved) {
      if (!body->HasTotalCost()) return true;
    } else if (!body->IsHostBodyValid() || !body->HasTotalCost()) {
      return true;
    }
  }
  return false;
}

bool PartDoc::GetSingleBodyFlatPatternState() {
  if (!m_singleBody) return m_costsInvalid;
  ConfigurationData* current = GetCurrentConfiguration();
  if (current && current->GetBodies().size() == 1 && current->GetBodies().front()->GetBodyCategory() == 0)
    return QueryFlatPatternState(current->GetBodies().front()->GetHostBody());
  return m_costsInvalid;
}

bool PartDoc::IsSingleBodyAssigned() {
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return false;
  if (current->GetBodies().empty()) return m_singleBody;
  // One body is the costed one; the body kinds answer their assignment with their costing kind.
  return current->GetBodies().size() == 1 && current->GetBodies().front()->GetBodyType() != -1;
}

}  // namespace Weldment
