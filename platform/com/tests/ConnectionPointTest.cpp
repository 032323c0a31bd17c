// Connection points and dispatch event sinks: cookies, typed handler arguments, and the raise rules
// (sinks kept alive, removal during a raise, arguments held by the source).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ComTestSupport.h"
#include "com/AtlBase.h"
#include "com/DispEvent.h"

namespace {

// Takes a connectable source and its event sinks through advise, raise and unadvise, checking
// cookies, reference counts and handler arguments on the way. Source owns one connection point for
// DTestEvents, and Sink maps DISPIDs 1 to 3 of that interface to handlers that record what
// arrives. The fixture holds one reference on the source; a test makes sinks with NewSink, advises
// them and raises events with FireDispatch. Sinks have to be given back before TearDown, which
// releases the source and then compares the ledger with the mark taken at the start.
struct DTestEvents : public IDispatch {
  MRV_INTERFACE_ID("5D7E2B10-9C4A-4F3E-8B21-6A0C3D4E5F01");
};
constexpr GUID LIBID_Test = com_detail::ParseGuid("5D7E2B10-9C4A-4F3E-8B21-6A0C3D4E5F02");

struct ITestMarker : public IUnknown {
  MRV_INTERFACE_ID("5D7E2B10-9C4A-4F3E-8B21-6A0C3D4E5F03");
};

class Source : public IConnectionPointContainer, public CComObjectRootEx<CComSingleThreadModel> {
 public:
  // Bases are built before members, so the interface pointer handed to the point is already valid
  // here.
  Source() : m_point(static_cast<IConnectionPointContainer*>(this), __uuidof(DTestEvents)) {}
  // Runs when the last reference goes, while m_point is still whole, and drops the connections
  // still open along with their counts on the sinks.
  void FinalRelease() { m_point.UnadviseAll(); }

  BEGIN_COM_MAP(Source)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override {
    // The array ends with this call, so the enumerator cannot rely on it later and needs its own
    // copy of the pointer.
    IConnectionPoint* points[] = {&m_point};
    return com::CreateConnectionPointEnum(points, 1, ppEnum);
  }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override {
    if (!ppCP) return E_POINTER;
    *ppCP = nullptr;
    // The out pointer is already null here, so a caller asking for another interface gets the
    // error and no stale pointer.
    if (riid != m_point.GetIID()) return CONNECT_E_NOCONNECTION;
    *ppCP = &m_point;
    // The pointer handed out carries a reference, which the caller has to release.
    m_point.AddRef();
    return S_OK;
  }

  com::ConnectionPoint m_point;
};

// The leading 1 of IDispEventImpl is the source ID that each SINK_ENTRY_EX must repeat to belong
// to this base; the trailing 1, 0 is the type library version. ITestMarker gives the COM map its
// one entry, as the event dispatch is not listed there.
class Sink : public ITestMarker,
             public CComObjectRootEx<CComSingleThreadModel>,
             public IDispEventImpl<1, Sink, &__uuidof(DTestEvents), &LIBID_Test, 1, 0> {
 public:
  BEGIN_COM_MAP(Sink)
  COM_INTERFACE_ENTRY(ITestMarker)
  END_COM_MAP()

  BEGIN_SINK_MAP(Sink)
  SINK_ENTRY_EX(1, __uuidof(DTestEvents), 1, &Sink::OnNumber)
  SINK_ENTRY_EX(1, __uuidof(DTestEvents), 2, &Sink::OnText)
  SINK_ENTRY_EX(1, __uuidof(DTestEvents), 3, &Sink::OnObject)
  END_SINK_MAP()

  HRESULT OnNumber(long value) {
    // Recorded before the hook runs, so a hook that appends to numbers finds this value already
    // there.
    numbers.push_back(value);
    if (onNumber) onNumber();
    return S_OK;
  }
  HRESULT OnText(BSTR text, short flag) {
    texts.push_back(CString(text));
    flags.push_back(flag);
    return S_OK;
  }
  HRESULT OnObject(IDispatch* object) {
    // Reads the count without changing it: at 3, AddRef makes 4 and Release returns 3. A null
    // object gives 0.
    objectCountInHandler = object ? (object->AddRef(), object->Release()) : 0;
    return S_OK;
  }

  std::vector<long> numbers;
  std::vector<CString> texts;
  std::vector<short> flags;
  ULONG objectCountInHandler = 0;
  // Optional hook called in the middle of a raise, which lets a test change the connections at
  // that moment.
  std::function<void()> onNumber;
};

class ConnectionPointTest : public comtest::LeakCheck {
 protected:
  // The ledger mark is taken first, so the source made below counts as new and must be gone by
  // TearDown.
  void SetUp() override {
    comtest::LeakCheck::SetUp();
    ASSERT_EQ(CComObject<Source>::CreateInstance(&m_source), S_OK);
    // CreateInstance hands back an object with a count of 0; this reference is the fixture's own.
    m_source->AddRef();
  }
  // The source goes before the ledger is compared, otherwise it would be reported as a leak
  // itself.
  void TearDown() override {
    m_source->Release();
    comtest::LeakCheck::TearDown();
  }
  // Returns a sink with a count of 1 that belongs to the test, which must release it.
  CComObject<Sink>* NewSink() {
    CComObject<Sink>* sink = nullptr;
    EXPECT_EQ(CComObject<Sink>::CreateInstance(&sink), S_OK);
    sink->AddRef();
    return sink;
  }
  // GetUnknown adds no reference, so the result can be passed on without a release.
  IUnknown* SourceUnknown() { return m_source->GetUnknown(); }

