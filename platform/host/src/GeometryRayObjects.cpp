// Ray objects: made by the application's geometry service from a six-double record or by the modeller
// from a direction and a point, and met by body edges. A ray passes an edge when it comes within the hit
// radius of it ahead of its point; lines are judged by closest approach, circles where the ray crosses
// their plane (or, running in their plane, where it crosses their rim).
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "BodyObject.h"
#include "GeometryVectorMath.h"
#include "MathUtilityObject.h"
#include "ModellerObject.h"

namespace host {
namespace {

using namespace vecmath;

class RayObject final : public GeometryObject<Morvhost::IRay> {
 public:
  RayObject(const Vec3& point, const Vec3& unit) : GeometryObject("Morvhost.Ray"), m_point(point), m_unit(unit) {}

  HRESULT GetRecord(double* values) override {
    if (!values) return E_POINTER;
    const double v[6] = {m_point.x, m_point.y, m_point.z, m_unit.x, m_unit.y, m_unit.z};
    std::copy(v, v + 6, values);
    return S_OK;
  }
  HRESULT Derive(Morvhost::IRay** next) override {
    if (!next) return E_POINTER;
    *next = new RayObject(m_point, Times(m_unit, -1));
    return S_OK;
  }
  HRESULT BuildResult(long count, Morvhost::ICurve* const* curves, IDispatch** result) override {
    return MakeCurvesBody(count, curves, result);
  }

 private:
  Vec3 m_point, m_unit;
};

HRESULT MakeRay(const Vec3& point, const Vec3& direction, Morvhost::IRay** ray) {
  if (!ray) return E_POINTER;
  *ray = nullptr;
  const double n = Norm(direction);
  if (!(n > 1e-12) || !std::isfinite(n) || !std::isfinite(Norm(point))) return E_INVALIDARG;
  *ray = new RayObject(point, Times(direction, 1 / n));
  return S_OK;
}

// The ray parameter where the ray comes nearest a segment, and that distance. The distance is convex in
// both parameters, so its least value lies at the free minimum or on a side of the parameter strip.
double NearLine(const Vec3& p, const Vec3& d, const Vec3& a, const Vec3& b, double& t) {
  const Vec3 u = Minus(b, a);
  const double c = Dot(u, u);
  auto onSegment = [&](double rayT) {
    const double s = c > 0 ? std::clamp(Dot(Minus(Plus(p, Times(d, rayT)), a), u) / c, 0.0, 1.0) : 0;
    return s;
  };
  double best = 1e300;
  auto consider = [&](double rayT) {
    rayT = std::max(0.0, rayT);
    const double s = onSegment(rayT);
    const Vec3 q = Plus(a, Times(u, s));
    // The ray's nearest point to q, then the distance between the two.
    const double back = std::max(0.0, Dot(Minus(q, p), d));
    const double dist = Norm(Minus(Plus(p, Times(d, back)), q));
    if (dist < best - 1e-15 || (std::abs(dist - best) <= 1e-15 && back < t)) {
      best = dist;
      t = back;
    }
  };
  const double bdu = Dot(d, u), denom = c - bdu * bdu, e = Dot(u, Minus(p, a)), f = Dot(d, Minus(p, a));
  if (denom > 1e-18) consider((bdu * e - c * f) / denom);
  consider(0);
  consider(Dot(Minus(a, p), d));
  consider(Dot(Minus(b, p), d));
  return best;
}

// The same for a circle: where the ray crosses its plane, else (in the plane) where it crosses its rim.
double NearCircle(const Vec3& p, const Vec3& d, const GeomEdge& e, double radius, double& t) {
  const double axisLength = Norm(e.axis);
  if (!(axisLength > 0)) return 1e300;
  const Vec3 n = Times(e.axis, 1 / axisLength);
  const double across = Dot(d, n);
  if (std::abs(across) > 1e-12) {
    t = Dot(Minus(e.centre, p), n) / across;
    if (t < 0) return 1e300;
    return std::abs(Norm(Minus(Plus(p, Times(d, t)), e.centre)) - e.radius);
  }
  if (std::abs(Dot(Minus(p, e.centre), n)) > radius) return 1e300;
  const double m = Dot(Minus(e.centre, p), d);
  const double h = Norm(Minus(Minus(e.centre, p), Times(d, m)));
  const double inside = std::sqrt(std::max(0.0, e.radius * e.radius - h * h));
  t = m - inside >= 0 ? m - inside : m + inside;
  if (t < 0) return 1e300;
  return std::max(0.0, h - e.radius);
}

struct EdgeHit {
  double t;
  IDispatch* edge;
};

}  // namespace

HRESULT MathUtilityObject::CreateRay(const double* record, Morvhost::IRay** ray) {
  if (!ray) return E_POINTER;
  *ray = nullptr;
  if (!record) return E_POINTER;
  return MakeRay(FromArray(record), FromArray(record + 3), ray);
}

HRESULT ModellerObject::CreateRayFrom(const double* direction, const double* point, Morvhost::IRay** ray) {
  if (!ray) return E_POINTER;
  *ray = nullptr;
  if (!direction || !point) return E_POINTER;
  return MakeRay(FromArray(point), FromArray(direction), ray);
}

HRESULT ModellerObject::IntersectRayObject(VARIANT bodies, Morvhost::IRay* ray, double radius, long* hits,
                                           VARIANT* entities) {
  if (!hits || !entities) return E_POINTER;
  *hits = 0;
  VariantInit(entities);
  double record[6] = {};
  if (!ray || FAILED(ray->GetRecord(record)) || !(radius >= 0)) return E_INVALIDARG;
  const Vec3 p = FromArray(record), d = FromArray(record + 3);

  const std::vector<CComPtr<Morvhost::IBody>> list = BodiesOfVariant(bodies);

  std::vector<EdgeHit> found;
  for (const auto& item : list) {
    auto* body = dynamic_cast<BodyObject*>(item.p);
    GeomBody* b = body ? body->Data() : nullptr;
    if (!b) continue;
    for (const auto& e : b->edges) {
      double t = 1e300, distance = 1e300;
      if (e.curve == CurveKind::Line)
        distance = NearLine(p, d, e.start, e.end, t);
      else if (e.curve == CurveKind::Circle)
        distance = NearCircle(p, d, e, radius, t);
      if (distance <= radius) found.push_back({t, static_cast<IDispatch*>(body->Edge(e.id))});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const EdgeHit& a, const EdgeHit& b) { return a.t < b.t; });
  std::vector<IDispatch*> hitEdges;
  for (const EdgeHit& h : found) hitEdges.push_back(h.edge);
  *hits = static_cast<long>(found.size());
  return MakeDispatchArray(hitEdges, entities);
}

}  // namespace host
