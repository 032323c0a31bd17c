// IDispatch and the dispatch tables behind it. A class describes its automation members once, in a
// dispatch map (BEGIN_DISPATCH_MAP ... DISP_FUNCTION ... END_DISPATCH_MAP); the table answers
// GetIDsOfNames without regard to case and runs Invoke: it checks the argument count, converts each
// argument to the declared type with VariantChangeType and calls the member function with C++ values.
// Both CCmdTarget (MFC style) and IDispatchImpl (ATL style) serve IDispatch from such a table.
#pragma once

#include "com/Unknown.h"
#include "com/Variant.h"

#include "base/CString.h"

#include <type_traits>
#include <utility>

struct ITypeInfo;  // no type information is offered

struct PLATFORM_API IDispatch : public IUnknown {
  MRV_INTERFACE_ID("00020400-0000-0000-C000-000000000046");
  virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
  virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
  virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                         VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;

 protected:
  ~IDispatch() = default;
};
typedef IDispatch* LPDISPATCH;

#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

// The error a read-only property answers to a put (the control facility's "set not supported").
#define CTL_E_SETNOTSUPPORTED ((HRESULT)0x800A017FL)

// Parameter type strings: one character per parameter, the VARTYPE, with 0x40 for "by reference".
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_DATE "\x07"
#define VTS_BSTR "\x08"
#define VTS_WBSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_UI1 "\x11"
#define VTS_I8 "\x14"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PBSTR "\x48"
#define VTS_PDISPATCH "\x49"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PUNKNOWN "\x4D"

namespace com {

struct DispEntry;

// Calls one member: `args` holds the declared parameters in order, already converted to their
// declared types; `result` is VT_EMPTY on entry.
typedef HRESULT (*DispCallFn)(void* self, const DispEntry& entry, VARIANT* args, VARIANT* result);

enum class DispKind : uint8_t { Method, Property };

struct DispEntry {
  const char16_t* name;  // null ends a table
  DISPID dispid;         // DISPID_UNKNOWN: the 1-based position in the table
  DispKind kind;
  VARTYPE vtResult;      // method result or property type; VT_EMPTY = none
  const char* params;    // VTS_ string; for a property, ignored
  DispCallFn call;       // method, or property get
  DispCallFn put;        // property put; null = read-only
};

// One class's table, chained to its base class's table.
struct PLATFORM_API DispTable {
  const DispTable* (*base)();
  const DispEntry* entries;
  // The names of the whole chain hashed by their fold, and its DISPIDs, made on the first lookup (see FindName).
  mutable const void* nameIndex = nullptr;

