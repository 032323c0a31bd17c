// The integer spin control.
#include "mvcIntegerSpinCtrl.h"

#include <algorithm>

#include "base/CString.h"
#include "mvcGuard.h"
#include "ui/WinUser.h"

IMPLEMENT_DYNAMIC(mvcIntegerSpinCtrl, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(mvcIntegerSpinCtrl, CSpinButtonCtrl)
ON_NOTIFY_REFLECT(UDN_DELTAPOS, &mvcIntegerSpinCtrl::OnDeltaPos)
END_MESSAGE_MAP()

void mvcIntegerSpinCtrl::OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (!mvcGuardPermitsInput() || !m_pTarget) return;
  // The control's own range runs downwards, so the up arrow reports a delta below 1.
  const auto* updown = reinterpret_cast<NMUPDOWN*>(pNMHDR);
  // Stepped in 64 bits so that a step past the int range clamps instead of wrapping.
  long long next = static_cast<long long>(m_iValue) + (updown->iDelta < 1 ? m_iStep : -static_cast<long long>(m_iStep));
  next = std::max(std::min(next, static_cast<long long>(m_iMax)), static_cast<long long>(m_iMin));
  m_iValue = static_cast<int>(next);
  CString text;
  text.Format(u"%d", m_iValue);
  m_pTarget->SetWindowText(text);
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessageW(parent, WM_USER + 100, 0, reinterpret_cast<LPARAM>(m_pTarget));
}
