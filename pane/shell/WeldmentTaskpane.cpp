// The pane window the engine makes inside the host's pane control.
#include "shell/WeldmentTaskpane.h"

#include <new>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "CostingAppBridgeInterface.h"
#include "MachiningBodyInterface.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "WeldmentPrjInterface.h"
#include "boxes/TaskpaneUpdateResultsDialog.h"
#include "dashboard/DashboardDialog.h"
#include "mvcGuard.h"
#include "mvuTextHelpers.h"
#include "pages/MachiningTaskpane.h"
#include "pages/SheetMetalPage.h"
#include "pages/MultiselectDialog.h"
#include "pages/TaskpaneWeldmentDialog.h"
#include "shell/TaskpaneOptionsDialog.h"
#include "stock/StockDialog.h"
#include "stock/StockShapePages.h"
#include "shell/WeldmentMultiBodyDialog.h"
#include "ui/WinUser.h"
#include "ui/draw/Paint.h"
#include "ui/res/ModuleState.h"
#include "ui/res/ResourceDefs.h"
#include "ui/res/DialogLayout.h"

namespace Weldment {

namespace {

// String ids in the pane's resource module, read through PaneText(). The handlers choose among
// them by the kind of work that starts: recalculation, a report on the whole model, a report on
// one active body, or setting the baseline.
constexpr UINT kNotSafeText = 3022;
constexpr UINT kBusyText = 3218;
constexpr UINT kReportBusyText = 3219;
constexpr UINT kBodyReportBusyText = 3220;
constexpr UINT kBaselineBusyText = 3460;

// The pane's own dialog: a child with clipped children, no controls, no caption, 316 x 183 units.
mrv::res::DialogLayout PaneLayout() {
  // The layout only has to get a window created. Its size in dialog units is temporary, since
  // OnSize() and the constructor fit the container to whatever pixel size the pane really has.
  // DS_SETFONT has to stay with the font fields, because a dialog template's font is read only
  // when that style is set.
  mrv::res::DialogLayout layout;
  layout.extended = true;
  layout.cx = 316;
  layout.cy = 183;
  layout.style = WS_CHILD | WS_CLIPCHILDREN | DS_SETFONT;
  layout.font.pointSize = 8;
  layout.font.face = u"Segoe UI";
  return layout;
}

// Accepts null, an object whose window was not created, and an object whose handle no longer names
// a live window. That lets OnSize() call it while the pane is still being created and m_container
// is empty.
bool TaskpaneIsWindowObject(const CWnd* wnd) { return wnd && wnd->GetSafeHwnd() && ::IsWindow(wnd->GetSafeHwnd()); }

}  // namespace

mvcGuardUiInterface* GetUiGuard() { return mvcGetGuard(); }

// ---- the guard ----

void WeldmentTaskpane::mvcSafeGuard::Check() {
  // The check passes when there is no engine. It throws only when an engine exists and
  // ShouldQueueUpdates() answers false, so a caller has to expect EnvironmentIsNotSafe and must
  // not have changed anything it cannot leave half done.
  const auto engine = GetWeldmentPrj();
  if (engine && !engine->ShouldQueueUpdates()) throw EnvironmentIsNotSafe();
}

void WeldmentTaskpane::mvcSafeGuard::OnEnvironmentNotSafe() {
  // Without a pane window there is no place to anchor the message, and without an engine nobody to
  // show it, so both cases end silently.
  if (!m_pane || !m_pane->GetSafeHwnd()) return;
  const auto engine = GetWeldmentPrj();
  if (!engine) return;
  CRect r;
  // GetWindowRect() gives screen coordinates, so the notification is placed at the pane's top left
  // corner on the screen and not relative to the host's window.
  m_pane->GetWindowRect(&r);
  const CString text = PaneText(m_pane->m_hResources, kNotSafeText);
  engine->RefreshHost();
  engine->ShowNotification(r.left, r.top, CString(), text, 3, 1, CString());
}

// ---- the window ----

IMPLEMENT_DYNAMIC(WeldmentTaskpane, CDialog)

BEGIN_MESSAGE_MAP(WeldmentTaskpane, CDialog)
ON_WM_SIZE()
END_MESSAGE_MAP()

WeldmentTaskpane::WeldmentTaskpane(CWnd* parent) : m_guard(this) {
  // The guard is installed before any window exists, so that code running during creation already
  // finds it. The destructor takes it out again.
  mvcSetGuard(&m_guard);
  // The current resource handle is kept here and put back right after the dialog has been created
  // and shown, so that whatever creation does to it does not last beyond this constructor.
  m_hSavedResources = AfxGetResourceHandle();
  CreateIndirect(PaneLayout(), parent);
  if (GetSafeHwnd()) {
    if (parent && parent->GetSafeHwnd()) {
      ::SetParent(GetSafeHwnd(), parent->GetSafeHwnd());
      // With this style the parent leaves the area of its children out of its own painting.
      // Without it the parent could paint over the pane.
      parent->ModifyStyle(0, WS_CLIPCHILDREN);
    }
    ShowWindow(SW_SHOW);
  }
  AfxSetResourceHandle(m_hSavedResources);
  CostingAppBridgeInterface* bridge = GetPaneBridge();
  // Returning here leaves a valid object with no container. The handlers and the Apply functions
  // therefore test m_container, directly or through SwitcherOf(), before they use it.
  if (!bridge) {
    ShowRegistrationProblem();
    return;
  }
  // The handle has to be set before the container is made, which takes it as its resource module.
  // The pane's own busy texts are read from it as well.
  m_hResources = bridge->GetTaskpaneResourceModule();
  if (!GetSafeHwnd()) return;
  m_container = std::make_shared<WeldmentMultiBodyDialog>(m_hResources, this);
  if (m_container->CreateContainer(this)) {
    m_container->ShowWindow(SW_SHOW);
    // The pane's first size messages came before the container existed, so it is sized here by
    // hand. Only the width and height of the screen rectangle are used: a pane at (900, 100) to
    // (1200, 700) gives a container at (0, 0) of 300 x 600.
    CRect r;
    GetWindowRect(&r);
    m_container->MoveWindow(0, 0, r.Width(), r.Height(), TRUE);
  }
}

WeldmentTaskpane::~WeldmentTaskpane() {
  // The guard is cleared only if it is still this pane's own. If another pane has installed its
  // guard in the meantime, that one stays in place.
  if (mvcGetGuard() == &m_guard) mvcClearGuard();
  m_hSavedResources = nullptr;
  m_hResources = nullptr;
  // The container is released while this window can still exist as its parent. When the exported
  // destroy function has already destroyed the window, the handle is null by now and the call
  // below is skipped.
  m_container.reset();
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL WeldmentTaskpane::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* parent = GetParent()) parent->ModifyStyle(0, WS_CLIPCHILDREN);
  ModifyStyle(0, WS_CLIPCHILDREN);
  return TRUE;
}

