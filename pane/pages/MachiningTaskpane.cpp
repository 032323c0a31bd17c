// The task pane page of a body costed by a machining template: its panels stacked in one scrolled page.
#include "pages/MachiningTaskpane.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <list>
#include <vector>

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CostingDefaultsInterface.h"
#include "GeneralBodyInterface.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "MessageDialog.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrjInterface.h"
#include "boxes/CostingMethodDialog.h"
#include "boxes/TemplateBoxes.h"
#include "boxes/ValueBoxes.h"
#include "material/MachiningMaterialDialog.h"
#include "molding/MoldingDialog.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvcDrawItemInterface.h"
#include "mvmStockMaterial.h"
#include "mvmStockMaterialInfo.h"
#include "mvmTemplateInfo.h"
#include "mvuTextHelpers.h"
#include "stock/StockBodyAdditiveMfgDialog.h"
#include "stock/StockBodyCustomDialog.h"
#include "stock/StockBodyWeldmentDialog.h"
#include "stock/StockDialog.h"
#include "stock/StockShapePages.h"
#include "stock/StockSizeDialogs.h"
#include "base/Threads.h"
#include "ui/WinUser.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CPaintDC.h"

namespace Weldment {

namespace {

using namespace stockids;

// Runs the page's boxes for one body: creates them, loads them from the body and its template, and
// carries entries back. Create builds the boxes, subscribes the handlers and installs the thread's
// message hook; AttachPart then takes the active body and its template and refreshes the boxes. A
// handler typically compares an entry with the stored value, stores a real change, and either
// recalculates through the shell or marks the results outdated. The Apply methods let a caller
// make the same changes, mostly by filling a control and calling its handler. OnPageDestroy takes
// back the subscriptions and the hook.
double Axis(const mvuVec3d& v, int axis) { return axis == 0 ? v.X() : axis == 1 ? v.Y() : v.Z(); }

// Tolerance for costs, rates, fractions, hours and lengths in the template's unit. Lengths kept in
// metres are compared at 1e-12 instead, as in the wall thickness handlers.
constexpr double kCostEpsilon = 1e-8;
// Slack when a stock size is held against the body. For a body of 50, a stock of 49.995 passes and
// one of 49.98 counts as too small.
constexpr double kLengthEpsilon = 0.01;
constexpr int kMaterialCostEdit = 3019;
constexpr int kEditMaterialLink = 3023;
// The stock notice of a material the template has no price for in the chosen stock.
constexpr uint32_t kMaterialNotPricedText = 3950;
constexpr int kCylinderDiameterEdit = 3192;
constexpr int kCylinderLengthEdit = 3193;
// The figure in this edit is on the diameter, twice the offset the body keeps per side.
constexpr int kCylinderRadialEdit = 3195;
constexpr int kCylinderEndBEdit = 3197;
constexpr int kCylinderEndAEdit = 3199;
constexpr int kAdditiveWallReset = 3289;
constexpr int kAdditiveCostReset = 3292;
constexpr int kAdditiveInfillReset = 3294;
constexpr int kMoldWallReset = 3259;
constexpr int kMoldCycleReset = 3260;
constexpr int kMoldCostReset = 3251;
constexpr int kMoldScrapReset = 3255;

// Not owning. The hook callback gets no user data, so this is its way to the page. Create sets it,
// and the destructor and OnPageDestroy clear it if it still points to their page.
MachiningTaskpane* g_page = nullptr;
HHOOK g_hook = nullptr;

// A difference equal to the epsilon counts as a change. If either value is NaN the comparison is
// false, so a handler that tests for no change puts the stored value back.
bool Differs(double a, double b, double epsilon) { return std::fabs(a - b) >= epsilon; }

// Whether `window` lies inside `page` (walking up its parents reaches it).
bool InsidePage(HWND window, HWND page) {
  for (HWND w = window; w; w = ::GetParent(w))
    if (w == page) return true;
  return false;
}

// The panel holding `window`: its ancestor whose parent is the page.
HWND PanelOf(HWND window, HWND page) {
  // A window that is itself a direct child of the page is its own panel. The page, or a window
  // outside it, walks up to the top and gives null.
  for (HWND w = window; w; w = ::GetParent(w))
    if (::GetParent(w) == page) return w;
  return nullptr;
}

// Keyboard and wheel of the page's thread: the wheel scrolls the page unless it is over a combo box, Tab
// and Shift+Tab move between panels when the focus would wrap inside one.
LRESULT CALLBACK PageMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  // For this kind of hook lParam points to the message about to be delivered. Acting only on
  // PM_REMOVE matters: a message that is merely peeked at comes by again and would be handled
  // twice.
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
      // The halves are read as signed numbers, because screen coordinates are negative on a
      // monitor left of or above the primary one.
      const POINT pt{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
      const bool inside = pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
      // Over a combo box the wheel keeps its usual effect on the list. Anywhere else inside the
      // page's rectangle the page gets the message, whichever child window it was meant for.
      if (CString(className).CompareNoCase(u"ComboBox") != 0 && inside) {
        ::SendMessageW(pageWnd, WM_MOUSEWHEEL, msg->wParam, msg->lParam);
        // The message has been sent on already. Emptied to message 0 it does nothing when the loop
        // delivers it; otherwise the control would act on the wheel as well.
        msg->message = 0;
        msg->wParam = 0;
        msg->lParam = 0;
      }
    } else if (msg->message == WM_KEYUP && msg->wParam == VK_TAB && InsidePage(msg->hwnd, pageWnd)) {
      const bool backward = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // The parent of the control with the key is taken as the dialog whose tab order counts, and
      // the panel is then found by walking up from that dialog.
      const HWND dialog = ::GetParent(msg->hwnd);
      CWnd* dialogWnd = CWnd::FromHandle(dialog);
      CWnd* firstWnd = dialogWnd ? dialogWnd->GetNextDlgTabItem(nullptr, FALSE) : nullptr;
      CWnd* nextWnd = dialogWnd ? dialogWnd->GetNextDlgTabItem(CWnd::FromHandle(msg->hwnd), backward ? TRUE : FALSE) : nullptr;
      const HWND first = firstWnd ? firstWnd->GetSafeHwnd() : nullptr;
      const HWND next = nextWnd ? nextWnd->GetSafeHwnd() : nullptr;
      CWnd* panel = CWnd::FromHandle(PanelOf(dialog, pageWnd));
      // When the next stop is the dialog's first one, the focus has come round and leaves for
      // another panel. With stops A, B and C, Tab on C finds A, which is the first. A dialog
      // without stops gives null twice and leaves as well.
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

// IsWindowVisible also asks for visible parents, so while the page itself is hidden its panels
// read as not visible.
bool IsVisible(const CWnd* wnd) { return wnd && wnd->GetSafeHwnd() && ::IsWindowVisible(wnd->GetSafeHwnd()); }

}  // namespace

IMPLEMENT_DYNAMIC(MachiningTaskpane, TaskpanePageView)

MachiningTaskpane::MachiningTaskpane(HINSTANCE resourceModule, PaneShellInterface* shell)
    : TaskpanePageView(kTemplateId), m_hResources(resourceModule), m_shell(shell) {
  // Made before the window exists, with the colour the host reports at that moment.
  m_backgroundBrush.CreateSolidBrush(PageBackColour());
}

// The page's window goes first, then the boxes, then the layout manager: the boxes were given a
// plain pointer to the manager in Create, so it has to outlive them.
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
  // Without a draw item a fixed light grey stands in for the host's colour.
  return mvcColorRefFromArgb(drawItem ? drawItem->GetHostColor3() : 0xFFF7F7F7u);
}

CString MachiningTaskpane::iText(UINT id) const { return PaneText(m_hResources, id); }

// Builds the page in a fixed order: window, layout manager, boxes, subscriptions, first
// arrangement, hook. Returns 0 if the page window cannot be made and 1 otherwise; a single box
// that fails does not stop it.
int MachiningTaskpane::Create(CWnd* parentWindow) {
  mvuResourceScope scope(m_hResources);
  if (!CFormView::Create(parentWindow, kTemplateId, 0x41200000, CRect(0, 0, 0, 0))) return 0;
  ShowWindow(SW_SHOW);
  m_layout = std::make_shared<mvcClientTaskpaneLayoutManager>(this);
  // A box whose window cannot be created stays as an object without a window and is not put into
  // the layout. That is why the refresh methods test GetSafeHwnd and not just the pointer.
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
  // The notice is created hidden; AttachPart shows it while the costing data is not loaded. Its
  // button leads to iOnRecalculateClicked.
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
  // Molding and stock both start hidden, because the body type that decides between them is known
  // only once a part is attached. iShowStockPanel then shows one and hides the other.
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
  // Has to follow the creation of the boxes: iSubscribe uses their pointers without testing them.
  iSubscribe();
  m_layout->Arrange();
  g_page = this;
  // Installed for the current thread only, so input to windows of other threads does not pass
  // through it.
  g_hook = ::SetWindowsHookExW(WH_GETMESSAGE, PageMessageHook, nullptr, ::GetCurrentThreadId());
  return 1;
}

// The flag keeps a second call from registering the handlers twice, which would run each of them
// twice per event.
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

// The mirror of iSubscribe, pair for pair: an event added there needs its line here too, with the
// same method. The flag makes it harmless on a page whose Create never reached the subscriptions,
// where the box pointers are still null.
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
  // Done first, so that boxes changing while the page closes no longer call into it.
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

// Points the page at the part's active body and reloads the boxes. Called for a new part, and
// again after a template change or a first costing, so it has to cope with a body that is already
// attached.
void MachiningTaskpane::AttachPart(PartInterface* part) {
  m_part = part;
  if (!part) return;
  BodyInterface* active = part->GetActiveBody();
  auto* body = dynamic_cast<MachiningBodyInterface*>(active);
  // If the active body is not of the machining kind, the page keeps the body it had; only the part
  // pointer has changed by then.
  if (!body) return;
  m_body = body;
  m_generalBody = dynamic_cast<GeneralBodyInterface*>(body);
  const auto engine = GetWeldmentPrj();
  const bool loaded = engine && engine->IsDataLoaded();
  // The notice and the dashboard exclude each other: with data loaded the notice goes and the
  // dashboard may show, without it the notice shows and the dashboard is hidden.
  if (m_updateNotice && m_updateNotice->GetSafeHwnd()) m_updateNotice->ShowWindow(loaded ? SW_HIDE : SW_SHOW);
  if (m_shell && m_shell->HasDashboard()) {
    if (loaded && !m_shell->IsUpdateResultsVisible()) m_shell->ShowDashboard(true);
    if (!loaded) m_shell->ShowDashboard(false);
    m_shell->SetDashboardHidden(!loaded);
    m_shell->ArrangePaneAreas();
  }
  // Kept for the whole page: the refreshes and handlers read the template through this reference,
  // so it must be replaced whenever the body's template changes.
  m_templateRef = m_body->GetMachiningTemplate();
  if (!m_templateRef) {
    // Without a template the notice shown above still takes its own place among the boxes, as the
    // sheet-metal page arranges them: unarranged, it lay over the template box and its button was covered.
    if (m_layout) m_layout->Arrange();
    return;
  }
  // A template that cannot be read leaves this null. The edit button then stays enabled, and the
  // boxes further down treat the costing data as open to view.
  std::unique_ptr<mvmTemplateInfo> info;
  try {
    info = m_templateRef->GetTemplateInfo();
  } catch (...) {
  }
  if (m_template && m_template->GetSafeHwnd())
    EnableItem(m_template.get(), MachiningTemplateDialog::kEdit, !(info && info->protected_copy));
  if (m_markup && m_markup->GetSafeHwnd()) {
    // These starting values also hold if reading throws: the box is then shown with a markup of 0.
    int show = 0;
    double discount = 0.0;
    int discountType = 0;
    try {
      show = m_templateRef->GetMarkupDiscountShow();
      discount = m_templateRef->GetMarkupDiscount();
      discountType = m_templateRef->GetMarkupDiscountType();
    } catch (...) {
    }
    // A value of 1 closes and disables the markup box. The disabled window is also what makes
    // iRefreshMarkup leave it alone afterwards.
    if (show == 1) {
      m_markup->SetExpanded(false);
      m_markup->EnableWindow(FALSE);
    } else {
      m_markup->EnableWindow(TRUE);
      m_markup->SetMarkupEnabled(true);
      m_markup->SetExpanded(true);
      // The template holds percent and the box takes a fraction, so 15 becomes 0.15. With the box
      // enabled, iRefreshMarkup below replaces this by the body's own markup.
      m_markup->SetMarkupPercent(discount / 100.0);
      m_markup->SelectMarkupType(discountType);
    }
  }
  iRefreshCostingMethod();
  const int type = iBodyType();
  // Types 1, 3 and 6 use the stock panel. The rest go to RefreshMolding, which acts on types 4 and
  // 5 and leaves both panels as they are for any other.
  if (type == 1 || type == 3 || type == 6)
    RefreshStock();
  else
    RefreshMolding();
  if (m_template && m_template->GetSafeHwnd()) {
    iFillTemplateList(true);
    // The list is filled first, so that the body's template is there to be selected; that
    // selection then replaces the first entry.
    m_template->SelectTemplate(m_body->GetTemplatePath());
  }
  iRefreshMaterial();
  iRefreshMarkup();
  iRefreshShopRate();
  iRefreshQuantity();
  // Comes last because the steps above show, hide and resize boxes.
  if (m_layout) m_layout->Arrange();
}

void MachiningTaskpane::RefreshMaterialLink() {
  if (!m_material || !m_material->GetSafeHwnd()) return;
  if (CWnd* link = m_material->GetDlgItem(kEditMaterialLink)) {
    // Writes the link's own text back and invalidates the box, so both are drawn again without any
    // change of content.
    CString text;
    link->GetWindowText(text);
    link->SetWindowText(text);
  }
  m_material->Invalidate();
}

// ---- shell requests ----

void MachiningTaskpane::iRecalculateNow() {
  // Costs at once. For a change that should only make the shown results stale there is
  // iMarkOutdated.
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

// ---- costing method and template ----

void MachiningTaskpane::iRefreshCostingMethod() {
  if (!m_body || !m_costingMethod || !m_costingMethod->GetSafeHwnd()) return;
  // Category 3 offers structural methods. A body of that category which the model does not know as
  // a structural member is offered those of category 1 instead.
  int category = m_body->GetBodyCategory();
  if (category == 3) {
    auto* model = dynamic_cast<PartInterface*>(m_body->GetModel());
    if (model && !model->IsStructuralMemberBody(m_body->GetPersistentId())) category = 1;
  }
  m_costingMethod->FillMethods(category);
  m_costingMethod->SelectMethod(m_body->GetBodyType());
}

void MachiningTaskpane::iOnCostingMethodChosen() {
  if (!m_body || !m_costingMethod) return;
  // A negative index means nothing is selected. The method already in use is ignored as well, so
  // selecting it from iRefreshCostingMethod cannot start a change.
  const int kind = m_costingMethod->GetSelectedMethod();
  ConfigInterface* configuration = m_body->GetConfiguration();
  if (!configuration || kind < 0 || kind == m_body->GetBodyType()) return;
  // The change goes through the configuration, not the body, and nothing on this page is refreshed
  // here.
  configuration->ChangeBodyType(m_body, kind);
}

void MachiningTaskpane::iFillTemplateList(bool selectFirst) {
  if (!m_template || !m_template->GetSafeHwnd()) return;
  // Without the engine the list is empty and the box is still filled, which clears what it showed
  // before.
  std::list<CString> files;
  if (const auto engine = GetWeldmentPrj()) engine->GetTemplateFiles(u"mrvctm", files);
  m_template->FillTemplateList(std::vector<CString>(files.begin(), files.end()), selectFirst);
}

// Switches the body to the chosen template. The order is: load it, fall back if that fails, take
// over the new reference, adjust the edit button, then reload the boxes and cost.
void MachiningTaskpane::iOnTemplateChosen() {
  if (!m_body || !m_template) return;
  m_templatePath = m_template->GetSelectedTemplate();
  // Paths are compared without regard to case, so choosing the current template again does
  // nothing.
  if (m_templatePath.CompareNoCase(m_body->GetTemplatePath()) == 0) return;
  iSendUsage(u"Machining template changed");
  // Kept from before the switch: loading a template may leave the body with another stock type,
  // and the features are then rebuilt further down.
  const int kind = m_body->GetStockType();
  if (!m_body->SetTemplate(m_templatePath, false)) {
    // The body keeps working on the template it had; the user is told which one could not be loaded.
    CString previous;
    m_body->GetPreviousTemplatePath(previous);
    // Only a previous template that is known and differs from the present one is loaded again;
    // otherwise the body already has what it should keep.
    if (!previous.IsEmpty() && previous.CompareNoCase(m_body->GetTemplatePath()) != 0) m_body->SetTemplate(previous, false);
    m_template->SelectTemplate(m_body->GetTemplatePath());
    CString text = iText(3243);
    text.Replace(u"%s", m_templatePath);
    ::MessageBoxW(GetSafeHwnd(), text.GetString(), iText(3016).GetString(), MB_OK | MB_ICONWARNING);
    return;
  }
  m_templateRef = m_body->GetMachiningTemplate();
  std::unique_ptr<mvmTemplateInfo> info;
  try {
    if (m_templateRef) info = m_templateRef->GetTemplateInfo();
  } catch (...) {
  }
  // A protected template can be used for costing but not edited: the button is disabled and a
  // notification placed at the box says so.
  if (info && info->protected_copy) {
    EnableItem(m_template.get(), MachiningTemplateDialog::kEdit, false);
    const CRect anchor = m_template->GetNotificationAnchor();
    ShowPaneNotification(CPoint(anchor.left, anchor.top), iText(3242), CString());
  } else {
    EnableItem(m_template.get(), MachiningTemplateDialog::kEdit, true);
  }
  if (kind != m_body->GetStockType()) m_body->RebuildFeatures();
  // Reloads the boxes from the new template before costing, so that defaults stored during the
  // refresh are already in the body when the recalculation runs.
  AttachPart(m_part);
  iRecalculateNow();
}

void MachiningTaskpane::iOnEditTemplate() {
  if (!m_body) return;
  // The path comes from data inside a document: only an existing template file is handed to the editor.
  const CString path = m_body->GetTemplatePath();
  std::error_code error;
  const std::filesystem::path file(path.ToUtf8());
  // The form with an error code does not throw. A missing file, an unreadable path or a folder all
  // come out as false and lead to the message below.
  const bool regular = !path.IsEmpty() && std::filesystem::is_regular_file(file, error);
  CString extension = CString::FromUtf8(file.extension().string());
  if (!regular || extension.CompareNoCase(u".mrvctm") != 0) {
    CString text = iText(3243);
    text.Replace(u"%s", path);
    ::MessageBoxW(GetSafeHwnd(), text.GetString(), iText(3016).GetString(), MB_OK | MB_ICONWARNING);
    return;
  }
  if (CostingAppBridgeInterface* bridge = GetPaneBridge()) bridge->LaunchTemplateEditor(path);
  if (const auto engine = GetWeldmentPrj()) engine->RefreshHost();
  iSendUsage(u"Template editor launched");
}

// ---- material ----

void MachiningTaskpane::iRefreshMaterial() {
  // Loads the material box from top to bottom: the classes fitting the body type, then the
  // materials of the class in use, then the weight.
  if (!m_body || !m_material || !m_material->GetSafeHwnd() || !m_templateRef) return;
  MachiningMaterialDialog::Records classes;
  try {
    if (mvmIdNameReader reader = m_templateRef->GetMaterialClassesOfType(iBodyType())) {
      std::pair<int32_t, CString> row;
      while (reader->ReadNext(row)) classes.push_back(row);
    }
  } catch (...) {
  }
  m_material->SetMaterialClasses(classes);
  iRefreshMaterialList();
  m_material->SetWeight(m_body->GetStockWeight(false, nullptr));
  m_material->ArrangeControls();
}

void MachiningTaskpane::iRefreshMaterialList() {
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!material || !m_templateRef) return;
  const int classId = material->GetClassId();
  // Without a class there is nothing to list, so the control is disabled and the material stays
  // unset.
  if (classId == 0) {
    EnableItem(m_material.get(), 3018, false);
    return;
  }
  m_material->SelectMaterialClassById(classId);
  MachiningMaterialDialog::Records materials;
  try {
    if (mvmIdNameReader reader = m_templateRef->GetMaterialsOfClassAndType(classId, iBodyType())) {
      std::pair<int32_t, CString> row;
      while (reader->ReadNext(row)) materials.push_back(row);
    }
  } catch (...) {
  }
  m_material->SetMaterials(materials);
  if (material->GetMaterialId() != 0) {
    m_material->SelectMaterialById(material->GetMaterialId());
  } else if (!materials.empty()) {
    // A class with no material chosen takes its first one, and this is stored in the body:
    // refreshing the box can thus change the stock material. iOnMaterialClassChosen relies on it
    // after setting the id to 0.
    m_material->SelectMaterialById(materials.front().first);
    material->SetMaterialId(materials.front().first);
  }
}

// Shows the price for the stock and decides whether it can be edited. The refreshes of stock,
// molding and additive each end here with the record they found.
void MachiningTaskpane::iShowMaterialCost(bool hasRecord, double recordCost) {
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!material || !m_material || !m_material->GetSafeHwnd()) return;
  // A stock row the template holds without a price (the store reads it as -1) prices nothing, as no row.
  const bool priced = hasRecord && recordCost >= 0.0;
  if (m_shell) {
    // Unless the user prices the stock, its material is not priced: the figure below is no price of 0.
    if (!priced && !material->IsCostOverridden() && m_body->GetStockType() != 5) {
      m_shell->ShowStockNotice(true, kMaterialNotPricedText);
      // Remembers that the notice on show is this method's own. Bar and custom stock use the same
      // notice for other messages, and those must not be cleared from here.
      m_bMaterialNotPricedShown = true;
    } else if (m_bMaterialNotPricedShown) {
      m_shell->ShowStockNotice(false, 0);
      m_bMaterialNotPricedShown = false;
    }
  }
  hasRecord = priced;
  // Three cases: no price shows 0 with the edit disabled; a user price shows that figure with
  // reset enabled; otherwise the template's figure is shown. A record at 3.5 with a user price of
  // 4 shows 4.
  const double cost = !hasRecord ? 0.0 : material->IsCostOverridden() ? material->GetCost() : recordCost;
  m_material->SetMaterialCost(cost, 0);
  m_material->m_bResetEnabled = hasRecord && material->IsCostOverridden();
  EnableItem(m_material.get(), kMaterialCostEdit, hasRecord);
  std::unique_ptr<mvmTemplateInfo> info;
  try {
    if (m_templateRef) info = m_templateRef->GetTemplateInfo();
  } catch (...) {
  }
  // A template that hides its costing data gets its figure masked. This comes last, since the
  // calls above would write the number back and could enable the edit.
  if (info && !info->show_detailed_costing_data) {
    if (CWnd* edit = m_material->GetDlgItem(kMaterialCostEdit)) edit->SetWindowText(u"***");
    EnableItem(m_material.get(), kMaterialCostEdit, false);
    EnableItem(m_material.get(), kEditMaterialLink, true);
  }
}

