// The registrar: runs a registry script (the small text format class registrations are written in) to
// register or unregister keys, with %NAME% replacements such as %MODULE%.
//
//   HKCR { NoRemove CLSID { ForceRemove {id} = s 'Name Class' { InprocServer32 = s '%MODULE%'
//          { val ThreadingModel = s 'Apartment' } } } }
//
// Keys may carry NoRemove (kept at unregistration), ForceRemove (deleted with everything below before it
// is written, deleted whole at unregistration) or Delete (deleted at registration). `= s|d|b|m 'value'`
// sets the default value; `val Name = ...` a named one. Replacements are made inside each word after the
// script is split into words, so a replacement text never changes the script's structure.
#pragma once

#include "com/Unknown.h"

#include "base/CString.h"

#include <map>

struct _ATL_REGMAP_ENTRY {
  LPCOLESTR szKey;   // null ends a map
  LPCOLESTR szData;
};

class PLATFORM_API CRegObject {
 public:
  HRESULT AddReplacement(LPCOLESTR key, LPCOLESTR item);
  HRESULT ClearReplacements();
  // E_INVALIDARG for a script that does not parse or names an unknown replacement (nothing is written
  // then); a failing registry call gives its error as an HRESULT and stops there.
  HRESULT StringRegister(LPCOLESTR script);
  HRESULT StringUnregister(LPCOLESTR script);

 private:
  HRESULT Run(LPCOLESTR script, bool reg);
  std::map<CString, CString> m_replacements;  // names upper-cased
};
