// The entity lists of a document as the host's entity collector gathers them.
#include "HostEntityLists.h"

void HostEntityLists::Bind(Weldment::ModelInterface* owner, Morvhost::IModelDocument* document) {
  m_owner = owner;
  m_collector.Release();
  if (CComQIPtr<Morvhost::IEntityCollector> collector(document); collector) m_collector = collector;
}

// The document goes with its owner: nothing is gathered for a wrapper that is gone.
void HostEntityLists::ReleaseOwner() {
  m_owner = nullptr;
  m_collector.Release();
}

std::vector<CComPtr<IDispatch>> HostEntityLists::GetCollection(int number) {
  std::vector<CComPtr<IDispatch>> objects;
  if (!m_owner || !m_collector) return objects;
  CComVariant list;
  if (FAILED(m_collector->GetCollection(number, -1, -1, &list))) return objects;
  if (list.vt != (VT_ARRAY | VT_DISPATCH) || !list.parray) return objects;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (SUCCEEDED(SafeArrayGetElement(list.parray, &i, &item)) && item) objects.push_back(item);
  }
  return objects;
}
