// The costing method box.
#include "boxes/CostingMethodDialog.h"

#include <algorithm>

#include "PaneControls.h"
#include "mvcDPIScaling.h"
#include "ui/WinUser.h"
#include "ui/ctl/ComboBoxControl.h"

namespace Weldment {

// Offers a combo box of costing methods that depend on the category given to FillMethods, and
// reports the user's pick through one of two delegates, fixed at construction. Each entry carries
// its method number as item data, so selecting and reading go by number and not by position. The
// same numbers are kept in a vector, from which OffersMethod answers without asking the control.
// The other public methods that use the combo test its window handle first, because it is attached
// only in OnInitDialog.
IMPLEMENT_DYNAMIC(CostingMethodDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(CostingMethodDialog, mvcGroupBox)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CostingMethodDialog::CostingMethodDialog(bool raiseWithType, HINSTANCE resources)
    : m_bRaiseWithType(raiseWithType), m_hResources(resources) {}

CostingMethodDialog::~CostingMethodDialog() = default;

BOOL CostingMethodDialog::CreateBox(CWnd* parent) {
  return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent);
}

BOOL CostingMethodDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  m_combo.SubclassDlgItem(kMethodCombo, this);
  SetWindowText(PaneText(m_hResources, 3312));
  AddControl(&m_combo);
  // Category 1 takes the general branch, so the box starts with methods 1, 5, 4 and 6.
  FillMethods(1);
  UpdateLayout();
  FitToChildren();
  return TRUE;
}

void CostingMethodDialog::iAdd(UINT textId, int type) {
  const int index = m_combo.AddString(PaneText(m_hResources, textId).GetString());
  // The number is attached at the index AddString returned, and goes through INT_PTR so that the
  // casts in SelectMethod and GetSelectedMethod give back the same int.
  m_combo.SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(type)));
  m_methods.push_back(type);
}

bool CostingMethodDialog::OffersMethod(int type) const {
  return std::find(m_methods.begin(), m_methods.end(), type) != m_methods.end();
}

void CostingMethodDialog::FillMethods(int category) {
  if (!m_combo.m_hWnd) return;
  m_combo.ResetContent();
  m_methods.clear();
  if (category == 0) {
    iAdd(3011, 0);
    iAdd(3307, 1);
    return;
  }
  iAdd(3306, 1);
  iAdd(3309, 5);
  iAdd(3310, 4);
  iAdd(3311, 6);
  // Category 3 therefore lists 1, 5, 4, 6, 3, while category 2 stops after the first four.
  if (category == 3) iAdd(3308, 3);
}

void CostingMethodDialog::SelectMethod(int type) {
  if (!m_combo.m_hWnd) return;
  for (int i = 0; i < m_combo.GetCount(); ++i) {
    if (static_cast<int>(static_cast<INT_PTR>(m_combo.GetItemData(i))) == type) {
      m_combo.SetCurSel(i);
      return;
    }
  }
  // A method the current list lacks leaves the combo blank, and GetSelectedMethod then returns -1.
  m_combo.SetCurSel(-1);
}

int CostingMethodDialog::GetSelectedMethod() const {
  const int sel = m_combo.m_hWnd ? m_combo.GetCurSel() : -1;
  return sel < 0 ? -1 : static_cast<int>(static_cast<INT_PTR>(m_combo.GetItemData(sel)));
}

BOOL CostingMethodDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kMethodCombo || HIWORD(wParam) != CBN_SELCHANGE) return mvcGroupBox::OnCommand(wParam, lParam);
  // A handler that changes the list while the last choice is still being handled must not raise again.
  if (m_bBusy) return TRUE;
  m_bBusy = true;
  if (m_bRaiseWithType)
    MethodChosen(static_cast<BodyTypeEnum>(GetSelectedMethod()));
  else
    MethodChanged();
  m_bBusy = false;
  return TRUE;
}

void CostingMethodDialog::UpdateLayout() {
  if (!m_combo.m_hWnd) return;
  const int gap = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  // One gap on the left and two on the right: with a gap of 5 and a client width of 200 the combo
  // spans 5 to 190.
  PlaceItem(this, kMethodCombo, gap, GetHeaderHeight() + gap, client.Width() - 3 * gap, ItemRect(this, kMethodCombo).Height());
}

void CostingMethodDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  UpdateLayout();
}

void CostingMethodDialog::OnDestroy() {
  if (m_combo.m_hWnd) m_combo.ResetContent();
  mvcGroupBox::OnDestroy();
}

}  // namespace Weldment
