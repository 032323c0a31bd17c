// Task-pane views and feature-tree tabs: each panel creates its control by ProgID through COM activation,
// gives it the panel's window and size (IHostedControl) and keeps it until the panel is deleted. Panel
// notifications are raised inside the calls that cause them; a sink may unadvise itself during a raise
// (the add-in's handlers do on 3), so every raise keeps the panel alive for its duration.
#include "host/HostPanels.h"

#include "HostVariants.h"
#include "com/ClassFactory.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"

namespace Morvhost {

namespace {
// Runs the life of a hosted panel for both task-pane views and feature-tree tabs. HostPanel holds
// the shared part: CreateControl activates the control and attaches it to a window, Resize passes
// sizes on, and Delete notifies the sinks and then takes everything down. The two view classes add
// the COM methods, the reference held during a raise and the rule for what is shown. A task-pane
// view needs only its own m_shown, while tabs also share the document's Ui().active, which names
// at most one of them.
void SetDone(VARIANT_BOOL* done, bool value) {
  if (done) *done = value ? VARIANT_TRUE : VARIANT_FALSE;
}
}  // namespace

// ---- HostPanel ----

HostPanel::HostPanel(IUnknown* owner, REFIID events, PanelWindows* windows, CString caption, CString imagePath)
    : m_events(owner, events), m_windows(windows), m_caption(std::move(caption)), m_imagePath(std::move(imagePath)) {}

HostPanel::~HostPanel() = default;

HRESULT HostPanel::CreateControl(BSTR progId, BSTR license) {
  (void)license;  // a licence key is for licensed controls; ours are not
  if (m_deleted) return E_UNEXPECTED;
  if (m_control) return E_FAIL;  // a panel hosts one control
  CLSID clsid{};
  if (HRESULT hr = CLSIDFromProgID(progId, &clsid); FAILED(hr)) return hr;
  CComPtr<IUnknown> control;
  if (HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::kIID,
                                    reinterpret_cast<void**>(&control));
      FAILED(hr))
    return hr;
  // Stored only once activation has succeeded, so a failed call can be tried again.
  m_control = control;
  // Uses the size from the latest Resize, which may come before the control exists.
  if (m_windows) m_window = m_windows->CreatePanel(m_caption, m_width, m_height);
  // IHostedControl is optional: a control without it is still kept, but isn't told of its window
  // or size.
  CComQIPtr<IHostedControl> hosted(m_control);
  if (hosted) hosted->AttachPanel(m_window, m_width, m_height);
  return S_OK;
}

void HostPanel::Resize(long width, long height) {
  if (m_deleted || width < 0 || height < 0) return;
  m_width = width;
  m_height = height;
  if (m_window && m_windows) m_windows->SizePanel(m_window, width, height);
  CComQIPtr<IHostedControl> hosted(m_control);
  if (hosted) hosted->PanelResized(width, height);
}

HRESULT HostPanel::Raise(DISPID dispid) { return m_events.FireDispatch(dispid, {}); }

// m_deleted is set before the first raise, so a sink that calls back to delete the panel returns
// at once instead of starting a second teardown.
void HostPanel::Delete() {
  if (m_deleted) return;
  m_deleted = true;
  if (m_shown) {
    m_shown = false;
    Raise(mrvPanelHidden);
  }
  // Raised whether or not the panel was shown, and before UnadviseAll, after which no sink would
  // hear it.
  Raise(mrvPanelReleased);
  m_events.UnadviseAll();
  // The control is detached and released while its window still exists; the window goes last.
  if (CComQIPtr<IHostedControl> hosted(m_control); hosted) hosted->DetachPanel();
  m_control = nullptr;
  if (m_window && m_windows) m_windows->DestroyPanel(m_window);
  m_window = 0;
}

// ---- task-pane views ----

HostTaskpaneView::HostTaskpaneView(HostApplication* app, CString iconPath, CString caption)
    : HostObject(nullptr, std::string(), "Morvhost::TaskpaneView"),
      HostPanel(static_cast<ITaskpaneView*>(this), DTaskpaneViewEvents::kIID, app->GetPanelWindows(),
                std::move(caption), std::move(iconPath)),
      m_app(app) {}

HostTaskpaneView::~HostTaskpaneView() = default;

// The caller gets a reference of its own; the panel's stays until Delete.
HRESULT HostTaskpaneView::AddControl(BSTR progId, BSTR license, IUnknown** control) {
  if (!control) return E_POINTER;
  *control = nullptr;
  if (HRESULT hr = CreateControl(progId, license); FAILED(hr)) return hr;
  *control = m_control;
  (*control)->AddRef();
  return S_OK;
}

HRESULT HostTaskpaneView::ShowView(VARIANT_BOOL* done) {
  SetDone(done, false);
  if (m_deleted) return E_UNEXPECTED;
  CComPtr<ITaskpaneView> keep(this);
  SetDone(done, true);
  if (m_shown) return S_OK;
  // Set before the raise, so a sink that calls ShowView again meets the return above and causes no
  // second notification.
  m_shown = true;
  Raise(mrvPanelShown);
  return S_OK;
}

// Does nothing for a hidden or deleted view, so a hidden notification always follows a shown
// state.
void HostTaskpaneView::UserHide() {
  if (m_deleted || !m_shown) return;
  CComPtr<ITaskpaneView> keep(this);
  m_shown = false;
  Raise(mrvPanelHidden);
}

