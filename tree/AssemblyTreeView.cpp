// The assembly view has no state machine: which dialog it shows depends only on whether the assembly asks
// for nested display. The dialog not shown is hidden, so the two never lie over each other.
#include "AssemblyTreeView.h"

#include <exception>

#include "AssemblyInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EstimateTreeServices.h"
#include "RowSupport.h"
#include "WeldmentPrjInterface.h"
#include "dialogs/AssemblyNestedTreeViewDialog.h"
#include "dialogs/AssemblyTreeViewDialog.h"

#include "ui/WinUser.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/res/ModuleState.h"

namespace Weldment {

namespace {
// Hosts two child dialogs, one nested and one top-level, and keeps m_current pointing at the one
// in use. Assembly events drive it: a rebuild or recalculation picks the dialog, sizes it, unlocks
// it and attaches the assembly, while outdated costs lock the current tree until then. Commands
// from outside, such as locking, selection and forwarded messages, go to m_current alone, but the
// show-values option goes to both trees. OnInitDialog has to create the dialogs first; before
// that, m_current is null and most calls return without effect.
constexpr unsigned kAssemblyBusyText = 3007;
}  // namespace

BEGIN_MESSAGE_MAP(AssemblyTreeView, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

AssemblyTreeView::AssemblyTreeView(CWnd* parent) {
  // Makes this module's MFC state current until the function returns; the entry points below do
  // the same because callers may come from another module.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // OnInitDialog passes both resource handles to the dialogs, so they are stored before the window
  // is created.
  m_savedResources = AfxGetResourceHandle();
  if (CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn())
    m_treeResources = bridge->GetTreeViewResourceModule();
  mrv::tree::CreateCostingViewWindow(*this, parent);
  // Puts back the handle that was current on entry, whatever window creation left set, so the
  // caller's resource lookups still work.
  AfxSetResourceHandle(m_savedResources);
  mrv::tree::RegisterForwardingView(this);
}

AssemblyTreeView::~AssemblyTreeView() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_savedResources = nullptr;
  m_treeResources = nullptr;
  // The pair must match the one added in OnInitDialog, or the dialog would keep a callback into a
  // destroyed view.
  if (m_top) m_top->LockedClick -= std::make_pair(this, &AssemblyTreeView::OnLockedClick);
  if (m_nested) m_nested->LockedClick -= std::make_pair(this, &AssemblyTreeView::OnLockedClick);
  mrv::tree::UnregisterForwardingView(this);
  m_nested.reset();
  // m_current shares ownership with m_nested or m_top, so the dialog in use is released only when
  // both of its pointers are reset. Both go before this window, their parent, is destroyed.
  m_current.reset();
  m_top.reset();
  if (GetSafeHwnd()) DestroyWindow();
}

WeldmentTreeViewInterface* AssemblyTreeView::Make(CWnd* parent) { return mrv::tree::MakeCostingView<AssemblyTreeView>(parent); }

BOOL AssemblyTreeView::OnInitDialog() {
  CDialog::OnInitDialog();
  // Clipping children keeps the parent and this view from painting over the dialogs, which would
  // show as flicker.
  if (CWnd* parent = GetParent()) parent->ModifyStyle(0, WS_CLIPCHILDREN);
  ModifyStyle(0, WS_CLIPCHILDREN);
  {
    // The tree resources are in force only inside this block, while the dialogs are made.
    mrv::tree::rows::ResourceModuleScope resources(m_treeResources);
    m_nested = std::make_shared<AssemblyNestedTreeViewDialog>(this, m_savedResources, m_treeResources);
    m_nested->Create();
    m_nested->LockedClick += std::make_pair(this, &AssemblyTreeView::OnLockedClick);
    m_top = std::make_shared<AssemblyTreeViewDialog>(this, m_savedResources, m_treeResources);
    m_top->Create();
    m_top->ShowWindow(SW_HIDE);
    m_top->LockedClick += std::make_pair(this, &AssemblyTreeView::OnLockedClick);
  }
  // The top-level dialog is current from the start but still hidden; OnShowAndAttach or
  // ShowComponent shows it if the assembly calls for it.
  m_current = m_top;
  CRect window;
  GetWindowRect(&window);
  if (m_current->GetSafeHwnd()) m_current->MoveWindow(0, 0, window.Width(), window.Height(), TRUE);
  return TRUE;
}

void AssemblyTreeView::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // WM_SIZE can arrive before OnInitDialog has made the dialogs, hence the null test. Only the
  // current dialog is resized; the other gets its size from FillView when it is chosen.
  if (GetSafeHwnd() && m_current && m_current->GetSafeHwnd()) m_current->MoveWindow(0, 0, cx, cy, TRUE);
}