void MachiningTaskpane::iOnMaterialClassChosen() {
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!material) return;
  const int id = m_material->GetSelectedMaterialClassId();
  if (id == material->GetClassId()) return;
  iSendUsage(u"General material changed");
  material->SetClassId(id);
  // The old material is not in the new class. With id 0 the refresh below chooses the new class's
  // first one.
  material->SetMaterialId(0);
  // A value of -1 removes the user's price, here and in iOnMaterialCostReset; it belonged to the
  // material that was replaced.
  material->SetUserCost(-1.0);
  // Plate thicknesses are listed per material, so the old id is dropped and looked up again by the
  // refresh.
  m_body->SetPlateThicknessId(0);
  iRefreshMaterial();
  iRecostAfterMaterial();
}

void MachiningTaskpane::iOnMaterialChosen() {
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!material) return;
  const int id = m_material->GetSelectedMaterialId();
  if (id == material->GetMaterialId()) return;
  iSendUsage(u"Material changed");
  material->SetMaterialId(id);
  material->SetUserCost(-1.0);
  m_body->SetPlateThicknessId(0);
  // Marks the material as the user's own choice. Choosing a class does not set this mark.
  m_body->SetMaterialUserSet(true);
  iRefreshMaterial();
  iRecostAfterMaterial();
}

// Rereads the material, refreshes the panel of the body type and costs at once, whereas a change
// of the stock's size only marks the results outdated. The caller must have checked the body.
void MachiningTaskpane::iRecostAfterMaterial() {
  if (mvmStockMaterialInterface* material = m_body->GetStockMaterial()) material->Refresh();
  const int type = iBodyType();
  if (type == 1 || type == 3 || type == 6)
    RefreshStock();
  else
    RefreshMolding();
  iRecalculateNow();
}

void MachiningTaskpane::iOnMaterialCostReset() {
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!material) return;
  material->SetUserCost(-1.0);
  iRecalculateBody();
}

void MachiningTaskpane::iOnMaterialCostEntered() {
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!material) return;
  const double value = m_material->GetMaterialCost();
  // A negative reading means the entry was refused, so the stored cost is written back and nothing
  // is recalculated.
  if (value < 0.0) {
    m_material->SetMaterialCost(material->GetCost(), 0);
    return;
  }
  // Leaving the edit without a change must not turn the template's price into a user price.
  if (!Differs(value, material->GetCost(), kCostEpsilon)) return;
  iSendUsage(u"Material cost overrided");
  material->SetUserCost(value);
  iRecalculateBody();
}

// ---- quantity ----

void MachiningTaskpane::iRefreshQuantity() {
  if (!m_body || !m_quantity || !m_quantity->GetSafeHwnd()) return;
  m_quantity->SetTotalQuantity(m_body->GetTotalQuantity());
  m_quantity->SetLotSize(m_body->GetLotSize());
}

void MachiningTaskpane::iOnQuantityEntered() {
  if (!m_body || !m_quantity) return;
  const int q = m_quantity->GetTotalQuantity();
  const int l = m_quantity->GetLotSize();
  if (q == m_body->GetTotalQuantity()) return;
  // Zero or less is refused: the stored count comes back and the user is told the accepted range
  // at the edit.
  if (q <= 0) {
    m_quantity->SetTotalQuantity(m_body->GetTotalQuantity());
    TellRefusedWholeNumber(m_quantity->GetDlgItem(TaskpaneQuantityDialog::kTotalEdit), kTypedCountRange);
    return;
  }
  // The lot follows the total if it was equal to it or would now exceed it. From total 100 and lot
  // 100, typing 50 makes both 50; from lot 20, typing 10 makes the lot 10, while typing 200 leaves
  // it at 20.
  if (m_body->GetLotSize() == m_body->GetTotalQuantity() || q < l) {
    m_lastLotSize = q;
    m_body->SetLotSize(q);
    m_quantity->SetLotSize(q);
  }
  m_body->SetTotalQuantity(q);
  if (const auto engine = GetWeldmentPrj()) engine->RefreshHost();
  iRecalculateNow();
}

