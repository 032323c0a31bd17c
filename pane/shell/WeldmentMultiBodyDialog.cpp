// The pane container: header toolbar, page switcher and the dashboard or notice at the bottom.
#include "shell/WeldmentMultiBodyDialog.h"

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "GeneralBodyInterface.h"
#include "WeldmentFactoryKeys.h"
#include "CostingAppBridgeInterface.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "WeldmentPrjInterface.h"
#include "WeldmentTreeViewInterface.h"
#include "boxes/ComponentTypeDialog.h"
#include "boxes/PartshelfPartTypeDialog.h"
#include "boxes/TaskpaneUpdateResultsDialog.h"
#include "dashboard/DashboardDialog.h"
#include "dashboard/DashboardParts.h"
#include "mvcDPIScaling.h"
#include "mvcGuard.h"
#include "mvuTextHelpers.h"
#include "pages/MultiselectDialog.h"
#include "shell/TaskpaneOptionsDialog.h"
#include "ui/WinUser.h"
#include "ui/draw/CPaintDC.h"
#include "ui/ctl/ScrollBarControl.h"

#include <algorithm>
#include <cmath>

namespace Weldment {

namespace {

constexpr UINT kUpdateText = 3021;
constexpr UINT kSecondUpdateText = 3236;
constexpr COLORREF kContainerBack = RGB(226, 228, 236);

WeldmentMultiBodyDialog* g_container = nullptr;

bool MultiBodyIsWindowObject(const CWnd* wnd) { return wnd && wnd->GetSafeHwnd() && ::IsWindow(wnd->GetSafeHwnd()); }

// Whether a body the figure counts says, since a run costed it, that its material is not priced.
bool SaysMaterialNotPriced(BodyInterface* body) {
  return body && !body->IsExcluded() && body->HasBeenCosted() && body->GetPricingState().materialNotPriced;
}

// The model the pane shows: the project's current part, else its assembly.
ModelInterface* CurrentModel(WeldmentPrjInterface& engine) {
  if (PartInterface* part = engine.GetCurrentPart()) return part;
  return engine.GetAssembly(false);
}

// A report command of the dashboard on the current part, else on the current assembly; without the engine
// the user is told the add-in is not registered right.
template <class OnPart, class OnAssembly>
void OnReportedModel(OnPart onPart, OnAssembly onAssembly) {
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return;
  }
  if (PartInterface* part = engine->GetCurrentPart())
    onPart(*part);
  else if (AssemblyInterface* assembly = engine->GetAssembly(false))
    onAssembly(*assembly);
}

}  // namespace

WeldmentMultiBodyDialog* GetPaneContainer() {
  if (!g_container) ShowRegistrationProblem();
  return g_container;
}

IMPLEMENT_DYNAMIC(WeldmentMultiBodyDialog, CDialog)

BEGIN_MESSAGE_MAP(WeldmentMultiBodyDialog, CDialog)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_MESSAGE(kMsgClosePane, &WeldmentMultiBodyDialog::OnClosePane)
END_MESSAGE_MAP()

WeldmentMultiBodyDialog::WeldmentMultiBodyDialog(HINSTANCE resources, CWnd* /*parent*/) : m_hResources(resources) {
  g_container = this;
}

WeldmentMultiBodyDialog::~WeldmentMultiBodyDialog() {
  iUnsubscribe();
  m_switcher.reset();
  if (g_container == this) g_container = nullptr;
  m_header.reset();
  m_notice.reset();
  m_dashboard.reset();
  if (GetSafeHwnd()) DestroyWindow();
}

CString WeldmentMultiBodyDialog::iText(UINT id) const { return PaneText(m_hResources, id); }

BOOL WeldmentMultiBodyDialog::CreateContainer(CWnd* parent) {
  mvuResourceScope scope(m_hResources);
  return CDialog::Create(kTemplateId, parent);
}

