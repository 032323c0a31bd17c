// Dialog data exchange: DoDataExchange moves values between a window's controls and its members, in one
// direction per call (m_bSaveAndValidate: controls -> members). A value that does not parse is reported in
// a message box and Fail() ends the exchange (UpdateData answers FALSE); members already set stay set.
#pragma once

#include "base/CString.h"
#include "ui/WinUserTypes.h"
#include "ui/mfc/CUserException.h"

class CWnd;

class PLATFORM_API CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;

  // The control with that id (the exchange fails when there is none).
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Gives the focus back to the last prepared control and ends the exchange.
  [[noreturn]] void Fail();
};

PLATFORM_API void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
PLATFORM_API void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
PLATFORM_API void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
PLATFORM_API void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
PLATFORM_API void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
PLATFORM_API void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
PLATFORM_API void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
// The index of the checked button in the group that starts at nIDC (up to the next WS_GROUP); -1: none.
PLATFORM_API void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
PLATFORM_API void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
PLATFORM_API void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
PLATFORM_API void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
PLATFORM_API void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
