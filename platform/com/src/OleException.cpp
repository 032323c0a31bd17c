// The OLE exception: a failed call's SCODE.
#include "com/OleException.h"

#include <new>

// Maps exceptions back to SCODEs and throws SCODEs as exceptions, with out-of-memory travelling as
// CMemoryException both ways.
SCODE COleException::Process(const CException* pAnyException) {
  if (auto* ole = dynamic_cast<const COleException*>(pAnyException)) return ole->m_sc;
  if (dynamic_cast<const CMemoryException*>(pAnyException)) return E_OUTOFMEMORY;
  return E_UNEXPECTED;
}

CString COleException::MessageText() const {
  CString text;
  text.Format(u"OLE error 0x%08X", static_cast<unsigned>(m_sc));
  return text;
}

void AfxThrowOleException(SCODE sc) {
  // This throws, so a COleException made below never holds E_OUTOFMEMORY.
  if (sc == E_OUTOFMEMORY) AfxThrowMemoryException();
  throw new COleException(sc);
}
