// The weldment page of the task pane.
#include "pages/TaskpaneWeldmentDialog.h"

#include <cmath>
#include <limits>
#include <list>
#include <exception>
#include <vector>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "GeneralBodyInterface.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "WeldmentPrjInterface.h"
#include "WeldmentTemplateInterface.h"
#include "boxes/TemplateBoxes.h"
#include "boxes/ValueBoxes.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvuTextHelpers.h"
#include "pages/MultibodyPageSupport.h"
#include "base/Threads.h"
#include "ui/WinUser.h"

namespace Weldment {

namespace {

// Runs the task pane page on which the template, quantities and markup of the open part or
// assembly are edited. Create builds three boxes under one layout manager, links their events and
// installs a thread-wide message hook for the wheel and Tab. AttachPart and LoadAssembly copy the
// model's configuration into the boxes. After that, a box event reaches a handler that looks the
// configuration up afresh and writes the new value to it or puts the stored one back in the box.
// The Apply methods set a box and then call the same handler, so typed and forwarded values obey
// the same rules. The page in use and its hook are file globals, so one page at a time is served.
constexpr double kWeldmentEpsilon = 1e-8;
// Text ids: the page resolves three of these through iText itself, while kNotReadyText is handed
// to the shell as a bare id.
constexpr UINT kQuantityLabelPart = 3163;
constexpr UINT kQuantityLabelAssembly = 3348;
constexpr UINT kNotReadyText = 3341;
constexpr UINT kWeldmentTemplateMissingText = 3445;

// A hook procedure gets no context pointer, so the page has to be reachable through a global. Both
// globals are set at the end of Create and cleared by OnPageDestroy.
TaskpaneWeldmentDialog* g_weldmentPage = nullptr;
HHOOK g_weldmentHook = nullptr;


// Walks up the parents, starting with the window itself, so the page counts as inside itself; the
// hook therefore excludes the page by a test of its own.
bool WeldmentInsidePage(HWND window, HWND page) {
  for (HWND w = window; w; w = ::GetParent(w))
    if (w == page) return true;
  return false;
}

// Returns the ancestor that is a direct child of the page, which may be the window itself. The
// page and windows outside it give null, which NextBoxForTab accepts.
HWND WeldmentBoxOf(HWND window, HWND page) {
  for (HWND w = window; w; w = ::GetParent(w))
    if (::GetParent(w) == page) return w;
  return nullptr;
}

// A message hook cannot remove a message from the queue, but it may rewrite it. Message 0 is
// WM_NULL, so the caller's dispatch then has no effect.
void WeldmentNullMessage(MSG* msg) {
  msg->message = 0;
  msg->wParam = 0;
  msg->lParam = 0;
}

// The wheel scrolls the page unless it is over a combo box; Tab moves on to the next box when the focus
// would wrap inside one (forwards only).
LRESULT CALLBACK WeldmentPageHook(int code, WPARAM wParam, LPARAM lParam) {
  MSG* msg = reinterpret_cast<MSG*>(lParam);
  TaskpaneWeldmentDialog* page = g_weldmentPage;
  // The hook also runs when a message is only peeked at. Acting on PM_REMOVE alone keeps one wheel
  // turn or Tab from being handled twice.
  if (code >= 0 && wParam == PM_REMOVE && msg && page && page->GetSafeHwnd()) {
    const HWND pageWnd = page->GetSafeHwnd();
    if (msg->message == WM_MOUSEWHEEL) {
      char16_t className[256] = {};
      ::GetClassNameW(msg->hwnd, className, 255);
      RECT r{};
      ::GetWindowRect(pageWnd, &r);
      // The coordinates are signed screen positions, negative on a monitor to the left of or above
      // the primary one. The cast to short keeps the sign: 0xFF9C becomes -100, not 65436.
      const POINT pt{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
      const bool inside = pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
      if (CString(className).CompareNoCase(u"ComboBox") != 0 && inside && ::IsWindowVisible(pageWnd)) {
        ::SendMessageW(pageWnd, WM_MOUSEWHEEL, msg->wParam, msg->lParam);
        // The page has already had the wheel by SendMessage, so the queued message is blanked to
        // keep the focused control from scrolling too.
        WeldmentNullMessage(msg);
      }
    } else if (msg->message == WM_KEYUP && msg->wParam == VK_TAB && msg->hwnd != pageWnd &&
               WeldmentInsidePage(msg->hwnd, pageWnd)) {
      const HWND dialog = ::GetParent(msg->hwnd);
      CWnd* dialogWnd = CWnd::FromHandle(dialog);
      // GetNextDlgTabItem wraps round, so the last control is recognised when its successor is the
      // first one. With controls A, B and C, Tab from B gives C and stays in the box; from C it
      // gives A, and the focus goes on to the next box.
      CWnd* firstWnd = dialogWnd ? dialogWnd->GetNextDlgTabItem(nullptr, FALSE) : nullptr;
      CWnd* nextWnd = dialogWnd ? dialogWnd->GetNextDlgTabItem(CWnd::FromHandle(msg->hwnd), FALSE) : nullptr;
      const HWND first = firstWnd ? firstWnd->GetSafeHwnd() : nullptr;
      const HWND next = nextWnd ? nextWnd->GetSafeHwnd() : nullptr;
      if (next && first != next) {
        ::PostMessageW(dialog, WM_NEXTDLGCTL, 0, 0);
      } else if (mvcGroupBox* target = page->NextBoxForTab(CWnd::FromHandle(WeldmentBoxOf(dialog, pageWnd)))) {
        target->FocusBox();
      }
      // The Tab is blanked even when there is no further box, in which case the focus stays where
      // it is.
      WeldmentNullMessage(msg);
    }
  }
  return ::CallNextHookEx(g_weldmentHook, code, wParam, lParam);
}

}  // namespace

IMPLEMENT_DYNAMIC(TaskpaneWeldmentDialog, TaskpanePageView)

BEGIN_MESSAGE_MAP(TaskpaneWeldmentDialog, TaskpanePageView)
END_MESSAGE_MAP()

TaskpaneWeldmentDialog::TaskpaneWeldmentDialog(HINSTANCE resourceModule, PaneShellInterface* shell)
    : TaskpanePageView(kTemplateId), m_hResources(resourceModule), m_shell(shell) {}

// The window must be destroyed here and not left to a base destructor: its destruction calls the
// virtual OnPageDestroy, and this class's override can only be reached while this destructor runs.
// The boxes must also still exist then, so that their events can be let go.
TaskpaneWeldmentDialog::~TaskpaneWeldmentDialog() {
  if (GetSafeHwnd()) DestroyWindow();
  if (g_weldmentPage == this) g_weldmentPage = nullptr;
  m_layout.reset();
  m_markup.reset();
  m_quantity.reset();
  m_template.reset();
}

TaskpaneWeldmentDialog* TaskpaneWeldmentDialog::GetCurrentPage() { return g_weldmentPage; }

CString TaskpaneWeldmentDialog::iText(UINT id) const { return PaneText(m_hResources, id); }

// Returns 1 on success and 0 if the page's own window cannot be made. A box that cannot be made
// does not fail the page; its pointer stays null and the other methods work around it.
int TaskpaneWeldmentDialog::Create(CWnd* parentWindow) {
  mvuResourceScope scope(m_hResources);
  if (!TaskpanePageView::Create(parentWindow, kTemplateId, 0x41200000, CRect(0, 0, 0, 0))) return 0;
  // The layout manager has to exist before the first box, since each box is given a raw pointer to
  // it.
  m_layout = std::make_shared<mvcClientTaskpaneLayoutManager>(this);
  // Takes the member pointer by reference, so that a failed box is reset in the page itself and
  // iLinkEvents skips it.
  auto make = [&](auto& box) {
    if (!box->CreateBox(this)) {
      box.reset();
      return false;
    }
    box->ShowWindow(SW_SHOW);
    box->SetLayoutManager(m_layout.get());
    return true;
  };
  m_template = std::make_shared<TaskpaneTemplateDialog>(m_hResources);
  make(m_template);
  m_quantity = std::make_shared<TaskpaneQuantityDialog>(m_hResources);
  make(m_quantity);
  m_markup = std::make_shared<TaskpaneMarkupDiscountDialog>(m_hResources);
  if (make(m_markup)) {
    m_markup->AddHeaderCheckBox(kMarkupHeaderCheck);
    m_markup->SetExpanded(false);
  }
  iSubscribe();
  m_layout->Arrange();
  // Set before the hook is installed, so the hook finds its page from the first message on. A hook
  // left by an earlier page is removed first; otherwise its handle would be overwritten and it
  // could no longer be unhooked.
  g_weldmentPage = this;
  if (g_weldmentHook) ::UnhookWindowsHookEx(g_weldmentHook);
  g_weldmentHook = ::SetWindowsHookExW(WH_GETMESSAGE, WeldmentPageHook, nullptr, ::GetCurrentThreadId());
  return 1;
}

// The flag pairs each subscription with one release, so a repeated call cannot link the handlers a
// second time.
void TaskpaneWeldmentDialog::iSubscribe() {
  if (m_bSubscribed) return;
  m_bSubscribed = true;
  iLinkEvents(true);
}

void TaskpaneWeldmentDialog::iUnsubscribe() {
  if (!m_bSubscribed) return;
  m_bSubscribed = false;
  iLinkEvents(false);
}

// Every handler of the page on its boxes' events, subscribed (`on`) or let go by the same list.
void TaskpaneWeldmentDialog::iLinkEvents(bool on) {
  using P = TaskpaneWeldmentDialog;
  // Each handler is a pair of this page and a method, and the same pair must be built to let it
  // go. The events hold a raw pointer to the page, so the links must not outlive it.
  if (m_template) {
    LinkEvent(m_template->EditTemplateClicked, std::make_pair(this, &P::iOnEditMultibodyTemplate), on);
    LinkEvent(m_template->MultibodyTemplateChosen, std::make_pair(this, &P::iOnMultibodyTemplateChosen), on);
    LinkEvent(m_template->SheetMetalTemplateChosen, std::make_pair(this, &P::iOnSheetMetalTemplateChosen), on);
    LinkEvent(m_template->MachiningTemplateChosen, std::make_pair(this, &P::iOnMachiningTemplateChosen), on);
    LinkEvent(m_template->MultibodyListNeeded, std::make_pair(this, &P::iFillMultibodyTemplateList), on);
    LinkEvent(m_template->SheetMetalListNeeded, std::make_pair(this, &P::iOnSubListNeeded), on);
    LinkEvent(m_template->MachiningListNeeded, std::make_pair(this, &P::iOnSubListNeeded), on);
  }
  if (m_quantity) {
    LinkEvent(m_quantity->TotalQuantityChanged, std::make_pair(this, &P::iOnTotalQuantityChanged), on);
    LinkEvent(m_quantity->LotSizeChanged, std::make_pair(this, &P::iOnLotSizeChanged), on);
  }
  if (m_markup) {
    LinkEvent(m_markup->MarkupTypeChanged, std::make_pair(this, &P::iOnMarkUpTypeChanged), on);
    LinkEvent(m_markup->MarkupPercentChanged, std::make_pair(this, &P::iOnMarkUpPercentChanged), on);
    LinkEvent(m_markup->MarkupToggled, std::make_pair(this, &P::iOnMarkUpAppliedChanged), on);
  }
}

// Runs while the window is being destroyed, with the boxes still alive. The hook is removed only
// if this page is still the current one: if a newer page has taken over the globals, the hook
// belongs to that page.
void TaskpaneWeldmentDialog::OnPageDestroy() {
  iUnsubscribe();
  if (g_weldmentPage == this) {
    if (g_weldmentHook) ::UnhookWindowsHookEx(g_weldmentHook);
    g_weldmentHook = nullptr;
    g_weldmentPage = nullptr;
  }
}

// The order is template, quantity, markup, with markup reached only while its header is checked.
// The comparison is by object address, which works because CWnd::FromHandle returns the permanent
// object of a window created through one.
mvcGroupBox* TaskpaneWeldmentDialog::NextBoxForTab(CWnd* box) {
  if (!box) return nullptr;
  if (box == m_template.get() && IsMade(m_quantity.get())) return m_quantity.get();
  if (box == m_quantity.get() && IsMade(m_markup.get()) && m_markup->IsChecked()) return m_markup.get();
  return nullptr;
}

// ---- the configuration in use ----

ConfigInterface* TaskpaneWeldmentDialog::iPartConfiguration() {
  const auto engine = GetWeldmentPrj();
  PartInterface* part = engine ? engine->GetCurrentPart() : nullptr;
  return part ? part->GetConfiguration(-1) : nullptr;
}

// A current part takes precedence: while there is one this returns null, so iPartConfiguration and
// this method never both give a configuration.
AssemblyConfigInterface* TaskpaneWeldmentDialog::iAssemblyConfiguration() {
  const auto engine = GetWeldmentPrj();
  if (!engine || engine->GetCurrentPart()) return nullptr;
  AssemblyInterface* assembly = engine->GetAssembly(false);
  return assembly ? assembly->GetCurrentConfiguration() : nullptr;
}

// Gives the handlers one interface for the values that parts and assemblies share. It may return
// null, and tells the user only when the engine itself is absent, so callers just return.
CostEntityInterface* TaskpaneWeldmentDialog::iEntity() {
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return nullptr;
  }
  if (PartInterface* part = engine->GetCurrentPart()) return part->GetConfiguration(-1);
  // An assembly configuration is priced as a cost entity through its own wrapper's interface.
  return dynamic_cast<CostEntityInterface*>(iAssemblyConfiguration());
}

// Does nothing when neither a part nor an assembly configuration is available.
void TaskpaneWeldmentDialog::iRecalculate() {
  if (ConfigInterface* configuration = iPartConfiguration())
    configuration->Recalculate(true);
  else if (AssemblyConfigInterface* assembly = iAssemblyConfiguration())
    assembly->Recalculate(1);
}

// ---- loading ----

void TaskpaneWeldmentDialog::AttachPart(PartInterface* part) {
  if (!part) return;
  // Comes before the configuration is read, because this step applies the selected template to a
  // configuration that has none, and the values shown below should be those that hold afterwards.
  iRefreshPartTemplates(true);
  ConfigInterface* configuration = part->GetConfiguration(-1);
  if (!configuration) return;
  if (IsMade(m_quantity.get())) {
    m_quantity->SetWindowText(iText(kQuantityLabelPart));
    m_quantity->SetLotSize(configuration->GetLotSize());
    m_quantity->SetTotalQuantity(configuration->GetTotalQuantity());
  }
  CString currency;
  // Only showDetails is used from this query; it decides whether the markup box is shown and
  // filled or hidden.
  int32_t units = 0;
  bool showDetails = true;
  part->GetTemplateCurrencyInfo(currency, units, &showDetails);
  if (IsMade(m_markup.get())) {
    if (showDetails) {
      m_markup->SetMarkupEnabled(configuration->IsMarkUpApplied());
      m_markup->SelectMarkupType(configuration->GetMarkUpType());
      m_markup->SetFixedTypeMode(false);
      m_markup->SetMarkupPercent(configuration->GetMarkUpPercent());
      m_markup->ShowWindow(SW_SHOW);
    } else {
      m_markup->ShowWindow(SW_HIDE);
    }
  }
  const BodyList& bodies = configuration->GetBodies();
  // The stock notice depends on the first body alone, and only if its type is 3 and it offers the
  // general body interface.
  BodyInterface* first = bodies.empty() ? nullptr : bodies.front();
  auto* general = first && first->GetBodyType() == 3 ? dynamic_cast<GeneralBodyInterface*>(first) : nullptr;
  if (general) {
    if (!m_shell)
      ShowRegistrationProblem();
    else
      m_shell->ShowStockNotice(!general->IsWeldmentReady(), kNotReadyText);
  }
  // Arranged last, since the markup box may just have been shown or hidden.
  if (m_layout) m_layout->Arrange();
}

void TaskpaneWeldmentDialog::LoadAssembly(AssemblyInterface* assembly) {
  if (!assembly) return;
  iRefreshAssemblyTemplates(true, assembly);
  // The quantities and markup are read through the cost entity interface; a configuration without
  // it leaves the boxes unfilled, though the templates are already refreshed.
  auto* configuration = dynamic_cast<CostEntityInterface*>(assembly->GetCurrentConfiguration());
  if (!configuration) return;
  if (IsMade(m_quantity.get())) {
    m_quantity->SetWindowText(iText(kQuantityLabelAssembly));
    m_quantity->SetLotSize(configuration->GetLotSize());
    m_quantity->SetTotalQuantity(configuration->GetTotalQuantity());
  }
  if (IsMade(m_markup.get())) {
    const bool applied = configuration->IsMarkUpApplied();
    m_markup->SetMarkupEnabled(applied);
    m_markup->SetExpanded(applied);
    m_markup->SelectMarkupType(configuration->GetMarkUpType());
    m_markup->SetFixedTypeMode(true);
    m_markup->SetMarkupPercent(configuration->GetMarkUpPercent());
    m_markup->ShowWindow(SW_SHOW);
  }
  if (m_layout) m_layout->Arrange();
}

void TaskpaneWeldmentDialog::iFillMultibodyTemplateList(bool refresh) {
  if (!IsMade(m_template.get())) return;
  if (!GetWeldmentPrj()) {
    ShowRegistrationProblem();
    return;
  }
  m_template->FillMultibodyList(MultibodyTemplateFiles(), refresh);
}

void TaskpaneWeldmentDialog::iShowSubTemplates(const CString& sheetMetal, const CString& machining) {
  if (!IsMade(m_template.get())) return;
  // An empty path becomes an empty list, not a list holding one empty entry. The mismatch flags
  // are passed on as they stand, so they must be worked out before this call.
  ShowSubTemplateLists(*m_template, sheetMetal.IsEmpty() ? std::vector<CString>{} : std::vector<CString>{sheetMetal},
                       machining.IsEmpty() ? std::vector<CString>{} : std::vector<CString>{machining},
                       m_bSheetMetalMismatch, m_bMachiningMismatch);
}

void TaskpaneWeldmentDialog::iRefreshPartTemplates(bool refresh) {
  // The flags describe one model only and are cleared before any early return, so that nothing
  // carries over from the model shown before.
  m_bSheetMetalMismatch = false;
  m_bMachiningMismatch = false;
  iFillMultibodyTemplateList(refresh);
  ConfigInterface* configuration = iPartConfiguration();
  if (!configuration || !IsMade(m_template.get())) return;
  try {
    std::shared_ptr<WeldmentTemplateInterface> multibody = configuration->GetWeldmentTemplate();
    if (multibody) {
      m_template->SelectMultibodyTemplate(multibody->GetTemplatePath());
    } else {
      // A configuration without a template gets the one selected in the box, which is why the list
      // is filled first. The template is then read again and may still be null.
      configuration->ApplyTemplate(m_template->GetSelectedMultibodyTemplate(), false, true);
      multibody = configuration->GetWeldmentTemplate();
    }
    if (!multibody) return;
    const std::unique_ptr<WeldmentTemplateInfo> info = multibody->GetTemplateInfo();
    if (!info) return;
    const SubTemplateRefs refs = ShowSubTemplateRefs(*m_template, *multibody, *info);
    const CString& sheetRef = refs.sheetMetal;
    const CString& machiningRef = refs.machining;
    for (BodyInterface* body : configuration->GetBodies()) {
      if (m_bMachiningMismatch) break;
      if (!body) continue;
      const int type = body->GetBodyType();
      // Type 0 is compared with the sheet metal reference, types 1 and 3 to 6 with the machining
      // one. Type 2 and types above 6 are compared with neither.
      if (type == 0) {
        auto* sheet = dynamic_cast<SheetMetalBodyInterface*>(body);
        m_bSheetMetalMismatch = SubTemplateMismatch(sheet ? sheet->GetSheetMetalTemplate() : nullptr, body->GetTemplatePath(),
                                           sheetRef, m_bSheetMetalMismatch);
      } else if (type == 1 || (type >= 3 && type <= 6)) {
        auto* machined = dynamic_cast<MachiningBodyInterface*>(body);
        m_bMachiningMismatch = SubTemplateMismatch(machined ? machined->GetMachiningTemplate() : nullptr,
                                          body->GetTemplatePath(), machiningRef, m_bMachiningMismatch);
      }
    }
    iShowSubTemplates(sheetRef, machiningRef);
  } catch (const std::exception&) {
    // A template that cannot be read leaves the box as the completed steps set it.
  }
}

// The counterpart of iRefreshPartTemplates for assemblies. It does not go through bodies, so both
// mismatch flags stay false.
void TaskpaneWeldmentDialog::iRefreshAssemblyTemplates(bool refresh, AssemblyInterface* assembly) {
  m_bSheetMetalMismatch = false;
  m_bMachiningMismatch = false;
  iFillMultibodyTemplateList(refresh);
  AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr;
  if (!configuration || !IsMade(m_template.get())) return;
  try {
    std::shared_ptr<WeldmentTemplateInterface> multibody = configuration->GetTemplatePointer();
    if (multibody) {
      m_template->SelectMultibodyTemplate(multibody->GetTemplatePath());
    } else {
      configuration->ApplyTemplate(m_template->GetSelectedMultibodyTemplate(), false);
      multibody = configuration->GetTemplatePointer();
    }
    if (!multibody) return;
    const std::unique_ptr<WeldmentTemplateInfo> info = multibody->GetTemplateInfo();
    if (!info) return;
    const SubTemplateRefs refs = ShowSubTemplateRefs(*m_template, *multibody, *info);
    iShowSubTemplates(refs.sheetMetal, refs.machining);
  } catch (const std::exception&) {
  }
}

// ---- template box ----

void TaskpaneWeldmentDialog::iOnEditMultibodyTemplate() {
  if (!IsMade(m_template.get())) return;
  // The selected path may come from a document: only an existing multibody template goes to the editor.
  const CString path = m_template->GetSelectedMultibodyTemplate();
  if (!IsTemplateFileOf(path, u".mrvctc")) {
    ShowPaneNotification(ScreenTopLeft(m_template.get()), iText(kWeldmentTemplateMissingText), CString());
    return;
  }
  CostingAppBridgeInterface* bridge = GetPaneBridge();
  if (!bridge) {
    ShowRegistrationProblem();
    return;
  }
  bridge->LaunchTemplateEditor(path);
}

void TaskpaneWeldmentDialog::iOnMultibodyTemplateChosen(CString path) {
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return;
  }
  if (PartInterface* part = engine->GetCurrentPart()) {
    ConfigInterface* configuration = part->GetConfiguration(-1);
    if (!configuration) return;
    const std::shared_ptr<WeldmentTemplateInterface> current = configuration->GetWeldmentTemplate();
    // Choosing the template already in use ends here, so it is not applied again. The comparison
    // ignores case, as Windows paths do.
    if (current && current->GetTemplatePath().CompareNoCase(path) == 0) return;
    if (configuration->ApplyTemplate(path, false, true)) part->Update();
    iRefreshPartTemplates(false);
  } else {
    AssemblyInterface* assembly = engine->GetAssembly(false);
    AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr;
    if (!configuration) return;
    const std::shared_ptr<WeldmentTemplateInterface> current = configuration->GetTemplatePointer();
    if (current && current->GetTemplatePath().CompareNoCase(path) == 0) return;
    // The assembly is prepared before its template changes; the configuration comes next, then its
    // components.
    assembly->PrepareTemplateChange();
    configuration->ApplyTemplate(path, false);
    configuration->ApplyTemplateToComponents(path, false);
    iRefreshAssemblyTemplates(false, assembly);
  }
  // The refresh selected whatever template the configuration now reports; this puts the chosen
  // path back in the box.
  if (IsMade(m_template.get())) m_template->SelectMultibodyTemplate(path);
  if (m_shell)
    m_shell->UpdateCurrentModel();
  else
    ShowRegistrationProblem();
}

