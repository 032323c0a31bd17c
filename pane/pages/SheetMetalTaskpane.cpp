// The task pane page of a sheet-metal body.
#include "pages/SheetMetalTaskpane.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <vector>

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "MessageDialog.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateManagerInterface.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrjInterface.h"
#include "boxes/CostingMethodDialog.h"
#include "boxes/ValueBoxes.h"
#include "material/MaterialDialog.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvcDrawItemInterface.h"
#include "mvcMaterialDataInterface.h"
#include "mvcSurfaceAreaDataInterface.h"
#include "mvuTextHelpers.h"
#include "online/dlgCheckMyMVUpdates_c.h"
#include "pages/ProtectedTemplateCopy.h"
#include "pages/SheetMetalPageMath.h"
#include "sheetmetal/BBoxNestPreviewDialog.h"
#include "sheetmetal/BBoxNestingDialog.h"
#include "sheetmetal/BlankSizeDialog.h"
#include "templates/CostingTemplateDialog.h"
#include "ui/WinUser.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CPaintDC.h"

namespace Weldment {

namespace {

// Runs the page on which a sheet-metal body is costed. Create builds the boxes and subscribes to
// their events; AttachPart then takes the part's active body and its template, and the iRefresh
// methods copy the body's state into the boxes. An edit runs the other way: a handler reads its
// box, compares it with the stored value, writes the body or its data and has the body
// recalculated. The Apply methods set a control and call the same handler. m_body and
// m_templateRef carry the state between them; both can be null, and the template must be fetched
// again after the body changes it.
constexpr double kSheetMetalEpsilon = 1e-8;
constexpr int kTemplateEdit = 3127;
constexpr int kTemplateOnlineExtra = 3418;
constexpr int kSheetMetalClassList = 3011;
constexpr int kSheetMetalMaterialList = 3013;
constexpr int kSheetMetalThicknessList = 3016;
constexpr int kSheetMetalCostEdit = 3140;
constexpr int kSheetMetalCostReset = 3022;
constexpr int kSheetMetalSetMaterial = 3222;
// The notice of a material the template has no price for at the sheet's thickness.
constexpr uint32_t kMaterialNotPricedText = 3951;
constexpr int kThicknessMarker = 3049;
constexpr int kBoundingBoxOffsetEdit = 3060;
constexpr int kCustomWidthEdit = 3068;
constexpr int kCustomLengthEdit = 3070;
constexpr int kCustomAreaEdit = 3073;
constexpr int kNestingFirstEdit = 3341;
constexpr int kNestingSecondEdit = 3343;
constexpr int kNestingPreview = 3344;
constexpr int kMarkupHeaderCheck = 668;

// The page the message hook serves, needed as a global because a hook procedure receives no
// pointer of the caller's. Create sets it, so the page made last wins; OnPageDestroy and the
// destructor clear it if it is still their own.
SheetMetalTaskpane* g_sheetMetalPage = nullptr;
// One hook for the thread, shared by successive pages and removed by the page that is current when
// its window goes.
HHOOK g_sheetMetalHook = nullptr;

// The tolerance is absolute. A handler that finds no difference leaves the body alone, which stops
// a value merely written back to its box from starting a recalculation. NaN compares as no
// difference, so callers must test for it first.
bool Differs(double a, double b) { return std::fabs(a - b) > kSheetMetalEpsilon; }

// Visible here includes the ancestors: a box with its own visible style on a hidden page answers
// false.
bool IsShown(const CWnd* wnd) { return wnd && wnd->GetSafeHwnd() && ::IsWindowVisible(wnd->GetSafeHwnd()); }

// Null for a box whose window was not made, so a failed box needs no separate check at the places
// that look up its controls.
CWnd* ItemOf(const CWnd* box, int id) { return IsMade(box) ? box->GetDlgItem(id) : nullptr; }

// The page itself counts as inside, which is why the hook also tests that the message is not for
// the page's own window.
bool SheetMetalInsidePage(HWND window, HWND page) {
  for (HWND w = window; w; w = ::GetParent(w))
    if (w == page) return true;
  return false;
}

// The box holding `window`: its ancestor whose parent is the page.
HWND BoxOf(HWND window, HWND page) {
  // Null when the climb runs out of parents, which is also the result for the page window itself.
  for (HWND w = window; w; w = ::GetParent(w))
    if (::GetParent(w) == page) return w;
  return nullptr;
}

// A WH_GETMESSAGE hook can't remove a message, it can only change it. Message 0 is WM_NULL, which
// the thread still dispatches but which windows ignore.
void NullMessage(MSG* msg) {
  msg->message = 0;
  msg->wParam = 0;
  msg->lParam = 0;
}

// The wheel scrolls the page unless it is over a combo box; Tab and Shift+Tab move between the boxes when
// the focus would wrap inside one.
LRESULT CALLBACK SheetMetalPageMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  MSG* msg = reinterpret_cast<MSG*>(lParam);
  SheetMetalTaskpane* page = g_sheetMetalPage;
  // Both pages share one rectangle under the switcher: only the page shown takes the input.
  if (code >= 0 && wParam == PM_REMOVE && msg && page && page->GetSafeHwnd() && ::IsWindowVisible(page->GetSafeHwnd())) {
    const HWND pageWnd = page->GetSafeHwnd();
    if (msg->message == WM_MOUSEWHEEL) {
      char16_t className[256] = {};
      ::GetClassNameW(msg->hwnd, className, 255);
      // The wheel message may be addressed to a window elsewhere, so the cursor position in lParam
      // decides whether the page scrolls.
      RECT r{};
      ::GetWindowRect(pageWnd, &r);
      // The casts to short keep the sign: on a monitor left of the primary one, a low word of
      // 0xFF9C must read as -100, not 65436.
      const POINT pt{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
      const bool inside = pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
      if (CString(className).CompareNoCase(u"ComboBox") != 0 && inside) {
        ::SendMessageW(pageWnd, WM_MOUSEWHEEL, msg->wParam, msg->lParam);
        // Emptied after the page has had it; otherwise the window first addressed would handle the
        // same wheel turn again.
        NullMessage(msg);
      }
    } else if (msg->message == WM_KEYUP && msg->wParam == VK_TAB && SheetMetalInsidePage(msg->hwnd, pageWnd) &&
               msg->hwnd != pageWnd) {
      // The high bit of GetKeyState is set while the key is down.
      const bool backward = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
      const HWND dialog = ::GetParent(msg->hwnd);
      CWnd* dialogWnd = CWnd::FromHandle(dialog);
      // Asked from null, the dialog answers its first tab stop, which serves below as the mark of
      // having wrapped.
      CWnd* firstWnd = dialogWnd ? dialogWnd->GetNextDlgTabItem(nullptr, FALSE) : nullptr;
      CWnd* nextWnd =
          dialogWnd ? dialogWnd->GetNextDlgTabItem(CWnd::FromHandle(msg->hwnd), backward ? TRUE : FALSE) : nullptr;
      const HWND first = firstWnd ? firstWnd->GetSafeHwnd() : nullptr;
      const HWND next = nextWnd ? nextWnd->GetSafeHwnd() : nullptr;
      CWnd* box = CWnd::FromHandle(BoxOf(dialog, pageWnd));
      // With stops A, B and C and the focus on C, the next stop forward is A, the first one, so
      // the focus leaves for the neighbouring box instead of circling. A dialog without a next
      // stop is left in the same way.
      if (first == next || !next) {
        // NextBoxForTab answers null for a box outside its chain, and the focus then stays where
        // it is.
        if (mvcGroupBox* target = page->NextBoxForTab(box, backward)) {
          if (backward)
            target->FocusBoxPrevious();
          else
            target->FocusBox();
        }
      } else {
        ::PostMessageW(dialog, WM_NEXTDLGCTL, backward ? 1 : 0, 0);
      }
      // The key is used up on either path, even when there was no box to go to.
      NullMessage(msg);
    }
  }
  // Passed on in every case, including negative codes, so that other hooks on the thread keep
  // working.
  return ::CallNextHookEx(g_sheetMetalHook, code, wParam, lParam);
}

// Drains a template reader into a vector; a null reader gives an empty one. One record is reused
// for each read, so a field that ReadNext leaves untouched keeps the value of the row before.
// Exceptions pass through, which is why the callers wrap the call in a try block.
template <class Record, class Reader>
std::vector<Record> ReadAll(Reader reader) {
  std::vector<Record> rows;
  if (!reader) return rows;
  Record row{};
  while (reader->ReadNext(row)) rows.push_back(row);
  return rows;
}

}  // namespace

IMPLEMENT_DYNAMIC(SheetMetalTaskpane, TaskpanePageView)

SheetMetalTaskpane::SheetMetalTaskpane(HINSTANCE resourceModule, PaneShellInterface* shell)
    : TaskpanePageView(kTemplateId), m_hResources(resourceModule), m_shell(shell) {
  // Red, green and blue are the same byte here, so the colour does not depend on the byte order of
  // COLORREF.
  m_backgroundBrush.CreateSolidBrush(0xF7F7F7);
}

SheetMetalTaskpane::~SheetMetalTaskpane() {
  // The window goes first, while the box objects whose windows are its children still exist; the
  // members are released after it.
  if (GetSafeHwnd()) DestroyWindow();
  if (g_sheetMetalPage == this) g_sheetMetalPage = nullptr;
  m_layout.reset();
  m_templateRef.reset();
  m_markup.reset();
  m_quantity.reset();
  m_nesting.reset();
  m_blankSize.reset();
  m_material.reset();
  m_prompt.reset();
  m_template.reset();
  m_costingMethod.reset();
}

// The page made last whose window still exists, or null. It need not be the one on show.
SheetMetalTaskpane* SheetMetalTaskpane::GetCurrentPage() { return g_sheetMetalPage; }

// Makes the object alone. The page has no window, boxes or subscriptions until Create runs.
std::unique_ptr<SheetMetalPageInterface> MakeSheetMetalPage(HINSTANCE resourceModule, PaneShellInterface* shell) {
  return std::make_unique<SheetMetalTaskpane>(resourceModule, shell);
}

COLORREF SheetMetalTaskpane::PageBackColour() const {
  const auto drawItem = GetDrawItem();
  // Without the owner-draw service the page is black, as the host paints an unknown colour.
  return drawItem ? mvcColorRefFromArgb(drawItem->GetHostColor3()) : 0;
}

CString SheetMetalTaskpane::iText(UINT id) const { return PaneText(m_hResources, id); }

// Answers 0 only when the form itself can't be made. A box that fails is left without a window and
// the page still answers 1, so the other methods must test IsMade on a box before they use it.
int SheetMetalTaskpane::Create(CWnd* parentWindow) {
  mvuResourceScope scope(m_hResources);
  if (!CFormView::Create(parentWindow, kTemplateId, 0x41200000, CRect(0, 0, 0, 0))) return 0;
  g_sheetMetalPage = this;
  ShowWindow(SW_SHOW);
  // Made before the boxes, because each of them is handed the layout's raw pointer as it is
  // created. The page must keep m_layout alive for as long as the boxes may use it.
  m_layout = std::make_shared<mvcClientTaskpaneLayoutManager>(this);
  // Creates one box, sets whether it shows and joins it to the layout. On false the box object
  // stays but has no window, so any further set-up of that box hangs on the result.
  auto make = [&](auto& box, bool shown) {
    if (!box->CreateBox(this)) return false;
    box->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    box->SetLayoutManager(m_layout.get());
    return true;
  };
  m_costingMethod = std::make_shared<CostingMethodDialog>(false, m_hResources);
  if (make(m_costingMethod, true)) m_costingMethod->FillMethods(0);
  m_template = std::make_shared<CostingTemplateDialog>(m_hResources);
  make(m_template, true);
  m_prompt = std::make_unique<MessageDialog>();
  // This box is created through the module helper with its template id, not through the lambda
  // above. It starts hidden; AttachPart shows it when the engine has no data loaded.
  if (CreateBoxFromModule(*m_prompt, m_hResources, kPromptTemplateId, this)) {
    m_prompt->ShowWindow(SW_HIDE);
    m_prompt->SetLayoutManager(m_layout.get());
    m_prompt->SetWindowPos(nullptr, 0, 0, 0, m_prompt->GetHeaderHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_prompt->SetWindowText(iText(3016));
    m_prompt->SetMessage(iText(3375));
    m_prompt->SetButtonText(iText(3020));
    m_prompt->SetMode(1);
  }
  m_material = std::make_shared<MaterialDialog>(m_hResources);
  make(m_material, true);
  m_blankSize = std::make_shared<BlankSizeDialog>(m_hResources);
  make(m_blankSize, true);
  m_nesting = std::make_shared<BBoxNestingDialog>(m_hResources);
  if (make(m_nesting, true)) m_nesting->SetExpanded(true);
  m_quantity = std::make_shared<TaskpaneQuantityDialog>(m_hResources);
  make(m_quantity, true);
  m_markup = std::make_shared<TaskpaneMarkupDiscountDialog>(m_hResources);
  if (make(m_markup, true)) {
    m_markup->AddHeaderCheckBox(kMarkupHeaderCheck);
    m_markup->SetExpanded(false);
  }
  // Comes after the last box object is made, since iSubscribe uses the box pointers without
  // testing them. It also keeps the handlers quiet while the boxes are being set up.
  iSubscribe();
  iFillTemplateList(true);
  m_layout->Arrange();
  // Without an attached body this returns at once; with one it brings the allowance field and the
  // stored percentage into line.
  iOnAllowanceChanged();
  // Limited to this thread, and installed only when no earlier page left one in place. The hook
  // reads g_sheetMetalPage, which is set above.
  if (!g_sheetMetalHook) g_sheetMetalHook = ::SetWindowsHookExW(WH_GETMESSAGE, SheetMetalPageMessageHook, nullptr, ::GetCurrentThreadId());
  return 1;
}

// Joins the events of the boxes to the page's handlers. The flag stops a second call from adding
// every handler twice, which would run each edit twice. A line added here needs its counterpart in
// iUnsubscribe.
void SheetMetalTaskpane::iSubscribe() {
  if (m_bSubscribed) return;
  m_bSubscribed = true;
  using P = SheetMetalTaskpane;
  m_costingMethod->MethodChanged += std::make_pair(this, &P::iOnCostingMethodChanged);
  m_template->EditTemplateClicked += std::make_pair(this, &P::iOnEditTemplate);
  m_template->TemplateChanged += std::make_pair(this, &P::iOnCostingTemplateChanged);
  m_template->TemplateListNeeded += std::make_pair(this, &P::iFillTemplateList);
  m_prompt->ButtonClicked += std::make_pair(this, &P::iOnStartCosting);
  m_material->MaterialClassChanged += std::make_pair(this, &P::iOnMaterialClassChanged);
  m_material->MaterialChanged += std::make_pair(this, &P::iOnMaterialChanged);
  m_material->MaterialCostEdited += std::make_pair(this, &P::iOnMaterialCostEdited);
  m_material->MaterialCostReset += std::make_pair(this, &P::iOnMaterialCostReset);
  m_material->ThicknessChanged += std::make_pair(this, &P::iOnThicknessChanged);
  m_material->SetMaterialRequested += std::make_pair(this, &P::iOnApplyMaterialToModel);
  m_blankSize->BlankSizeTypeChanged += std::make_pair(this, &P::iOnBlankSizeTypeChanged);
  m_blankSize->BoundingBoxOffsetChanged += std::make_pair(this, &P::iOnBoundingBoxOffsetChanged);
  m_blankSize->FlatPatternOffsetChanged += std::make_pair(this, &P::iOnFlatPatternOffsetChanged);
  m_blankSize->CustomBlankWidthChanged += std::make_pair(this, &P::iOnCustomSheetWidthChanged);
  m_blankSize->CustomBlankLengthChanged += std::make_pair(this, &P::iOnCustomSheetLengthChanged);
  m_blankSize->CustomBlankAreaChanged += std::make_pair(this, &P::iOnCustomAreaChanged);
  m_blankSize->PreviewToggled += std::make_pair(this, &P::iOnPreviewToggled);
  m_blankSize->AreaPercentChanged += std::make_pair(this, &P::iOnAllowanceChanged);
  m_blankSize->BlankModeChosen += std::make_pair(this, &P::iOnStockTypeOneChosen);
  m_blankSize->SheetModeChosen += std::make_pair(this, &P::iOnStockTypeTwoChosen);
  m_blankSize->SheetSizeChanged += std::make_pair(this, &P::iOnSheetSizeChosen);
  m_nesting->FirstDistanceChanged += std::make_pair(this, &P::iOnNestingGapXChanged);
  m_nesting->SecondDistanceChanged += std::make_pair(this, &P::iOnNestingGapYChanged);
  m_nesting->PreviewRequested += std::make_pair(this, &P::iOnNestingPreview);
  // Choosing the option group as a whole counts as choosing mode 0, so it shares the handler of
  // the first option.
  m_nesting->OptionGroupChosen += std::make_pair(this, &P::iOnRotationMode0);
  m_nesting->Option0Chosen += std::make_pair(this, &P::iOnRotationMode0);
  m_nesting->Option1Chosen += std::make_pair(this, &P::iOnRotationMode1);
  m_nesting->Option2Chosen += std::make_pair(this, &P::iOnRotationMode2);
  m_quantity->TotalQuantityChanged += std::make_pair(this, &P::iOnTotalQuantityChanged);
  m_quantity->LotSizeChanged += std::make_pair(this, &P::iOnLotSizeChanged);
  m_markup->MarkupTypeChanged += std::make_pair(this, &P::iOnMarkUpTypeChanged);
  m_markup->MarkupPercentChanged += std::make_pair(this, &P::iOnMarkUpPercentChanged);
  m_markup->MarkupToggled += std::make_pair(this, &P::iOnMarkUpAppliedChanged);
}

// Takes back exactly the pairs iSubscribe added. The flag is set only after the boxes exist, so
// when it is false this leaves the possibly null box pointers alone.
void SheetMetalTaskpane::iUnsubscribe() {
  if (!m_bSubscribed) return;
  m_bSubscribed = false;
  using P = SheetMetalTaskpane;
  m_costingMethod->MethodChanged -= std::make_pair(this, &P::iOnCostingMethodChanged);
  m_template->EditTemplateClicked -= std::make_pair(this, &P::iOnEditTemplate);
  m_template->TemplateChanged -= std::make_pair(this, &P::iOnCostingTemplateChanged);
  m_template->TemplateListNeeded -= std::make_pair(this, &P::iFillTemplateList);
  m_prompt->ButtonClicked -= std::make_pair(this, &P::iOnStartCosting);
  m_material->MaterialClassChanged -= std::make_pair(this, &P::iOnMaterialClassChanged);
  m_material->MaterialChanged -= std::make_pair(this, &P::iOnMaterialChanged);
  m_material->MaterialCostEdited -= std::make_pair(this, &P::iOnMaterialCostEdited);
  m_material->MaterialCostReset -= std::make_pair(this, &P::iOnMaterialCostReset);
  m_material->ThicknessChanged -= std::make_pair(this, &P::iOnThicknessChanged);
  m_material->SetMaterialRequested -= std::make_pair(this, &P::iOnApplyMaterialToModel);
  m_blankSize->BlankSizeTypeChanged -= std::make_pair(this, &P::iOnBlankSizeTypeChanged);
  m_blankSize->BoundingBoxOffsetChanged -= std::make_pair(this, &P::iOnBoundingBoxOffsetChanged);
  m_blankSize->FlatPatternOffsetChanged -= std::make_pair(this, &P::iOnFlatPatternOffsetChanged);
  m_blankSize->CustomBlankWidthChanged -= std::make_pair(this, &P::iOnCustomSheetWidthChanged);
  m_blankSize->CustomBlankLengthChanged -= std::make_pair(this, &P::iOnCustomSheetLengthChanged);
  m_blankSize->CustomBlankAreaChanged -= std::make_pair(this, &P::iOnCustomAreaChanged);
  m_blankSize->PreviewToggled -= std::make_pair(this, &P::iOnPreviewToggled);
  m_blankSize->AreaPercentChanged -= std::make_pair(this, &P::iOnAllowanceChanged);
  m_blankSize->BlankModeChosen -= std::make_pair(this, &P::iOnStockTypeOneChosen);
  m_blankSize->SheetModeChosen -= std::make_pair(this, &P::iOnStockTypeTwoChosen);
  m_blankSize->SheetSizeChanged -= std::make_pair(this, &P::iOnSheetSizeChosen);
  m_nesting->FirstDistanceChanged -= std::make_pair(this, &P::iOnNestingGapXChanged);
  m_nesting->SecondDistanceChanged -= std::make_pair(this, &P::iOnNestingGapYChanged);
  m_nesting->PreviewRequested -= std::make_pair(this, &P::iOnNestingPreview);
  m_nesting->OptionGroupChosen -= std::make_pair(this, &P::iOnRotationMode0);
  m_nesting->Option0Chosen -= std::make_pair(this, &P::iOnRotationMode0);
  m_nesting->Option1Chosen -= std::make_pair(this, &P::iOnRotationMode1);
  m_nesting->Option2Chosen -= std::make_pair(this, &P::iOnRotationMode2);
  m_quantity->TotalQuantityChanged -= std::make_pair(this, &P::iOnTotalQuantityChanged);
  m_quantity->LotSizeChanged -= std::make_pair(this, &P::iOnLotSizeChanged);
  m_markup->MarkupTypeChanged -= std::make_pair(this, &P::iOnMarkUpTypeChanged);
  m_markup->MarkupPercentChanged -= std::make_pair(this, &P::iOnMarkUpPercentChanged);
  m_markup->MarkupToggled -= std::make_pair(this, &P::iOnMarkUpAppliedChanged);
}

// Handlers come off first so that a closing box can't call into the page. The hook is removed only
// by the page it currently serves; if a newer page has taken over, hook and pointer stay with that
// one.
void SheetMetalTaskpane::OnPageDestroy() {
  iUnsubscribe();
  if (g_sheetMetalPage == this) {
    if (g_sheetMetalHook) ::UnhookWindowsHookEx(g_sheetMetalHook);
    g_sheetMetalHook = nullptr;
    g_sheetMetalPage = nullptr;
  }
}

// ---- services ----

void SheetMetalTaskpane::iSendUsage(const char16_t* text) {
  // A missing bridge is shown to the user as a registration problem, but the caller's edit goes on
  // regardless.
  if (CostingAppBridgeInterface* bridge = GetPaneBridge())
    bridge->SendUsageText(CString(text));
  else
    ShowRegistrationProblem();
}

// Silent without an engine, unlike the methods that need one to finish their work.
void SheetMetalTaskpane::iRefreshHost() {
  if (const auto engine = GetWeldmentPrj()) engine->RefreshHost();
}

void SheetMetalTaskpane::iNotice(POINT screen, UINT textId) { ShowPaneNotification(screen, iText(textId), CString()); }

void SheetMetalTaskpane::iNoticeAtField(CWnd* box, int fieldId, UINT textId) {
  iNotice(ScreenTopLeft(ItemOf(box, fieldId)), textId);
}

// Answers 0 for English and 1 for metric templates, and -1 when there is no template or reading it
// throws. Callers treat -1 as neither: no thickness list is filled and no template limit holds for
// the offsets.
int SheetMetalTaskpane::iTemplateUnits() {
  if (!m_templateRef) return -1;
  mvcTemplateInfo info;
  try {
    m_templateRef->GetTemplateInfo(info);
  } catch (...) {
    return -1;
  }
  return info.units;
}

void SheetMetalTaskpane::iShowDashboard(bool show) {
  if (!m_shell) {
    ShowRegistrationProblem();
    return;
  }
  if (show) {
    // A visible results area is left as it is and not opened a second time.
    if (!m_shell->IsUpdateResultsVisible()) m_shell->ShowDashboard(true);
  } else {
    m_shell->ShowDashboard(false);
  }
  // The hidden mark is set on both paths and before the areas are arranged, so the arrangement
  // works with the new state.
  m_shell->SetDashboardHidden(!show);
  m_shell->ArrangePaneAreas();
}

// ---- loading ----

void SheetMetalTaskpane::AttachPart(PartInterface* part) {
  // A null part is ignored, and the page stays on the part it had.
  if (!part) return;
  m_part = part;
  // Null when the active body is of another kind. The dashboard and the prompt are still set
  // below, but the boxes are not refilled.
  m_body = dynamic_cast<SheetMetalBodyInterface*>(part->GetActiveBody());
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return;
  }
  // Dashboard and prompt take turns: with data loaded the dashboard shows and the prompt hides,
  // without data it is the reverse.
  const bool loaded = engine->IsDataLoaded();
  iShowDashboard(loaded);
  if (IsMade(m_prompt.get())) {
    m_prompt->ShowWindow(loaded ? SW_HIDE : SW_SHOW);
    if (!loaded) m_prompt->EnableWindow(TRUE);
  }
  if (!m_body) {
    if (m_layout) m_layout->Arrange();
    return;
  }
  m_body->ApplyTemplateNumberFormat();
  m_templateRef = m_body->GetSheetMetalTemplate();
  // Without a template the boxes can't be filled, so they keep what they showed and only the
  // layout is brought up to date.
  if (!m_templateRef) {
    if (m_layout) m_layout->Arrange();
    return;
  }
  mvcTemplateInfo info;
  try {
    m_templateRef->GetTemplateInfo(info);
  } catch (...) {
  }
  // A protected copy can't be opened in the template editor, so its edit button is off.
  EnableItem(m_template.get(), kTemplateEdit, !info.protected_copy);
  if (IsMade(m_markup.get())) {
    int show = 0;
    double discount = 0.0;
    int discountType = 0;
    try {
      show = m_templateRef->GetMarkupDiscountShow();
      discount = m_templateRef->GetMarkupDiscount();
      discountType = m_templateRef->GetMarkupDiscountType();
    } catch (...) {
    }
    // The value 1 closes and disables the panel; any other, including the 0 left by a failed read,
    // opens it with the template's markup. That markup is only a first display, because
    // iRefreshMarkupBox further down puts the body's own type, percentage and switch in its place.
    if (show == 1) {
      m_markup->SetExpanded(false);
      m_markup->EnableWindow(FALSE);
    } else {
      m_markup->EnableWindow(TRUE);
      m_markup->SetMarkupEnabled(true);
      m_markup->SetExpanded(true);
      m_markup->SetMarkupPercent(discount);
      m_markup->SelectMarkupType(discountType);
    }
  }
  iRefreshTemplateBox();
  // The material box comes before the blank box. iRefreshBlankSizeBox sets the weight again once
  // the stock mode is known, so the other order would lose that later weight.
  iRefreshMaterialBox();
  iRefreshBlankSizeBox();
  // Must follow iRefreshBlankSizeBox, which enables the nesting box for sheet stock and disables
  // it otherwise; this test relies on that state.
  if (IsMade(m_nesting.get()) && m_nesting->IsWindowEnabled()) iRefreshNestingBox();
  iRefreshMarkupBox();
  iRefreshQuantityBox();
  if (IsMade(m_costingMethod.get())) m_costingMethod->SelectMethod(m_body->GetBodyType());
  // An online template hides the markup and locks the material box. For other templates the markup
  // shows only if the template gives detailed costing data.
  if (m_body->UsesOnlineTemplate()) {
    if (IsMade(m_markup.get())) m_markup->ShowWindow(SW_HIDE);
    if (IsMade(m_material.get())) m_material->EnableWindow(FALSE);
  } else if (IsMade(m_markup.get())) {
    m_markup->ShowWindow(info.show_detailed_costing_data ? SW_SHOW : SW_HIDE);
  }
  if (m_layout) m_layout->Arrange();
}

// The switcher calls it when the page becomes the current one.
void SheetMetalTaskpane::RefreshMaterialLink() { OnPageActivated(); }

void SheetMetalTaskpane::OnPageActivated() {
  if (!IsMade(m_material.get())) return;
  // The material lists are read again on each activation, while the button is refreshed even when
  // there is no body or template.
  if (m_body && m_templateRef) iRefreshMaterialBox();
  m_material->RefreshSetMaterialButton();
}

void SheetMetalTaskpane::iFillTemplateList(bool refresh) {
  if (!IsMade(m_template.get())) return;
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return;
  }
  std::list<CString> files;
  // The files on disk are listed unless the engine's status byte is set and the body uses an
  // online template. In that case only a box already in online mode is refilled, and it gets the
  // empty list.
  if (engine->GetStatusByte() == 0 || !m_body || !m_body->UsesOnlineTemplate()) {
    engine->GetTemplateFiles(u"mrvcts", files);
    m_template->FillTemplateList(files, refresh);
  } else if (m_template->IsOnlineMode()) {
    m_template->FillTemplateList(files, refresh);
  }
}

