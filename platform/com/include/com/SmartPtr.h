// Smart holders for COM objects and automation values: CComPtr/CComQIPtr (one reference each),
// CComBSTR and CComVariant (ATL's), _bstr_t/_variant_t/_com_error (the compiler-support classes, which
// throw _com_error on failure). Every copy, move, assignment and Attach/Detach keeps reference counts
// exact, self-assignment included.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/CString.h"
#include "com/ClassFactory.h"
#include "com/Unknown.h"
#include "com/Variant.h"

namespace com {

// IDispatch derives from IUnknown alone, so the two share an address; this lets the holders count
// references on an IDispatch whose full declaration is not included.
inline IUnknown* AsUnknown(IDispatch* p) { return reinterpret_cast<IUnknown*>(p); }

// Text of a BSTR with its exact length (embedded NULs kept); null gives an empty text.
PLATFORM_API CString ToCString(BSTR bstr);
// A new BSTR with the whole of `text`; throws _com_error(E_OUTOFMEMORY) when it cannot be made.
PLATFORM_API BSTR AllocBstr(std::u16string_view text);
// Same type and equal value: BSTR texts compared (null equals empty), interfaces and arrays by pointer.
PLATFORM_API bool VariantEquals(const VARIANT& a, const VARIANT& b);

}  // namespace com

// ---- _com_error ----

class PLATFORM_API _com_error {
 public:
  explicit _com_error(HRESULT hr, REFIID iid = GUID_NULL) : m_hr(hr), m_iid(iid) {}
  HRESULT Error() const { return m_hr; }
  // The interface whose call failed, GUID_NULL when not known.
  const IID& Iid() const { return m_iid; }
  // A short description such as "Unspecified error (0x80004005)".
  CString ErrorMessage() const;

 private:
  HRESULT m_hr;
  IID m_iid;
};

[[noreturn]] inline void _com_issue_error(HRESULT hr) { throw _com_error(hr); }
[[noreturn]] inline void _com_issue_errorex(HRESULT hr, IUnknown*, REFIID riid) { throw _com_error(hr, riid); }

// ---- CComPtr ----

template <class T>
class CComPtr {
 public:
  CComPtr() noexcept = default;
  CComPtr(std::nullptr_t) noexcept {}
  CComPtr(T* lp) noexcept : p(lp) {
    if (p) p->AddRef();
  }
  CComPtr(const CComPtr& other) noexcept : CComPtr(other.p) {}
  CComPtr(CComPtr&& other) noexcept : p(other.p) { other.p = nullptr; }
  template <class Q, class = std::enable_if_t<std::is_convertible_v<Q*, T*> && !std::is_same_v<Q, T>>>
  CComPtr(const CComPtr<Q>& other) noexcept : CComPtr(static_cast<T*>(other.p)) {}
  ~CComPtr() { Release(); }

  // AddRef the new object before releasing the old one, so assigning an object to itself is safe.
  CComPtr& operator=(T* lp) noexcept {
    if (lp) lp->AddRef();
    T* old = p;
    p = lp;
    if (old) old->Release();
    return *this;
  }
  CComPtr& operator=(std::nullptr_t) noexcept {
    Release();
    return *this;
  }
  CComPtr& operator=(const CComPtr& other) noexcept { return *this = other.p; }
  CComPtr& operator=(CComPtr&& other) noexcept {
    if (this != std::addressof(other)) {
      T* old = p;
      p = other.p;
      other.p = nullptr;
      if (old) old->Release();
    }
    return *this;
  }

  operator T*() const noexcept { return p; }
  T& operator*() const noexcept { return *p; }
  T* operator->() const noexcept { return p; }
  // For out-parameters. ATL only asserts that the holder is empty; here a held object is released first,
  // so reusing a holder never leaks.
  T** operator&() noexcept {
    Release();
    return &p;
  }
  bool operator!() const noexcept { return p == nullptr; }

