// The command target's life and identity: count from 1, self-deletion at the last release, the built-in
// IDispatch, and a dual interface served by a nested interface part.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ComTestSupport.h"
#include "com/CmdTarget.h"
#include "com/RefLedger.h"
#include "com/SmartPtr.h"
#include "com/Stream.h"

namespace {

// Tests a reference-counted command target reached two ways: through its built-in IDispatch, and
// through the ICounter vtable of a nested part, XDispatch. The part finds its enclosing Counter
// and forwards counting, queries and late-bound calls there, so both routes share one count, one
// identity and one m_value. Targets are made with new at count 1 and end by a release, not by
// delete. g_destroyed records destructor runs of Counter, and RefLedger shows how many targets are
// still alive.
struct ICounter : public IDispatch {
  MRV_INTERFACE_ID("0C3F8E51-7A4B-4C1D-8E2F-3A5B6C7D8E90");
  virtual HRESULT GetValue(LONG* value) = 0;

 protected:
  // Protected and non-virtual: outside code can release an ICounter pointer but not delete it.
  ~ICounter() = default;
};

int g_destroyed = 0;

class Counter : public CCmdTarget {
 public:
  Counter() {
    // Without this call GetIDispatch returns null, as the plain target below shows, and the
    // forwarding in XDispatch would call through it.
    EnableAutomation();
    EnableConnections();
  }
  ~Counter() override { ++g_destroyed; }

  long GetValue() { return m_value; }
  void SetValue(long v) { m_value = v; }
  long m_value = 5;

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Dispatch, ICounter)
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                    EXCEPINFO* excep, UINT* argErr) override;
  STDMETHOD(GetValue)(LONG* value) override;
  END_INTERFACE_PART(Dispatch)
};

BEGIN_DISPATCH_MAP(Counter, CCmdTarget)
  DISP_PROPERTY_EX(Counter, u"Value", GetValue, SetValue, VT_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(Counter, CCmdTarget)
  INTERFACE_PART(Counter, __uuidof(ICounter), Dispatch)
END_INTERFACE_MAP()

ULONG Counter::XDispatch::AddRef() {
  // pThis is the Counter that contains this part, worked out from the part's own address; the
  // macro must come before any use of it.
  METHOD_PROLOGUE(Counter, Dispatch)
  return pThis->ExternalAddRef();
}
ULONG Counter::XDispatch::Release() {
  METHOD_PROLOGUE(Counter, Dispatch)
  return pThis->ExternalRelease();
}
// Answered by the outer object, so IUnknown asked for here is the same pointer as through the
// built-in IDispatch.
HRESULT Counter::XDispatch::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(Counter, Dispatch)
  return pThis->ExternalQueryInterface(&iid, ppvObj);
}
HRESULT Counter::XDispatch::GetTypeInfoCount(UINT* pctinfo) {
  // FALSE borrows the pointer without adding a reference, so there is none to give back after the
  // call.
  METHOD_PROLOGUE(Counter, Dispatch)
  return pThis->GetIDispatch(FALSE)->GetTypeInfoCount(pctinfo);
}
HRESULT Counter::XDispatch::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) {
  METHOD_PROLOGUE(Counter, Dispatch)
  return pThis->GetIDispatch(FALSE)->GetTypeInfo(iTInfo, lcid, ppTInfo);
}
HRESULT Counter::XDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  METHOD_PROLOGUE(Counter, Dispatch)
  return pThis->GetIDispatch(FALSE)->GetIDsOfNames(riid, names, count, lcid, ids);
}
// Counter's dispatch map resolves the id, so a late-bound Value ends in GetValue or SetValue.
HRESULT Counter::XDispatch::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
  METHOD_PROLOGUE(Counter, Dispatch)
  return pThis->GetIDispatch(FALSE)->Invoke(id, riid, lcid, flags, params, result, excep, argErr);
}
// The early-bound path: straight to the member, with no map lookup or VARIANT.
HRESULT Counter::XDispatch::GetValue(LONG* value) {
  METHOD_PROLOGUE(Counter, Dispatch)
  *value = pThis->GetValue();
  return S_OK;
}

class CCmdTargetTest : public comtest::LeakCheck {};