void SheetMetalTaskpane::iRefreshTemplateBox() {
  if (!m_body || !IsMade(m_template.get())) return;
  const bool online = m_body->UsesOnlineTemplate();
  // The list is filled before the selection is made, since the body's template has to be among the
  // entries to be found.
  iFillTemplateList(true);
  m_template->SelectTemplate(m_body->GetTemplatePath());
  const auto engine = GetWeldmentPrj();
  // The box's online mode is left alone while the engine's status byte is 0.
  if (engine && engine->GetStatusByte() != 0) m_template->SetOnlineMode(online);
}

void SheetMetalTaskpane::iFillThicknessList(int materialId) {
  if (!m_templateRef || !IsMade(m_material.get())) return;
  try {
    // English templates list gauges and metric ones list thicknesses. For other units, or when the
    // read throws, the list stays as it is.
    const int units = iTemplateUnits();
    if (units == 0)
      m_material->SetGauges(ReadAll<mvcEnglishThicknessInfo>(m_templateRef->GetMaterialGauges(materialId)));
    else if (units == 1)
      m_material->SetThicknesses(ReadAll<mvcMetricThicknessInfo>(m_templateRef->GetMaterialThicknesses(materialId)));
  } catch (...) {
  }
}

// Tells whether the template has a row at this thickness, to within 1e-5. It is more than a
// question: for a metric template it also writes the row's id and value back into the body's
// material data. A thickness of 0.0598 matches a gauge of 0.0598 but not one of 0.0478.
bool SheetMetalTaskpane::iIsMaterialCostFromTemplate(double thickness) {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !m_templateRef) return false;
  // Starts at -1, which no real thickness comes near, so a failed read or an unknown unit answers
  // false.
  double priced = -1.0;
  try {
    const int units = iTemplateUnits();
    if (units == 0) {
      if (auto gauge = m_templateRef->GetMaterialGauge(data->GetMaterialId(), data->GetThicknessId()))
        priced = gauge->actual_thickness;
      else
        priced = data->GetGaugeThickness();
    } else if (units == 1) {
      if (auto metric = m_templateRef->GetMaterialThickness(data->GetMaterialId(), data->GetThicknessId())) {
        priced = metric->value;
        data->SetThicknessId(metric->id);
        data->SetMetricThickness(metric->value);
      }
    }
  } catch (...) {
  }
  return std::fabs(thickness - priced) < 1e-5;
}