  void Release() noexcept {
    T* old = p;
    if (old) {
      p = nullptr;
      old->Release();
    }
  }
  // Takes over a reference the caller owns; the held one is let go even when it is the same object,
  // since the caller's reference is then a second one.
  void Attach(T* lp) noexcept {
    T* old = p;
    p = lp;
    if (old) old->Release();
  }
  // Hands the reference to the caller.
  T* Detach() noexcept {
    T* lp = p;
    p = nullptr;
    return lp;
  }
  HRESULT CopyTo(T** ppT) const noexcept {
    if (!ppT) return E_POINTER;
    *ppT = p;
    if (p) p->AddRef();
    return S_OK;
  }
  template <class Q>
  HRESULT QueryInterface(Q** pp) const noexcept {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    if (!p) return E_POINTER;
    return p->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
  }
  // Same COM identity (the IUnknown each answers).
  bool IsEqualObject(IUnknown* other) const noexcept {
    if (!p && !other) return true;
    if (!p || !other) return false;
    IUnknown* mine = nullptr;
    IUnknown* theirs = nullptr;
    p->QueryInterface(IUnknown::kIID, reinterpret_cast<void**>(&mine));
    other->QueryInterface(IUnknown::kIID, reinterpret_cast<void**>(&theirs));
    bool same = mine == theirs;
    if (mine) mine->Release();
    if (theirs) theirs->Release();
    return same;
  }
  HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) {
    Release();
    return ::CoCreateInstance(rclsid, pUnkOuter, dwClsContext, __uuidof(T), reinterpret_cast<void**>(&p));
  }
  HRESULT CoCreateInstance(LPCOLESTR progID, LPUNKNOWN pUnkOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) {
    CLSID clsid;
    HRESULT hr = ::CLSIDFromProgID(progID, &clsid);
    if (FAILED(hr)) return hr;
    return CoCreateInstance(clsid, pUnkOuter, dwClsContext);
  }

  T* p = nullptr;
};

// ---- CComQIPtr ----

// Takes any interface pointer and holds it as T: directly when it already is one, otherwise through
// QueryInterface (empty when the object does not answer T).
template <class T>
class CComQIPtr : public CComPtr<T> {
 public:
  CComQIPtr() noexcept = default;
  CComQIPtr(std::nullptr_t) noexcept {}
  CComQIPtr(T* lp) noexcept : CComPtr<T>(lp) {}
  CComQIPtr(const CComQIPtr& other) noexcept : CComPtr<T>(other.p) {}
  CComQIPtr(CComQIPtr&& other) noexcept : CComPtr<T>(std::move(other)) {}
  template <class Q, class = std::enable_if_t<!std::is_same_v<Q, T>>>
  CComQIPtr(Q* lp) noexcept {
    Take(lp);
  }
  template <class Q>
  CComQIPtr(const CComPtr<Q>& other) noexcept {
    Take(other.p);
  }

  CComQIPtr& operator=(T* lp) noexcept {
    CComPtr<T>::operator=(lp);
    return *this;
  }
  CComQIPtr& operator=(std::nullptr_t) noexcept {
    this->Release();
    return *this;
  }
  CComQIPtr& operator=(const CComQIPtr& other) noexcept { return *this = other.p; }
  CComQIPtr& operator=(CComQIPtr&& other) noexcept {
    CComPtr<T>::operator=(std::move(other));
    return *this;
  }
  template <class Q, class = std::enable_if_t<!std::is_same_v<Q, T>>>
  CComQIPtr& operator=(Q* lp) noexcept {
    Take(lp);
    return *this;
  }
  template <class Q>
  CComQIPtr& operator=(const CComPtr<Q>& other) noexcept {
    Take(other.p);
    return *this;
  }

 private:
  template <class Q>
  void Take(Q* lp) noexcept {
    T* found = nullptr;
    if constexpr (std::is_convertible_v<Q*, T*>) {
      found = lp;
      if (found) found->AddRef();
    } else {
      if (lp) lp->QueryInterface(__uuidof(T), reinterpret_cast<void**>(&found));
    }
    // Attach releases the old object only after the new one is counted (lp may be held by *this).
    this->Attach(found);
  }
};

// ---- CComBSTR ----

