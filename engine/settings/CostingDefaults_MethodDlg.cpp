// The defaults page of the costing methods.
#include "CostingDefaults_MethodDlg.h"

#include "CostingDefaultsPageSupport.h"

#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

// Three drop-down lists carry method codes as item data, and a public member holds the chosen code
// for each. The base OnInitDialog attaches the list members to their controls through
// DoDataExchange, and only then are the lists filled. From there on, a selection change runs that
// list's own handler, which replaces the member with the code of the selected entry.
BEGIN_MESSAGE_MAP(CostingDefaults_MethodDlg, CPropertyPage)
ON_WM_SIZE()
ON_WM_CTLCOLOR()
ON_CBN_SELCHANGE(CostingDefaults_MethodDlg::kGeneralList, &CostingDefaults_MethodDlg::OnGeneralChanged)
ON_CBN_SELCHANGE(CostingDefaults_MethodDlg::kSheetMetalList, &CostingDefaults_MethodDlg::OnSheetMetalChanged)
ON_CBN_SELCHANGE(CostingDefaults_MethodDlg::kStructuralMemberList, &CostingDefaults_MethodDlg::OnStructuralMemberChanged)
END_MESSAGE_MAP()

CostingDefaults_MethodDlg::CostingDefaults_MethodDlg(HINSTANCE resources)
    : CPropertyPage(kTemplateId), m_resources(resources) {}

void CostingDefaults_MethodDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, kGeneralList, m_generalList);
  DDX_Control(pDX, kSheetMetalList, m_sheetMetalList);
  DDX_Control(pDX, kStructuralMemberList, m_structuralMemberList);
}

BOOL CostingDefaults_MethodDlg::OnInitDialog() {
  // Runs the data exchange that attaches the list members to their controls, so it has to come
  // before the lists are filled.
  CPropertyPage::OnInitDialog();
  DefaultsPageColour(nullptr, CTLCOLOR_DLG, m_white);
  // The same text names the same method in every list; the item data are the method codes.
  FillDefaultsList(m_generalList, m_resources, {{3409, 1}, {3410, 4}, {3411, 5}, {3412, 6}});
  FillDefaultsList(m_sheetMetalList, m_resources, {{3413, 0}, {3414, 1}});
  // Codes do not follow positions: the third entry is at position 2 but carries 4. The item data,
  // not the position, is therefore what the handlers need.
  FillDefaultsList(m_structuralMemberList, m_resources, {{3415, 3}, {3409, 1}, {3410, 4}, {3411, 5}, {3412, 6}});
  return TRUE;
}

void CostingDefaults_MethodDlg::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  LayoutDefaultsRows(*this, {{3145, kGeneralList}, {3146, kSheetMetalList}, {3147, kStructuralMemberList}}, 10, 10,
                     175, 0, 22, 30);
}

HBRUSH CostingDefaults_MethodDlg::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
  return DefaultsPageColour(pDC, nCtlColor, m_white);
}

// The code held so far goes in with the list, and the result overwrites it, so list and member
// must belong together.
void CostingDefaults_MethodDlg::OnGeneralChanged() { m_generalMethod = SelectedDefaultsItem(m_generalList, m_generalMethod); }

void CostingDefaults_MethodDlg::OnSheetMetalChanged() {
  m_sheetMetalMethod = SelectedDefaultsItem(m_sheetMetalList, m_sheetMetalMethod);
}

void CostingDefaults_MethodDlg::OnStructuralMemberChanged() {
  m_structuralMemberMethod = SelectedDefaultsItem(m_structuralMemberList, m_structuralMemberMethod);
}

}  // namespace Weldment
