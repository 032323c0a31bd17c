// The ATL-like object layer: objects created at 0, FinalConstruct / FinalRelease, COM-map identity, and
// IDispatchImpl over a dispatch map.
#include <gtest/gtest.h>

#include "ComTestSupport.h"
#include "com/AtlBase.h"
#include "com/SmartPtr.h"

namespace {

// Exercises a small object that serves two interfaces from one reference count. Thing inherits
// IFirst and ISecond; its COM map answers QueryInterface, and its dispatch map lets members be
// called by name or id. The tests create it at count 0, so a reference must be taken before
// anything is released. Two pieces of state outlive a test, g_finalReleases and
// Thing::failConstruct: the first is reset before use, the second put back after it.
struct IFirst : public IUnknown {
  MRV_INTERFACE_ID("1E2D3C4B-5A69-4788-9766-554433221101");
  virtual int First() = 0;
};
struct ISecond : public IDispatch {
  MRV_INTERFACE_ID("1E2D3C4B-5A69-4788-9766-554433221102");
  virtual HRESULT Twice(LONG value, LONG* result) = 0;
};

int g_finalReleases = 0;

class Thing : public IFirst,
              public IDispatchImpl<ISecond>,
              public CComObjectRootEx<CComSingleThreadModel> {
 public:
  HRESULT FinalConstruct() { return failConstruct ? E_OUTOFMEMORY : S_OK; }
  void FinalRelease() { ++g_finalReleases; }

  // ISecond also answers for IDispatch, which it derives from. IUnknown has no entry here, yet the
  // test expects it to match the IFirst base.
  BEGIN_COM_MAP(Thing)
  COM_INTERFACE_ENTRY(IFirst)
  COM_INTERFACE_ENTRY(ISecond)
  COM_INTERFACE_ENTRY2(IDispatch, ISecond)
  END_COM_MAP()

  int First() override { return 1; }
  // Writes the result before judging the sign, so -1 stores -2 and still fails with E_INVALIDARG.
  HRESULT Twice(LONG value, LONG* result) override {
    *result = 2 * value;
    return value < 0 ? E_INVALIDARG : S_OK;
  }
  HRESULT get_Level(LONG* level) {
    *level = m_level;
    return S_OK;
  }
  // Rejects a negative level before the store, so a failed put leaves the old value in place.
  HRESULT put_Level(LONG level) {
    if (level < 0) return E_INVALIDARG;
    m_level = level;
    return S_OK;
  }
  LONG m_level = 3;

  static inline bool failConstruct = false;

  DECLARE_DISPATCH_MAP()
};

// Ids 7 and 8 are set by hand, which lets the test call Invoke(7) without a name lookup.
BEGIN_DISPATCH_MAP(Thing, com::NoDispatchBase)
  DISP_FUNCTION_ID(Thing, u"Twice", 7, Twice, VT_I4, VTS_I4)
  DISP_PROPERTY_EX_ID(Thing, u"Level", 8, get_Level, put_Level, VT_I4)
END_DISPATCH_MAP()

class CComObjectTest : public comtest::LeakCheck {};

TEST_F(CComObjectTest, CreatedAtZeroAndFinalReleasedAtTheLastRelease) {
  g_finalReleases = 0;
  CComObject<Thing>* thing = nullptr;
  ASSERT_EQ(CComObject<Thing>::CreateInstance(&thing), S_OK);
  EXPECT_EQ(thing->m_dwRef, 0);
  // First reference, 0 to 1; the two queries below add one apiece and bring the count to 3.
  thing->AddRef();
  IFirst* first = nullptr;
  ISecond* second = nullptr;
  ASSERT_EQ(thing->QueryInterface(&first), S_OK);
  ASSERT_EQ(first->QueryInterface(&second), S_OK);
  EXPECT_EQ(thing->m_dwRef, 3);

  IUnknown* a = nullptr;
  IUnknown* b = nullptr;
  first->QueryInterface(&a);
  second->QueryInterface(&b);
  EXPECT_EQ(a, b);  // one identity
  EXPECT_EQ(a, static_cast<IUnknown*>(static_cast<IFirst*>(thing)));
  a->Release();
  b->Release();
  // Starts non-null so that the check below proves a failed query clears the pointer.
  IClassFactory* none = reinterpret_cast<IClassFactory*>(0x1);
  EXPECT_EQ(thing->QueryInterface(&none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  first->Release();
  second->Release();
  EXPECT_EQ(g_finalReleases, 0);
  EXPECT_EQ(thing->Release(), 0u);
  EXPECT_EQ(g_finalReleases, 1);
}

TEST_F(CComObjectTest, FailedFinalConstructLeavesNothing) {
  Thing::failConstruct = true;
  CComObject<Thing>* thing = reinterpret_cast<CComObject<Thing>*>(0x1);
  EXPECT_EQ(CComObject<Thing>::CreateInstance(&thing), E_OUTOFMEMORY);
  EXPECT_EQ(thing, nullptr);
  // The flag is static: left set, it would make later CreateInstance calls in this process fail.
  Thing::failConstruct = false;
}

TEST_F(CComObjectTest, DualInterfaceIsServedFromTheDispatchMap) {
  CComPtr<ISecond> second;
  {
    CComObject<Thing>* thing = nullptr;
    ASSERT_EQ(CComObject<Thing>::CreateInstance(&thing), S_OK);
    // The smart pointer takes the first reference here; the raw pointer goes out of scope without
    // owning one.
    second = static_cast<ISecond*>(thing);
  }
  CComVariant result;
  ASSERT_EQ(DispatchCall(second, u"twice", &result, CComVariant(21)), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 42);
  // A failing dual method is reported as an exception with its code.
  EXCEPINFO excep{};
  CComVariant minus(-1);
  DISPPARAMS dp = {&minus, nullptr, 1, 0};
  EXPECT_EQ(second->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, &excep, nullptr), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, E_INVALIDARG);
  // The interface id argument is reserved and must be IID_NULL, so a real id is refused.
  EXPECT_EQ(second->Invoke(7, __uuidof(ISecond), 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);

  // Dual-style property members: the getter's out parameter is the result, the setter's code counts.
  result.Clear();
  ASSERT_EQ(com::DispatchInvoke(second, u"level", DISPATCH_PROPERTYGET, nullptr, 0, &result), S_OK);
  EXPECT_EQ(result.lVal, 3);
  CComVariant nine(9);
  EXPECT_EQ(com::DispatchInvoke(second, u"level", DISPATCH_PROPERTYPUT, &nine, 1, nullptr), S_OK);
  EXCEPINFO putError{};
  EXPECT_EQ(com::DispatchInvoke(second, u"level", DISPATCH_PROPERTYPUT, &minus, 1, nullptr, &putError),
            DISP_E_EXCEPTION);
  EXPECT_EQ(putError.scode, E_INVALIDARG);
  result.Clear();
  // Still 9 after the rejected -1.
  com::DispatchInvoke(second, u"level", DISPATCH_PROPERTYGET, nullptr, 0, &result);
  EXPECT_EQ(result.lVal, 9);
}

}  // namespace
