// The edge's curve parameters (IEdge2): an edge runs from parameter 0 at its start point to its length,
// so the length between two parameters is their difference. Lines and circular curves are evaluated;
// ellipses and splines answer their parameters only.
#include <algorithm>
#include <cmath>

#include "EdgeObject.h"
#include "GeometryVectorMath.h"

namespace host {
namespace {

using namespace vecmath;


// A unit vector across `axis`, for circles described without a start point.
Vec3 Across(const Vec3& axis) {
  // The seed must not lie along the axis, or the cross product is zero and the division fails. For
  // a unit axis (1, 0, 0) the Y seed is taken and gives (0, 0, 1); for (0, 0, 1) the X seed gives
  // (0, 1, 0).
  const Vec3 seed = std::abs(axis.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  const Vec3 c = Cross(axis, seed);
  return Times(c, 1 / Norm(c));
}

}  // namespace

// Only a full circle answers closed. When the edge cannot be reached, the outputs stay at an open
// range of 0 to 0.
HRESULT EdgeObject::GetEndParameters(double* start, double* end, VARIANT_BOOL* closed) {
  if (!start || !end || !closed) return E_POINTER;
  *start = *end = 0;
  *closed = VARIANT_FALSE;
  HRESULT hr;
  const GeomEdge* e = Data(hr);
  if (!e) return hr;
  *end = e->length;
  *closed = VBool(e->curve == CurveKind::Circle);
  return S_OK;
}

HRESULT EdgeObject::GetLengthBetween(double first, double second, double* length) {
  if (!length) return E_POINTER;
  *length = 0;
  HRESULT hr;
  const GeomEdge* e = Data(hr);
  if (!e) return hr;
  // Clamping would let a NaN through, so it is refused first.
  if (!std::isfinite(first) || !std::isfinite(second)) return E_INVALIDARG;
  // Parameters off the edge count as its nearest end, and their order does not matter: on an edge
  // of length 10, 4 and -2 give 4.
  const double a = std::clamp(first, 0.0, e->length), b = std::clamp(second, 0.0, e->length);
  *length = std::abs(b - a);
  return S_OK;
}

HRESULT EdgeObject::Evaluate(double parameter, double* xyz) {
  if (!xyz) return E_POINTER;
  xyz[0] = xyz[1] = xyz[2] = 0;
  HRESULT hr;
  const GeomEdge* e = Data(hr);
  if (!e) return hr;
  if (!std::isfinite(parameter)) return E_INVALIDARG;
  const double t = std::clamp(parameter, 0.0, e->length);
  Vec3 p;
  if (e->curve == CurveKind::Line) {
    // A line of no length answers its start point instead of dividing by zero.
    p = e->length > 0 ? Plus(e->start, Times(Minus(e->end, e->start), t / e->length)) : e->start;
  } else if ((e->curve == CurveKind::Circle || e->curve == CurveKind::Arc) && e->radius > 0 && Norm(e->axis) > 0) {
    const Vec3 axis = Times(e->axis, 1 / Norm(e->axis));
    Vec3 u = Minus(e->start, e->centre);
    // A start point on the centre gives no direction to measure from, so an arbitrary one across
    // the axis stands for angle 0.
    u = Norm(u) > 1e-12 ? Times(u, 1 / Norm(u)) : Across(axis);
    const Vec3 v = Cross(axis, u);
    // The parameter is arc length, so dividing by the radius gives radians, turning right-handed
    // about the axis. With radius 2, a parameter of pi is a quarter turn and lands at centre + 2v.
    const double angle = t / e->radius;
    p = Plus(e->centre, Plus(Times(u, e->radius * std::cos(angle)), Times(v, e->radius * std::sin(angle))));
  } else {
    return E_NOTIMPL;
  }
  xyz[0] = p.x;
  xyz[1] = p.y;
  xyz[2] = p.z;
  return S_OK;
}

HRESULT EdgeObject::GetRelatedObject(IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  HRESULT hr;
  const GeomEdge* e = Data(hr);
  if (!e) return hr;
  GeomBody wire;
  wire.name = "Edge";
  wire.sheet = true;
  GeomEdge copy = *e;
  copy.id = 1;
  // The wire body gets no vertices, so the copied edge must not keep ids that point into the
  // source body.
  copy.startVertex = copy.endVertex = 0;
  if (copy.curve == CurveKind::Circle) {
    const Vec3 axis = Norm(copy.axis) > 0 ? Times(copy.axis, 1 / Norm(copy.axis)) : Vec3{0, 0, 1};
    // A circle reaches radius * sqrt(1 - a * a) along a world axis, a being the unit normal's
    // component there: radius 5 about Z gives 5, 5, 0. The max keeps rounding from putting a
    // negative under the root.
    const double spread[3] = {copy.radius * std::sqrt(std::max(0.0, 1 - axis.x * axis.x)),
                              copy.radius * std::sqrt(std::max(0.0, 1 - axis.y * axis.y)),
                              copy.radius * std::sqrt(std::max(0.0, 1 - axis.z * axis.z))};
    wire.boxMin = Minus(copy.centre, {spread[0], spread[1], spread[2]});
    wire.boxMax = Plus(copy.centre, {spread[0], spread[1], spread[2]});
  } else {
    wire.boxMin = {std::min(copy.start.x, copy.end.x), std::min(copy.start.y, copy.end.y),
                   std::min(copy.start.z, copy.end.z)};
    wire.boxMax = {std::max(copy.start.x, copy.end.x), std::max(copy.start.y, copy.end.y),
                   std::max(copy.start.z, copy.end.z)};
  }
  wire.edges.push_back(copy);
  Morvhost::IBody* body = BodyObject::MakeTemporary(std::move(wire));
  *object = body;
  return S_OK;
}

}  // namespace host
