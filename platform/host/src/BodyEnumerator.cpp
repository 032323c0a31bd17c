// Hands out the bodies of a Boolean result one per step until none.
#include "BodyEnumerator.h"

namespace host {

// Steps a caller through a fixed list of bodies, holding one reference on each until the last
// Release deletes the enumerator. Next and Skip advance one position that Reset rewinds. Next adds
// a reference to each body it hands out, so those bodies can outlive the enumerator.
BodyEnumerator::BodyEnumerator(std::vector<Morvhost::IBody*> bodies) : m_bodies(std::move(bodies)) {}

BodyEnumerator::~BodyEnumerator() {
  for (auto* b : m_bodies) b->Release();
}

HRESULT BodyEnumerator::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IUnknown::kIID && riid != Morvhost::IEnumBodies::kIID) return E_NOINTERFACE;
  *ppv = static_cast<Morvhost::IEnumBodies*>(this);
  AddRef();
  return S_OK;
}

ULONG BodyEnumerator::Release() {
  ULONG n = --m_refs;
  if (n == 0) delete this;
  return n;
}

HRESULT BodyEnumerator::Next(ULONG count, Morvhost::IBody** bodies, ULONG* fetched) {
  if (fetched) *fetched = 0;
  if (!bodies) return E_POINTER;
  // Without `fetched`, a caller asking for several could not tell how many it got.
  if (count > 1 && !fetched) return E_POINTER;
  ULONG n = 0;
  while (n < count && m_next < m_bodies.size()) {
    bodies[n] = m_bodies[m_next++];
    bodies[n]->AddRef();
    ++n;
  }
  for (ULONG i = n; i < count; ++i) bodies[i] = nullptr;
  if (fetched) *fetched = n;
  return n == count ? S_OK : S_FALSE;
}

HRESULT BodyEnumerator::Skip(ULONG count) {
  size_t left = m_bodies.size() - m_next;
  // Stops at the end: with 2 bodies left, Skip(5) moves by 2 and returns S_FALSE.
  m_next += std::min<size_t>(left, count);
  return count <= left ? S_OK : S_FALSE;
}

HRESULT BodyEnumerator::Reset() {
  m_next = 0;
  return S_OK;
}

HRESULT BodyEnumerator::Clone(Morvhost::IEnumBodies** out) {
  if (!out) return E_POINTER;
  // The copy's destructor releases the bodies too, so it needs references of its own.
  for (auto* b : m_bodies) b->AddRef();
  auto* copy = new BodyEnumerator(m_bodies);
  copy->m_next = m_next;
  *out = copy;
  return S_OK;
}

HRESULT BodyEnumerator::GetCount(long* count) {
  if (!count) return E_POINTER;
  *count = static_cast<long>(m_bodies.size());
  return S_OK;
}

}  // namespace host
