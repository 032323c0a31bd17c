// The defaults page of the stock and blank kinds.
#include "CostingDefaults_StockDlg.h"

#include "CostingDefaultsPageSupport.h"

#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

// Three drop-down lists offer the stock and blank kinds, with the code of each kind as item data
// and the chosen codes in public members. The lists can be filled only after the base OnInitDialog
// has attached them through DoDataExchange. Each list has its own change handler, which swaps the
// member's code for that of the selected entry.
BEGIN_MESSAGE_MAP(CostingDefaults_StockDlg, CPropertyPage)
ON_WM_SIZE()
ON_WM_CTLCOLOR()
ON_CBN_SELCHANGE(CostingDefaults_StockDlg::kMachiningList, &CostingDefaults_StockDlg::OnMachiningChanged)
ON_CBN_SELCHANGE(CostingDefaults_StockDlg::kSheetMetalList, &CostingDefaults_StockDlg::OnSheetMetalChanged)
ON_CBN_SELCHANGE(CostingDefaults_StockDlg::kStructuralMemberList, &CostingDefaults_StockDlg::OnStructuralMemberChanged)
END_MESSAGE_MAP()

CostingDefaults_StockDlg::CostingDefaults_StockDlg(HINSTANCE resources)
    : CPropertyPage(kTemplateId), m_resources(resources) {}

void CostingDefaults_StockDlg::DoDataExchange(CDataExchange* pDX) {
  // The base exchange runs first, then each list member is tied to its control ID; without this
  // the fills in OnInitDialog would have no window to work on.
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, kMachiningList, m_machiningList);
  DDX_Control(pDX, kSheetMetalList, m_sheetMetalList);
  DDX_Control(pDX, kStructuralMemberList, m_structuralMemberList);
}

BOOL CostingDefaults_StockDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  DefaultsPageColour(nullptr, CTLCOLOR_DLG, m_white);
  // Block, cylinder, plate: the list's order is not the codes' order.
  FillDefaultsList(m_machiningList, m_resources, {{3416, 1}, {3417, 3}, {3418, 2}});
  FillDefaultsList(m_sheetMetalList, m_resources, {{3419, 0}, {3420, 1}});
  // These codes start at 1, so the first entry, at position 0, carries 1.
  FillDefaultsList(m_structuralMemberList, m_resources, {{3421, 1}, {3422, 2}});
  return TRUE;
}

void CostingDefaults_StockDlg::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  // Labels from 10 pixels, ending 185 before the right edge; lists 175 wide, 10 after their labels.
  LayoutDefaultsRows(*this, {{3189, kMachiningList}, {3192, kSheetMetalList}, {3203, kStructuralMemberList}}, 10, 10,
                     175, 0, 22, 24);
}

HBRUSH CostingDefaults_StockDlg::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
  return DefaultsPageColour(pDC, nCtlColor, m_white);
}

// Works with the item data rather than the position: the second entry is at position 1 but stands
// for code 3, the cylinder.
void CostingDefaults_StockDlg::OnMachiningChanged() { m_machiningStock = SelectedDefaultsItem(m_machiningList, m_machiningStock); }

void CostingDefaults_StockDlg::OnSheetMetalChanged() {
  m_sheetMetalBlankSizeType = SelectedDefaultsItem(m_sheetMetalList, m_sheetMetalBlankSizeType);
}

void CostingDefaults_StockDlg::OnStructuralMemberChanged() {
  m_structuralMemberStock = SelectedDefaultsItem(m_structuralMemberList, m_structuralMemberStock);
}

}  // namespace Weldment