TEST_F(CCmdTargetTest, CountStartsAtOneAndTheLastReleaseDeletes) {
  g_destroyed = 0;
  auto* counter = new Counter;
  EXPECT_EQ(counter->m_dwRef, 1);
  IDispatch* disp = counter->GetIDispatch(FALSE);
  ASSERT_NE(disp, nullptr);
  EXPECT_EQ(counter->m_dwRef, 1);
  // TRUE returns the same pointer but adds a reference, 1 to 2, which disp->Release() gives back.
  EXPECT_EQ(counter->GetIDispatch(TRUE), disp);
  EXPECT_EQ(counter->m_dwRef, 2);
  EXPECT_EQ(CCmdTarget::FromIDispatch(disp), counter);
  EXPECT_EQ(disp->Release(), 1u);
  EXPECT_EQ(g_destroyed, 0);
  // Gives up the creation reference, the last one, so the destructor runs inside this call.
  EXPECT_EQ(counter->ExternalRelease(), 0u);
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(CCmdTargetTest, NestedPartServesTheDualInterface) {
  g_destroyed = 0;
  auto* counter = new Counter;
  ICounter* dual = nullptr;
  ASSERT_EQ(counter->ExternalQueryInterface(&__uuidof(ICounter), reinterpret_cast<void**>(&dual)), S_OK);
  EXPECT_EQ(counter->m_dwRef, 2);
  LONG value = 0;
  EXPECT_EQ(dual->GetValue(&value), S_OK);
  EXPECT_EQ(value, 5);

  // Late-bound through the dual interface's IDispatch half: the framework's map answers.
  CComVariant result;
  ASSERT_EQ(com::DispatchInvoke(dual, u"VALUE", DISPATCH_PROPERTYGET, nullptr, 0, &result), S_OK);
  EXPECT_EQ(result.lVal, 5);
  CComVariant nine(9);
  ASSERT_EQ(com::DispatchInvoke(dual, u"value", DISPATCH_PROPERTYPUT, &nine, 1, nullptr), S_OK);
  EXPECT_EQ(counter->m_value, 9);

  // Identity: IUnknown through any interface is the same pointer.
  IUnknown* a = nullptr;
  IUnknown* b = nullptr;
  ASSERT_EQ(dual->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(&a)), S_OK);
  ASSERT_EQ(counter->GetIDispatch(FALSE)->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(&b)), S_OK);
  EXPECT_EQ(a, b);
  a->Release();
  b->Release();
  void* none = nullptr;
  EXPECT_EQ(counter->ExternalQueryInterface(&__uuidof(IStream), &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  dual->Release();
  EXPECT_EQ(g_destroyed, 0);
  // Releasing dual left the creation reference, and this call drops it.
  counter->ExternalRelease();
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(CCmdTargetTest, WithoutAutomationThereIsNoDispatch) {
  auto* plain = new CCmdTarget;
  EXPECT_EQ(plain->GetIDispatch(FALSE), nullptr);
  void* p = nullptr;
  EXPECT_EQ(plain->ExternalQueryInterface(&__uuidof(IDispatch), &p), E_NOINTERFACE);
  EXPECT_FALSE(plain->OnCmdMsg(1, 0, nullptr, nullptr));
  EXPECT_EQ(plain->ExternalRelease(), 0u);
}

// A member that drops the object's last outside reference during a late-bound call.
class SelfCloser : public CCmdTarget {
 public:
  SelfCloser() { EnableAutomation(); }
  void Close() { ExternalRelease(); }
  DECLARE_DISPATCH_MAP()
};
BEGIN_DISPATCH_MAP(SelfCloser, CCmdTarget)
  DISP_FUNCTION(SelfCloser, u"Close", Close, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

TEST_F(CCmdTargetTest, ObjectOutlivesACallThatReleasesItsLastReference) {
  auto* closer = new SelfCloser;
  // The count is 1 on entry and GetIDispatch(FALSE) adds nothing, so Close drops the last outside
  // reference; the call itself has to keep the object alive until it returns.
  EXPECT_EQ(DispatchCall(closer->GetIDispatch(FALSE), u"close", nullptr), S_OK);
  // The ledger check of the fixture shows it went away after the call.
}

// Each thread counts its command targets apart: the ledger reads them all, while their threads run and after
// they ended, whichever thread made an object and whichever freed it.
TEST_F(CCmdTargetTest, TheLedgerCountsTargetsOfEveryThread) {
  const auto live = [] { return com::RefLedger::LiveCount("CCmdTarget"); };
  // A baseline, so targets alive from elsewhere do not upset the counts.
  const long before = live();
  CCmdTarget* made[3] = {};
  std::thread([&] {
    for (CCmdTarget*& each : made) each = new CCmdTarget;
  }).join();
  // The thread that made them has ended by now, and its three objects still count.
  EXPECT_EQ(live(), before + 3);
  std::atomic<int> step{0};
  std::thread freer([&] {
    made[0]->ExternalRelease();
    // Handshake: 1 says the release is done, 2 lets the thread finish. In between, the main thread
    // reads the ledger while the freeing thread is still alive.
    step = 1;
    while (step != 2) std::this_thread::yield();
  });
  while (step != 1) std::this_thread::yield();
  EXPECT_EQ(live(), before + 2);  // freed by a thread still running
  step = 2;
  freer.join();
  // Unchanged by the thread's end: its release is neither lost nor counted twice.
  EXPECT_EQ(live(), before + 2);
  made[1]->ExternalRelease();
  EXPECT_EQ(live(), before + 1);
  made[2]->ExternalRelease();
  EXPECT_EQ(live(), before);
}

}  // namespace
