// The page switcher of the task pane: owns the page windows and shows the one the pane's state asks for.
#include "shell/TaskpaneOptionsDialog.h"

#include <list>

#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "MessageDialog.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "WeldmentPrjInterface.h"
#include "dashboard/DashboardDialog.h"
#include "dashboard/DashboardParts.h"
#include "boxes/TaskpaneUpdateResultsDialog.h"
#include "mvuTextHelpers.h"
#include "pages/MachiningTaskpane.h"
#include "pages/MultiselectDialog.h"
#include "pages/TaskpaneWeldmentDialog.h"
#include "pages/SheetMetalPage.h"
#include "shell/WeldmentMultiBodyDialog.h"
#include "base/Threads.h"
#include "ui/WinUser.h"
#include "ui/draw/CPaintDC.h"
#include "ui/mfc/MessageBoxes.h"

namespace Weldment {

namespace {

// Switches the pane between its settings pages and a message page. A part or assembly change is
// turned into an event by what the model holds, the state machine looks that event up in the
// current state's table, and the action stored there hides the old page, shows the new one and
// sets the dashboard and the options button. The page made current then receives the part or
// assembly. A message hook on the creating thread feeds wheel messages back in through a global
// pointer, so the hook must go before the switcher does. Transitions have to be registered before
// the first event is fired.
constexpr COLORREF kPageBack = RGB(247, 247, 247);
// Texts of the quick view.
constexpr UINT kQuickViewText = 3023;
// The fallback of iReasonText, used when neither the flag nor the assembly's status gives a more
// exact reason.
constexpr UINT kNoReasonText = 3029;
constexpr UINT kFlaggedPartText = 3461;
constexpr UINT kDeferredAssemblyText = 3359;
constexpr UINT kSkippedAssemblyText = 3361;

// The hook procedure gets no user pointer, so it finds its switcher here. The pointer also marks
// which switcher owns g_optionsHook: one that has been replaced leaves the hook alone when it
// goes.
TaskpaneOptionsDialog* g_switcher = nullptr;
HHOOK g_optionsHook = nullptr;

// A wrapper object can outlive its window, so the handle is checked with the system as well as for
// null.
bool IsWindowObject(const CWnd* wnd) { return wnd && wnd->GetSafeHwnd() && ::IsWindow(wnd->GetSafeHwnd()); }

// The wheel over a list box inside the switcher (edges included) goes to the page that shows lists and
// is delivered no further; everything else passes untouched.
LRESULT CALLBACK SwitcherMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  MSG* msg = reinterpret_cast<MSG*>(lParam);
  TaskpaneOptionsDialog* switcher = g_switcher;
  // A queued message can be peeked with PM_NOREMOVE and removed later. Acting on the removal alone
  // keeps one wheel step from scrolling twice.
  if (code >= 0 && wParam == PM_REMOVE && msg && msg->message == WM_MOUSEWHEEL && switcher &&
      switcher->GetSafeHwnd()) {
    char16_t className[256] = {};
    ::GetClassNameW(msg->hwnd, className, 255);
    RECT r{};
    ::GetWindowRect(switcher->GetSafeHwnd(), &r);
    // Wheel coordinates are screen coordinates and negative on a monitor left of or above the
    // primary one. The cast to short keeps the sign: a low word of 0xFFF6 becomes -10, not 65526.
    const POINT pt{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    const bool inside = pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
    if (inside && CString(className).CompareNoCase(u"ListBox") == 0) {
      switcher->ForwardMouseWheel(msg->message, msg->wParam, msg->lParam);
      // A WH_GETMESSAGE hook cannot drop a message, but it may change it. As WM_NULL it still
      // leaves the queue and does nothing when dispatched.
      msg->message = WM_NULL;
      msg->wParam = 0;
      msg->lParam = 0;
    }
  }
  return ::CallNextHookEx(g_optionsHook, code, wParam, lParam);
}

// The host document of a part; null without one.
CComPtr<Morvhost::IModelDocument> HostDocumentOf(PartInterface* part) {
  CComPtr<Morvhost::IModelDocument> document;
  if (part) part->GetModelDoc(document);
  return document;
}

}  // namespace

// ---- the quick view ----

IMPLEMENT_DYNAMIC(QuickViewDialog, CDialog)

BEGIN_MESSAGE_MAP(QuickViewDialog, CDialog)
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

QuickViewDialog::QuickViewDialog(HINSTANCE resources) : m_hResources(resources) {}

// The window is destroyed while m_message still exists, because the message box is its child
// window and goes down with it.
QuickViewDialog::~QuickViewDialog() {
  if (GetSafeHwnd()) DestroyWindow();
  m_message.reset();
}

BOOL QuickViewDialog::CreateQuickView(CWnd* parent) {
  mvuResourceScope scope(m_hResources);
  return CDialog::Create(kTemplateId, parent);
}

BOOL QuickViewDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  mvuResourceScope scope(m_hResources);
  CRect r;
  GetWindowRect(&r);
  m_message = std::make_shared<MessageDialog>();
  // When the box cannot be made, m_message stays set but has no window. SetText and OnSize
  // therefore test the handle as well as the pointer.
  if (CreateBoxFromModule(*m_message, m_hResources, kMessageTemplateId, this)) {
    CRect own;
    m_message->GetWindowRect(&own);
    m_message->MoveWindow(0, 0, r.Width(), own.Height(), TRUE);
    m_message->ShowWindow(SW_SHOW);
  }
  SetText(PaneText(m_hResources, kQuickViewText));
  return TRUE;
}

