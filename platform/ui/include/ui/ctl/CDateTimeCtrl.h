// The class layer's wrapper of the date and time picker.
#pragma once

#include "ui/ctl/DateTimeControl.h"
#include "ui/mfc/CWnd.h"

class PLATFORM_API CDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CDateTimeCtrl)

 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL SetFormat(LPCWSTR pstrFormat);
  // GDT_VALID with the value, GDT_NONE when the picker shows no value, GDT_ERROR on failure.
  DWORD GetTime(LPSYSTEMTIME pTimeDest) const;
  // A null time clears the value (DTS_SHOWNONE pickers only).
  BOOL SetTime(LPSYSTEMTIME pTimeNew = nullptr);
  BOOL SetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange);
  DWORD GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const;
};