BOOL WeldmentMultiBodyDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_switcher = std::make_shared<TaskpaneOptionsDialog>(m_hResources, this);
  if (m_switcher->CreateSwitcher(this) == 1) m_switcher->ShowWindow(SW_SHOW);
  m_dashboard = std::make_shared<DashboardDialog>(m_hResources, this);
  if (m_dashboard->CreateDashboard(this)) m_dashboard->ShowWindow(SW_HIDE);
  m_notice = std::make_shared<TaskpaneUpdateResultsDialog>(m_hResources);
  if (m_notice->CreateNotice(this)) {
    m_notice->ShowWindow(SW_HIDE);
    m_notice->m_hSnapshotSource = m_dashboard->GetSafeHwnd();
  }
  m_header = std::make_shared<HeaderToolbar>(m_hResources);
  if (m_header->CreateToolbar(this)) m_header->ShowWindow(SW_SHOW);
  m_dashboard->CreateReportClicked += std::make_pair(this, &WeldmentMultiBodyDialog::iCreateReport);
  m_dashboard->UpdateReportClicked += std::make_pair(this, &WeldmentMultiBodyDialog::iUpdateReport);
  m_dashboard->SendReportClicked += std::make_pair(this, &WeldmentMultiBodyDialog::iSendReport);
  m_dashboard->PackAndGoClicked += std::make_pair(this, &WeldmentMultiBodyDialog::iPackAndGo);
  m_dashboard->BaselineToggled += std::make_pair(this, &WeldmentMultiBodyDialog::ToggleBaseline);
  m_notice->Clicked += std::make_pair(this, &WeldmentMultiBodyDialog::RunUpdate);
  m_header->HelpClicked += std::make_pair(this, &WeldmentMultiBodyDialog::iShowHelp);
  m_header->OptionsClicked += std::make_pair(this, &WeldmentMultiBodyDialog::OpenOptions);
  m_bSubscribed = true;
  LayoutChildren();
  return TRUE;
}

void WeldmentMultiBodyDialog::iUnsubscribe() {
  if (!m_bSubscribed) return;
  m_bSubscribed = false;
  m_dashboard->CreateReportClicked -= std::make_pair(this, &WeldmentMultiBodyDialog::iCreateReport);
  m_dashboard->UpdateReportClicked -= std::make_pair(this, &WeldmentMultiBodyDialog::iUpdateReport);
  m_dashboard->SendReportClicked -= std::make_pair(this, &WeldmentMultiBodyDialog::iSendReport);
  m_dashboard->PackAndGoClicked -= std::make_pair(this, &WeldmentMultiBodyDialog::iPackAndGo);
  m_dashboard->BaselineToggled -= std::make_pair(this, &WeldmentMultiBodyDialog::ToggleBaseline);
  m_notice->Clicked -= std::make_pair(this, &WeldmentMultiBodyDialog::RunUpdate);
  m_header->HelpClicked -= std::make_pair(this, &WeldmentMultiBodyDialog::iShowHelp);
  m_header->OptionsClicked -= std::make_pair(this, &WeldmentMultiBodyDialog::OpenOptions);
}

// ---- layout and painting ----

void WeldmentMultiBodyDialog::LayoutChildren() {
  if (!GetSafeHwnd()) return;
  CRect r;
  GetClientRect(&r);
  const int width = r.Width();
  const int h = mvcScaleX(kHeaderHeight);
  if (MultiBodyIsWindowObject(m_header.get())) m_header->MoveWindow(0, 0, width, h, TRUE);
  const int strip =
      MultiBodyIsWindowObject(m_dashboard.get()) && (!m_bDashboardHidden || m_bUpdatePending) ? m_dashboard->GetNeededHeight() : 0;
  if (MultiBodyIsWindowObject(m_switcher.get())) m_switcher->MoveWindow(0, h, width, std::max(0, r.Height() - strip - h), TRUE);
  if (MultiBodyIsWindowObject(m_dashboard.get())) m_dashboard->MoveWindow(0, r.Height() - strip, width, strip, TRUE);
  if (MultiBodyIsWindowObject(m_notice.get())) m_notice->MoveWindow(0, r.Height() - strip, width, strip, TRUE);
}

void WeldmentMultiBodyDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  LayoutChildren();
}

BOOL WeldmentMultiBodyDialog::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }

void WeldmentMultiBodyDialog::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  client.top = 24;
  if (client.bottom <= client.top) return;
  CBrush brush;
  brush.CreateSolidBrush(kContainerBack);
  dc.FillRect(&client, &brush);
}

// Only a caller inside this process reaches the window procedure with this message: the stand-in's
// windows take no messages from other processes.
LRESULT WeldmentMultiBodyDialog::OnClosePane(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  const auto engine = GetWeldmentPrj();
  if (engine)
    if (PartInterface* part = engine->GetCurrentPart()) part->PromptCostUpdate();
  if (CostingAppBridgeInterface* bridge = GetPaneBridge())
    bridge->CloseTaskpane();
  else
    ShowRegistrationProblem();
  return 0;
}

// ---- notices ----

void WeldmentMultiBodyDialog::iShowNotice(int mode, const CString& text) {
  if (!MultiBodyIsWindowObject(m_notice.get())) return;
  m_notice->ShowWindow(SW_HIDE);
  m_notice->ShowWindow(SW_SHOW);
  m_notice->m_iState = mode;
  m_notice->SetMessage(text);
  m_notice->FitMessage();
  m_notice->RedrawWindow();
}

void WeldmentMultiBodyDialog::ShowUpdateNotice(bool secondKind) {
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return;
  }
  AssemblyInterface* assembly = engine->GetAssembly(false);
  if (assembly && assembly->IsCostingDeferred()) return;
  PartInterface* part = engine->GetCurrentPart();
  if (part && !part->CanCostNow() && m_bDashboardHidden && !secondKind) return;
  m_bUpdatePending = true;
  if (MultiBodyIsWindowObject(m_dashboard.get())) m_dashboard->ShowWindow(SW_HIDE);
  iShowNotice(secondKind ? TaskpaneUpdateResultsDialog::kStateOutOfDateWaiting : TaskpaneUpdateResultsDialog::kStateOutOfDate,
              iText(secondKind ? kSecondUpdateText : kUpdateText));
  if (part) {
    if (WeldmentTreeViewInterface* tree = part->GetTreeView()) tree->SuspendUpdates();
  } else if (assembly) {
    if (WeldmentTreeViewInterface* tree = assembly->GetTreeView()) tree->SuspendUpdates();
  }
  if (m_bDashboardHidden) LayoutChildren();
}

void WeldmentMultiBodyDialog::HideUpdateNotice() {
  if (MultiBodyIsWindowObject(m_notice.get())) m_notice->ShowWindow(SW_HIDE);
  if (!m_bDashboardHidden && MultiBodyIsWindowObject(m_dashboard.get())) m_dashboard->ShowWindow(SW_SHOW);
  m_bUpdatePending = false;
  if (m_bDashboardHidden) LayoutChildren();
}

void WeldmentMultiBodyDialog::RunUpdate() {
  if (!mvcGuardPermitsInput()) return;
  const int mode = m_notice ? m_notice->m_iState : 0;
  if (mode == TaskpaneUpdateResultsDialog::kStateOutOfDateWaiting) return;
  if (MultiBodyIsWindowObject(m_notice.get())) m_notice->ShowWindow(SW_HIDE);
  if (!m_bDashboardHidden && MultiBodyIsWindowObject(m_dashboard.get())) m_dashboard->ShowWindow(SW_SHOW);
  m_bUpdatePending = false;
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
  } else if (ModelInterface* model = CurrentModel(*engine)) {
    model->Recalculate(mode == TaskpaneUpdateResultsDialog::kStateOutOfDate);
  }
  if (m_bDashboardHidden) LayoutChildren();
}