HRESULT HostTaskpaneView::DeleteView(VARIANT_BOOL* done) {
  SetDone(done, false);
  if (m_deleted) return S_FALSE;
  // A sink may drop the last outside reference when told of the release, and Delete still uses the
  // members afterwards.
  CComPtr<ITaskpaneView> keep(this);
  Delete();
  SetDone(done, true);
  return S_OK;
}

HRESULT HostTaskpaneView::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  IConnectionPoint* point = &m_events;
  return com::CreateConnectionPointEnum(&point, 1, ppEnum);
}

HRESULT HostTaskpaneView::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (!ppCP) return E_POINTER;
  *ppCP = nullptr;
  // A panel has one connection point, so only its own events interface is accepted.
  if (riid != m_events.GetIID()) return CONNECT_E_NOCONNECTION;
  *ppCP = &m_events;
  (*ppCP)->AddRef();
  return S_OK;
}

HRESULT HostApplication::CreateTaskpaneView(BSTR iconPath, BSTR caption, ITaskpaneView** view) {
  if (!view) return E_POINTER;
  *view = nullptr;
  CComPtr<HostTaskpaneView> made;
  made.Attach(new HostTaskpaneView(this, FromBstr(iconPath), FromBstr(caption)));
  // The list takes a second reference; the first goes to the caller through Detach.
  m_taskpanes.push_back(made);
  *view = made.Detach();
  return S_OK;
}

void HostApplication::DeleteTaskpanes() {
  // Deleting raises 3, on which sinks let go of their views; the views themselves go with the list.
  std::vector<CComPtr<HostTaskpaneView>> views;
  // The member list is emptied before any raise, so a sink that adds or removes views can't
  // disturb the loop.
  views.swap(m_taskpanes);
  for (auto& view : views) view->DeleteView(nullptr);
}

// ---- feature-tree tabs ----

HostFeatureTreeView::HostFeatureTreeView(HostDocument* document, PanelWindows* windows, CString bitmapPath,
                                         CString caption, long option)
    : HostObject(document, std::string(), "Morvhost::FeatureTreeView"),
      HostPanel(static_cast<IFeatureTreeView*>(this), DFeatureTreeViewEvents::kIID, windows, std::move(caption),
                std::move(bitmapPath)),
      m_option(option) {}

HostFeatureTreeView::~HostFeatureTreeView() = default;

// A missing control, before creation or after deletion, is answered with null and S_FALSE.
HRESULT HostFeatureTreeView::GetControl(IUnknown** control) {
  if (!control) return E_POINTER;
  *control = nullptr;
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  if (m_deleted || !m_control) return S_FALSE;
  *control = m_control;
  (*control)->AddRef();
  return S_OK;
}

HRESULT HostFeatureTreeView::Activate(VARIANT_BOOL* done) {
  SetDone(done, false);
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  if (m_deleted) return E_UNEXPECTED;
  CComPtr<IFeatureTreeView> keep(this);
  DocumentUi& ui = Document()->Ui();
  SetDone(done, true);
  if (ui.active == this) return S_OK;
  // One tab is shown at a time: the one shown before is hidden first.
  if (HostFeatureTreeView* before = ui.active) {
    CComPtr<IFeatureTreeView> keepBefore(before);
    // The old tab is unlinked before its sinks are called, so during that notification no tab
    // counts as active. They hear of the hiding before the new tab's sinks hear that it is shown.
    ui.active = nullptr;
    before->m_shown = false;
    before->Raise(mrvPanelHidden);
  }
  ui.active = this;
  m_shown = true;
  Raise(mrvPanelShown);
  return S_OK;
}

HRESULT HostFeatureTreeView::Deactivate(VARIANT_BOOL* done) {
  SetDone(done, false);
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  if (m_deleted) return E_UNEXPECTED;
  CComPtr<IFeatureTreeView> keep(this);
  SetDone(done, true);
  DocumentUi& ui = Document()->Ui();
  // Already inactive counts as done: the caller gets true, and whichever tab is active stays so.
  if (ui.active != this) return S_OK;
  ui.active = nullptr;
  m_shown = false;
  Raise(mrvPanelHidden);
  return S_OK;
}

HRESULT HostFeatureTreeView::DeleteView(VARIANT_BOOL* done) {
  SetDone(done, false);
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  if (m_deleted) return S_FALSE;
  CComPtr<IFeatureTreeView> keep(this);
  DocumentUi& ui = Document()->Ui();
  // Cleared before Delete raises anything, so ActiveTab no longer returns this tab while its sinks
  // run.
  if (ui.active == this) ui.active = nullptr;
  Delete();
  SetDone(done, true);
  return S_OK;
}

HRESULT HostFeatureTreeView::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  IConnectionPoint* point = &m_events;
  return com::CreateConnectionPointEnum(&point, 1, ppEnum);
}

HRESULT HostFeatureTreeView::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (!ppCP) return E_POINTER;
  *ppCP = nullptr;
  if (riid != m_events.GetIID()) return CONNECT_E_NOCONNECTION;
  *ppCP = &m_events;
  (*ppCP)->AddRef();
  return S_OK;
}

HostFeatureTreeView* ActiveTab(HostDocument* document) { return document ? document->Ui().active : nullptr; }

}  // namespace Morvhost
