// The costing view of a part document inside the host's costing tab: three tree dialogs filling it, one
// shown at a time as the state machine picks from the part's active body, the part's update and cost events
// followed, and the wheel and keys of the view and its tab forwarded to the shown tree.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PartTreeDialogs.h"
#include "TreeViewStateMachine.h"
#include "CostingViewSupport.h"
#include "WeldmentTreeViewInterface.h"

#include "ui/mfc/CDialog.h"

namespace Weldment {

class BodyInterface;
class PartInterface;

class WeldmentTreeView : public CDialog, public WeldmentTreeViewInterface, public mrv::tree::ForwardingView {
 public:
  enum { IDD = 104 };
  enum StateEnum : int32_t { BodyList = 0, SheetMetalBody = 1, SheetMetalPart = 2, MachiningBody = 3, MachiningPart = 4 };
  enum EventsEnum : int32_t {
    NoActiveBody = 0,
    SheetMetalBodyActivated = 1,
    SheetMetalPartActivated = 2,
    MachiningBodyActivated = 3,
    MachiningPartActivated = 4
  };
  using StateMachine = TreeViewStateMachine<StateEnum, EventsEnum>;

  // Made and shown as a child of `parent` (may be null); the dialogs come from `maker`.
  explicit WeldmentTreeView(CWnd* parent, PartTreeDialogMaker maker = MakePartTreeDialog);
  ~WeldmentTreeView() override;
  WeldmentTreeView(const WeldmentTreeView&) = delete;
  WeldmentTreeView& operator=(const WeldmentTreeView&) = delete;

  // The part entry of the library's creator table.
  static WeldmentTreeViewInterface* Make(CWnd* parent);

  // ---- WeldmentTreeViewInterface ----
  void ResetView(BaseModelInterface*) override {}
  void AttachAssembly(AssemblyInterface*) override {}
  void AttachDrawing(BaseModelInterface*) override {}
  void DetachAssembly(AssemblyInterface*) override {}
  void AttachPart(PartInterface* part) override;
  void DetachPart(PartInterface* part) override;
  HWND GetWindow() override;
  void SuspendUpdates() override;
  void ResumeUpdates() override;
  void* GetSelectedItem() override;
  void RebuildTree() override;
  void UpdateForEntity(const std::vector<CString>& names) override;
  void SetTreeOption(bool option) override;
  void ShowComponent(AssemblyInterface*) override {}
  bool GetRootItem(void*& item, HWND& tree, int kind) override;
  bool ShowBodyList(bool machining) override;
  void SetRedraw(bool lock) override;

  // ---- the state machine ----
  // Turns the part's active body into an event and fires it; a single-body part whose body is of a type
  // no dialog shows fires nothing.
  void Drive(PartInterface* part);
  void Fire(EventsEnum event);
  StateEnum GetState() const { return m_machine.GetCurrent(); }
  StateMachine& GetStateMachine() { return m_machine; }

  PartTreeDialog* GetDialog(PartTreeDialogKind kind) const;
  BaseDialogInterface* GetCurrentDialog() const { return m_current; }
  // The tree that takes the forwarded wheel and keys: the one of the state's dialog.
  HWND GetStateTree() const;
  HWND ForwardingWindow() override { return GetSafeHwnd(); }
  bool ForwardToShownTree(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The part's handlers, as its events call them (none lets an exception out into the event's raise).
  void OnActiveBodyChanged(PartInterface* part);
  void OnRefresh(PartInterface* part);
  void OnCostingCleared(PartInterface* part);
  void OnReadyChanged(bool ready);
  void OnCostsChanged();
  void OnLockedClick();
  void OnBack();

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  std::shared_ptr<PartTreeDialog>& Slot(PartTreeDialogKind kind);
  void RegisterTable();
  // The actions of the table.
  void Hide(PartTreeDialogKind kind);
  void OpenBodyDialog(PartTreeDialogKind kind, bool back);
  void UpdateBodyDialog(PartTreeDialogKind kind, bool back);
  void OpenBodyList();
  BodyInterface* CurrentActiveBody() const;
  void ForEachDialog(void (*step)(PartTreeDialog&));
  // Runs a handler; an error is told once and the state stays as it was.
  template <class F>
  void Guarded(F&& handler);

  PartTreeDialogMaker m_maker;
  std::shared_ptr<PartTreeDialog> m_multiBody;
  std::shared_ptr<PartTreeDialog> m_sheetMetal;
  std::shared_ptr<PartTreeDialog> m_machining;
  BaseDialogInterface* m_current = nullptr;
  HINSTANCE m_savedResources = nullptr;
  HMODULE m_treeResources = nullptr;
  StateMachine m_machine{BodyList};
};

}  // namespace Weldment
