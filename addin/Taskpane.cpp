// The costing task pane over the host's task-pane view.
#include "Taskpane.h"

#include "AddinIdentities.h"
#include "MvTaskpaneEventHandler.h"
#include "mvuPathHelpers.h"

Taskpane::Taskpane(Morvhost::IMorvApp* hostApp) : m_hostApp(hostApp) {
  const CString iconPath =
      mvuGetDataFilePath(u"EstimatorPlugin.dll", u"resources\\mrvCostCommon\\I_ToolsCosting_20.png");
  if (CComQIPtr<Morvhost::ITaskpaneServices> services{hostApp})
    services->CreateTaskpaneView(CComBSTR(iconPath), CComBSTR(u"Costing"), &m_view);
  if (m_view) {
    // Only a control the host really made is asked for its face: after a failed insertion the newest
    // control would be an older one (another panel's), into which the engine must not put its pane.
    if (SUCCEEDED(m_view->AddControl(CComBSTR(mrvaddin::kPaneControlProgId), CComBSTR(u""), &m_control)) &&
        m_control)
      m_face = GetTaskpaneView();
  }
  CComObject<MvTaskpaneEventHandler>* handler = nullptr;
  if (SUCCEEDED(CComObject<MvTaskpaneEventHandler>::CreateInstance(&handler))) {
    // Held while advising: a handler whose advise failed is not kept by the host and goes here.
    CComPtr<CComObject<MvTaskpaneEventHandler>> hold(handler);
    if (handler->Init(m_view, this)) m_handler = hold;
  }
}

Taskpane::~Taskpane() {
  if (m_view) {
    VARIANT_BOOL done = VARIANT_FALSE;
    if (m_handler) m_handler->ForgetOwner();
    m_view->DeleteView(&done);
    m_view.Release();
  }
  if (m_handler) m_handler->ForgetOwner();
  m_handler.Release();
  m_control.Release();
  m_face = nullptr;
  m_hostApp.Release();
}

void Taskpane::ShowView() {
  if (!m_view) return;
  VARIANT_BOOL done = VARIANT_FALSE;
  m_view->ShowView(&done);
}

void Taskpane::SetChild(HWND window) {
  if (m_face) m_face->SetChild(window);
}

HWND Taskpane::GetControl() { return m_face ? m_face->GetControl() : nullptr; }
