// What every automation class repeats: the IUnknown and IDispatch members of its dual interface part and
// the rules by which its vtable methods hand out objects, texts and lists.
#pragma once

#include <cmath>
#include <vector>

#include "mvuTypedNumber.h"

#include "base/CString.h"
#include "com/CmdTarget.h"
#include "com/Variant.h"

// The IDispatch members a dual interface part declares besides those of BEGIN_INTERFACE_PART.
#define AU_DECLARE_DISPATCH_MEMBERS()                                                                          \
  STDMETHOD(GetTypeInfoCount)(UINT * pctinfo) override;                                                     \
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo * *ppTInfo) override;                            \
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR * names, UINT count, LCID lcid, DISPID * ids) override;    \
  STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS * params, VARIANT * result,   \
                    EXCEPINFO * excep, UINT * argErr) override;

// The seven IUnknown and IDispatch members of part `localClass` of `theClass`: counting and lookup on the
// object, names and calls on its dispatch map (taken without a reference).
#define AU_IMPLEMENT_DISPATCH_MEMBERS(theClass, localClass)                                                    \
  ULONG theClass::X##localClass::AddRef() {                                                                 \
    METHOD_PROLOGUE(theClass, localClass)                                                                   \
    return pThis->ExternalAddRef();                                                                         \
  }                                                                                                         \
  ULONG theClass::X##localClass::Release() {                                                                \
    METHOD_PROLOGUE(theClass, localClass)                                                                   \
    return pThis->ExternalRelease();                                                                        \
  }                                                                                                         \
  HRESULT theClass::X##localClass::QueryInterface(REFIID iid, LPVOID* ppvObj) {                             \
    METHOD_PROLOGUE(theClass, localClass)                                                                   \
    return pThis->ExternalQueryInterface(&iid, ppvObj);                                                     \
  }                                                                                                         \
  HRESULT theClass::X##localClass::GetTypeInfoCount(UINT* pctinfo) {                                        \
    METHOD_PROLOGUE(theClass, localClass)                                                                   \
    return pThis->GetIDispatch(FALSE)->GetTypeInfoCount(pctinfo);                                           \
  }                                                                                                         \
  HRESULT theClass::X##localClass::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) {               \
    METHOD_PROLOGUE(theClass, localClass)                                                                   \
    return pThis->GetIDispatch(FALSE)->GetTypeInfo(iTInfo, lcid, ppTInfo);                                  \
  }                                                                                                         \
  HRESULT theClass::X##localClass::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,       \
                                                 DISPID* ids) {                                             \
    METHOD_PROLOGUE(theClass, localClass)                                                                   \
    return pThis->GetIDispatch(FALSE)->GetIDsOfNames(riid, names, count, lcid, ids);                        \
  }                                                                                                         \
  HRESULT theClass::X##localClass::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, \
                                          VARIANT* result, EXCEPINFO* excep, UINT* argErr) {                \
    METHOD_PROLOGUE(theClass, localClass)                                                                   \
    return pThis->GetIDispatch(FALSE)->Invoke(id, riid, lcid, flags, params, result, excep, argErr);        \
  }

namespace au {

// A number a script puts goes through the one checked reading of typed numbers: finite and within the
// field's range. A refused put stores nothing (the automation shows no message and raises no error).
inline bool IsTakenNumber(double value, const mvuNumberRange& range) {
  return static_cast<bool>(mvuCheckTypedNumber(value, range));
}
// A quantity or lot size a script puts is one a user could type: a whole number from 1 to what an int holds
// (a larger long would wrap to another count).
inline bool IsTakenCount(long value) { return IsTakenNumber(static_cast<double>(value), kTypedCountRange); }
// A markup as a script puts it, in percent: at most 100, a discount below 0.
inline constexpr mvuNumberRange kMarkupPercentRange{-100.0, 100.0};

// The object rule: the dispatch's one reference becomes the caller's reference on interface `iid`; S_FALSE
// (out untouched) when there is no object or it lacks the interface.
inline HRESULT ObjectResult(IDispatch* dispatch, REFIID iid, void** out) {
  if (!out) {
    if (dispatch) dispatch->Release();
    return E_POINTER;
  }
  if (!dispatch) return S_FALSE;
  void* queried = nullptr;
  const HRESULT found = dispatch->QueryInterface(iid, &queried);
  dispatch->Release();
  if (FAILED(found) || !queried) return S_FALSE;
  *out = queried;
  return S_OK;
}

template <class I>
HRESULT ObjectResult(IDispatch* dispatch, I** out) {
  return ObjectResult(dispatch, __uuidof(I), reinterpret_cast<void**>(out));
}

inline BSTR NewText(const CString& text) { return SysAllocString(text.GetString()); }

// The out-parameter results of the dual interfaces: E_POINTER without a place to write (an object handed
// over is freed), else the value written.
template <class T>
HRESULT ValueOut(T value, T* out, HRESULT result = S_OK) {
  if (!out) return E_POINTER;
  *out = value;
  return result;
}

// A number below 0, or not a number, reads as S_FALSE.
inline HRESULT NumberOut(double value, double* out) {
  return ValueOut(value, out, value < 0.0 || std::isnan(value) ? S_FALSE : S_OK);
}

// A code reads as S_FALSE below 0, or only at -1.
inline HRESULT CodeOut(long value, long* out, bool falseBelowZero) {
  return ValueOut(value, out, (falseBelowZero ? value < 0 : value == -1) ? S_FALSE : S_OK);
}

inline HRESULT TextOut(BSTR value, BSTR* out) {
  if (!out) {
    SysFreeString(value);
    return E_POINTER;
  }
  *out = value;
  return S_OK;
}

inline HRESULT VariantOut(VARIANT value, VARIANT* out) {
  if (!out) {
    VariantClear(&value);
    return E_POINTER;
  }
  *out = value;
  return S_OK;
}

inline VARIANT_BOOL BoolOf(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// A VARIANT of VT_ARRAY|VT_DISPATCH over the objects, whose construction references move into the array.
inline VARIANT DispatchArray(const std::vector<IDispatch*>& objects) {
  VARIANT list;
  VariantInit(&list);
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  IDispatch** slots = nullptr;
  if (array && FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&slots)))) {
    SafeArrayDestroy(array);
    array = nullptr;
  }
  // Each reference moves into its slot as it is: a put would take one more, to be given back at once.
  for (size_t index = 0; index < objects.size(); ++index) {
    if (array)
      slots[index] = objects[index];
    else if (objects[index])
      objects[index]->Release();
  }
  if (!array) return list;
  SafeArrayUnaccessData(array);
  list.vt = VT_ARRAY | VT_DISPATCH;
  list.parray = array;
  return list;
}

// A VARIANT of VT_ARRAY|VT_BSTR holding copies of the texts, lower bound 0; VT_EMPTY when the array cannot
// be made.
inline VARIANT TextArray(const std::vector<CString>& texts) {
  VARIANT list;
  VariantInit(&list);
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  if (!array) return list;
  LONG index = 0;
  for (const CString& text : texts) {
    BSTR copy = SysAllocString(text.GetString());
    SafeArrayPutElement(array, &index, copy);
    SysFreeString(copy);
    ++index;
  }
  list.vt = VT_ARRAY | VT_BSTR;
  list.parray = array;
  return list;
}

}  // namespace au
