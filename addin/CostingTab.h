// The costing tab of a part or assembly: a tab in the document's feature-tree area with a pane control in
// it, into which the engine puts its costing tree. The engine sees it as FeatureTreeView.
#pragma once

#include "ActiveXInterface.h"
#include "FeatureTreeView.h"
#include "MvTreeViewHandler.h"

#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"
#include "host/UiInterfaces.h"

namespace mrvaddin {

class FeatureTreeView final : public ::FeatureTreeView {
 public:
  FeatureTreeView() = default;
  ~FeatureTreeView() override;
  FeatureTreeView(const FeatureTreeView&) = delete;
  FeatureTreeView& operator=(const FeatureTreeView&) = delete;

  // Creates the tab in the document's feature-tree area, once; nothing for a null document.
  void CreateTab(Morvhost::IModelDocument* document, const CString& caption);
  // Deletes the tab in the host (the wrapper is deleted afterwards by its owner).
  void DestroyTab();

  void Activate() override;
  void Deactivate() override;
  void SetChild(HWND window) override;
  HWND GetControl() override;

  Morvhost::IFeatureTreeView* View() const { return m_view; }

 private:
  void OnTabShown() { FirstTabEvent(); }
  void OnTabHidden() { SecondTabEvent(); }

  CComPtr<IUnknown> m_control;
  CComPtr<Morvhost::IFeatureTreeViewManager> m_viewManager;
  CComPtr<Morvhost::IFeatureTreeView> m_view;
  ActiveXInterface* m_face = nullptr;  // the pane control's; not owned
  CComPtr<CComObject<MvTreeViewHandler>> m_handler;
};

}  // namespace mrvaddin