void WeldmentTaskpane::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // The new client size is passed on whole, and the container divides it among its own areas. Size
  // messages that arrive before the container has a window are dropped, and the constructor makes
  // up for them.
  if (TaskpaneIsWindowObject(m_container.get())) m_container->MoveWindow(0, 0, cx, cy, TRUE);
}

// ---- attach and detach ----

void WeldmentTaskpane::ResetView(BaseModelInterface* /*drawing*/) {
  // Clears a busy mark left by an earlier model, then has the switcher leave the quick view. The
  // flag is set before the event fires so that the switcher handles ShowReason with the new value.
  m_bBusy = false;
  TaskpaneOptionsDialog* switcher = m_container ? m_container->GetSwitcher() : nullptr;
  if (!switcher) return;
  switcher->SetQuickViewFlag(false);
  switcher->FireSafely(TaskpaneOptionsDialog::ShowReason);
}

namespace {

// A part whose host state keeps it from being costed shows the quick view and is not followed.
bool IsPartFlagged(PartInterface* part) {
  // The caller must have ruled out a null part, as AttachPart() and DetachPart() both do first.
  // The smart pointer releases the document reference when the function returns.
  CComPtr<Morvhost::IModelDocument> document;
  part->GetModelDoc(document);
  return part->IsHostFlagSet(document);
}

}  // namespace

