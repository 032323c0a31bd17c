// The pane's push and check button: its caption is shortened with an end ellipsis to the button's width,
// clicks pass through the input guard, and mouse moves can feed a tooltip.
#pragma once

#include "base/CString.h"
#include "ui/ctl/CButton.h"
#include "ui/mfc/MessageMap.h"

class mvcBaseButton : public CButton {
  DECLARE_DYNAMIC(mvcBaseButton)

 public:
  mvcBaseButton();

  void SetText(const CString& text);
  void SetEllipsisMargin(int margin) { m_iEllipsisMargin = margin; }
  void SetToolTip(CWnd* pToolTip) { m_pToolTip = pToolTip; }
  void SetTipOnlyWhenShortened(int flag) { m_bTipOnlyWhenShortened = flag; }

 protected:
  LRESULT OnGuardedButton(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseMoveMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnSizeMsg(WPARAM wParam, LPARAM lParam);

  // Sends the tooltip a WM_MOUSEMOVE record at the client point packed in lParam.
  void RelayToToolTip(CWnd* pToolTip, LPARAM lParam);

  int m_iEllipsisMargin;
  CString m_strText;
  CWnd* m_pToolTip;
  int m_bTipOnlyWhenShortened;

 private:
  void iFitText();

  DECLARE_MESSAGE_MAP()
};