class CComBSTR {
 public:
  CComBSTR() noexcept = default;
  CComBSTR(std::nullptr_t) noexcept {}
  CComBSTR(LPCOLESTR text) : m_str(text ? com::AllocBstr(text) : nullptr) {}
  CComBSTR(int length, LPCOLESTR text) {
    m_str = SysAllocStringLen(text, length < 0 ? 0 : static_cast<UINT>(length));
    if (!m_str) _com_issue_error(E_OUTOFMEMORY);
  }
  CComBSTR(const CString& text) : m_str(com::AllocBstr(text.view())) {}
  CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}
  CComBSTR(CComBSTR&& other) noexcept : m_str(other.m_str) { other.m_str = nullptr; }
  ~CComBSTR() { SysFreeString(m_str); }

  CComBSTR& operator=(const CComBSTR& other) {
    if (this != std::addressof(other)) Attach(other.Copy());
    return *this;
  }
  CComBSTR& operator=(CComBSTR&& other) noexcept {
    if (this != std::addressof(other)) {
      SysFreeString(m_str);
      m_str = other.m_str;
      other.m_str = nullptr;
    }
    return *this;
  }
  CComBSTR& operator=(LPCOLESTR text) {
    if (text != m_str) Attach(text ? com::AllocBstr(text) : nullptr);
    return *this;
  }
  CComBSTR& operator=(const CString& text) {
    Attach(com::AllocBstr(text.view()));
    return *this;
  }

  unsigned int Length() const noexcept { return SysStringLen(m_str); }
  unsigned int ByteLength() const noexcept { return SysStringByteLen(m_str); }
  operator BSTR() const noexcept { return m_str; }
  // As with CComPtr: the held text is freed before the address is handed out.
  BSTR* operator&() noexcept {
    Empty();
    return &m_str;
  }
  bool operator!() const noexcept { return m_str == nullptr; }
  CString ToCString() const { return com::ToCString(m_str); }

  BSTR Copy() const {
    if (!m_str) return nullptr;
    BSTR copy = SysAllocStringLen(m_str, SysStringLen(m_str));
    if (!copy) _com_issue_error(E_OUTOFMEMORY);
    return copy;
  }
  HRESULT CopyTo(BSTR* pbstr) const {
    if (!pbstr) return E_POINTER;
    *pbstr = nullptr;
    if (!m_str) return S_OK;
    *pbstr = SysAllocStringLen(m_str, SysStringLen(m_str));
    return *pbstr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT CopyTo(VARIANT* pvar) const {
    if (!pvar) return E_POINTER;
    VariantInit(pvar);
    HRESULT hr = CopyTo(&pvar->bstrVal);
    if (SUCCEEDED(hr)) pvar->vt = VT_BSTR;
    return hr;
  }
  void Attach(BSTR src) noexcept {
    if (m_str != src) {
      SysFreeString(m_str);
      m_str = src;
    }
  }
  BSTR Detach() noexcept {
    BSTR s = m_str;
    m_str = nullptr;
    return s;
  }
  void Empty() noexcept {
    SysFreeString(m_str);
    m_str = nullptr;
  }

  HRESULT Append(LPCOLESTR text, int length) {
    if (length < 0) return E_INVALIDARG;
    if (!text || length == 0) return S_OK;
    UINT old = Length();
    // text may point into m_str, so build the new string before freeing the old one.
    BSTR joined = SysAllocStringLen(nullptr, old + static_cast<UINT>(length));
    if (!joined) return E_OUTOFMEMORY;
    if (old) std::memcpy(joined, m_str, old * sizeof(OLECHAR));
    std::memcpy(joined + old, text, static_cast<size_t>(length) * sizeof(OLECHAR));
    Attach(joined);
    return S_OK;
  }
  HRESULT Append(LPCOLESTR text) {
    return text ? Append(text, static_cast<int>(std::char_traits<char16_t>::length(text))) : S_OK;
  }
  HRESULT Append(const CComBSTR& other) { return Append(other.m_str, static_cast<int>(other.Length())); }
  HRESULT Append(OLECHAR ch) { return Append(&ch, 1); }
  HRESULT AppendBSTR(BSTR other) { return Append(other, static_cast<int>(SysStringLen(other))); }
  CComBSTR& operator+=(const CComBSTR& other) {
    if (FAILED(Append(other))) _com_issue_error(E_OUTOFMEMORY);
    return *this;
  }
  CComBSTR& operator+=(LPCOLESTR text) {
    if (FAILED(Append(text))) _com_issue_error(E_OUTOFMEMORY);
    return *this;
  }

  // By text; a null BSTR equals an empty one.
  bool operator==(const CComBSTR& other) const noexcept { return View() == other.View(); }
  bool operator!=(const CComBSTR& other) const noexcept { return !(*this == other); }
  bool operator==(LPCOLESTR text) const noexcept {
    return View() == (text ? std::u16string_view(text) : std::u16string_view());
  }
  bool operator!=(LPCOLESTR text) const noexcept { return !(*this == text); }
  bool operator==(std::nullptr_t) const noexcept { return m_str == nullptr; }
  bool operator!=(std::nullptr_t) const noexcept { return m_str != nullptr; }
  bool operator<(const CComBSTR& other) const noexcept { return View() < other.View(); }

  BSTR m_str = nullptr;

 private:
  std::u16string_view View() const noexcept { return m_str ? std::u16string_view(m_str, Length()) : std::u16string_view(); }
};

