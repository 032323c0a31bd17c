// The engine's exports to the bridge: make and free the one project of the process. Nothing throws
// across them.
#include "EngineAccessors.h"
#include "WeldmentPrj.h"

#include "ui/res/ModuleState.h"

MRV_EXTERN_C WeldmentPrjInterface* mrvCreateWeldmentAddin(CostingAppBridgeInterface* bridge, AddinInterface* addin) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  try {
    auto* project = new Weldment::WeldmentPrj(bridge, addin);
    Weldment::SetProcessAddin(addin);
    Weldment::SetProcessBridge(bridge);
    return project;
  } catch (...) {
    return nullptr;
  }
}

MRV_EXTERN_C void mrvDestroyWeldmentAddin(WeldmentPrjInterface* project) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* own = dynamic_cast<Weldment::WeldmentPrj*>(project);
  Weldment::SetProcessAddin(nullptr);
  Weldment::SetProcessBridge(nullptr);
  try {
    delete own;
  } catch (...) {
  }
}
