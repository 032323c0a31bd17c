// CPropertyPage: a child dialog that answers the sheet's activation, apply and reset.
#include "ui/mfc/CPropertyPage.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, DWORD) : CDialog(nIDTemplate) {
  m_psp.pszTemplate = MAKEINTRESOURCEW(nIDTemplate);
  if (nIDCaption) {
    m_strCaption.LoadString(nIDCaption);
    m_psp.dwFlags |= PSP_USETITLE;
  }
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) {
  // Inside a sheet, keys belong to the sheet's dialog navigation (Enter is the sheet's OK).
  if (GetStyle() & WS_CHILD) return FALSE;
  return CDialog::PreTranslateMessage(pMsg);
}