// The text is kept even without a message window, so GetText reports what was last asked for.
void QuickViewDialog::SetText(const CString& text) {
  m_text = text;
  if (m_message && m_message->GetSafeHwnd()) m_message->SetMessage(text);
}

void QuickViewDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (!m_message || !m_message->GetSafeHwnd()) return;
  CRect own;
  m_message->GetWindowRect(&own);
  // The message follows the page's width but keeps its own height. The screen rectangle read above
  // serves for its size alone, so it needs no conversion to client coordinates.
  m_message->MoveWindow(0, 0, cx, own.Height(), TRUE);
}

void QuickViewDialog::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CBrush brush;
  brush.CreateSolidBrush(kPageBack);
  dc.FillRect(&client, &brush);
}

// ---- the state machine ----

int TaskpaneOptionsDialog::StateMachine::Fire(int event) {
  // Both lookups come before the action, so an unknown state or event throws with the machine
  // unchanged.
  const auto table = m_tables.find(m_current);
  if (table == m_tables.end())
    throw BadCurrentStateException<StateEnum>(static_cast<StateEnum>(m_current));
  const auto entry = table->second.find(event);
  if (entry == table->second.end())
    throw EventNotFoundException<StateEnum, EventEnum>(static_cast<StateEnum>(m_current), static_cast<EventEnum>(event));
  // An empty action is an error of the function object (bad_function_call).
  const std::pair<Action, int> transition = entry->second;
  // The state moves after the action returns. While it runs, GetCurrentState still gives the
  // source state, and if it throws the machine stays there. An event fired from inside an action
  // would have its target overwritten by the assignment below.
  transition.first();
  m_current = transition.second;
  return m_current;
}

// ---- the switcher ----

IMPLEMENT_DYNAMIC(TaskpaneOptionsDialog, CFormView)

BEGIN_MESSAGE_MAP(TaskpaneOptionsDialog, CFormView)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

TaskpaneOptionsDialog::TaskpaneOptionsDialog(HINSTANCE resources, WeldmentMultiBodyDialog* container)
    : CFormView(kTemplateId), m_hResources(resources), m_container(container) {
  m_brush.CreateSolidBrush(kPageBack);
}

// The pages are released while their parent window still exists, and m_currentPage, which owns
// nothing, is cleared before the quick view, multiselect, weldment and machining pages go. The
// hook is removed first if this switcher still owns it, so OnDestroy finds nothing left to unhook.
TaskpaneOptionsDialog::~TaskpaneOptionsDialog() {
  m_sheetMetal.reset();
  if (g_switcher == this) {
    if (g_optionsHook) ::UnhookWindowsHookEx(g_optionsHook);
    g_optionsHook = nullptr;
    g_switcher = nullptr;
  }
  m_currentPage = nullptr;
  m_quickView.reset();
  m_multiselect.reset();
  m_weldment.reset();
  m_machining.reset();
  if (GetSafeHwnd()) DestroyWindow();
}

