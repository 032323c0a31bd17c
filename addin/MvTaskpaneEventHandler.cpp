// The costing task-pane view's event sink.
#include "MvTaskpaneEventHandler.h"

#include "MvcAddin.h"
#include "Taskpane.h"

#include "ui/mfc/MessageBoxes.h"
#include "ui/res/ModuleState.h"

// Relays a task-pane view's show and hide events to the Taskpane given to Init, and lets go of the
// view when the host releases it.
BEGIN_DISPATCH_MAP(MvTaskpaneEventHandler, com::NoDispatchBase)
END_DISPATCH_MAP()

void SetHostTypeLibrary(GUID& libid, WORD& major, WORD& minor) {
  libid = mrvaddin::LIBID_MorvhostTypes;
  AddinInterface* addin = GetConnectedAddin();
  if (!addin) {
    AfxMessageBox(u"Usually this message indicates problem with Costing registration.");
    return;
  }
  major = static_cast<WORD>(addin->GetHostMajorVersion());
  minor = static_cast<WORD>(addin->GetHostMinorVersion());
}

bool MvTaskpaneEventHandler::Init(Morvhost::ITaskpaneView* view, Taskpane* owner) {
  m_view = view;
  m_owner = owner;
  SetHostTypeLibrary(m_libid, m_wMajorVerNum, m_wMinorVerNum);
  // m_view and m_owner are already set when a null view is refused.
  if (!view) return false;
  return SUCCEEDED(DispEventAdvise(view));
}

long MvTaskpaneEventHandler::OnViewShown() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Null once ForgetOwner has run; the host's connection can outlast the Taskpane.
  if (m_owner) m_owner->PaneViewShown();
  return 0;
}

long MvTaskpaneEventHandler::OnViewHidden() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_owner) m_owner->PaneViewHidden();
  return 0;
}

long MvTaskpaneEventHandler::OnViewReleased() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_view) return 0;
  // The host's connection may hold the last reference: keep the handler for the rest of the call.
  CComPtr<IUnknown> alive(GetUnknown());
  CComPtr<Morvhost::ITaskpaneView> view;
  // m_view is emptied before the unadvise, so a nested release event stops at the test above; the
  // local pointer drops the reference when the call ends.
  view.Attach(m_view.Detach());
  if (m_dwEventCookie != MRV_EVENT_NOT_ADVISED) DispEventUnadvise(view);
  return 0;
}
