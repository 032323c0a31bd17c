// The embedded connection point: sinks by cookie, raises on snapshots, enumeration.
#include "com/ConnectionPoint.h"

#include "com/RefLedger.h"

#include <new>
#include <vector>

namespace {

// A snapshot enumerator over connections or points; the items are held for the enumerator's life.
template <class Interface, class Item>
class SnapshotEnum : public Interface {
 public:
  // The enumerator starts at a count of one, which belongs to whoever receives the new pointer.
  // Each item gets one reference here, and the destructor drops it, so the snapshot stays usable
  // even if a sink is unadvised meanwhile.
  explicit SnapshotEnum(std::vector<Item> items) : m_items(std::move(items)), m_token("ConnectionEnum") {
    for (Item& item : m_items) Hold(item);
  }
  virtual ~SnapshotEnum() {
    for (Item& item : m_items) Drop(item);
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != __uuidof(IUnknown) && riid != __uuidof(Interface)) return E_NOINTERFACE;
    *ppv = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  // The count is copied to a local because the members are gone once the object deletes itself.
  ULONG Release() override {
    const ULONG left = --m_ref;
    if (left == 0) delete this;
    return left;
  }
  // Copies up to count items from the current position. With three items and the position at 2,
  // Next(2) writes one item, sets fetched to 1 and returns S_FALSE. Only a request for one item
  // may omit fetched, since the return code alone then tells whether it was delivered.
  HRESULT Next(ULONG count, Item* out, ULONG* fetched) override {
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    for (; n < count && m_pos < m_items.size(); ++n, ++m_pos) {
      out[n] = m_items[m_pos];
      Hold(out[n]);  // the caller's reference
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    const size_t left = m_items.size() - m_pos;
    // Comparing with what is left, rather than adding first, keeps the position within the list.
    // With five items at position 3, Skip(4) finds two left, stops at 5 and returns S_FALSE.
    if (count > left) {
      m_pos = m_items.size();
      return S_FALSE;
    }
    m_pos += count;
    return S_OK;
  }
  HRESULT Reset() override {
    m_pos = 0;
    return S_OK;
  }
  // The copy goes through the constructor, so it takes its own references to the items, and then
  // continues from the same position. The two enumerators advance independently afterwards.
  HRESULT Clone(Interface** ppEnum) override {
    if (!ppEnum) return E_POINTER;
    auto* copy = new (std::nothrow) SnapshotEnum(m_items);
    if (!copy) return E_OUTOFMEMORY;
    copy->m_pos = m_pos;
    *ppEnum = copy;
    return S_OK;
  }

 private:
  static void Hold(CONNECTDATA& d) { d.pUnk->AddRef(); }
  static void Drop(CONNECTDATA& d) { d.pUnk->Release(); }
  static void Hold(IConnectionPoint* p) { p->AddRef(); }
  static void Drop(IConnectionPoint* p) { p->Release(); }

  std::vector<Item> m_items;
  size_t m_pos = 0;
  ULONG m_ref = 1;
  com::RefLedger::Token m_token;
};

}  // namespace

namespace {

// The object's connection point for `iid`, found through its container.
HRESULT FindPoint(IUnknown* pUnkCP, const IID& iid, IConnectionPoint** point) {
  // On success the caller owns the reference in point; the container is needed only for the search
  // and is released whatever its outcome.
  IConnectionPointContainer* container = nullptr;
  HRESULT hr = pUnkCP->QueryInterface(__uuidof(IConnectionPointContainer), reinterpret_cast<void**>(&container));
  if (FAILED(hr)) return hr;
  hr = container->FindConnectionPoint(iid, point);
  container->Release();
  return hr;
}

}  // namespace

HRESULT AtlAdvise(IUnknown* pUnkCP, IUnknown* pUnk, const IID& iid, LPDWORD pdw) {
  if (!pUnkCP || !pUnk || !pdw) return E_INVALIDARG;
  IConnectionPoint* point = nullptr;
  HRESULT hr = FindPoint(pUnkCP, iid, &point);
  if (FAILED(hr)) return hr;
  hr = point->Advise(pUnk, pdw);
  // Only the reference to the point is dropped here. The connection lasts until it is ended with
  // the cookie in pdw, which the caller must keep for AtlUnadvise.
  point->Release();
  return hr;
}

HRESULT AtlUnadvise(IUnknown* pUnkCP, const IID& iid, DWORD dw) {
  if (!pUnkCP) return E_INVALIDARG;
  IConnectionPoint* point = nullptr;
  HRESULT hr = FindPoint(pUnkCP, iid, &point);
  if (FAILED(hr)) return hr;
  hr = point->Unadvise(dw);
  point->Release();
  return hr;
}

namespace com {

// The caller keeps its own references to the points, as the enumerator adds one to each. A count
// of zero with null points is accepted and gives an empty enumerator.
HRESULT CreateConnectionPointEnum(IConnectionPoint* const* points, ULONG count, IEnumConnectionPoints** ppEnum) {
  if (!ppEnum || (count && !points)) return E_POINTER;
  *ppEnum = nullptr;
  std::vector<IConnectionPoint*> items(points, points + count);
  auto* e = new (std::nothrow) SnapshotEnum<IEnumConnectionPoints, IConnectionPoint*>(std::move(items));
  if (!e) return E_OUTOFMEMORY;
  *ppEnum = e;
  return S_OK;
}

ConnectionPoint::ConnectionPoint(IUnknown* owner, REFIID iid) : m_owner(owner), m_iid(iid) {}

// Sinks that never unadvised still hold a reference from Advise, which is given back here.
ConnectionPoint::~ConnectionPoint() { UnadviseAll(); }

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != __uuidof(IUnknown) && riid != __uuidof(IConnectionPoint)) return E_NOINTERFACE;
  *ppv = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

// The point has no count of its own: references to it are counted on the owner, so a client
// holding only the point keeps the whole object alive. Without an owner the fixed 1 means nothing
// is counted.
ULONG ConnectionPoint::AddRef() { return m_owner ? m_owner->AddRef() : 1; }
ULONG ConnectionPoint::Release() { return m_owner ? m_owner->Release() : 1; }

HRESULT ConnectionPoint::GetConnectionInterface(IID* pIID) {
  if (!pIID) return E_POINTER;
  *pIID = m_iid;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
  if (!ppCPC) return E_POINTER;
  *ppCPC = nullptr;
  if (!m_owner) return E_UNEXPECTED;
  return m_owner->QueryInterface(__uuidof(IConnectionPointContainer), reinterpret_cast<void**>(ppCPC));
}

// The cookie is zeroed first, so a failed call leaves no stale value behind. The reference
// obtained from QueryInterface is the one the map keeps until Unadvise or UnadviseAll releases it.
HRESULT ConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  if (!pdwCookie) return E_POINTER;
  *pdwCookie = 0;
  if (!pUnkSink) return E_POINTER;
  IUnknown* sink = nullptr;
  // The stored pointer is the sink's m_iid interface, although its type says IUnknown. The query
  // runs before the lock is taken, so the sink's code does not run under it.
  if (FAILED(pUnkSink->QueryInterface(m_iid, reinterpret_cast<void**>(&sink)))) return CONNECT_E_CANNOTCONNECT;
  std::lock_guard<std::mutex> guard(m_lock);
  const DWORD cookie = m_nextCookie++;
  m_sinks[cookie] = sink;
  *pdwCookie = cookie;
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD dwCookie) {
  IUnknown* sink = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_sinks.find(dwCookie);
    if (found == m_sinks.end()) return CONNECT_E_NOCONNECTION;
    sink = found->second;
    // Erasing under the lock lets just one caller take over the reference; a second Unadvise with
    // the same cookie gets CONNECT_E_NOCONNECTION.
    m_sinks.erase(found);
  }
  sink->Release();  // outside the lock: the sink may go away and call back
  return S_OK;
}