void SheetMetalTaskpane::iRefreshMaterialBox() {
  if (!m_body || !m_templateRef || !IsMade(m_material.get())) return;
  mvcMaterialDataInterface* data = m_body->GetMaterialData();
  if (!data) return;
  // The lists and the cost are emptied before anything is read. If the template then fails to
  // answer, the box shows nothing rather than the rows of an earlier template.
  m_material->SetMaterialClasses({});
  m_material->SetMaterials({});
  m_material->SetThicknesses({});
  if (CWnd* cost = ItemOf(m_material.get(), kSheetMetalCostEdit)) cost->SetWindowText(u"");
  try {
    std::vector<IdNamePair> classes = ReadAll<IdNamePair>(m_templateRef->GetMaterialClasses());
    m_material->SetMaterialClasses(MaterialDialog::Records(classes.begin(), classes.end()));
  } catch (...) {
  }
  mvcTemplateInfo info;
  try {
    m_templateRef->GetTemplateInfo(info);
  } catch (...) {
  }
  // Needs the class list filled above, because it selects the class by id; it also fills in the
  // materials, the thicknesses and the price.
  iRefreshMaterialCost();
  const int mode = IsMade(m_blankSize.get()) ? m_blankSize->GetMode() : -1;
  const int type = m_body->GetSurfaceAreaData() ? m_body->GetSurfaceAreaData()->GetBlankSizeType() : 0;
  // The weight is set here for blank stock and for the two custom blank types. An unmade blank box
  // counts as mode -1, so only the type decides then.
  if (mode == 1 || type == 2 || type == 3) m_material->SetWeight(m_body->GetStockWeight(false, nullptr));
  // Comes after iRefreshMaterialCost, which would otherwise put the price back. It also enables
  // the set-material button again, which that method turns off for a material without a price.
  if (!info.show_detailed_costing_data) {
    m_material->SetMaterialCost(0.0, 1, true);
    EnableItem(m_material.get(), kSheetMetalSetMaterial, true);
  }
  m_material->ArrangeControls();
}

