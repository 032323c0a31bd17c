// A loop of a face (see LoopObject.h).
#include "LoopObject.h"

namespace host {

// Answers questions about one loop of a face without holding the loop's data. The object keeps the
// body, the face id and the loop's index, and Data() looks the loop up again on each call, so a
// body or face that has gone is noticed then. The queries clear their output, go through Data()
// and pass its error code on.
LoopObject::LoopObject(BodyObject* body, int faceId, int index)
    : GeometryObject("Morvhost.Loop"),
      m_child(body, MakeChildKey('L', faceId, index)),
      m_faceId(faceId),
      m_index(index) {
  m_child.Register(Unknown());
  SetEntity(body->Doc(), body->PartKey("loop", std::to_string(faceId) + "." + std::to_string(index)), 0);
}

// On null, hr holds the reason. The pointer leads into the body's own data, so use it within the
// call and do not store it.
const GeomLoop* LoopObject::Data(HRESULT& hr) {
  GeomBody* b = m_child.Body()->Data();
  if (!b) {
    hr = m_child.Body()->Unavailable();
    return nullptr;
  }
  const GeomFace* f = FindFace(*b, m_faceId);
  hr = E_FAIL;
  if (!f || m_index >= static_cast<int>(f->loops.size())) return nullptr;
  hr = S_OK;
  return &f->loops[m_index];
}

HRESULT LoopObject::IsOuter(VARIANT_BOOL* outer) {
  if (!outer) return E_POINTER;
  *outer = VARIANT_FALSE;
  HRESULT hr;
  const GeomLoop* l = Data(hr);
  if (!l) return hr;
  *outer = VBool(l->outer);
  return S_OK;
}

HRESULT LoopObject::GetNext(Morvhost::ILoop2** next) {
  if (!next) return E_POINTER;
  *next = nullptr;
  HRESULT hr;
  // Checking this loop first keeps a missing face an error, so S_FALSE is left for a null next
  // loop.
  if (!Data(hr)) return hr;
  *next = m_child.Body()->Loop(m_faceId, m_index + 1);
  return *next ? S_OK : S_FALSE;
}

HRESULT LoopObject::GetEdgeCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  HRESULT hr;
  const GeomLoop* l = Data(hr);
  if (!l) return hr;
  *count = static_cast<long>(l->edges.size());
  return S_OK;
}

HRESULT LoopObject::GetEdges(VARIANT* edges) {
  if (edges) VariantInit(edges);
  HRESULT hr;
  const GeomLoop* l = Data(hr);
  if (!l) return hr;
  std::vector<IDispatch*> items;
  // Ids for which the body gives no edge are skipped, so the array can be shorter than
  // GetEdgeCount says.
  for (int id : l->edges)
    if (auto* e = m_child.Body()->Edge(id)) items.push_back(e);
  return MakeDispatchArray(items, edges);
}

HRESULT LoopObject::GetFace(Morvhost::IFace2** face) {
  if (!face) return E_POINTER;
  *face = nullptr;
  HRESULT hr;
  if (!Data(hr)) return hr;
  *face = m_child.Body()->Face(m_faceId);
  return S_OK;
}

}  // namespace host
