// Event sinks of dispatch interfaces, as a class embeds them: IDispEventSimpleImpl / IDispEventImpl
// advise on a source by interface identity, keep the cookie (0xFEFEFEFE while not advised), and turn
// each incoming Invoke into a call of the handler the class's sink map names for that DISPID. Handler
// arguments are converted from the DISPPARAMS to the handler's own C++ parameter types.
//
//   BEGIN_SINK_MAP(MySink)
//     SINK_ENTRY_EX(1, __uuidof(DSourceEvents), 50, &MySink::OnDestroy)
//   END_SINK_MAP()
#pragma once

#include "com/ConnectionPoint.h"
#include "com/Dispatch.h"
#include "com/SmartPtr.h"

#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// The exception the class library raises for a failed check such as advising an advised sink.
class PLATFORM_API CAtlException : public _com_error {
 public:
  explicit CAtlException(HRESULT hr = E_FAIL) : _com_error(hr), m_hr(hr) {}
  operator HRESULT() const { return m_hr; }
  HRESULT m_hr;
};
[[noreturn]] inline void AtlThrow(HRESULT hr) { throw CAtlException(hr); }

#define MRV_EVENT_NOT_ADVISED 0xFEFEFEFEu

// Kept for declarations that describe handler types; the handler's C++ signature is what counts here.
struct _ATL_FUNC_INFO {
  int cc;
  VARTYPE vtReturn;
  SHORT nParams;
  VARTYPE pVarTypes[8];
};

template <class T>
struct _ATL_EVENT_ENTRY {
  UINT nControlID;
  const IID* piid;  // null: any interface
  DISPID dispid;
  HRESULT (*call)(T* sink, DISPPARAMS* params, VARIANT* result, UINT* argErr);  // null ends a map
};

namespace com {

// The VARIANT type a handler parameter of type A takes; VT_VARIANT = as it comes.
template <class A>
constexpr VARTYPE EventVtOf() {
  using D = std::remove_cv_t<std::remove_reference_t<A>>;
  if constexpr (std::is_same_v<D, bool>) return VT_BOOL;
  else if constexpr (std::is_same_v<D, VARIANT> || std::is_same_v<D, VARIANT*> || std::is_same_v<D, const VARIANT*>)
    return VT_VARIANT;
  else if constexpr (std::is_floating_point_v<D>) return sizeof(D) == 4 ? VT_R4 : VT_R8;
  else if constexpr (std::is_integral_v<D> && sizeof(D) <= 2 && !std::is_same_v<D, char16_t>) return VT_I2;
  else if constexpr (std::is_integral_v<D> && sizeof(D) <= 4 && !std::is_same_v<D, char16_t>) return VT_I4;
  else if constexpr (std::is_integral_v<D>) return VT_I8;
  else if constexpr (std::is_same_v<D, BSTR> || std::is_same_v<D, const char16_t*> || std::is_same_v<D, CString>)
    return VT_BSTR;
  else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<IDispatch, std::remove_pointer_t<D>>)
    return VT_DISPATCH;
  else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<IUnknown, std::remove_pointer_t<D>>)
    return VT_UNKNOWN;
  else
    return VT_BYREF;  // a pointer to a value: the argument must come by reference
}

// Brings one incoming argument to the handler's type; `made` tells whether `out` must be cleared.
PLATFORM_API HRESULT EventArgConvert(const VARIANT& in, VARTYPE want, VARIANT* out, bool* made);

template <class T, auto Pmf>
struct EventThunk {
  template <class C, class R, class... A>
  static HRESULT Run(T* sink, R (C::*)(A...), DISPPARAMS* params, VARIANT* result, UINT* argErr) {
    constexpr UINT n = sizeof...(A);
    if (!params || params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (params->cArgs != n) return DISP_E_BADPARAMCOUNT;
    VARIANT args[n + 1];
    bool made[n + 1] = {};
    constexpr VARTYPE types[n + 1] = {EventVtOf<A>()..., VT_EMPTY};
    HRESULT hr = S_OK;
    for (UINT i = 0; i < n; ++i) {
      VariantInit(&args[i]);
      const UINT slot = n - 1 - i;  // arguments arrive last first
      hr = EventArgConvert(params->rgvarg[slot], types[i], &args[i], &made[i]);
      if (FAILED(hr)) {
        if (argErr) *argErr = slot;
        for (UINT j = 0; j <= i; ++j)
          if (made[j]) VariantClear(&args[j]);
        return hr;
      }
    }
    hr = Call<R, A...>(static_cast<C*>(sink), args, result, std::index_sequence_for<A...>{});
    for (UINT i = 0; i < n; ++i)
      if (made[i]) VariantClear(&args[i]);
    return hr;
  }

  template <class R, class... A, class C, size_t... I>
  static HRESULT Call(C* obj, VARIANT* args, VARIANT* result, std::index_sequence<I...>) {
    (void)args;
    if constexpr (std::is_void_v<R>) {
      (obj->*Pmf)(DispArg<A>(args[I]).get()...);
    } else {
      R r = (obj->*Pmf)(DispArg<A>(args[I]).get()...);
      if (result) DispStore(result, r);
    }
    return S_OK;
  }

  static HRESULT Invoke(T* sink, DISPPARAMS* params, VARIANT* result, UINT* argErr) {
    try {
      return Run(sink, Pmf, params, result, argErr);
    } catch (...) {
      return CaughtToExcepInfo(nullptr);  // nothing may leave a COM call as an exception
    }
  }
};

}  // namespace com