// Walks from class to material to thickness, selecting each and filling in those still 0 in the
// body's data, then looks up and shows the price. Since it writes defaults into the data, the
// handlers set an id to 0 and call it to have a new one chosen.
void SheetMetalTaskpane::iRefreshMaterialCost() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !m_templateRef || !IsMade(m_material.get())) return;
  mvcTemplateInfo info;
  try {
    m_templateRef->GetTemplateInfo(info);
  } catch (...) {
  }
  const double modelThickness = m_body->GetModelThickness();
  if (data->GetMaterialClassId() != 0) {
    m_material->SelectMaterialClassById(data->GetMaterialClassId());
    try {
      std::vector<IdNamePair> materials =
          ReadAll<IdNamePair>(m_templateRef->GetMaterialsOfClass(data->GetMaterialClassId()));
      m_material->SetMaterials(MaterialDialog::Records(materials.begin(), materials.end()));
      // A class chosen without a material takes the first one listed; an empty class leaves the id
      // at 0.
      if (data->GetMaterialId() == 0 && !materials.empty()) data->SetMaterialId(materials.front().first);
    } catch (...) {
    }
    if (data->GetMaterialId() != 0) {
      m_material->SelectMaterialById(data->GetMaterialId());
      iFillThicknessList(data->GetMaterialId());
    }
    // With no thickness chosen, the one nearest the model is taken. The user's price is dropped
    // with it, since it was given for another thickness; -1 stands for no price of the user's.
    if (data->GetThicknessId() == 0) {
      data->SelectNearestThickness(modelThickness);
      data->SetUserMaterialCost(-1.0);
    }
    m_material->SelectThicknessById(data->GetThicknessId());
  } else {
    // No class is chosen. The notice points at the middle of the class list's height, and is left
    // out for a protected copy.
    if (!info.protected_copy) {
      const CRect list = ItemRect(m_material.get(), kSheetMetalClassList);
      POINT at = ScreenTopLeft(ItemOf(m_material.get(), kSheetMetalClassList));
      at.y += list.Height() / 2;
      iNotice(at, 3151);
    }
    // Material and thickness depend on a class, so both lists stay off until there is one.
    EnableItem(m_material.get(), kSheetMetalMaterialList, false);
    EnableItem(m_material.get(), kSheetMetalThicknessList, false);
  }
  m_material->SetModelThickness(modelThickness);
  // The marker shows when the template has no row at the model's thickness. In metric templates
  // this call may also correct the stored thickness, so it must come before the price lookup
  // below.
  ShowItem(m_material.get(), kThicknessMarker, !iIsMaterialCostFromTemplate(modelThickness));
  double width = 0.0, length = 0.0;
  const int stockType = m_body->GetSheetStock(width, length);
  double cost = 0.0;
  try {
    // Sheet stock is priced by the size of the sheet as well as by material and thickness; other
    // stock by the last two alone.
    cost = stockType == 2
               ? m_templateRef->GetMaterialCostOfSize(width, length, data->GetMaterialId(), data->GetThicknessId())
               : m_templateRef->GetMaterialCostValue(data->GetMaterialId(), data->GetThicknessId());
  } catch (...) {
    cost = 0.0;
  }
  // Unless the user prices the sheet, its material is not priced: the figure below is no price of 0.
  const bool priced = cost > 0.0 || data->HasUserMaterialCost();
  if (m_shell && !priced) {
    m_shell->ShowStockNotice(true, kMaterialNotPricedText);
    m_bMaterialNotPricedShown = true;
  } else if (m_shell && m_bMaterialNotPricedShown) {
    // Only a notice this page raised is withdrawn, which the flag remembers.
    m_shell->ShowStockNotice(false, 0);
    m_bMaterialNotPricedShown = false;
  }
  // Written as a negation so that NaN counts as no price, just as 0 and negative values do.
  if (!(cost > 0.0)) {
    m_material->SetMaterialCost(0.0, 1, false);
    m_material->m_bResetEnabled = false;
    EnableItem(m_material.get(), kSheetMetalCostReset, false);
    EnableItem(m_material.get(), kSheetMetalCostEdit, false);
    EnableItem(m_material.get(), kSheetMetalSetMaterial, false);
    return;
  }
  EnableItem(m_material.get(), kSheetMetalCostEdit, true);
  EnableItem(m_material.get(), kSheetMetalSetMaterial, true);
  const bool overridden = data->HasUserMaterialCost();
  // The box's own flag and the button's state are changed together and must agree.
  m_material->m_bResetEnabled = overridden;
  EnableItem(m_material.get(), kSheetMetalCostReset, overridden);
  // The price is shown per sheet only for sheet stock and while the blank box shows no warning; a
  // sheet that does not fit falls back to the other display.
  const bool perSheet = stockType == 2 && IsMade(m_blankSize.get()) && !m_blankSize->IsWarningShown();
  // The user's price hides the template's: with 2.50 in the template and 3.00 from the user the
  // box shows 3.00 and can be reset, and without the latter it shows 2.50.
  m_material->SetMaterialCost(overridden ? data->GetUserMaterialCost() : cost, perSheet ? 26 : 1, false);
}

// Copies the body's stock, blank type, areas and offsets into the box. It changes controls whose
// events lead back to this page, so it works under m_bLoading, on which the preview and stock
// handlers return at once.
void SheetMetalTaskpane::iRefreshBlankSizeBox() {
  if (!m_body || !m_templateRef || !IsMade(m_blankSize.get())) return;
  const bool wasLoading = m_bLoading;
  m_bLoading = true;
  // Puts the flag back on every way out, including the early return just below. It restores the
  // former value and not false, so a call made during another load does not end that load's
  // protection.
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{m_bLoading, wasLoading};
  mvcSurfaceAreaDataInterface* blank = m_body->GetSurfaceAreaData();
  mvcMaterialDataInterface* data = m_body->GetMaterialData();
  if (!blank || !data) return;
  m_blankSize->SetPreviewChecked(m_body->IsPreviewShown());
  bool typeOne = false, typeTwo = false;
  try {
    // A stock type is offered only if the template prices it for this material and thickness. If
    // the first question throws, neither is offered.
    typeOne = m_templateRef->MaterialCostOfStockTypeExists(data->GetMaterialId(), data->GetThicknessId(), 1);
    typeTwo = m_templateRef->MaterialCostOfStockTypeExists(data->GetMaterialId(), data->GetThicknessId(), 2);
  } catch (...) {
  }
  m_blankSize->EnableBlankMode(typeOne);
  m_blankSize->EnableSheetMode(typeTwo);
  double sheetX = 0.0, sheetY = 0.0;
  int stockType = m_body->GetSheetStock(sheetX, sheetY);
  // A body with no stock chosen is shown with the first type on offer, blank before sheet. This is
  // the local value only; the body's own choice is not written here.
  if (stockType == -1) stockType = typeOne ? 1 : typeTwo ? 2 : -1;
  const auto units = GetUnitSystem();
  const int system = units ? units->GetUnitSystem() : -1;
  // Metric fields step by 1, others by 0.1.
  const double step = system == 1 ? 1.0 : 0.1;
  if (auto* page = m_blankSize->GetBoundingBoxPage()) page->SetSpinStep(step);
  if (auto* page = m_blankSize->GetFlatPatternPage()) page->SetSpinStep(step);
  if (IsMade(m_nesting.get())) m_nesting->SetSpinStep(step);
  // The box's current sheet is not the body's, so its mode is cleared before it is chosen again
  // below.
  if (typeTwo && m_blankSize->GetCurrentSheetSize() != BlankSizeDialog::SheetSize(sheetX, sheetY)) m_blankSize->ClearMode();
  if (stockType == 1) {
    m_blankSize->ChooseBlankMode();
    // The material box was refreshed before the mode was known: the blank's weight goes with the mode.
    if (IsMade(m_material.get())) m_material->SetWeight(m_body->GetStockWeight(false, nullptr));
  } else if (stockType == 2) {
    // The mode is chosen first and the sizes follow. The event this may raise is ignored because
    // m_bLoading is set.
    m_blankSize->ChooseSheetMode();
    iFillSheetSizes();
    iShowBoundingBoxSize();
  }
  // The nesting box works only on standard sheets.
  if (IsMade(m_nesting.get())) {
    m_nesting->EnableWindow(stockType == 2 ? TRUE : FALSE);
    m_nesting->SetExpanded(stockType == 2);
  }
  m_blankSize->SetPreviewChecked(m_body->IsPreviewShown());

  const int t = blank->GetBlankSizeType();
  const double p = blank->GetAreaAllowancePercent();
  const double a = m_body->GetBoundingBoxBlankArea();
  const double f = m_body->GetFlatPatternBlankArea();
  const double w = blank->GetCustomBlankWidth();
  const double l = blank->GetCustomBlankLength();
  double s = blank->GetCustomBlankArea();
  if (t == 3 && s < kSheetMetalEpsilon) {
    // A new custom area starts from the area the previous type showed.
    switch (m_previousBlankSizeType) {
      // The floor keeps the seeded area from being taken for an unset one at the next refresh,
      // which would seed it again. After a custom sheet of 2 x 3 the area starts at 6.
      case 0: s = std::max(a, kSheetMetalEpsilon); break;
      case 1: s = std::max(f, kSheetMetalEpsilon); break;
      case 2: s = std::max(l * w, kSheetMetalEpsilon); break;
      default: s = kSheetMetalEpsilon; break;
    }
    blank->SetCustomBlankArea(s);
  }
  // Lengths are divided by the factor and areas by its square. In English units 288 square inches
  // become 288 / 144 = 2 square feet; in metric 500000 square millimetres become 0.5 square
  // metres.
  const double k = sheetpage::DisplayFactor(system);
  m_blankSize->SetBlankAreas(a / (k * k), f / (k * k));
  m_blankSize->SetBlankArea(sheetpage::BlankArea(t, a, f, w, l, s, p) / (k * k));
  m_blankSize->SelectBlankSizeType(t);
  if (auto* page = m_blankSize->GetBoundingBoxPage()) page->SetValue(blank->GetBoundingBoxOffset());
  if (auto* page = m_blankSize->GetFlatPatternPage()) page->SetValue(blank->GetFlatPatternOffset());
  if (auto* page = m_blankSize->GetCustomSheetPage()) {
    page->SetWidth(w / k);
    page->SetLength(l / k);
  }
  if (auto* page = m_blankSize->GetCustomAreaPage()) page->SetArea(s / (k * k));
  m_blankSize->SetAreaPercent(p);
  // Set last, because the seeding above needs the type shown before this one.
  m_previousBlankSizeType = t;
}

void SheetMetalTaskpane::iFillSheetSizes() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !m_templateRef || !IsMade(m_blankSize.get())) return;
  std::vector<BlankSizeDialog::SheetSize> sizes;
  try {
    for (const mvcStockTypeInfo& row :
         ReadAll<mvcStockTypeInfo>(m_templateRef->GetMaterialCostSizes(data->GetMaterialId(), data->GetThicknessId())))
      sizes.emplace_back(row.x_dimension, row.y_dimension);
  } catch (...) {
  }
  // Smallest area first, with sizes of equal area kept in the template's order: 4 x 8 (32) comes
  // before 5 x 10 (50), and a 2 x 16 listed after the 4 x 8 stays after it.
  std::stable_sort(sizes.begin(), sizes.end(),
                   [](const auto& a, const auto& b) { return a.first * a.second < b.first * b.second; });
  // Runs after a failed read too, and then empties the list.
  m_blankSize->SetSheetSizes(sizes);
}

void SheetMetalTaskpane::iShowBoundingBoxSize() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return;
  const mvuVec3d& e = blank->GetBlankExtents();
  // These two lines keep the two larger of the three extents. a is the larger of X and Z, b the
  // larger of Y and whichever of X and Z is left. With X 2, Y 3 and Z 0.1 they give a = 2 and b =
  // 3, so a is not always the longer.
  double a = std::max(e.X(), e.Z());
  double b = e.Z() > e.X() ? std::max(e.Y(), e.X()) : std::max(e.Y(), e.Z());
  const auto units = GetUnitSystem();
  const int system = units ? units->GetUnitSystem() : -1;
  if (system == 0) {
    // Extents are in metres, and English units show feet: 1.5 m becomes 1.5 * 3.2808 = 4.92.
    a *= 3.2808;
    b *= 3.2808;
  }
  const CString unit = UnitSymbol(system == 0 ? 20 : 23);
  m_blankSize->SetFirstLineText(iText(3370) + u" (" + FormatNumber(12, a, 2) + u" " + unit + u" x " +
                                FormatNumber(12, b, 2) + u" " + unit + u")");
}

void SheetMetalTaskpane::iShowSheetWeight(const std::pair<double, double>& sheet) {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !m_templateRef || !IsMade(m_material.get())) return;
  double thickness = 0.0;
  try {
    // If this throws, the thickness stays 0 and so does the weight shown.
    thickness = m_templateRef->GetThicknessValue(data->GetThicknessId());
  } catch (...) {
  }
  const auto units = GetUnitSystem();
  const double k = sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1);
  // The factor brings the thickness from inches or millimetres to the sheet's feet or metres
  // before the product. A 2 mm sheet of 1 x 2 m at a density of 7850 gives 0.002 * 1 * 2 * 7850 =
  // 31.4.
  m_material->SetWeight(thickness / k * sheet.first * sheet.second * data->GetDensity());
}

// The largest gap each nesting field may hold: the sheet's own size, turned from feet or metres
// into the inches or millimetres the fields use. A 4 x 8 foot sheet allows 48 and 96. In any other
// unit system the limits are 0, so a positive gap is refused.
std::pair<double, double> SheetMetalTaskpane::iNestingLimits() {
  double x = 0.0, y = 0.0;
  if (!m_body) return {0.0, 0.0};
  m_body->GetSheetStock(x, y);
  const auto units = GetUnitSystem();
  const int system = units ? units->GetUnitSystem() : -1;
  if (system == 0) return {x * 12.0, y * 12.0};
  if (system == 1) return {x * 1000.0, y * 1000.0};
  return {0.0, 0.0};
}

