// The class layer's wrapper of the "ScrollBar" control.
#pragma once

#include "ui/ctl/ScrollBarControl.h"
#include "ui/mfc/CWnd.h"

// Presents a scroll bar control as a CWnd, with members that act on the control itself, not on a
// window's built-in bars.
class PLATFORM_API CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)

 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetScrollPos() const;
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
  void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  void ShowScrollBar(BOOL bShow = TRUE);
  BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);
  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
  // The furthest reachable position allows for the page: range 0 to 99 with page 10 gives 90.
  int GetScrollLimit();
};