void MachiningTaskpane::iOnLotSizeEntered() {
  if (!m_body || !m_quantity) return;
  const int q = m_quantity->GetTotalQuantity();
  const int l = m_quantity->GetLotSize();
  if (q < l) {
    // A lot larger than the quantity falls back to the last lot that fitted.
    if (m_lastLotSize < 0 || m_lastLotSize > q) m_lastLotSize = q;
    // Only the box is corrected here; the body's lot size is not written and nothing is costed.
    m_quantity->SetLotSize(m_lastLotSize);
    return;
  }
  m_lastLotSize = l;
  if (l > 0 && l != m_body->GetLotSize()) {
    m_body->SetLotSize(l);
    if (const auto engine = GetWeldmentPrj()) engine->RefreshHost();
    iRecalculateNow();
  } else if (l <= 0) {
    m_quantity->SetLotSize(m_body->GetLotSize());
    TellRefusedWholeNumber(m_quantity->GetDlgItem(TaskpaneQuantityDialog::kLotEdit), kTypedCountRange);
  }
}

// ---- shop rate and markup ----

void MachiningTaskpane::iRefreshShopRate() {
  if (!m_body || !m_shopRate || !m_shopRate->GetSafeHwnd()) return;
  std::unique_ptr<mvmTemplateInfo> info;
  try {
    if (m_templateRef) info = m_templateRef->GetTemplateInfo();
  } catch (...) {
  }
  // The rate is part of the data such a template hides, so the whole box goes.
  if (info && !info->show_detailed_costing_data) {
    m_shopRate->ShowWindow(SW_HIDE);
    return;
  }
  const bool applied = m_body->IsShopRateApplied();
  m_shopRate->SetCheck(applied);
  m_shopRate->EnableShopRate(applied);
  m_shopRate->SetShopRate(m_body->GetShopRate());
  // Reset is offered only while a rate of the user's own is both present and in use.
  EnableItem(m_shopRate.get(), ShopRateDialog::kReset, m_body->HasCustomShopRate() && applied);
}

void MachiningTaskpane::iOnShopRateEntered() {
  if (!m_body || !m_shopRate) return;
  const double rate = m_shopRate->GetShopRate();
  if (rate < 0.0) {
    m_shopRate->SetShopRate(m_body->GetShopRate());
    return;
  }
  // Besides skipping needless costing, this keeps an untouched template rate from being stored as
  // the user's own.
  if (std::fabs(rate - m_body->GetShopRate()) <= kCostEpsilon) return;
  m_body->SetCustomShopRate(rate);
  iRefreshShopRate();
  iRecalculateNow();
}

void MachiningTaskpane::iOnShopRateReset() {
  if (!m_body) return;
  // The value -1 removes the user's rate; the refresh then shows the one the body falls back to.
  m_body->SetCustomShopRate(-1.0);
  iRefreshShopRate();
  iRecalculateNow();
}

void MachiningTaskpane::iOnShopRateSwitch() {
  if (!m_body || !m_shopRate) return;
  m_body->SetShopRateApplied(m_shopRate->IsChecked());
  iRefreshShopRate();
  iRecalculateNow();
}

void MachiningTaskpane::iRefreshMarkup() {
  // The box is disabled when the template closes the markup, and then none of the body's values
  // may be shown in it.
  if (!m_body || !m_markup || !m_markup->GetSafeHwnd() || !m_markup->IsWindowEnabled()) return;
  const bool applied = m_body->IsMarkUpApplied();
  m_markup->SetCheck(applied);
  m_markup->SetMarkupEnabled(applied);
  m_markup->SetMarkupPercent(m_body->GetMarkUpPercent());
  m_markup->SelectMarkupType(m_body->GetMarkUpType());
}

void MachiningTaskpane::iOnMarkUpTypeChosen() {
  if (!m_body || !m_markup) return;
  const int type = m_markup->GetMarkupType();
  if (type < 0 || type == m_body->GetMarkUpType()) return;
  m_body->SetMarkUpType(type);
  iRecalculateNow();
}

void MachiningTaskpane::iOnMarkUpEntered() {
  if (!m_body || !m_markup) return;
  const double fraction = m_markup->GetMarkupPercent();
  // NaN is how the box reports an unreadable entry, since a number below 0 is a value here and is
  // not refused. It has to be caught before the comparison.
  if (std::isnan(fraction)) {
    // Refused and told by the box's reading: the stored markup comes back.
    m_markup->SetMarkupPercent(m_body->GetMarkUpPercent());
    return;
  }
  if (!Differs(fraction, m_body->GetMarkUpPercent(), kCostEpsilon)) return;
  m_body->SetMarkUpPercent(fraction);
  iRecalculateNow();
}

void MachiningTaskpane::iOnMarkUpSwitch() {
  if (!m_body || !m_markup) return;
  m_body->SetMarkUpApplied(m_markup->IsChecked());
  iRefreshMarkup();
  iRecalculateNow();
}

// The first costing reads the body's features from the model: the part's own full recalculation, which
// holds back the host's echoes of it, so that the user's click costs once and shows no inner step.
void MachiningTaskpane::iOnRecalculateClicked() {
  // Set before the recalculation and before AttachPart, which reads this flag to hide the notice
  // and bring up the dashboard.
  if (const auto engine = GetWeldmentPrj()) engine->SetDataLoaded(true);
  if (m_part)
    m_part->Recalculate(true);
  else
    iRecalculateNow();
  AttachPart(m_part);
}

// ---- forwarded calls ----

bool MachiningTaskpane::ApplyCostingTemplate(const CString& path) {
  // The box's own selection answers true for a path it does not list; the page asks the list itself.
  if (!m_body || !m_template || m_template->GetList().FindPath(path) < 0 || !m_template->TrySelectTemplate(path))
    return false;
  // The handler reads the path back from the box, so the selection above has to succeed first.
  iOnTemplateChosen();
  return true;
}

bool MachiningTaskpane::ApplyTotalQuantity(int count) {
  if (!m_body || !m_quantity || count <= 0) return false;
  // Goes through the box so that the lot size rule in iOnQuantityEntered applies here as it does
  // to a typed count.
  m_quantity->SetTotalQuantity(count);
  iOnQuantityEntered();
  return true;
}

// True means that the count was handed to the handler, not that it was kept: a lot above the total
// quantity is replaced by the last one that fitted.
bool MachiningTaskpane::ApplyLotSize(int count) {
  if (!m_body || !m_quantity) return false;
  m_quantity->SetLotSize(count);
  iOnLotSizeEntered();
  return true;
}

bool MachiningTaskpane::ApplyMarkUpType(int type) {
  if (!m_body || !m_markup) return false;
  m_markup->SelectMarkupType(type);
  iOnMarkUpTypeChosen();
  return true;
}

bool MachiningTaskpane::ApplyMarkUpPercent(double percent) {
  if (!m_body || !m_markup) return false;
  // The caller speaks percent; the body keeps the fraction.
  m_markup->SetMarkupPercent(percent / 100.0);
  iOnMarkUpEntered();
  return true;
}

bool MachiningTaskpane::ApplyMaterialClass(const CString& name) {
  // An unknown name stops here with false, and the handler does not run.
  if (!m_body || !m_material || !m_material->SelectMaterialClassByName(name)) return false;
  iOnMaterialClassChosen();
  return true;
}

bool MachiningTaskpane::ApplyMaterial(const CString& name) {
  if (!m_body || !m_material || !m_material->SelectMaterialByName(name)) return false;
  iOnMaterialChosen();
  return true;
}

bool MachiningTaskpane::ApplyStockType(int kind) {
  if (!m_body || !m_stock || !m_stock->GetSafeHwnd()) return false;
  m_stock->SelectStockType(kind);
  m_stock->ShowSelectedPage();
  iOnStockKindChosen();
  return true;
}

// Looks the value up as a thickness id, selects it and lets iOnPlateThicknessChosen store it. An
// id of 0, from no match or from a failed read, answers false.
bool MachiningTaskpane::ApplyPlateThickness(double value) {
  if (!m_body || !m_stock || !m_templateRef) return false;
  int id = 0;
  try {
    id = m_templateRef->GetThicknessId(value);
  } catch (...) {
  }
  if (id == 0) return false;
  if (m_body->GetStockType() == 2 && m_stock->GetPlatePage()) {
    m_stock->GetPlatePage()->SelectThickness(id);
    iOnPlateThicknessChosen();
  }
  return true;
}

bool MachiningTaskpane::ApplyMargins(const double* values, int kind) {
  if (!m_body || !m_stock || !values) return false;
  const int stock = m_body->GetStockType();
  // Six values such as 1, 2, 3, 4, 5, 6 become minus margins (1, 3, 5) and plus margins (2, 4, 6).
  if (stock == 1 && kind == 6) {
    // Per axis the minus side, then the plus side: the order the body's margins are read back in.
    mvuVec3d minus(values[0], values[2], values[4]);
    mvuVec3d plus(values[1], values[3], values[5]);
    m_body->SetStockOffsetsPlus(&plus);
    m_body->SetStockOffsetsMinus(&minus);
    iStockRecost();
    return true;
  }
  if (stock == 3 && kind == 3) {
    if (values[0] < 0.0 || values[1] < 0.0 || values[2] < 0.0) {
      iShowStockWarning();
      return true;
    }
    // The first value is on the diameter, so 4 is stored as 2 per side. All three values were
    // checked before the first one is stored, which leaves the body untouched on a refusal.
    m_body->SetCylinderRadialOffset(values[0] / 2.0);
    m_body->SetCylinderPlusLength(values[1]);
    m_body->SetCylinderMinusLength(values[2]);
    iStockRecost();
    return true;
  }
  return false;
}

bool MachiningTaskpane::ApplyShopRate(double rate) {
  if (!m_body || !m_shopRate) return false;
  m_shopRate->SetShopRate(rate);
  iOnShopRateEntered();
  return true;
}

bool MachiningTaskpane::ResetShopRate() {
  if (!m_body || !m_shopRate) return false;
  // Raises the box's own event, so the work is done by iOnShopRateReset as a subscriber and
  // depends on the subscriptions being in place.
  m_shopRate->ShopRateReset();
  return true;
}

bool MachiningTaskpane::ApplyShopRateApplied(bool on) {
  if (!m_body || !m_shopRate) return false;
  // The shop-rate box keeps no switch of its own (its check box would read unchecked whatever was set):
  // the value goes to the body as the switch hands it.
  m_body->SetShopRateApplied(on);
  iRefreshShopRate();
  iRecalculateNow();
  return true;
}

// Sets the stock's outer size: three values for a block, two for a cylinder. The check against the
// body runs on all of them before anything is stored. Other pairings change nothing and answer
// true.
bool MachiningTaskpane::ApplyBlankSize(const double* values, int kind) {
  if (!m_stock || !m_body || !values) return false;
  const int stock = m_body->GetStockType();
  if (kind == 3 && stock == 1) {
    mvuVec3d size(values[0], values[1], values[2]);
    mvuVec3d body;
    m_body->GetStockBodySize(&body);
    if (size.X() < body.X() - kLengthEpsilon || size.Y() < body.Y() - kLengthEpsilon ||
        size.Z() < body.Z() - kLengthEpsilon) {
      iShowStockWarning();
      return true;
    }
    m_body->SetStockBoxSize(&size);
    iStockRecost();
  } else if (kind == 2 && stock == 3) {
    if (values[0] < m_body->GetCylinderPartDiameter() - kLengthEpsilon ||
        values[1] < m_body->GetCylinderPartLength() - kLengthEpsilon) {
      iShowStockWarning();
      return true;
    }
    m_body->SetCylinderStockDiameter(values[0]);
    m_body->SetCylinderStockLength(values[1]);
    iStockRecost();
  }
  return true;
}

bool MachiningTaskpane::ApplyPreviewShown(bool on) {
  // The check box is looked up on the stock panel; while it is disabled the request is refused, as
  // the user could not click it either.
  if (!m_stock || !m_stock->GetSafeHwnd() || !m_stock->GetDlgItem(3088) || !m_stock->GetDlgItem(3088)->IsWindowEnabled())
    return false;
  static_cast<CButton*>(m_stock->GetDlgItem(3088))->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
  iOnPreviewSwitch(on ? 1 : 0);
  return true;
}

// ---- stock ----

void MachiningTaskpane::iShowStockPanel(bool stock) {
  if (!m_stock || !m_molding || !m_stock->GetSafeHwnd() || !m_molding->GetSafeHwnd()) return;
  // Noted before the windows are switched. The boxes are arranged again only on a real change,
  // which spares the layout work on the many refreshes that keep the same panel.
  const bool changed = IsVisible(m_stock.get()) != stock;
  m_stock->ShowWindow(stock ? SW_SHOW : SW_HIDE);
  m_molding->ShowWindow(stock ? SW_HIDE : SW_SHOW);
  if (changed && m_layout) m_layout->Arrange();
}

