// The costing tab over the host's feature-tree view.
#include "CostingTab.h"

#include "AddinIdentities.h"
#include "MvTaskpaneEventHandler.h"
#include "mvuPathHelpers.h"

namespace mrvaddin {

// Puts a tab with a pane control into the feature-tree area, passes its shown and hidden events
// on, and takes it down again. CreateTab gets the view manager, the view, the pane's face and the
// event handler in that order, then activates the view. DestroyTab returns at once without a view,
// so an explicit call followed by this destructor deletes the tab once.
FeatureTreeView::~FeatureTreeView() { DestroyTab(); }

void FeatureTreeView::CreateTab(Morvhost::IModelDocument* document, const CString& caption) {
  if ((m_viewManager && m_view) || !document) return;
  CComQIPtr<Morvhost::IModelDocPanels> panels(document);
  if (!panels) return;
  m_viewManager.Release();
  panels->GetViewManager(&m_viewManager);
  if (!m_viewManager || m_view) return;
  const CString bitmapPath =
      mvuGetDataFilePath(u"EstimatorPlugin.dll", u"resources\\mrvCostCommon\\costingtitle.bmp");
  double split = 0.0;
  panels->GetSplitFraction(&split);
  // A fraction of 0.1 or less, including the initial 0.0 if the read writes nothing, becomes 0.5;
  // 0.3 is left alone.
  if (split <= 0.1) panels->SetSplitFraction(0.5);
  if (FAILED(m_viewManager->CreateFeatureTreeView(CComBSTR(bitmapPath), CComBSTR(kPaneControlProgId), CComBSTR(u""),
                                                  CComBSTR(caption), 1, &m_view)) ||
      !m_view) {
    // No tab: the newest pane control is another panel's and is not taken.
    m_view.Release();
    return;
  }
  // Asked for right after the view is created, because the call yields the newest pane control.
  m_face = GetTaskpaneView();
  CComObject<MvTreeViewHandler>* handler = nullptr;
  if (SUCCEEDED(CComObject<MvTreeViewHandler>::CreateInstance(&handler))) {
    m_handler = handler;
    SetHostTypeLibrary(handler->m_libid, handler->m_wMajorVerNum, handler->m_wMinorVerNum);
    // Both lists are filled before the advise, and the advise precedes Activate, so an event
    // raised by the activation already finds its subscribers.
    handler->TabShown += std::make_pair(this, &FeatureTreeView::OnTabShown);
    handler->TabHidden += std::make_pair(this, &FeatureTreeView::OnTabHidden);
    handler->DispEventAdvise(m_view);
  }
  m_view->GetControl(&m_control);
  // The face is used only while the control it belongs to is held.
  if (!m_control) m_face = nullptr;
  VARIANT_BOOL done = VARIANT_FALSE;
  m_view->Activate(&done);
}

void FeatureTreeView::DestroyTab() {
  if (!m_view) return;
  if (m_handler) {
    // Subscriptions and advise end before DeleteView, so a hide event caused by the deletion
    // cannot call into an object that may be in its destructor.
    m_handler->TabShown -= std::make_pair(this, &FeatureTreeView::OnTabShown);
    m_handler->TabHidden -= std::make_pair(this, &FeatureTreeView::OnTabHidden);
    CComPtr<CComObject<MvTreeViewHandler>> handler = m_handler;
    if (handler->m_dwEventCookie != MRV_EVENT_NOT_ADVISED) handler->DispEventUnadvise(m_view);
    m_handler.Release();
  }
  VARIANT_BOOL done = VARIANT_FALSE;
  m_view->DeleteView(&done);
  m_face = nullptr;
  m_view.Release();
  m_viewManager.Release();
  m_control.Release();
}

void FeatureTreeView::Activate() {
  VARIANT_BOOL done = VARIANT_FALSE;
  if (m_view) m_view->Activate(&done);
}

void FeatureTreeView::Deactivate() {
  VARIANT_BOOL done = VARIANT_FALSE;
  if (m_view) m_view->Deactivate(&done);
}

void FeatureTreeView::SetChild(HWND window) {
  if (m_face) m_face->SetChild(window);
}

HWND FeatureTreeView::GetControl() { return m_face ? m_face->GetControl() : nullptr; }

}  // namespace mrvaddin
