// The stock section of the machining page.
#include "stock/StockDialog.h"

#include "PaneControls.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvcDPIScaling.h"
#include "mvcDrawItemInterface.h"
#include "mvuTextHelpers.h"
#include "stock/StockBodyAdditiveMfgDialog.h"
#include "stock/StockBodyCustomDialog.h"
#include "stock/StockBodyWeldmentDialog.h"
#include "stock/StockShapePages.h"
#include "stock/StockSizeDialogs.h"
#include "ui/ctl/ComboBoxControl.h"

namespace Weldment {

using namespace stockids;

namespace {

// Builds the stock box from its dialog template and keeps one of six child pages visible in it. A
// type picked by the user arrives in OnCommand and one set by the owner in SelectStockType; both
// end in ShowSelectedPage, which looks the page up in m_pages and hands it to iSwitchTo. From
// there iRelayout stacks the controls, fits the box and lets the pane arrange itself again. The
// list must be filled by SetStockTypes before SelectStockType, because the type is searched for
// among its entries. Calls that forward values to a page skip one that could not be created.
constexpr int kStaticId = 3091;
constexpr int kListId = 3077;
constexpr int kPreviewId = 3088;

// The list text of each stock type.
UINT StockTypeTextId(int type) {
  switch (type) {
    case 1: return 3184;
    case 2: return 3185;
    case 3: return 3343;
    case 4: return 3344;
    case 5: return 3342;
    // Zero means no text; SetStockTypes then gives the entry an empty string instead of loading a
    // resource.
    default: return 0;
  }
}

// The caller owns the returned page, which iDestroyPages later destroys and deletes. A page whose
// window cannot be created is deleted here and comes back as null, so every use of a page pointer
// has to allow for null.
template <class Page>
Page* MakePage(HINSTANCE resources, CWnd* parent, bool shown, COLORREF back) {
  auto* page = new Page(resources);
  if (!page->CreatePage(Page::kTemplateId, parent)) {
    delete page;
    return nullptr;
  }
  page->SetBackgroundColor(back);
  page->ShowWindow(shown ? SW_SHOW : SW_HIDE);
  return page;
}

}  // namespace

IMPLEMENT_DYNAMIC(StockDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(StockDialog, mvcGroupBox)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

StockDialog::StockDialog(HINSTANCE resources) : m_hResources(resources) {}

// Covers a box whose OnDestroy never ran; after OnDestroy the pointers are already null and this
// does nothing.
StockDialog::~StockDialog() { iDestroyPages(); }

BOOL StockDialog::CreateBox(CWnd* parent) { return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent); }

BOOL StockDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  // The three template controls are attached before anything else, because ArrangeControls takes
  // the list's window as the sign that the box is ready.
  m_static.SubclassDlgItem(kStaticId, this);
  m_list.SubclassDlgItem(kListId, this);
  m_preview.SubclassDlgItem(kPreviewId, this);
  SetWindowText(PaneText(m_hResources, 3182));
  m_preview.SetText(PaneText(m_hResources, 3183));
  CString text;
  m_static.GetWindowText(text);
  m_static.SetText(text);

  // The pages take the box's own background.
  const COLORREF back = mvcColorRefFromArgb(m_argbBack);
  m_pBlock = MakePage<StockBodyBlockDialog>(m_hResources, this, true, back);
  // The block page is the only one created visible, so it has to be the current page from the
  // start; otherwise the first iSwitchTo would not hide it.
  m_pCurrent = m_pBlock;
  m_pPlate = MakePage<StockBodyPlateDialog>(m_hResources, this, false, back);
  m_pCylinder = MakePage<StockBodyCylinderDialog>(m_hResources, this, false, back);
  if (m_pCylinder) {
    m_pCylinder->SetDiameter(0);
    m_pCylinder->SetLength(0);
    for (int id : {3195, 3199, 3197}) m_pCylinder->SetEditValue(id, 0);
  }
  m_pCustom = MakePage<StockBodyCustomDialog>(m_hResources, this, false, back);
  if (m_pCustom) m_pCustom->SetCustomCost(0);
  m_pWeldment = MakePage<StockBodyWeldmentDialog>(m_hResources, this, false, back);
  m_pAdditive = MakePage<StockBodyAdditiveMfgDialog>(m_hResources, this, false, back);
  if (m_pAdditive) {
    m_pAdditive->SetWallThickness(0);
    m_pAdditive->SetStructuralCost(0);
    m_pAdditive->SetInfill(0);
  }
  // The keys are the type numbers stored as item data in the list. The additive page has no key,
  // so choosing a list entry cannot reach it; only ShowAdditivePage does. A page that failed to
  // create stays in the map as null, which ShowSelectedPage checks.
  m_pages = {{1, m_pBlock}, {2, m_pPlate}, {3, m_pCylinder}, {5, m_pCustom}, {4, m_pWeldment}};

