// A spin control that steps an integer of its own between limits, writes it into its edit and tells its
// parent.
#pragma once

#include "mvcTemplateChanger.h"
#include "ui/ctl/CSpinButtonCtrl.h"
#include "ui/mfc/MessageMap.h"

class mvcIntegerSpinCtrl : public CSpinButtonCtrl, public mvcTemplateChanger<int> {
  DECLARE_DYNAMIC(mvcIntegerSpinCtrl)

 public:
  mvcIntegerSpinCtrl() = default;

  int m_iMin = 0;
  int m_iMax = 0;
  int m_iValue = 0;
  int m_iStep = 0;
  CWnd* m_pTarget = nullptr;

 protected:
  void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult);

  DECLARE_MESSAGE_MAP()
};