// Tells whether the blank fits the body's sheet with its offset and gaps. It reads the sheet, the
// gaps and the rotation mode back from the body, so callers must store new ones first. It may also
// raise the warning in the blank box, but does not take it down; that is left to the caller.
bool SheetMetalTaskpane::iNestingFits() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return false;
  const mvuVec3d& e = blank->GetBlankExtents();
  double a = std::max(e.X(), e.Z());
  double b = e.Z() > e.X() ? std::max(e.Y(), e.X()) : std::max(e.Y(), e.Z());
  const auto units = GetUnitSystem();
  const int system = units ? units->GetUnitSystem() : -1;
  double toSheet = 1.0;  // field values (inch or mm) into the sheet's unit (feet or metres)
  if (system == 0) {
    a *= 3.2808;
    b *= 3.2808;
    // Only the offset and gaps need this factor: an offset of 3 inches becomes 3 / 12 = 0.25 feet.
    toSheet = 1.0 / 12.0;
  } else if (system == 1) {
    toSheet = 1.0 / 1000.0;
  }
  // The fit tests expect the larger side first.
  const double g = std::max(a, b), f = std::min(a, b);
  // The offset being committed has been read and accepted already; otherwise the stored one holds.
  double typed = kRefusedBoxNumber;
  // The offset is read from the edit because iOnOffsetChanged asks for the fit before it stores
  // the new value.
  if (auto* page = m_blankSize->GetBoundingBoxPage()) {
    CString text;
    if (CWnd* edit = page->GetDlgItem(kBoundingBoxOffsetEdit)) edit->GetWindowText(text);
    if (!ReadsAsBoxNumber(text, kTypedAmountRange, ShownUnitOf(0), typed)) typed = kRefusedBoxNumber;
  }
  // A reading that is not zero or more gives way to the stored offset.
  const double offset = (typed >= 0.0 ? typed : blank->GetBoundingBoxOffset()) * toSheet;
  double gx = 0.0, gy = 0.0;
  m_body->GetSheetMargins(gx, gy);
  gx *= toSheet;
  gy *= toSheet;
  double u = 0.0, v = 0.0;
  m_body->GetSheetStock(u, v);
  const int mode = m_body->GetNestingOrientation();
  // The bare footprint decides the warning, while the answer below also counts offset and gaps. A
  // blank can thus pass here without a warning and still not fit.
  if (!sheetpage::FootprintFits(g, f, u, v, mode)) m_blankSize->ShowWarning(true, iText(3353));
  return sheetpage::NestingFits(g, f, offset, gx, gy, u, v, mode);
}

void SheetMetalTaskpane::iRefreshNestingBox() {
  if (!m_body || !IsMade(m_nesting.get())) return;
  const SheetMetalNestingResult result = m_body->GetNestingResult();
  double gx = 0.0, gy = 0.0;
  m_body->GetSheetMargins(gx, gy);
  // -1 parts per sheet means there is no usable nesting. The warning's text depends on whether a
  // sheet size or a gap has been set at all.
  if (result.partsPerSheet == -1) {
    double x = 0.0, y = 0.0;
    m_body->GetSheetStock(x, y);
    const bool sized = x > 0.0 || y > 0.0 || gx > 0.0 || gy > 0.0;
    if (IsMade(m_blankSize.get())) m_blankSize->ShowWarning(true, iText(sized ? 3372 : 3353));
  } else if (IsMade(m_blankSize.get())) {
    m_blankSize->ShowWarning(false, CString());
  }
  m_nesting->SetFirstDistance(gx);
  m_nesting->SetSecondDistance(gy);
  const auto engine = GetWeldmentPrj();
  // The preview needs both a usable result and loaded data.
  EnableItem(m_nesting.get(), kNestingPreview, result.partsPerSheet != -1 && engine && engine->IsDataLoaded());
  // Material use is what the scrap leaves over: 12.5 percent scrap shows as 87.5.
  m_nesting->SetMaterialUseText(100.0 - result.scrapPercent, result.partsPerSheet);
  m_nesting->SetPartsPerSheetText(result.partsPerSheet, result.partsOnLastSheet);
  m_nesting->SetSheetCountText(result.sheetsPerLot);
  m_nesting->SetOption(m_body->GetNestingOrientation());
}

void SheetMetalTaskpane::iRefreshMarkupBox() {
  if (!m_body || !IsMade(m_markup.get())) return;
  m_markup->SelectMarkupType(m_body->GetMarkUpType());
  // The body holds the markup as a fraction, the form the box expects: 0.25 stands for 25 percent.
  m_markup->SetMarkupPercent(m_body->GetMarkUpPercent());
  m_markup->SetMarkupEnabled(m_body->IsMarkUpApplied());
}

void SheetMetalTaskpane::iRefreshQuantityBox() {
  if (!m_body || !IsMade(m_quantity.get())) return;
  m_quantity->SetTotalQuantity(m_body->GetTotalQuantity());
  m_quantity->SetLotSize(m_body->GetLotSize());
  ConfigInterface* configuration = m_body->GetConfiguration();
  // A configuration with several bodies locks the counts on this page.
  m_quantity->EnableInputs(!configuration || configuration->GetBodyCount() == 1);
}

// Opens or closes the boxes that need a usable template. The template and costing-method boxes are
// left out, so another template can still be chosen while the rest is off.
void SheetMetalTaskpane::EnableBoxes(bool enable) {
  for (mvcGroupBox* box : std::initializer_list<mvcGroupBox*>{m_markup.get(), m_quantity.get(), m_material.get(),
                                                              m_blankSize.get()}) {
    if (!IsMade(box)) continue;
    box->SetExpanded(enable);
    box->EnableWindow(enable ? TRUE : FALSE);
  }
  if (IsMade(m_nesting.get())) {
    // The nesting box opens only in sheet mode, even when the others are enabled.
    const bool sheets = enable && IsMade(m_blankSize.get()) && m_blankSize->GetMode() == 2;
    m_nesting->SetExpanded(sheets);
    m_nesting->EnableWindow(sheets ? TRUE : FALSE);
  }
  if (IsMade(m_prompt.get())) m_prompt->EnableWindow(enable ? TRUE : FALSE);
  if (m_layout) m_layout->Arrange();
}

void SheetMetalTaskpane::DownloadManufacturerTemplate(CostingTemplateDialog* templateBox,
                                                      CMVFileDownloadInternetSession* session) {
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return;
  }
  mvuResourceScope scope(m_hResources);
  // The engine's own session serves when the caller gives none.
  dlgCheckMyMVUpdates_c dialog(templateBox, session ? session : engine->GetDownloadSession(), m_hResources);
  dialog.DoModal();
}

// ---- template and costing method ----

void SheetMetalTaskpane::iOnCostingMethodChanged() {
  if (!m_body || !IsMade(m_costingMethod.get())) return;
  // Only method 1 replaces the body; any other choice changes nothing here.
  if (m_costingMethod->GetSelectedMethod() != 1) return;
  ConfigInterface* configuration = m_body->GetConfiguration();
  if (!configuration) return;
  if (IsMade(m_blankSize.get())) m_blankSize->ClearMode();
  // The body is replaced: the page must not touch it again.
  SheetMetalBodyInterface* body = m_body;
  // Cleared before the call and not after it: handlers that run while the type changes then find
  // no body and return. The local copy is kept just to name the body to replace.
  m_body = nullptr;
  configuration->ChangeBodyType(body, 1);
}

void SheetMetalTaskpane::iOnEditTemplate() {
  if (!m_body) return;
  // The path comes from a document: only an existing sheet-metal template file goes to the editor.
  const CString path = m_body->GetTemplatePath();
  std::error_code error;
  const std::filesystem::path file(path.ToUtf8());
  // The overload with an error code answers false for a path that can't be examined, where the
  // other one would throw.
  const bool regular = !path.IsEmpty() && std::filesystem::is_regular_file(file, error);
  const CString extension = CString::FromUtf8(file.extension().string());
  // Case is ignored, so a file ending in .MRVCTS is accepted too.
  if (!regular || extension.CompareNoCase(u".mrvcts") != 0) {
    iNotice(ScreenTopLeft(m_template.get()), 3445);
    return;
  }
  CostingAppBridgeInterface* bridge = GetPaneBridge();
  if (!bridge) {
    ShowRegistrationProblem();
    return;
  }
  bridge->LaunchTemplateEditor(path);
  iRefreshHost();
  iSendUsage(u"Template editor launched");
}

// Moves the body to the template chosen in the box. The body may refuse it or fall back to
// another, so its path is compared afterwards. On success everything tied to the old template is
// cleared before the body is costed again; on failure the page closes its boxes and shows the
// prompt.
void SheetMetalTaskpane::iOnCostingTemplateChanged() {
  if (!IsMade(m_template.get()) || !m_body) return;
  m_chosenTemplatePath = m_template->GetSelectedTemplate();
  // The entry with this text stands for no template, so it becomes an empty path.
  if (m_chosenTemplatePath.CompareNoCase(iText(3438)) == 0) m_chosenTemplatePath.Empty();
  // Choosing the body's present template again does not reload it; it only opens the boxes, which
  // an earlier failed choice may have closed.
  if (m_body->GetTemplatePath().CompareNoCase(m_chosenTemplatePath) == 0) {
    EnableBoxes(true);
    return;
  }
  iSendUsage(u"Costing template changed");
  const bool taken = m_body->SetTemplate(m_chosenTemplatePath, false);
  // Fetched again at once, because the old reference belongs to the template the body had before.
  m_templateRef = m_body->GetSheetMetalTemplate();
  if (!taken || m_body->GetTemplatePath().CompareNoCase(m_chosenTemplatePath) != 0) {
    // The body kept (or went back to) another template: the page waits for a usable one.
    if (!m_chosenTemplatePath.IsEmpty()) {
      // An empty choice is no error and closes the boxes without a notice.
      iNotice(ScreenTopLeft(m_template.get()), 3445);
      m_chosenTemplatePath.Empty();
    }
    EnableBoxes(false);
    if (IsMade(m_prompt.get())) m_prompt->ShowWindow(SW_SHOW);
    iShowDashboard(false);
    // The list is filled again and the selection goes back to the template the body really has.
    iFillTemplateList(true);
    m_template->SelectTemplate(m_body->GetTemplatePath());
    if (m_body->UsesOnlineTemplate() && IsMade(m_markup.get())) m_markup->ShowWindow(SW_HIDE);
    if (m_layout) m_layout->Arrange();
    return;
  }
  if (IsMade(m_prompt.get())) m_prompt->EnableWindow(TRUE);
  mvcTemplateInfo info;
  try {
    if (m_templateRef) m_templateRef->GetTemplateInfo(info);
  } catch (...) {
  }
  if (info.protected_copy) {
    EnableItem(m_template.get(), kTemplateEdit, false);
    iNotice(ScreenTopLeft(m_template.get()), 3242);
  } else if (!info.read_only && m_body->UsesOnlineTemplate()) {
    CostingAppBridgeInterface* bridge = GetPaneBridge();
    const std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
    // Body and page both let go of the template before its file is worked on. It is then loaded
    // again from the same path, so the reference has to be fetched a second time.
    m_body->ReleaseTemplate();
    m_templateRef.reset();
    // A failed protection leaves the file and the body's path as they were.
    if (manager) MakeProtectedCopy(m_chosenTemplatePath, *manager);
    m_body->SetTemplate(m_chosenTemplatePath, false);
    m_templateRef = m_body->GetSheetMetalTemplate();
  } else {
    EnableItem(m_template.get(), kTemplateEdit, true);
  }
  // The user's price, the sheet and the stock mode were chosen from the old template's rows. They
  // go before the recalculation, which would otherwise cost the body with them.
  if (mvcMaterialDataInterface* data = m_body->GetMaterialData()) data->SetUserMaterialCost(-1.0);
  m_body->ResetSheetStock();
  if (IsMade(m_blankSize.get())) m_blankSize->ClearMode();
  iRecalculateBody();
  EnableBoxes(true);
}

