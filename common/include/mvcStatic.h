// A label of the pane's pages: a text and a suffix, shortened with an end ellipsis to the control's width
// and coloured by the host theme.
#pragma once

#include "base/CString.h"
#include "ui/ctl/CStatic.h"
#include "ui/draw/CBrush.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CFont.h"
#include "ui/mfc/MessageMap.h"

class mvcStatic : public CStatic {
  DECLARE_DYNAMIC(mvcStatic)

 public:
  mvcStatic();

  void SetText(const CString& text);
  void SetSuffix(const CString& suffix);
  void SetUserData(void* pUserData);
  void SetBoldFont(int height);
  void SetPointFont(int points);
  // The full text and suffix, not the shortened one, in the window's current font.
  int GetTextWidth() const;
  int GetTextHeight() const;

 protected:
  void OnSize(UINT nType, int cx, int cy);
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

 private:
  void iRefit();
  // Puts `font` on the window and keeps it as m_font, freeing the one it replaces.
  void iUseFont(CFont& font);
  SIZE iMeasureFullText() const;

  CFont m_font;
  int m_iFontSize;
  CString m_strText;
  CString m_strSuffix;
  void* m_pUserData;
  CBrush m_brushBack;  // handed out on WM_CTLCOLOR, so it lives until the next one replaces it

  DECLARE_MESSAGE_MAP()
};
