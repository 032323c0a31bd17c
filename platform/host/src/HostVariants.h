// Small helpers the host objects share for handing out texts and arrays the automation way.
#pragma once

#include <string>
#include <vector>

#include "base/CString.h"
#include "com/Dispatch.h"
#include "com/Variant.h"

namespace Morvhost {

// A new BSTR with `text` into `*out`; E_POINTER for a null out, E_OUTOFMEMORY when allocation fails.
HRESULT ReturnBstr(const CString& text, BSTR* out);
CString FromBstr(BSTR text);
// VT_ARRAY|VT_BSTR; VT_EMPTY when `texts` is empty.
HRESULT ReturnBstrArray(const std::vector<CString>& texts, VARIANT* out);
// VT_ARRAY|VT_DISPATCH, each element holding one reference; VT_EMPTY when empty. Takes over the
// references in `objects`.
HRESULT ReturnDispatchArray(std::vector<IDispatch*>& objects, VARIANT* out);
HRESULT ReturnLongArray(const std::vector<long>& values, VARIANT* out);
HRESULT ReturnDoubleArray(const double* values, size_t count, VARIANT* out);
HRESULT ReturnByteArray(const std::string& bytes, VARIANT* out);
// The bytes of a VT_ARRAY|VT_UI1 variant (also by reference); false for anything else.
bool BytesOf(const VARIANT& value, std::string* bytes);
// The IDispatch elements of a VT_ARRAY|VT_DISPATCH (or VT_ARRAY|VT_VARIANT of dispatches); not AddRef'd.
bool DispatchesOf(const VARIANT& value, std::vector<IDispatch*>* objects);
// A VT_I4 variant, for event arguments.
VARIANT LongArg(long value);

}  // namespace Morvhost
