// Costing all components of an assembly one part after another with the progress dialog, the dialog's
// handlers on the progress thread, the work they hand back to the user-interface thread, and the costing
// tab with its tree.
#include "AssemblyCostAll.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "AssemblyDoc.h"
#include "CostingAppBridgeInterface.h"
#include "ConfigurationData.h"
#include "CostingOptions.h"
#include "EngineAccessors.h"
#include "FeatureTreeView.h"
#include "NotificationScopes.h"
#include "PartInterface.h"
#include "WeldmentPrj.h"
#include "mvuTextHelpers.h"

#include "base/Module.h"
#include "ui/WinUser.h"
#include "ui/mfc/CWaitCursor.h"

namespace Weldment {

namespace {

constexpr UINT kCostAllWorkMessage = WM_APP + 0x4A1;
constexpr const char16_t* kCostAllWindowClass = u"MrvAssemblyCostAllWork";
constexpr UINT kCostingTabCaption = 3106;
// A part whose cost differs from the total it saved by more than this was changed since.
constexpr double kSavedTotalTolerance = 1e-4;
constexpr double kNoCustomCost = 1e-8;

std::mutex& CostAllClassLock() {
  static std::mutex lock;
  return lock;
}

CreateAssemblyTreeViewFunction g_createAssemblyTree = nullptr;
DestroyAssemblyTreeViewFunction g_destroyAssemblyTree = nullptr;

}  // namespace

// ---- the work handed to the user-interface thread ----

AssemblyCostAll::~AssemblyCostAll() {
  HWND window = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    window = std::exchange(m_window, nullptr);
    m_pending.clear();
  }
  if (window) ::DestroyWindow(window);
}

void AssemblyCostAll::BindToCurrentThread() {
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    if (m_window) return;
  }
  {
    std::lock_guard<std::mutex> guard(CostAllClassLock());
    WNDCLASSEXW known{};
    known.cbSize = sizeof(known);
    if (!::GetClassInfoExW(::GetModuleHandleW(nullptr), kCostAllWindowClass, &known)) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &AssemblyCostAll::iWindowProc;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = kCostAllWindowClass;
      ::RegisterClassW(&wc);
    }
  }
  // Message-only: it is never shown, and its posted messages go with it.
  HWND window = ::CreateWindowExW(0, kCostAllWindowClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
  if (!window) return;
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  std::lock_guard<std::mutex> guard(m_queueLock);
  m_window = window;
}

bool AssemblyCostAll::Post(std::function<void()> work) {
  std::lock_guard<std::mutex> guard(m_queueLock);
  if (!m_window || !work) return false;
  m_pending.push_back(std::move(work));
  // One wake-up a piece of work; the first one that arrives runs everything queued.
  ::PostMessageW(m_window, kCostAllWorkMessage, 0, 0);
  return true;
}

void AssemblyCostAll::RunPosted() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> guard(m_queueLock);
      if (m_pending.empty()) return;
      work = std::move(m_pending.front());
      m_pending.pop_front();
    }
    work();
  }
}

size_t AssemblyCostAll::PendingCount() const {
  std::lock_guard<std::mutex> guard(m_queueLock);
  return m_pending.size();
}

