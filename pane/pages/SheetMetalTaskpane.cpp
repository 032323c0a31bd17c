// The task pane page of a sheet-metal body: makes its panels in their order, wires their events to the
// handlers of the panel files (SheetMetalTemplatePanels.cpp, SheetMetalBlankPanel.cpp,
// SheetMetalNestingPanel.cpp, SheetMetalRatePanels.cpp), attaches the body and moves the keyboard between
// the panels.
#include "pages/SheetMetalTaskpane.h"

#include <cmath>
#include <initializer_list>
#include <memory>

#include "CostingAppBridgeInterface.h"
#include "MessageDialog.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "WeldmentPrjInterface.h"
#include "boxes/CostingMethodDialog.h"
#include "boxes/ValueBoxes.h"
#include "material/MaterialDialog.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvcDrawItemInterface.h"
#include "mvuTextHelpers.h"
#include "sheetmetal/BBoxNestingDialog.h"
#include "sheetmetal/BlankSizeDialog.h"
#include "templates/CostingTemplateDialog.h"
#include "base/Threads.h"
#include "ui/WinUser.h"
#include "ui/ctl/ScrollBarControl.h"

namespace Weldment {

namespace {

constexpr int kTemplateOnlineExtra = 3418;
constexpr int kMarkupHeaderCheck = 668;

SheetMetalTaskpane* g_sheetMetalPage = nullptr;
HHOOK g_sheetMetalHook = nullptr;

bool IsShown(const CWnd* wnd) { return wnd && wnd->GetSafeHwnd() && ::IsWindowVisible(wnd->GetSafeHwnd()); }

bool SheetMetalInsidePage(HWND window, HWND page) {
  for (HWND w = window; w; w = ::GetParent(w))
    if (w == page) return true;
  return false;
}

// The box holding `window`: its ancestor whose parent is the page.
HWND BoxOf(HWND window, HWND page) {
  for (HWND w = window; w; w = ::GetParent(w))
    if (::GetParent(w) == page) return w;
  return nullptr;
}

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
      RECT r{};
      ::GetWindowRect(pageWnd, &r);
      const POINT pt{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
      const bool inside = pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
      if (CString(className).CompareNoCase(u"ComboBox") != 0 && inside) {
        ::SendMessageW(pageWnd, WM_MOUSEWHEEL, msg->wParam, msg->lParam);
        NullMessage(msg);
      }
    } else if (msg->message == WM_KEYUP && msg->wParam == VK_TAB && SheetMetalInsidePage(msg->hwnd, pageWnd) &&
               msg->hwnd != pageWnd) {
      const bool backward = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
      const HWND dialog = ::GetParent(msg->hwnd);
      CWnd* dialogWnd = CWnd::FromHandle(dialog);
      CWnd* firstWnd = dialogWnd ? dialogWnd->GetNextDlgTabItem(nullptr, FALSE) : nullptr;
      CWnd* nextWnd =
          dialogWnd ? dialogWnd->GetNextDlgTabItem(CWnd::FromHandle(msg->hwnd), backward ? TRUE : FALSE) : nullptr;
      const HWND first = firstWnd ? firstWnd->GetSafeHwnd() : nullptr;
      const HWND next = nextWnd ? nextWnd->GetSafeHwnd() : nullptr;
      CWnd* box = CWnd::FromHandle(BoxOf(dialog, pageWnd));
      if (first == next || !next) {
        if (mvcGroupBox* target = page->NextBoxForTab(box, backward)) {
          if (backward)
            target->FocusBoxPrevious();
          else
            target->FocusBox();
        }
      } else {
        ::PostMessageW(dialog, WM_NEXTDLGCTL, backward ? 1 : 0, 0);
      }
      NullMessage(msg);
    }
  }
  return ::CallNextHookEx(g_sheetMetalHook, code, wParam, lParam);
}

}  // namespace

IMPLEMENT_DYNAMIC(SheetMetalTaskpane, TaskpanePageView)

SheetMetalTaskpane::SheetMetalTaskpane(HINSTANCE resourceModule, PaneShellInterface* shell)
    : TaskpanePageView(kTemplateId), m_hResources(resourceModule), m_shell(shell) {
  m_backgroundBrush.CreateSolidBrush(0xF7F7F7);
}

