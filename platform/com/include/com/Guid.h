// GUIDs as text and new GUIDs: the "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" form the registry and the
// system's files hold, and random (version 4) GUIDs for new identities.
#pragma once

#include "base/CString.h"
#include "base/WinTypes.h"
#include "com/Unknown.h"

// Writes the braced upper-case text and a NUL; returns the units written including the NUL (39), or 0
// when cchMax is too small.
PLATFORM_API int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// The braced text in a CoTaskMemAlloc'd string that the caller frees with CoTaskMemFree.
PLATFORM_API HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
PLATFORM_API HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
// Reads the text with or without braces, hex digits of either case; anything else (wrong length, a
// missing dash, one brace, trailing text) gives CO_E_CLASSSTRING and leaves *pclsid GUID_NULL.
PLATFORM_API HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid);
PLATFORM_API HRESULT IIDFromString(LPCOLESTR lpsz, IID* lpiid);
PLATFORM_API HRESULT CoCreateGuid(GUID* pguid);

namespace com {
// The braced upper-case text as a CString.
PLATFORM_API CString GuidToString(REFGUID guid);
}  // namespace com

#define IID_IUnknown (__uuidof(IUnknown))