void MachiningTaskpane::RefreshStock() {
  if (!m_body || !m_stock || !m_stock->GetSafeHwnd()) return;
  // Null for a body without the general interface. The bar code tests this pointer before using
  // it.
  m_generalBody = dynamic_cast<GeneralBodyInterface*>(m_body);
  iShowStockPanel(true);
  if (iBodyType() == 6) {
    m_stock->ShowAdditivePage(true);
    RefreshAdditive();
    return;
  }
  if (m_stock->IsAdditivePageShown()) m_stock->ShowAdditivePage(false);
  // Starts from empty lists, so that without a material no kind of an earlier body remains on
  // offer.
  m_stock->ClearLists();
  mvmStockMaterialInterface* material = m_body->GetStockMaterial();
  const int m = material ? material->GetMaterialId() : 0;
  if (m == 0 || !m_templateRef) {
    // Without a material no stock control is enabled.
    EnableItem(m_stock.get(), 3077, false);
    if (StockBodyBlockDialog* block = m_stock->GetBlockPage()) block->EnableWindow(FALSE);
    if (StockBodyPlateDialog* plate = m_stock->GetPlatePage()) plate->EnableWindow(FALSE);
    if (StockBodyWeldmentDialog* bar = m_stock->GetWeldmentPage()) bar->EnableWindow(FALSE);
    iShowMaterialCost(false, 0.0);
    return;
  }
  std::vector<int> kinds;
  const int category = m_body->GetBodyCategory();
  // Without a method box method 1 is assumed; a box with nothing selected gives a negative number,
  // which the custom kind below treats alike.
  const int method = m_costingMethod ? m_costingMethod->GetSelectedMethod() : 1;
  if (category == 3 && method == 3) {
    kinds.push_back(4);
    // Tells the panel whether the body stands for more than one member; without the general
    // interface it counts as one.
    m_stock->SetMultiMember(m_generalBody && m_generalBody->GetMemberCount() > 1);
  } else {
    try {
      if (auto reader = m_templateRef->GetStockTypesOfMaterial(m)) {
        mvmStockTypeEnum type{};
        while (reader->ReadNext(type)) {
          const int t = static_cast<int>(type);
          // Block and cylinder do not suit a sheet metal body costed as plate, so they are skipped
          // while the remaining kinds of the material go on.
          if ((t == 1 || t == 3) && iBodyType() == 1 && category == 0 && m_body->IsSheetMetalAsPlate()) continue;
          kinds.push_back(t);
        }
      }
    } catch (...) {
      // A template error ends the list where it stands.
    }
    if ((method == 1 || method < 0) && !m_body->IsSheetMetalAsPlate()) kinds.push_back(5);
  }
  // With no kind on offer the list is disabled, and the body's stored type is left as it is.
  EnableItem(m_stock.get(), 3077, !kinds.empty());
  m_stock->SetStockTypes(kinds);
  int kind = m_body->GetStockType();
  if (!kinds.empty() && kind == -1) {
    const auto engine = GetWeldmentPrj();
    CostingDefaultsInterface* defaults = engine ? engine->GetCostingDefaults() : nullptr;
    // The default comes from the costing defaults if the engine has them, otherwise it is the
    // first kind found above.
    kind = defaults ? defaults->GetMachiningStockBodyType() : kinds.front();
    m_body->SetStockType(kind);
  }
  if (kind != -1) {
    m_stock->SelectStockType(kind);
    m_stock->ShowSelectedPage();
    switch (kind) {
      case 1: iRefreshBlockStock(); break;
      case 2: iRefreshPlateStock(m); break;
      case 3: iRefreshCylinderStock(); break;
      case 4: iRefreshBarStock(m); break;
      case 5: iRefreshCustomStock(); break;
      default: break;
    }
  }
  iPushPreview(kind);
  std::unique_ptr<mvmStockMaterialInfo> record;
  try {
    if (kind == 1 || kind == 3 || kind == 5) record = m_templateRef->GetStockMaterialOfType(m, kind, 1);
    // Placed after the page refresh, because a plate without an id receives one there.
    if (kind == 2) record = m_templateRef->GetPlateStockMaterial(m, m_body->GetPlateThicknessId());
    if (kind == 4 && m_generalBody) {
      StockInfo bar;
      CString standard, shape, size;
      m_generalBody->GetStructuralData(bar, standard, shape, size);
      const auto units = GetUnitSystem();
      // The stored length is text in the user's number format, so the unit system parses it if
      // there is one.
      const double unitLength = units ? units->ParseNumber(bar.stockLengthText) : ParseNumber(bar.stockLengthText);
      record = m_templateRef->GetBarStockMaterial(m, bar.standard.IsEmpty() ? standard : bar.standard,
                                                  bar.type.IsEmpty() ? shape : bar.type,
                                                  bar.size.IsEmpty() ? size : bar.size, bar.costMethod, unitLength);
    }
  } catch (...) {
  }
  iShowMaterialCost(record != nullptr, record ? record->cost : 0.0);
}

void MachiningTaskpane::iPushPreview(int kind) {
  const bool on = m_stock->IsPreviewChecked();
  switch (kind) {
    case 1: m_body->ShowBlockPreview(on); break;
    case 2: m_body->ShowPlatePreview(on); break;
    case 3: m_body->ShowCylinderPreview(on); break;
    case 4: {
      StockBodyWeldmentDialog* bar = m_stock->GetWeldmentPage();
      if (m_generalBody) m_generalBody->SetBarPreviewShown(bar && bar->IsPreviewChecked());
      break;
    }
    case 5: m_body->ShowCustomStockPreview(on); break;
    // Reached with a kind of -1 or an unknown one: no stock is in use, so no stock preview may
    // stay in the model.
    default:
      m_body->ShowBlockPreview(false);
      m_body->ShowPlatePreview(false);
      m_body->ShowCylinderPreview(false);
      m_body->ShowCustomStockPreview(false);
      break;
  }
}

// Stores the option for the kind in use. Custom and bar stock have no such option and are only
// refreshed. The results are not marked outdated.
void MachiningTaskpane::iOnStockOptionChecked(int on) {
  if (!m_body) return;
  switch (m_body->GetStockType()) {
    case 1: m_body->SetBlockFixedSize(on != 0); break;
    case 2: m_body->SetPlateFixedSize(on != 0); break;
    case 3: m_body->SetCylinderFixedLength(on != 0); break;
    default: break;
  }
  RefreshStock();
}

// Loads the block page: outer size, margins on both sides and the fixed-size check. The margin
// rows come last, since their state depends on the sizes read above.
void MachiningTaskpane::iRefreshBlockStock() {
  StockBodyBlockDialog* page = m_stock->GetBlockPage();
  if (!page) return;
  page->EnableWindow(TRUE);
  mvuVec3d size, body, minus, plus;
  m_body->GetStockBoxSize(&size, false);
  m_body->GetStockBodySize(&body);
  m_body->GetStockOffsetsMinus(&minus);
  m_body->GetStockOffsetsPlus(&plus);
  page->SetSpecificSizeChecked(m_body->IsBlockFixedSize());
  const double margins[6] = {minus.X(), plus.X(), minus.Y(), plus.Y(), minus.Z(), plus.Z()};
  m_stock->SetMargins(margins, 6);
  if (SpecificSizeDialog* sizes = page->GetSpecificSizeDialog()) sizes->SetSizes(size);
  if (OffsetDialog* offsets = page->GetOffsetDialog())
    for (int axis = 0; axis < 3; ++axis) offsets->SetResultText(kOffsetResult[axis], Axis(size, axis));
  // With a fixed size of 100 and a body of 100 there is nothing to share out and the X margins are
  // locked; a size of 100.5 leaves 0.5 and keeps them editable.
  m_stock->EnableMarginsX(std::fabs(size.X() - body.X()) > kLengthEpsilon || !m_body->IsBlockFixedSize());
  m_stock->EnableMarginsY(std::fabs(size.Y() - body.Y()) > kLengthEpsilon || !m_body->IsBlockFixedSize());
  m_stock->EnableMarginsZ(std::fabs(size.Z() - body.Z()) > kLengthEpsilon || !m_body->IsBlockFixedSize());
}

void MachiningTaskpane::iRefreshPlateStock(int materialId) {
  StockBodyPlateDialog* page = m_stock->GetPlatePage();
  if (!page || !m_templateRef) return;
  page->EnableWindow(TRUE);
  std::vector<std::pair<int, double>> plates;
  try {
    if (auto reader = m_templateRef->GetPlateThicknessesOfStockType(2, materialId)) {
      std::pair<int32_t, double> row;
      while (reader->ReadNext(row)) plates.push_back(row);
    }
  } catch (...) {
  }
  // A read that fails midway still offers the thicknesses collected before the failure.
  page->SetThicknesses(plates);
  double length = 0.0, width = 0.0, bodyThickness = 0.0, stockThickness = 0.0;
  m_body->GetPlateDimensions(&length, &width, &bodyThickness, &stockThickness);
  int id = m_body->GetPlateThicknessId();
  if (id != 0) {
    page->SelectThickness(id);
    // For a stored id the page's list gives the thickness, so the list must have been filled
    // before.
    stockThickness = page->GetThickness(id);
    m_body->SetPlateThicknessValue(stockThickness);
  } else {
    std::unique_ptr<std::pair<int32_t, double>> nearest;
    try {
      nearest = m_templateRef->GetPlateThickness(materialId, bodyThickness);
    } catch (...) {
    }
    // Storing the match makes the choice permanent: the next refresh finds an id and takes the
    // branch above.
    if (nearest) {
      id = nearest->first;
      stockThickness = nearest->second;
      m_body->SetPlateThicknessId(id);
      m_body->SetPlateThicknessValue(stockThickness);
      page->SelectThickness(id);
    }
  }
  page->SetPlateSizeText(width, length);
  page->SetBodyThickness(bodyThickness);
  page->ShowThicknessWarning(std::fabs(stockThickness - bodyThickness) >= 1e-6, stockThickness < bodyThickness + 1e-6);
  iRefreshPlateMargins(*page);
}

// As for a block: the plate's specific-size box and both margin vectors; on the axis the plate's thickness
// follows (its face normal), the margins are 0 and not shown, the other axes are editable while the stock
// and the body differ there.
void MachiningTaskpane::iRefreshPlateMargins(StockBodyPlateDialog& page) {
  mvuVec3d size, body, minus, plus, normal;
  m_body->GetStockBoxSize(&size, false);
  m_body->GetStockBodySize(&body);
  m_body->GetStockOffsetsMinus(&minus);
  m_body->GetStockOffsetsPlus(&plus);
  m_body->GetPlateFaceNormal(&normal);
  // Starts with X and moves on only for a strictly larger part of the normal. The sign is ignored,
  // so (0, 0, -1) gives Z just as (0, 0, 1) does.
  int thicknessAxis = 0;
  for (int axis = 1; axis < 3; ++axis)
    if (std::fabs(Axis(normal, axis)) > std::fabs(Axis(normal, thicknessAxis))) thicknessAxis = axis;
  double margins[6] = {minus.X(), plus.X(), minus.Y(), plus.Y(), minus.Z(), plus.Z()};
  for (int side = 0; side < 2; ++side)
    if (std::fabs(margins[2 * thicknessAxis + side]) < 1e-5) margins[2 * thicknessAxis + side] = 0.0;
  page.SetSpecificSizeChecked(m_body->IsPlateFixedSize());
  for (StockSizeDialogBase* sub : {static_cast<StockSizeDialogBase*>(page.GetOffsetDialog()),
                                   static_cast<StockSizeDialogBase*>(page.GetSpecificSizeDialog())}) {
    if (!sub) continue;
    // Both dialogs lose the row of the thickness axis. iStoreOffsets takes the body's stored
    // margin for an edit that is not styled visible.
    for (int axis = 0; axis < 3; ++axis) sub->m_bRowVisible[axis] = axis != thicknessAxis;
    if (sub->GetSafeHwnd()) sub->ArrangeControls(true);
  }
  m_stock->SetMargins(margins, 6);
  if (SpecificSizeDialog* sizes = page.GetSpecificSizeDialog()) sizes->SetSizes(size);
  if (OffsetDialog* offsets = page.GetOffsetDialog())
    for (int axis = 0; axis < 3; ++axis) offsets->SetResultText(kOffsetResult[axis], Axis(size, axis));
  m_stock->EnableMarginsX(std::fabs(size.X() - body.X()) > kLengthEpsilon || !m_body->IsPlateFixedSize());
  m_stock->EnableMarginsY(std::fabs(size.Y() - body.Y()) > kLengthEpsilon || !m_body->IsPlateFixedSize());
  m_stock->EnableMarginsZ(std::fabs(size.Z() - body.Z()) > kLengthEpsilon || !m_body->IsPlateFixedSize());
}

void MachiningTaskpane::iRefreshCylinderStock() {
  StockBodyCylinderDialog* page = m_stock->GetCylinderPage();
  if (!page) return;
  page->EnableWindow(TRUE);
  const double allowance = m_body->GetCylinderRadialOffsetTwice();
  const double plus = m_body->GetCylinderPlusLength(), minus = m_body->GetCylinderMinusLength();
  // Diameter and length are not stored as shown but added up here, so an entry in any of the
  // allowance edits also changes them at the next refresh.
  page->SetDiameter(m_body->GetCylinderPartDiameter() + allowance);
  page->SetLength(m_body->GetCylinderPartLength() + plus + minus);
  page->SetEditValue(kCylinderRadialEdit, allowance);
  page->SetEditValue(kCylinderEndAEdit, plus);
  page->SetEditValue(kCylinderEndBEdit, minus);
  page->SetSpecificSizeChecked(m_body->IsCylinderFixedLength());
  // The end margins are locked only if the length is fixed and both are practically 0.
  page->EnableEndMargins(plus > kLengthEpsilon || minus > kLengthEpsilon || !m_body->IsCylinderFixedLength());
}

