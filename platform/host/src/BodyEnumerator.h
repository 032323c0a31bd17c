// Hands out the bodies of a Boolean result one per step until none.
#pragma once

#include <vector>

#include "GeometryObject.h"
#include "host/GeometryInterfaces.h"

namespace host {

class BodyEnumerator final : public Morvhost::IEnumBodies {
 public:
  // Takes over one reference of each body.
  explicit BodyEnumerator(std::vector<Morvhost::IBody*> bodies);
  virtual ~BodyEnumerator();

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;
  HRESULT Next(ULONG count, Morvhost::IBody** bodies, ULONG* fetched) override;
  HRESULT Skip(ULONG count) override;
  HRESULT Reset() override;
  HRESULT Clone(Morvhost::IEnumBodies** out) override;
  HRESULT GetCount(long* count) override;

 private:
  std::atomic<ULONG> m_refs{1};
  std::vector<Morvhost::IBody*> m_bodies;
  size_t m_next = 0;
  com::RefLedger::Token m_token{"Morvhost.EnumBodies"};
};

}  // namespace host