// ---- CComVariant ----

// Failures to allocate leave the value VT_ERROR with E_OUTOFMEMORY, as ATL does.
class CComVariant : public tagVARIANT {
 public:
  CComVariant() noexcept { VariantInit(this); }
  CComVariant(const VARIANT& src) {
    VariantInit(this);
    Copy(&src);
  }
  CComVariant(const CComVariant& src) : CComVariant(static_cast<const VARIANT&>(src)) {}
  CComVariant(CComVariant&& src) noexcept {
    std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&src), sizeof(VARIANT));
    src.vt = VT_EMPTY;
  }
  CComVariant(LPCOLESTR text) {
    VariantInit(this);
    *this = text;
  }
  CComVariant(const CString& text) {
    VariantInit(this);
    *this = text;
  }
  // "ANSI" text is UTF-8 on this system. (Without this, a char pointer would become VT_BOOL.)
  CComVariant(const char* text) {
    VariantInit(this);
    if (text)
      *this = CString::FromUtf8(text);
    else
      SetBstr(nullptr, false);
  }
  CComVariant(const CComBSTR& text) {
    VariantInit(this);
    SetBstr(text.Copy(), text.m_str != nullptr);
  }
  CComVariant(bool b) noexcept {
    VariantInit(this);
    vt = VT_BOOL;
    boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  }
  // VT_I4 by default; vtSrc may be VT_INT or VT_ERROR.
  CComVariant(int n, VARTYPE vtSrc = VT_I4) noexcept {
    VariantInit(this);
    vt = (vtSrc == VT_INT || vtSrc == VT_ERROR) ? vtSrc : VARTYPE(VT_I4);
    lVal = n;
  }
  CComVariant(unsigned int n, VARTYPE vtSrc = VT_UI4) noexcept {
    VariantInit(this);
    vt = vtSrc == VT_UINT ? vtSrc : VARTYPE(VT_UI4);
    ulVal = n;
  }
  CComVariant(BYTE n) noexcept {
    VariantInit(this);
    vt = VT_UI1;
    bVal = n;
  }
  CComVariant(short n) noexcept {
    VariantInit(this);
    vt = VT_I2;
    iVal = n;
  }
  CComVariant(long long n) noexcept {
    VariantInit(this);
    vt = VT_I8;
    llVal = n;
  }
  CComVariant(float f) noexcept {
    VariantInit(this);
    vt = VT_R4;
    fltVal = f;
  }
  CComVariant(double d, VARTYPE vtSrc = VT_R8) noexcept {
    VariantInit(this);
    vt = vtSrc == VT_DATE ? vtSrc : VARTYPE(VT_R8);
    dblVal = d;
  }
  CComVariant(IDispatch* p) noexcept {
    VariantInit(this);
    vt = VT_DISPATCH;
    pdispVal = p;
    if (p) com::AsUnknown(p)->AddRef();
  }
  CComVariant(IUnknown* p) noexcept {
    VariantInit(this);
    vt = VT_UNKNOWN;
    punkVal = p;
    if (p) p->AddRef();
  }
  // Copies the array.
  CComVariant(const SAFEARRAY* psa) {
    VariantInit(this);
    *this = psa;
  }
  ~CComVariant() { VariantClear(this); }

  CComVariant& operator=(const CComVariant& src) {
    if (this != &src) Copy(&src);
    return *this;
  }
  CComVariant& operator=(const VARIANT& src) {
    if (static_cast<const VARIANT*>(this) != &src) Copy(&src);
    return *this;
  }
  CComVariant& operator=(CComVariant&& src) noexcept {
    if (this != &src) {
      VariantClear(this);
      std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&src), sizeof(VARIANT));
      src.vt = VT_EMPTY;
    }
    return *this;
  }
  CComVariant& operator=(LPCOLESTR text) {
    BSTR s = text ? SysAllocString(text) : nullptr;
    SetBstr(s, text != nullptr);
    return *this;
  }
  CComVariant& operator=(const CString& text) {
    SetBstr(SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength())), true);
    return *this;
  }
  CComVariant& operator=(const SAFEARRAY* psa) {
    SAFEARRAY* copy = nullptr;
    VARTYPE elem = VT_EMPTY;
    HRESULT hr = psa ? SafeArrayGetVartype(const_cast<SAFEARRAY*>(psa), &elem) : E_INVALIDARG;
    if (SUCCEEDED(hr)) hr = SafeArrayCopy(const_cast<SAFEARRAY*>(psa), &copy);
    VariantClear(this);
    if (FAILED(hr)) {
      vt = VT_ERROR;
      scode = hr;
    } else {
      vt = VARTYPE(VT_ARRAY | elem);
      parray = copy;
    }
    return *this;
  }
  template <class V, class = std::enable_if_t<std::is_arithmetic_v<V> || std::is_pointer_v<V>>>
  CComVariant& operator=(V value) {
    return *this = CComVariant(value);
  }

  HRESULT Clear() { return VariantClear(this); }
  HRESULT Copy(const VARIANT* src) {
    HRESULT hr = VariantCopy(this, src);
    if (FAILED(hr)) {
      vt = VT_ERROR;
      scode = hr;
    }
    return hr;
  }
  HRESULT CopyTo(BSTR* pstrDest) const {
    if (!pstrDest) return E_POINTER;
    VARIANT text;
    VariantInit(&text);
    HRESULT hr = VariantChangeType(&text, this, 0, VT_BSTR);
    *pstrDest = SUCCEEDED(hr) ? text.bstrVal : nullptr;
    return hr;
  }
  // Takes over src's value and leaves src empty.
  HRESULT Attach(VARIANT* src) {
    if (!src) return E_INVALIDARG;
    if (src == static_cast<VARIANT*>(this)) return S_OK;
    HRESULT hr = VariantClear(this);
    if (FAILED(hr)) return hr;
    std::memcpy(static_cast<VARIANT*>(this), src, sizeof(VARIANT));
    src->vt = VT_EMPTY;
    return S_OK;
  }
  // Moves this value into dest (whose old value is cleared) and leaves this empty.
  HRESULT Detach(VARIANT* dest) {
    if (!dest) return E_POINTER;
    if (dest == static_cast<VARIANT*>(this)) return S_OK;
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) return hr;
    std::memcpy(dest, static_cast<VARIANT*>(this), sizeof(VARIANT));
    vt = VT_EMPTY;
    return S_OK;
  }
  HRESULT ChangeType(VARTYPE vtNew, const VARIANT* src = nullptr) {
    return VariantChangeType(this, src ? src : this, 0, vtNew);
  }

  bool operator==(const VARIANT& other) const { return com::VariantEquals(*this, other); }
  bool operator!=(const VARIANT& other) const { return !(*this == other); }
  // Two wrappers compare through this one: with only the VARIANT form, C++20 finds it both ways round.
  bool operator==(const CComVariant& other) const { return com::VariantEquals(*this, other); }
  bool operator!=(const CComVariant& other) const { return !(*this == other); }

 private:
  void SetBstr(BSTR s, bool wanted) {
    VariantClear(this);
    if (wanted && !s) {
      vt = VT_ERROR;
      scode = E_OUTOFMEMORY;
      return;
    }
    vt = VT_BSTR;
    bstrVal = s;
  }
};