void WeldmentMultiBodyDialog::ShowBusyNotice(const CString& text) {
  if (m_bBusyNotice || m_bDashboardHidden || m_bUpdatePending) return;
  m_bBusyNotice = true;
  if (MultiBodyIsWindowObject(m_dashboard.get())) m_dashboard->ShowWindow(SW_HIDE);
  iShowNotice(TaskpaneUpdateResultsDialog::kStateInformation, text);
}

void WeldmentMultiBodyDialog::HideBusyNotice() {
  if (!m_bBusyNotice) return;
  m_bBusyNotice = false;
  if (MultiBodyIsWindowObject(m_notice.get())) m_notice->ShowWindow(SW_HIDE);
  if (MultiBodyIsWindowObject(m_dashboard.get())) m_dashboard->ShowWindow(SW_SHOW);
}

// ---- costs ----

void WeldmentMultiBodyDialog::ShowPartCosts(PartInterface* part) {
  m_currentModel = part;
  if (!part) return;
  // Every figure is the engine's, read as the part announced it: the active body's, else the
  // configuration's; the breakdown's rows add up to the total shown.
  double total = 0.0, material = 0.0, manufacturing = 0.0, markup = 0.0, tooling = -1.0, setup = 0.0;
  double comparison = 0.0;
  bool markupOn = false, fromConfiguration = false, hasBaseline = false;
  BodyInterface* body = part->GetActiveBody();
  ConfigInterface* configuration = part->GetConfiguration(-1);
  CostEntityInterface* source = body ? static_cast<CostEntityInterface*>(body) : configuration;
  const bool notCosted = body && !body->IsExcluded() && IsNotCosted(*body);
  if (source) {
    total = source->GetTotalCost(body != nullptr, nullptr);
    material = source->GetMaterialCost();
    manufacturing = source->GetManufacturingCost();
    markup = body ? body->GetMarkUpCost() : configuration->GetMarkUpInTotal();
    // A configuration's total holds its bodies' markups whether or not its own switch is on: the row
    // shows whenever the total holds one.
    markupOn = source->IsMarkUpApplied() || std::fabs(markup) > 1e-8;
    fromConfiguration = body == nullptr;
    // A body priced by the user's cost: that cost is its total, all of it what making the part costs.
    if (body && body->GetBodyType() == static_cast<int32_t>(BodyTypeEnum::CustomCostBody) && body->HasCustomCost()) {
      total = body->GetTotalCost(false, nullptr);
      material = markup = 0.0;
      manufacturing = total;
      markupOn = false;
    }
    tooling = iToolingFigure(body, configuration);
    if (!body) setup = configuration->GetConfigurationCost();
    // A body the template could not cost holds the figures of a stand-in (another material priced in the
    // model's place): none of them is the part's, and the configuration's total leaves it out likewise.
    if (notCosted) {
      total = material = manufacturing = markup = 0.0;
      tooling = -1.0;
      markupOn = false;
    }
    hasBaseline = body ? body->GetBaselineTotal(comparison) : part->GetBaselineTotal(comparison);
    if (!hasBaseline) comparison = std::max(source->GetPreviousAnnouncedTotal(), 0.0);
  }
  m_lastTotal = total;
  if (TaskpaneOptionsDialog* switcher = m_switcher.get())
    if (BaseDialogInterface* page = switcher->GetCurrentPage()) page->AttachPart(part);
  if (!m_dashboard) return;
  const bool multibody = body && configuration && configuration->GetBodies().size() > 1;
  m_dashboard->SetTitleKind(multibody ? 1 : 0);
  m_dashboard->SetCosts(total, comparison, hasBaseline);
  // What the figure could not price stands beside it: the active body's notices, else every body's. A figure
  // short of what was not priced is still a figure; one that leaves out a body not costed and holds nothing
  // else is none, and the header reads "not costed" (the rows under it show no 0.00 either).
  CString notices;
  bool materialNotPriced = false, uncosted = notCosted;
  if (!body) {
    notices = PricingNoticesText(configuration);
    uncosted = !NotCostedBodies(configuration).empty();
    if (configuration)
      for (BodyInterface* each : configuration->GetBodies()) materialNotPriced = materialNotPriced || SaysMaterialNotPriced(each);
  } else if (!body->IsExcluded()) {
    notices = BodyNoticeLines(*body);
    materialNotPriced = SaysMaterialNotPriced(body);
  }
  const bool noFigure = !(total > 0.0) && uncosted;
  m_dashboard->SetPartBreakdown(total, material, manufacturing, markup, tooling, setup, markupOn, fromConfiguration,
                                noFigure);
  iShowCostNotices(notices, materialNotPriced, noFigure);
  m_dashboard->UpdateCommands();
  m_dashboard->Invalidate();
}