void MachiningTaskpane::iStockRecost() {
  // The refresh comes first and may still store a plate thickness or a stock type; the results are
  // then marked outdated once for the whole change.
  RefreshStock();
  iMarkOutdated();
}

void MachiningTaskpane::iShowStockWarning() {
  m_stock->ShowTooSmallNotification();
}

void MachiningTaskpane::iOnStockKindChosen() {
  if (!m_body || !m_stock) return;
  int kind = -1;
  if (auto* list = static_cast<CComboBox*>(m_stock->GetDlgItem(3077))) {
    const int selected = list->GetCurSel();
    if (selected >= 0) kind = static_cast<int>(static_cast<INT_PTR>(list->GetItemData(selected)));
  }
  // Stops here when the list shows what the body already has, as after a selection made by
  // RefreshStock.
  if (kind == m_body->GetStockType()) return;
  m_body->SetPlateThicknessId(0);
  m_body->SetStockType(kind);
  RefreshStock();
  if (kind == 5) {
    // A custom stock without its body or file has nothing to cost yet: the features are rebuilt only.
    CustomStockSettings record;
    m_body->GetCustomStockSettings(record);
    // Source kind 1 takes the stock from a file, so the path decides; any other source goes by the
    // body name.
    if (record.sourceKind == 1 ? record.filePath.IsEmpty() : record.bodyName.IsEmpty()) {
      m_body->RebuildFeatures();
      return;
    }
  } else if (m_shell) {
    m_shell->ShowStockNotice(false, 0);
  }
  iMarkOutdated();
}

void MachiningTaskpane::iOnSizeValues(int selector, int /*unused*/) { iOnBlockSizeEntered(selector); }
void MachiningTaskpane::iOnMarginsA() { iOnOffsetsEntered(false); }
void MachiningTaskpane::iOnMarginsB() { iOnOffsetsEntered(true); }
void MachiningTaskpane::iOnStockDiameter() { iOnCylinderStockSize(true); }
void MachiningTaskpane::iOnStockLength() { iOnCylinderStockSize(false); }
void MachiningTaskpane::iOnEndMarginA() { iOnCylinderEndAllowance(true); }
void MachiningTaskpane::iOnEndMarginB() { iOnCylinderEndAllowance(false); }

// Callers must reckon with null: the body, the panel or the page itself may be missing.
StockBoxPage* MachiningTaskpane::iShownBoxPage() const {
  if (!m_body || !m_stock) return nullptr;
  return m_body->GetStockType() == 2 ? static_cast<StockBoxPage*>(m_stock->GetPlatePage())
                                     : static_cast<StockBoxPage*>(m_stock->GetBlockPage());
}

// Checks a typed box size in a fixed order: negative, too small, unchanged. A size that passes is
// stored, and each of the other ways out refreshes, so the edits show the body's figures again.
void MachiningTaskpane::iOnBlockSizeEntered(int selector) {
  if (!m_body || !m_stock) return;
  StockBoxPage* page = iShownBoxPage();
  if (!page) return;
  if (selector != 1) {
    iStoreOffsets(true, true);
    return;
  }
  SpecificSizeDialog* sizes = page->GetSpecificSizeDialog();
  if (!sizes) return;
  mvuVec3d entered(sizes->GetValue(kSizeEdit[0]), sizes->GetValue(kSizeEdit[1]),
                   sizes->GetValue(kSizeEdit[2]));
  if (entered.X() < 0.0 || entered.Y() < 0.0 || entered.Z() < 0.0) {
    RefreshStock();  // refused and told by the reading
    return;
  }
  mvuVec3d body, stock;
  m_body->GetStockBodySize(&body);
  m_body->GetStockBoxSize(&stock, false);
  for (int axis = 0; axis < 3; ++axis) {
    if (Axis(entered, axis) < Axis(body, axis) - kLengthEpsilon) {
      // A stock smaller than the body would remove a negative volume: refused, the stored size comes back.
      iShowStockWarning();
      RefreshStock();
      return;
    }
  }
  if (!Differs(entered.X(), stock.X(), 1e-9) && !Differs(entered.Y(), stock.Y(), 1e-9) &&
      !Differs(entered.Z(), stock.Z(), 1e-9)) {
    RefreshStock();
    return;
  }
  m_body->SetStockBoxSize(&entered);
  iStockRecost();
}

void MachiningTaskpane::iOnOffsetsEntered(bool second) { iStoreOffsets(!second, second); }

// The first side of each axis holds the body's minus margins, the second its plus margins, on both the
// offset and the specific-size dialogs. Both vectors are read before either is stored: storing one
// refreshes the page, which would put the stored values back into edits not read yet.
void MachiningTaskpane::iStoreOffsets(bool first, bool second) {
  // The page shows either margins or a specific size. The dialog in front decides which set of
  // edit ids is read below.
  StockBoxPage* page = iShownBoxPage();
  StockSizeDialogBase* sub = page ? page->GetCurrentSubDialog() : nullptr;
  if (!m_body || !sub) return;
  const bool offsetPage = dynamic_cast<OffsetDialog*>(sub) != nullptr;
  const int* firstIds = offsetPage ? kOffsetFirstEdit : kSizeFirstEdit;
  const int* secondIds = offsetPage ? kOffsetSecondEdit : kSizeSecondEdit;
  const auto read = [&](const int* ids, mvuVec3d& current) {
    // A hidden axis (the plate's thickness) keeps its stored margin.
    const auto one = [&](int axis) {
      CWnd* edit = sub->GetDlgItem(ids[axis]);
      return edit && (edit->GetStyle() & WS_VISIBLE) ? sub->GetValue(ids[axis]) : Axis(current, axis);
    };
    return mvuVec3d(one(0), one(1), one(2));
  };
  mvuVec3d minus, plus;
  m_body->GetStockOffsetsMinus(&minus);
  m_body->GetStockOffsetsPlus(&plus);
  const mvuVec3d enteredMinus = first ? read(firstIds, minus) : minus;
  const mvuVec3d enteredPlus = second ? read(secondIds, plus) : plus;
  for (const mvuVec3d* entered : {&enteredMinus, &enteredPlus}) {
    if (entered->X() < 0.0 || entered->Y() < 0.0 || entered->Z() < 0.0) {
      RefreshStock();  // refused and told by the reading
      return;
    }
  }
  const auto changed = [](const mvuVec3d& a, const mvuVec3d& b) {
    return Differs(a.X(), b.X(), 1e-9) || Differs(a.Y(), b.Y(), 1e-9) || Differs(a.Z(), b.Z(), 1e-9);
  };
  // The two sides are compared apart, so a side that was not edited is not written to the body.
  const bool minusChanged = changed(enteredMinus, minus);
  const bool plusChanged = changed(enteredPlus, plus);
  if (!minusChanged && !plusChanged) {
    RefreshStock();
    return;
  }
  mvuVec3d storeMinus = enteredMinus, storePlus = enteredPlus;
  if (minusChanged) m_body->SetStockOffsetsMinus(&storeMinus);
  if (plusChanged) m_body->SetStockOffsetsPlus(&storePlus);
  iStockRecost();
}

// Ignores the thickness already in use, so that the selection made while the page is filled does
// not mark the results outdated.
void MachiningTaskpane::iOnPlateThicknessChosen() {
  if (!m_body || !m_stock || !m_stock->GetPlatePage()) return;
  const int id = m_stock->GetPlatePage()->GetSelectedPlateId();
  if (id == m_body->GetPlateThicknessId()) return;
  m_body->SetPlateThicknessId(id);
  m_body->SetPlateThicknessValue(m_stock->GetPlatePage()->GetThickness(id));
  iStockRecost();
}

void MachiningTaskpane::iOnCylinderDiameterAllowance() {
  StockBodyCylinderDialog* page = m_stock ? m_stock->GetCylinderPage() : nullptr;
  if (!m_body || !page) return;
  const double allowance = page->GetValue(kCylinderRadialEdit);
  if (allowance < 0.0) {
    RefreshStock();  // refused and told by the reading
    return;
  }
  // The entry is the allowance on the diameter; the body keeps it per side.
  m_body->SetCylinderRadialOffset(allowance / 2.0);
  iStockRecost();
}

// Stores one end at a time: true is end A with the plus length, false end B with the minus length.
// A value of 0 is accepted and means no margin there.
void MachiningTaskpane::iOnCylinderEndAllowance(bool first) {
  StockBodyCylinderDialog* page = m_stock ? m_stock->GetCylinderPage() : nullptr;
  if (!m_body || !page) return;
  const double value = page->GetValue(first ? kCylinderEndAEdit : kCylinderEndBEdit);
  if (value < 0.0) {
    RefreshStock();  // refused and told by the reading
    return;
  }
  if (first)
    m_body->SetCylinderPlusLength(value);
  else
    m_body->SetCylinderMinusLength(value);
  iStockRecost();
}

void MachiningTaskpane::iOnCylinderStockSize(bool diameter) {
  StockBodyCylinderDialog* page = m_stock ? m_stock->GetCylinderPage() : nullptr;
  if (!m_body || !page) return;
  const double value = page->GetValue(diameter ? kCylinderDiameterEdit : kCylinderLengthEdit);
  const double body = diameter ? m_body->GetCylinderPartDiameter() : m_body->GetCylinderPartLength();
  if (value < 0.0) {
    RefreshStock();  // refused and told by the reading
    return;
  }
  // Unlike the box check, a value exactly at the lower bound is refused too. With a part of 50 the
  // bound is 49.99, so 49.995 is accepted and 49.99 is not.
  if (value <= body - kLengthEpsilon) {
    iShowStockWarning();
    RefreshStock();
    return;
  }
  if (diameter)
    m_body->SetCylinderStockDiameter(value);
  else
    m_body->SetCylinderStockLength(value);
  iStockRecost();
}

void MachiningTaskpane::iOnPreviewSwitch(int on) {
  if (!m_body) return;
  switch (m_body->GetStockType()) {
    case 1: m_body->ShowBlockPreview(on != 0); break;
    case 2: m_body->ShowPlatePreview(on != 0); break;
    case 3: m_body->ShowCylinderPreview(on != 0); break;
    case 5: m_body->ShowCustomStockPreview(on != 0); break;
    default: break;
  }
}

// The comparison comes as a callback because it reads the template, which may throw; it runs
// inside the guard here, and on a throw the button keeps its state. It is called before this
// method returns, so callers may capture their locals by reference.
void MachiningTaskpane::iEnableTemplateReset(int buttonId, const std::function<bool()>& differs) {
  if (!m_molding || !m_templateRef) return;
  try {
    m_molding->EnableReset(buttonId, differs());
  } catch (...) {
  }
}

void MachiningTaskpane::iEnableAdditiveReset(int buttonId, const std::function<bool()>& differs) {
  // The same guard as above, for the buttons on the additive page, which may be missing.
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!page || !m_templateRef) return;
  try {
    page->EnableReset(buttonId, differs());
  } catch (...) {
  }
}

// ---- molding ----

void MachiningTaskpane::RefreshMolding() {
  if (!m_body || !m_molding || !m_molding->GetSafeHwnd()) return;
  const int type = iBodyType();
  // Other body types have no molding panel, and returning here leaves the visible panel as it is.
  if (type != 4 && type != 5) return;
  iShowStockPanel(false);
  m_molding->SetPlasticMode(type == 4);
  m_molding->ArrangeControls();
  m_molding->FitToChildren();
  if (!m_generalBody || !m_templateRef) return;
  mvmStockMaterialInterface* material = m_body->GetStockMaterial();
  const int m = material ? material->GetMaterialId() : 0;
  m_molding->EnableControls(m != 0);
  // Without a material the controls are disabled and not filled.
  if (m == 0) return;
  const MoldedData data = m_generalBody->GetMoldedData();
  // If the template cannot be read, the values not yet fetched stay 0 and the comparisons below
  // are made against 0.
  double wall = 0.0, cost = 0.0, scrap = 0.0;
  try {
    wall = m_templateRef->GetMoldWallThickness(data.runnerSystem);
    cost = m_templateRef->GetMoldCost(data.runnerSystem);
    scrap = m_templateRef->GetMoldScrapRate(data.runnerSystem);
  } catch (...) {
  }
  // The record keeps the wall in metres, while the template and the edit use the template's length
  // unit. The comparison is made in that unit.
  const double shownWall = m_generalBody->ToTemplateLength(data.wallThickness);
  m_molding->SetRunnerSystem(data.runnerSystem);
  m_molding->SetCalculationMethod(data.calculationMethod);
  m_molding->m_bWallThicknessOverridden = Differs(wall, shownWall, kCostEpsilon);
  m_molding->m_bMoldCostOverridden = Differs(cost, data.moldCost, kCostEpsilon);
  // The template gives percent and the record a fraction: a template value of 10 equals a stored
  // 0.10.
  m_molding->m_bPercentWasteOverridden = Differs(scrap, 100.0 * data.wasteFraction, kCostEpsilon);
  m_molding->SetMaxWallThickness(shownWall);
  m_molding->SetCycleTime(data.cycleTime);
  m_molding->SetMoldCost(data.moldCost);
  m_molding->SetPercentWasteMaterial(data.wasteFraction);
  // Only type 5 compares its cycle time with the template. The row gives seconds and the record
  // hours, so 90 seconds are compared as 0.025.
  if (type == 5) m_molding->EnableReset(kMoldCycleReset, Differs(iCastingCycleSeconds() / 3600.0, data.cycleTime, kCostEpsilon));
  std::unique_ptr<mvmStockMaterialInfo> record;
  try {
    // A molded body has no stock kind, so -1 is passed in its place and the body type selects the
    // price.
    record = m_templateRef->GetStockMaterialOfType(m, -1, type);
  } catch (...) {
  }
  iShowMaterialCost(record != nullptr, record ? record->cost : 0.0);
}