  // The entry for a DISPID and the table level it was found at; null when none.
  const DispEntry* Find(DISPID id, const DispTable** level = nullptr) const;
  // Case-insensitive name lookup through the chain; DISPID_UNKNOWN when none.
  DISPID FindName(const char16_t* name) const;
  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;
  // `self` is the object as the table's root type (see DispRootOf).
  HRESULT Invoke(void* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) const;
};

// A base for dispatch maps of classes that have no base map.
struct PLATFORM_API NoDispatchBase {
  static const DispTable* GetThisDispatchMap() { return nullptr; }
};

// Fills an EXCEPINFO (when given) for a failure that Invoke reports as DISP_E_EXCEPTION.
PLATFORM_API void FillExcepInfo(EXCEPINFO* excep, HRESULT scode, const char16_t* description);
// Inside a catch: turns the exception being handled (the class library's, a COM error, out of memory,
// anything else) into an EXCEPINFO and answers DISP_E_EXCEPTION.
PLATFORM_API HRESULT CaughtToExcepInfo(EXCEPINFO* excep);

// Member functions of a dispatch map take `self` as the root type of the class's hierarchy: the class
// names it with `typedef X _MrvDispRoot` (CCmdTarget does); otherwise the class itself.
template <class T>
struct DispRootOf {
  using type = T;
};
template <class T>
  requires requires { typename T::_MrvDispRoot; }
struct DispRootOf<T> {
  using type = typename T::_MrvDispRoot;
};

// ---- argument and result conversion ----

PLATFORM_API LONGLONG DispIntegerOf(const VARIANT& v);
PLATFORM_API double DispDoubleOf(const VARIANT& v);

// Holds one C++ argument made from a converted VARIANT; by-reference values are copied in and written
// back when the holder goes (so a `long*` parameter works over a 32-bit VT_I4 slot).
template <class T, class = void>
struct DispArg;

template <class T>
struct DispArg<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  T value;
  explicit DispArg(VARIANT& v) {
    if (v.vt == VT_BOOL)
      value = std::is_same_v<T, VARIANT_BOOL> ? static_cast<T>(v.boolVal) : static_cast<T>(v.boolVal ? 1 : 0);
    else if constexpr (std::is_floating_point_v<T>)
      value = static_cast<T>(DispDoubleOf(v));
    else
      value = static_cast<T>(DispIntegerOf(v));
  }
  T get() { return value; }
};
template <>
struct DispArg<bool> {
  bool value;
  explicit DispArg(VARIANT& v) : value(v.vt == VT_BOOL ? v.boolVal != 0 : DispIntegerOf(v) != 0) {}
  bool get() { return value; }
};
template <>
struct DispArg<const char16_t*> {
  const char16_t* value;
  explicit DispArg(VARIANT& v) : value(v.vt == VT_BSTR && v.bstrVal ? v.bstrVal : u"") {}
  const char16_t* get() { return value; }
};
template <>
struct DispArg<char16_t*> {  // BSTR: the caller keeps it
  char16_t* value;
  explicit DispArg(VARIANT& v) : value(v.vt == VT_BSTR ? v.bstrVal : nullptr) {}
  char16_t* get() { return value; }
};
template <>
struct DispArg<CString> {
  CString value;
  explicit DispArg(VARIANT& v) : value(v.vt == VT_BSTR && v.bstrVal ? v.bstrVal : u"") {}
  CString get() { return value; }
};
template <>
struct DispArg<const CString&> : DispArg<CString> {
  using DispArg<CString>::DispArg;
  const CString& get() { return value; }
};
template <class I>
struct DispArg<I*, std::enable_if_t<std::is_base_of_v<IUnknown, I>>> {
  I* value;
  explicit DispArg(VARIANT& v)
      : value(v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN ? reinterpret_cast<I*>(v.punkVal) : nullptr) {}
  I* get() { return value; }
};
template <>
struct DispArg<const VARIANT&> {
  VARIANT& value;
  explicit DispArg(VARIANT& v) : value(v) {}
  const VARIANT& get() { return value; }
};
template <>
struct DispArg<VARIANT*> {
  VARIANT* value;
  explicit DispArg(VARIANT& v) : value(v.vt == (VT_VARIANT | VT_BYREF) ? v.pvarVal : &v) {}
  VARIANT* get() { return value; }
};
template <>
struct DispArg<const VARIANT*> : DispArg<VARIANT*> {
  using DispArg<VARIANT*>::DispArg;
};
template <>
struct DispArg<VARIANT> {
  VARIANT& value;
  explicit DispArg(VARIANT& v) : value(v) {}
  VARIANT get() { return value; }  // a shallow view; the caller keeps ownership
};
// By reference: numbers, BSTR, VARIANT_BOOL.
template <class T>
struct DispArg<T*, std::enable_if_t<std::is_arithmetic_v<T>>> {
  VARIANT& slot;
  T value{};
  explicit DispArg(VARIANT& v) : slot(v) {
    if (!(v.vt & VT_BYREF) || !v.byref) return;
    switch (v.vt & VT_TYPEMASK) {
      case VT_I2: value = static_cast<T>(*v.piVal); break;
      case VT_I4: case VT_INT: value = static_cast<T>(*v.plVal); break;
      case VT_R4: value = static_cast<T>(*v.pfltVal); break;
      case VT_R8: value = static_cast<T>(*v.pdblVal); break;
      case VT_BOOL: value = static_cast<T>(*v.pboolVal); break;
      case VT_UI1: value = static_cast<T>(*v.pbVal); break;
      default: break;
    }
  }
  ~DispArg() {
    if (!(slot.vt & VT_BYREF) || !slot.byref) return;
    switch (slot.vt & VT_TYPEMASK) {
      case VT_I2: *slot.piVal = static_cast<SHORT>(value); break;
      case VT_I4: case VT_INT: *slot.plVal = static_cast<LONG>(value); break;
      case VT_R4: *slot.pfltVal = static_cast<FLOAT>(value); break;
      case VT_R8: *slot.pdblVal = static_cast<DOUBLE>(value); break;
      case VT_BOOL: *slot.pboolVal = static_cast<VARIANT_BOOL>(value); break;
      case VT_UI1: *slot.pbVal = static_cast<BYTE>(value); break;
      default: break;
    }
  }
  T* get() { return &value; }
};
template <>
struct DispArg<BSTR*> {
  BSTR* value;
  explicit DispArg(VARIANT& v) : value(v.vt == (VT_BSTR | VT_BYREF) ? v.pbstrVal : nullptr) {}
  BSTR* get() { return value; }
};

