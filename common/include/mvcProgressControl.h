// A progress bar that writes a line of text over itself, such as the name of the step in progress.
#pragma once

#include "base/CString.h"
#include "base/Geometry.h"
#include "ui/ctl/CProgressCtrl.h"
#include "ui/mfc/MessageMap.h"

class mvcProgressControl : public CProgressCtrl {
  DECLARE_DYNAMIC(mvcProgressControl)

 public:
  mvcProgressControl();

  // The text shows from the next repaint on, drawn into `rect` (client coordinates).
  void SetText(const CString& text, const CRect& rect);

 protected:
  void OnPaint();
  LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);

 private:
  void iDrawText(HDC hdc);

  CString m_strText;
  CRect m_rectText;

  DECLARE_MESSAGE_MAP()
};