// The pattern of the molding entries: read the record, refuse a negative or unchanged value by
// restoring the edit, store the record, set the reset button, then cost.
void MachiningTaskpane::iOnScrapRateEntered() {
  if (!m_generalBody || !m_molding) return;
  MoldedData data = m_generalBody->GetMoldedData();
  const double fraction = m_molding->GetPercentWasteMaterial();
  if (fraction < 0.0 || !Differs(fraction, data.wasteFraction, kCostEpsilon)) {
    m_molding->SetPercentWasteMaterial(data.wasteFraction);
    return;
  }
  data.wasteFraction = fraction;
  m_generalBody->SetMoldedData(data);
  // Typing 0.12 against a template value of 10 compares 0.10 with 0.12 and enables the reset;
  // typing 0.10 disables it.
  iEnableTemplateReset(kMoldScrapReset, [&] { return Differs(m_templateRef->GetMoldScrapRate(data.runnerSystem) / 100.0, fraction, kCostEpsilon); });
  iRecalculateBody();
}

void MachiningTaskpane::iOnScrapRateReset() {
  if (!m_generalBody || !m_molding || !m_templateRef) return;
  // The whole record is read, one field changed and all of it stored, so the other molding values
  // stay as they are.
  MoldedData data = m_generalBody->GetMoldedData();
  data.wasteFraction = m_templateRef->GetMoldScrapRate(data.runnerSystem) / 100.0;
  m_generalBody->SetMoldedData(data);
  m_molding->SetPercentWasteMaterial(data.wasteFraction);
  iRecalculateBody();
}

void MachiningTaskpane::iOnMoldCostEntered() {
  if (!m_generalBody || !m_molding) return;
  MoldedData data = m_generalBody->GetMoldedData();
  const double cost = m_molding->GetMoldCost();
  if (cost < 0.0 || !Differs(cost, data.moldCost, kCostEpsilon)) {
    m_molding->SetMoldCost(data.moldCost);
    return;
  }
  data.moldCost = cost;
  m_generalBody->SetMoldedData(data);
  // The template's cost depends on the runner system, so the comparison uses the one stored in the
  // record.
  iEnableTemplateReset(kMoldCostReset, [&] { return Differs(m_templateRef->GetMoldCost(data.runnerSystem), cost, kCostEpsilon); });
  iRecalculateBody();
}

void MachiningTaskpane::iOnMoldCostReset() {
  if (!m_generalBody || !m_molding || !m_templateRef) return;
  MoldedData data = m_generalBody->GetMoldedData();
  data.moldCost = m_templateRef->GetMoldCost(data.runnerSystem);
  m_generalBody->SetMoldedData(data);
  m_molding->SetMoldCost(data.moldCost);
  iRecalculateBody();
}

void MachiningTaskpane::iOnCycleTimeEntered() {
  if (!m_generalBody || !m_molding) return;
  MoldedData data = m_generalBody->GetMoldedData();
  // The box gives hours, the unit of the record, so nothing is converted.
  const double hours = m_molding->GetCycleTime();
  if (hours < 0.0 || !Differs(hours, data.cycleTime, kCostEpsilon)) {
    m_molding->SetCycleTime(data.cycleTime);
    return;
  }
  data.cycleTime = hours;
  m_generalBody->SetMoldedData(data);
  m_molding->EnableReset(kMoldCycleReset, true);
  iRecalculateBody();
}

void MachiningTaskpane::iOnWallThicknessEntered() {
  if (!m_generalBody || !m_molding) return;
  MoldedData data = m_generalBody->GetMoldedData();
  const double shown = m_molding->GetMaxWallThickness();
  // Converted once and used for both the size check and the record. A box in millimetres showing 3
  // would give 0.003.
  const double metres = m_generalBody->TemplateLengthToMetres(shown);
  const mvuVec3d extents = m_generalBody->GetBoundingBoxSize();
  // A wall thicker than the body's smallest extent brings a notification only; the entry goes on
  // to the checks below and can still be stored.
  if (metres > extents.X() || metres > extents.Y() || metres > extents.Z()) {
    CWnd* edit = m_molding->GetDlgItem(3258);
    ShowPaneNotification(ScreenTopLeft(edit), iText(3329), CString());
  }
  // In metres a change is tiny, hence the much finer tolerance: 0.001 millimetres is 1e-6 metres
  // and has to count.
  if (shown < 0.0 || !Differs(metres, data.wallThickness, 1e-12)) {
    m_molding->SetMaxWallThickness(m_generalBody->ToTemplateLength(data.wallThickness));
    return;
  }
  data.wallThickness = metres;
  m_generalBody->SetMoldedData(data);
  iEnableTemplateReset(kMoldWallReset, [&] {
    return Differs(m_generalBody->TemplateLengthToMetres(m_templateRef->GetMoldWallThickness(data.runnerSystem)), metres, 1e-12);
  });
  iRecalculateBody();
}

void MachiningTaskpane::iOnWallThicknessReset() {
  if (!m_generalBody || !m_molding || !m_templateRef) return;
  MoldedData data = m_generalBody->GetMoldedData();
  const double wall = m_templateRef->GetMoldWallThickness(data.runnerSystem);
  // The record gets metres while the edit below gets the template's own figure unconverted.
  data.wallThickness = m_generalBody->TemplateLengthToMetres(wall);
  m_generalBody->SetMoldedData(data);
  m_molding->SetMaxWallThickness(wall);
  iRecalculateBody();
}

// ---- additive ----

void MachiningTaskpane::RefreshAdditive() {
  // Reached from RefreshStock, which has checked the body; that is why the body is used here
  // without a test of its own.
  if (!m_generalBody || !m_stock) return;
  StockBodyAdditiveMfgDialog* page = m_stock->GetAdditivePage();
  if (!page) return;
  const AdditiveData data = m_generalBody->GetAdditiveData();
  mvmStockMaterialInterface* material = m_body->GetStockMaterial();
  const int m = material ? material->GetMaterialId() : 0;
  // Without a material the entries are disabled and keep their text, while volume, direction and
  // sizes are still shown below.
  page->EnablePage(m != 0);
  if (m != 0) {
    page->SetWallThickness(m_generalBody->ToTemplateLength(data.wallThickness));
    page->SetStructuralCost(data.structuralMaterialCost);
    page->SetInfill(data.infillFraction);
    if (m_templateRef) {
      try {
        // The three buttons share one guard: if a template read throws, the buttons after it keep
        // the state they had.
        page->EnableReset(kAdditiveCostReset,
                          Differs(m_templateRef->GetAdditiveStructuralMaterialCost(), data.structuralMaterialCost, kCostEpsilon));
        page->EnableReset(kAdditiveInfillReset,
                          Differs(m_templateRef->GetAdditivePercentInfill(), 100.0 * data.infillFraction, kCostEpsilon));
        page->EnableReset(kAdditiveWallReset,
                          Differs(m_templateRef->GetAdditiveWallThickness(),
                                  m_generalBody->ToTemplateLength(data.wallThickness), kCostEpsilon));
      } catch (...) {
      }
    }
  }
  page->SetVolume(m_generalBody->ToTemplateVolume(m_generalBody->GetPrintedVolume()));
  page->SetBuildDirection(data.buildDirection);
  page->SetSizes(data.orientedSize, data.machineEnvelope);
  std::unique_ptr<mvmStockMaterialInfo> record;
  try {
    // Additive prices have a lookup of their own, by material alone. Without a material the record
    // stays null and the cost box shows no price.
    if (m_templateRef && m != 0) record = m_templateRef->GetAdditiveStockMaterial(m);
  } catch (...) {
  }
  iShowMaterialCost(record != nullptr, record ? record->cost : 0.0);
}

void MachiningTaskpane::iOnInfillEntered() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page) return;
  AdditiveData data = m_generalBody->GetAdditiveData();
  const double fraction = page->GetInfill();
  // The box gives a fraction and the limits are 0 to 100 percent: 1.2 is 120 and is refused, 1.0
  // is accepted. A refused or unchanged entry gets the stored value back.
  if (100.0 * fraction < 0.0 || 100.0 * fraction > 100.0 || !Differs(fraction, data.infillFraction, kCostEpsilon)) {
    page->SetInfill(data.infillFraction);
    return;
  }
  data.infillFraction = fraction;
  m_generalBody->SetAdditiveData(data);
  iEnableAdditiveReset(kAdditiveInfillReset, [&] { return Differs(m_templateRef->GetAdditivePercentInfill() / 100.0, fraction, kCostEpsilon); });
  iRecalculateBody();
}

void MachiningTaskpane::iOnInfillReset() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page || !m_templateRef) return;
  AdditiveData data = m_generalBody->GetAdditiveData();
  // The template's 20 percent is stored as 0.2.
  data.infillFraction = m_templateRef->GetAdditivePercentInfill() / 100.0;
  m_generalBody->SetAdditiveData(data);
  page->SetInfill(data.infillFraction);
  // The value now equals the template's, so the button can be disabled without comparing again.
  page->EnableReset(kAdditiveInfillReset, false);
  iRecalculateBody();
}

void MachiningTaskpane::iOnStructuralCostEntered() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page) return;
  AdditiveData data = m_generalBody->GetAdditiveData();
  const double cost = page->GetStructuralCost();
  if (cost < 0.0 || !Differs(cost, data.structuralMaterialCost, kCostEpsilon)) {
    page->SetStructuralCost(data.structuralMaterialCost);
    return;
  }
  data.structuralMaterialCost = cost;
  m_generalBody->SetAdditiveData(data);
  // Typing the template's own cost by hand disables the reset again, because the comparison looks
  // at the value and not at how it got there.
  iEnableAdditiveReset(kAdditiveCostReset, [&] { return Differs(m_templateRef->GetAdditiveStructuralMaterialCost(), cost, kCostEpsilon); });
  iRecalculateBody();
}

void MachiningTaskpane::iOnStructuralCostReset() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page || !m_templateRef) return;
  AdditiveData data = m_generalBody->GetAdditiveData();
  data.structuralMaterialCost = m_templateRef->GetAdditiveStructuralMaterialCost();
  m_generalBody->SetAdditiveData(data);
  page->SetStructuralCost(data.structuralMaterialCost);
  page->EnableReset(kAdditiveCostReset, false);
  iRecalculateBody();
}

void MachiningTaskpane::iOnAdditiveWallEntered() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page) return;
  AdditiveData data = m_generalBody->GetAdditiveData();
  const double shown = page->GetWallThickness();
  // The entry is in the template's length unit and the record in metres, so it is converted before
  // it is compared and stored.
  const double metres = m_generalBody->TemplateLengthToMetres(shown);
  if (shown < 0.0 || !Differs(metres, data.wallThickness, 1e-12)) {
    page->SetWallThickness(m_generalBody->ToTemplateLength(data.wallThickness));
    return;
  }
  data.wallThickness = metres;
  m_generalBody->SetAdditiveData(data);
  iEnableAdditiveReset(kAdditiveWallReset, [&] {
    return Differs(m_generalBody->TemplateLengthToMetres(m_templateRef->GetAdditiveWallThickness()), metres, 1e-12);
  });
  iRecalculateBody();
}

// ---- bar stock ----

namespace {

// Used for profile names, so that a record written in other letter case still finds its entry.
bool SameNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

// The entry to choose among `names` for the record's value (empty: any) and the model's; the record takes the
// first entry when nothing matches. An entry equal to the model's value wins over the record's while the user
// has not chosen the bar.
int ChooseBarEntry(const std::vector<CString>& names, CString& recordValue, const CString& modelValue,
                   bool chosenByUser) {
  // The result is -1 only for an empty list. In any other case the record's value is replaced by
  // the entry itself and so takes over the list's spelling.
  int chosen = -1;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    const CString& name = names[static_cast<size_t>(i)];
    if (recordValue.IsEmpty() || SameNoCase(name, recordValue)) chosen = i;
    else if (!chosenByUser && name == modelValue) chosen = i;
  }
  if (chosen < 0 && !names.empty()) chosen = 0;
  if (chosen >= 0) recordValue = names[static_cast<size_t>(chosen)];
  return chosen;
}

// Collects one text field of each row, chosen by a pointer to member. A null reader gives an empty
// list. If a read throws, the rows collected so far are lost with it, and the callers' lists stay
// empty.
template <class Row, class Field>
std::vector<CString> ReadNames(mvmReader<Row> reader, Field field) {
  std::vector<CString> names;
  if (!reader) return names;
  Row row;
  while (reader->ReadNext(row)) names.push_back(row.*field);
  return names;
}

}  // namespace

