// CDateTimeCtrl: the date and time picker messages.
#include "ui/ctl/CDateTimeCtrl.h"

// A thin wrapper over the date and time picker messages, with the date, format and range held by
// the control.
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(DATETIMEPICK_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CDateTimeCtrl::SetFormat(LPCWSTR pstrFormat) {
  return static_cast<BOOL>(SendMessage(DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(pstrFormat)));
}
// The return value says whether pTimeDest holds a date (GDT_VALID) or the control is set to none
// (GDT_NONE).
DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME pTimeDest) const {
  return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
}
// A null pointer sends GDT_NONE, which sets the control to no date.
BOOL CDateTimeCtrl::SetTime(LPSYSTEMTIME pTimeNew) {
  return static_cast<BOOL>(
      SendMessage(DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(pTimeNew)));
}
BOOL CDateTimeCtrl::SetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) {
  // Flags tell the control which ends count. With only a minimum, GDTR_MIN is sent and the zeroed
  // second element is ignored.
  SYSTEMTIME range[2] = {};
  WPARAM flags = 0;
  if (pMinRange) {
    range[0] = *pMinRange;
    flags |= GDTR_MIN;
  }
  if (pMaxRange) {
    range[1] = *pMaxRange;
    flags |= GDTR_MAX;
  }
  return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}
DWORD CDateTimeCtrl::GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const {
  SYSTEMTIME range[2] = {};
  DWORD flags = static_cast<DWORD>(SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
  // An end without a limit is still copied out, so the caller must test GDTR_MIN and GDTR_MAX in
  // the result before using either date.
  if (pMinRange) *pMinRange = range[0];
  if (pMaxRange) *pMaxRange = range[1];
  return flags;
}