void WeldmentTaskpane::AttachPart(PartInterface* part) {
  if (!part) return;
  if (IsPartFlagged(part)) {
    if (TaskpaneOptionsDialog* switcher = m_container ? m_container->GetSwitcher() : nullptr) {
      switcher->SetQuickViewFlag(true);
      switcher->FireSafely(TaskpaneOptionsDialog::ShowReason);
    }
    return;
  }
  using P = WeldmentTaskpane;
  // Each pair holds this pane's plain pointer, so the part must be detached while the pane still
  // exists. Events come in start and end couples: RecalculationStarted puts up the busy notice and
  // CostsChanged takes it down, and the report and baseline events work the same way. A start
  // without its end would leave the notice up and IsBusy() true.
  part->CostsRecalculated += std::make_pair(this, &P::OnPartChanged);
  part->ActiveBodyChanged += std::make_pair(this, &P::OnPartChanged);
  part->MachiningBodyChanged += std::make_pair(this, &P::OnMachiningBodyChanged);
  part->BodiesChanged += std::make_pair(this, &P::OnModelUpdated);
  part->DocumentChanged += std::make_pair(this, &P::OnUpdateFinished);
  part->StockResizeError += std::make_pair(this, &P::OnStockResizeError);
  part->RecalculationStarted += std::make_pair(this, &P::OnBusyStarted);
  part->CostsChanged += std::make_pair(this, &P::OnBusyEnded);
  part->ReportStarting += std::make_pair(this, &P::OnModelBusyStarted);
  part->ReportFinished += std::make_pair(this, &P::OnModelBusyEnded);
  part->BaselineSetting += std::make_pair(this, &P::OnBaselineStarted);
  part->BaselineSet += std::make_pair(this, &P::OnBaselineFinished);
  part->NoActiveBody += std::make_pair(this, &P::OnBodyListChanged);
  part->ReadyChanged += std::make_pair(this, &P::OnEnableChanged);
}

void WeldmentTaskpane::DetachPart(PartInterface* part) {
  // A flagged part got no subscriptions in AttachPart(), so there is nothing to remove. For other
  // parts the list below mirrors the one there line by line; an event added to one has to be added
  // to the other with the same handler.
  if (!part || IsPartFlagged(part)) return;
  using P = WeldmentTaskpane;
  part->CostsRecalculated -= std::make_pair(this, &P::OnPartChanged);
  part->ActiveBodyChanged -= std::make_pair(this, &P::OnPartChanged);
  part->MachiningBodyChanged -= std::make_pair(this, &P::OnMachiningBodyChanged);
  part->BodiesChanged -= std::make_pair(this, &P::OnModelUpdated);
  part->DocumentChanged -= std::make_pair(this, &P::OnUpdateFinished);
  part->StockResizeError -= std::make_pair(this, &P::OnStockResizeError);
  part->RecalculationStarted -= std::make_pair(this, &P::OnBusyStarted);
  part->CostsChanged -= std::make_pair(this, &P::OnBusyEnded);
  part->ReportStarting -= std::make_pair(this, &P::OnModelBusyStarted);
  part->ReportFinished -= std::make_pair(this, &P::OnModelBusyEnded);
  part->BaselineSetting -= std::make_pair(this, &P::OnBaselineStarted);
  part->BaselineSet -= std::make_pair(this, &P::OnBaselineFinished);
  part->NoActiveBody -= std::make_pair(this, &P::OnBodyListChanged);
  part->ReadyChanged -= std::make_pair(this, &P::OnEnableChanged);
}

void WeldmentTaskpane::AttachAssembly(AssemblyInterface* assembly) {
  if (!assembly) return;
  TaskpaneOptionsDialog* switcher = m_container ? m_container->GetSwitcher() : nullptr;
  // Both states end without subscriptions, but they show differently. A host flag turns the quick
  // view on; an assembly that is merely deferred passes false, so the switcher gets the same event
  // with the quick view off.
  if (assembly->IsHostFlagSet() || assembly->IsCostingDeferred()) {
    if (switcher) {
      switcher->SetQuickViewFlag(assembly->IsHostFlagSet());
      switcher->FireSafely(TaskpaneOptionsDialog::ShowReason);
    }
    return;
  }
  using P = WeldmentTaskpane;
  // AssemblyChanged refills the page and the dashboard, while CostsRecalculated refreshes the
  // dashboard alone and removes the update notice. CostsOutdated is what brings that notice up.
  assembly->AssemblyChanged += std::make_pair(this, &P::OnAssemblyChanged);
  assembly->RecalculationStarted += std::make_pair(this, &P::OnBusyStarted);
  assembly->CostsChanged += std::make_pair(this, &P::OnBusyEnded);
  assembly->BaselineSetting += std::make_pair(this, &P::OnAssemblyBaselineStarted);
  assembly->BaselineSet += std::make_pair(this, &P::OnAssemblyBaselineFinished);
  assembly->CostsOutdated += std::make_pair(this, &P::OnAssemblyUpdated);
  assembly->ReadyChanged += std::make_pair(this, &P::OnEnableChanged);
  assembly->CostsRecalculated += std::make_pair(this, &P::OnAssemblyCostsRecalculated);
  assembly->ReportStarting += std::make_pair(this, &P::OnModelBusyStarted);
  assembly->ReportFinished += std::make_pair(this, &P::OnModelBusyEnded);
}