// ---- _bstr_t ----

class _variant_t;

// A shared, reference-counted BSTR: copies share the text; changing one copy never changes another.
class PLATFORM_API _bstr_t {
 public:
  _bstr_t() noexcept = default;
  _bstr_t(const _bstr_t& other) noexcept = default;
  _bstr_t(_bstr_t&& other) noexcept = default;
  _bstr_t(const char16_t* text) { if (text) m_data = std::make_shared<Data>(com::AllocBstr(text)); }
  // "ANSI" text is UTF-8 on this system.
  _bstr_t(const char* text) {
    if (text) m_data = std::make_shared<Data>(com::AllocBstr(CString::FromUtf8(text).view()));
  }
  _bstr_t(const CString& text) : m_data(std::make_shared<Data>(com::AllocBstr(text.view()))) {}
  // fCopy false takes over the caller's BSTR.
  _bstr_t(BSTR bstr, bool fCopy) {
    if (!bstr) return;
    m_data = std::make_shared<Data>(fCopy ? com::AllocBstr(std::u16string_view(bstr, SysStringLen(bstr))) : bstr);
  }
  _bstr_t(const _variant_t& value);
  ~_bstr_t() = default;

  _bstr_t& operator=(const _bstr_t& other) noexcept = default;
  _bstr_t& operator=(_bstr_t&& other) noexcept = default;
  _bstr_t& operator=(const char16_t* text) { return *this = _bstr_t(text); }
  _bstr_t& operator=(const char* text) { return *this = _bstr_t(text); }
  _bstr_t& operator=(const CString& text) { return *this = _bstr_t(text); }
  _bstr_t& operator=(const _variant_t& value);