CString TaskpaneOptionsDialog::iText(UINT id) const { return PaneText(m_hResources, id); }

// Fails with 0 when the view's own window cannot be made. A page that cannot be made is dropped
// and the result is still 1; iWindowOf and iPageOf then return null for its state, which their
// callers check.
int TaskpaneOptionsDialog::CreateSwitcher(CWnd* parent) {
  {
    // The inner block ends the resource scope before the pages are built; they are handed
    // m_hResources themselves.
    mvuResourceScope scope(m_hResources);
    // Created with an empty rectangle: the container's LayoutChildren gives the view its real
    // size.
    if (!CFormView::Create(parent, kTemplateId, WS_CHILD | WS_MAXIMIZE, CRect(0, 0, 0, 0))) return 0;
  }
  ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0);
  SetScrollSizes(MM_TEXT, CSize(0, 0));
  ShowWindow(SW_SHOW);
  m_sheetMetal = MakeSheetMetalPage(m_hResources, m_container);
  // The factory may return null and the page may lack a window, so all three conditions are needed
  // before the window is hidden.
  if (m_sheetMetal && m_sheetMetal->CreatePage(this) == 1 && m_sheetMetal->GetPageWindow())
    m_sheetMetal->GetPageWindow()->ShowWindow(SW_HIDE);
  else
    m_sheetMetal.reset();
  m_multiselect = std::make_shared<MultiselectDialog>(m_hResources, m_container);
  if (m_multiselect->Create(this) == 1)
    m_multiselect->ShowWindow(SW_HIDE);
  else
    m_multiselect.reset();
  m_machining = std::make_shared<MachiningTaskpane>(m_hResources, m_container);
  if (m_machining->Create(this) == 1)
    m_machining->ShowWindow(SW_HIDE);
  else
    m_machining.reset();
  m_weldment = std::make_shared<TaskpaneWeldmentDialog>(m_hResources, m_container);
  if (m_weldment->Create(this) == 1)
    m_weldment->ShowWindow(SW_HIDE);
  else
    m_weldment.reset();
  m_quickView = std::make_shared<QuickViewDialog>(m_hResources);
  if (m_quickView->CreateQuickView(this))
    m_quickView->ShowWindow(SW_HIDE);
  else
    m_quickView.reset();
  iRegisterTransitions();
  // Undefined means that no page has been shown yet. Some transitions treat it as a source of its
  // own, see the dashboard rule in iEnter.
  m_machine.SetCurrentState(Undefined);
  // The pointer is set before the hook is installed, and a hook left by an earlier switcher is
  // removed first, so one hook at most is held here.
  g_switcher = this;
  if (g_optionsHook) ::UnhookWindowsHookEx(g_optionsHook);
  g_optionsHook = ::SetWindowsHookExW(WH_GETMESSAGE, SwitcherMessageHook, nullptr, ::GetCurrentThreadId());
  return 1;
}

// The window can go before the object does. The hook is removed here too, so that it does not work
// on a switcher without a window; the destructor then sees g_switcher cleared and skips the step.
void TaskpaneOptionsDialog::OnDestroy() {
  if (g_switcher == this) {
    if (g_optionsHook) ::UnhookWindowsHookEx(g_optionsHook);
    g_optionsHook = nullptr;
    g_switcher = nullptr;
  }
  CFormView::OnDestroy();
}

CWnd* TaskpaneOptionsDialog::GetSheetMetalWindow() const { return m_sheetMetal ? m_sheetMetal->GetPageWindow() : nullptr; }

// QuickView and Reason share one window and differ in its text. Undefined has no window, so
// leaving it hides nothing. Keep the cases in step with iPageOf.
CWnd* TaskpaneOptionsDialog::iWindowOf(int state) const {
  switch (state) {
    case SheetMetal: return GetSheetMetalWindow();
    case Machining: return m_machining.get();
    case General: return m_weldment.get();
    case MultiSelect: return m_multiselect.get();
    case QuickView:
    case Reason: return m_quickView.get();
    default: return nullptr;
  }
}

BaseDialogInterface* TaskpaneOptionsDialog::iPageOf(int state) const {
  switch (state) {
    case SheetMetal: return m_sheetMetal.get();
    case Machining: return m_machining.get();
    case General: return m_weldment.get();
    case MultiSelect: return m_multiselect.get();
    case QuickView:
    case Reason: return m_quickView.get();
    default: return nullptr;
  }
}

