// The class library's command target, automation side: a heap object whose reference count starts at 1
// and which deletes itself at the last release (OnFinalRelease), serving IDispatch from its dispatch map
// once automation is enabled, and further interfaces from an interface map of nested interface parts.
// Window classes derive from it too; command routing starts at OnCmdMsg.
#pragma once

#include "com/Dispatch.h"

#include <cstddef>

// One interface-map entry: the interface identity and how to reach the nested part from the object.
struct AFX_INTERFACEMAP_ENTRY {
  const IID* piid;  // null ends a map
  void* (*part)(class CCmdTarget* object);
};
struct AFX_INTERFACEMAP {
  const AFX_INTERFACEMAP* (*pfnGetBaseMap)();
  const AFX_INTERFACEMAP_ENTRY* pEntry;
};

class PLATFORM_API CCmdTarget {
 public:
  typedef CCmdTarget _MrvDispRoot;

  CCmdTarget();
  virtual ~CCmdTarget();
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  void EnableAutomation();
  // Connection points are not offered; kept so that classes read as written.
  void EnableConnections() { m_bConnections = TRUE; }
  BOOL IsAutomationEnabled() const { return m_bAutomation; }

  // The object's own IDispatch (null unless automation is enabled), with a reference added on request.
  LPDISPATCH GetIDispatch(BOOL bAddRef);
  // The object behind an IDispatch that GetIDispatch handed out; null for any other.
  static CCmdTarget* FromIDispatch(LPDISPATCH lpDispatch);

  DWORD ExternalAddRef();
  DWORD ExternalRelease();
  HRESULT ExternalQueryInterface(const void* iid, LPVOID* ppvObj);
  DWORD InternalAddRef();
  DWORD InternalRelease();
  HRESULT InternalQueryInterface(const void* iid, LPVOID* ppvObj);
  // The interface for an identity with no reference added; null when the object has none.
  LPUNKNOWN GetInterface(const void* iid);

  // Runs at the last release; the default deletes the object.
  virtual void OnFinalRelease();
  // Command routing; a plain target handles no command.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

  // Put member of a read-only property and get member of a write-only one.
  void SetNotSupported();
  void GetNotSupported();

  static const AFX_INTERFACEMAP* GetThisInterfaceMap();
  virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;

  DECLARE_DISPATCH_MAP_ROOT()

 public:
  LONG m_dwRef;

 private:
  // The built-in IDispatch: name lookup and calls go to the dispatch map.
  struct PLATFORM_API XAutomation : public IDispatch {
    CCmdTarget* m_pOwner = nullptr;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
  } m_xAutomation;
  static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[];
  static const AFX_INTERFACEMAP interfaceMap;
  BOOL m_bAutomation = FALSE;
  BOOL m_bConnections = FALSE;
  bool m_bFinalReleasing = false;
};

namespace com {
template <class C, auto Member>
void* InterfacePartOf(CCmdTarget* object) {
  return static_cast<IUnknown*>(&(static_cast<C*>(object)->*Member));
}
}  // namespace com

// ---- interface maps ----

#define DECLARE_INTERFACE_MAP()                                 \
 private:                                                       \
  static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[];      \
                                                                \
 protected:                                                     \
  static const AFX_INTERFACEMAP interfaceMap;                   \
                                                                \
 public:                                                        \
  [[maybe_unused]] static const AFX_INTERFACEMAP* GetThisInterfaceMap(); \
  const AFX_INTERFACEMAP* GetInterfaceMap() const override;     \
                                                                \
 private:

#define BEGIN_INTERFACE_MAP(theClass, theBase)                                                         \
  const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap() { return &theClass::interfaceMap; }          \
  const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return &theClass::interfaceMap; }        \
  const AFX_INTERFACEMAP theClass::interfaceMap = {&theBase::GetThisInterfaceMap,                     \
                                                   &theClass::_interfaceEntries[0]};                   \
  const AFX_INTERFACEMAP_ENTRY theClass::_interfaceEntries[] = {
#define INTERFACE_PART(theClass, iid, localClass) {&iid, &com::InterfacePartOf<theClass, &theClass::m_x##localClass>},
#define END_INTERFACE_MAP() {nullptr, nullptr}};

// A nested interface part: `class X<name>` implementing `baseClass`, as member m_x<name>.
#define BEGIN_INTERFACE_PART(localClass, baseClass)                  \
  class X##localClass : public baseClass {                           \
   public:                                                           \
    STDMETHOD_(ULONG, AddRef)() override;                            \
    STDMETHOD_(ULONG, Release)() override;                           \
    STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj) override;
#define END_INTERFACE_PART(localClass) \
  } m_x##localClass;                   \
  friend class X##localClass;

// Inside a member of a nested part: `pThis` is the object that holds the part.
#define METHOD_PROLOGUE(theClass, localClass)                                                      \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")          \
  theClass* pThis = reinterpret_cast<theClass*>(reinterpret_cast<BYTE*>(this) -                     \
                                                offsetof(theClass, m_x##localClass));             \
  _Pragma("GCC diagnostic pop") (void)pThis;
#define METHOD_PROLOGUE_EX(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)
#define METHOD_PROLOGUE_EX_(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)