void WeldmentTaskpane::DetachAssembly(AssemblyInterface* assembly) {
  // The same test as in AttachAssembly(), since an assembly turned away there was never
  // subscribed. The removals must keep matching the additions pair for pair.
  if (!assembly || assembly->IsHostFlagSet() || assembly->IsCostingDeferred()) return;
  using P = WeldmentTaskpane;
  assembly->AssemblyChanged -= std::make_pair(this, &P::OnAssemblyChanged);
  assembly->RecalculationStarted -= std::make_pair(this, &P::OnBusyStarted);
  assembly->CostsChanged -= std::make_pair(this, &P::OnBusyEnded);
  assembly->BaselineSetting -= std::make_pair(this, &P::OnAssemblyBaselineStarted);
  assembly->BaselineSet -= std::make_pair(this, &P::OnAssemblyBaselineFinished);
  assembly->CostsOutdated -= std::make_pair(this, &P::OnAssemblyUpdated);
  assembly->ReadyChanged -= std::make_pair(this, &P::OnEnableChanged);
  assembly->CostsRecalculated -= std::make_pair(this, &P::OnAssemblyCostsRecalculated);
  assembly->ReportStarting -= std::make_pair(this, &P::OnModelBusyStarted);
  assembly->ReportFinished -= std::make_pair(this, &P::OnModelBusyEnded);
}

// ---- handlers ----

void WeldmentTaskpane::OnPartChanged(PartInterface* part) {
  if (!m_container) return;
  // While the page and the dashboard are being refilled IsBusy() answers true, so a caller can
  // tell changes made by the pane from a time when it is idle. A null part is not stopped here but
  // handed on to the switcher and the container.
  m_bBusy = true;
  if (TaskpaneOptionsDialog* switcher = m_container->GetSwitcher()) switcher->OnPartChanged(part);
  m_container->ShowPartCosts(part);
  m_bBusy = false;
}

void WeldmentTaskpane::OnAssemblyChanged(AssemblyInterface* assembly) {
  if (!assembly || !m_container) return;
  TaskpaneOptionsDialog* switcher = m_container->GetSwitcher();
  // Figures are shown only when costing is not deferred and the components were walked. Otherwise
  // the dashboard is not touched, and the switcher gets ShowReason with the quick view off.
  if (!assembly->IsCostingDeferred() && !assembly->IsComponentWalkSkipped()) {
    m_bBusy = true;
    if (switcher) switcher->OnAssemblyChanged(assembly);
    m_container->ShowAssemblyCosts(assembly);
    m_bBusy = false;
  } else if (switcher) {
    switcher->SetQuickViewFlag(false);
    switcher->FireSafely(TaskpaneOptionsDialog::ShowReason);
  }
}

void WeldmentTaskpane::OnModelUpdated(PartInterface* part) {
  // The part's prompt setting selects which of the two kinds of notice appears. A null part counts
  // as not prompting and gets the first kind.
  if (m_container) m_container->ShowUpdateNotice(part && part->IsPromptRecalculation());
}

// A stock dragged in the model: the costs wait for an update, and the page shows the body's new stock.
void WeldmentTaskpane::OnMachiningBodyChanged(MachiningBodyInterface* body) {
  if (!m_container) return;
  m_container->ShowUpdateNotice(false);
  TaskpaneOptionsDialog* switcher = m_container->GetSwitcher();
  MachiningTaskpane* page = switcher ? switcher->GetMachiningPage() : nullptr;
  // The event may concern a body other than the one on the page, so the stock is read again only
  // when both are the same body. The page may also have no body at all, hence the test before the
  // comparison.
  if (page && body && page->GetBody() && body->IsSameBody(page->GetBody())) page->RefreshStock();
}

void WeldmentTaskpane::OnAssemblyUpdated(AssemblyInterface* /*assembly*/) {
  if (m_container) m_container->ShowUpdateNotice(false);
}

void WeldmentTaskpane::OnUpdateFinished(PartInterface* /*part*/) {
  if (m_container) m_container->HideUpdateNotice();
}

// The assembly's announcement of its recalculated costs: the update is done and the dashboard shows them.
void WeldmentTaskpane::OnAssemblyCostsRecalculated(AssemblyInterface* assembly) {
  if (!m_container) return;
  // The notice goes away before the assembly is examined, so it also disappears for a null,
  // deferred or unwalked assembly, for which no figures are shown afterwards.
  m_container->HideUpdateNotice();
  if (!assembly || assembly->IsCostingDeferred() || assembly->IsComponentWalkSkipped()) return;
  m_bBusy = true;
  m_container->ShowAssemblyCosts(assembly);
  m_bBusy = false;
}