void TaskpaneOptionsDialog::iHidePageOf(int state) {
  if (CWnd* wnd = iWindowOf(state); IsWindowObject(wnd)) wnd->ShowWindow(SW_HIDE);
}

void TaskpaneOptionsDialog::iShowDashboard(bool shown) {
  if (!m_container) return;
  DashboardDialog* dashboard = m_container->GetDashboard();
  if (!IsWindowObject(dashboard)) return;
  if (shown) {
    // ShowDashboard(true) also hides the update notice, so it is skipped while that notice is
    // visible; otherwise a page change would wipe out a pending request to update.
    if (!m_container->IsUpdateResultsVisible()) m_container->ShowDashboard(true);
    m_container->SetDashboardHidden(false);
  } else {
    dashboard->ShowWindow(SW_HIDE);
    m_container->SetDashboardHidden(true);
  }
  // The layout reads the hidden flag to decide the height of the bottom strip, so it has to follow
  // SetDashboardHidden.
  m_container->LayoutChildren();
}

void TaskpaneOptionsDialog::iShowOptionsButton(bool shown) {
  HeaderToolbar* header = m_container ? m_container->GetHeaderToolbar() : nullptr;
  if (!IsWindowObject(header)) return;
  // The toolbar's options command.
  if (CWnd* button = header->GetDlgItem(3024); IsWindowObject(button)) button->ShowWindow(shown ? SW_SHOWNORMAL : SW_HIDE);
}

// The first match wins: the flag, then a deferred assembly, then one whose component walk was
// skipped. For a drawing, or without the engine or an assembly, the general text is used.
CString TaskpaneOptionsDialog::iReasonText() const {
  if (m_bQuickViewFlag) return iText(kFlaggedPartText);
  CString status;
  if (const auto engine = GetWeldmentPrj(); engine && !engine->IsActiveDocDrawing()) {
    if (AssemblyInterface* assembly = engine->GetAssembly(false)) {
      if (assembly->IsCostingDeferred())
        status = iText(kDeferredAssemblyText);
      else if (assembly->IsComponentWalkSkipped())
        status = iText(kSkippedAssemblyText);
    }
  }
  return status.IsEmpty() ? iText(kNoReasonText) : status;
}

// Shows the page of `target`. `source` was fixed when the transition was registered and equals the
// machine's state while the action runs, so it names the page to hide.
void TaskpaneOptionsDialog::iEnter(int source, int target) {
  if (target >= General && target <= Machining) {
    iHidePageOf(source);
    if (CWnd* wnd = iWindowOf(target); IsWindowObject(wnd)) wnd->ShowWindow(SW_SHOW);
    m_currentPage = iPageOf(target);
    if ((target == SheetMetal || target == Machining) && m_currentPage) m_currentPage->RefreshMaterialLink();
    // The dashboard rule depends on where the pane comes from. General shows it from any source
    // and MultiSelect from none. SheetMetal hides it coming from Undefined but shows it from
    // QuickView; Machining hides it from Undefined, QuickView and Reason, and shows it from
    // General, MultiSelect or SheetMetal.
    bool shown = target != MultiSelect;
    if (target == SheetMetal && source == Undefined) shown = false;
    if (target == Machining && (source == Undefined || source == QuickView || source == Reason)) shown = false;
    iShowDashboard(shown);
    iShowOptionsButton(true);
    return;
  }
  if (target == QuickView) {
    // Coming from Reason the shared window is already visible and the dashboard already hidden, so
    // changing the text is enough.
    if (source == Reason) {
      if (m_quickView) m_quickView->SetText(iText(kQuickViewText));
    } else {
      iHidePageOf(source);
      if (m_quickView) {
        m_quickView->SetText(iText(kQuickViewText));
        m_quickView->ShowWindow(SW_SHOW);
      }
      m_currentPage = m_quickView.get();
      iShowDashboard(false);
    }
    iShowOptionsButton(false);
    return;
  }
  // The reason view.
  if (source == QuickView) {
    if (m_quickView) m_quickView->SetText(iText(m_bQuickViewFlag ? kFlaggedPartText : kNoReasonText));
  } else {
    // Reason fired while in Reason also comes this way: the same window is hidden, given a newly
    // worked out text and shown again.
    iHidePageOf(source);
    if (m_quickView) {
      m_quickView->SetText(iReasonText());
      m_quickView->ShowWindow(SW_SHOW);
    }
    m_currentPage = m_quickView.get();
    iShowDashboard(false);
  }
  iShowOptionsButton(false);
  // The flag counts for one entry into the reason view. It is cleared last because both branches
  // above read it to choose the text.
  m_bQuickViewFlag = false;
}

