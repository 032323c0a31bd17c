// The part view. Its window layout is the library's own (a child without controls, 320 x 456 dialog units);
// the three dialogs come from the tree's language module. The view keeps no part: handlers work on the
// part that raised the event or on the project's current part.
#include "WeldmentTreeView.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EstimateTreeServices.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "WeldmentPrjInterface.h"

#include "ui/WinUser.h"
#include "ui/mfc/CWaitCursor.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/res/ModuleState.h"

namespace Weldment {

namespace {

constexpr unsigned kLockedClickText = 3007;

// Gives null both for a dialog that was not made and for one without a window, so callers need a
// single test before they move or hide it.
CWnd* WindowOf(const std::shared_ptr<PartTreeDialog>& dialog) {
  return dialog && dialog->Window().GetSafeHwnd() ? &dialog->Window() : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(WeldmentTreeView, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

WeldmentTreeView::WeldmentTreeView(CWnd* parent, PartTreeDialogMaker maker) : m_maker(std::move(maker)) {
  // Selects this library's module state until the end of the scope, so the resource handle read
  // next is the library's own and not the host's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_savedResources = AfxGetResourceHandle();
  if (CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn())
    m_treeResources = bridge->GetTreeViewResourceModule();
  // Making the window runs OnInitDialog before this call returns, and that builds the three
  // dialogs. The maker and both resource modules must therefore be set by now.
  mrv::tree::CreateCostingViewWindow(*this, parent);
  // Puts back the handle read above, whatever was selected while the windows were made.
  AfxSetResourceHandle(m_savedResources);
  mrv::tree::RegisterForwardingView(this);
}

// Takes things down in the reverse sense of use: handlers come off while the dialogs still exist,
// the forwarding stops before the trees go, and the dialogs are released before the view's own
// window. The part's events are not touched, because the view keeps no part; DetachPart must have
// been called for that.
WeldmentTreeView::~WeldmentTreeView() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_sheetMetal) {
    m_sheetMetal->Controller().LockedClick -= std::make_pair(this, &WeldmentTreeView::OnLockedClick);
    if (auto* back = m_sheetMetal->BackRequested()) *back -= std::make_pair(this, &WeldmentTreeView::OnBack);
  }
  if (m_machining) {
    m_machining->Controller().LockedClick -= std::make_pair(this, &WeldmentTreeView::OnLockedClick);
    if (auto* back = m_machining->BackRequested()) *back -= std::make_pair(this, &WeldmentTreeView::OnBack);
  }
  if (m_multiBody) m_multiBody->Controller().LockedClick -= std::make_pair(this, &WeldmentTreeView::OnLockedClick);
  // A plain pointer into one of the dialogs released below.
  m_current = nullptr;
  mrv::tree::UnregisterForwardingView(this);
  // The stored actions hold this view's pointer.
  m_machine.Clear();
  m_machining.reset();
  m_sheetMetal.reset();
  m_multiBody.reset();
  // DestroyView normally destroys the window before it deletes the view, so this only acts when
  // the view is deleted in another way.
  if (GetSafeHwnd()) DestroyWindow();
}

// The constructor cannot report failure, so the helper checks for a window afterwards and deletes
// a view that has none.
WeldmentTreeViewInterface* WeldmentTreeView::Make(CWnd* parent) { return mrv::tree::MakeCostingView<WeldmentTreeView>(parent); }

// Builds the dialogs with the body list shown and the two body dialogs hidden, sizes them, then
// fills the state table. A dialog that could not be made leaves its pointer null, and the rest of
// the view works around it. Without a maker there are no dialogs at all.
BOOL WeldmentTreeView::OnInitDialog() {
  CDialog::OnInitDialog();
  // Parent and view both leave the area of their children out when they paint, so a background
  // erase does not wipe the trees.
  if (CWnd* parent = GetParent()) parent->ModifyStyle(0, WS_CLIPCHILDREN);
  ModifyStyle(0, WS_CLIPCHILDREN);
  if (m_maker) {
    mrv::tree::rows::ResourceModuleScope resources(m_treeResources);
    m_multiBody = m_maker(PartTreeDialogKind::MultiBody, this, m_savedResources, m_treeResources);
    if (m_multiBody) {
      m_multiBody->Window().ShowWindow(SW_SHOW);
      m_multiBody->Controller().LockedClick += std::make_pair(this, &WeldmentTreeView::OnLockedClick);
      // Not owned: it points into the dialog that m_multiBody keeps alive.
      m_current = &m_multiBody->Dialog();
    }
    for (PartTreeDialogKind kind : {PartTreeDialogKind::SheetMetal, PartTreeDialogKind::Machining}) {
      std::shared_ptr<PartTreeDialog>& slot = Slot(kind);
      slot = m_maker(kind, this, m_savedResources, m_treeResources);
      if (!slot) continue;
      slot->Window().ShowWindow(SW_HIDE);
      slot->Controller().LockedClick += std::make_pair(this, &WeldmentTreeView::OnLockedClick);
      // Only the body dialogs have a back event; the pointer test keeps the loop independent of
      // that.
      if (auto* back = slot->BackRequested()) *back += std::make_pair(this, &WeldmentTreeView::OnBack);
    }
  }
  // The rectangle is in screen coordinates, so only its width and height are used. The dialogs are
  // placed at 0, 0 of the view.
  CRect window;
  GetWindowRect(&window);
  for (auto* dialog : {&m_multiBody, &m_sheetMetal, &m_machining})
    if (CWnd* child = WindowOf(*dialog)) child->MoveWindow(0, 0, window.Width(), window.Height(), TRUE);
  RegisterTable();
  // Must agree with the dialog shown above: the body list is visible, so the machine starts in
  // BodyList. Setting the state runs no action.
  m_machine.SetCurrent(BodyList);
  return TRUE;
}

void WeldmentTreeView::OnSize(UINT nType, int cx, int cy) {
  if (!GetSafeHwnd()) return;
  CDialog::OnSize(nType, cx, cy);
  // Hidden dialogs are resized too, so a later switch only has to show the window. A size message
  // that comes before the dialogs are made finds nothing to move.
  for (auto* dialog : {&m_multiBody, &m_sheetMetal, &m_machining})
    if (CWnd* child = WindowOf(*dialog)) child->MoveWindow(0, 0, cx, cy, TRUE);
}

// Returns the pointer itself by reference so that OnInitDialog can store a new dialog in it.
std::shared_ptr<PartTreeDialog>& WeldmentTreeView::Slot(PartTreeDialogKind kind) {
  switch (kind) {
    case PartTreeDialogKind::SheetMetal: return m_sheetMetal;
    case PartTreeDialogKind::Machining: return m_machining;
    default: return m_multiBody;
  }
}

PartTreeDialog* WeldmentTreeView::GetDialog(PartTreeDialogKind kind) const {
  switch (kind) {
    case PartTreeDialogKind::SheetMetal: return m_sheetMetal.get();
    case PartTreeDialogKind::Machining: return m_machining.get();
    default: return m_multiBody.get();
  }
}

// True means a tree was there to receive the message, not that it used it. For a key the message
// hook then blanks the original, so the key is not handled twice. SendMessage calls the tree
// directly and does not pass through that hook again.
bool WeldmentTreeView::ForwardToShownTree(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND tree = GetStateTree();
  if (!tree) return false;
  ::SendMessageW(tree, message, wParam, lParam);
  return true;
}

// Goes by the machine's state and not by m_current. The two body states and the two part states
// share a dialog per family; the default branch serves both machining states.
HWND WeldmentTreeView::GetStateTree() const {
  PartTreeDialog* dialog = nullptr;
  switch (GetState()) {
    case BodyList: dialog = m_multiBody.get(); break;
    case SheetMetalBody:
    case SheetMetalPart: dialog = m_sheetMetal.get(); break;
    default: dialog = m_machining.get(); break;
  }
  return dialog ? dialog->Controller().GetTree().GetSafeHwnd() : nullptr;
}

// ---- the interface ----

void WeldmentTreeView::AttachPart(PartInterface* part) {
  // Fills the body list and subscribes, but does not drive the machine: the shown dialog changes
  // only when one of these events arrives. Each attached part needs a DetachPart with the same
  // part, since the events keep this view's pointer.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!part) return;
  // Guarded on its own, so a failure reported while the list is filled does not stop the
  // subscriptions below.
  if (m_multiBody) Guarded([&] { m_multiBody->Dialog().AttachModel(part); });
  part->ActiveBodyChanged += std::make_pair(this, &WeldmentTreeView::OnActiveBodyChanged);
  part->DocumentChanged += std::make_pair(this, &WeldmentTreeView::OnRefresh);
  // BodiesChanged suspends the trees; DocumentChanged and CostsRecalculated lead to OnRefresh,
  // which resumes them.
  part->BodiesChanged += std::make_pair(this, &WeldmentTreeView::OnCostingCleared);
  part->CostsRecalculated += std::make_pair(this, &WeldmentTreeView::OnRefresh);
  part->ReadyChanged += std::make_pair(this, &WeldmentTreeView::OnReadyChanged);
  part->CostsChanged += std::make_pair(this, &WeldmentTreeView::OnCostsChanged);
}

void WeldmentTreeView::DetachPart(PartInterface* part) {
  // Must mirror the subscriptions in AttachPart pair for pair: a handler is found by the same
  // object and method.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!part) return;
  part->ActiveBodyChanged -= std::make_pair(this, &WeldmentTreeView::OnActiveBodyChanged);
  part->DocumentChanged -= std::make_pair(this, &WeldmentTreeView::OnRefresh);
  part->BodiesChanged -= std::make_pair(this, &WeldmentTreeView::OnCostingCleared);
  part->CostsRecalculated -= std::make_pair(this, &WeldmentTreeView::OnRefresh);
  part->ReadyChanged -= std::make_pair(this, &WeldmentTreeView::OnReadyChanged);
  part->CostsChanged -= std::make_pair(this, &WeldmentTreeView::OnCostsChanged);
}

HWND WeldmentTreeView::GetWindow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return GetSafeHwnd();
}

// Takes a plain function pointer, so the steps passed in cannot capture anything.
void WeldmentTreeView::ForEachDialog(void (*step)(PartTreeDialog&)) {
  for (auto* dialog : {&m_multiBody, &m_sheetMetal, &m_machining})
    if (*dialog) step(**dialog);
}

void WeldmentTreeView::SuspendUpdates() {
  // Hidden dialogs are suspended as well, because the next event may bring any of them to the
  // front.
  ForEachDialog([](PartTreeDialog& dialog) {
    dialog.Controller().GetTree().Lock();
    dialog.Controller().SetUpdatesSuspended(true);
  });
}

void WeldmentTreeView::ResumeUpdates() {
  ForEachDialog([](PartTreeDialog& dialog) {
    dialog.Controller().GetTree().Unlock();
    dialog.Controller().SetUpdatesSuspended(false);
  });
}

// Finds the shown dialog by comparing addresses with m_current and returns the node behind its
// selected row. Null when there is no current dialog, no tree window or no selection.
void* WeldmentTreeView::GetSelectedItem() {
  for (auto* dialog : {&m_multiBody, &m_sheetMetal, &m_machining})
    if (*dialog && &(*dialog)->Dialog() == m_current) {
      mvcTreeView& tree = (*dialog)->Controller().GetTree();
      HTREEITEM item = tree.GetSafeHwnd() ? tree.GetSelectedItem() : nullptr;
      return item ? tree.GetItemNode(item) : nullptr;
    }
  return nullptr;
}

// Has no rebuild of its own: it runs the same path as a document change, for the project's current
// part.
void WeldmentTreeView::RebuildTree() {
  if (PartInterface* part = mrv::tree::rows::CurrentPart()) OnRefresh(part);
}

void WeldmentTreeView::UpdateForEntity(const std::vector<CString>& names) {
  if (m_multiBody) m_multiBody->SelectByNames(names);
}

void WeldmentTreeView::SetTreeOption(bool option) {
  for (auto* dialog : {&m_sheetMetal, &m_machining, &m_multiBody})
    if (*dialog) (*dialog)->Controller().GetTree().SetShowValues(option);
}

void WeldmentTreeView::SetRedraw(bool lock) {
  if (m_multiBody) m_multiBody->Dialog().LockRedraw(lock);
}

// Here 2 is the body list, 1 the machining dialog and 0 the sheet metal dialog. The body list
// answers only while it is visible; the other two answer even when hidden. On false the outputs
// are left as they were; on true the item can still be null, when the tree is empty.
bool WeldmentTreeView::GetRootItem(void*& item, HWND& tree, int kind) {
  PartTreeDialog* dialog = nullptr;
  if (kind == 2 && WindowOf(m_multiBody) && m_multiBody->Window().IsWindowVisible()) dialog = m_multiBody.get();
  else if (kind == 1 && m_machining) dialog = m_machining.get();
  else if (kind == 0 && m_sheetMetal) dialog = m_sheetMetal.get();
  if (!dialog) return false;
  mvcTreeView& control = dialog->Controller().GetTree();
  if (!control.GetSafeHwnd()) return false;
  HTREEITEM root = control.GetNextItem(nullptr, TVGN_ROOT);
  item = root ? control.GetItemNode(root) : nullptr;
  tree = control.GetSafeHwnd();
  return true;
}

// Acts as if the back button had been pressed: it raises the dialog's back event, which runs
// OnBack. True says that the event was raised, not that the list is now shown. Refused while
// updates are suspended.
bool WeldmentTreeView::ShowBodyList(bool machining) {
  PartTreeDialog* dialog = machining ? m_machining.get() : m_sheetMetal.get();
  if (!dialog || dialog->Controller().AreUpdatesSuspended() || !dialog->BackRequested()) return false;
  CWaitCursor wait;
  dialog->Controller().GetTree().ClearCaret();
  (*dialog->BackRequested())();
  return true;
}

// ---- handlers ----

template <class F>
void WeldmentTreeView::Guarded(F&& handler) {
  // The two state machine exceptions do not derive from std::exception, so each needs its own
  // clause. The text is kept outside the try block and shown only after the handler has unwound.
  CString failure;
  try {
    handler();
    return;
  } catch (const BadCurrentStateException<StateEnum>&) {
    failure = u"The costing tree is in a state it does not know.";
  } catch (const EventNotFoundException<StateEnum, EventsEnum>&) {
    failure = u"The costing tree has no step for this change.";
  } catch (const std::exception& error) {  // a template error among them
    failure = CString::FromUtf8(error.what());
  }
  AfxMessageBox(failure, MB_OK | MB_ICONWARNING);
}

void WeldmentTreeView::OnActiveBodyChanged(PartInterface* part) {
  Guarded([&] { Drive(part); });
}

void WeldmentTreeView::OnCostingCleared(PartInterface*) { SuspendUpdates(); }

// Unlocks the trees, lets the machine switch dialogs, then picks the dialog to refill from the
// configuration's active body: none gives the body list, type 0 sheet metal, types 1 and 3
// machining. With type 4 m_current stays as Drive left it.
void WeldmentTreeView::OnRefresh(PartInterface* part) {
  Guarded([&] {
    ResumeUpdates();
    Drive(part);
    ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
    BodyInterface* active = configuration ? configuration->GetActiveBody() : nullptr;
    PartTreeDialog* chosen = nullptr;
    bool choose = true;
    if (!active) chosen = m_multiBody.get();
    else if (active->GetBodyType() == 0) chosen = m_sheetMetal.get();
    else if (active->GetBodyType() == 1 || active->GetBodyType() == 3) chosen = m_machining.get();
    else choose = false;  // plastic, casting, additive: the dialog of the last transition stays
    // A chosen dialog that was never made sets m_current to null, and the refill below is skipped.
    if (choose) m_current = chosen ? &chosen->Dialog() : nullptr;
    if (m_current) m_current->AttachModel(part);
  });
  // Outside the guard, so the view is repainted after a reported failure too. UpdateWindow paints
  // at once instead of waiting for the next paint message.
  if (GetSafeHwnd()) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

// A configuration's own recalculation tells only the model that its costs changed.
void WeldmentTreeView::OnCostsChanged() {
  // The event carries no part, so the project's current one is refreshed.
  if (PartInterface* part = mrv::tree::rows::CurrentPart()) OnRefresh(part);
}

// The event says ready, LockRedraw asks for a lock, hence the negation.
void WeldmentTreeView::OnReadyChanged(bool ready) {
  if (m_current) m_current->LockRedraw(!ready);
}

// Runs for a click on any locked tree of the three dialogs. The notice is placed at the view's top
// right corner, in screen coordinates.
void WeldmentTreeView::OnLockedClick() {
  std::shared_ptr<WeldmentPrjInterface> project = GetWeldmentPrj();
  if (!project || !GetSafeHwnd()) return;
  CRect window;
  GetWindowRect(&window);
  project->ShowNotification(window.right, window.top, mrv::tree::rows::LoadText(m_treeResources, kLockedClickText),
                            CString(), 0, 0, CString());
}

// Leaves the active body. The current total is stored as the previous one before the body is
// deactivated: the baseline total if the part has one, otherwise the configuration's total. The
// dialogs are not switched here; that is left to the machine, which goes to the body list once
// Drive finds no active body.
void WeldmentTreeView::OnBack() {
  Guarded([&] {
    PartInterface* part = mrv::tree::rows::CurrentPart();
    if (!part) return;
    part->ClearHostSelection();
    ConfigInterface* configuration = part->GetConfiguration(-1);
    double total = 0.0;
    if (!part->GetBaselineTotal(total)) total = configuration ? configuration->GetTotalCost(true, nullptr) : 0.0;
    if (configuration) configuration->SetPreviousTotal(total);
    part->ActivateBody(nullptr, true);
  });
}

// ---- the state machine ----

void WeldmentTreeView::Drive(PartInterface* part) {
  // Turns the part's condition into one event. A type 5 body fires MachiningPartActivated when it
  // is the part's single body and MachiningBodyActivated when it is one of several. A single body
  // of type 2 fires nothing, while among several bodies every type but 0 counts as machining.
  if (!part) return;
  BodyInterface* body = part->GetActiveBody();
  if (!body) {
    Fire(NoActiveBody);
    return;
  }
  const int32_t type = body->GetBodyType();
  if (part->IsSingleBody()) {
    if (type == 0) Fire(SheetMetalPartActivated);
    else if (type == 1 || (type >= 3 && type <= 6)) Fire(MachiningPartActivated);
    return;  // other types: the view keeps its state and dialog
  }
  Fire(type == 0 ? SheetMetalBodyActivated : MachiningBodyActivated);
}

// Throws when the table has no step for the event, so callers must run inside Guarded. While an
// action runs, GetState still gives the old state.
void WeldmentTreeView::Fire(EventsEnum event) { m_machine.Fire(event); }

// The table's actions take no arguments, so they get the body from the project's current part and
// not from the part given to Drive.
BodyInterface* WeldmentTreeView::CurrentActiveBody() const {
  PartInterface* part = mrv::tree::rows::CurrentPart();
  return part ? part->GetActiveBody() : nullptr;
}

void WeldmentTreeView::Hide(PartTreeDialogKind kind) {
  if (CWnd* window = WindowOf(Slot(kind))) window->ShowWindow(SW_HIDE);
}

// The body is attached while the window is still hidden, so the previous body's tree does not show
// first. `back` is true for a body among several, where there is a list to return to, and false
// for a single-body part.
void WeldmentTreeView::OpenBodyDialog(PartTreeDialogKind kind, bool back) {
  PartTreeDialog* dialog = GetDialog(kind);
  if (!dialog) return;
  m_current = &dialog->Dialog();
  dialog->Dialog().ShowBackButton(back);
  dialog->AttachBody(CurrentActiveBody());
  dialog->Window().ShowWindow(SW_SHOW);
}

// For a change between body and part within one family: the right dialog is already shown and
// current, so only its button and its body change.
void WeldmentTreeView::UpdateBodyDialog(PartTreeDialogKind kind, bool back) {
  PartTreeDialog* dialog = GetDialog(kind);
  if (!dialog) return;
  dialog->Dialog().ShowBackButton(back);
  dialog->AttachBody(CurrentActiveBody());
}

void WeldmentTreeView::OpenBodyList() {
  if (!m_multiBody) return;
  m_current = &m_multiBody->Dialog();
  m_multiBody->Dialog().AttachModel(mrv::tree::rows::CurrentPart());
  m_multiBody->Window().ShowWindow(SW_SHOW);
}

// Fills the whole table: five states with five events each. The body and part states of a family
// share a dialog and differ in the back button. For example, a single sheet metal body seen in
// BodyList hides the list, opens the sheet metal dialog without the button and ends in
// SheetMetalPart.
void WeldmentTreeView::RegisterTable() {
  using K = PartTreeDialogKind;
  auto none = [] {};
  // The actions are called long after this method has returned, so the inner lambdas copy what
  // they need instead of referring to its locals.
  auto hideThen = [this](K hidden, std::function<void()> then) {
    return [this, hidden, then] {
      Hide(hidden);
      then();
    };
  };
  auto open = [this](K kind, bool back) { return [this, kind, back] { OpenBodyDialog(kind, back); }; };
  auto update = [this](K kind, bool back) { return [this, kind, back] { UpdateBodyDialog(kind, back); }; };
  auto list = [this] { OpenBodyList(); };
  // The reverse order of hideThen: the list is up before the body dialog goes, so the view is not
  // empty in between.
  auto listThenHide = [this](K hidden) {
    return [this, hidden] {
      OpenBodyList();
      Hide(hidden);
    };
  };
  StateMachine& m = m_machine;
  // Each refresh drives the machine even when nothing has changed. The steps from a state to
  // itself do nothing, so the windows stay as they are.
  m.AddTransition(BodyList, NoActiveBody, BodyList, none);
  m.AddTransition(BodyList, SheetMetalBodyActivated, SheetMetalBody, hideThen(K::MultiBody, open(K::SheetMetal, true)));
  m.AddTransition(BodyList, SheetMetalPartActivated, SheetMetalPart, hideThen(K::MultiBody, open(K::SheetMetal, false)));
  m.AddTransition(BodyList, MachiningBodyActivated, MachiningBody, hideThen(K::MultiBody, open(K::Machining, true)));
  m.AddTransition(BodyList, MachiningPartActivated, MachiningPart, hideThen(K::MultiBody, open(K::Machining, false)));

  m.AddTransition(SheetMetalBody, NoActiveBody, BodyList, listThenHide(K::SheetMetal));
  m.AddTransition(SheetMetalBody, SheetMetalBodyActivated, SheetMetalBody, none);
  m.AddTransition(SheetMetalBody, SheetMetalPartActivated, SheetMetalPart, update(K::SheetMetal, false));
  m.AddTransition(SheetMetalBody, MachiningBodyActivated, MachiningBody, hideThen(K::SheetMetal, open(K::Machining, true)));
  m.AddTransition(SheetMetalBody, MachiningPartActivated, MachiningPart, hideThen(K::SheetMetal, open(K::Machining, false)));

  // The part states use the other order: the body dialog is hidden first, then the list is filled
  // and shown.
  m.AddTransition(SheetMetalPart, NoActiveBody, BodyList, hideThen(K::SheetMetal, list));
  m.AddTransition(SheetMetalPart, SheetMetalBodyActivated, SheetMetalBody, update(K::SheetMetal, true));
  m.AddTransition(SheetMetalPart, SheetMetalPartActivated, SheetMetalPart, none);
  m.AddTransition(SheetMetalPart, MachiningBodyActivated, MachiningBody, hideThen(K::SheetMetal, open(K::Machining, true)));
  m.AddTransition(SheetMetalPart, MachiningPartActivated, MachiningPart, hideThen(K::SheetMetal, open(K::Machining, false)));

  m.AddTransition(MachiningBody, NoActiveBody, BodyList, listThenHide(K::Machining));
  m.AddTransition(MachiningBody, SheetMetalBodyActivated, SheetMetalBody, hideThen(K::Machining, open(K::SheetMetal, true)));
  m.AddTransition(MachiningBody, SheetMetalPartActivated, SheetMetalPart, hideThen(K::Machining, open(K::SheetMetal, false)));
  m.AddTransition(MachiningBody, MachiningBodyActivated, MachiningBody, none);
  m.AddTransition(MachiningBody, MachiningPartActivated, MachiningPart, update(K::Machining, false));

  m.AddTransition(MachiningPart, NoActiveBody, BodyList, hideThen(K::Machining, list));
  m.AddTransition(MachiningPart, SheetMetalBodyActivated, SheetMetalBody, hideThen(K::Machining, open(K::SheetMetal, true)));
  // Without a current part these two stop early: the first only hides, the second does nothing.
  m.AddTransition(MachiningPart, SheetMetalPartActivated, SheetMetalPart, [this] {
    Hide(K::Machining);
    if (mrv::tree::rows::CurrentPart()) OpenBodyDialog(K::SheetMetal, false);
  });
  m.AddTransition(MachiningPart, MachiningBodyActivated, MachiningBody, [this] {
    if (mrv::tree::rows::CurrentPart()) UpdateBodyDialog(K::Machining, true);
  });
  m.AddTransition(MachiningPart, MachiningPartActivated, MachiningPart, none);
}

}  // namespace Weldment
