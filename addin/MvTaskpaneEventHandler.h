// The sink of the costing task-pane view's events: the view being shown or hidden is raised on the
// Taskpane while it exists; the view's release lets go of the view. The host's connection keeps the
// handler alive, not the Taskpane.
#pragma once

#include "AddinIdentities.h"

#include "com/AtlBase.h"
#include "com/DispEvent.h"
#include "com/SmartPtr.h"
#include "host/UiInterfaces.h"

class Taskpane;

class MvTaskpaneEventHandler : public IDispatchImpl<ICostingTaskpane>,
                               public IDispEventImpl<1, MvTaskpaneEventHandler, &Morvhost::DTaskpaneViewEvents::kIID>,
                               public CComObjectRootEx<CComSingleThreadModel>,
                               public CComCoClass<MvTaskpaneEventHandler, &mrvaddin::CLSID_CostingTaskpane> {
 public:
  DECLARE_REGISTRY_RESOURCEID(4052)

  BEGIN_COM_MAP(MvTaskpaneEventHandler)
  COM_INTERFACE_ENTRY(ICostingTaskpane)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  BEGIN_SINK_MAP(MvTaskpaneEventHandler)
  SINK_ENTRY_EX(1, Morvhost::DTaskpaneViewEvents::kIID, 1, &MvTaskpaneEventHandler::OnViewShown)
  SINK_ENTRY_EX(1, Morvhost::DTaskpaneViewEvents::kIID, 2, &MvTaskpaneEventHandler::OnViewHidden)
  SINK_ENTRY_EX(1, Morvhost::DTaskpaneViewEvents::kIID, 3, &MvTaskpaneEventHandler::OnViewReleased)
  END_SINK_MAP()

  // Holds the view, notes the Taskpane and advises on the view's events with the host's version.
  // Throws CAtlException(E_FAIL) when already advised; false when the advise failed.
  bool Init(Morvhost::ITaskpaneView* view, Taskpane* owner);
  void ForgetOwner() { m_owner = nullptr; }

  long OnViewShown();
  long OnViewHidden();
  long OnViewReleased();

  DECLARE_DISPATCH_MAP()

 private:
  CComPtr<Morvhost::ITaskpaneView> m_view;
  Taskpane* m_owner = nullptr;  // not counted; cleared by the Taskpane when it goes
};

// The sink's type-library identity: the host's library with the version the connected add-in read;
// without an add-in the user is told the registration is broken and the version stays as it was.
void SetHostTypeLibrary(GUID& libid, WORD& major, WORD& minor);
