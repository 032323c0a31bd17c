// A costing tree of the tree library, as the document wrappers see it: made with the library's create
// function into the costing tab of the host's feature-tree area and freed with its destroy function.
#pragma once

#include <vector>

#include "ObserverInterface.h"
#include "mrvExport.h"

#include "base/CString.h"
#include "ui/WinUserTypes.h"

namespace Weldment {

class AssemblyInterface;

class MRV_EXPORT_CLASS WeldmentTreeViewInterface : public ObserverInterface {
 public:
  virtual HWND GetWindow() = 0;
  virtual void SuspendUpdates() = 0;
  virtual void ResumeUpdates() = 0;
  // The selected item's data, null when none.
  virtual void* GetSelectedItem() = 0;
  virtual void RebuildTree() = 0;
  // Selects the items of the named host entities.
  virtual void UpdateForEntity(const std::vector<CString>& names) = 0;
  virtual void SetTreeOption(bool option) = 0;

  // ---- the assembly's recompute ----
  // Shows the assembly's components level by level (its roll-up by level is on).
  virtual void ShowComponent(AssemblyInterface* /*assembly*/) {}

  // ---- the part view's dialogs ----
  // The first row of the tree of a kind (0 sheet metal, 1 machining, 2 the body list) and that tree's
  // window; false, with both left as they were, when the view has no such tree to offer.
  virtual bool GetRootItem(void*& /*item*/, HWND& /*tree*/, int /*kind*/) { return false; }
  // Goes back from the machining (true) or sheet-metal body's tree to the body list; false when that tree
  // is not there or its updates are suspended.
  virtual bool ShowBodyList(bool /*machining*/) { return false; }
  // Stops (true) or resumes the body list's redrawing.
  virtual void SetRedraw(bool /*lock*/) {}
};

}  // namespace Weldment

class CostingAppBridgeInterface;

// The tree library's part costing tree. It takes all its services from the bridge, as the assembly's does.
using CreateWeldmentTreeViewFunction = Weldment::WeldmentTreeViewInterface* (*)(HWND parent,
                                                                                CostingAppBridgeInterface* bridge);
using DestroyWeldmentTreeViewFunction = void (*)(Weldment::WeldmentTreeViewInterface* tree);

// ---- the tree library's assembly costing tree, made with the bridge ----
using CreateAssemblyTreeViewFunction = Weldment::WeldmentTreeViewInterface* (*)(HWND parent,
                                                                               CostingAppBridgeInterface* bridge);
using DestroyAssemblyTreeViewFunction = void (*)(Weldment::WeldmentTreeViewInterface* tree);

// The tree library's exports (EstimateTree). A create answers null when no view could be made; a destroy
// frees only a view the library made of that kind and ignores anything else.
MRV_EXTERN_C Weldment::WeldmentTreeViewInterface* mrvCreateWeldmentTreeView(HWND parent,
                                                                            CostingAppBridgeInterface* bridge);
MRV_EXTERN_C void mrvDestroyWeldmentTreeView(Weldment::WeldmentTreeViewInterface* tree);
MRV_EXTERN_C Weldment::WeldmentTreeViewInterface* mrvCreateAssemblyTreeView(HWND parent,
                                                                           CostingAppBridgeInterface* bridge);
MRV_EXTERN_C void mrvDestroyAssemblyTreeView(Weldment::WeldmentTreeViewInterface* tree);
