// The defaults page of the quantities.
#include "CostingDefaults_QuantityDlg.h"

#include "CostingDefaultsChecks.h"
#include "CostingDefaultsPageSupport.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "ui/mfc/MessageMap.h"

namespace Weldment {

// Keeps six whole numbers in step with six edit boxes through one index from 0 to 5: kEdits gives
// the control and ValueOf the member. Show writes a number into its edit; Take parses the edit and
// either stores the number or puts the old one back. An edit is taken when it loses the focus, and
// TakeAll goes through all six for a caller that needs the whole page checked.
BEGIN_MESSAGE_MAP(CostingDefaults_QuantityDlg, CPropertyPage)
ON_WM_SIZE()
ON_WM_CTLCOLOR()
ON_CONTROL_RANGE(EN_KILLFOCUS, 3193, 3196, &CostingDefaults_QuantityDlg::OnEditKillFocus)
ON_CONTROL_RANGE(EN_KILLFOCUS, 3506, 3507, &CostingDefaults_QuantityDlg::OnEditKillFocus)
END_MESSAGE_MAP()

CostingDefaults_QuantityDlg::CostingDefaults_QuantityDlg(HINSTANCE resources)
    : CPropertyPage(kTemplateId), m_resources(resources) {}

bool CostingDefaults_QuantityDlg::IsQuantityEdit(int id) {
  for (int edit : kEdits)
    if (edit == id) return true;
  return false;
}

int& CostingDefaults_QuantityDlg::ValueOf(int index) {
  // The order has to match kEdits: index 4 is edit 3506 and m_totalOfAssemblies. The index must be
  // 0 to 5.
  int* values[6] = {&m_totalForSingleBody, &m_lotSizeForSingleBody, &m_totalForMultibody,
                    &m_lotSizeForMultibody, &m_totalOfAssemblies,    &m_lotSizeForAssembly};
  return *values[index];
}

BOOL CostingDefaults_QuantityDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  DefaultsPageColour(nullptr, CTLCOLOR_DLG, m_white);
  for (int i = 0; i < 6; ++i) Show(i);
  return TRUE;
}

void CostingDefaults_QuantityDlg::Show(int index) {
  CString text;
  text.Format(u"%d", ValueOf(index));
  SetDlgItemText(kEdits[index], text);
}

bool CostingDefaults_QuantityDlg::Take(int index, bool tell) {
  CString text;
  GetDlgItemText(kEdits[index], text);
  int value = 0;
  if (ParseDefaultQuantity(text, value)) {
    ValueOf(index) = value;
    return true;
  }
  if (tell) mvcShowWarning(m_resources, mvuLoadString(m_resources, kRefusedText), this, false);
  // Puts the kept number back over the refused text. With 100 kept and 0 typed, the edit shows 100
  // again and the member never changed.
  Show(index);
  return false;
}

bool CostingDefaults_QuantityDlg::TakeAll() {
  for (int i = 0; i < 6; ++i) {
    // Stops at the first refusal; the edits before it have already been stored by then.
    if (Take(i, true)) continue;
    GotoDlgCtrl(GetDlgItem(kEdits[i]));
    return false;
  }
  return true;
}

void CostingDefaults_QuantityDlg::OnEditKillFocus(UINT id) {
  // A sheet that is closing (hidden first) takes what is valid and tells nothing.
  const bool shown = IsWindowVisible() != FALSE;
  for (int i = 0; i < 6; ++i)
    if (kEdits[i] == static_cast<int>(id)) Take(i, shown);
}

void CostingDefaults_QuantityDlg::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  // A heading over the two rows of each kind of work.
  const int headings[3] = {3201, 3202, 3501};
  const DefaultsRow rows[6] = {{3197, 3193}, {3198, 3194}, {3199, 3195}, {3200, 3196}, {3504, 3506}, {3505, 3507}};
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  int top = 10;
  for (int group = 0; group < 3; ++group) {
    if (CWnd* heading = GetDlgItem(headings[group]))
      heading->MoveWindow(client.left + DefaultsPixels(10), client.top + DefaultsPixels(top),
                          std::max(0, client.Width() - DefaultsPixels(40)), DefaultsPixels(15));
    LayoutDefaultsRows(*this, {rows[group * 2], rows[group * 2 + 1]}, top + 22, 40, 100, 0, 20, 27);
    // A block is 22 for the heading, two rows of 27 and a gap of 8, 84 in all, so headings start
    // at 10, 94 and 178. The sum stays unscaled, as DefaultsPixels is applied only where the
    // heading is placed.
    top += 22 + 2 * 27 + 8;
  }
}

HBRUSH CostingDefaults_QuantityDlg::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
  return DefaultsPageColour(pDC, nCtlColor, m_white);
}

}  // namespace Weldment
