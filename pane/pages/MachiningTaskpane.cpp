// The task pane page of a body costed by a machining template: makes its panels in their order, wires
// their events to the handlers of the panel files (MachiningTemplatePanels.cpp, MachiningRatePanels.cpp,
// MachiningStockPanel.cpp, MachiningStockBarCustom.cpp, MachiningMoldingPanels.cpp), attaches the body
// and moves the keyboard between the panels.
#include "pages/MachiningTaskpane.h"

#include <cmath>
#include <memory>

#include "BodyInterface.h"
#include "CostingAppBridgeInterface.h"
#include "GeneralBodyInterface.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "MessageDialog.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "WeldmentPrjInterface.h"
#include "boxes/CostingMethodDialog.h"
#include "boxes/TemplateBoxes.h"
#include "boxes/ValueBoxes.h"
#include "material/MachiningMaterialDialog.h"
#include "molding/MoldingDialog.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvcDrawItemInterface.h"
#include "mvmTemplateInfo.h"
#include "mvuTextHelpers.h"
#include "stock/StockDialog.h"
#include "base/Threads.h"
#include "ui/WinUser.h"
#include "ui/ctl/ScrollBarControl.h"

namespace Weldment {

namespace {

MachiningTaskpane* g_page = nullptr;
HHOOK g_hook = nullptr;

// Whether `window` lies inside `page` (walking up its parents reaches it).
bool InsidePage(HWND window, HWND page) {
  for (HWND w = window; w; w = ::GetParent(w))
    if (w == page) return true;
  return false;
}

// The panel holding `window`: its ancestor whose parent is the page.
HWND PanelOf(HWND window, HWND page) {
  for (HWND w = window; w; w = ::GetParent(w))
    if (::GetParent(w) == page) return w;
  return nullptr;
}

// Keyboard and wheel of the page's thread: the wheel scrolls the page unless it is over a combo box, Tab
// and Shift+Tab move between panels when the focus would wrap inside one.
LRESULT CALLBACK PageMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  MSG* msg = reinterpret_cast<MSG*>(lParam);
  MachiningTaskpane* page = g_page;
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
        msg->message = 0;
        msg->wParam = 0;
        msg->lParam = 0;
      }
    } else if (msg->message == WM_KEYUP && msg->wParam == VK_TAB && InsidePage(msg->hwnd, pageWnd)) {
      const bool backward = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
      const HWND dialog = ::GetParent(msg->hwnd);
      CWnd* dialogWnd = CWnd::FromHandle(dialog);
      CWnd* firstWnd = dialogWnd ? dialogWnd->GetNextDlgTabItem(nullptr, FALSE) : nullptr;
      CWnd* nextWnd = dialogWnd ? dialogWnd->GetNextDlgTabItem(CWnd::FromHandle(msg->hwnd), backward ? TRUE : FALSE) : nullptr;
      const HWND first = firstWnd ? firstWnd->GetSafeHwnd() : nullptr;
      const HWND next = nextWnd ? nextWnd->GetSafeHwnd() : nullptr;
      CWnd* panel = CWnd::FromHandle(PanelOf(dialog, pageWnd));
      if (first == next) {
        if (mvcGroupBox* target = page->NextPanelForTab(panel, backward)) {
          if (backward)
            target->FocusBoxPrevious();
          else
            target->FocusBox();
        }
      } else if (backward) {
        if (mvcGroupBox* target = page->NextPanelForTab(panel, true))
          target->FocusBoxPrevious();
        else
          ::PostMessageW(dialog, WM_NEXTDLGCTL, 1, 0);
      } else {
        ::PostMessageW(dialog, WM_NEXTDLGCTL, 0, 0);
      }
      msg->message = 0;
      msg->wParam = 0;
      msg->lParam = 0;
    }
  }
  return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace


IMPLEMENT_DYNAMIC(MachiningTaskpane, TaskpanePageView)

MachiningTaskpane::MachiningTaskpane(HINSTANCE resourceModule, PaneShellInterface* shell)
    : TaskpanePageView(kTemplateId), m_hResources(resourceModule), m_shell(shell) {
  m_backgroundBrush.CreateSolidBrush(PageBackColour());
}