// ---- the interface ----

void AssemblyTreeView::AttachAssembly(AssemblyInterface* assembly) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!assembly) return;
  // The assembly now holds callbacks to this view, so DetachAssembly must be called with the same
  // assembly before the view is destroyed. A handler added here needs its matching removal there.
  assembly->RebuildRequired += std::make_pair(this, &AssemblyTreeView::OnShowAndAttach);
  assembly->CostsOutdated += std::make_pair(this, &AssemblyTreeView::OnCostingCleared);
  assembly->CostsRecalculated += std::make_pair(this, &AssemblyTreeView::OnShowAndAttach);
  assembly->ReadyChanged += std::make_pair(this, &AssemblyTreeView::OnReadyChanged);
}

void AssemblyTreeView::DetachAssembly(AssemblyInterface* assembly) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!assembly) return;
  assembly->RebuildRequired -= std::make_pair(this, &AssemblyTreeView::OnShowAndAttach);
  assembly->CostsOutdated -= std::make_pair(this, &AssemblyTreeView::OnCostingCleared);
  assembly->CostsRecalculated -= std::make_pair(this, &AssemblyTreeView::OnShowAndAttach);
  assembly->ReadyChanged -= std::make_pair(this, &AssemblyTreeView::OnReadyChanged);
}

HWND AssemblyTreeView::GetWindow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return GetSafeHwnd();
}

// Locks the tree and suspends the dialog's updates together, so that clicks and refreshes stop and
// resume as one. It reaches the current dialog only: one that is switched away from while locked
// stays locked until Reattach chooses it again.
void AssemblyTreeView::SetLocked(bool locked) {
  if (!m_current) return;
  if (locked) m_current->GetTree().Lock();
  else m_current->GetTree().Unlock();
  m_current->SetUpdatesSuspended(locked);
}

void AssemblyTreeView::SuspendUpdates() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SetLocked(true);
}

void AssemblyTreeView::ResumeUpdates() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SetLocked(false);
}

void AssemblyTreeView::SetRedraw(bool lock) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_current) m_current->LockRedraw(lock);
}

// Returns the node stored with the selected row, or null when there is no dialog, no tree window
// or no selection.
void* AssemblyTreeView::GetSelectedItem() {
  if (!m_current) return nullptr;
  mvcTreeView& tree = m_current->GetTree();
  HTREEITEM item = tree.GetSafeHwnd() ? tree.GetSelectedItem() : nullptr;
  return item ? tree.GetItemNode(item) : nullptr;
}

void AssemblyTreeView::RebuildTree() {
  if (AssemblyInterface* assembly = mrv::tree::rows::ProjectAssembly()) OnShowAndAttach(assembly);
}

void AssemblyTreeView::UpdateForEntity(const std::vector<CString>& names) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_current) m_current->SelectByNames(names);
}

void AssemblyTreeView::SetTreeOption(bool option) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The hidden tree is set too, so the option still holds after a switch between dialogs.
  if (m_top) m_top->GetTree().SetShowValues(option);
  if (m_nested) m_nested->GetTree().SetShowValues(option);
}