// Stores a C++ result in a VARIANT; BSTR, VARIANT and interface results pass their ownership.
inline void DispStore(VARIANT* r, bool v) { r->vt = VT_BOOL; r->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; }
inline void DispStore(VARIANT* r, float v) { r->vt = VT_R4; r->fltVal = v; }
inline void DispStore(VARIANT* r, double v) { r->vt = VT_R8; r->dblVal = v; }
inline void DispStore(VARIANT* r, BSTR v) { r->vt = VT_BSTR; r->bstrVal = v; }
inline void DispStore(VARIANT* r, const CString& v) { r->vt = VT_BSTR; r->bstrVal = SysAllocString(v.GetString()); }
inline void DispStore(VARIANT* r, const VARIANT& v) { *r = v; }
// A VARIANT holder class (CComVariant, _variant_t) clears itself: the result is a copy.
template <class V>
  requires(std::is_base_of_v<tagVARIANT, V> && !std::is_same_v<V, tagVARIANT>)
inline void DispStore(VARIANT* r, const V& v) {
  VariantInit(r);
  VariantCopy(r, &v);
}
inline void DispStore(VARIANT* r, IDispatch* v) { r->vt = VT_DISPATCH; r->pdispVal = v; }
inline void DispStore(VARIANT* r, IUnknown* v) { r->vt = VT_UNKNOWN; r->punkVal = v; }
template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
inline void DispStore(VARIANT* r, T v) {
  if constexpr (sizeof(T) <= 2 && std::is_signed_v<T>) {
    r->vt = VT_I2;
    r->iVal = v;
  } else {
    r->vt = VT_I4;
    r->lVal = static_cast<LONG>(v);
  }
}
template <class I>
  requires(std::is_base_of_v<IDispatch, I> && !std::is_same_v<I, IDispatch>)
inline void DispStore(VARIANT* r, I* v) { DispStore(r, static_cast<IDispatch*>(v)); }

template <class T>
struct DispMemberTraits;
template <class C, class R, class... A>
struct DispMemberTraits<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  static constexpr size_t arity = sizeof...(A);
};
template <class C, class R, class... A>
struct DispMemberTraits<R (C::*)(A...) const> : DispMemberTraits<R (C::*)(A...)> {};

PLATFORM_API size_t DispParamCount(const DispEntry& entry);

// The call of one member function; Root is the type `self` points at. A put member never has a retval.
template <class Root, auto Pmf, bool IsPut = false>
struct DispThunk {
  template <class C, class R, class... A>
  static HRESULT Run(C* obj, R (C::*)(A...), const DispEntry& e, VARIANT* args, VARIANT* result) {
    return Dispatch<R, A...>(obj, e, args, result, std::index_sequence_for<A...>{});
  }
  template <class C, class R, class... A>
  static HRESULT Run(C* obj, R (C::*)(A...) const, const DispEntry& e, VARIANT* args, VARIANT* result) {
    return Dispatch<R, A...>(obj, e, args, result, std::index_sequence_for<A...>{});
  }

  template <class R, class... A, class C, size_t... I>
  static HRESULT Dispatch(C* obj, const DispEntry& e, VARIANT* args, VARIANT* result, std::index_sequence<I...>) {
    constexpr size_t n = sizeof...(A);
    // A trailing pointer parameter beyond the declared ones is the [out, retval] of a dual method.
    if constexpr (n > 0 && !IsPut) {
      using Last = std::tuple_element_t<n - 1, std::tuple<A...>>;
      if constexpr (std::is_pointer_v<Last>) {
        if (DispParamCount(e) + 1 == n)
          return WithRetval<R, A...>(obj, args, result, std::make_index_sequence<n - 1>{});
      }
    }
    if constexpr (std::is_void_v<R>) {
      (obj->*Pmf)(DispArg<A>(args[I]).get()...);
      return S_OK;
    } else {
      R r = (obj->*Pmf)(DispArg<A>(args[I]).get()...);
      if constexpr (std::is_same_v<R, HRESULT>) {
        if (IsPut || e.vtResult == VT_EMPTY) return r;
      }
      DispStore(result, r);
      return S_OK;
    }
  }

  template <class R, class... A, class C, size_t... I>
  static HRESULT WithRetval(C* obj, VARIANT* args, VARIANT* result, std::index_sequence<I...>) {
    using Out = std::remove_pointer_t<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>;
    Out out{};
    HRESULT hr = S_OK;
    if constexpr (std::is_void_v<R>) {
      (obj->*Pmf)(DispArg<std::tuple_element_t<I, std::tuple<A...>>>(args[I]).get()..., &out);
    } else {
      hr = static_cast<HRESULT>(
          (obj->*Pmf)(DispArg<std::tuple_element_t<I, std::tuple<A...>>>(args[I]).get()..., &out));
    }
    if (FAILED(hr)) return hr;
    DispStore(result, out);
    return hr;
  }

