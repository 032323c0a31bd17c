// The surface of a face (see SurfaceObject.h).
#include "SurfaceObject.h"

#include <algorithm>

namespace host {

// Reports the kind and parameters of one face's surface. The object keeps the face id rather than
// the face and finds it again through the body on each query, so a body without data gives the
// body's own error and a face no longer found gives E_FAIL.
SurfaceObject::SurfaceObject(BodyObject* body, int faceId)
    : GeometryObject("Morvhost.Surface"), m_child(body, MakeChildKey('S', faceId)), m_faceId(faceId) {
  m_child.Register(Unknown());
}

HRESULT SurfaceObject::Is(SurfaceKind kind, VARIANT_BOOL* yes) {
  if (!yes) return E_POINTER;
  *yes = VARIANT_FALSE;
  GeomBody* b = m_child.Body()->Data();
  if (!b) return m_child.Body()->Unavailable();
  const GeomFace* f = FindFace(*b, m_faceId);
  if (!f) return E_FAIL;
  *yes = VBool(f->surface == kind);
  return S_OK;
}

HRESULT SurfaceObject::Params(SurfaceKind kind, double* values, int count) {
  if (!values) return E_POINTER;
  // Zeros go in before the first check that can fail, so a caller who ignores the error reads
  // zeros.
  std::fill(values, values + count, 0.0);
  GeomBody* b = m_child.Body()->Data();
  if (!b) return m_child.Body()->Unavailable();
  const GeomFace* f = FindFace(*b, m_faceId);
  if (!f || f->surface != kind) return E_FAIL;
  // Cylinder, cone and torus share this order and take its first `count` values, so `count` must
  // not exceed 8; a cylinder's 7 stop after the first radius.
  const double all[8] = {f->origin.x, f->origin.y, f->origin.z, f->normal.x, f->normal.y, f->normal.z,
                         f->radius,   f->radius2};
  if (kind == SurfaceKind::Plane) {
    // A plane puts the normal before the origin, the reverse of the order above.
    const double plane[6] = {f->normal.x, f->normal.y, f->normal.z, f->origin.x, f->origin.y, f->origin.z};
    std::copy(plane, plane + 6, values);
  } else if (kind == SurfaceKind::Sphere) {
    const double sphere[4] = {f->origin.x, f->origin.y, f->origin.z, f->radius};
    std::copy(sphere, sphere + 4, values);
  } else {
    std::copy(all, all + count, values);
  }
  return S_OK;
}

HRESULT SurfaceObject::GetPlaneParams(double* values) { return Params(SurfaceKind::Plane, values, 6); }
HRESULT SurfaceObject::GetCylinderParams(double* values) { return Params(SurfaceKind::Cylinder, values, 7); }
HRESULT SurfaceObject::GetConeParams(double* values) { return Params(SurfaceKind::Cone, values, 8); }
HRESULT SurfaceObject::GetSphereParams(double* values) { return Params(SurfaceKind::Sphere, values, 4); }
HRESULT SurfaceObject::GetTorusParams(double* values) { return Params(SurfaceKind::Torus, values, 8); }

}  // namespace host