void TaskpaneOptionsDialog::iRegisterTransitions() {
  for (int state = Undefined; state <= Reason; ++state) {
    StateMachine::Table table;
    for (int event = RunGeneral; event <= ShowReason; ++event) {
      // Events and states are numbered so that an event's target is its value plus one:
      // RunSheetMetal (2) leads to SheetMetal (3), ShowReason (5) to Reason (6). A new enumerator
      // must keep the two lists in step.
      const int target = event + 1;
      StateMachine::Action action;
      // The event of the state the machine is in does nothing, but for the reason view.
      if (state >= General && state <= QuickView && target == state)
        action = [] {};
      else
        action = [this, state, target] { iEnter(state, target); };
      table[event] = {action, target};
    }
    m_machine.Register(state, std::move(table));
  }
}

// QuickView and Reason get an empty text here, which Fire replaces with "state not initialized" in
// its message.
CString TaskpaneOptionsDialog::StateText(int state) {
  switch (state) {
    case Undefined: return u"Undefined";
    case General: return u"General state";
    case MultiSelect: return u"MultiSelect state";
    case SheetMetal: return u"SheetMetal state";
    case Machining: return u"Machinign state";
    default: return CString();
  }
}

CString TaskpaneOptionsDialog::EventText(int event) {
  switch (event) {
    case RunGeneral: return u"Run general event";
    case RunMultiSelect: return u"Run multiselect event";
    case RunSheetMetal: return u"Run sheetmetal event";
    case RunMachining: return u"Run machining event";
    default: return CString();
  }
}

// Reports a failed lookup in a message box and throws it on, so the caller decides whether to go
// on. Other exceptions from an action pass through without a message.
int TaskpaneOptionsDialog::Fire(EventEnum event) {
  const int state = m_machine.GetCurrentState();
  try {
    return m_machine.Fire(event);
  } catch (const BadCurrentStateException<StateEnum>&) {
    static const char16_t* const kNotFound[] = {u"Undefined state not found", u"General state not found",
                                                u"MultiSelect state not found", u"SheetMetal state not found",
                                                u"Machinign state not found"};
    // States 0 to 4 have a text of their own; 5, 6 and values outside the enum get the general
    // one.
    const CString text = state >= 0 && state <= 4 ? CString(kNotFound[state]) : CString(u"Current state is not initialized");
    ::MessageBoxW(nullptr, text, u"", MB_OK);
    throw;
  } catch (const EventNotFoundException<StateEnum, EventEnum>&) {
    const CString stateText = StateText(state);
    const CString eventText = EventText(event);
    CString text;
    text.Format(u"Current state: %s\nFailed event: %s",
                static_cast<const char16_t*>(stateText.IsEmpty() ? CString(u"state not initialized") : stateText),
                static_cast<const char16_t*>(eventText.IsEmpty() ? CString(u"event not initialized") : eventText));
    ::MessageBoxW(nullptr, text, u"", MB_OK);
    throw;
  }
}

// Swallows the two lookup exceptions alone. An error raised by a page, or by an empty action,
// still reaches the caller.
void TaskpaneOptionsDialog::FireSafely(EventEnum event) {
  try {
    Fire(event);
  } catch (const BadCurrentStateException<StateEnum>&) {
  } catch (const EventNotFoundException<StateEnum, EventEnum>&) {
  }
}

bool TaskpaneOptionsDialog::iHasSelectableBodies(PartInterface* part) {
  ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
  if (!configuration) return false;
  // Only a body that still needs the user counts: one left out, at a custom cost, or set up and costed
  // does not, so a part whose bodies are all settled shows the weldment page with its dashboard.
  int count = 0;
  // With three bodies, one excluded, one at a custom cost and one ready and costed, the count
  // stays 0 and OnPartChanged fires RunGeneral. If the third lacks its total cost the count is 1
  // and the multiselect page comes up.
  for (BodyInterface* body : configuration->GetBodies()) {
    if (!body || body->IsExcluded() || body->HasCustomCost()) continue;
    if (body->IsReadyForCosting(nullptr) && body->HasTotalCost()) continue;
    ++count;
  }
  return count > 0;
}

