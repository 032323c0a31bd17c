// An edge of a host body (see EdgeObject.h).
#include "EdgeObject.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "CurveObject.h"
#include "host/GeometryObjects.h"

namespace host {

EdgeObject::EdgeObject(BodyObject* body, int id)
    : GeometryObject("Morvhost.Edge"), m_child(body, MakeChildKey('E', id)), m_id(id) {
  m_child.Register(Unknown());
  SetEntity(body->Doc(), body->PartKey("edge", std::to_string(id)), 1);
}

namespace {
std::atomic<uint64_t> g_geometryQueries{0};
}  // namespace

// A read and a write, not a locked add: every face and edge query counts, and a locked instruction per query
// kept a walk's next loads from starting before it. Two threads querying at once may count one query once.
void TallyGeometryQuery() {
  // If both threads load 7, both store 8.
  g_geometryQueries.store(g_geometryQueries.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
uint64_t GeometryQueryCallCount() { return g_geometryQueries.load(std::memory_order_relaxed); }

// Finds the edge afresh by id on each call instead of keeping a pointer to it. `hr` is set on
// every path: the body's own reason when its data is gone, E_FAIL when the body no longer has this
// id.
const GeomEdge* EdgeObject::Data(HRESULT& hr) {
  TallyGeometryQuery();
  GeomBody* b = m_child.Body()->Data();
  if (!b) {
    hr = m_child.Body()->Unavailable();
    return nullptr;
  }
  const GeomEdge* e = FindEdge(*b, m_id);
  hr = e ? S_OK : E_FAIL;
  return e;
}

HRESULT EdgeObject::GetCurve(Morvhost::ICurve** curve) {
  if (!curve) return E_POINTER;
  *curve = nullptr;
  HRESULT hr;
  if (!Data(hr)) return hr;
  BodyObject* body = m_child.Body();
  // The key pairs 'C' with the edge's id, while the edge itself uses 'E', so both can be children
  // of one body without clashing.
  IUnknown* u = body->Child(MakeChildKey('C', m_id),
                            [&]() -> IUnknown* { return (new CurveObject(body, m_id))->Unknown(); });
  *curve = static_cast<Morvhost::ICurve*>(u);
  return S_OK;
}

HRESULT EdgeObject::GetLength(double* length) {
  if (!length) return E_POINTER;
  *length = 0;
  HRESULT hr;
  const GeomEdge* e = Data(hr);
  if (!e) return hr;
  *length = e->length;
  return S_OK;
}

HRESULT EdgeObject::GetStartVertex(Morvhost::IVertex** vertex) {
  if (!vertex) return E_POINTER;
  *vertex = nullptr;
  HRESULT hr;
  const GeomEdge* e = Data(hr);
  // A vertex id of 0 means the edge has none at this end; the caller then gets null and S_FALSE,
  // which still passes SUCCEEDED.
  if (!e) return hr;
  *vertex = e->startVertex ? m_child.Body()->Vertex(e->startVertex) : nullptr;
  return *vertex ? S_OK : S_FALSE;
}

HRESULT EdgeObject::GetEndVertex(Morvhost::IVertex** vertex) {
  if (!vertex) return E_POINTER;
  *vertex = nullptr;
  HRESULT hr;
  const GeomEdge* e = Data(hr);
  if (!e) return hr;
  *vertex = e->endVertex ? m_child.Body()->Vertex(e->endVertex) : nullptr;
  return *vertex ? S_OK : S_FALSE;
}

HRESULT EdgeObject::GetTwoAdjacentFaces(Morvhost::IFace2** first, Morvhost::IFace2** second) {
  if (!first || !second) return E_POINTER;
  *first = *second = nullptr;
  HRESULT hr;
  if (!Data(hr)) return hr;
  // Not tested for null, because Data(hr) has just found the edge in it.
  const GeomBody* b = m_child.Body()->Data();
  std::vector<int> faces;
  for (const auto& f : b->faces)
    for (const auto& l : f.loops)
      if (std::find(l.edges.begin(), l.edges.end(), m_id) != l.edges.end() &&
          std::find(faces.begin(), faces.end(), f.id) == faces.end())
        faces.push_back(f.id);
  // The faces come in the body's order, each once even if the edge occurs in several of its loops.
  // With one face `second` stays null, and a third would be ignored; the result is S_OK in each
  // case.
  if (faces.size() > 0) *first = m_child.Body()->Face(faces[0]);
  if (faces.size() > 1) *second = m_child.Body()->Face(faces[1]);
  return S_OK;
}

HRESULT EdgeObject::GetBody(Morvhost::IBody** body) {
  if (!body) return E_POINTER;
  *body = nullptr;
  HRESULT hr;
  if (!Data(hr)) return hr;
  *body = m_child.Body();
  // The caller receives a reference of its own and has to release it.
  m_child.Body()->AddRef();
  return S_OK;
}

// Answers from the stored id without Data, so it works even when the body's data is gone and is
// not counted as a query.
HRESULT EdgeObject::GetId(long* id) {
  if (!id) return E_POINTER;
  *id = m_id;
  return S_OK;
}

HRESULT EdgeObject::GetEntityList(long, VARIANT* entities) {
  if (!entities) return E_POINTER;
  VariantInit(entities);
  HRESULT hr;
  if (!Data(hr)) return hr;
  // The option is ignored: the list holds just this edge, with a reference added for its entry.
  AddRef();
  return MakeDispatchArray({static_cast<Morvhost::IEdge*>(this)}, entities);
}

}  // namespace host
