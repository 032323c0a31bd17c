// The part's costing tab in the host's feature-tree area and the costing tree inside it: made once, put
// into a new tab whenever the tab is made again, and freed with the wrapper.
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "FeatureTreeView.h"
#include "PartDoc.h"
#include "WeldmentPrj.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// Opens and closes the costing tab and shows or hides the stock preview with it. CreateCostingTree
// hooks the part's handlers and the tree's window into a fresh tab, and CloseCostingTab takes them
// out again but keeps m_costingTree for the next opening. m_treeTabOpen pairs the two, so a
// repeated call of either does nothing. SetTreeViewFunctions has to run first, or the tab opens
// without a tree.
CreateWeldmentTreeViewFunction g_createTree = nullptr;
DestroyWeldmentTreeViewFunction g_destroyTree = nullptr;

// The host may raise a notification from inside the tab calls that asks for the same call again.
bool g_deactivating = false;
bool g_activating = false;

// Clears the flag on every way out of the scope, exceptions included. It doesn't restore an
// earlier value, so the caller must test the flag before making one.
class ReentryFlag {
 public:
  explicit ReentryFlag(bool& flag) : m_flag(flag) { m_flag = true; }
  ~ReentryFlag() { m_flag = false; }
  ReentryFlag(const ReentryFlag&) = delete;
  ReentryFlag& operator=(const ReentryFlag&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

void PartDoc::SetTreeViewFunctions(CreateWeldmentTreeViewFunction create, DestroyWeldmentTreeViewFunction destroy) {
  g_createTree = create;
  g_destroyTree = destroy;
}

void PartDoc::CreateCostingTree() {
  if (m_treeTabOpen || m_isComponentPart || !m_sink) return;
  WeldmentPrj* project = GetWeldmentPrj();
  if (IsCostingDeferred(m_hostDocument) || !project || !project->IsPaneShown()) return;
  FeatureTreeView* tab = m_sink->CreateFeatureTreeTab(mvuLoadString(EngineResources(), 3106));
  // m_treeTabOpen is still false here, so a later call tries again.
  if (!tab) return;
  tab->FirstTabEvent += std::make_pair(this, &PartDoc::OnTreeTabEvent);
  tab->SecondTabEvent += std::make_pair(this, &PartDoc::OnTreeTabSecondEvent);
  // Both functions are needed, because the destroy function becomes the deleter of the shared
  // pointer.
  if (!m_costingTree && g_createTree && g_destroyTree) {
    if (WeldmentTreeViewInterface* tree = g_createTree(tab->GetControl(), GetCostingAppBridge()))
      m_costingTree = std::shared_ptr<WeldmentTreeViewInterface>(tree, g_destroyTree);
  }
  if (m_costingTree) {
    tab->SetChild(m_costingTree->GetWindow());
    AttachTreeView(m_costingTree.get());
  }
  // Set even when no tree could be made, since the handlers are attached and CloseCostingTab must
  // remove them.
  m_treeTabOpen = true;
}

void PartDoc::OnTreeTabEvent() {
  if (WeldmentPrj* project = GetWeldmentPrj(); m_costingTree && project) project->ApplyUpdateQueueing(*m_costingTree);
}

void PartDoc::CloseCostingTab() {
  if (!m_treeTabOpen || !m_sink) return;
  if (FeatureTreeView* tab = m_sink->GetFeatureTreeTab()) {
    // The tree outlives the tab, so its window is detached before the host closes the tab.
    tab->SetChild(nullptr);
    tab->FirstTabEvent -= std::make_pair(this, &PartDoc::OnTreeTabEvent);
    tab->SecondTabEvent -= std::make_pair(this, &PartDoc::OnTreeTabSecondEvent);
  }
  m_sink->CloseFeatureTreeTab();
  m_treeTabOpen = false;
  if (ConfigurationData* current = GetCurrentConfiguration())
    if (current->GetActiveBody()) current->SetActiveBody(nullptr);
}

void PartDoc::CloseCostingTree() {
  CloseCostingTab();
  RestoreBodyDisplay();
}

void PartDoc::DeactivateTreeTab() {
  // The flag is shared by all part documents, while activation has its own, so activating from
  // inside this call still works.
  if (g_deactivating) return;
  ReentryFlag inside(g_deactivating);
  if (m_sink)
    if (FeatureTreeView* tab = m_sink->GetFeatureTreeTab()) tab->Deactivate();
  if (BodyInterface* active = GetActiveBody()) active->HideCurrentStockPreview();
}

void PartDoc::ActivateTreeTab() {
  if (g_activating) return;
  ReentryFlag inside(g_activating);
  if (m_sink)
    if (FeatureTreeView* tab = m_sink->GetFeatureTreeTab()) tab->Activate();
  if (BodyInterface* active = GetActiveBody()) active->ShowCurrentStockPreview();
}

}  // namespace Weldment
