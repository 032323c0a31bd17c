// The double spin control.
#include "mvcDoubleSpinCtrl.h"

#include "mvcGuard.h"
#include "ui/WinUser.h"

IMPLEMENT_DYNAMIC(mvcDoubleSpinCtrl, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(mvcDoubleSpinCtrl, CSpinButtonCtrl)
ON_NOTIFY_REFLECT(UDN_DELTAPOS, &mvcDoubleSpinCtrl::OnDeltaPos)
END_MESSAGE_MAP()

void mvcDoubleSpinCtrl::OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (!mvcGuardPermitsInput() || !m_pTarget) return;
  // The control's own range runs downwards, so the up arrow reports a delta below 1.
  const auto* updown = reinterpret_cast<NMUPDOWN*>(pNMHDR);
  m_dValue += updown->iDelta < 1 ? m_dStep : -m_dStep;
  if (m_dValue > m_dMax) m_dValue = m_dMax;
  if (m_dValue < m_dMin) m_dValue = m_dMin;
  // The parent formats the value for the target itself.
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessageW(parent, WM_USER + 100, reinterpret_cast<WPARAM>(&m_dValue), reinterpret_cast<LPARAM>(m_pTarget));
}
