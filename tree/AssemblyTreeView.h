// The costing view of an assembly document inside the host's costing tab: the top-level and the nested
// assembly dialogs filling it, one shown at a time as the assembly asks, the assembly's update and cost
// events followed, and the wheel and keys of the view and its tab forwarded to the shown tree.
#pragma once

#include <memory>
#include <vector>

#include "CostingViewSupport.h"
#include "WeldmentTreeViewInterface.h"

#include "ui/mfc/CDialog.h"

namespace Weldment {

class AssemblyTreeViewInterface;
class AssemblyTreeViewDialog;
class AssemblyNestedTreeViewDialog;

class AssemblyTreeView : public CDialog, public WeldmentTreeViewInterface, public mrv::tree::ForwardingView {
 public:
  enum { IDD = 104 };

  // Made and shown as a child of `parent` (may be null).
  explicit AssemblyTreeView(CWnd* parent);
  ~AssemblyTreeView() override;
  AssemblyTreeView(const AssemblyTreeView&) = delete;
  AssemblyTreeView& operator=(const AssemblyTreeView&) = delete;

  // The assembly entry of the library's creator table.
  static WeldmentTreeViewInterface* Make(CWnd* parent);

  // ---- WeldmentTreeViewInterface ----
  void AttachAssembly(AssemblyInterface* assembly) override;
  void DetachAssembly(AssemblyInterface* assembly) override;
  HWND GetWindow() override;
  void SuspendUpdates() override;
  void ResumeUpdates() override;
  void* GetSelectedItem() override;
  void RebuildTree() override;
  void UpdateForEntity(const std::vector<CString>& names) override;
  void SetTreeOption(bool option) override;
  void ShowComponent(AssemblyInterface* assembly) override;
  void SetRedraw(bool lock) override;

  // ---- forwarding ----
  HWND ForwardingWindow() override { return GetSafeHwnd(); }
  bool ForwardToShownTree(UINT message, WPARAM wParam, LPARAM lParam) override;

  AssemblyTreeViewDialog* GetTopDialog() const { return m_top.get(); }
  AssemblyNestedTreeViewDialog* GetNestedDialog() const { return m_nested.get(); }
  AssemblyTreeViewInterface* GetCurrentDialog() const { return m_current.get(); }

  // The assembly's handlers, as its events call them (none lets an exception out into the event's raise).
  void OnShowAndAttach(AssemblyInterface* assembly);
  void OnCostingCleared(AssemblyInterface* assembly);
  void OnReadyChanged(bool ready);
  void OnLockedClick();

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  std::shared_ptr<AssemblyTreeViewInterface> DialogFor(AssemblyInterface* assembly) const;
  void FillView(AssemblyTreeViewInterface& dialog);
  void SetLocked(bool locked);
  void Reattach(AssemblyInterface* assembly);
  template <class F>
  void Guarded(F&& handler);

  HINSTANCE m_savedResources = nullptr;
  HMODULE m_treeResources = nullptr;
  std::shared_ptr<AssemblyTreeViewDialog> m_top;
  std::shared_ptr<AssemblyTreeViewInterface> m_current;
  std::shared_ptr<AssemblyNestedTreeViewDialog> m_nested;
};

}  // namespace Weldment
