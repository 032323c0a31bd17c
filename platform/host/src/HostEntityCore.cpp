// The document link of a host object: keeps its document alive, tells when the object was disconnected
// and takes it out of the document's table of live entities when it goes.
#include "host/HostDocument.h"
#include "host/HostObject.h"

namespace Morvhost {

HostEntityCore::HostEntityCore(HostDocument* document, std::string key, IHostEntity* self)
    : m_document(document), m_key(std::move(key)), m_self(self), m_generation(document ? document->Generation() : 0) {
  if (m_document) static_cast<IModelDocument*>(m_document)->AddRef();
}

HostEntityCore::~HostEntityCore() {
  if (m_document) {
    if (!m_key.empty()) m_document->ForgetEntity(m_key, m_self);
    static_cast<IModelDocument*>(m_document)->Release();
  }
}

HRESULT HostEntityCore::CheckConnected() const {
  if (m_document && (m_document->IsClosed() || m_document->Generation() != m_generation)) return RPC_E_DISCONNECTED;
  return S_OK;
}

}  // namespace Morvhost
