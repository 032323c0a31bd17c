// A spin control that steps a double of its own between limits and hands the new value to its parent.
#pragma once

#include "mvcTemplateChanger.h"
#include "ui/ctl/CSpinButtonCtrl.h"
#include "ui/mfc/MessageMap.h"

class mvcDoubleSpinCtrl : public CSpinButtonCtrl, public mvcTemplateChanger<double> {
  DECLARE_DYNAMIC(mvcDoubleSpinCtrl)

 public:
  mvcDoubleSpinCtrl() = default;

  void SetTarget(CWnd* pTarget) { m_pTarget = pTarget; }

  double m_dMin = 0;
  double m_dMax = 0;
  double m_dValue = 0;
  double m_dStep = 0;
  CWnd* m_pTarget = nullptr;

 protected:
  void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult);

  DECLARE_MESSAGE_MAP()
};