void ConnectionPoint::UnadviseAll() {
  std::map<DWORD, IUnknown*> sinks;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Swapping empties the map in one step, so a sink that calls Unadvise during its release finds
    // no entry and is not released twice. The releases also happen outside the lock.
    sinks.swap(m_sinks);
  }
  for (auto& [cookie, sink] : sinks) sink->Release();
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  std::vector<CONNECTDATA> items;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& [cookie, sink] : m_sinks) items.push_back({sink, cookie});
    // The enumerator takes its own references before the lock goes.
    for (CONNECTDATA& d : items) d.pUnk->AddRef();
  }
  // The list is passed by copy because the loop below still needs it. The temporary references
  // bridge the gap between unlocking and the enumerator taking its own, and are dropped even when
  // the allocation fails.
  auto* e = new (std::nothrow) SnapshotEnum<IEnumConnections, CONNECTDATA>(items);
  for (CONNECTDATA& d : items) d.pUnk->Release();
  if (!e) return E_OUTOFMEMORY;
  *ppEnum = e;
  return S_OK;
}

size_t ConnectionPoint::GetConnectionCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_sinks.size();
}

// The caller must release each sink in the returned map. The references are added under the lock,
// so no concurrent Unadvise can release a sink in between.
std::map<DWORD, IUnknown*> ConnectionPoint::Snapshot() const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::map<DWORD, IUnknown*> copy = m_sinks;
  for (auto& [cookie, sink] : copy) sink->AddRef();
  return copy;
}

// The answer holds only for the moment of the call, as the lock is released on return.
bool ConnectionPoint::StillAdvised(DWORD cookie) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_sinks.count(cookie) != 0;
}

// Sinks without IDispatch are skipped. A failing sink does not stop the others, and the last
// failure is what the caller gets.
HRESULT ConnectionPoint::FireDispatch(DISPID dispid, const VARIANT* args, UINT count) {
  if (count && !args) return E_POINTER;
  // The source's own copies, in DISPPARAMS order (last argument first), held for the whole raise.
  std::vector<VARIANT> held(count + 1);
  for (VARIANT& v : held) VariantInit(&v);
  for (UINT i = 0; i < count; ++i) {
    // With three arguments, args[0] goes to held[2] and args[2] to held[0]. The extra element
    // stays empty and is not counted in DISPPARAMS. Since all were initialised beforehand,
    // clearing the whole list after a failed copy is valid.
    HRESULT hr = VariantCopy(&held[count - 1 - i], &args[i]);
    if (FAILED(hr)) {
      for (VARIANT& v : held) VariantClear(&v);
      return hr;
    }
  }
  HRESULT result = S_OK;
  ForEachSink([&](IUnknown* sink) {
    IDispatch* dispatch = nullptr;
    if (FAILED(sink->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(&dispatch)))) return;
    DISPPARAMS dp = {held.data(), nullptr, count, 0};
    VARIANT answer;
    VariantInit(&answer);
    UINT argErr = 0;
    HRESULT hr =
        dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, &answer, nullptr, &argErr);
    // An event's return value is not used, but it may own a string or an interface and must be
    // freed.
    VariantClear(&answer);
    dispatch->Release();
    if (FAILED(hr)) result = hr;
  });
  for (VARIANT& v : held) VariantClear(&v);
  return result;
}

}  // namespace com