void TaskpaneWeldmentDialog::iOnSheetMetalTemplateChosen(CString path) {
  if (IsMade(m_template.get())) m_template->SelectSheetMetalTemplate(path);
  iApplySubTemplate(0, path);
}

void TaskpaneWeldmentDialog::iOnMachiningTemplateChosen(CString path) {
  if (IsMade(m_template.get())) m_template->SelectMachiningTemplate(path);
  iApplySubTemplate(1, path);
}

// The kind is also a body type: 0 for sheet metal, 1 for machining. The reference in the multibody
// template is set first, and if that throws, no body is touched.
void TaskpaneWeldmentDialog::iApplySubTemplate(int kind, const CString& path) {
  ConfigInterface* configuration = iPartConfiguration();
  if (!configuration) return;
  try {
    const std::shared_ptr<WeldmentTemplateInterface> multibody = configuration->GetWeldmentTemplate();
    if (!multibody) return;
    if (kind == 0)
      multibody->SetSheetMetalTemplate(path);
    else
      multibody->SetMachiningTemplate(path);
  } catch (const std::exception&) {
    return;
  }
  for (BodyInterface* body : configuration->GetBodies())
    if (body && body->GetBodyType() == kind) body->SetTemplate(path, false);
}

// ---- quantity and markup ----