void SheetMetalTaskpane::iOnStartCosting() {
  if (!IsMade(m_prompt.get())) return;
  // Disabled for the length of the work, so a second click can't start it again; the last line of
  // the method turns it back on for each outcome.
  m_prompt->EnableWindow(FALSE);
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
  } else if (PartInterface* part = engine->GetCurrentPart()) {
    iShowDashboard(true);
    m_prompt->ShowWindow(SW_HIDE);
    engine->SetDataLoaded(true);
    // The tree is made once per part; a later start finds it and keeps it.
    if (!part->GetTreeView()) part->CreateCostingTree();
    if (m_body && !m_body->HasTotalCost()) {
      // A body never read from its model has no weight or blank yet: a recalculation alone leaves it at 0.
      // Either costs it once, and its announcement brings the dashboard.
      if (!m_body->UpdateFromModel(true)) m_body->Recalculate(true);
      if (m_body->UsesOnlineTemplate()) EnableItem(m_template.get(), kTemplateOnlineExtra, true);
    } else {
      // Costed before: nothing recalculates, so the dashboard just shown gets the part's figures from an
      // announcement of its own.
      part->AnnounceCosts();
    }
  }
  m_prompt->EnableWindow(TRUE);
}

// ---- material ----

void SheetMetalTaskpane::iOnMaterialClassChanged() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !IsMade(m_material.get())) return;
  const int id = m_material->GetSelectedMaterialClassId();
  // Also ends the events raised when a refresh selects the class the body already has.
  if (id == data->GetMaterialClassId()) return;
  iSendUsage(u"General material changed");
  iRefreshHost();
  data->SetMaterialClassId(id);
  // The zeros ask iRefreshMaterialCost for the first material of the new class and the thickness
  // nearest the model.
  data->SetMaterialId(0);
  data->SetThicknessId(0);
  data->SetUserMaterialCost(-1.0);
  // Must come before the recalculation, since it fills in the material and thickness ids the body
  // is costed with.
  iRefreshMaterialBox();
  // Sheet sizes are listed per material and thickness, so a sheet chosen for the old pair no
  // longer holds.
  m_body->ResetSheetStock();
  iRecalculateBody();
}

void SheetMetalTaskpane::iOnMaterialChanged() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !IsMade(m_material.get())) return;
  const int id = m_material->GetSelectedMaterialId();
  if (id == data->GetMaterialId()) return;
  iSendUsage(u"Specific material changed");
  iRefreshHost();
  data->SetMaterialId(id);
  // The class stays, but the thickness is chosen anew, as the nearest to the model among those of
  // the new material.
  data->SetThicknessId(0);
  data->SetUserMaterialCost(-1.0);
  // The user's choice is kept when the body follows the model again.
  m_body->SetMaterialUserSet(true);
  iRefreshMaterialBox();
  m_body->ResetSheetStock();
  iRecalculateBody();
}

void SheetMetalTaskpane::iOnThicknessChanged() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !IsMade(m_material.get())) return;
  const int id = m_material->GetSelectedThicknessId();
  if (id == data->GetThicknessId()) return;
  data->SetThicknessId(id);
  // A price the user gave belongs to the former thickness and is not carried over.
  data->SetUserMaterialCost(-1.0);
  iRefreshMaterialBox();
  m_body->ResetSheetStock();
  // The stock types on offer depend on the thickness as well, so the mode is cleared before the
  // body is costed.
  if (IsMade(m_blankSize.get())) m_blankSize->ClearMode();
  iRecalculateBody();
}

void SheetMetalTaskpane::iOnMaterialCostEdited(bool /*flag*/) {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !IsMade(m_material.get())) return;
  const double x = ReadBoxNumber(m_material->GetDlgItem(kSheetMetalCostEdit), kTypedAmountRange);
  if (x < 0.0) {
    // Not a cost (the reading told so at the field): the stored one comes back.
    m_material->SetMaterialCost(data->GetMaterialCost(), 1, false);
    return;
  }
  // Compared with the cost now in force, so leaving the field unchanged does not turn the
  // template's price into one of the user's. With 2.50 in force, typing 2.50 stores nothing and
  // typing 3 stores 3.
  if (!Differs(x, data->GetMaterialCost())) return;
  iSendUsage(u"Material cost overrided");
  if (Differs(x, data->GetUserMaterialCost())) {
    data->SetUserMaterialCost(x);
    iRecalculateBody();
  }
}

void SheetMetalTaskpane::iOnMaterialCostReset() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data) return;
  // -1 marks that the user gives no price, so the template's counts again.
  data->SetUserMaterialCost(-1.0);
  iRecalculateBody();
}

void SheetMetalTaskpane::iOnApplyMaterialToModel() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  // Both ids must be chosen; 0 means none, and there would be no material to give the model.
  if (!m_part || !data || data->GetMaterialClassId() == 0 || data->GetMaterialId() == 0) return;
  CString className, material, database;
  data->GetMaterialNames(className, material, database);
  m_body->SetHostMaterial(0, material, database);
}

// ---- quantity and markup ----

void SheetMetalTaskpane::iOnTotalQuantityChanged() {
  if (!m_body || !IsMade(m_quantity.get())) return;
  const int q = m_quantity->GetTotalQuantity();
  const int n = m_quantity->GetLotSize();
  if (q > 0 && q != m_body->GetTotalQuantity()) {
    SheetMetalNestingResult result = m_body->GetNestingResult();
    // The lot follows the total when the two were equal, and is cut when it would exceed the new
    // total. From a total of 100 and a lot of 20, typing 250 keeps the lot at 20 and typing 10
    // brings it down to 10.
    if (m_body->GetTotalQuantity() == m_body->GetLotSize() || q < n) {
      m_lastValidLotSize = q;
      m_body->SetLotSize(q);
      m_quantity->SetLotSize(q);
      result.needsRecompute = true;
    }
    // The result is a copy, so the changed mark has to be written back, and before the
    // recalculation that may use it.
    m_body->SetNestingResult(result);
    m_body->SetTotalQuantity(q);
    iRefreshHost();
    iRecalculateBody();
  } else if (q != m_body->GetTotalQuantity()) {
    // Reached only for a count of zero or less, since an equal count needs no action.
    m_quantity->SetTotalQuantity(m_body->GetTotalQuantity());
    TellRefusedWholeNumber(m_quantity->GetDlgItem(TaskpaneQuantityDialog::kTotalEdit), kTypedCountRange);
  }
}

void SheetMetalTaskpane::iOnLotSizeChanged() {
  if (!m_body || !IsMade(m_quantity.get())) return;
  const int q = m_quantity->GetTotalQuantity();
  const int n = m_quantity->GetLotSize();
  // A lot above the total does not reach the body; the box alone goes back to the last good lot,
  // itself limited to the total. With a total of 30, typing 40 after a lot of 12 brings back 12.
  if (q < n) {
    if (m_lastValidLotSize < 0 || m_lastValidLotSize > q) m_lastValidLotSize = q;
    m_quantity->SetLotSize(m_lastValidLotSize);
    return;
  }
  // Remembered even when it equals the body's lot, so it is there for the next refusal.
  if (n > 0) m_lastValidLotSize = n;
  if (n > 0 && n != m_body->GetLotSize()) {
    m_body->SetLotSize(n);
    iRefreshHost();
    SheetMetalNestingResult result = m_body->GetNestingResult();
    // The sheets per lot and the parts on the last sheet depend on the lot, so the nesting must be
    // computed again.
    result.needsRecompute = true;
    m_body->SetNestingResult(result);
    iRecalculateBody();
  } else if (n != m_body->GetLotSize()) {
    m_quantity->SetLotSize(m_body->GetLotSize());
    TellRefusedWholeNumber(m_quantity->GetDlgItem(TaskpaneQuantityDialog::kLotEdit), kTypedCountRange);
  }
}

void SheetMetalTaskpane::iOnMarkUpTypeChanged() {
  if (!m_body || !IsMade(m_markup.get())) return;
  m_body->SetMarkUpType(m_markup->GetMarkupType());
  // The percentage is asked for after the type has changed, and the box then agrees with the body
  // before it is costed.
  m_markup->SetMarkupPercent(m_body->GetMarkUpPercent());
  // A choice of the user's keeps the markup rules from replacing it.
  m_body->SetMarkUpEditedByUser(true);
  iRecalculateBody();
}

void SheetMetalTaskpane::iOnMarkUpPercentChanged() {
  if (!m_body || !IsMade(m_markup.get())) return;
  // NaN is the answer for text that can't be read, because any ordinary number could be a markup
  // or a discount.
  const double typed = ReadBoxNumber(m_markup->GetDlgItem(TaskpaneMarkupDiscountDialog::kPercentEdit),
                                     kMarkupPercentRange, CString(), std::numeric_limits<double>::quiet_NaN());
  if (std::isfinite(typed)) {
    const double a = typed / 100.0;
    // A typed 25 becomes 0.25. At -100 percent or less nothing would be left of the price, so such
    // a figure is refused and the stored one comes back.
    if (a > -1.0) {
      m_body->SetMarkUpType(m_markup->GetMarkupType());
      if (Differs(a, m_body->GetMarkUpPercent())) {
        m_body->SetMarkUpEditedByUser(true);
        m_body->SetMarkUpPercent(a);
        iRecalculateBody();
        return;
      }
    }
  }
  m_markup->SetMarkupPercent(m_body->GetMarkUpPercent());
}

void SheetMetalTaskpane::iOnMarkUpAppliedChanged() {
  if (!m_body || !IsMade(m_markup.get())) return;
  m_body->SetMarkUpApplied(m_markup->IsChecked());
  iRecalculateBody();
}

// ---- blank size ----

void SheetMetalTaskpane::iOnBlankSizeTypeChanged() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return;
  const int selected = m_blankSize->GetBlankSizeType();
  // Negative means no type is selected; an equal type needs no work and ends events raised by a
  // refresh.
  if (selected < 0 || selected == blank->GetBlankSizeType()) return;
  blank->SetBlankSizeType(selected);
  iRecalculateBody();
  // The refresh seeds an unset custom area from the type shown before, so m_previousBlankSizeType
  // must not be changed ahead of it.
  iRefreshBlankSizeBox();
}

void SheetMetalTaskpane::iOnBoundingBoxOffsetChanged() { iOnOffsetChanged(true); }
void SheetMetalTaskpane::iOnFlatPatternOffsetChanged() { iOnOffsetChanged(false); }