  if (m_pAdditive) AddControl(m_pAdditive);
  AddControl(&m_static);
  AddControl(&m_list);
  for (auto& [type, page] : m_pages)
    if (page) AddControl(page);
  AddControl(&m_preview);
  // The list stays disabled until SetStockTypes has given it entries.
  m_list.EnableWindow(FALSE);
  ArrangeControls();
  FitToChildren();
  return TRUE;
}

CWnd* StockDialog::GetCurrentPage() const { return m_pCurrent; }

// Compares the wanted entries with the shown ones by count, type number and text, and refills only
// on a difference. Either way the plate thicknesses are cleared and nothing is left selected, so
// SelectStockType has to follow.
void StockDialog::SetStockTypes(const std::vector<int>& types) {
  std::vector<CString> texts;
  texts.reserve(types.size());
  for (int type : types) {
    const UINT textId = StockTypeTextId(type);
    texts.push_back(textId ? PaneText(m_hResources, textId) : CString());
  }
  // Every refresh of the stock section comes through here, nearly always with the list it shows: that list
  // is kept (the selection is set again by SelectStockType) instead of being emptied and filled again.
  const bool same = m_list.GetSafeHwnd() && m_list.GetCount() == static_cast<int>(types.size()) && [&] {
    for (size_t i = 0; i < types.size(); ++i) {
      CString shown;
      m_list.GetLBText(static_cast<int>(i), shown);
      if (static_cast<int>(static_cast<INT_PTR>(m_list.GetItemData(static_cast<int>(i)))) != types[i] ||
          shown != texts[i])
        return false;
    }
    return true;
  }();
  if (same) {
    if (m_pPlate) m_pPlate->ClearThicknesses();
    m_list.SetCurSel(-1);
  } else {
    ClearLists();
    if (!m_list.GetSafeHwnd()) return;
    for (size_t i = 0; i < types.size(); ++i) {
      const int index = m_list.AddString(texts[i].GetString());
      // The type goes through INT_PTR so that a negative number keeps its sign when widened; the
      // readers cast back the same way and get the same int.
      m_list.SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(types[i])));
    }
  }
  m_list.EnableWindow(TRUE);
}

void StockDialog::ClearLists() {
  if (m_list.GetSafeHwnd()) m_list.ResetContent();
  if (m_pPlate) m_pPlate->ClearThicknesses();
}

// A type of -1 means no stock: the current page and the preview are disabled, while the list
// selection and the visible page stay as they are. Any other type enables them again and is then
// looked up in the list.
void StockDialog::SelectStockType(int type) {
  const bool enabled = type != -1;
  if (m_pCurrent) m_pCurrent->EnableWindow(enabled);
  EnablePreview(enabled);
  if (!enabled) return;
  // The preview is ticked by itself only once, for the first real type. A click on the check box
  // also clears the flag, so a choice the user has made is not overridden.
  if (m_bFirstPreview) {
    m_preview.SetCheck(BST_CHECKED);
    m_bFirstPreview = false;
  }
  if (!m_list.GetSafeHwnd()) return;
  // Clearing first means a type that is not in the list leaves no selection; ShowSelectedPage then
  // returns early and the current page stays. Setting the selection from code sends no
  // CBN_SELCHANGE, so StockTypeChanged is not raised here.
  m_list.SetCurSel(-1);
  for (int i = 0; i < m_list.GetCount(); ++i)
    if (static_cast<int>(static_cast<INT_PTR>(m_list.GetItemData(i))) == type) {
      m_list.SetCurSel(i);
      break;
    }
  ShowSelectedPage();
}

