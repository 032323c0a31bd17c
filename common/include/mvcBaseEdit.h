// The shared edit control: keeps its text a valid number while typing, restores the text on Escape,
// reports Enter and refused characters to its parent and relays mouse moves to a tooltip.
#pragma once

#include "base/CString.h"
#include "ui/ctl/CEdit.h"
#include "ui/mfc/MessageMap.h"

class mvcBaseEdit : public CEdit {
  DECLARE_DYNAMIC(mvcBaseEdit)

 public:
  mvcBaseEdit();
  ~mvcBaseEdit() override;

  void SetNumberMode(bool bReal, bool bPositiveOnly);
  void SetIntegerMode(bool bInteger, bool bNonZero);
  void SetPercent(bool bPercent);
  void SetValidate(bool bValidate);
  void SetToolTip(CWnd* pToolTip);

 protected:
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnSetFocus(CWnd* pOldWnd);
  void OnMouseMove(UINT nFlags, CPoint point);
  LRESULT OnRestoreText(WPARAM wParam, LPARAM lParam);

 private:
  // Whether the character `nChar`, having turned the text into `text`, keeps it a number of this mode.
  bool iIsAccepted(UINT nChar, const CString& text) const;
  void iSelectAll();
  void iNotifyParent(UINT message);
  static LRESULT CALLBACK iKeyboardHook(int code, WPARAM wParam, LPARAM lParam);

  BYTE m_bRealMode;
  BYTE m_bIntegerMode;
  BYTE m_bPercent;
  BYTE m_bValidate;
  BYTE m_bPositiveOnly;
  BYTE m_bNonZero;
  CString m_strLastValid;
  CString m_strOnFocus;
  CWnd* m_pToolTip;

  DECLARE_MESSAGE_MAP()
};