// Commits an offset in order: read and check it, test the nesting if the blank lies on a sheet,
// let the body try it, then store and recalculate. If the body refuses, the stored offset is tried
// again and the whole page reloaded. Only the bounding-box offset takes part in nesting.
void SheetMetalTaskpane::iOnOffsetChanged(bool boundingBox) {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return;
  BSizeOffsetPage* page = boundingBox ? static_cast<BSizeOffsetPage*>(m_blankSize->GetBoundingBoxPage())
                                      : static_cast<BSizeOffsetPage*>(m_blankSize->GetFlatPatternPage());
  if (!page) return;
  const double stored = boundingBox ? blank->GetBoundingBoxOffset() : blank->GetFlatPatternOffset();
  const int units = iTemplateUnits();
  // The same limits as OffsetAccepted, given to the field so that the reading can refuse the text
  // itself. On an inch template 120 exceeds 100, and the stored offset is shown again.
  const mvuNumberRange range{0.0, units == 0 ? 100.0 : units == 1 ? 1000000.0 : kMaxTypedAmount};
  const double x = page->GetValue(range);
  if (!sheetpage::OffsetAccepted(x, units)) {
    page->SetValue(stored);
    return;
  }
  if (!Differs(x, stored)) return;
  double sheetX = 0.0, sheetY = 0.0;
  const int stockType = m_body->GetSheetStock(sheetX, sheetY);
  bool fits = false;
  if (boundingBox && stockType == 2) {
    fits = iNestingFits();
    if (fits) {
      // A blank that still fits keeps its nesting but has it computed again; one that no longer
      // fits loses the result, and the nesting box is refreshed to show that.
      m_body->MarkNestingForRecompute();
      m_blankSize->ShowWarning(false, CString());
    } else {
      m_body->ResetNestingResult();
      iRefreshNestingBox();
    }
  }
  const bool accepted = boundingBox ? m_body->PreviewBoundingBoxOffset(x) : m_body->PreviewFlatPatternOffset(x);
  // On sheet stock the offset is stored even if the body does not accept the trial.
  if (accepted || stockType == 2) {
    if (boundingBox)
      blank->SetBoundingBoxOffset(x);
    else
      blank->SetFlatPatternOffset(x);
    SheetMetalNestingResult result = m_body->GetNestingResult();
    if (stockType == 2 && result.partsPerSheet != -1) {
      if (fits) result.needsRecompute = true;
      // The preview would draw the old nesting, so it is off until a new one is there.
      EnableItem(m_nesting.get(), kNestingPreview, false);
      m_body->SetNestingResult(result);
      page->SetValue(x);
    }
    iRecalculateBody();
    return;
  }
  // The body refused it: the stored offset stays and the page shows the body again.
  if (boundingBox)
    m_body->PreviewBoundingBoxOffset(stored);
  else
    m_body->PreviewFlatPatternOffset(stored);
  page->SetValue(stored);
  // Reloads every box from the body, since the trial may have touched more than this field.
  AttachPart(m_part);
}

void SheetMetalTaskpane::iOnCustomSheetWidthChanged() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  BSizeCustomSheetDialog* page = IsMade(m_blankSize.get()) ? m_blankSize->GetCustomSheetPage() : nullptr;
  if (!blank || !page) return;
  const auto units = GetUnitSystem();
  const double k = sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1);
  const double d = page->GetWidth();
  // Not a readable number: the stored width returns without a further notice here.
  if (!std::isfinite(d)) {
    page->SetWidth(blank->GetCustomBlankWidth() / k);
    return;
  }
  // Zero and negative widths are refused with a notice at the field, as the blank would have no
  // area.
  if (d < kSheetMetalEpsilon) {
    page->SetWidth(blank->GetCustomBlankWidth() / k);
    iNoticeAtField(page, kCustomWidthEdit, 3202);
    return;
  }
  // Compared in the field's own unit, so the tolerance applies to the figure the user sees.
  if (!Differs(d, blank->GetCustomBlankWidth() / k)) return;
  // The page shows feet or metres and the data holds inches or millimetres: 1.5 m is stored as
  // 1500.
  blank->SetCustomBlankWidth(d * k);
  iRecalculateBody();
  iRefreshBlankSizeBox();
}

void SheetMetalTaskpane::iOnCustomSheetLengthChanged() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  BSizeCustomSheetDialog* page = IsMade(m_blankSize.get()) ? m_blankSize->GetCustomSheetPage() : nullptr;
  if (!blank || !page) return;
  const auto units = GetUnitSystem();
  const double k = sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1);
  const double d = page->GetLength();
  // Same course as for the width: unreadable text is restored silently, a length near zero with a
  // notice.
  if (!std::isfinite(d)) {
    page->SetLength(blank->GetCustomBlankLength() / k);
    return;
  }
  if (d < kSheetMetalEpsilon) {
    page->SetLength(blank->GetCustomBlankLength() / k);
    iNoticeAtField(page, kCustomLengthEdit, 3202);
    return;
  }
  if (!Differs(d, blank->GetCustomBlankLength() / k)) return;
  // In English units a length of 4 feet is stored as 4 * 12 = 48.
  blank->SetCustomBlankLength(d * k);
  iRecalculateBody();
  iRefreshBlankSizeBox();
}

// The container's figures follow the body's announcement of its recalculation.
void SheetMetalTaskpane::iRecalculateBody() {
  if (m_body) m_body->Recalculate(true);
}

void SheetMetalTaskpane::iOnCustomAreaChanged() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  BSizeCustomAreaDialog* page = IsMade(m_blankSize.get()) ? m_blankSize->GetCustomAreaPage() : nullptr;
  if (!blank || !page) return;
  const auto units = GetUnitSystem();
  const double k = sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1);
  const double d = page->GetValue();
  if (!std::isfinite(d)) {
    // The floor keeps the field above zero even when no custom area has been stored yet.
    page->SetArea(std::max(blank->GetCustomBlankArea(), kSheetMetalEpsilon) / (k * k));
    return;
  }
  if (d < kSheetMetalEpsilon) {
    page->SetArea(std::max(blank->GetCustomBlankArea(), kSheetMetalEpsilon) / (k * k));
    iNoticeAtField(page, kCustomAreaEdit, 3202);
    return;
  }
  if (!Differs(d, blank->GetCustomBlankArea() / (k * k))) return;
  // Areas take the factor twice: 2 square feet are stored as 2 * 12 * 12 = 288 square inches.
  blank->SetCustomBlankArea(d * k * k);
  page->SetArea(blank->GetCustomBlankArea() / (k * k));
  iRecalculateBody();
  iRefreshBlankSizeBox();
}

void SheetMetalTaskpane::iOnAllowanceChanged() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return;
  const double x = m_blankSize->GetAreaPercent();
  // 0 and 100 are both accepted. Anything else, NaN included, ends at the last line, which shows
  // the stored percentage again.
  if (sheetpage::AllowanceAccepted(x)) {
    if (Differs(x, blank->GetAreaAllowancePercent())) {
      blank->SetAreaAllowancePercent(x);
      m_blankSize->SetAreaPercent(blank->GetAreaAllowancePercent());
      iRecalculateBody();
      // The areas shown include the allowance, so they are worked out anew after the
      // recalculation.
      iRefreshBlankSizeBox();
    }
    return;
  }
  m_blankSize->SetAreaPercent(blank->GetAreaAllowancePercent());
}

void SheetMetalTaskpane::iApplyPreview() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return;
  // Type 0 is previewed as the folded part and type 1 as the flattened one. The custom types have
  // no preview, so the box is unchecked for them.
  const int t = blank->GetBlankSizeType();
  bool on = false;
  if (t == 0) {
    m_body->ShowFoldedPreview(true);
    // Asked back from the body, because the request alone does not prove that the preview is
    // showing.
    on = m_body->IsFoldedPreviewShown();
  } else if (t == 1) {
    m_body->ShowFlattenedPreview(true);
    on = m_body->IsFlattenedPreviewShown();
  }
  if (!on) m_blankSize->SetPreviewChecked(false);
}

void SheetMetalTaskpane::iOnPreviewToggled(bool on) {
  // While the box is being loaded its check mark only mirrors the body and must not switch the
  // preview.
  if (!m_body || m_bLoading) return;
  if (on) {
    iApplyPreview();
  } else {
    // Both are cleared, because the blank type may have changed since the preview was switched on.
    m_body->ShowFoldedPreview(false);
    m_body->ShowFlattenedPreview(false);
  }
}

void SheetMetalTaskpane::iOnStockTypeOneChosen() {
  if (!m_body || m_bLoading || !IsMade(m_blankSize.get())) return;
  // Blank stock has no sheet, so the stored size goes to 0 x 0.
  m_body->SetSheetStock(1, 0.0, 0.0);
  m_blankSize->ShowWarning(false, CString());
  if (IsMade(m_nesting.get())) {
    m_nesting->SetExpanded(false);
    m_nesting->EnableWindow(FALSE);
  }
  m_body->Recalculate(false);
  // The price depends on the stock type, so it is looked up again after the change.
  iRefreshMaterialCost();
  if (m_layout) m_layout->Arrange();
}

void SheetMetalTaskpane::iOnStockTypeTwoChosen() {
  if (!m_body || m_bLoading || !IsMade(m_blankSize.get())) return;
  // The extents are refreshed first, because the choice of a sheet and the fit below are worked
  // out from them.
  m_body->RefreshBlankExtents(false);
  double gx = 0.0, gy = 0.0;
  m_body->GetSheetMargins(gx, gy);
  if (IsMade(m_nesting.get())) {
    m_nesting->SetFirstDistance(gx);
    m_nesting->SetSecondDistance(gy);
  }
  // Does the real work of the switch: it picks a sheet, stores stock type 2 and computes the
  // nesting. The nesting box is opened afterwards.
  iOnSheetSizeChosen(false);
  if (IsMade(m_nesting.get())) {
    m_nesting->EnableWindow(TRUE);
    m_nesting->SetExpanded(true);
  }
  if (m_layout) m_layout->Arrange();
}

// Settles on a sheet in this order: the one selected in the box, the one stored in the body, or
// one proposed for the blank's size. It then stores the sheet, computes the nesting, refreshes
// weight and price, and recalculates if the template lists the sheet.
void SheetMetalTaskpane::iOnSheetSizeChosen(bool /*flag*/) {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return;
  iFillSheetSizes();
  double storedX = 0.0, storedY = 0.0;
  m_body->GetSheetStock(storedX, storedY);
  const std::vector<BlankSizeDialog::SheetSize>& sizes = m_blankSize->GetSheetSizes();
  int selected = m_blankSize->GetSelectedSheet();
  // Nothing is selected after the list was filled, so the stored sheet is looked up in it, both
  // sides within the tolerance. The loop does not stop at a match, so the last equal size is
  // taken.
  if (selected < 0 && (storedX > 0.0 || storedY > 0.0)) {
    for (size_t i = 0; i < sizes.size(); ++i)
      if (!Differs(sizes[i].first, storedX) && !Differs(sizes[i].second, storedY)) selected = static_cast<int>(i);
    if (selected >= 0) m_blankSize->SelectSheet(selected);
  }
  iShowBoundingBoxSize();
  // Stays in force when the stored sheet is not listed. Without a stored sheet or a proposal it is
  // 0 x 0.
  BlankSizeDialog::SheetSize chosen(storedX, storedY);
  if (selected >= 0 && static_cast<size_t>(selected) < sizes.size()) {
    chosen = sizes[static_cast<size_t>(selected)];
  } else if (storedX <= 0.0 && storedY <= 0.0) {
    const mvuVec3d& e = blank->GetBlankExtents();
    double a = std::max(e.X(), e.Z());
    double b = e.Z() > e.X() ? std::max(e.Y(), e.X()) : std::max(e.Y(), e.Z());
    const auto units = GetUnitSystem();
    if (units && units->GetUnitSystem() == 0) {
      a *= 3.2808;
      b *= 3.2808;
    }
    BlankSizeDialog::SheetSize proposed;
    // The shorter side goes first, whichever way the blank lies.
    if (m_blankSize->PickSheetSize(std::min(a, b), std::max(a, b), proposed)) chosen = proposed;
  }
  // Must precede iNestingFits, which reads the sheet back from the body and would otherwise test
  // the former one.
  m_body->SetSheetStock(2, chosen.first, chosen.second);
  const bool fits = iNestingFits();
  if (fits)
    m_body->ComputeNesting();
  else
    m_body->ResetNestingResult();
  // Takes down the warning an earlier sheet may have left, as iNestingFits only raises it.
  m_blankSize->ShowWarning(!fits, iText(3353));
  iShowSheetWeight(chosen);
  iRefreshNestingBox();
  m_blankSize->SelectBlankSizeType(0);
  // Sheet stock is costed by the bounding box, so the blank type goes to 0 in the box and in the
  // data alike.
  blank->SetBlankSizeType(0);
  const bool listed = std::any_of(sizes.begin(), sizes.end(), [&](const auto& s) {
    return !Differs(s.first, chosen.first) && !Differs(s.second, chosen.second);
  });
  // A size the template does not list has no price, so the body is not costed with it.
  if (listed) iRecalculateBody();
  // Reset is switched off here, and iRefreshMaterialCost switches it on again if the user has
  // given a price.
  EnableItem(m_material.get(), kSheetMetalCostReset, false);
  if (IsMade(m_material.get())) m_material->m_bResetEnabled = false;
  iRefreshMaterialCost();
  if (m_layout) m_layout->Arrange();
}

