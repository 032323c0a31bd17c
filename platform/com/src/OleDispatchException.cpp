// The dispatch exception: what an automation member reported.
#include "com/OleException.h"

// Carries an automation error as an exception thrown by pointer. The EXCEPINFO overload copies the
// reported details and frees their strings; the other starts from a code and text, leaving
// m_scError at S_OK.
COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode),
      m_strDescription(lpszDescription ? lpszDescription : u""),
      m_dwHelpContext(nHelpID),
      m_scError(S_OK) {}

CString COleDispatchException::MessageText() const {
  if (!m_strDescription.IsEmpty()) return m_strDescription;
  CString text;
  // The SCODE wins when it is set; otherwise wCode is shown, so 1004 gives 0x000003EC.
  text.Format(u"Automation error 0x%08X", static_cast<unsigned>(m_scError ? m_scError : m_wCode));
  return text;
}

void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID) {
  throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

void AfxThrowOleDispatchException(EXCEPINFO* pExcepInfo) {
  // A server may postpone filling the structure, so this has to run before any field is read.
  if (pExcepInfo && pExcepInfo->pfnDeferredFillIn) pExcepInfo->pfnDeferredFillIn(pExcepInfo);
  auto* e = new COleDispatchException(pExcepInfo ? pExcepInfo->bstrDescription : nullptr,
                                      pExcepInfo ? pExcepInfo->dwHelpContext : 0, pExcepInfo ? pExcepInfo->wCode : 0);
  if (pExcepInfo) {
    e->m_scError = pExcepInfo->scode;
    if (pExcepInfo->bstrSource) e->m_strSource = pExcepInfo->bstrSource;
    if (pExcepInfo->bstrHelpFile) e->m_strHelpFile = pExcepInfo->bstrHelpFile;
    SysFreeString(pExcepInfo->bstrSource);
    SysFreeString(pExcepInfo->bstrDescription);
    SysFreeString(pExcepInfo->bstrHelpFile);
    // Cleared so that the caller's structure holds no freed strings.
    pExcepInfo->bstrSource = pExcepInfo->bstrDescription = pExcepInfo->bstrHelpFile = nullptr;
  }
  throw e;
}
