// The class library's automation exceptions, thrown as heap pointers like its other exceptions
// (`catch (COleException* e) { ...; e->Delete(); }`): COleException carries a failed call's SCODE,
// COleDispatchException what a dispatch member reported (code, description, source, help).
#pragma once

#include "com/Variant.h"

#include "base/CFile.h"

class PLATFORM_API COleException : public CException {
 public:
  explicit COleException(SCODE sc = S_OK) noexcept : m_sc(sc) {}
  // The SCODE an exception stands for: its own for OLE exceptions, E_OUTOFMEMORY for the memory one,
  // E_UNEXPECTED otherwise.
  static SCODE Process(const CException* pAnyException);

  SCODE m_sc;

 protected:
  CString MessageText() const override;
};

class PLATFORM_API COleDispatchException : public CException {
 public:
  COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode);

  WORD m_wCode;
  CString m_strDescription;
  DWORD m_dwHelpContext;
  CString m_strHelpFile;
  CString m_strSource;
  SCODE m_scError;  // the member's SCODE when it reported one instead of a code

 protected:
  CString MessageText() const override;
};

[[noreturn]] PLATFORM_API void AfxThrowOleException(SCODE sc);
[[noreturn]] PLATFORM_API void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID = 0);
// Builds the dispatch exception a failed Invoke reported through its EXCEPINFO (which it empties).
[[noreturn]] PLATFORM_API void AfxThrowOleDispatchException(EXCEPINFO* pExcepInfo);