void StockDialog::ShowSelectedPage() {
  if (!m_list.GetSafeHwnd()) return;
  const int selected = m_list.GetCurSel();
  if (selected < 0) return;
  const auto page = m_pages.find(static_cast<int>(static_cast<INT_PTR>(m_list.GetItemData(selected))));
  // A type without a page, a page that was not created and the page already showing all leave the
  // layout alone.
  if (page == m_pages.end() || !page->second || page->second == m_pCurrent) return;
  iSwitchTo(page->second);
}

// Expects a non-null page. m_pCurrent must be set before the relayout, because ArrangeControls
// stacks that page and decides from it whether the list and preview are shown.
void StockDialog::iSwitchTo(PanePage* page) {
  if (m_pCurrent) m_pCurrent->ShowWindow(SW_HIDE);
  page->ShowWindow(SW_SHOW);
  m_pCurrent = page;
  iRelayout();
}

// The order matters: the controls are stacked first, the box is then fitted to them, and only then
// does the pane arrange its boxes around the new height.
void StockDialog::iRelayout() {
  ArrangeControls();
  FitToChildren();
  if (m_pLayoutManager) m_pLayoutManager->Arrange();
}

void StockDialog::OnPageResized() { iRelayout(); }

// Swaps the caption along with the page. Leaving the additive page goes to the block page whatever
// the list has selected; if another page is already showing, it stays.
void StockDialog::ShowAdditivePage(bool shown) {
  if (!m_pCurrent || !m_pAdditive) return;
  m_bAdditiveShown = shown;
  SetWindowText(PaneText(m_hResources, shown ? 3328 : 3182));
  if (shown && m_pCurrent != m_pAdditive) {
    iSwitchTo(m_pAdditive);
  } else if (!shown && m_pCurrent == m_pAdditive && m_pBlock) {
    iSwitchTo(m_pBlock);
  } else {
    // No page switch means no relayout, so the box is repainted here for its new caption.
    Invalidate();
  }
}

// The weldment page has its own preview check box, shown while this one is hidden, so both are
// kept in the same state.
void StockDialog::EnablePreview(bool enabled) {
  if (m_preview.GetSafeHwnd()) m_preview.EnableWindow(enabled);
  if (m_pWeldment) m_pWeldment->EnablePreview(enabled);
}

bool StockDialog::IsPreviewChecked() const {
  return m_preview.GetSafeHwnd() && m_preview.GetCheck() == BST_CHECKED;
}

// With block set, the block page is updated even while another page shows. Otherwise the current
// page decides: the plate takes the tick itself, while the cylinder has its end margins disabled
// when ticked is true.
void StockDialog::SetSpecificSize(bool ticked, bool block) {
  if (block) {
    if (m_pBlock) {
      m_pBlock->SetSpecificSizeChecked(ticked);
      m_pBlock->SyncSubDialog();
    }
    return;
  }
  if (m_pCylinder && m_pCurrent == m_pCylinder) {
    m_pCylinder->EnableEndMargins(!ticked);
  } else if (m_pPlate && m_pCurrent == m_pPlate) {
    m_pPlate->SetSpecificSizeChecked(ticked);
    m_pPlate->SyncSubDialog();
  }
}

// The axis is 0, 1 or 2 for X, Y and Z and indexes the edit id tables. Only the specific size
// dialog of a visible block or plate page is touched; with another page showing the call does
// nothing.
void StockDialog::iSetMarginEdits(int axis, bool enabled) {
  StockBoxPage* page = nullptr;
  if (m_pCurrent && m_pCurrent == m_pBlock) page = m_pBlock;
  if (m_pCurrent && m_pCurrent == m_pPlate) page = m_pPlate;
  if (!page || !page->GetSpecificSizeDialog()) return;
  EnableItem(page->GetSpecificSizeDialog(), kSizeFirstEdit[axis], enabled);
  EnableItem(page->GetSpecificSizeDialog(), kSizeSecondEdit[axis], enabled);
}

void StockDialog::EnableMarginsX(bool enabled) { iSetMarginEdits(0, enabled); }
void StockDialog::EnableMarginsY(bool enabled) { iSetMarginEdits(1, enabled); }
void StockDialog::EnableMarginsZ(bool enabled) { iSetMarginEdits(2, enabled); }