LRESULT CALLBACK AssemblyCostAll::iWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCostAllWorkMessage) {
    if (auto* owner = reinterpret_cast<AssemblyCostAll*>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
      owner->RunPosted();
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void AssemblyCostAll::SetPartBeingCosted(ModelInterface* part) {
  std::lock_guard<std::mutex> guard(m_partLock);
  m_partBeingCosted = part;
}

void AssemblyCostAll::WithPartBeingCosted(const std::function<void(ModelInterface&)>& act) {
  std::lock_guard<std::mutex> guard(m_partLock);
  if (m_partBeingCosted) act(*m_partBeingCosted);
}

bool AssemblyCostAll::TakeOwedFinish() {
  if (m_finishesDone >= m_finishesPosted) return false;
  m_finishesDone = m_finishesPosted;
  return true;
}

// ---- the costing tab ----

void AssemblyDoc::SetAssemblyTreeViewFunctions(CreateAssemblyTreeViewFunction create,
                                               DestroyAssemblyTreeViewFunction destroy) {
  g_createAssemblyTree = create;
  g_destroyAssemblyTree = destroy;
}

void AssemblyDoc::CreateCostingTree() {
  // A sub-assembly's wrapper shows in its assembly's tree, not in a tab of its own.
  if (m_treeTabOpen || m_isNested || !m_sink) return;
  WeldmentPrj* project = GetWeldmentPrj();
  bool go = project && project->IsPaneShown();
  if (HostDocument() && IsCostingDeferred()) go = false;
  if (!go) return;
  FeatureTreeView* tab = m_sink->CreateFeatureTreeTab(mvuLoadString(project->GetEngineResourceModule(),
                                                                    kCostingTabCaption));
  if (!tab) return;
  // A tab the sink kept from before may still hold the handlers.
  ReleaseTreeTabEvents(*tab);
  tab->FirstTabEvent += std::make_pair(this, &AssemblyDoc::OnTreeTabEvent);
  tab->SecondTabEvent += std::make_pair(this, &AssemblyDoc::OnTreeTabSecondEvent);
  if (!m_costingTree && g_createAssemblyTree && g_destroyAssemblyTree) {
    if (WeldmentTreeViewInterface* tree = g_createAssemblyTree(tab->GetControl(), GetCostingAppBridge()))
      m_costingTree = std::shared_ptr<WeldmentTreeViewInterface>(tree, g_destroyAssemblyTree);
  }
  if (m_costingTree) {
    tab->SetChild(m_costingTree->GetWindow());
    AttachTreeView(m_costingTree.get());
  }
  m_treeTabOpen = true;
}

void AssemblyDoc::CloseTreeTab() {
  if (!m_treeTabOpen || !m_sink) return;
  if (FeatureTreeView* tab = m_sink->GetFeatureTreeTab()) {
    tab->SetChild(nullptr);
    ReleaseTreeTabEvents(*tab);
  }
  m_sink->CloseFeatureTreeTab();
  m_treeTabOpen = false;
}

void AssemblyDoc::ReleaseTreeTabEvents(FeatureTreeView& tab) {
  while (tab.FirstTabEvent -= std::make_pair(this, &AssemblyDoc::OnTreeTabEvent)) {
  }
  while (tab.SecondTabEvent -= std::make_pair(this, &AssemblyDoc::OnTreeTabSecondEvent)) {
  }
}

void AssemblyDoc::OnTreeTabEvent() {
  if (WeldmentPrj* project = GetWeldmentPrj(); m_costingTree && project) project->ApplyUpdateQueueing(*m_costingTree);
}

// ---- costing all components ----

void AssemblyDoc::CostAllComponents() {
  CComPtr<Morvhost::IModelDocument> document = HostDocument();
  if (!document) return;
  if (IsCostingDeferred()) {
    RebuildRequired(this);
    return;
  }
  // What the handlers of an earlier run handed over comes first, so that none of it lands inside this run.
  m_costAll.BindToCurrentThread();
  m_costAll.RunPosted();
  if (m_costAll.TakeOwedFinish()) FinishCostAll();

  SuppressAllScope hold(m_suppressor);
  SelectActiveConfiguration();
  AssemblyConfigInterface* configuration = m_configurations.GetCurrent();

  ComponentDocumentList toCost, ownValues, partshelf;
  CollectComponentsByKind(toCost, ownValues, partshelf, false);
  SortComponentsByName(toCost);
  // The parts the roll-up by level leaves out are not costed here, so they get no step either.
  if (m_rollUpByLevel == 1) {
    FilterCostableParts(toCost);
    FilterCostableParts(ownValues);
  }
  std::vector<CString> steps;
  for (ModelInterface* part : toCost) {
    CString name;
    steps.push_back(part ? part->GetName(name) : CString());
  }

  m_cancelRequested = false;
  for (ModelInterface* part : toCost)
    if (part) part->SetCancelRequested(false);
  ReadyChanged(false);
  if (m_progressThread) m_progressThread->SetStepTexts(std::move(steps));
  PostProgressMessage(ProgressThread::kShow);

  for (ModelInterface* entry : ownValues) {
    auto* part = PartWrapperOf(entry);
    if (!part || part->GetInstanceMark()) continue;
    if (part->GetCostingMode() == 2) {
      ConfigurationData* current = part->GetCurrentConfiguration();
      if (!current) continue;
      const int32_t id = current->GetId();
      if (std::abs(part->GetSavedTotal(id) - part->GetCost(id, false)) > kSavedTotalTolerance ||
          part->IsReloadPending()) {
        CComPtr<Morvhost::IModelDocument> own;
        part->GetModelDoc(own);
        part->OnDocumentReloaded(own);
        part->SetReloadPending(false);
      }
    } else if (part->GetCostingMode() == 1) {
      part->SetSwitch1(true);
    }
  }

  // Parts a cancel kept from being costed, or stopped while costed, keep their change stamps: they still
  // need costing.
  std::vector<ModelInterface*> unfinished;
  for (ModelInterface* entry : toCost) {
    CWaitCursor wait;
    m_costAll.SetPartBeingCosted(nullptr);
    if (entry && !entry->GetInstanceMark()) {
      if (m_cancelRequested) {
        entry->SetCancelRequested(true);
        unfinished.push_back(entry);
      } else if (auto* part = PartWrapperOf(entry)) {
        m_costAll.SetPartBeingCosted(entry);
        part->SetGeometryCancel(false);
        part->ReactivateConfiguration();
        if (m_cancelRequested) unfinished.push_back(entry);
      }
    }
    PostProgressMessage(ProgressThread::kStep);
    m_costAll.SetPartBeingCosted(nullptr);
    // A skip link clicked while this part was costed marks it before the next part starts.
    m_costAll.RunPosted();
  }

  for (ModelInterface* part : toCost) {
    if (!part || std::find(unfinished.begin(), unfinished.end(), part) != unfinished.end()) continue;
    CComPtr<Morvhost::IModelDocument> own;
    part->GetModelDoc(own);
    if (own) part->RefreshHostStamp(own);
  }

  if (!m_cancelRequested) {
    for (ModelInterface* entry : partshelf) {
      auto* part = PartWrapperOf(entry);
      if (!part || part->GetInstanceMark()) continue;
      if (part->GetCustomCost(nullptr) < kNoCustomCost) part->SetCustomCost(0.0, -1);
      part->SetSwitch1(true);
    }
  }

  m_costsCurrent = true;
  if (configuration) configuration->Recalculate(1);
  ReadyChanged(true);
  if (CostingOptions* options = GetDocumentOptions()) {
    options->SetVolumeRecalcRequest(false);
    options->SetVolumeRebuildRequest(false);
  }

  // Without a progress thread to answer, the finish is done here.
  if (PostProgressMessage(ProgressThread::kFinish))
    m_costAll.FinishPosted();
  else
    FinishCostAll();
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ClearCommandStates();
  RestoreBodyDisplay();
  m_costAll.SetPartBeingCosted(nullptr);
}

// Progress thread: flags only.
void AssemblyDoc::OnProgressCancelled() {
  m_cancelRequested = true;
  m_costAll.WithPartBeingCosted([](ModelInterface& part) {
    if (auto* costed = part.AsPart()) costed->SetGeometryCancel(true);
    part.SetCancelRequested(true);
  });
}

// Progress thread: the part stops at once; its instances are marked on the user-interface thread.
void AssemblyDoc::OnProgressLinkClicked() {
  m_costAll.WithPartBeingCosted([this](ModelInterface& part) {
    if (auto* costed = part.AsPart()) costed->SetGeometryCancel(true);
    part.SetCancelRequested(true);
    ModelInterface* skipped = &part;
    m_costAll.Post([this, skipped] { MarkSkippedPart(skipped); });
  });
}

// Progress thread: the component lists are the user-interface thread's.
void AssemblyDoc::OnProgressFinished() {
  m_costAll.Post([this] {
    if (m_costAll.TakeOwedFinish()) FinishCostAll();
  });
}

void AssemblyDoc::MarkSkippedPart(ModelInterface* part) {
  // The work may arrive after the run: only a part the assembly still holds is marked.
  ComponentDocumentList parts;
  CollectComponentDocuments(parts, nullptr);
  if (std::find(parts.begin(), parts.end(), part) == parts.end()) return;
  part->SetInstanceMark(true, true);
}

void AssemblyDoc::FinishCostAll() {
  m_cancelRequested = false;
  ComponentDocumentList toCost, ownValues, partshelf;
  CollectComponentsByKind(toCost, ownValues, partshelf, false);
  if (toCost.empty()) return;
  if (auto* first = PartWrapperOf(toCost.front())) first->SetGeometryCancel(false);
  for (ModelInterface* part : toCost)
    if (part) part->SetCancelRequested(false);
}

}  // namespace Weldment