// ---- nesting ----

void SheetMetalTaskpane::iOnNestingGapXChanged() { iOnNestingGapChanged(true); }
// Both gaps share one handler; the flag says which of the two fields and which side of the sheet
// it works on.
void SheetMetalTaskpane::iOnNestingGapYChanged() { iOnNestingGapChanged(false); }

void SheetMetalTaskpane::iOnNestingGapChanged(bool horizontal) {
  if (!m_body || !IsMade(m_nesting.get())) return;
  const int field = horizontal ? kNestingFirstEdit : kNestingSecondEdit;
  double gx = 0.0, gy = 0.0;
  m_body->GetSheetMargins(gx, gy);
  const double stored = horizontal ? gx : gy;
  const double c = horizontal ? m_nesting->GetFirstDistance() : m_nesting->GetSecondDistance();
  // False for a refused reading, and for NaN too.
  const bool number = c >= 0.0;
  const std::pair<double, double> limits = iNestingLimits();
  const double e = horizontal ? limits.first : limits.second;
  // A gap can't be larger than the sheet's side: with a side of 4 feet the limit is 48 inches, and
  // a typed 60 brings a notice with the limit and the stored gap back.
  if (number && c > e) {
    CString text = iText(3371);
    text.Replace(u"%s", FormatNumber(12, e, 0));
    ShowPaneNotification(ScreenTopLeft(m_nesting->GetDlgItem(field)), text, CString());
    if (horizontal)
      m_nesting->SetFirstDistance(stored);
    else
      m_nesting->SetSecondDistance(stored);
    return;
  }
  if (!number || c < 0.0) {
    if (horizontal)
      m_nesting->SetFirstDistance(stored);
    else
      m_nesting->SetSecondDistance(stored);
    return;
  }
  if (!Differs(c, stored)) return;
  if (horizontal) {
    m_nesting->SetFirstDistance(c);
    // Both gaps are stored together, so the one not edited is passed on as it was read above.
    m_body->SetSheetMargins(c, gy);
  } else {
    m_nesting->SetSecondDistance(c);
    m_body->SetSheetMargins(gx, c);
  }
  // Tested after the new gap is stored, because the fit reads the gaps from the body.
  const bool fits = iNestingFits();
  if (fits) {
    m_body->MarkNestingForRecompute();
  } else {
    m_body->ResetNestingResult();
    iRefreshNestingBox();
  }
  SheetMetalNestingResult result = m_body->GetNestingResult();
  // The drawing would show the nesting with the old gap.
  EnableItem(m_nesting.get(), kNestingPreview, false);
  if (result.partsPerSheet != -1 && fits) result.needsRecompute = true;
  m_body->SetNestingResult(result);
  iRecalculateBody();
}

// The mode takes the values the fit tests know: 0 lengthwise, 1 turned, 2 either. It is stored
// before the recalculation so that the nesting follows it.
void SheetMetalTaskpane::iOnRotationModeChanged(int mode) {
  if (!m_body) return;
  m_body->SetNestingOrientation(mode);
  EnableItem(m_nesting.get(), kNestingPreview, mode == 2);
  iRecalculateBody();
}

void SheetMetalTaskpane::iOnNestingPreview() {
  if (!m_body) return;
  const SheetMetalNestingResult result = m_body->GetNestingResult();
  // A result that is out of date or absent is not drawn, whatever state the button is in.
  if (result.needsRecompute || result.partsPerSheet == -1) return;
  double x = 0.0, y = 0.0;
  m_body->GetSheetStock(x, y);
  int first = 0, second = 0;
  m_body->GetHostFrameSize(first, second);
  mvuResourceScope scope(m_hResources);
  // The longer side of the sheet goes first.
  BBoxNestPreviewDialog dialog(m_body, first, second, std::max(x, y), std::min(x, y));
  dialog.DoModal();
}

// ---- forwarded calls ----

bool SheetMetalTaskpane::ApplyCostingTemplate(const CString& path) {
  if (!m_body || !IsMade(m_template.get()) || !m_template->TrySelectTemplate(path)) return false;
  // The handler reads the box and not this argument, so the selection must really be the path
  // asked for.
  if (m_template->GetSelectedTemplate().CompareNoCase(path) != 0) return false;
  iOnCostingTemplateChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyTotalQuantity(int count) {
  if (!m_body || !IsMade(m_quantity.get()) || count <= 0) return false;
  m_quantity->SetTotalQuantity(count);
  iOnTotalQuantityChanged();
  // Read back from the body, as the handler can turn the count down.
  return m_body->GetTotalQuantity() == count;
}

bool SheetMetalTaskpane::ApplyLotSize(int count) {
  if (!m_body || !IsMade(m_quantity.get())) return false;
  m_quantity->SetLotSize(count);
  iOnLotSizeChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyMarkUpType(int type) {
  if (!m_body || !IsMade(m_markup.get())) return false;
  if (type == 2) {
    if (m_markup->IsChecked()) m_markup->SetMarkupEnabled(false);
    // Runs even if the box was already off, so that the body is brought into line with it.
    iOnMarkUpAppliedChanged();
    return true;
  }
  // A type can only be chosen with the markup on, so it is switched on and passed to the body
  // first.
  if (!m_markup->IsChecked()) {
    m_markup->SetMarkupEnabled(true);
    iOnMarkUpAppliedChanged();
  }
  m_markup->SelectMarkupType(type);
  iOnMarkUpTypeChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyMarkUpPercent(double percent) {
  if (!m_body || !IsMade(m_markup.get()) || !std::isfinite(percent)) return false;
  // The control takes a fraction, so 15 goes in as 0.15; the handler then reads the percentage
  // from the edit as if it had been typed.
  m_markup->SetMarkupPercent(percent / 100.0);
  iOnMarkUpPercentChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyBlankOffset(double value) {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return false;
  const int t = blank->GetBlankSizeType();
  // The value goes to the offset field of the present blank type. The custom types have none, and
  // the answer for them is false.
  if (t == 0 && m_blankSize->GetBoundingBoxPage()) {
    m_blankSize->GetBoundingBoxPage()->SetValue(value);
    iOnOffsetChanged(true);
    // Success is judged by what was stored, since a refused offset leaves the old one.
    return !Differs(blank->GetBoundingBoxOffset(), value);
  }
  if (t == 1 && m_blankSize->GetFlatPatternPage()) {
    m_blankSize->GetFlatPatternPage()->SetValue(value);
    iOnOffsetChanged(false);
    return !Differs(blank->GetFlatPatternOffset(), value);
  }
  return false;
}

bool SheetMetalTaskpane::ApplySheetThickness(double value) {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !IsMade(m_material.get()) || !std::isfinite(value)) return false;
  // Any finite value is taken to the nearest thickness the data knows, so the answer tells whether
  // that row was chosen and not whether the value was matched exactly.
  data->SelectNearestThickness(value);
  if (!m_material->SelectThicknessById(data->GetThicknessId())) return false;
  const int id = data->GetThicknessId();
  // The handler sees a new choice only when the stored one differs.
  data->SetThicknessId(0);
  // The handler reads the selection made in the list just above and stores its id again, which the
  // last line checks.
  iOnThicknessChanged();
  return data->GetThicknessId() == id;
}

bool SheetMetalTaskpane::ApplyPreviewShown(bool shown) {
  if (!m_body || !IsMade(m_blankSize.get())) return false;
  m_blankSize->SetPreviewChecked(shown);
  iOnPreviewToggled(shown);
  return true;
}

bool SheetMetalTaskpane::ApplyBlankSizeType(int type) {
  // The types BlankArea can work out are 0 to 3.
  if (!m_body || !IsMade(m_blankSize.get()) || type < 0 || type > 3) return false;
  m_blankSize->SelectBlankSizeType(type);
  iOnBlankSizeTypeChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyCustomBlankWidth(double width) {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get()) || !m_blankSize->GetCustomSheetPage()) return false;
  // Scripts give template units; the page shows metres or feet.
  const auto units = GetUnitSystem();
  // A script's 1500 mm goes into the field as 1.5, and the handler turns it back into 1500 for the
  // data.
  m_blankSize->GetCustomSheetPage()->SetWidth(width / sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1));
  iOnCustomSheetWidthChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyCustomBlankLength(double length) {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get()) || !m_blankSize->GetCustomSheetPage()) return false;
  const auto units = GetUnitSystem();
  m_blankSize->GetCustomSheetPage()->SetLength(length / sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1));
  iOnCustomSheetLengthChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyCustomBlankArea(double area) {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get()) || !m_blankSize->GetCustomAreaPage()) return false;
  const auto units = GetUnitSystem();
  const double k = sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1);
  // An area is divided by the factor twice: 288 square inches appear as 2 square feet.
  m_blankSize->GetCustomAreaPage()->SetArea(area / (k * k));
  iOnCustomAreaChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyMaterialClass(const CString& name) {
  // The class has to be applied before the material, because the list of materials is the one of
  // the class chosen.
  if (!m_body || !IsMade(m_material.get()) || !m_material->SelectMaterialClassByName(name)) return false;
  iOnMaterialClassChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyMaterial(const CString& name) {
  if (!m_body || !IsMade(m_material.get()) || !m_material->SelectMaterialByName(name)) return false;
  iOnMaterialChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyMaterialCost(double cost) {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  // A negative cost is turned away before it reaches the field, where the handler would treat it
  // as text that can't be read.
  if (!data || !IsMade(m_material.get()) || !std::isfinite(cost) || cost < 0.0) return false;
  m_material->SetMaterialCost(cost, 1, false);
  iOnMaterialCostEdited(true);
  return true;
}

// ---- keyboard ----

mvcGroupBox* SheetMetalTaskpane::NextBoxForTab(CWnd* box, bool backward) {
  auto scroll = [this](int code) { SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), 0); };
  // The nesting box is skipped unless it is enabled and on show, as it is for sheet stock.
  const bool nestingOn = IsMade(m_nesting.get()) && m_nesting->IsWindowEnabled() && IsShown(m_nesting.get());
  if (box == m_template.get()) return m_material.get();
  if (box == m_material.get()) {
    if (backward) return m_template.get();
    scroll(SB_BOTTOM);
    return m_blankSize.get();
  }
  if (box == m_blankSize.get()) {
    if (!backward) return nestingOn ? static_cast<mvcGroupBox*>(m_nesting.get()) : m_quantity.get();
    // With a custom sheet, going backward stays in the blank box, which then takes the focus
    // through FocusBoxPrevious.
    if (m_blankSize->GetBlankSizeType() == 2) return m_blankSize.get();
    scroll(SB_TOP);
    return m_material.get();
  }
  if (box == m_nesting.get()) {
    if (!backward) {
      scroll(SB_BOTTOM);
      return m_quantity.get();
    }
    return m_blankSize.get();
  }
  if (box == m_quantity.get()) {
    if (!backward) {
      // A markup that is switched off is passed over, and the chain closes at the template at the
      // top of the page.
      if (IsMade(m_markup.get()) && m_markup->IsChecked() && IsShown(m_markup.get())) return m_markup.get();
      scroll(SB_TOP);
      return m_template.get();
    }
    // Mirrors the forward step from the blank box, so nesting is left out in both directions under
    // the same condition.
    return nestingOn ? static_cast<mvcGroupBox*>(m_nesting.get()) : m_blankSize.get();
  }
  if (box == m_markup.get()) {
    if (!backward) {
      scroll(SB_TOP);
      return m_template.get();
    }
    return m_quantity.get();
  }
  return nullptr;
}

}  // namespace Weldment