// A refused drag: the block page warns at the margin of that side.
void WeldmentTaskpane::OnStockResizeError(ResizeErrorEnum side) {
  // The way to the block page leads through the switcher, the machining page and its stock panel.
  // Any of these can be null, and the warning appears only when the whole chain exists.
  TaskpaneOptionsDialog* switcher = m_container ? m_container->GetSwitcher() : nullptr;
  MachiningTaskpane* page = switcher ? switcher->GetMachiningPage() : nullptr;
  StockDialog* stock = page ? page->GetStockPanel() : nullptr;
  if (StockBodyBlockDialog* block = stock ? stock->GetBlockPage() : nullptr) block->ShowMarginNotification(side);
}

void WeldmentTaskpane::OnBusyStarted() {
  if (m_container) m_container->ShowBusyNotice(PaneText(m_hResources, kBusyText));
}

void WeldmentTaskpane::OnBaselineStarted(PartInterface* /*part*/) {
  if (m_container) m_container->ShowBusyNotice(PaneText(m_hResources, kBaselineBusyText));
}

void WeldmentTaskpane::OnAssemblyBaselineStarted(AssemblyInterface* /*assembly*/) {
  if (m_container) m_container->ShowBusyNotice(PaneText(m_hResources, kBaselineBusyText));
}

void WeldmentTaskpane::OnModelBusyStarted(ModelInterface* model) {
  if (!model || !m_container) return;
  bool ofBody = false;
  // The document type is tested before the cast: only type 1 is treated as a part and can have an
  // active body. A part with an active body gets the body report text; a part without one, or
  // another kind of model, gets the general report text.
  if (model->GetDocType() == 1)
    ofBody = static_cast<PartInterface*>(model)->GetActiveBody() != nullptr;
  m_container->ShowBusyNotice(PaneText(m_hResources, ofBody ? kBodyReportBusyText : kReportBusyText));
}

void WeldmentTaskpane::OnBusyEnded() {
  if (m_container) m_container->HideBusyNotice();
}

void WeldmentTaskpane::OnBaselineFinished(PartInterface* /*part*/) { OnBusyEnded(); }

void WeldmentTaskpane::OnAssemblyBaselineFinished(AssemblyInterface* /*assembly*/) { OnBusyEnded(); }

void WeldmentTaskpane::OnModelBusyEnded(ModelInterface* /*model*/) {
  if (!m_container) return;
  m_container->HideBusyNotice();
  // The dashboard is laid out again only after the notice has been hidden, because both share the
  // bottom area of the pane.
  if (DashboardDialog* dashboard = m_container->GetDashboard()) dashboard->Layout();
}

void WeldmentTaskpane::OnBodyListChanged() {
  // The body list belongs to the multiple-selection page; the part's page shows the new active body.
  const auto engine = GetWeldmentPrj();
  // The current part is taken from the engine because the event brings none. Without an engine or
  // a current part the page stays as it is.
  if (PartInterface* part = engine ? engine->GetCurrentPart() : nullptr) OnPartChanged(part);
}

void WeldmentTaskpane::OnEnableChanged(bool enabled) {
  if (!m_container) return;
  // Only the notice is enabled or disabled, not the whole pane, so the pages stay usable in either
  // state. The notice may have no window yet, which the helper checks.
  if (TaskpaneUpdateResultsDialog* notice = m_container->GetNotice(); TaskpaneIsWindowObject(notice))
    notice->EnableWindow(enabled ? TRUE : FALSE);
}

// ---- the engine's values ----

namespace {

TaskpaneOptionsDialog* SwitcherOf(const std::shared_ptr<WeldmentMultiBodyDialog>& container) {
  return container ? container->GetSwitcher() : nullptr;
}

}  // namespace

bool WeldmentTaskpane::iThenUpdate(bool applied) {
  // The update runs only if the page accepted the value and the container then has one pending. A
  // refused thickness, for example, returns false and starts nothing. The result says whether the
  // value was taken; it does not tell whether an update ran.
  if (applied && m_container && m_container->IsUpdatePending()) m_container->RunUpdate();
  return applied;
}

// These macros assign to a variable named `applied` that must already be declared where they are
// used. The argument is pasted behind `page->`, so it must be a member call whose result converts
// to bool. A missing container, switcher or page gives false. The do/while form makes each a
// single statement, so it can stand between an `if` and an `else`.
#define MRV_SHEET_PAGE(call)                                                              \
  do {                                                                                    \
    TaskpaneOptionsDialog* switcher = SwitcherOf(m_container);                            \
    SheetMetalPageInterface* page = switcher ? switcher->GetSheetMetalPage() : nullptr;   \
    applied = page && page->call;                                                         \
  } while (false)