// False tells the caller that no tree window was there to take the message; true means it was
// passed on, not that the tree acted on it.
bool AssemblyTreeView::ForwardToShownTree(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_current || !m_current->GetTree().GetSafeHwnd()) return false;
  m_current->ForwardToTree(message, wParam, lParam);
  return true;
}

// ---- showing a dialog ----

std::shared_ptr<AssemblyTreeViewInterface> AssemblyTreeView::DialogFor(AssemblyInterface* assembly) const {
  if (assembly->IsRollUpByLevel()) return m_nested;
  return m_top;
}

void AssemblyTreeView::FillView(AssemblyTreeViewInterface& dialog) {
  if (!dialog.GetSafeHwnd() || !GetSafeHwnd()) return;
  CRect window;
  GetWindowRect(&window);
  // The size comes from screen coordinates but the position is relative to this view: a window
  // from (100, 50) to (400, 650) gives a dialog of 300 by 600 at (0, 0).
  dialog.MoveWindow(0, 0, window.Width(), window.Height(), TRUE);
}

void AssemblyTreeView::Reattach(AssemblyInterface* assembly) {
  // m_current must already be the chosen dialog. It is unlocked before the model is attached,
  // which ends the lock that OnCostingCleared set.
  FillView(*m_current);
  SetLocked(false);
  Guarded([&] { m_current->AttachModel(assembly); });
}

void AssemblyTreeView::OnShowAndAttach(AssemblyInterface* assembly) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_current || !assembly) return;
  std::shared_ptr<AssemblyTreeViewInterface> chosen = DialogFor(assembly);
  // The old dialog is hidden only when the choice changes, so a recalculation in the same mode
  // does not blink. ShowComponent hides and shows it each time.
  if (chosen != m_current && m_current->GetSafeHwnd()) m_current->ShowWindow(SW_HIDE);
  m_current = chosen;
  Reattach(assembly);
  if (m_current->GetSafeHwnd() && !m_current->IsWindowVisible()) m_current->ShowWindow(SW_SHOW);
  if (GetSafeHwnd()) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

void AssemblyTreeView::ShowComponent(AssemblyInterface* assembly) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_current || !assembly) return;
  if (m_current->GetSafeHwnd()) m_current->ShowWindow(SW_HIDE);
  m_current = DialogFor(assembly);
  Reattach(assembly);
  if (m_current->GetSafeHwnd()) m_current->ShowWindow(SW_SHOW);
  if (GetSafeHwnd()) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

// ---- handlers ----

template <class F>
void AssemblyTreeView::Guarded(F&& handler) {
  // Keeps a failed attach from escaping into the assembly's event call: the message is shown and
  // the view goes on. Exceptions not derived from std::exception still pass through.
  try {
    handler();
  } catch (const std::exception& error) {  // a template error among them
    AfxMessageBox(CString::FromUtf8(error.what()), MB_OK | MB_ICONWARNING);
  }
}

void AssemblyTreeView::OnCostingCleared(AssemblyInterface*) { SuspendUpdates(); }

void AssemblyTreeView::OnReadyChanged(bool ready) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_current) return;
  // With `ready` false the tree is locked, its updates suspended and its redraw held; with true
  // all three are released. OnCostingCleared leaves redraw alone, so outdated costs remain
  // visible.
  SetLocked(!ready);
  m_current->LockRedraw(!ready);
}

void AssemblyTreeView::OnLockedClick() {
  std::shared_ptr<WeldmentPrjInterface> project = GetWeldmentPrj();
  if (!project || !GetSafeHwnd()) return;
  CRect window;
  GetWindowRect(&window);
  // The notice is placed at the view's top right corner in screen coordinates, and its text is
  // loaded from the tree resources.
  project->ShowNotification(window.right, window.top, mrv::tree::rows::LoadText(m_treeResources, kAssemblyBusyText),
                            CString(), 0, 0, CString());
}

}  // namespace Weldment
