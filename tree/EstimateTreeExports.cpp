// The tree library's four entry points. A view is counted only when it was made, and a destroy counts down
// only for a view this library made of that kind: a null or foreign pointer changes nothing, so the
// services are never released under a live view.
#include <set>

#include "AssemblyTreeView.h"
#include "CostingAppBridgeInterface.h"
#include "EstimateTreeServices.h"
#include "TreeViewCreators.h"
#include "WeldmentTreeView.h"
#include "WeldmentTreeViewInterface.h"

#include "ui/WinUser.h"
#include "ui/mfc/CWnd.h"
#include "ui/res/ModuleState.h"

namespace {

struct TreeKindTable {
  Weldment::TreeViewCreator creator = nullptr;
  std::set<Weldment::WeldmentTreeViewInterface*> live;
};

TreeKindTable g_partViews{&Weldment::WeldmentTreeView::Make, {}};
TreeKindTable g_assemblyViews{&Weldment::AssemblyTreeView::Make, {}};
int g_liveViews = 0;

TreeKindTable& TableOf(Weldment::TreeViewKind kind) {
  return kind == Weldment::TreeViewKind::Part ? g_partViews : g_assemblyViews;
}

Weldment::WeldmentTreeViewInterface* CreateView(Weldment::TreeViewKind kind, HWND parent,
                                                CostingAppBridgeInterface* bridge) {
  // Without a bridge there are no services to give the view: refused rather than called through null.
  if (!bridge) return nullptr;
  mrv::tree::TakeServices(bridge);
  TreeKindTable& table = TableOf(kind);
  Weldment::WeldmentTreeViewInterface* view = nullptr;
  if (table.creator) {
    try {
      view = table.creator(CWnd::FromHandle(parent));
    } catch (...) {
      view = nullptr;  // nothing throws across the export
    }
  }
  if (view) {
    table.live.insert(view);
    ++g_liveViews;
  } else if (g_liveViews <= 0) {
    mrv::tree::ReleaseServices();
  }
  return view;
}

void DestroyView(Weldment::TreeViewKind kind, Weldment::WeldmentTreeViewInterface* view) {
  TreeKindTable& table = TableOf(kind);
  auto found = table.live.find(view);
  if (!view || found == table.live.end()) return;
  table.live.erase(found);
  HWND window = view->GetWindow();
  if (window && ::IsWindow(window)) {
    if (CWnd* permanent = CWnd::FromHandlePermanent(window)) permanent->DestroyWindow();
    else ::DestroyWindow(window);
  }
  delete view;
  if (--g_liveViews <= 0) {
    g_liveViews = 0;
    mrv::tree::ReleaseServices();
  }
}

}  // namespace

namespace Weldment {

void RegisterTreeViewCreator(TreeViewKind kind, TreeViewCreator creator) { TableOf(kind).creator = creator; }

TreeViewCreator GetTreeViewCreator(TreeViewKind kind) { return TableOf(kind).creator; }

}  // namespace Weldment

int mrv::tree::LiveViewCount() { return g_liveViews; }

MRV_EXTERN_C Weldment::WeldmentTreeViewInterface* mrvCreateWeldmentTreeView(HWND parent,
                                                                            CostingAppBridgeInterface* bridge) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CreateView(Weldment::TreeViewKind::Part, parent, bridge);
}

MRV_EXTERN_C void mrvDestroyWeldmentTreeView(Weldment::WeldmentTreeViewInterface* view) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  DestroyView(Weldment::TreeViewKind::Part, view);
}

MRV_EXTERN_C Weldment::WeldmentTreeViewInterface* mrvCreateAssemblyTreeView(HWND parent,
                                                                           CostingAppBridgeInterface* bridge) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CreateView(Weldment::TreeViewKind::Assembly, parent, bridge);
}

MRV_EXTERN_C void mrvDestroyAssemblyTreeView(Weldment::WeldmentTreeViewInterface* view) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  DestroyView(Weldment::TreeViewKind::Assembly, view);
}