void TaskpaneWeldmentDialog::iOnTotalQuantityChanged() {
  // While the page is hidden, a change in the box does not reach the entity.
  if (!IsMade(m_quantity.get()) || !::IsWindowVisible(GetSafeHwnd())) return;
  CostEntityInterface* entity = iEntity();
  if (!entity) return;
  const int q = m_quantity->GetTotalQuantity();
  const int n = m_quantity->GetLotSize();
  // An unchanged total returns silently. A total below 1 is replaced in the box by the stored one
  // and the user is told the allowed range.
  if (q < 1 || q == entity->GetTotalQuantity()) {
    if (q == entity->GetTotalQuantity()) return;
    m_quantity->SetTotalQuantity(entity->GetTotalQuantity());
    TellRefusedWholeNumber(m_quantity->GetDlgItem(TaskpaneQuantityDialog::kTotalEdit), kTypedCountRange);
    return;
  }
  // The lot follows the total if the two were equal or if it would exceed the new total. From
  // total 10 and lot 10, typing 25 gives lot 25; from 50 and 20, typing 15 gives lot 15, while 60
  // leaves it at 20. The test needs the old total, so it must precede SetTotalQuantity.
  if (entity->GetTotalQuantity() == entity->GetLotSize() || q < n) {
    m_lastValidLotSize = q;
    entity->SetLotSize(q);
    m_quantity->SetLotSize(q);
  }
  entity->SetTotalQuantity(q);
  if (const auto engine = GetWeldmentPrj()) engine->RefreshHost();
  if (ConfigInterface* configuration = iPartConfiguration()) {
    configuration->ComputeCosts();
    // The new total is stored as both the previous and the last one, so the two do not differ
    // after a change of quantity.
    const double total = configuration->GetLastTotal();
    configuration->SetPreviousTotal(total);
    configuration->SetLastTotal(total);
  } else if (AssemblyConfigInterface* assembly = iAssemblyConfiguration()) {
    assembly->Recalculate(1);
  }
}

