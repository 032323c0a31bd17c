// A vertex of a host body (see VertexObject.h).
#include "VertexObject.h"

namespace host {

VertexObject::VertexObject(BodyObject* body, int id)
    : GeometryObject("Morvhost.Vertex"), m_child(body, MakeChildKey('V', id)), m_id(id) {
  m_child.Register(Unknown());
  SetEntity(body->Doc(), body->PartKey("vertex", std::to_string(id)), 3);
}

// The coordinates are zeroed before the lookup, so a failed call leaves 0, 0, 0 instead of old
// values. Without body data the body's Unavailable() result is passed on; an id the body lacks
// gives E_FAIL.
HRESULT VertexObject::GetPoint(double* xyz) {
  if (!xyz) return E_POINTER;
  xyz[0] = xyz[1] = xyz[2] = 0;
  GeomBody* b = m_child.Body()->Data();
  if (!b) return m_child.Body()->Unavailable();
  const GeomVertex* v = FindVertex(*b, m_id);
  if (!v) return E_FAIL;
  xyz[0] = v->point.x;
  xyz[1] = v->point.y;
  xyz[2] = v->point.z;
  return S_OK;
}

}  // namespace host