// The mold's share: a cast or molded body's per part, a configuration's over such bodies; -1 (no row)
// for anything else.
double WeldmentMultiBodyDialog::iToolingFigure(BodyInterface* body, ConfigInterface* configuration) {
  auto molded = [](BodyInterface* candidate) {
    const int32_t kind = candidate ? candidate->GetBodyType() : -1;
    return kind == static_cast<int32_t>(BodyTypeEnum::PlasticBody) ||
           kind == static_cast<int32_t>(BodyTypeEnum::CastingBody);
  };
  if (body) {
    auto* general = dynamic_cast<GeneralBodyInterface*>(body);
    return general && molded(body) ? general->GetMoldCostPerPart() : -1.0;
  }
  if (!configuration) return -1.0;
  for (BodyInterface* each : configuration->GetBodies())
    if (molded(each) && !each->IsExcluded()) return configuration->GetMoldCost();
  return -1.0;
}

void WeldmentMultiBodyDialog::ShowAssemblyCosts(AssemblyInterface* assembly) {
  m_currentModel = assembly;
  if (!assembly || assembly->IsComponentWalkSkipped()) return;
  AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  const double total = configuration ? configuration->GetTotalCost() : 0.0;
  m_lastTotal = total;
  if (TaskpaneOptionsDialog* switcher = m_switcher.get())
    if (BaseDialogInterface* page = switcher->GetCurrentPage()) page->LoadAssembly(assembly);
  if (!m_dashboard) return;
  double comparison = 0.0;
  const bool hasBaseline = assembly->GetBaselineTotal(comparison);
  if (!hasBaseline) comparison = configuration ? std::max(configuration->GetComparisonTotal(), 0.0) : 0.0;
  // The rows in the order of their captions (purchased components, the parts costed here, the assembly
  // operations, then what is left: the Partshelf parts and anything else the total holds), so that they
  // add up to the total shown.
  double purchased = 0.0, parts = 0.0, operations = 0.0, markup = 0.0, other = 0.0;
  bool markupOn = false;
  if (configuration) {
    purchased = configuration->GetPurchasedShare();
    parts = configuration->GetCalculatedShare();
    operations = configuration->GetOperationsCost();
    markupOn = configuration->IsMarkUpApplied();
    markup = configuration->GetMarkUpCost();
    other = total - purchased - parts - operations - markup;
    if (std::fabs(other) < 1e-8) other = 0.0;
  }
  m_dashboard->SetTitleKind(2);
  m_dashboard->SetCosts(total, comparison, hasBaseline);
  m_dashboard->SetAssemblyBreakdown(total, purchased, parts, operations, markup, other, markupOn);
  // The total leaves out the parts the run could not cost and is short of what their figures could not
  // price: each part says so, never adding a 0.00 silently.
  CString notices;
  bool materialNotPriced = false, uncosted = false;
  if (configuration)
    for (ModelInterface* model : configuration->GetDistinctParts()) {
      if (!model || model->GetCostingMode() == 1) continue;
      // A part no run has costed yet has no figure to be short of.
      ConfigInterface* own = model->GetConfiguration(-1);
      const std::vector<BodyInterface*> missed = NotCostedBodies(own);
      if (!missed.empty() && std::none_of(missed.begin(), missed.end(), [](BodyInterface* b) { return b->HasBeenCosted(); }))
        continue;
      const CString why = PricingNoticesText(own);
      if (why.IsEmpty()) continue;
      uncosted = uncosted || !missed.empty();
      for (BodyInterface* each : own->GetBodies()) materialNotPriced = materialNotPriced || SaysMaterialNotPriced(each);
      CString name;
      if (!notices.IsEmpty()) notices += u"\n";
      notices += model->GetName(name) + u" - " + why;
    }
  iShowCostNotices(notices, materialNotPriced, !(total > 0.0) && uncosted);
  assembly->SetShownTotal(total);
  m_dashboard->UpdateCommands();
  m_dashboard->Invalidate();
}

