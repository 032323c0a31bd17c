// The root of the COM stand-in: GUIDs, interface identities, IUnknown and the result codes the system
// tests. Reference counts are real; every interface is an abstract class deriving from IUnknown.
#pragma once

#include <cstring>
#include <type_traits>

#include "base/WinTypes.h"

// The fields add up to 4 + 2 + 2 + 8 = 16 bytes with no padding between them. The comparisons
// below depend on that: they compare raw memory, so a gap with undefined contents could make equal
// identities differ.
struct PLATFORM_API GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
// Orders by bytes in memory, not by the printed text. On a little-endian machine Data1 0x00000100
// is stored as 00 01 00 00 and sorts before 0x00000001, stored as 01 00 00 00. That is enough for
// keys of an ordered container, but not for a sorted listing.
inline bool operator<(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

extern PLATFORM_API const GUID GUID_NULL;
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL

// Each interface names its identity once, inside the class: `MRV_INTERFACE_ID("0000000C-...")`; then
// `__uuidof(IStream)` and `QueryInterface(&p)` find it.
namespace com_detail {
// The caller must pass a hex digit. Nothing is rejected: whatever is neither 0-9 nor a-f takes the
// upper-case branch, where 'B' gives 66 - 65 + 10 = 11.
constexpr uint8_t HexDigit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c - 'A' + 10;
}
// Each digit shifts the earlier ones up four bits, so "1C" gives 1, then 16 + 12 = 28. Eight
// digits fill the result; more would push the first ones out.
constexpr uint32_t HexValue(const char* s, int digits) {
  uint32_t v = 0;
  for (int i = 0; i < digits; ++i) v = (v << 4) | HexDigit(s[i]);
  return v;
}
// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" without braces.
constexpr GUID ParseGuid(const char* s) {
  // The offsets 0, 9, 14, 19 and 24 are where the five groups start, stepping over the hyphens at
  // 8, 13, 18 and 23 without checking them.
  GUID g{HexValue(s, 8), static_cast<uint16_t>(HexValue(s + 9, 4)), static_cast<uint16_t>(HexValue(s + 14, 4)), {}};
  g.Data4[0] = static_cast<uint8_t>(HexValue(s + 19, 2));
  g.Data4[1] = static_cast<uint8_t>(HexValue(s + 21, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<uint8_t>(HexValue(s + 24 + 2 * i, 2));
  return g;
}
}  // namespace com_detail

#define MRV_INTERFACE_ID(text) \
  static constexpr GUID kIID = com_detail::ParseGuid(text)
// Drops one pointer level, then const, so IStream and const IStream* give the same identity. A
// class that declares no kIID of its own inherits its base's, and this then yields the base's
// identity.
#define __uuidof(T) (std::remove_cv_t<std::remove_pointer_t<T>>::kIID)

#define STDMETHODCALLTYPE
#define STDMETHOD(name) virtual HRESULT name
#define STDMETHOD_(type, name) virtual type name
#define STDMETHODIMP HRESULT
#define STDMETHODIMP_(type) type

struct PLATFORM_API IUnknown {
  MRV_INTERFACE_ID("00000000-0000-0000-C000-000000000046");
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

  // Takes the identity from the pointer's own type, so the two cannot disagree. An override of the
  // two-argument form hides this one, hence the using-declaration in StreamObject.
  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(Q::kIID, reinterpret_cast<void**>(pp));
  }

 protected:
  // Protected, so deleting through an IUnknown pointer does not compile; callers give up their
  // reference with Release.
  ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

// COM result codes beyond the common ones of WinTypes.h.
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define REGDB_E_READREGDB ((HRESULT)0x80040150L)
#define REGDB_E_IIDNOTREG ((HRESULT)0x80040155L)
#define RPC_E_DISCONNECTED ((HRESULT)0x80010108L)
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
#define SELFREG_E_TYPELIB ((HRESULT)0x80040200L)
#define SELFREG_E_CLASS ((HRESULT)0x80040201L)
// Same value as SELFREG_E_TYPELIB, and the next code equals SELFREG_E_CLASS. Only the call that
// returned it tells which is meant, and one switch cannot list both.
#define CONNECT_E_NOCONNECTION ((HRESULT)0x80040200L)
#define CONNECT_E_ADVISELIMIT ((HRESULT)0x80040201L)
#define CONNECT_E_CANNOTCONNECT ((HRESULT)0x80040202L)
#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004L)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007L)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000AL)
#define DISP_E_BADINDEX ((HRESULT)0x8002000BL)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000DL)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000FL)
#define TYPE_E_ELEMENTNOTFOUND ((HRESULT)0x8002802BL)
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001L)
#define STG_E_FILENOTFOUND ((HRESULT)0x80030002L)
#define STG_E_ACCESSDENIED ((HRESULT)0x80030005L)
#define STG_E_INSUFFICIENTMEMORY ((HRESULT)0x80030008L)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009L)
#define STG_E_WRITEFAULT ((HRESULT)0x8003001DL)
#define STG_E_READFAULT ((HRESULT)0x8003001EL)
#define STG_E_MEDIUMFULL ((HRESULT)0x80030070L)
#define STG_E_INVALIDPARAMETER ((HRESULT)0x80030057L)
// The top bit is clear, unlike the codes above, so this counts as success.
#define STG_S_CONVERTED ((HRESULT)0x00030200L)