#define MRV_MACHINING_PAGE(call)                                                          \
  do {                                                                                    \
    TaskpaneOptionsDialog* switcher = SwitcherOf(m_container);                            \
    MachiningTaskpane* page = switcher ? switcher->GetMachiningPage() : nullptr;          \
    applied = page && page->call;                                                         \
  } while (false)

#define MRV_WELDMENT_PAGE(call)                                                           \
  do {                                                                                    \
    TaskpaneOptionsDialog* switcher = SwitcherOf(m_container);                            \
    TaskpaneWeldmentDialog* page = switcher ? switcher->GetWeldmentPage() : nullptr;      \
    applied = page && page->call;                                                         \
  } while (false)

// Kind 0 the sheet-metal page, 1 the machining page; the other pages have no such value.
#define MRV_BY_BODY_KIND(call)        \
  bool applied = false;               \
  if (pageKind == 0)                  \
    MRV_SHEET_PAGE(call);             \
  else if (pageKind == 1)             \
    MRV_MACHINING_PAGE(call)

// Kind 0 the sheet-metal page, 1 the machining page, any other the weldment page.
#define MRV_BY_KIND(call)             \
  bool applied = false;               \
  if (pageKind == 0)                  \
    MRV_SHEET_PAGE(call);             \
  else if (pageKind == 1)             \
    MRV_MACHINING_PAGE(call);         \
  else                                \
    MRV_WELDMENT_PAGE(call)

// Written out instead of using MRV_BY_KIND because kinds other than 0 and 1 go to the
// multiple-selection page here, not to the weldment page. Kind 2, for example, sets the template
// there.
bool WeldmentTaskpane::ApplyCostingTemplate(const CString& name, int pageKind) {
  bool applied = false;
  if (pageKind == 0)
    MRV_SHEET_PAGE(ApplyCostingTemplate(name));
  else if (pageKind == 1)
    MRV_MACHINING_PAGE(ApplyCostingTemplate(name));
  else if (MultiselectDialog* page = SwitcherOf(m_container) ? SwitcherOf(m_container)->GetMultiselectPage() : nullptr)
    applied = page->ApplyCostingTemplate(name);
  return iThenUpdate(applied);
}

bool WeldmentTaskpane::ApplyTotalQuantity(int count, int pageKind) {
  // The macro declares `applied` itself, so it can be used only once in a scope and not as the
  // body of an `if`. With kind 0 the sheet-metal page gets the count, with 1 the machining page,
  // with 2 the weldment page. No pending update is started from here.
  MRV_BY_KIND(ApplyTotalQuantity(count));
  return applied;
}

bool WeldmentTaskpane::ApplyLotSize(int count, int pageKind) {
  MRV_BY_KIND(ApplyLotSize(count));
  return applied;
}

bool WeldmentTaskpane::ApplyMarkUpType(int type, int pageKind) {
  MRV_BY_KIND(ApplyMarkUpType(type));
  return applied;
}

bool WeldmentTaskpane::ApplyMarkUpPercent(double percent, int pageKind) {
  MRV_BY_KIND(ApplyMarkUpPercent(percent));
  return applied;
}

bool WeldmentTaskpane::ApplyMaterialClass(const CString& name, int pageKind) {
  // For a kind other than 0 or 1 no page is asked, `applied` stays false, and the line below then
  // starts no update.
  MRV_BY_BODY_KIND(ApplyMaterialClass(name));
  return iThenUpdate(applied);
}

bool WeldmentTaskpane::ApplyMaterial(const CString& name, int pageKind) {
  MRV_BY_BODY_KIND(ApplyMaterial(name));
  return iThenUpdate(applied);
}

bool WeldmentTaskpane::ApplyPreviewShown(bool shown, int pageKind) {
  MRV_BY_BODY_KIND(ApplyPreviewShown(shown));
  return applied;
}

void WeldmentTaskpane::UpdateCostBreakdown() {
  TaskpaneOptionsDialog* switcher = SwitcherOf(m_container);
  if (MultiselectDialog* page = switcher ? switcher->GetMultiselectPage() : nullptr) page->UpdateCostBreakdown();
}

bool WeldmentTaskpane::ApplyBlankSizeType(int index) {
  bool applied = false;
  MRV_SHEET_PAGE(ApplyBlankSizeType(index));
  // The blank's values change what has to be calculated, so each of these setters ends in
  // iThenUpdate(). Several values set in a row can therefore cause an update after each one.
  return iThenUpdate(applied);
}

