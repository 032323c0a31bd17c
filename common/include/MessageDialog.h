// The pane's collapsible notice: a yellow note, or a green note with a full-width button whose click is
// raised as an event; it grows or shrinks to its wrapped message.
#pragma once

#include "base/CString.h"
#include "costingDelegateDefine.h"
#include "mvcBaseButton.h"
#include "mvcGroupBox.h"
#include "ui/ctl/CStatic.h"
#include "ui/draw/CBrush.h"
#include "ui/mfc/MessageMap.h"

class MessageDialog : public mvcGroupBox {
 public:
  MessageDialog();

  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd) override;
  void OnExpandChanged() override;

  void SetMode(int mode);
  void SetMessage(const CString& message);
  void SetButtonText(const CString& text);
  void EnableButton(bool enable);

  costingDelegateDefine::delegate<void()> ButtonClicked;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  CString m_strMessage;
  CStatic m_text;
  mvcBaseButton m_button;
  int m_iButtonHeight;
  CBrush m_brushNote;
  int m_iMode;

 private:
  int iMessageHeight(int width);
  void iLayout();

  DECLARE_MESSAGE_MAP()
};
