// The tree library's service holders. Plain globals: every entry point runs on the host's UI thread.
#include "EstimateTreeServices.h"

#include "CostingAppBridgeInterface.h"
#include "ResourceManagerInterface.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrjInterface.h"

#include "ui/mfc/MessageBoxes.h"

namespace {

CostingAppBridgeInterface* g_treeBridge = nullptr;
// Not owned: the project owns the documents, which own their views, which keep these services; holding the
// project here would keep it (and every view) alive past the bridge that made it.
std::weak_ptr<WeldmentPrjInterface> g_treeProject;
std::shared_ptr<UnitSystemInterface> g_treeUnits;
std::shared_ptr<ResourceManagerInterface> g_treeResources;

}  // namespace

std::shared_ptr<WeldmentPrjInterface> GetWeldmentPrj() { return g_treeProject.lock(); }
std::shared_ptr<UnitSystemInterface> GetUnitSystem() { return g_treeUnits; }
std::shared_ptr<ResourceManagerInterface> GetResourceManager() { return g_treeResources; }

namespace mrv::tree {

CostingAppBridgeInterface* GetBridge() { return g_treeBridge; }

CString RegistrationProblemText() { return u"Usually this message indicates problem with Costing registration."; }

CostingAppBridgeInterface* GetBridgeOrWarn() {
  if (!g_treeBridge) AfxMessageBox(RegistrationProblemText(), MB_OK);
  return g_treeBridge;
}

void TakeServices(CostingAppBridgeInterface* bridge) {
  g_treeBridge = bridge;
  g_treeUnits = bridge->GetUnitSystem();
  g_treeProject = bridge->GetEngine();
  g_treeResources = bridge->GetResourceManager();
  ::SetDrawItem(bridge->GetDrawItem());
}

void ReleaseServices() {
  g_treeResources.reset();
  g_treeProject.reset();
  g_treeUnits.reset();
  g_treeBridge = nullptr;
  ::SetDrawItem(nullptr);
}

}  // namespace mrv::tree
