// The class library's client-side dispatch driver: holds one IDispatch and calls its members by DISPID
// with C-style argument lists described by VTS_ strings. Failed calls throw COleDispatchException (the
// member reported an exception) or COleException (any other failure).
//
// Argument types read from the list, per VTS_ code: VTS_I2 int, VTS_I4 long (its low 32 bits), VTS_R4 and
// VTS_R8 double, VTS_BSTR a const OLECHAR* text, VTS_DISPATCH / VTS_UNKNOWN an interface pointer,
// VTS_BOOL BOOL, VTS_VARIANT a const VARIANT*, VTS_SCODE SCODE, VTS_UI1 int; VTS_P* a pointer to the
// 32-bit (LONG, SHORT, ...) value. Results written to pvRet, per vtRet: VT_I2 short, VT_I4 LONG, VT_R4
// float, VT_R8 double, VT_BSTR CString, VT_DISPATCH / VT_UNKNOWN an interface pointer (the caller's
// reference), VT_BOOL BOOL, VT_VARIANT VARIANT (the caller's), VT_ERROR SCODE, VT_UI1 BYTE, VT_DATE DATE.
#pragma once

#include "com/Dispatch.h"
#include "com/OleException.h"

#include <cstdarg>

class PLATFORM_API COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
  COleDispatchDriver(const COleDispatchDriver& dispatchSrc);
  const COleDispatchDriver& operator=(const COleDispatchDriver& dispatchSrc);
  virtual ~COleDispatchDriver();

  // Creates the object and takes its IDispatch; FALSE (with the code in pError) on failure.
  BOOL CreateDispatch(REFCLSID clsid, COleException* pError = nullptr);
  BOOL CreateDispatch(LPCTSTR lpszProgID, COleException* pError = nullptr);
  // Takes the pointer (releasing one held before); with bAutoRelease the driver owns one reference.
  void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
  LPDISPATCH DetachDispatch();
  void ReleaseDispatch();

  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
  void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                     va_list argList);
  // The value goes through InvokeHelper's list, whose last named parameter takes no promotion (va_start
  // after a VARTYPE would read the list from an undefined place).
  template <class... Value>
  void SetProperty(DISPID dwDispID, VARTYPE vtProp, Value... value) {
    const BYTE info[2] = {static_cast<BYTE>(vtProp), 0};
    const WORD flags = vtProp == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    InvokeHelper(dwDispID, flags, VT_EMPTY, nullptr, info, value...);
  }
  void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;

  operator LPDISPATCH() const { return m_lpDispatch; }

  LPDISPATCH m_lpDispatch = nullptr;
  BOOL m_bAutoRelease = TRUE;
};