// Six values are pairs per axis for the visible block or plate page: with {1, 2, 3, 4, 5, 6}, axis
// 1 takes values[2] = 3 and values[3] = 4. Any other count is treated as cylinder margins and
// reads three values, so the array must hold at least three; these are set even while the cylinder
// page is hidden.
void StockDialog::SetMargins(const double* values, int count) {
  if (!values) return;
  if (count == 6) {
    StockBoxPage* page = nullptr;
    if (m_pCurrent && m_pCurrent == m_pBlock) page = m_pBlock;
    if (m_pCurrent && m_pCurrent == m_pPlate) page = m_pPlate;
    if (!page) return;
    for (int axis = 0; axis < 3; ++axis) {
      // Both sub-dialogs get the same numbers, so either shows them when it comes up; one that
      // does not exist is skipped.
      if (OffsetDialog* offset = page->GetOffsetDialog()) {
        offset->SetMarginText(kOffsetFirstEdit[axis], values[2 * axis]);
        offset->SetMarginText(kOffsetSecondEdit[axis], values[2 * axis + 1]);
      }
      if (SpecificSizeDialog* specific = page->GetSpecificSizeDialog()) {
        specific->SetSizeText(kSizeFirstEdit[axis], values[2 * axis]);
        specific->SetSizeText(kSizeSecondEdit[axis], values[2 * axis + 1]);
      }
    }
    return;
  }
  if (!m_pCylinder) return;
  m_pCylinder->SetEditValue(3195, values[0]);
  m_pCylinder->SetEditValue(3199, values[1]);
  m_pCylinder->SetEditValue(3197, values[2]);
}

void StockDialog::SetCylinderDiameter(double value) {
  if (m_pCylinder) m_pCylinder->SetDiameter(value);
}

void StockDialog::SetCylinderLength(double value) {
  if (m_pCylinder) m_pCylinder->SetLength(value);
}

double StockDialog::GetPlateThickness(int plateId) const { return m_pPlate ? m_pPlate->GetThickness(plateId) : 0.0; }

void StockDialog::ShowTooSmallNotification() {
  // The block page's window gives the notification its screen position, so without it nothing is
  // shown.
  if (!m_pBlock || !m_pBlock->GetSafeHwnd()) return;
  ShowPaneNotification(ScreenTopLeft(m_pBlock), PaneText(m_hResources, 3186), PaneText(m_hResources, 3187));
}

CString StockDialog::GetCustomBodyName() const { return m_pCustom ? m_pCustom->GetSelectedBodyName() : CString(); }

CString StockDialog::GetCustomPartPath() const { return m_pCustom ? m_pCustom->GetPartPath() : CString(); }

void StockDialog::SetProfileInfo(const CString& standard, const CString& type, const CString& size, bool radioEnabled,
                                 bool lengthsEnabled) {
  if (m_pWeldment) m_pWeldment->SetProfileInfo(standard, type, size, radioEnabled, lengthsEnabled);
}

CString StockDialog::GetProfileLength() const { return m_pWeldment ? m_pWeldment->GetProfileLength() : CString(); }

void StockDialog::SetProfileCount(int count) {
  if (m_pWeldment) m_pWeldment->SetProfileCount(count);
}

void StockDialog::SetProfileNumber(int number) {
  if (m_pWeldment) m_pWeldment->SetProfileNumber(number);
}

void StockDialog::SetMultiMember(bool multi) {
  // Kept here as well as in the page, so IsMultiMember can answer without a weldment page.
  m_bMultiMember = multi;
  if (m_pWeldment) m_pWeldment->SetMultiMember(multi);
}