bool WeldmentTaskpane::ApplyCustomBlankWidth(double width) {
  bool applied = false;
  MRV_SHEET_PAGE(ApplyCustomBlankWidth(width));
  return iThenUpdate(applied);
}

bool WeldmentTaskpane::ApplyCustomBlankLength(double length) {
  bool applied = false;
  MRV_SHEET_PAGE(ApplyCustomBlankLength(length));
  return iThenUpdate(applied);
}

bool WeldmentTaskpane::ApplyCustomBlankArea(double area) {
  bool applied = false;
  MRV_SHEET_PAGE(ApplyCustomBlankArea(area));
  return iThenUpdate(applied);
}

// The page takes the value; the caller's page kind and entry flag have no further use there.
bool WeldmentTaskpane::ApplyBlankOffset(double value, int /*pageKind*/, bool /*asUserEntry*/) {
  bool applied = false;
  MRV_SHEET_PAGE(ApplyBlankOffset(value));
  return iThenUpdate(applied);
}

bool WeldmentTaskpane::ApplySheetThickness(double value, int /*pageKind*/, bool /*asUserEntry*/) {
  bool applied = false;
  MRV_SHEET_PAGE(ApplySheetThickness(value));
  return iThenUpdate(applied);
}

bool WeldmentTaskpane::ApplyMaterialCost(double cost) {
  bool applied = false;
  MRV_SHEET_PAGE(ApplyMaterialCost(cost));
  // Returns the page's answer directly, unlike the blank setters above. An update that is pending
  // stays pending until something else runs it.
  return applied;
}

bool WeldmentTaskpane::ApplyStockType(int type) {
  bool applied = false;
  MRV_MACHINING_PAGE(ApplyStockType(type));
  return iThenUpdate(applied);
}

bool WeldmentTaskpane::ApplyPlateThickness(double thickness, int /*pageKind*/, bool /*asUserEntry*/) {
  bool applied = false;
  MRV_MACHINING_PAGE(ApplyPlateThickness(thickness));
  return iThenUpdate(applied);
}

// The page reads the values by their count: six block margins or three cylinder allowances.
bool WeldmentTaskpane::ApplyMargins(const double* values, int count, int /*pageKind*/) {
  bool applied = false;
  // The pointer and the count travel together to the page, so `values` must hold at least `count`
  // numbers. They belong to the caller, and nothing here keeps or frees them.
  MRV_MACHINING_PAGE(ApplyMargins(values, count));
  return iThenUpdate(applied);
}

bool WeldmentTaskpane::ApplyShopRate(double rate) {
  bool applied = false;
  MRV_MACHINING_PAGE(ApplyShopRate(rate));
  return applied;
}

bool WeldmentTaskpane::ResetShopRate() {
  bool applied = false;
  MRV_MACHINING_PAGE(ResetShopRate());
  return applied;
}

bool WeldmentTaskpane::ApplyShopRateApplied(int on) {
  bool applied = false;
  // Any nonzero number counts as on, so 1 and -1 have the same effect.
  MRV_MACHINING_PAGE(ApplyShopRateApplied(on != 0));
  return applied;
}

bool WeldmentTaskpane::ApplyBlankSize(const double* values, int count, int /*pageKind*/) {
  bool applied = false;
  MRV_MACHINING_PAGE(ApplyBlankSize(values, count));
  return iThenUpdate(applied);
}

// Answers whether the option was applied.
bool WeldmentTaskpane::ApplyGroupOption(bool on) {
  bool applied = false;
  MRV_MACHINING_PAGE(ApplyGroupOption(on));
  return applied;
}

void WeldmentTaskpane::SelectBodies(const std::vector<CString>& names) {
  TaskpaneOptionsDialog* switcher = SwitcherOf(m_container);
  if (MultiselectDialog* page = switcher ? switcher->GetMultiselectPage() : nullptr) page->SelectBodies(names);
}

bool WeldmentTaskpane::ApplyOptionIndex(bool second) {
  bool applied = false;
  MRV_MACHINING_PAGE(ApplyOptionIndex(second));
  return iThenUpdate(applied);
}

bool WeldmentTaskpane::ApplyGeneralValue(int value) {
  bool applied = false;
  MRV_MACHINING_PAGE(ApplyGeneralValue(value));
  return applied;
}

