// Connection points: the interfaces a source object offers for outgoing events, and com::ConnectionPoint,
// the part a source object embeds for each event interface: it hands out cookies for advised sinks,
// forgets them on Unadvise, enumerates them and raises an event by DISPID on every sink's IDispatch.
// A raise works on a snapshot of the sinks, each kept alive for its call; a sink unadvised meanwhile (by
// itself or by another handler) is not called, and the arguments are held by the source for the raise.
#pragma once

#include "com/Dispatch.h"

#include <initializer_list>
#include <map>
#include <mutex>

struct IConnectionPointContainer;
struct IConnectionPoint;

typedef struct tagCONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
} CONNECTDATA;
typedef CONNECTDATA* LPCONNECTDATA;

struct PLATFORM_API IEnumConnections : public IUnknown {
  MRV_INTERFACE_ID("B196B287-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT Next(ULONG cConnections, LPCONNECTDATA rgcd, ULONG* pcFetched) = 0;
  virtual HRESULT Skip(ULONG cConnections) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnections** ppEnum) = 0;

 protected:
  ~IEnumConnections() = default;
};

struct PLATFORM_API IConnectionPoint : public IUnknown {
  MRV_INTERFACE_ID("B196B286-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
  virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
  virtual HRESULT Unadvise(DWORD dwCookie) = 0;
  virtual HRESULT EnumConnections(IEnumConnections** ppEnum) = 0;

 protected:
  ~IConnectionPoint() = default;
};

struct PLATFORM_API IEnumConnectionPoints : public IUnknown {
  MRV_INTERFACE_ID("B196B285-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT Next(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) = 0;
  virtual HRESULT Skip(ULONG cConnections) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnectionPoints** ppEnum) = 0;

 protected:
  ~IEnumConnectionPoints() = default;
};

struct PLATFORM_API IConnectionPointContainer : public IUnknown {
  MRV_INTERFACE_ID("B196B284-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) = 0;
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

// Advises `sink` on the source's connection point for `iid` (found through IConnectionPointContainer).
PLATFORM_API HRESULT AtlAdvise(IUnknown* pUnkCP, IUnknown* pUnk, const IID& iid, LPDWORD pdw);
PLATFORM_API HRESULT AtlUnadvise(IUnknown* pUnkCP, const IID& iid, DWORD dw);

namespace com {

// Enumerates a snapshot of connection points; each handed out with a reference.
PLATFORM_API HRESULT CreateConnectionPointEnum(IConnectionPoint* const* points, ULONG count,
                                               IEnumConnectionPoints** ppEnum);

class PLATFORM_API ConnectionPoint : public IConnectionPoint {
 public:
  // `owner` is the source object: the point's references count on it and its container is queried from
  // it. Neither is counted by the point itself.
  ConnectionPoint(IUnknown* owner, REFIID iid);
  virtual ~ConnectionPoint();
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetConnectionInterface(IID* pIID) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
  // The sink must answer the point's interface; the point holds one reference on what that query
  // gives. Cookies start at 1 and are never reused.
  HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
  HRESULT Unadvise(DWORD dwCookie) override;
  HRESULT EnumConnections(IEnumConnections** ppEnum) override;

  const IID& GetIID() const { return m_iid; }
  size_t GetConnectionCount() const;
  // Drops every sink (the source going away).
  void UnadviseAll();

  // Invokes `dispid` as a method on every sink with `args` in call order; a sink's failure does not stop
  // the others. Returns S_OK, or the last failure of a sink.
  HRESULT FireDispatch(DISPID dispid, const VARIANT* args, UINT count);
  HRESULT FireDispatch(DISPID dispid, std::initializer_list<VARIANT> args) {
    return FireDispatch(dispid, args.begin(), static_cast<UINT>(args.size()));
  }
  // Calls `visit` with each sink (as the interface the point holds) under the same rules as a raise.
  template <class F>
  void ForEachSink(F&& visit) {
    for (auto& [cookie, sink] : Snapshot()) {
      if (StillAdvised(cookie)) visit(sink);
      sink->Release();
    }
  }

 private:
  std::map<DWORD, IUnknown*> Snapshot() const;  // each AddRef'd
  bool StillAdvised(DWORD cookie) const;

  IUnknown* m_owner;
  IID m_iid;
  mutable std::mutex m_lock;
  std::map<DWORD, IUnknown*> m_sinks;
  DWORD m_nextCookie = 1;
};

}  // namespace com