void TaskpaneWeldmentDialog::iOnLotSizeChanged() {
  if (!IsMade(m_quantity.get())) return;
  CostEntityInterface* entity = iEntity();
  if (!entity) return;
  const int q = m_quantity->GetTotalQuantity();
  const int n = m_quantity->GetLotSize();
  if (q < n) {
    // A lot may not exceed the total, so the last valid lot returns to the box, limited to the
    // total. With total 10 and 20 typed, a last lot of 5 gives 5, while 12 or a negative value
    // gives 10.
    if (m_lastValidLotSize < 0 || m_lastValidLotSize > q) m_lastValidLotSize = q;
    m_quantity->SetLotSize(m_lastValidLotSize);
    return;
  }
  if (n > 0) m_lastValidLotSize = n;
  if (n > 0 && n != entity->GetLotSize()) {
    entity->SetLotSize(n);
    if (const auto engine = GetWeldmentPrj()) engine->RefreshHost();
    iRecalculate();
  } else if (n != entity->GetLotSize()) {
    // Reached only with a lot of zero or less that differs from the stored one, which is put back.
    m_quantity->SetLotSize(entity->GetLotSize());
    TellRefusedWholeNumber(m_quantity->GetDlgItem(TaskpaneQuantityDialog::kLotEdit), kTypedCountRange);
  }
}