MachiningTaskpane::~MachiningTaskpane() {
  if (g_page == this) g_page = nullptr;
  if (GetSafeHwnd()) DestroyWindow();
  m_molding.reset();
  m_shopRate.reset();
  m_markup.reset();
  m_quantity.reset();
  m_stock.reset();
  m_material.reset();
  m_updateNotice.reset();
  m_template.reset();
  m_costingMethod.reset();
  m_layout.reset();
  m_templateRef.reset();
}

MachiningTaskpane* MachiningTaskpane::GetProcessPage() { return g_page; }

COLORREF MachiningTaskpane::PageBackColour() const {
  const auto drawItem = GetDrawItem();
  return mvcColorRefFromArgb(drawItem ? drawItem->GetHostColor3() : 0xFFF7F7F7u);
}

CString MachiningTaskpane::iText(UINT id) const { return PaneText(m_hResources, id); }

bool MachiningTaskpane::iDiffers(double a, double b, double epsilon) { return std::fabs(a - b) >= epsilon; }

bool MachiningTaskpane::iIsVisible(const CWnd* wnd) {
  return wnd && wnd->GetSafeHwnd() && ::IsWindowVisible(wnd->GetSafeHwnd());
}

int MachiningTaskpane::Create(CWnd* parentWindow) {
  mvuResourceScope scope(m_hResources);
  if (!CFormView::Create(parentWindow, kTemplateId, 0x41200000, CRect(0, 0, 0, 0))) return 0;
  ShowWindow(SW_SHOW);
  m_layout = std::make_shared<mvcClientTaskpaneLayoutManager>(this);
  auto make = [&](auto& panel, bool shown) {
    if (!panel->CreateBox(this)) return;
    panel->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    panel->SetLayoutManager(m_layout.get());
  };
  m_costingMethod = std::make_shared<CostingMethodDialog>(false, m_hResources);
  make(m_costingMethod, true);
  m_template = std::make_shared<MachiningTemplateDialog>(m_hResources);
  make(m_template, true);
  iFillTemplateList(true);
  m_updateNotice = std::make_unique<MessageDialog>();
  if (CreateBoxFromModule(*m_updateNotice, m_hResources, kNoticeTemplateId, this)) {
    m_updateNotice->ShowWindow(SW_HIDE);
    m_updateNotice->SetLayoutManager(m_layout.get());
    m_updateNotice->SetWindowPos(nullptr, 0, 0, 0, m_updateNotice->GetHeaderHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_updateNotice->SetMode(1);
    m_updateNotice->SetMessage(iText(3375));
    m_updateNotice->SetWindowText(iText(3016));
    m_updateNotice->SetButtonText(iText(3020));
  }
  m_material = std::make_shared<MachiningMaterialDialog>(m_hResources);
  make(m_material, true);
  m_molding = std::make_shared<MoldingDialog>(m_hResources);
  make(m_molding, false);
  m_stock = std::make_shared<StockDialog>(m_hResources);
  make(m_stock, false);
  m_quantity = std::make_shared<TaskpaneQuantityDialog>(m_hResources);
  make(m_quantity, true);
  m_shopRate = std::make_shared<ShopRateDialog>(m_hResources);
  make(m_shopRate, true);
  m_markup = std::make_shared<TaskpaneMarkupDiscountDialog>(m_hResources);
  make(m_markup, true);
  if (m_markup->GetSafeHwnd()) m_markup->SetExpanded(false);
  iSubscribe();
  m_layout->Arrange();
  g_page = this;
  g_hook = ::SetWindowsHookExW(WH_GETMESSAGE, PageMessageHook, nullptr, ::GetCurrentThreadId());
  return 1;
}

void MachiningTaskpane::iSubscribe() {
  if (m_bSubscribed) return;
  m_bSubscribed = true;
  using P = MachiningTaskpane;
  m_costingMethod->MethodChanged += std::make_pair(this, &P::iOnCostingMethodChosen);
  m_template->EditTemplateClicked += std::make_pair(this, &P::iOnEditTemplate);
  m_template->TemplateChanged += std::make_pair(this, &P::iOnTemplateChosen);
  m_template->TemplateListNeeded += std::make_pair(this, &P::iFillTemplateList);
  m_updateNotice->ButtonClicked += std::make_pair(this, &P::iOnRecalculateClicked);
  m_material->MaterialClassChanged += std::make_pair(this, &P::iOnMaterialClassChosen);
  m_material->MaterialChanged += std::make_pair(this, &P::iOnMaterialChosen);
  m_material->MaterialCostReset += std::make_pair(this, &P::iOnMaterialCostReset);
  m_material->MaterialCostEdited += std::make_pair(this, &P::iOnMaterialCostEntered);
  m_molding->PercentWasteChanged += std::make_pair(this, &P::iOnScrapRateEntered);
  m_molding->PercentWasteReset += std::make_pair(this, &P::iOnScrapRateReset);
  m_molding->MoldCostChanged += std::make_pair(this, &P::iOnMoldCostEntered);
  m_molding->MoldCostReset += std::make_pair(this, &P::iOnMoldCostReset);
  m_molding->CycleTimeChanged += std::make_pair(this, &P::iOnCycleTimeEntered);
  m_molding->MaxWallThicknessChanged += std::make_pair(this, &P::iOnWallThicknessEntered);
  m_molding->MaxWallThicknessReset += std::make_pair(this, &P::iOnWallThicknessReset);
  m_stock->StockTypeChanged += std::make_pair(this, &P::iOnStockKindChosen);
  m_stock->SizeValuesChanged += std::make_pair(this, &P::iOnSizeValues);
  m_stock->MarginsAChanged += std::make_pair(this, &P::iOnMarginsA);
  m_stock->MarginsBChanged += std::make_pair(this, &P::iOnMarginsB);
  m_stock->PlateThicknessChanged += std::make_pair(this, &P::iOnPlateThicknessChosen);
  m_stock->PreviewToggled += std::make_pair(this, &P::iOnPreviewSwitch);
  m_stock->DiameterChanged += std::make_pair(this, &P::iOnStockDiameter);
  m_stock->LengthChanged += std::make_pair(this, &P::iOnStockLength);
  m_stock->EndMarginAChanged += std::make_pair(this, &P::iOnEndMarginA);
  m_stock->EndMarginBChanged += std::make_pair(this, &P::iOnEndMarginB);
  m_stock->RadialMarginChanged += std::make_pair(this, &P::iOnCylinderDiameterAllowance);
  m_stock->WallThicknessChanged += std::make_pair(this, &P::iOnAdditiveWallEntered);
  m_stock->StructuralCostChanged += std::make_pair(this, &P::iOnStructuralCostEntered);
  m_stock->StructuralCostReset += std::make_pair(this, &P::iOnStructuralCostReset);
  m_stock->InfillChanged += std::make_pair(this, &P::iOnInfillEntered);
  m_stock->InfillReset += std::make_pair(this, &P::iOnInfillReset);
  m_molding->RunnerSystemChanged += std::make_pair(this, &P::iOnMoldStyleSwitch);
  m_molding->CalculationMethodChanged += std::make_pair(this, &P::iOnCustomCycleTimeSwitch);
  m_molding->Unused += std::make_pair(this, &P::iOnMoldFlagReset);
  m_molding->CycleTimeReset += std::make_pair(this, &P::iOnCycleTimeReset);
  m_stock->SpecificSizeToggled += std::make_pair(this, &P::iOnStockOptionChecked);
  m_stock->CustomBodyChosen += std::make_pair(this, &P::iOnCustomBodyChosen);
  m_stock->CustomPartFileChanged += std::make_pair(this, &P::iSetAppliedCustomStock);
  m_stock->CustomSourceChanged += std::make_pair(this, &P::iOnCustomStockChanged);
  m_stock->CustomCostOptionChanged += std::make_pair(this, &P::iStoreCustomStock);
  m_stock->ProfileLengthModeChanged += std::make_pair(this, &P::iOnBarCostMethodChosen);
  m_stock->ProfileLengthChosen += std::make_pair(this, &P::iOnBarUnitLengthChosen);
  m_stock->ProfileStandardChosen += std::make_pair(this, &P::iOnBarStandardChosen);
  m_stock->ProfileTypeChosen += std::make_pair(this, &P::iOnBarShapeChosen);
  m_stock->ProfileSizeChosen += std::make_pair(this, &P::iOnBarSizeChosen);
  m_stock->WallThicknessReset += std::make_pair(this, &P::iOnAdditiveWallReset);
  m_stock->BuildPlaneHovered += std::make_pair(this, &P::iOnAdditiveVector);
  m_stock->BuildPlaneChosen += std::make_pair(this, &P::iOnOrientationChanged);
  m_stock->BuildDirectionFlipped += std::make_pair(this, &P::iOnOrientationChanged);
  m_stock->AdditivePreviewToggled += std::make_pair(this, &P::iOnAdditiveSwitch);
  m_quantity->TotalQuantityChanged += std::make_pair(this, &P::iOnQuantityEntered);
  m_quantity->LotSizeChanged += std::make_pair(this, &P::iOnLotSizeEntered);
  m_shopRate->ShopRateChanged += std::make_pair(this, &P::iOnShopRateEntered);
  m_shopRate->ShopRateToggled += std::make_pair(this, &P::iOnShopRateSwitch);
  m_shopRate->ShopRateReset += std::make_pair(this, &P::iOnShopRateReset);
  m_markup->MarkupTypeChanged += std::make_pair(this, &P::iOnMarkUpTypeChosen);
  m_markup->MarkupPercentChanged += std::make_pair(this, &P::iOnMarkUpEntered);
  m_markup->MarkupToggled += std::make_pair(this, &P::iOnMarkUpSwitch);
}

void MachiningTaskpane::iUnsubscribe() {
  if (!m_bSubscribed) return;
  m_bSubscribed = false;
  using P = MachiningTaskpane;
  m_costingMethod->MethodChanged -= std::make_pair(this, &P::iOnCostingMethodChosen);
  m_template->EditTemplateClicked -= std::make_pair(this, &P::iOnEditTemplate);
  m_template->TemplateChanged -= std::make_pair(this, &P::iOnTemplateChosen);
  m_template->TemplateListNeeded -= std::make_pair(this, &P::iFillTemplateList);
  m_updateNotice->ButtonClicked -= std::make_pair(this, &P::iOnRecalculateClicked);
  m_material->MaterialClassChanged -= std::make_pair(this, &P::iOnMaterialClassChosen);
  m_material->MaterialChanged -= std::make_pair(this, &P::iOnMaterialChosen);
  m_material->MaterialCostReset -= std::make_pair(this, &P::iOnMaterialCostReset);
  m_material->MaterialCostEdited -= std::make_pair(this, &P::iOnMaterialCostEntered);
  m_molding->PercentWasteChanged -= std::make_pair(this, &P::iOnScrapRateEntered);
  m_molding->PercentWasteReset -= std::make_pair(this, &P::iOnScrapRateReset);
  m_molding->MoldCostChanged -= std::make_pair(this, &P::iOnMoldCostEntered);
  m_molding->MoldCostReset -= std::make_pair(this, &P::iOnMoldCostReset);
  m_molding->CycleTimeChanged -= std::make_pair(this, &P::iOnCycleTimeEntered);
  m_molding->MaxWallThicknessChanged -= std::make_pair(this, &P::iOnWallThicknessEntered);
  m_molding->MaxWallThicknessReset -= std::make_pair(this, &P::iOnWallThicknessReset);
  m_stock->StockTypeChanged -= std::make_pair(this, &P::iOnStockKindChosen);
  m_stock->SizeValuesChanged -= std::make_pair(this, &P::iOnSizeValues);
  m_stock->MarginsAChanged -= std::make_pair(this, &P::iOnMarginsA);
  m_stock->MarginsBChanged -= std::make_pair(this, &P::iOnMarginsB);
  m_stock->PlateThicknessChanged -= std::make_pair(this, &P::iOnPlateThicknessChosen);
  m_stock->PreviewToggled -= std::make_pair(this, &P::iOnPreviewSwitch);
  m_stock->DiameterChanged -= std::make_pair(this, &P::iOnStockDiameter);
  m_stock->LengthChanged -= std::make_pair(this, &P::iOnStockLength);
  m_stock->EndMarginAChanged -= std::make_pair(this, &P::iOnEndMarginA);
  m_stock->EndMarginBChanged -= std::make_pair(this, &P::iOnEndMarginB);
  m_stock->RadialMarginChanged -= std::make_pair(this, &P::iOnCylinderDiameterAllowance);
  m_stock->WallThicknessChanged -= std::make_pair(this, &P::iOnAdditiveWallEntered);
  m_stock->StructuralCostChanged -= std::make_pair(this, &P::iOnStructuralCostEntered);
  m_stock->StructuralCostReset -= std::make_pair(this, &P::iOnStructuralCostReset);
  m_stock->InfillChanged -= std::make_pair(this, &P::iOnInfillEntered);
  m_stock->InfillReset -= std::make_pair(this, &P::iOnInfillReset);
  m_molding->RunnerSystemChanged -= std::make_pair(this, &P::iOnMoldStyleSwitch);
  m_molding->CalculationMethodChanged -= std::make_pair(this, &P::iOnCustomCycleTimeSwitch);
  m_molding->Unused -= std::make_pair(this, &P::iOnMoldFlagReset);
  m_molding->CycleTimeReset -= std::make_pair(this, &P::iOnCycleTimeReset);
  m_stock->SpecificSizeToggled -= std::make_pair(this, &P::iOnStockOptionChecked);
  m_stock->CustomBodyChosen -= std::make_pair(this, &P::iOnCustomBodyChosen);
  m_stock->CustomPartFileChanged -= std::make_pair(this, &P::iSetAppliedCustomStock);
  m_stock->CustomSourceChanged -= std::make_pair(this, &P::iOnCustomStockChanged);
  m_stock->CustomCostOptionChanged -= std::make_pair(this, &P::iStoreCustomStock);
  m_stock->ProfileLengthModeChanged -= std::make_pair(this, &P::iOnBarCostMethodChosen);
  m_stock->ProfileLengthChosen -= std::make_pair(this, &P::iOnBarUnitLengthChosen);
  m_stock->ProfileStandardChosen -= std::make_pair(this, &P::iOnBarStandardChosen);
  m_stock->ProfileTypeChosen -= std::make_pair(this, &P::iOnBarShapeChosen);
  m_stock->ProfileSizeChosen -= std::make_pair(this, &P::iOnBarSizeChosen);
  m_stock->WallThicknessReset -= std::make_pair(this, &P::iOnAdditiveWallReset);
  m_stock->BuildPlaneHovered -= std::make_pair(this, &P::iOnAdditiveVector);
  m_stock->BuildPlaneChosen -= std::make_pair(this, &P::iOnOrientationChanged);
  m_stock->BuildDirectionFlipped -= std::make_pair(this, &P::iOnOrientationChanged);
  m_stock->AdditivePreviewToggled -= std::make_pair(this, &P::iOnAdditiveSwitch);
  m_quantity->TotalQuantityChanged -= std::make_pair(this, &P::iOnQuantityEntered);
  m_quantity->LotSizeChanged -= std::make_pair(this, &P::iOnLotSizeEntered);
  m_shopRate->ShopRateChanged -= std::make_pair(this, &P::iOnShopRateEntered);
  m_shopRate->ShopRateToggled -= std::make_pair(this, &P::iOnShopRateSwitch);
  m_shopRate->ShopRateReset -= std::make_pair(this, &P::iOnShopRateReset);
  m_markup->MarkupTypeChanged -= std::make_pair(this, &P::iOnMarkUpTypeChosen);
  m_markup->MarkupPercentChanged -= std::make_pair(this, &P::iOnMarkUpEntered);
  m_markup->MarkupToggled -= std::make_pair(this, &P::iOnMarkUpSwitch);
}

void MachiningTaskpane::OnPageDestroy() {
  iUnsubscribe();
  // The hook is this page's only when the page is the process-wide one.
  if (g_page == this) {
    if (g_hook) ::UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    g_page = nullptr;
  }
}

// ---- attaching ----

int MachiningTaskpane::iBodyType() const { return m_body ? m_body->GetBodyType() : -1; }

void MachiningTaskpane::AttachPart(PartInterface* part) {
  m_part = part;
  if (!part) return;
  BodyInterface* active = part->GetActiveBody();
  auto* body = dynamic_cast<MachiningBodyInterface*>(active);
  if (!body) return;
  m_body = body;
  m_generalBody = dynamic_cast<GeneralBodyInterface*>(body);
  const auto engine = GetWeldmentPrj();
  const bool loaded = engine && engine->IsDataLoaded();
  if (m_updateNotice && m_updateNotice->GetSafeHwnd()) m_updateNotice->ShowWindow(loaded ? SW_HIDE : SW_SHOW);
  if (m_shell && m_shell->HasDashboard()) {
    if (loaded && !m_shell->IsUpdateResultsVisible()) m_shell->ShowDashboard(true);
    if (!loaded) m_shell->ShowDashboard(false);
    m_shell->SetDashboardHidden(!loaded);
    m_shell->ArrangePaneAreas();
  }
  m_templateRef = m_body->GetMachiningTemplate();
  if (!m_templateRef) {
    // Without a template the notice shown above still takes its own place among the boxes, as the
    // sheet-metal page arranges them: unarranged, it lay over the template box and its button was covered.
    if (m_layout) m_layout->Arrange();
    return;
  }
  std::unique_ptr<mvmTemplateInfo> info;
  try {
    info = m_templateRef->GetTemplateInfo();
  } catch (...) {
  }
  if (m_template && m_template->GetSafeHwnd())
    EnableItem(m_template.get(), MachiningTemplateDialog::kEdit, !(info && info->protected_copy));
  iRefreshTemplateMarkup();
  iRefreshCostingMethod();
  const int type = iBodyType();
  if (type == 1 || type == 3 || type == 6)
    RefreshStock();
  else
    RefreshMolding();
  if (m_template && m_template->GetSafeHwnd()) {
    iFillTemplateList(true);
    m_template->SelectTemplate(m_body->GetTemplatePath());
  }
  iRefreshMaterial();
  iRefreshMarkup();
  iRefreshShopRate();
  iRefreshQuantity();
  if (m_layout) m_layout->Arrange();
}

// ---- shell requests ----

void MachiningTaskpane::iRecalculateNow() {
  if (m_shell) m_shell->RecalculateNow();
}

void MachiningTaskpane::iMarkOutdated() {
  if (m_shell) m_shell->MarkResultsOutdated(false);
}

// The shell's recalculation costs the body and its configuration, announced once.
void MachiningTaskpane::iRecalculateBody() {
  if (m_shell)
    m_shell->RecalculateNow();
  else if (m_body)
    m_body->Recalculate(false);
}

void MachiningTaskpane::iSendUsage(const char16_t* text) {
  if (CostingAppBridgeInterface* bridge = GetPaneBridge()) bridge->SendUsageText(CString(text));
}

// The first costing reads the body's features from the model: the part's own full recalculation, which
// holds back the host's echoes of it, so that the user's click costs once and shows no inner step.
void MachiningTaskpane::iOnRecalculateClicked() {
  if (const auto engine = GetWeldmentPrj()) engine->SetDataLoaded(true);
  if (m_part)
    m_part->Recalculate(true);
  else
    iRecalculateNow();
  AttachPart(m_part);
}

// ---- keyboard ----

mvcGroupBox* MachiningTaskpane::NextPanelForTab(CWnd* panel, bool backward) {
  if (!panel || !panel->GetSafeHwnd()) return nullptr;
  const HWND h = panel->GetSafeHwnd();
  auto is = [h](const auto& p) { return p && p->GetSafeHwnd() == h; };
  auto scroll = [this](UINT code) { SendMessage(WM_VSCROLL, code, 0); };
  const bool stockShown = iIsVisible(m_stock.get()), moldingShown = iIsVisible(m_molding.get());
  const bool rateOn = m_shopRate && m_shopRate->IsChecked(), markupOn = m_markup && m_markup->IsChecked();
  if (is(m_template)) return m_material.get();
  if (is(m_material)) {
    if (backward) return m_template.get();
    if (moldingShown) return m_molding.get();
    scroll(SB_BOTTOM);
    return m_stock.get();
  }
  if ((is(m_stock) && stockShown) || (is(m_molding) && moldingShown)) {
    if (!backward) return m_quantity.get();
    scroll(SB_TOP);
    return m_material.get();
  }
  if (is(m_stock) || is(m_molding)) {
    scroll(SB_TOP);
    return m_template.get();
  }
  if (is(m_quantity)) {
    if (backward) return moldingShown ? static_cast<mvcGroupBox*>(m_molding.get()) : m_stock.get();
    if (rateOn) return m_shopRate.get();
    if (markupOn) return m_markup.get();
    scroll(SB_TOP);
    return m_template.get();
  }
  if (is(m_shopRate)) {
    if (backward) return m_quantity.get();
    if (markupOn) return m_markup.get();
    scroll(SB_TOP);
    return m_template.get();
  }
  if (is(m_markup)) {
    if (backward) return rateOn ? static_cast<mvcGroupBox*>(m_shopRate.get()) : m_quantity.get();
    scroll(SB_TOP);
    return m_template.get();
  }
  return nullptr;
}

}  // namespace Weldment
