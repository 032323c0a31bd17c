// Rays against the planar faces of bodies: where the ray crosses a face's plane and whether that point
// lies within the face's box (widened by the hit radius). Enough for boxes and plates, whose faces are
// their boxes; holes inside a face are not told apart.
#include <algorithm>
#include <cmath>

#include "BodyObject.h"
#include "GeometryVectorMath.h"
#include "ModellerObject.h"

namespace host {
namespace {

// The box of a face from its edges: lines by their end points, circles by their extent.
bool FaceBox(const GeomBody& b, const GeomFace& f, Vec3& lo, Vec3& hi) {
  bool any = false;
  auto take = [&](const Vec3& p) {
    lo = any ? Vec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)} : p;
    hi = any ? Vec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)} : p;
    any = true;
  };
  for (const auto& l : f.loops)
    for (int id : l.edges) {
      const GeomEdge* e = FindEdge(b, id);
      if (!e) continue;
      if (e->curve == CurveKind::Line) {
        take(e->start);
        take(e->end);
      } else {
        const double r = e->radius;
        take(vecmath::Minus(e->centre, {r, r, r}));
        take(vecmath::Plus(e->centre, {r, r, r}));
      }
    }
  return any;
}

struct Hit {
  double t;
  IDispatch* face;
  Vec3 point;
};

}  // namespace

HRESULT ModellerObject::IntersectRay(VARIANT bodies, const double* ray, double radius, long* hits, VARIANT* faces,
                                     VARIANT* points) {
  if (!hits || !faces || !points || !ray) return E_POINTER;
  *hits = 0;
  VariantInit(faces);
  VariantInit(points);
  const Vec3 p = vecmath::FromArray(ray);
  Vec3 d = vecmath::FromArray(ray + 3);
  const double n = vecmath::Norm(d);
  if (!(n > 1e-12) || !(radius >= 0)) return E_INVALIDARG;
  d = vecmath::Times(d, 1 / n);

  const std::vector<CComPtr<Morvhost::IBody>> list = BodiesOfVariant(bodies);

  std::vector<Hit> found;
  for (const auto& item : list) {
    auto* body = dynamic_cast<BodyObject*>(item.p);
    GeomBody* b = body ? body->Data() : nullptr;
    if (!b) continue;
    for (const auto& f : b->faces) {
      if (f.surface != SurfaceKind::Plane) continue;
      const double across = vecmath::Dot(d, f.normal);
      if (std::abs(across) < 1e-12) continue;
      const double t = vecmath::Dot(vecmath::Minus(f.origin, p), f.normal) / across;
      if (t < -radius) continue;
      const Vec3 q = vecmath::Plus(p, vecmath::Times(d, t));
      Vec3 lo, hi;
      if (!FaceBox(*b, f, lo, hi)) continue;
      if (q.x < lo.x - radius || q.y < lo.y - radius || q.z < lo.z - radius || q.x > hi.x + radius ||
          q.y > hi.y + radius || q.z > hi.z + radius)
        continue;
      found.push_back({t, static_cast<IDispatch*>(body->Face(f.id)), q});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const Hit& a, const Hit& b) { return a.t < b.t; });
  std::vector<IDispatch*> hitFaces;
  for (const Hit& h : found) hitFaces.push_back(h.face);
  *hits = static_cast<long>(found.size());
  HRESULT hr = MakeDispatchArray(hitFaces, faces);
  if (FAILED(hr) || found.empty()) return hr;
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(3 * found.size()));
  if (!array) return E_OUTOFMEMORY;
  LONG at = 0;
  for (const Hit& h : found)
    for (double v : {h.point.x, h.point.y, h.point.z}) {
      SafeArrayPutElement(array, &at, &v);
      ++at;
    }
  points->vt = VT_ARRAY | VT_R8;
  points->parray = array;
  return S_OK;
}

}  // namespace host