// Stacks the visible controls from the header down, one gap apart. With a gap of 5, a header of 20
// and a client width of 200, the first control sits at y = 25 with a width of 190; if it is 12
// high, the next starts at 42. Before the list is attached there is nothing to place and the call
// returns.
void StockDialog::ArrangeControls() {
  if (!m_list.GetSafeHwnd()) return;
  // The weldment and additive pages take the whole box, so the caption, list and preview are
  // hidden for them.
  const bool header = !(m_pCurrent && (m_pCurrent == m_pWeldment || m_pCurrent == m_pAdditive));
  bool changed = false;
  // The style bit is read rather than IsWindowVisible, which also reports false while a parent is
  // hidden and would make every pass look like a change.
  for (CWnd* control : {static_cast<CWnd*>(&m_static), static_cast<CWnd*>(&m_list), static_cast<CWnd*>(&m_preview)})
    if (((control->GetStyle() & WS_VISIBLE) != 0) != header) {
      control->ShowWindow(header ? SW_SHOW : SW_HIDE);
      changed = true;
    }
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width() - 2 * g;
  int y = GetHeaderHeight() + g;
  auto stack = [&](CWnd* control, int cx) {
    CRect r;
    control->GetWindowRect(&r);
    ScreenToClient(&r);
    // A control already in its place (a resize that kept the width, a page that kept its height) is not
    // moved again: the move would change nothing and still send its messages through every control.
    if (r.left != g || r.top != y || r.Width() != cx) {
      control->SetWindowPos(nullptr, g, y, cx, r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      changed = true;
    }
    y += r.Height() + g;
  };
  if (header) {
    stack(&m_static, width);
    stack(&m_list, width);
  }
  if (m_pCurrent) stack(m_pCurrent, width);
  // The check mark grows with the screen resolution, so its allowance does too.
  if (m_preview.GetStyle() & WS_VISIBLE) {
    // Measured again only when the caption changed: every resize of the pane comes through here.
    CString caption;
    m_preview.GetWindowText(caption);
    // The negative start width forces the first measurement even for an empty caption, which would
    // otherwise equal the empty stored one.
    if (caption != m_previewCaption || m_iPreviewWidth < 0) {
      m_previewCaption = caption;
      m_iPreviewWidth = MeasureText(&m_preview, caption).cx;
    }
    stack(&m_preview, m_iPreviewWidth + mvcScaleX(18));
  }
  // Controls that moved or hid leave their old place to be painted over. A relayout that moved nothing
  // (every resize and page notification comes through here) leaves nothing to paint: invalidating the
  // section and each child then cost a region walk through every control.
  if (!changed) return;
  Invalidate();
  for (CWnd* child : m_children)
    if (child && child->GetSafeHwnd()) child->Invalidate();
}

void StockDialog::FocusBox() {
  if (!m_pCurrent) return;
  // The block page's input sits in its current sub-dialog, so the focus goes there; without one
  // the focus stays where it is.
  if (m_pCurrent == m_pBlock) {
    StockSizeDialogBase* sub = m_pBlock->GetCurrentSubDialog();
    if (sub && sub->GetSafeHwnd()) sub->SetFocus();
    return;
  }
  m_pCurrent->SetFocus();
}

void StockDialog::FocusBoxPrevious() {
  if (!m_pCurrent) return;
  FocusBox();
  // With wParam 1 and lParam 0 this message moves to the previous tab stop, counted from the
  // focused control. That is why FocusBox runs first.
  SendMessage(WM_NEXTDLGCTL, 1, 0);
}

BOOL StockDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kListId && HIWORD(wParam) == CBN_SELCHANGE) {
    // The page is switched before the event is raised, so handlers already find the new page
    // through GetCurrentPage.
    ShowSelectedPage();
    StockTypeChanged();
    return TRUE;
  }
  if (LOWORD(wParam) == kPreviewId && HIWORD(wParam) == BN_CLICKED) {
    m_bFirstPreview = false;
    PreviewToggled(IsPreviewChecked() ? 1 : 0);
    return TRUE;
  }
  return mvcGroupBox::OnCommand(wParam, lParam);
}

void StockDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  ArrangeControls();
}

// Runs from both OnDestroy and the destructor. Each window is destroyed before its object is
// deleted, and clearing the pointers and the map makes a second call harmless and later setters do
// nothing.
void StockDialog::iDestroyPages() {
  PanePage* pages[] = {m_pBlock, m_pPlate, m_pCylinder, m_pCustom, m_pWeldment, m_pAdditive};
  for (PanePage* page : pages) {
    if (!page) continue;
    if (page->GetSafeHwnd()) page->DestroyWindow();
    delete page;
  }
  m_pBlock = nullptr;
  m_pPlate = nullptr;
  m_pCylinder = nullptr;
  m_pCustom = nullptr;
  m_pWeldment = nullptr;
  m_pAdditive = nullptr;
  m_pCurrent = nullptr;
  m_pages.clear();
}

void StockDialog::OnDestroy() {
  // The pages go first, while the box that is their parent still has its window.
  iDestroyPages();
  mvcGroupBox::OnDestroy();
}

}  // namespace Weldment