  operator const char16_t*() const noexcept { return m_data ? m_data->wide : nullptr; }
  operator char16_t*() const noexcept { return m_data ? m_data->wide : nullptr; }
  // UTF-8, kept with the text until it changes.
  operator const char*() const {
    if (!m_data) return nullptr;
    if (!m_data->narrowValid) {
      m_data->narrow = com::ToCString(m_data->wide).ToUtf8();
      m_data->narrowValid = true;
    }
    return m_data->narrow.c_str();
  }
  CString ToCString() const { return com::ToCString(m_data ? m_data->wide : nullptr); }

  unsigned int length() const noexcept { return m_data ? SysStringLen(m_data->wide) : 0; }
  bool operator!() const noexcept { return !m_data || !m_data->wide; }
  // A new BSTR for the caller (fCopy) or the shared one (still owned here).
  BSTR copy(bool fCopy = true) const {
    if (!m_data || !m_data->wide) return nullptr;
    return fCopy ? com::AllocBstr(View()) : m_data->wide;
  }
  void Assign(BSTR s) { *this = _bstr_t(s, true); }
  void Attach(BSTR s) { *this = _bstr_t(s, false); }
  BSTR Detach() {
    if (!m_data) return nullptr;
    BSTR s;
    if (m_data.use_count() == 1) {
      s = m_data->wide;
      m_data->wide = nullptr;
    } else {
      s = copy(true);
    }
    m_data.reset();
    return s;
  }
  // Writable access to a text of its own (unshared first).
  BSTR& GetBSTR() {
    Unshare();
    m_data->narrowValid = false;
    return m_data->wide;
  }
  // For out-parameters: the old text is let go first.
  BSTR* GetAddress() {
    m_data = std::make_shared<Data>(nullptr);
    return &m_data->wide;
  }

  _bstr_t& operator+=(const _bstr_t& other) {
    std::u16string joined(View());
    joined += other.View();
    m_data = std::make_shared<Data>(com::AllocBstr(joined));
    return *this;
  }
  _bstr_t operator+(const _bstr_t& other) const {
    _bstr_t sum(*this);
    sum += other;
    return sum;
  }

  // By text; a null text equals an empty one.
  bool operator==(const _bstr_t& other) const noexcept { return View() == other.View(); }
  bool operator!=(const _bstr_t& other) const noexcept { return View() != other.View(); }
  bool operator<(const _bstr_t& other) const noexcept { return View() < other.View(); }
  bool operator==(const char16_t* text) const noexcept { return View() == Text(text); }
  bool operator!=(const char16_t* text) const noexcept { return View() != Text(text); }

