// The dispatch driver: argument lists to DISPPARAMS, results to the caller's types, failures to the
// class library's exceptions.
#include "com/OleDispatchDriver.h"

#include "com/ClassFactory.h"

#include <cstring>
#include <vector>

// Wraps an IDispatch pointer and turns C++ variable argument lists into Invoke calls. InvokeHelper
// and GetProperty lead to InvokeHelperV, which reads the arguments with ReadArg, calls the object,
// converts the result and hands it to StoreResult; failures leave as exceptions, whereas
// CreateDispatch returns FALSE. The driver takes a raw pointer without AddRef and releases it only
// while m_bAutoRelease is set.
COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}

// The copy takes a reference of its own, so it must release it even when the source driver was not
// set to auto-release.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& dispatchSrc)
    : m_lpDispatch(dispatchSrc.m_lpDispatch), m_bAutoRelease(TRUE) {
  if (m_lpDispatch) m_lpDispatch->AddRef();
}

const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& dispatchSrc) {
  if (this != &dispatchSrc) {
    LPDISPATCH p = dispatchSrc.m_lpDispatch;
    if (p) p->AddRef();  // before releasing ours: both may be the same object
    ReleaseDispatch();
    m_lpDispatch = p;
    m_bAutoRelease = TRUE;
  }
  return *this;
}

COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

// Asks for IUnknown first and then queries for IDispatch; the IUnknown reference is dropped
// whether or not the query succeeds. On failure the driver keeps the object it had.
BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError) {
  IUnknown* unknown = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL & ~CLSCTX_REMOTE_SERVER, __uuidof(IUnknown),
                                reinterpret_cast<void**>(&unknown));
  LPDISPATCH dispatch = nullptr;
  if (SUCCEEDED(hr)) {
    hr = unknown->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(&dispatch));
    unknown->Release();
  }
  if (FAILED(hr)) {
    if (pError) pError->m_sc = hr;
    return FALSE;
  }
  AttachDispatch(dispatch, TRUE);
  return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR lpszProgID, COleException* pError) {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(lpszProgID, &clsid);
  if (FAILED(hr)) {
    if (pError) pError->m_sc = hr;
    return FALSE;
  }
  return CreateDispatch(clsid, pError);
}

// Takes over the caller's reference when bAutoRelease is set; no AddRef is made here.
void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease) {
  ReleaseDispatch();
  m_lpDispatch = lpDispatch;
  m_bAutoRelease = bAutoRelease;
}

// The reference passes to the caller without a Release, and the driver is left empty.
LPDISPATCH COleDispatchDriver::DetachDispatch() {
  LPDISPATCH p = m_lpDispatch;
  m_lpDispatch = nullptr;
  return p;
}

void COleDispatchDriver::ReleaseDispatch() {
  LPDISPATCH p = m_lpDispatch;
  // Cleared before Release, so code that runs during the release finds the driver empty and a
  // second call does nothing.
  m_lpDispatch = nullptr;
  if (p && m_bAutoRelease) p->Release();
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...) {
  va_list args;
  va_start(args, pbParamInfo);
  try {
    InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
  } catch (...) {
    // InvokeHelperV reports failures by throwing, so va_end has to be reached on this path as
    // well.
    va_end(args);
    throw;
  }
  va_end(args);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
  const_cast<COleDispatchDriver*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, nullptr);
}