SheetMetalTaskpane::~SheetMetalTaskpane() {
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

SheetMetalTaskpane* SheetMetalTaskpane::GetCurrentPage() { return g_sheetMetalPage; }

std::unique_ptr<SheetMetalPageInterface> MakeSheetMetalPage(HINSTANCE resourceModule, PaneShellInterface* shell) {
  return std::make_unique<SheetMetalTaskpane>(resourceModule, shell);
}

COLORREF SheetMetalTaskpane::PageBackColour() const {
  const auto drawItem = GetDrawItem();
  // Without the owner-draw service the page is black, as the host paints an unknown colour.
  return drawItem ? mvcColorRefFromArgb(drawItem->GetHostColor3()) : 0;
}

CString SheetMetalTaskpane::iText(UINT id) const { return PaneText(m_hResources, id); }

bool SheetMetalTaskpane::iDiffers(double a, double b) { return std::fabs(a - b) > kSheetMetalEpsilon; }

CWnd* SheetMetalTaskpane::iItemOf(const CWnd* box, int id) { return IsMade(box) ? box->GetDlgItem(id) : nullptr; }

int SheetMetalTaskpane::Create(CWnd* parentWindow) {
  mvuResourceScope scope(m_hResources);
  if (!CFormView::Create(parentWindow, kTemplateId, 0x41200000, CRect(0, 0, 0, 0))) return 0;
  g_sheetMetalPage = this;
  ShowWindow(SW_SHOW);
  m_layout = std::make_shared<mvcClientTaskpaneLayoutManager>(this);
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
  iSubscribe();
  iFillTemplateList(true);
  m_layout->Arrange();
  iOnAllowanceChanged();
  if (!g_sheetMetalHook) g_sheetMetalHook = ::SetWindowsHookExW(WH_GETMESSAGE, SheetMetalPageMessageHook, nullptr, ::GetCurrentThreadId());
  return 1;
}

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
  if (CostingAppBridgeInterface* bridge = GetPaneBridge())
    bridge->SendUsageText(CString(text));
  else
    ShowRegistrationProblem();
}

void SheetMetalTaskpane::iRefreshHost() {
  if (const auto engine = GetWeldmentPrj()) engine->RefreshHost();
}

void SheetMetalTaskpane::iNotice(POINT screen, UINT textId) { ShowPaneNotification(screen, iText(textId), CString()); }

void SheetMetalTaskpane::iNoticeAtField(CWnd* box, int fieldId, UINT textId) {
  iNotice(ScreenTopLeft(iItemOf(box, fieldId)), textId);
}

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
    if (!m_shell->IsUpdateResultsVisible()) m_shell->ShowDashboard(true);
  } else {
    m_shell->ShowDashboard(false);
  }
  m_shell->SetDashboardHidden(!show);
  m_shell->ArrangePaneAreas();
}

// ---- loading ----

void SheetMetalTaskpane::AttachPart(PartInterface* part) {
  if (!part) return;
  m_part = part;
  m_body = dynamic_cast<SheetMetalBodyInterface*>(part->GetActiveBody());
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return;
  }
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
  if (!m_templateRef) {
    if (m_layout) m_layout->Arrange();
    return;
  }
  mvcTemplateInfo info;
  try {
    m_templateRef->GetTemplateInfo(info);
  } catch (...) {
  }
  EnableItem(m_template.get(), kTemplateEdit, !info.protected_copy);
  iRefreshTemplateMarkup();
  iRefreshTemplateBox();
  iRefreshMaterialBox();
  iRefreshBlankSizeBox();
  if (IsMade(m_nesting.get()) && m_nesting->IsWindowEnabled()) iRefreshNestingBox();
  iRefreshMarkupBox();
  iRefreshQuantityBox();
  if (IsMade(m_costingMethod.get())) m_costingMethod->SelectMethod(m_body->GetBodyType());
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
  if (m_body && m_templateRef) iRefreshMaterialBox();
  m_material->RefreshSetMaterialButton();
}

void SheetMetalTaskpane::EnableBoxes(bool enable) {
  for (mvcGroupBox* box : std::initializer_list<mvcGroupBox*>{m_markup.get(), m_quantity.get(), m_material.get(),
                                                              m_blankSize.get()}) {
    if (!IsMade(box)) continue;
    box->SetExpanded(enable);
    box->EnableWindow(enable ? TRUE : FALSE);
  }
  if (IsMade(m_nesting.get())) {
    const bool sheets = enable && IsMade(m_blankSize.get()) && m_blankSize->GetMode() == 2;
    m_nesting->SetExpanded(sheets);
    m_nesting->EnableWindow(sheets ? TRUE : FALSE);
  }
  if (IsMade(m_prompt.get())) m_prompt->EnableWindow(enable ? TRUE : FALSE);
  if (m_layout) m_layout->Arrange();
}

void SheetMetalTaskpane::iOnStartCosting() {
  if (!IsMade(m_prompt.get())) return;
  m_prompt->EnableWindow(FALSE);
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
  } else if (PartInterface* part = engine->GetCurrentPart()) {
    iShowDashboard(true);
    m_prompt->ShowWindow(SW_HIDE);
    engine->SetDataLoaded(true);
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

// The container's figures follow the body's announcement of its recalculation.
void SheetMetalTaskpane::iRecalculateBody() {
  if (m_body) m_body->Recalculate(true);
}

// ---- keyboard ----

mvcGroupBox* SheetMetalTaskpane::NextBoxForTab(CWnd* box, bool backward) {
  auto scroll = [this](int code) { SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), 0); };
  const bool nestingOn = IsMade(m_nesting.get()) && m_nesting->IsWindowEnabled() && IsShown(m_nesting.get());
  if (box == m_template.get()) return m_material.get();
  if (box == m_material.get()) {
    if (backward) return m_template.get();
    scroll(SB_BOTTOM);
    return m_blankSize.get();
  }
  if (box == m_blankSize.get()) {
    if (!backward) return nestingOn ? static_cast<mvcGroupBox*>(m_nesting.get()) : m_quantity.get();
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
      if (IsMade(m_markup.get()) && m_markup->IsChecked() && IsShown(m_markup.get())) return m_markup.get();
      scroll(SB_TOP);
      return m_template.get();
    }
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