bool WeldmentTaskpane::ApplyCustomStockValue(double value) {
  bool applied = false;
  MRV_MACHINING_PAGE(ApplyCustomStockValue(value));
  return applied;
}

bool WeldmentTaskpane::ApplyGeneralText(const CString& text) {
  bool applied = false;
  MRV_MACHINING_PAGE(ApplyGeneralText(text));
  return iThenUpdate(applied);
}

#undef MRV_BY_KIND
#undef MRV_BY_BODY_KIND
#undef MRV_WELDMENT_PAGE
#undef MRV_MACHINING_PAGE
#undef MRV_SHEET_PAGE

void WeldmentTaskpane::RunPendingUpdate() {
  // Does nothing when no update is pending, so it can be called at any time. Unlike iThenUpdate()
  // it also requires the switcher to exist.
  if (m_container && m_container->GetSwitcher() && m_container->IsUpdatePending()) m_container->RunUpdate();
}

bool WeldmentTaskpane::IsUpdatePending() { return m_container && m_container->IsUpdatePending(); }

// Only while the multiple-selection page shows: otherwise the caller's costing tree follows the selection.
bool WeldmentTaskpane::ApplyComponentSelection(const std::vector<ModelInterface*>& models) {
  TaskpaneOptionsDialog* switcher = SwitcherOf(m_container);
  // The state is checked before the page is fetched, because the page object may exist while
  // another page is showing. False tells the caller that the selection was not taken here.
  if (!switcher || switcher->GetCurrentState() != TaskpaneOptionsDialog::MultiSelect) return false;
  MultiselectDialog* page = switcher->GetMultiselectPage();
  return page && page->ApplyComponentSelection(models);
}

void WeldmentTaskpane::ShowPane(int showCommand) {
  // Shows or hides the container inside the pane; the pane's own window keeps its state.
  if (TaskpaneIsWindowObject(m_container.get())) m_container->ShowWindow(showCommand);
}

void WeldmentTaskpane::SetPageValue(const CString& text, const bool* partshelf) {
  // A null `partshelf` is meaningful and is passed on as it is: it asks for the component choice,
  // while a pointer asks for the Partshelf choice.
  if (m_container) m_container->ApplyTypeChoice(text, partshelf);
}

// Two sources are joined: m_bBusy covers the short time in which a handler refills the page and
// the dashboard, and the notice covers recalculations, reports and baselines, which last from
// their start event to their end event.
bool WeldmentTaskpane::IsBusy() { return m_bBusy || (m_container && m_container->IsBusyNoticeShown()); }

void WeldmentTaskpane::RedrawIfVisible() {
  // IsWindowVisible() is also false when a parent window is hidden, so no painting is forced then.
  // RDW_UPDATENOW has the pane and its children painted before the call returns.
  if (GetSafeHwnd() && ::IsWindowVisible(GetSafeHwnd()))
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

}  // namespace Weldment

// ---- the library's exports ----

MRV_EXTERN_C Weldment::WeldmentTaskpaneInterface* mrvCreateWeldmentTaskpane(HWND parent,
                                                                            CostingAppBridgeInterface* bridge) {
  // Must come first: it makes this library's module state current for the rest of the function, so
  // that MFC looks up its resources and window maps here and not in the calling program.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Has to precede the construction, because the pane's constructor asks for the bridge and gives
  // up without a container when there is none.
  Weldment::SetPaneServices(bridge);
  CWnd* parentWnd = parent ? CWnd::FromHandle(parent) : nullptr;
  // Null is returned only when memory runs out. A pane whose window or container could not be made
  // is still returned, and the caller has to hand it to mrvDestroyWeldmentTaskpane() like any
  // other.
  auto* pane = new (std::nothrow) Weldment::WeldmentTaskpane(parentWnd);
  return pane;
}

MRV_EXTERN_C void mrvDestroyWeldmentTaskpane(Weldment::WeldmentTaskpaneInterface* pane) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (auto* window = dynamic_cast<Weldment::WeldmentTaskpane*>(pane)) {
    // The window is destroyed while the object is still complete, so messages sent during
    // destruction reach a whole WeldmentTaskpane. The destructor then finds no handle and does not
    // destroy it a second time.
    if (window->GetSafeHwnd() && ::IsWindow(window->GetSafeHwnd())) window->DestroyWindow();
    delete window;
  }
  // The services are withdrawn only after the pane is gone, so its destruction can still use them.
  // This also happens when `pane` is null and nothing was deleted.
  Weldment::SetPaneServices(nullptr);
  // The wrappers made for foreign handles while the pane lived go with it: no idle time frees them here.
  CWnd::DeleteTempMap();
}
