// A link-like text: drawn underlined in blue, shows the hand cursor and reports clicks to its parent.
#pragma once

#include "ui/ctl/CStatic.h"
#include "ui/draw/CFont.h"
#include "ui/mfc/MessageMap.h"

class mvcStaticTextControl : public CStatic {
  DECLARE_DYNAMIC(mvcStaticTextControl)

 public:
  mvcStaticTextControl();

  void CreateFonts();
  void RemoveUnderline();
  void SetTextColor(COLORREF color);
  int GetLinkId() const;
  void SetLinkId(int id);
  // Owners ask this on WM_USER+109: whether the last queued message's position lies on the text.
  bool IsCursorOverText() const;

 protected:
  void OnPaint();
  LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnShowWindow(BOOL bShow, UINT nStatus);

 private:
  void iDraw(HDC hdc);
  // Recreates `font` from the window font with the given underline.
  void iCopyWindowFont(CFont& font, bool underline);

  CFont m_fontLink;
  CFont m_fontPlain;
  COLORREF m_crText;
  int m_bOpaque;
  COLORREF m_crBack;
  int m_iLinkId;
  RECT m_rcText;

  DECLARE_MESSAGE_MAP()
};
