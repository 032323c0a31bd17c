// The sink of a costing tab's events: the tab being shown or hidden is relayed to the two lists the
// tab's wrapper subscribes to; the tab's release changes nothing.
#pragma once

#include "AddinIdentities.h"
#include "costingDelegateDefine.h"

#include "com/AtlBase.h"
#include "com/DispEvent.h"
#include "host/UiInterfaces.h"

class MvTreeViewHandler
    : public IDispatchImpl<IMvTreeViewHandler>,
      public IDispEventImpl<1, MvTreeViewHandler, &Morvhost::DFeatureTreeViewEvents::kIID>,
      public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<MvTreeViewHandler, &mrvaddin::CLSID_CostingTreeView> {
 public:
  DECLARE_REGISTRY_RESOURCEID(4053)

  BEGIN_COM_MAP(MvTreeViewHandler)
  COM_INTERFACE_ENTRY(IMvTreeViewHandler)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  BEGIN_SINK_MAP(MvTreeViewHandler)
  SINK_ENTRY_EX(1, Morvhost::DFeatureTreeViewEvents::kIID, 1, &MvTreeViewHandler::OnTabShown)
  SINK_ENTRY_EX(1, Morvhost::DFeatureTreeViewEvents::kIID, 2, &MvTreeViewHandler::OnTabHidden)
  SINK_ENTRY_EX(1, Morvhost::DFeatureTreeViewEvents::kIID, 3, &MvTreeViewHandler::OnTabReleased)
  END_SINK_MAP()

  long OnTabShown();
  long OnTabHidden();
  long OnTabReleased();

  costingDelegateDefine::delegate<void()> TabShown;
  costingDelegateDefine::delegate<void()> TabHidden;

  DECLARE_DISPATCH_MAP()
};