void WeldmentMultiBodyDialog::ApplyTypeChoice(const CString& text, const bool* partshelf) {
  MultiselectDialog* page = m_switcher ? m_switcher->GetMultiselectPage() : nullptr;
  if (!page || !MultiBodyIsWindowObject(page)) return;
  if (!partshelf || !*partshelf) {
    if (ComponentTypeDialog* box = page->GetComponentBox()) box->SelectByName(text);
    return;
  }
  PartshelfPartTypeDialog* box = page->GetPartshelfBox();
  if (!box) return;
  // The Partshelf choice sits at the bottom of the page: brought into sight first.
  page->PostMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  box->SelectByName(text);
}

void WeldmentMultiBodyDialog::ToggleBaseline() {
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return;
  }
  if (PartInterface* part = engine->GetCurrentPart()) {
    double total = 0.0;
    if (BodyInterface* body = part->GetActiveBody()) {
      if (body->GetBaselineTotal(total))
        body->ClearBaseline();
      else
        body->SetBaseline();
    } else if (part->GetBaselineTotal(total)) {
      part->DeleteBaseline();
    } else {
      part->SetBaseline();
    }
    ShowPartCosts(part);
  } else if (AssemblyInterface* assembly = engine->GetAssembly(false)) {
    if (assembly->GetBaseline())
      assembly->DeleteBaseline();
    else
      assembly->SetBaseline();
    ShowAssemblyCosts(assembly);
  }
}

void WeldmentMultiBodyDialog::OpenOptions() {
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return;
  }
  if (PartInterface* part = engine->GetCurrentPart())
    part->ShowCostingOptions();
  else if (AssemblyInterface* assembly = engine->GetAssembly(false))
    assembly->ShowCostingOptions();
}

void WeldmentMultiBodyDialog::iCreateReport() {
  // The options come first: they propose the output folder and name a first report needs.
  OnReportedModel([this](PartInterface& part) { part.ShowReportOptions(m_lastTotal); },
                  [this](AssemblyInterface& assembly) { assembly.ShowReportOptions(m_lastTotal); });
  // A written report brings its update and send commands.
  if (m_dashboard) m_dashboard->UpdateCommands();
}

void WeldmentMultiBodyDialog::iUpdateReport() {
  OnReportedModel([this](PartInterface& part) { part.UpdateReport(m_lastTotal); },
                  [this](AssemblyInterface& assembly) { assembly.UpdateReport(m_lastTotal); });
}

void WeldmentMultiBodyDialog::iSendReport() {
  OnReportedModel([](PartInterface& part) { part.MailReport(); },
                  [](AssemblyInterface& assembly) { assembly.MailReport(); });
}

void WeldmentMultiBodyDialog::iPackAndGo() {
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return;
  }
  if (PartInterface* part = engine->GetCurrentPart())
    part->PackAndGo();
  else if (AssemblyInterface* assembly = engine->GetAssembly(false))
    assembly->PackAndGo();
}

void WeldmentMultiBodyDialog::iShowHelp() {
  if (CostingAppBridgeInterface* bridge = GetPaneBridge())
    bridge->ShowHelp(kHelpTopic);
  else
    ShowRegistrationProblem();
}

// ---- the shell's services ----