std::vector<CString> MachiningTaskpane::iFillBarShapes(int materialId, const CString& standard, StockInfo& record,
                                                       const CString& modelShape, int& chosen) {
  chosen = -1;
  // Shapes are listed per standard, so without one there is nothing to ask for; the index stays -1
  // and the record keeps its type.
  if (standard.IsEmpty() || !m_templateRef) return {};
  std::vector<CString> shapes;
  try {
    shapes = ReadNames(m_templateRef->GetBarShapes(materialId, standard), &mvmStructuralProfileInfo::shape);
  } catch (...) {
  }
  // This also writes the record's type. iFillBarSizes needs that type, so shapes have to be filled
  // before sizes.
  chosen = ChooseBarEntry(shapes, record.type, modelShape, record.profileChosen);
  return shapes;
}

std::vector<CString> MachiningTaskpane::iFillBarSizes(int materialId, const CString& standard, const CString& shape,
                                                      StockInfo& record, const CString& modelSize, int& chosen) {
  chosen = -1;
  // Needs both levels above it: a material without shapes for the standard ends here with no
  // sizes.
  if (standard.IsEmpty() || shape.IsEmpty() || !m_templateRef) return {};
  std::vector<CString> sizes;
  try {
    sizes = ReadNames(m_templateRef->GetBarSizes(materialId, standard, shape), &mvmStructuralSizeInfo::size);
  } catch (...) {
  }
  chosen = ChooseBarEntry(sizes, record.size, modelSize, record.profileChosen);
  return sizes;
}

// Settles the bar record from the top down: standard, shape, size, then cost method and bar
// length. Each step lists what the template has for the choices before it, and the completed
// record is written back to the body.
void MachiningTaskpane::iRefreshBarStock(int materialId) {
  StockBodyWeldmentDialog* page = m_stock->GetWeldmentPage();
  if (!page || !m_generalBody || !m_templateRef) return;
  page->EnableWindow(TRUE);
  StockInfo record;
  CString modelStandard, modelShape, modelSize;
  m_generalBody->GetStructuralData(record, modelStandard, modelShape, modelSize);

  std::vector<CString> standards;
  try {
    standards = ReadNames(m_templateRef->GetBarStandards(materialId), &mvmStructuralStandardInfo::standard);
  } catch (...) {
  }
  int chosen = -1;
  bool known = false;
  for (int i = 0; i < static_cast<int>(standards.size()); ++i) {
    const CString& name = standards[static_cast<size_t>(i)];
    // The standard counts as known if the template lists either the model's or the record's.
    if (SameNoCase(name, modelStandard) || SameNoCase(name, record.standard)) known = true;
    if (record.standard.IsEmpty() || SameNoCase(name, record.standard)) chosen = i;
  }
  // A standard the template lacks falls back to the material's first one, with the notice saying so.
  if (chosen < 0 && !standards.empty()) {
    chosen = 0;
    known = false;
  }
  if (chosen >= 0) record.standard = standards[static_cast<size_t>(chosen)];
  page->SetStandards(standards, chosen);
  // The warning appears for an unknown standard and also when the chosen one is not the model's
  // own.
  page->ShowStandardWarning(!known || (chosen >= 0 && !SameNoCase(record.standard, modelStandard)));

  int shapeIndex = -1, sizeIndex = -1;
  // Passes the record by reference: its type is settled here, before the sizes below are asked for
  // with it.
  const std::vector<CString> shapes = iFillBarShapes(materialId, record.standard, record, modelShape, shapeIndex);
  page->SetTypes(shapes, shapeIndex);
  const std::vector<CString> sizes =
      iFillBarSizes(materialId, record.standard, record.type, record, modelSize, sizeIndex);
  page->SetSizes(sizes, sizeIndex);

  std::vector<mvmStructuralStockMaterialInfo> perLength, wholeBars;
  try {
    // Type 1 rows are priced per length, type 2 rows are whole bars of fixed lengths. If reading
    // fails, the rows read so far are used.
    for (int type : {1, 2}) {
      auto& rows = type == 1 ? perLength : wholeBars;
      if (auto reader = m_templateRef->GetBarStockMaterials(materialId, record.standard, record.type, record.size, type)) {
        mvmStructuralStockMaterialInfo row;
        while (reader->ReadNext(row)) rows.push_back(row);
      }
    }
  } catch (...) {
  }
  std::vector<CString> lengths;
  // Formatted just as the record's length text is further down, because the two are compared as
  // text. Another number of decimals would make a listed length look missing.
  for (const auto& row : wholeBars) lengths.push_back(FormatNumber(12, row.unitlength, 2));

  const bool hasPerLength = !perLength.empty(), hasBars = !wholeBars.empty();
  page->SetProfileInfo(modelStandard, modelShape, modelSize, hasPerLength, hasBars);
  page->SetFirstLength(record.memberLength);
  page->SetSecondLength(record.totalLength);
  m_stock->SetProfileCount(m_generalBody->GetMemberCount());

  // With whole bars only, method 2 is forced; with lengths only, method 1. With both, the user's
  // choice stands if one was made, otherwise method 1 applies. With neither, the stored method is
  // left.
  if (!hasPerLength) {
    if (hasBars) record.costMethod = 2;
  } else if (!hasBars || !record.costMethodChosen) {
    record.costMethod = 1;
  }
  // The test for a positive member length also keeps the division below from dividing by 0.
  if (record.costMethod == 2 && record.memberLength > 0.0) {
    if (std::find(lengths.begin(), lengths.end(), record.stockLengthText) == lengths.end()) {
      double nearest = 0.0;
      try {
        // The stored bar length is not offered for this profile, so the template's choice for the
        // member's length replaces it. If the lookup throws, the length becomes 0.
        nearest = m_templateRef->GetNearestBarUnitLength(materialId, record.standard, record.type, record.size,
                                                         record.memberLength);
      } catch (...) {
      }
      record.stockLengthText = FormatNumber(12, nearest, 2);
      record.stockLength = nearest;
    }
    // Pieces to be had from one bar: a bar of 6 and a member of 1.5 give 4. A bar shorter than the
    // member gives less than 1.
    page->SetPiecesPerLength(ParseNumber(record.stockLengthText) / record.memberLength);
  }
  // Stored before the validity is asked for, so that the answer concerns the profile and length
  // chosen here.
  m_generalBody->SetStructuralData(record);
  if (m_shell) {
    if (m_generalBody->IsBarStockValid())
      m_shell->ShowStockNotice(false, 0);
    else
      m_shell->ShowStockNotice(true, 3341);
  }
  if (hasPerLength || hasBars) {
    page->SetLengthMode(record.costMethod);
    m_stock->SetProfileNumber(record.stockBarCount);
    page->SetStandardLengths(lengths);
    page->SelectStandardLengthValue(record.stockLengthText);
    // A member of 7 on a bar of 6 leaves 1 and raises warning 1. Only whole bars are checked.
    const bool tooShort = record.costMethod == 2 && record.memberLength - ParseNumber(record.stockLengthText) > kCostEpsilon;
    page->ShowLengthWarning(tooShort ? 1 : 0);
  } else {
    m_stock->SetProfileNumber(0);
    page->SetStandardLengths({});
    // Neither kind of price exists for this profile: the length list is emptied and warning 2 is
    // shown.
    page->ShowLengthWarning(2);
  }
}

// Ends the bar handlers: store, refresh if asked, rebuild the features, mark the results outdated.
// The refresh may store a corrected record of its own, so it precedes the rebuild. The caller must
// have checked the general body.
void MachiningTaskpane::iStoreBarRecord(StockInfo& record, bool refresh) {
  m_generalBody->SetStructuralData(record);
  if (refresh) RefreshStock();
  m_body->RebuildFeatures();
  iMarkOutdated();
}

void MachiningTaskpane::iOnBarStandardChosen() {
  StockBodyWeldmentDialog* page = m_stock ? m_stock->GetWeldmentPage() : nullptr;
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!page || !m_generalBody || !material) return;
  StockInfo record;
  CString modelStandard, modelShape, modelSize;
  m_generalBody->GetStructuralData(record, modelStandard, modelShape, modelSize);
  CString standard = page->GetSelectedStandard();
  if (CostingAppBridgeInterface* bridge = GetPaneBridge()) bridge->TranslateName(standard, true);
  if (standard.IsEmpty()) return;
  record.standard = standard;
  // Shape and size belong to the old standard, so they are emptied and settled again by the two
  // fill calls.
  record.type.Empty();
  record.size.Empty();
  int shapeIndex = -1, sizeIndex = -1;
  iFillBarShapes(material->GetMaterialId(), record.standard, record, modelShape, shapeIndex);
  iFillBarSizes(material->GetMaterialId(), record.standard, record.type, record, modelSize, sizeIndex);
  // Marks the profile as the user's, so ChooseBarEntry no longer lets the model's own entry take
  // the place of the record's.
  record.profileChosen = true;
  iStoreBarRecord(record, true);
}

void MachiningTaskpane::iOnBarShapeChosen() {
  StockBodyWeldmentDialog* page = m_stock ? m_stock->GetWeldmentPage() : nullptr;
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!page || !m_generalBody || !material) return;
  StockInfo record;
  CString modelStandard, modelShape, modelSize;
  m_generalBody->GetStructuralData(record, modelStandard, modelShape, modelSize);
  CString shape = page->GetSelectedType();
  if (CostingAppBridgeInterface* bridge = GetPaneBridge()) bridge->TranslateName(shape, true);
  if (shape.IsEmpty()) return;
  record.type = shape;
  // Only the size depends on the shape; the standard above it stays.
  record.size.Empty();
  int sizeIndex = -1;
  iFillBarSizes(material->GetMaterialId(), record.standard, record.type, record, modelSize, sizeIndex);
  record.profileChosen = true;
  iStoreBarRecord(record, true);
}

void MachiningTaskpane::iOnBarSizeChosen() {
  StockBodyWeldmentDialog* page = m_stock ? m_stock->GetWeldmentPage() : nullptr;
  if (!page || !m_generalBody) return;
  StockInfo record;
  CString modelStandard, modelShape, modelSize;
  m_generalBody->GetStructuralData(record, modelStandard, modelShape, modelSize);
  CString size = page->GetSelectedSize();
  if (size.IsEmpty()) return;
  // The template keeps sizes with a decimal point whatever the user's separator.
  const auto units = GetUnitSystem();
  // With a decimal comma a size shown as 40,5 is stored as 40.5 and so matches the template's
  // spelling.
  if (units && units->UsesDecimalComma()) size.Replace(u",", u".");
  record.size = size;
  record.profileChosen = true;
  iStoreBarRecord(record, true);
}

void MachiningTaskpane::iOnBarCostMethodChosen() {
  StockBodyWeldmentDialog* page = m_stock ? m_stock->GetWeldmentPage() : nullptr;
  if (!page || !m_generalBody) return;
  StockInfo record;
  CString modelStandard, modelShape, modelSize;
  m_generalBody->GetStructuralData(record, modelStandard, modelShape, modelSize);
  record.costMethod = page->GetLengthMode();
  record.stockLengthText = page->GetStandardLengthValue();
  record.stockLength = ParseNumber(record.stockLengthText);
  // Without this mark the next refresh would set the method back to 1 when both kinds of price
  // exist.
  record.costMethodChosen = true;
  iStoreBarRecord(record, true);
}

void MachiningTaskpane::iOnBarUnitLengthChosen() {
  StockBodyWeldmentDialog* page = m_stock ? m_stock->GetWeldmentPage() : nullptr;
  if (!page || !m_generalBody) return;
  StockInfo record;
  CString modelStandard, modelShape, modelSize;
  m_generalBody->GetStructuralData(record, modelStandard, modelShape, modelSize);
  record.costMethod = page->GetLengthMode();
  record.stockLengthText = page->GetStandardLengthValue();
  record.stockLength = ParseNumber(record.stockLengthText);
  // No refresh of the page is asked for: the length alone changed, and the lists above it stay the
  // same.
  iStoreBarRecord(record, false);
}

// ---- custom stock ----

namespace {

bool IsExistingFile(const CString& path) {
  // With the error code the check gives false for an unreadable path and does not throw.
  std::error_code error;
  return !path.IsEmpty() && std::filesystem::is_regular_file(std::filesystem::path(path.ToUtf8()), error);
}

}  // namespace

// Shows the custom stock as stored and checks that its source still exists. A source that is gone
// raises the notice, while the body's record is left as it is.
void MachiningTaskpane::iRefreshCustomStock() {
  StockBodyCustomDialog* page = m_stock->GetCustomPage();
  if (!page) return;
  const std::vector<CString> names = m_part ? m_part->GetSavedCostingDataNames() : std::vector<CString>();
  page->SetBodyNames(names);
  CustomStockSettings record;
  m_body->GetCustomStockSettings(record);
  page->SelectBodyName(record.bodyName);
  page->SetPartPath(record.filePath);
  bool changed = false;
  // With no saved bodies to choose from, the page falls back to the file source even if the record
  // names a body.
  if (record.sourceKind == 1 || names.empty()) {
    page->SetSourceMode(true);
    // A path from the document that names no file (a folder does not count) is not offered again.
    if (record.sourceKind == 1 && !record.filePath.IsEmpty() && !IsExistingFile(record.filePath)) {
      page->SetPartPath(CString());
      changed = true;
    }
  } else {
    page->SetSourceMode(false);
    // The record names a body that is no longer among the saved ones, or names none.
    changed = std::find(names.begin(), names.end(), record.bodyName) == names.end();
  }
  page->SetCostOption(record.secondValue, record.value2 < 0.001);
  page->SetVolumeText(record.label2);
  page->SetCustomCost(record.value1);
  page->ShowWarnings(record.count == 0, false);
  if (m_shell) m_shell->ShowStockNotice(changed, changed ? 3323 : 0);
  // Apply is available once the source on show is named: a path in file mode, a body otherwise. A
  // path emptied above therefore disables it.
  const bool ready = page->GetSourceMode() == 1 ? !page->GetPartPath().IsEmpty() : !page->GetSelectedBodyName().IsEmpty();
  page->EnableApply(ready);
}