namespace {

// Reads one argument of VTS code `code` from the list into `v`; texts become new BSTRs (freed later).
bool ReadArg(BYTE code, va_list& args, VARIANT* v) {
  VariantInit(v);
  // The low six bits are the VARTYPE and 0x40 marks a by-reference argument: 0x43 gives VT_I4 |
  // VT_BYREF, and the caller's pointer is passed through as it is.
  const VARTYPE vt = code & 0x3F;
  if (code & 0x40) {
    v->vt = vt | VT_BYREF;
    v->byref = va_arg(args, void*);
    return true;
  }
  v->vt = vt;
  switch (vt) {
    // Variadic calls promote small types, so SHORT and BYTE are fetched as int and FLOAT as
    // double, then narrowed.
    case VT_I2: v->iVal = static_cast<SHORT>(va_arg(args, int)); break;
    case VT_I4: v->lVal = static_cast<LONG>(va_arg(args, long)); break;
    case VT_R4: v->fltVal = static_cast<FLOAT>(va_arg(args, double)); break;
    case VT_R8: case VT_DATE: v->dblVal = va_arg(args, double); break;
    case VT_BSTR: {
      const OLECHAR* text = va_arg(args, const OLECHAR*);
      v->bstrVal = SysAllocString(text ? text : u"");
      if (!v->bstrVal) AfxThrowMemoryException();
      break;
    }
    // Interface pointers are borrowed from the caller for the length of the call: no AddRef here,
    // and no release afterwards.
    case VT_DISPATCH: v->pdispVal = va_arg(args, IDispatch*); break;
    case VT_UNKNOWN: v->punkVal = va_arg(args, IUnknown*); break;
    case VT_ERROR: v->scode = va_arg(args, SCODE); break;
    // Automation's true is VARIANT_TRUE (-1), not the BOOL value 1.
    case VT_BOOL: v->boolVal = va_arg(args, BOOL) ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_UI1: v->bVal = static_cast<BYTE>(va_arg(args, int)); break;
    case VT_VARIANT: {
      const VARIANT* given = va_arg(args, const VARIANT*);
      if (given) *v = *given;  // a view: the caller keeps it
      else v->vt = VT_EMPTY;
      break;
    }
    default: return false;
  }
  return true;
}

// Expects the result to be of type vtRet already, and pvRet to point to the matching C++ type.
// Interface pointers and whole VARIANTs are moved out, so the caller then owns them; a BSTR is
// copied into a CString and freed here.
void StoreResult(VARTYPE vtRet, VARIANT* result, void* pvRet) {
  switch (vtRet) {
    case VT_I2: *static_cast<SHORT*>(pvRet) = result->iVal; break;
    case VT_I4: *static_cast<LONG*>(pvRet) = result->lVal; break;
    case VT_R4: *static_cast<FLOAT*>(pvRet) = result->fltVal; break;
    case VT_R8: case VT_DATE: *static_cast<DOUBLE*>(pvRet) = result->dblVal; break;
    case VT_BSTR:
      *static_cast<CString*>(pvRet) = CString(result->bstrVal ? result->bstrVal : u"");
      VariantClear(result);
      break;
    case VT_DISPATCH: *static_cast<IDispatch**>(pvRet) = result->pdispVal; break;
    case VT_UNKNOWN: *static_cast<IUnknown**>(pvRet) = result->punkVal; break;
    case VT_ERROR: *static_cast<SCODE*>(pvRet) = result->scode; break;
    case VT_BOOL: *static_cast<BOOL*>(pvRet) = result->boolVal != 0; break;
    case VT_UI1: *static_cast<BYTE*>(pvRet) = result->bVal; break;
    case VT_VARIANT: *static_cast<VARIANT*>(pvRet) = *result; break;
    default: VariantClear(result); break;
  }
}

}  // namespace

// Throws on a null dispatch pointer, an unknown argument code, a failed Invoke or a result that
// cannot be converted. pbParamInfo holds one code byte per argument and ends with a zero byte;
// null means no arguments.
void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList) {
  if (!m_lpDispatch) AfxThrowOleException(E_POINTER);
  const size_t count = pbParamInfo ? std::strlen(reinterpret_cast<const char*>(pbParamInfo)) : 0;
  std::vector<VARIANT> args(count + 1);
  std::vector<char> owned(count + 1, 0);
  va_list list;
  // Works on a copy, so the caller's argList is not advanced and remains the caller's to end.
  va_copy(list, argList);
  // DISPPARAMS hold the last argument first.
  for (size_t i = 0; i < count; ++i) {
    // With three arguments, the first goes to slot 2 and the last to slot 0.
    VARIANT& slot = args[count - 1 - i];
    if (!ReadArg(pbParamInfo[i], list, &slot)) {
      va_end(list);
      // Slots not reached yet still have owned == 0, so only texts already made are freed.
      for (size_t j = 0; j < count; ++j)
        if (owned[j]) VariantClear(&args[j]);
      AfxThrowOleException(DISP_E_BADVARTYPE);
    }
    // Compares the whole code byte, so a by-reference BSTR (0x48) does not count as owned.
    owned[count - 1 - i] = pbParamInfo[i] == VT_BSTR;  // a text made here, not a caller's VARIANT
  }
  va_end(list);

  // A property put must name its new value with DISPID_PROPERTYPUT; the value is the last
  // argument, hence slot 0, where named arguments come first.
  DISPID putId = DISPID_PROPERTYPUT;
  const bool put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  DISPPARAMS dp = {count ? args.data() : nullptr, put ? &putId : nullptr, static_cast<UINT>(count), put ? 1u : 0u};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO excep;
  std::memset(&excep, 0, sizeof(excep));
  UINT argErr = 0;
  HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, 0, wFlags, &dp, vtRet == VT_EMPTY ? nullptr : &result,
                                    &excep, &argErr);
  // Done before hr is looked at, so the texts are freed on success and failure alike.
  for (size_t j = 0; j < count; ++j)
    if (owned[j]) VariantClear(&args[j]);
  if (FAILED(hr)) {
    VariantClear(&result);
    if (hr == DISP_E_EXCEPTION) AfxThrowOleDispatchException(&excep);
    AfxThrowOleException(hr);
  }
  if (vtRet == VT_EMPTY || !pvRet) {
    VariantClear(&result);
    return;
  }
  // Converts in place, for example a VT_I2 result when VT_I4 was asked for; a caller asking for
  // VT_VARIANT gets whatever type came back.
  if (vtRet != VT_VARIANT && result.vt != vtRet) {
    hr = VariantChangeType(&result, &result, 0, vtRet);
    if (FAILED(hr)) {
      VariantClear(&result);
      AfxThrowOleException(hr);
    }
  }
  StoreResult(vtRet, &result, pvRet);
}
