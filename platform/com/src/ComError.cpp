// _com_error's description text: the usual system text for the codes the system meets, else the code.
#include <cstdio>

#include "com/SmartPtr.h"

// Builds the message for an error by looking its result code up in a fixed table and adding the
// code in hexadecimal. A code that is not in the table still gives a usable message, as the number
// is added in either case. E_FAIL, for example, gives "Unspecified error (0x80004005)".
CString _com_error::ErrorMessage() const {
  struct Known {
    HRESULT hr;
    const char16_t* text;
  };
  static const Known kKnown[] = {
      {E_FAIL, u"Unspecified error"},
      {E_NOTIMPL, u"Not implemented"},
      {E_NOINTERFACE, u"No such interface supported"},
      {E_POINTER, u"Invalid pointer"},
      {E_ABORT, u"Operation aborted"},
      {E_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation."},
      {E_INVALIDARG, u"The parameter is incorrect."},
      {E_UNEXPECTED, u"Catastrophic failure"},
      {E_ACCESSDENIED, u"Access is denied."},
      {RPC_E_DISCONNECTED, u"The object invoked has disconnected from its clients."},
      {DISP_E_TYPEMISMATCH, u"Type mismatch."},
      {DISP_E_OVERFLOW, u"Out of present range."},
      {DISP_E_BADINDEX, u"Invalid index."},
      {DISP_E_PARAMNOTFOUND, u"Parameter not found."},
      {DISP_E_MEMBERNOTFOUND, u"Member not found."},
      {DISP_E_UNKNOWNNAME, u"Unknown name."},
      {DISP_E_EXCEPTION, u"Exception occurred."},
      {REGDB_E_CLASSNOTREG, u"Class not registered"},
      {CO_E_CLASSSTRING, u"Invalid class string"},
  };
  char code[16];
  // The text takes 10 characters and a NUL, so 16 is enough. The cast is there because HRESULT is
  // signed and %X expects an unsigned value.
  std::snprintf(code, sizeof(code), "0x%08X", static_cast<unsigned>(m_hr));
  CString message;
  for (const Known& k : kKnown)
    if (k.hr == m_hr) message = k.text;
  // Still empty here means that no table row matched.
  if (message.IsEmpty()) message = u"Unknown error";
  message += u" (";
  message += CString::FromUtf8(code);
  message += u")";
  return message;
}