CustomStockSettings MachiningTaskpane::iCustomRecordFromPanel() {
  CustomStockSettings record;
  // Starts from the stored record, so that fields the page does not show survive when the result
  // is written back.
  m_body->GetCustomStockSettings(record);
  StockBodyCustomDialog* page = m_stock ? m_stock->GetCustomPage() : nullptr;
  if (!page) {
    // Marks a record that was not read from the page, as there is none.
    record.sourceKind = -1;
    return record;
  }
  record.sourceKind = page->GetSourceMode();
  record.bodyName = page->GetSelectedBodyName();
  record.filePath = page->GetPartPath();
  // A negative option means none is selected, and the stored one is kept.
  if (page->GetCostOption() >= 0) record.secondValue = page->GetCostOption();
  // A refused cost (told by the reading) keeps the stored one.
  if (const double cost = page->GetCustomCost(); cost >= 0.0) record.value1 = cost;
  return record;
}

void MachiningTaskpane::iOnCustomStockChanged(bool /*flag*/) {
  if (!m_body || !m_stock || !m_stock->GetCustomPage()) return;
  const CustomStockSettings record = iCustomRecordFromPanel();
  // A file that is not there is never handed to the body: the stored stock is shown again.
  if (record.sourceKind == 1 && !record.filePath.IsEmpty() && !IsExistingFile(record.filePath)) {
    iRefreshCustomStock();
    return;
  }
  // The page is refreshed only if the body took the record. A stock from a file then also turns
  // its preview on.
  if (m_body->SetCustomStock(record)) {
    iRefreshCustomStock();
    if (record.sourceKind == 1) m_body->ShowCustomStockPreview(true);
  }
  const bool lacking = record.sourceKind == 1 ? record.filePath.IsEmpty() : record.bodyName.IsEmpty();
  // Without a source there is nothing to cost, so the features are rebuilt and the results are not
  // marked.
  if (lacking)
    m_body->RebuildFeatures();
  else
    iMarkOutdated();
}

void MachiningTaskpane::iStoreCustomStock() {
  if (!m_body || !m_stock || !m_stock->GetCustomPage()) return;
  m_body->SetCustomStock(iCustomRecordFromPanel());
  // The record is stored in any case; while the shell is busy no second recalculation is started.
  if (m_shell && m_shell->GetPageState().busy) return;
  iRecalculateBody();
}

bool MachiningTaskpane::ApplyGeneralValue(int option) {
  StockBodyCustomDialog* page = m_stock ? m_stock->GetCustomPage() : nullptr;
  // The page has three cost options, numbered 0 to 2; anything else is refused before the control
  // is touched.
  if (!page || !m_body || option < 0 || option > 2) return false;
  CustomStockSettings record;
  m_body->GetCustomStockSettings(record);
  page->SetCostOption(option, record.value2 < 0.001);
  iStoreCustomStock();
  return true;
}

bool MachiningTaskpane::ApplyGroupOption(bool on) {
  if (!m_stock || !m_body) return false;
  // Hands the value straight to the handler, which applies it to the stock type in use; the check
  // box follows through the refresh.
  iOnStockOptionChecked(on ? 1 : 0);
  return true;
}

bool MachiningTaskpane::ApplyOptionIndex(bool second) {
  StockBodyCustomDialog* page = m_stock ? m_stock->GetCustomPage() : nullptr;
  if (!page || !m_body) return false;
  // True selects the file source and false a saved body. The handler then reads the mode back from
  // the page.
  page->SetSourceMode(second);
  iOnCustomStockChanged(false);
  return true;
}

bool MachiningTaskpane::ApplyCustomStockValue(double value) {
  StockBodyCustomDialog* page = m_stock ? m_stock->GetCustomPage() : nullptr;
  if (!page || !m_body) return false;
  page->SetCustomCost(value);
  iStoreCustomStock();
  return true;
}

bool MachiningTaskpane::ApplyGeneralText(const CString& text) {
  StockBodyCustomDialog* page = m_stock ? m_stock->GetCustomPage() : nullptr;
  if (!page || !m_body) return false;
  CustomStockSettings record;
  m_body->GetCustomStockSettings(record);
  const std::vector<CString> names = m_part ? m_part->GetSavedCostingDataNames() : std::vector<CString>();
  page->SetBodyNames(names);
  // The stored source decides how the text is read: as a file path for source 1, otherwise as the
  // name of a saved body.
  if (record.sourceKind == 1 || names.empty()) {
    page->SetSourceMode(true);
    if (record.sourceKind != 1) return false;
    // A path that names no file is refused with false and the field is emptied. An empty text
    // passes and clears the file.
    if (!text.IsEmpty() && !IsExistingFile(text)) {
      page->SetPartPath(CString());
      return false;
    }
    page->SetPartPath(text);
    iOnCustomStockChanged(false);
    return true;
  }
  if (text.IsEmpty() || std::find(names.begin(), names.end(), text) == names.end()) return false;
  page->SetSourceMode(false);
  page->SelectBodyName(text);
  iOnCustomStockChanged(false);
  return true;
}

// ---- molding, the rest ----

void MachiningTaskpane::iOnCustomCycleTimeSwitch() {
  if (!m_generalBody || !m_molding) return;
  MoldedData data = m_generalBody->GetMoldedData();
  const int entered = m_molding->GetCalculationMethod();
  if (entered == data.calculationMethod) return;
  data.calculationMethod = entered;
  m_generalBody->SetMoldedData(data);
  // Method 1 works with a typed cycle time; any other method uses the wall thickness, so that edit
  // and its reset button are brought up to date instead.
  if (entered == 1) {
    m_molding->SetCycleTime(data.cycleTime);
  } else {
    const double shown = m_generalBody->ToTemplateLength(data.wallThickness);
    m_molding->SetMaxWallThickness(shown);
    // Starting from the shown value means that a failed template read compares as equal and
    // disables the reset.
    double wall = shown;
    try {
      if (m_templateRef) wall = m_templateRef->GetMoldWallThickness(data.runnerSystem);
    } catch (...) {
    }
    m_molding->m_bWallThicknessOverridden = Differs(wall, shown, kCostEpsilon);
    m_molding->EnableReset(kMoldWallReset, m_molding->m_bWallThicknessOverridden);
  }
  iRecalculateBody();
}

void MachiningTaskpane::iOnMoldFlagReset() {
  if (!m_generalBody) return;
  MoldedData data = m_generalBody->GetMoldedData();
  // Nothing is stored or costed if the flag is already off.
  if (!data.flag) return;
  data.flag = false;
  m_generalBody->SetMoldedData(data);
  iRecalculateBody();
}

void MachiningTaskpane::iOnMoldStyleSwitch() {
  if (!m_generalBody || !m_molding || !m_templateRef) return;
  MoldedData data = m_generalBody->GetMoldedData();
  // Whatever the control reports other than 1 counts as system 2.
  const int style = m_molding->GetRunnerSystem() == 1 ? 1 : 2;
  if (style == data.runnerSystem) return;
  // The new system's three values are read before the record changes. If one read fails, the
  // control goes back to the stored system and the record stays whole.
  double wall = 0.0, cost = 0.0, scrap = 0.0;
  try {
    wall = m_templateRef->GetMoldWallThickness(style);
    cost = m_templateRef->GetMoldCost(style);
    scrap = m_templateRef->GetMoldScrapRate(style);
  } catch (...) {
    m_molding->SetRunnerSystem(data.runnerSystem);
    return;
  }
  data.runnerSystem = style;
  // Switching replaces wall, cost and scrap by the template's values for the new system, including
  // any the user had typed.
  data.wallThickness = m_generalBody->TemplateLengthToMetres(wall);
  data.moldCost = cost;
  data.wasteFraction = scrap / 100.0;
  m_generalBody->SetMoldedData(data);
  m_molding->SetRunnerSystem(style);
  m_molding->SetMaxWallThickness(wall);
  m_molding->SetMoldCost(cost);
  m_molding->SetPercentWasteMaterial(data.wasteFraction);
  m_molding->m_bWallThicknessOverridden = m_molding->m_bMoldCostOverridden = m_molding->m_bPercentWasteOverridden =
      false;
  // The three values have just come from the template, so there is nothing to reset.
  for (int reset : {kMoldWallReset, kMoldCostReset, kMoldScrapReset}) m_molding->EnableReset(reset, false);
  iRecalculateBody();
}

double MachiningTaskpane::iCastingCycleSeconds() {
  if (!m_templateRef) return 0.0;
  try {
    // Only the first row is used. No template, no row or a failed read all give 0, which
    // iOnCycleTimeReset takes as no cycle time.
    mvmReader<mvmCastingStockData> rows = m_templateRef->GetCastingStockData();
    const std::unique_ptr<mvmCastingStockData> row = rows ? rows->GetNext() : nullptr;
    // The casting rows keep the cycle time, in seconds, in their wall-thickness column.
    return row ? row->wall_thickness : 0.0;
  } catch (...) {
    return 0.0;
  }
}

void MachiningTaskpane::iOnCycleTimeReset() {
  if (!m_generalBody || !m_molding || !m_templateRef) return;
  const double seconds = iCastingCycleSeconds();
  // A casting row without a cycle time leaves the record's.
  if (seconds <= 0.0) return;
  MoldedData data = m_generalBody->GetMoldedData();
  // A row of 45 seconds is stored as 0.0125 hours.
  data.cycleTime = seconds / 3600.0;
  m_generalBody->SetMoldedData(data);
  m_molding->SetCycleTime(data.cycleTime);
  m_molding->EnableReset(kMoldCycleReset, false);
  iRecalculateBody();
}

// ---- additive, the rest ----

void MachiningTaskpane::iOnAdditiveWallReset() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page || !m_templateRef) return;
  // Read before the record is touched: on a failure the method returns with the wall and the
  // button as they were.
  double wall = 0.0;
  try {
    wall = m_templateRef->GetAdditiveWallThickness();
  } catch (...) {
    return;
  }
  AdditiveData data = m_generalBody->GetAdditiveData();
  data.wallThickness = m_generalBody->TemplateLengthToMetres(wall);
  m_generalBody->SetAdditiveData(data);
  page->SetWallThickness(wall);
  page->EnableReset(kAdditiveWallReset, false);
  iRecalculateBody();
}

void MachiningTaskpane::iOnOrientationChanged() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page) return;
  AdditiveData data = m_generalBody->GetAdditiveData();
  data.buildDirection = page->GetBuildDirection();
  m_generalBody->SetAdditiveData(data);
  // Applied after the new direction is stored, and before the costing that is to use it.
  m_generalBody->ApplyOrientation();
  iRecalculateBody();
}

void MachiningTaskpane::iOnAdditiveVector(const mvuVec3d& direction) {
  // Only passes the direction on, without storing a record or costing, so it can follow the
  // pointer over the faces.
  if (m_generalBody) m_generalBody->SetAdditiveVector(direction);
}

void MachiningTaskpane::iOnAdditiveSwitch(bool on) {
  if (m_generalBody) m_generalBody->SetAdditiveSwitch(on);
}

// ---- keyboard ----

mvcGroupBox* MachiningTaskpane::NextPanelForTab(CWnd* panel, bool backward) {
  if (!panel || !panel->GetSafeHwnd()) return nullptr;
  const HWND h = panel->GetSafeHwnd();
  auto is = [h](const auto& p) { return p && p->GetSafeHwnd() == h; };
  // The page is scrolled by message to its top or bottom end, so that the box about to get the
  // focus comes into view.
  auto scroll = [this](UINT code) { SendMessage(WM_VSCROLL, code, 0); };
  const bool stockShown = IsVisible(m_stock.get()), moldingShown = IsVisible(m_molding.get());
  const bool rateOn = m_shopRate && m_shopRate->IsChecked(), markupOn = m_markup && m_markup->IsChecked();
  if (is(m_template)) return m_material.get();
  if (is(m_material)) {
    if (backward) return m_template.get();
    // Molding is preferred while it is shown; otherwise the stock box comes next, after scrolling
    // down.
    if (moldingShown) return m_molding.get();
    scroll(SB_BOTTOM);
    return m_stock.get();
  }
  if ((is(m_stock) && stockShown) || (is(m_molding) && moldingShown)) {
    if (!backward) return m_quantity.get();
    scroll(SB_TOP);
    return m_material.get();
  }
  // Reached when the panel with the focus is itself no longer shown; the focus then starts again
  // at the template.
  if (is(m_stock) || is(m_molding)) {
    scroll(SB_TOP);
    return m_template.get();
  }
  if (is(m_quantity)) {
    if (backward) return moldingShown ? static_cast<mvcGroupBox*>(m_molding.get()) : m_stock.get();
    // Shop rate and markup are passed over while switched off. With both off the round closes
    // here.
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
    // Going back skips a shop rate that is switched off and lands on the quantity.
    if (backward) return rateOn ? static_cast<mvcGroupBox*>(m_shopRate.get()) : m_quantity.get();
    scroll(SB_TOP);
    return m_template.get();
  }
  return nullptr;
}

}  // namespace Weldment