void WeldmentMultiBodyDialog::RecalculateNow() {
  const auto engine = GetWeldmentPrj();
  PartInterface* part = engine ? engine->GetCurrentPart() : nullptr;
  if (!part && m_currentModel && m_currentModel->GetDocType() == 1) part = static_cast<PartInterface*>(m_currentModel);
  if (!part) return;
  // The dashboard follows the part's one announcement of both steps.
  ModelInterface::AnnouncementScope announcement(part);
  if (BodyInterface* body = part->GetActiveBody()) body->Recalculate(false);
  if (ConfigInterface* configuration = part->GetConfiguration(-1)) configuration->Recalculate(true);
}

void WeldmentMultiBodyDialog::MarkResultsOutdated(bool recalculate) {
  if (recalculate)
    RecalculateNow();
  else
    ShowUpdateNotice(false);
}

void WeldmentMultiBodyDialog::iShowCostNotices(const CString& notices, bool materialNotPriced, bool noFigure) {
  m_costNotices = notices;
  m_bCostsOnMaterial = materialNotPriced;
  iShowWarning();
  DashboardHeader* header = m_dashboard ? m_dashboard->GetHeader() : nullptr;
  if (!header || !noFigure) return;
  header->ShowNotCosted();
  if (DashboardComparisonDialog* comparison = m_dashboard->GetComparison()) comparison->ShowNotCosted();
}

void WeldmentMultiBodyDialog::ShowStockNotice(bool show, uint32_t textId) {
  m_pageNotice = show ? iText(textId) : CString();
  m_bPageNoticeOnMaterial = show && (textId == kStockNotPricedText || textId == kSheetNotPricedText);
  iShowWarning();
}

void WeldmentMultiBodyDialog::iShowWarning() {
  DashboardHeader* header = m_dashboard ? m_dashboard->GetHeader() : nullptr;
  if (!header) return;
  // A page's word that the material is not priced is what the figures' notices say already, naming the
  // stock and the material: beside them it would say it twice.
  CString text = m_bPageNoticeOnMaterial && m_bCostsOnMaterial ? CString() : m_pageNotice;
  if (!m_costNotices.IsEmpty()) text += (text.IsEmpty() ? CString() : CString(u"\n")) + m_costNotices;
  header->ShowWarning(!text.IsEmpty(), text);
}

void WeldmentMultiBodyDialog::UpdateCurrentModel() {
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return;
  }
  // Costed again as the update notice's command costs (a full update while it asks for one); the
  // dashboard follows the model's announcement.
  if (ModelInterface* model = CurrentModel(*engine))
    model->Recalculate(MultiBodyIsWindowObject(m_notice.get()) && m_notice->IsWindowVisible() &&
                       m_notice->m_iState == TaskpaneUpdateResultsDialog::kStateOutOfDate);
}

PaneState WeldmentMultiBodyDialog::GetPageState() {
  PaneState state;
  const int page = m_switcher ? m_switcher->GetCurrentState() : 0;
  state.page = page >= 1 && page <= 6 ? page : 0;
  state.dashboardHidden = m_bDashboardHidden;
  state.busy = m_bBusyNotice;
  return state;
}

bool WeldmentMultiBodyDialog::HasDashboard() { return MultiBodyIsWindowObject(m_dashboard.get()); }

bool WeldmentMultiBodyDialog::IsUpdateResultsVisible() {
  return MultiBodyIsWindowObject(m_notice.get()) && ::IsWindowVisible(m_notice->GetSafeHwnd());
}

void WeldmentMultiBodyDialog::ShowDashboard(bool show) {
  if (!MultiBodyIsWindowObject(m_dashboard.get())) return;
  m_dashboard->ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (show && MultiBodyIsWindowObject(m_notice.get())) m_notice->ShowWindow(SW_HIDE);
}

void WeldmentMultiBodyDialog::SetDashboardHidden(bool hidden) { m_bDashboardHidden = hidden; }

}  // namespace Weldment
