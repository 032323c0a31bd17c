// EstimatorCore: the costing engine. Until the engine's project object is built, the exports make no
// engine, so the bridge runs without one.
#include "WeldmentPrjInterface.h"

MRV_EXTERN_C WeldmentPrjInterface* mrvCreateWeldmentAddin(CostingAppBridgeInterface*, AddinInterface*) {
  return nullptr;
}

MRV_EXTERN_C void mrvDestroyWeldmentAddin(WeldmentPrjInterface*) {}