  static HRESULT Call(void* self, const DispEntry& e, VARIANT* args, VARIANT* result) {
    using C = typename DispMemberTraits<decltype(Pmf)>::Class;
    C* obj = static_cast<C*>(static_cast<Root*>(self));
    return Run(obj, Pmf, e, args, result);
  }
};

// A put member with no parameter (such as SetNotSupported) marks a read-only property.
template <class Root, auto Pmf>
constexpr DispCallFn DispPutFn() {
  if constexpr (DispMemberTraits<decltype(Pmf)>::arity == 0)
    return nullptr;
  else
    return &DispThunk<Root, Pmf, true>::Call;
}

// ---- client side ----

// Looks a member up by name and invokes it; `args` are given in call order (not reversed). `result`,
// when given, must be initialised: what it held is cleared first.
PLATFORM_API HRESULT DispatchInvoke(IDispatch* target, const char16_t* name, WORD flags, const VARIANT* args,
                                    UINT count, VARIANT* result, EXCEPINFO* excep = nullptr);

}  // namespace com

// Calls a method by name with VARIANT arguments in call order; the result (when given) is the caller's
// and is cleared first.
template <class... V>
HRESULT DispatchCall(IDispatch* target, const char16_t* name, VARIANT* result, const V&... args) {
  const VARIANT list[sizeof...(V) + 1] = {args..., VARIANT{}};
  return com::DispatchInvoke(target, name, DISPATCH_METHOD, list, sizeof...(V), result);
}

// ---- dispatch map macros ----

// A class whose base already serves a dispatch map (CCmdTarget, IDispatchImpl) declares its own with
// DECLARE_DISPATCH_MAP; the root that introduces the lookup declares it with DECLARE_DISPATCH_MAP_ROOT.
#define MRV_DISPATCH_MAP_DECL(virtualSpec, overrideSpec)                                         \
 private:                                                                                        \
  static const com::DispEntry _dispatchEntries[];                                                \
                                                                                                 \
 protected:                                                                                      \
  static const com::DispTable dispatchMap;                                                       \
                                                                                                 \
 public:                                                                                         \
  [[maybe_unused]] static const com::DispTable* GetThisDispatchMap();                            \
  virtualSpec const com::DispTable* GetDispatchMap() const overrideSpec;                         \
  virtualSpec void* GetDispatchSelf() overrideSpec {                                             \
    using _MrvSelf = std::remove_reference_t<decltype(*this)>;                                   \
    return static_cast<typename com::DispRootOf<_MrvSelf>::type*>(this);                         \
  }                                                                                              \
                                                                                                 \
 private:

#define DECLARE_DISPATCH_MAP() MRV_DISPATCH_MAP_DECL(, override)
#define DECLARE_DISPATCH_MAP_ROOT() MRV_DISPATCH_MAP_DECL(virtual, )

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                                  \
  const com::DispTable* theClass::GetThisDispatchMap() { return &theClass::dispatchMap; }        \
  const com::DispTable* theClass::GetDispatchMap() const { return &theClass::dispatchMap; }      \
  const com::DispTable theClass::dispatchMap = {&baseClass::GetThisDispatchMap,                 \
                                                &theClass::_dispatchEntries[0]};                 \
  const com::DispEntry theClass::_dispatchEntries[] = {
#define END_DISPATCH_MAP() {nullptr, DISPID_UNKNOWN, com::DispKind::Method, VT_EMPTY, nullptr, nullptr, nullptr}};

#define MRV_DISP_ROOT(theClass) typename com::DispRootOf<theClass>::type

#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember, vtRetVal, vtsParams)        \
  {szExternalName, dispid, com::DispKind::Method, vtRetVal, vtsParams,                            \
   &com::DispThunk<MRV_DISP_ROOT(theClass), &theClass::pfnMember>::Call, nullptr},
#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams) \
  DISP_FUNCTION_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnMember, vtRetVal, vtsParams)
#define DISP_PROPERTY_EX_ID(theClass, szExternalName, dispid, memberGet, memberSet, vtPropType) \
  {szExternalName, dispid, com::DispKind::Property, vtPropType, VTS_NONE,                       \
   &com::DispThunk<MRV_DISP_ROOT(theClass), &theClass::memberGet>::Call,                        \
   com::DispPutFn<MRV_DISP_ROOT(theClass), &theClass::memberSet>()},
#define DISP_PROPERTY_EX(theClass, szExternalName, memberGet, memberSet, vtPropType) \
  DISP_PROPERTY_EX_ID(theClass, szExternalName, DISPID_UNKNOWN, memberGet, memberSet, vtPropType)