// One component document is enough. The assembly must not be null; OnAssemblyChanged checks it
// before calling.
bool TaskpaneOptionsDialog::iHasSelectableComponents(AssemblyInterface* assembly) {
  ComponentDocumentList components;
  assembly->CollectComponentDocuments(components, nullptr);
  return !components.empty();
}

void TaskpaneOptionsDialog::OnPartChanged(PartInterface* part) {
  if (!part) return;
  try {
    const CComPtr<Morvhost::IModelDocument> document = HostDocumentOf(part);
    // Deferral is tested before the active body, so a deferred part shows the quick view whatever
    // body is active.
    if (part->IsCostingDeferred(document)) {
      Fire(ShowQuickView);
    } else if (BodyInterface* body = part->GetActiveBody()) {
      switch (body->GetBodyType()) {
        case 0: Fire(RunSheetMetal); break;
        case 1:
        case 3:
        case 4:
        case 5:
        case 6: Fire(RunMachining); break;
        default: break;  // a custom cost (2) keeps the page shown
      }
    } else {
      Fire(iHasSelectableBodies(part) ? RunMultiSelect : RunGeneral);
    }
    // Read after the event, so the part goes to the page just shown. If Fire throws, no page gets
    // the part.
    if (m_currentPage) m_currentPage->AttachPart(part);
  } catch (...) {
    // A failing page or transition must not end the host's event.
  }
}

void TaskpaneOptionsDialog::OnAssemblyChanged(AssemblyInterface* assembly) {
  if (!assembly) return;
  try {
    if (assembly->IsComponentWalkSkipped()) {
      Fire(ShowQuickView);
    } else if (iHasSelectableComponents(assembly)) {
      Fire(RunMultiSelect);
      // Comes after the transition, which has marked the dashboard hidden. HideUpdateNotice then
      // leaves the dashboard hidden and lays out the children again, giving the strip's height
      // back to the page.
      if (m_container && m_container->IsUpdatePending()) m_container->HideUpdateNotice();
    } else {
      Fire(RunGeneral);
    }
    if (m_currentPage) m_currentPage->LoadAssembly(assembly);
  } catch (...) {
  }
}

void TaskpaneOptionsDialog::ForwardMouseWheel(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_machine.GetCurrentState() == MultiSelect && m_multiselect) {
    m_multiselect->ForwardMouseWheel(message, wParam, lParam);
    return;
  }
  CWnd* page = iWindowOf(m_machine.GetCurrentState());
  // SendMessage calls the window procedure directly and bypasses the message queue, so the
  // forwarded wheel does not run into the hook again.
  if (IsWindowObject(page)) ::SendMessageW(page->GetSafeHwnd(), message, wParam, lParam);
}

void TaskpaneOptionsDialog::OnSize(UINT nType, int cx, int cy) {
  // Sizing a scroll view can change its scroll bars and so send another WM_SIZE from within this
  // one. The nested call is dropped; the client area is read after the base class has finished.
  if (m_bInSize) return;
  m_bInSize = true;
  CFormView::OnSize(nType, cx, cy);
  CRect client;
  GetClientRect(&client);
  // Hidden pages are sized too, so a transition can show one without laying it out first.
  for (CWnd* wnd : {GetSheetMetalWindow(), static_cast<CWnd*>(m_machining.get()), static_cast<CWnd*>(m_weldment.get()),
                    static_cast<CWnd*>(m_multiselect.get()),
                    static_cast<CWnd*>(m_quickView.get())})
    if (IsWindowObject(wnd)) wnd->MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
  m_bInSize = false;
}

// Nothing is erased because OnPaint fills the whole client area; erasing first would add flicker.
BOOL TaskpaneOptionsDialog::OnEraseBkgnd(CDC* /*pDC*/) { return FALSE; }

void TaskpaneOptionsDialog::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillRect(&client, &m_brush);
}

}  // namespace Weldment