 private:
  struct Data {
    explicit Data(BSTR s) : wide(s) {}
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data() { SysFreeString(wide); }
    BSTR wide;
    std::string narrow;
    bool narrowValid = false;
  };
  static std::u16string_view Text(const char16_t* t) { return t ? std::u16string_view(t) : std::u16string_view(); }
  std::u16string_view View() const noexcept {
    return m_data && m_data->wide ? std::u16string_view(m_data->wide, SysStringLen(m_data->wide))
                                  : std::u16string_view();
  }
  void Unshare() {
    if (!m_data)
      m_data = std::make_shared<Data>(nullptr);
    else if (m_data.use_count() > 1)
      m_data = std::make_shared<Data>(m_data->wide ? com::AllocBstr(View()) : nullptr);
  }

  std::shared_ptr<Data> m_data;
};

// ---- _variant_t ----

// Like CComVariant, but failures throw _com_error. Integers default to VT_I4 (LONG is int here).
class PLATFORM_API _variant_t : public tagVARIANT {
 public:
  _variant_t() noexcept { VariantInit(this); }
  _variant_t(const VARIANT& src) {
    VariantInit(this);
    Check(VariantCopy(this, &src));
  }
  _variant_t(const _variant_t& src) : _variant_t(static_cast<const VARIANT&>(src)) {}
  _variant_t(_variant_t&& src) noexcept {
    std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&src), sizeof(VARIANT));
    src.vt = VT_EMPTY;
  }
  // fCopy false takes over src's value and leaves src empty.
  _variant_t(VARIANT& src, bool fCopy) {
    VariantInit(this);
    if (fCopy) {
      Check(VariantCopy(this, &src));
    } else {
      std::memcpy(static_cast<VARIANT*>(this), &src, sizeof(VARIANT));
      src.vt = VT_EMPTY;
    }
  }
  _variant_t(short n, VARTYPE vtSrc = VT_I2) : _variant_t() { SetInteger(n, vtSrc); }
  _variant_t(int n, VARTYPE vtSrc = VT_I4) : _variant_t() { SetInteger(n, vtSrc); }
  _variant_t(long n, VARTYPE vtSrc = VT_I4) : _variant_t() { SetInteger(n, vtSrc); }
  _variant_t(unsigned int n) noexcept : _variant_t() {
    vt = VT_UI4;
    ulVal = n;
  }
  _variant_t(long long n) noexcept : _variant_t() {
    vt = VT_I8;
    llVal = n;
  }
  _variant_t(unsigned long long n) noexcept : _variant_t() {
    vt = VT_UI8;
    ullVal = n;
  }
  _variant_t(BYTE n) noexcept : _variant_t() {
    vt = VT_UI1;
    bVal = n;
  }
  _variant_t(bool b) noexcept : _variant_t() {
    vt = VT_BOOL;
    boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  }
  _variant_t(float f) noexcept : _variant_t() {
    vt = VT_R4;
    fltVal = f;
  }
  _variant_t(double d, VARTYPE vtSrc = VT_R8) : _variant_t() {
    if (vtSrc != VT_R8 && vtSrc != VT_DATE) _com_issue_error(E_INVALIDARG);
    vt = vtSrc;
    dblVal = d;
  }
  _variant_t(const _bstr_t& text) : _variant_t() {
    vt = VT_BSTR;
    bstrVal = text.copy(true);
  }
  _variant_t(const char16_t* text) : _variant_t() {
    vt = VT_BSTR;
    bstrVal = text ? com::AllocBstr(text) : nullptr;
  }
  _variant_t(const char* text) : _variant_t(_bstr_t(text)) {}
  _variant_t(const CString& text) : _variant_t() {
    vt = VT_BSTR;
    bstrVal = com::AllocBstr(text.view());
  }
  _variant_t(IDispatch* p, bool fAddRef = true) noexcept : _variant_t() {
    vt = VT_DISPATCH;
    pdispVal = p;
    if (p && fAddRef) com::AsUnknown(p)->AddRef();
  }
  _variant_t(IUnknown* p, bool fAddRef = true) noexcept : _variant_t() {
    vt = VT_UNKNOWN;
    punkVal = p;
    if (p && fAddRef) p->AddRef();
  }
  ~_variant_t() { VariantClear(this); }

  _variant_t& operator=(const VARIANT& src) {
    if (static_cast<VARIANT*>(this) != &src) Check(VariantCopy(this, &src));
    return *this;
  }
  _variant_t& operator=(const _variant_t& src) { return *this = static_cast<const VARIANT&>(src); }
  _variant_t& operator=(_variant_t&& src) noexcept {
    if (this != &src) {
      VariantClear(this);
      std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&src), sizeof(VARIANT));
      src.vt = VT_EMPTY;
    }
    return *this;
  }
  template <class V, class = std::enable_if_t<!std::is_base_of_v<VARIANT, std::decay_t<V>>>>
  _variant_t& operator=(const V& value) {
    return *this = _variant_t(value);
  }

  // Each reads the value as that type (VariantChangeType) and throws _com_error when it cannot.
  operator short() const { return Converted(VT_I2).iVal; }
  operator int() const { return Converted(VT_I4).lVal; }
  operator unsigned int() const { return Converted(VT_UI4).ulVal; }
  operator long long() const { return Converted(VT_I8).llVal; }
  operator BYTE() const { return Converted(VT_UI1).bVal; }
  operator float() const { return Converted(VT_R4).fltVal; }
  operator double() const { return Converted(VT_R8).dblVal; }
  operator bool() const { return Converted(VT_BOOL).boolVal != VARIANT_FALSE; }
  operator _bstr_t() const {
    _variant_t text = Converted(VT_BSTR);
    return _bstr_t(text.Detach().bstrVal, false);
  }
  CString ToCString() const {
    _variant_t text = Converted(VT_BSTR);
    return com::ToCString(text.bstrVal);
  }

  void Clear() { Check(VariantClear(this)); }
  void ChangeType(VARTYPE vtNew, const _variant_t* src = nullptr) {
    Check(VariantChangeType(this, src ? src : this, 0, vtNew));
  }
  // Takes over varSrc's value and leaves it empty.
  void Attach(VARIANT& varSrc) {
    if (&varSrc == static_cast<VARIANT*>(this)) return;
    Clear();
    std::memcpy(static_cast<VARIANT*>(this), &varSrc, sizeof(VARIANT));
    varSrc.vt = VT_EMPTY;
  }
  // Hands the value to the caller and leaves this empty.
  VARIANT Detach() noexcept {
    VARIANT out;
    std::memcpy(&out, static_cast<VARIANT*>(this), sizeof(VARIANT));
    vt = VT_EMPTY;
    return out;
  }
  void SetString(const char* text) { *this = _variant_t(text); }

  bool operator==(const VARIANT& other) const { return com::VariantEquals(*this, other); }
  bool operator!=(const VARIANT& other) const { return !(*this == other); }
  // Two wrappers compare through this one: with only the VARIANT form, C++20 finds it both ways round.
  bool operator==(const _variant_t& other) const { return com::VariantEquals(*this, other); }
  bool operator!=(const _variant_t& other) const { return !(*this == other); }

 private:
  static void Check(HRESULT hr) {
    if (FAILED(hr)) _com_issue_error(hr);
  }
  template <class N>
  void SetInteger(N n, VARTYPE vtSrc) {
    switch (vtSrc) {
      case VT_I2:
        if (n < -32768 || n > 32767) _com_issue_error(DISP_E_OVERFLOW);
        vt = VT_I2;
        iVal = static_cast<SHORT>(n);
        return;
      case VT_I4:
      case VT_INT:
      case VT_ERROR:
        if (n < INT32_MIN || n > INT32_MAX) _com_issue_error(DISP_E_OVERFLOW);
        vt = vtSrc;
        lVal = static_cast<LONG>(n);
        return;
      case VT_BOOL:
        vt = VT_BOOL;
        boolVal = n ? VARIANT_TRUE : VARIANT_FALSE;
        return;
      default:
        _com_issue_error(E_INVALIDARG);
    }
  }
  _variant_t Converted(VARTYPE to) const {
    _variant_t out;
    Check(VariantChangeType(&out, this, 0, to));
    return out;
  }
};

inline _bstr_t::_bstr_t(const _variant_t& value) : _bstr_t(value.operator _bstr_t()) {}
inline _bstr_t& _bstr_t::operator=(const _variant_t& value) { return *this = _bstr_t(value); }