  CComObject<Source>* m_source = nullptr;
};

TEST_F(ConnectionPointTest, AdvisedSinksGetTypedArgumentsAndCookiesAreKept) {
  CComObject<Sink>* sink = NewSink();
  // This value marks a sink that is not advised; it is back after the unadvise below.
  EXPECT_EQ(sink->m_dwEventCookie, 0xFEFEFEFEu);
  EXPECT_EQ(sink->m_wMajorVerNum, 1);
  ASSERT_EQ(sink->DispEventAdvise(SourceUnknown()), S_OK);
  EXPECT_NE(sink->m_dwEventCookie, 0xFEFEFEFEu);
  EXPECT_EQ(sink->m_dwRef, 2);  // the source's connection counts on the sink object
  EXPECT_EQ(m_source->m_point.GetConnectionCount(), 1u);

  EXPECT_EQ(m_source->m_point.FireDispatch(1, {CComVariant(42)}), S_OK);
  EXPECT_EQ(m_source->m_point.FireDispatch(2, {CComVariant(u"part"), CComVariant(true)}), S_OK);
  ASSERT_EQ(sink->numbers, std::vector<long>{42});
  ASSERT_EQ(sink->texts.size(), 1u);
  EXPECT_EQ(sink->texts[0], CString(u"part"));
  // The flag arrives as a VARIANT_BOOL in a short, where true is -1 and not 1.
  EXPECT_EQ(sink->flags[0], VARIANT_TRUE);

  // A wrong argument type reaches no handler and fails the raise, without harm.
  EXPECT_EQ(m_source->m_point.FireDispatch(1, {CComVariant(u"not a number")}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(m_source->m_point.FireDispatch(1, {}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(sink->numbers.size(), 1u);

  ASSERT_EQ(sink->DispEventUnadvise(SourceUnknown()), S_OK);
  EXPECT_EQ(sink->m_dwEventCookie, 0xFEFEFEFEu);
  EXPECT_EQ(sink->m_dwRef, 1);
  // With no connection left the raise reaches nobody, so numbers stays at one entry.
  m_source->m_point.FireDispatch(1, {CComVariant(7)});
  EXPECT_EQ(sink->numbers.size(), 1u);
  sink->Release();
}

TEST_F(ConnectionPointTest, AdvisingTwiceRaisesEFail) {
  CComObject<Sink>* sink = NewSink();
  ASSERT_EQ(sink->DispEventAdvise(SourceUnknown()), S_OK);
  const DWORD cookie = sink->m_dwEventCookie;
  try {
    sink->DispEventAdvise(SourceUnknown());
    ADD_FAILURE() << "no exception";
  } catch (const CAtlException& e) {
    EXPECT_EQ(static_cast<HRESULT>(e), E_FAIL);
  }
  // The refused second advise must leave the first cookie in place, since the unadvise below needs
  // it.
  EXPECT_EQ(sink->m_dwEventCookie, cookie);
  EXPECT_EQ(m_source->m_point.GetConnectionCount(), 1u);
  sink->DispEventUnadvise(SourceUnknown());
  sink->Release();
}

TEST_F(ConnectionPointTest, HandlerMayUnadviseItselfWhileTheConnectionHeldItsLastReference) {
  CComObject<Sink>* sink = NewSink();
  ASSERT_EQ(sink->DispEventAdvise(SourceUnknown()), S_OK);
  sink->onNumber = [sink, this] {
    // Drops the connection's count while this lambda, itself a member of the sink, is still
    // running.
    sink->DispEventUnadvise(SourceUnknown());
    sink->numbers.push_back(-1);  // still alive here: the raise holds it
  };
  sink->Release();  // only the connection holds the sink now
  EXPECT_EQ(m_source->m_point.FireDispatch(1, {CComVariant(1)}), S_OK);
  EXPECT_EQ(m_source->m_point.GetConnectionCount(), 0u);
  // The fixture's ledger check confirms the sink is gone after the raise.
}

TEST_F(ConnectionPointTest, SinkRemovedDuringARaiseIsNotCalled) {
  CComObject<Sink>* first = NewSink();
  CComObject<Sink>* second = NewSink();
  ASSERT_EQ(first->DispEventAdvise(SourceUnknown()), S_OK);
  ASSERT_EQ(second->DispEventAdvise(SourceUnknown()), S_OK);
  // The first sink was advised first and is called first, so its handler removes the second before
  // that one's turn.
  first->onNumber = [second, this] { second->DispEventUnadvise(SourceUnknown()); };
  EXPECT_EQ(m_source->m_point.FireDispatch(1, {CComVariant(5)}), S_OK);
  EXPECT_EQ(first->numbers.size(), 1u);
  EXPECT_TRUE(second->numbers.empty());
  first->DispEventUnadvise(SourceUnknown());
  first->Release();
  second->Release();
}

TEST_F(ConnectionPointTest, SourceHoldsArgumentObjectsDuringTheRaise) {
  CComObject<Sink>* sink = NewSink();
  ASSERT_EQ(sink->DispEventAdvise(SourceUnknown()), S_OK);
  CComObject<Sink>* argument = NewSink();  // not advised: any IDispatch will do as an argument
  // GetEventSink adds no reference, as the count of 1 checked next shows.
  IDispatch* object = argument->GetEventSink();
  ASSERT_EQ(argument->m_dwRef, 1);
  ASSERT_EQ(m_source->m_point.FireDispatch(3, {CComVariant(object)}), S_OK);
  // In the handler: ours, the caller's VARIANT and the source's own copy.
  EXPECT_EQ(sink->objectCountInHandler, 3u);
  EXPECT_EQ(argument->m_dwRef, 1);
  argument->Release();
  sink->DispEventUnadvise(SourceUnknown());
  sink->Release();
}

TEST_F(ConnectionPointTest, EnumeratesConnectionsAndPoints) {
  CComObject<Sink>* a = NewSink();
  CComObject<Sink>* b = NewSink();
  ASSERT_EQ(a->DispEventAdvise(SourceUnknown()), S_OK);
  ASSERT_EQ(b->DispEventAdvise(SourceUnknown()), S_OK);
  IEnumConnections* e = nullptr;
  ASSERT_EQ(m_source->m_point.EnumConnections(&e), S_OK);
  CONNECTDATA data[3] = {};
  ULONG fetched = 0;
  // Asks for three where two exist: S_FALSE with fetched at 2 is the normal short answer.
  EXPECT_EQ(e->Next(3, data, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(data[0].dwCookie, a->m_dwEventCookie);
  EXPECT_EQ(data[1].dwCookie, b->m_dwEventCookie);
  // Each pUnk comes with a reference; left unreleased, it would keep its sink alive past the
  // ledger check.
  for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();
  e->Release();

  IEnumConnectionPoints* points = nullptr;
  ASSERT_EQ(m_source->EnumConnectionPoints(&points), S_OK);
  IConnectionPoint* point = nullptr;
  ASSERT_EQ(points->Next(1, &point, nullptr), S_OK);
  IID iid{};
  point->GetConnectionInterface(&iid);
  EXPECT_EQ(iid, __uuidof(DTestEvents));
  point->Release();
  points->Release();

  // A cookie that was never given out is refused.
  EXPECT_EQ(m_source->m_point.Unadvise(9999), CONNECT_E_NOCONNECTION);
  a->DispEventUnadvise(SourceUnknown());
  b->DispEventUnadvise(SourceUnknown());
  a->Release();
  b->Release();
}

}  // namespace
