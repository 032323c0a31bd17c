// A costing tab's event sink.
#include "MvTreeViewHandler.h"

#include "ui/res/ModuleState.h"

BEGIN_DISPATCH_MAP(MvTreeViewHandler, com::NoDispatchBase)
END_DISPATCH_MAP()

long MvTreeViewHandler::OnTabShown() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  TabShown();
  return 0;
}

long MvTreeViewHandler::OnTabHidden() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  TabHidden();
  return 0;
}

// The tab's wrapper unadvises before it deletes the tab; nothing is left to let go of here.
long MvTreeViewHandler::OnTabReleased() { return 0; }