void TaskpaneWeldmentDialog::iOnMarkUpTypeChanged() {
  CostEntityInterface* entity = iEntity();
  if (!entity || !IsMade(m_markup.get())) return;
  entity->SetMarkUpType(m_markup->GetMarkupType());
  // The percentage is read back after the type is set, so the box shows what the entity holds
  // under the new type.
  m_markup->SetMarkupPercent(entity->GetMarkUpPercent());
  if (m_shell) m_shell->UpdateCurrentModel();
}

void TaskpaneWeldmentDialog::iOnMarkUpPercentChanged() {
  CostEntityInterface* entity = iEntity();
  if (!entity || !IsMade(m_markup.get())) return;
  entity->SetMarkUpType(m_markup->GetMarkupType());
  // NaN is the fallback, so an unreadable entry fails the finite test and cannot be mistaken for a
  // typed number.
  const double typed = ReadBoxNumber(m_markup->GetDlgItem(TaskpaneMarkupDiscountDialog::kPercentEdit),
                                     kMarkupPercentRange, CString(), std::numeric_limits<double>::quiet_NaN());
  if (std::isfinite(typed)) {
    const double b = typed / 100.0;
    // The entity holds a fraction: 15 typed becomes 0.15. Differences up to 1e-8 count as no
    // change, and -100 percent or lower is refused: -120 gives -1.2. In these cases the stored
    // value is written back to the box.
    if (std::fabs(b - entity->GetMarkUpPercent()) > kWeldmentEpsilon && b > -1.0) {
      entity->SetMarkUpPercent(b);
      iRecalculate();
      return;
    }
  }
  m_markup->SetMarkupPercent(entity->GetMarkUpPercent());
}

