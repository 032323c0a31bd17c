// The costing engine's root as the other deliverables see it. Only the operations the bridge calls are
// declared so far; the engine adds the rest in their order.
#pragma once

#include <list>

#include "mrvExport.h"

#include "base/CString.h"

class ModelDocInterface;
class CostingAppBridgeInterface;
class AddinInterface;

class MRV_EXPORT_CLASS WeldmentPrjInterface {
 public:
  virtual ~WeldmentPrjInterface() = default;
  virtual void SetDataLoaded(bool loaded) = 0;
  virtual bool IsDataLoaded() = 0;
  virtual bool IsActiveDocPart() = 0;
  // Creates the pane on first use and attaches it to the host's pane view.
  virtual void Show() = 0;
  virtual void GetTemplateFiles(const CString& pattern, std::list<CString>& files) = 0;
  virtual bool ShouldQueueUpdates() = 0;
  virtual bool GetDocCostingState(ModelDocInterface* sink, bool flag) = 0;
};

// The engine's exports: the bridge makes the one engine of the process on the first showing of the pane
// and frees it with the destroy function of the same library. Nothing throws across them.
MRV_EXTERN_C WeldmentPrjInterface* mrvCreateWeldmentAddin(CostingAppBridgeInterface* bridge, AddinInterface* addin);
MRV_EXTERN_C void mrvDestroyWeldmentAddin(WeldmentPrjInterface* project);