#define BEGIN_SINK_MAP(_class)                                            \
  typedef _class _atl_event_classtype;                                    \
  static const _ATL_EVENT_ENTRY<_class>* _GetSinkMap() {                  \
    static const _ATL_EVENT_ENTRY<_class> map[] = {
#define SINK_ENTRY_EX(id, iid, dispid, fn) {id, &iid, dispid, &com::EventThunk<_atl_event_classtype, fn>::Invoke},
#define SINK_ENTRY_INFO(id, iid, dispid, fn, info) SINK_ENTRY_EX(id, iid, dispid, fn)
#define SINK_ENTRY(id, dispid, fn) {id, nullptr, dispid, &com::EventThunk<_atl_event_classtype, fn>::Invoke},
#define END_SINK_MAP()            \
  {0, nullptr, 0, nullptr}};      \
  return map;                     \
  }

// A sink of the dispatch interface *pdiid, routed through T's sink map by control id nID. The sink's
// IDispatch is a part of the object: its references count on T's when T is a COM object.
template <UINT nID, class T, const IID* pdiid = &IID_NULL>
class IDispEventSimpleImpl {
 public:
  IDispEventSimpleImpl() : m_iid(*pdiid) { m_sink.m_owner = this; }
  IDispEventSimpleImpl(const IDispEventSimpleImpl& other) : m_iid(other.m_iid) { m_sink.m_owner = this; }
  IDispEventSimpleImpl& operator=(const IDispEventSimpleImpl&) { return *this; }

  // Advising an advised sink raises E_FAIL; a failed advise leaves the cookie at not-advised.
  HRESULT DispEventAdvise(IUnknown* pUnk, const IID* piid = pdiid) {
    if (m_dwEventCookie != MRV_EVENT_NOT_ADVISED) AtlThrow(E_FAIL);
    if (!pUnk || !piid) return E_INVALIDARG;
    m_iid = *piid;
    DWORD cookie = 0;
    HRESULT hr = AtlAdvise(pUnk, GetEventSink(), m_iid, &cookie);
    if (SUCCEEDED(hr)) m_dwEventCookie = cookie;
    return hr;
  }
  HRESULT DispEventUnadvise(IUnknown* pUnk, const IID* piid = pdiid) {
    if (!pUnk || !piid) return E_INVALIDARG;
    const DWORD cookie = m_dwEventCookie;
    m_dwEventCookie = MRV_EVENT_NOT_ADVISED;
    return AtlUnadvise(pUnk, *piid, cookie);
  }

  // The sink's IDispatch, no reference added.
  IDispatch* GetEventSink() { return &m_sink; }

  DWORD m_dwEventCookie = MRV_EVENT_NOT_ADVISED;
  IID m_iid;

 private:
  struct EventDispatch : public IDispatch {
    IDispEventSimpleImpl* m_owner = nullptr;

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
      if (!ppv) return E_POINTER;
      *ppv = nullptr;
      if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == m_owner->m_iid) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
      }
      return E_NOINTERFACE;
    }
    ULONG AddRef() override {
      if constexpr (requires(T& t) { t.AddRef(); })
        return static_cast<T*>(m_owner)->AddRef();
      else
        return 1;
    }
    ULONG Release() override {
      if constexpr (requires(T& t) { t.Release(); })
        return static_cast<T*>(m_owner)->Release();
      else
        return 1;
    }
    HRESULT GetTypeInfoCount(UINT* pctinfo) override {
      if (!pctinfo) return E_POINTER;
      *pctinfo = 0;
      return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** pp) override {
      if (pp) *pp = nullptr;
      return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT* argErr) override {
      T* sink = static_cast<T*>(m_owner);
      for (const _ATL_EVENT_ENTRY<T>* e = T::_GetSinkMap(); e->call; ++e) {
        if (e->nControlID != nID || e->dispid != dispid) continue;
        if (e->piid && *e->piid != m_owner->m_iid) continue;
        if (result) VariantInit(result);
        return e->call(sink, params, result, argErr);
      }
      return S_OK;  // events without a handler are ignored
    }
  } m_sink;
};

// As IDispEventSimpleImpl, with the type library identity the sink is declared against; it is kept (and
// may be set before advising) but no type information is read.
template <UINT nID, class T, const IID* pdiid = &IID_NULL, const GUID* plibid = &GUID_NULL, WORD wMajor = 0,
          WORD wMinor = 0>
class IDispEventImpl : public IDispEventSimpleImpl<nID, T, pdiid> {
 public:
  IDispEventImpl() : m_libid(*plibid), m_wMajorVerNum(wMajor), m_wMinorVerNum(wMinor) {}
  GUID m_libid;
  WORD m_wMajorVerNum;
  WORD m_wMinorVerNum;
};