void TaskpaneWeldmentDialog::iOnMarkUpAppliedChanged() {
  CostEntityInterface* entity = iEntity();
  if (!entity || !IsMade(m_markup.get())) return;
  entity->SetMarkUpApplied(m_markup->IsChecked());
  iRecalculate();
}

// ---- what the pane forwards ----

bool TaskpaneWeldmentDialog::ApplyTotalQuantity(int count) {
  if (!IsMade(m_quantity.get())) return false;
  // The handler reads its value from the box, so the box must be set first. True means that the
  // box exists, not that the count was accepted.
  m_quantity->SetTotalQuantity(count);
  iOnTotalQuantityChanged();
  return true;
}

bool TaskpaneWeldmentDialog::ApplyLotSize(int count) {
  if (!IsMade(m_quantity.get())) return false;
  m_quantity->SetLotSize(count);
  iOnLotSizeChanged();
  return true;
}

bool TaskpaneWeldmentDialog::ApplyMarkUpType(int type) {
  if (!IsMade(m_markup.get())) return false;
  // Type 2 stands for no markup here: it is not selected as a type but clears the header check and
  // passes that on to the entity.
  if (type == 2) {
    if (m_markup->IsChecked()) m_markup->SetMarkupEnabled(false);
    iOnMarkUpAppliedChanged();
    return true;
  }
  // Any other type needs markup to be on, so it is switched on and recalculated before the type is
  // selected.
  if (!m_markup->IsChecked()) {
    m_markup->SetMarkupEnabled(true);
    iOnMarkUpAppliedChanged();
  }
  m_markup->SelectMarkupType(type);
  iOnMarkUpTypeChanged();
  return true;
}

bool TaskpaneWeldmentDialog::ApplyMarkUpPercent(double percent) {
  if (!IsMade(m_markup.get()) || !std::isfinite(percent)) return false;
  // The caller passes percent but the box takes a fraction: 15 is handed over as 0.15. The handler
  // then reads the edit field in percent and divides again.
  m_markup->SetMarkupPercent(percent / 100.0);
  iOnMarkUpPercentChanged();
  return true;
}

}  // namespace Weldment
