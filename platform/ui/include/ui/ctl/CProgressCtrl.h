// The class layer's wrapper of the progress bar.
#pragma once

#include "ui/ctl/ProgressControl.h"
#include "ui/draw/WinGdi.h"
#include "ui/mfc/CWnd.h"

// Presents a progress bar as a CWnd whose range, position, step, colours and state are read and
// set through typed members.
class PLATFORM_API CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)

 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // Both limits are 16-bit, so a range such as 0 to 100000 has to go through SetRange32.
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  void GetRange(int& nLower, int& nUpper) const;
  int GetPos() const;
  int SetPos(int nPos);
  int OffsetPos(int nPos);
  int SetStep(int nStep);
  int GetStep() const;
  // Advances by the SetStep amount and returns the position before the move.
  int StepIt();
  BOOL SetMarquee(BOOL fMarqueeMode, int nInterval);
  COLORREF SetBarColor(COLORREF clrBar);
  COLORREF GetBarColor() const;
  COLORREF SetBkColor(COLORREF clrNew);
  COLORREF GetBkColor() const;
  int SetState(int iState);
  int GetState() const;
};
