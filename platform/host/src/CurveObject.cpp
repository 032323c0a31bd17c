// The curve of an edge (see CurveObject.h).
#include "CurveObject.h"

#include <algorithm>

namespace host {

// Answers questions about one edge's curve: its kind, whether it is closed, its circle parameters,
// end points and length. No geometry is kept here, just the body link and the edge id, and each
// query goes through Data to find the edge again in the body's current data. Each method refuses a
// null out pointer, clears the output, and fills it once the edge is found, so a failed call
// leaves zeros or VARIANT_FALSE behind.
CurveObject::CurveObject(BodyObject* body, int edgeId)
    : GeometryObject("Morvhost.Curve"), m_child(body, MakeChildKey('C', edgeId)), m_edgeId(edgeId) {
  m_child.Register(Unknown());
}

// A null return comes with the reason in hr: the body's own code when it has no data, E_FAIL when
// the body no longer has this edge id. The pointer belongs to the body's data, so use it within
// the call.
const GeomEdge* CurveObject::Data(HRESULT& hr) {
  TallyGeometryQuery();
  GeomBody* b = m_child.Body()->Data();
  if (!b) {
    hr = m_child.Body()->Unavailable();
    return nullptr;
  }
  const GeomEdge* e = FindEdge(*b, m_edgeId);
  hr = e ? S_OK : E_FAIL;
  return e;
}

#define CURVE_TEST(name, condition)            \
  HRESULT CurveObject::name(VARIANT_BOOL* yes) { \
    if (!yes) return E_POINTER;                \
    *yes = VARIANT_FALSE;                      \
    HRESULT hr;                                \
    const GeomEdge* e = Data(hr);              \
    if (!e) return hr;                         \
    *yes = VBool(condition);                   \
    return S_OK;                               \
  }

CURVE_TEST(IsLine, e->curve == CurveKind::Line)
CURVE_TEST(IsCircle, e->curve == CurveKind::Circle || e->curve == CurveKind::Arc)
CURVE_TEST(IsEllipse, e->curve == CurveKind::Ellipse)
CURVE_TEST(IsClosed, e->curve == CurveKind::Circle || (e->curve != CurveKind::Line && e->start == e->end &&
                                                      e->startVertex == 0))

HRESULT CurveObject::GetCircleParams(double* values) {
  if (!values) return E_POINTER;
  std::fill(values, values + 7, 0.0);
  HRESULT hr;
  const GeomEdge* e = Data(hr);
  if (!e) return hr;
  // An arc passes too and reports the circle it lies on; any other curve fails with the seven
  // values still zero.
  if (e->curve != CurveKind::Circle && e->curve != CurveKind::Arc) return E_FAIL;
  const double v[7] = {e->centre.x, e->centre.y, e->centre.z, e->axis.x, e->axis.y, e->axis.z, e->radius};
  std::copy(v, v + 7, values);
  return S_OK;
}

HRESULT CurveObject::GetEndPoints(double* values) {
  if (!values) return E_POINTER;
  std::fill(values, values + 6, 0.0);
  HRESULT hr;
  const GeomEdge* e = Data(hr);
  if (!e) return hr;
  const double v[6] = {e->start.x, e->start.y, e->start.z, e->end.x, e->end.y, e->end.z};
  std::copy(v, v + 6, values);
  return S_OK;
}

HRESULT CurveObject::GetLength(double* length) {
  if (!length) return E_POINTER;
  *length = 0;
  HRESULT hr;
  const GeomEdge* e = Data(hr);
  if (!e) return hr;
  *length = e->length;
  return S_OK;
}

}  // namespace host
