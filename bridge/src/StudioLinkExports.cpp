// The bridge library's two exports: the one way to make and free the bridge. The bridge is freed by the
// library that made it; a pointer to anything else is left alone.
#include "CostingAppBridge.h"

#include "ui/res/ModuleState.h"

MRV_EXTERN_C CostingAppBridgeInterface* mrvCreateCostingAppBridge(AddinInterface* addin) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  try {
    return new CostingAppBridge(addin);
  } catch (...) {
    // Nothing crosses the library border; a bridge that could not be made is no bridge.
    return nullptr;
  }
}

MRV_EXTERN_C void mrvDestroyCostingAppBridge(CostingAppBridgeInterface* bridge) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  delete dynamic_cast<CostingAppBridge*>(bridge);
}
