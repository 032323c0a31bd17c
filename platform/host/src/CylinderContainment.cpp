// Containment of a body in a modeller cylinder (see CylinderContainment.h).
#include "CylinderContainment.h"

#include <cmath>
#include <numbers>

namespace host {

namespace {

// Decides whether a body lies inside a plain cylinder. CcExactCylinder first recognises the
// cylinder from its faces, rims and volume and turns it into a CcTube, which then tests points and
// circular edges by their position along the axis and distance from it. This slack, in model
// length units, widens each limit so that geometry touching the wall or a cap still counts as
// inside.
constexpr double kCcSlack = 1e-9;

Vec3 CcMinus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double CcDot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double CcNorm(const Vec3& a) { return std::sqrt(CcDot(a, a)); }
Vec3 CcTimes(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 CcPlus(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 CcCross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

struct CcTube {
  Vec3 base, axis;
  double radius = 0, height = 0;

  // Position along the axis and distance from it.
  void Place(const Vec3& p, double& along, double& across) const {
    const Vec3 d = CcMinus(p, base);
    // The axis must be a unit vector, as CcExactCylinder makes it; otherwise this dot product
    // would not be a length.
    along = CcDot(d, axis);
    across = CcNorm(CcMinus(d, CcTimes(axis, along)));
  }
  bool Holds(const Vec3& p) const {
    double along = 0, across = 0;
    Place(p, along, across);
    return along >= -kCcSlack && along <= height + kCcSlack && across <= radius + kCcSlack;
  }
  // An arc is tested as its full circle. An edge without an axis falls back to its two end points.
  bool HoldsCircle(const GeomEdge& edge) const {
    const double n = CcNorm(edge.axis);
    if (n <= 0) return Holds(edge.start) && Holds(edge.end);
    const Vec3 a = CcTimes(edge.axis, 1 / n);
    if (std::fabs(std::fabs(CcDot(a, axis)) - 1) < 1e-12) {
      double along = 0, across = 0;
      Place(edge.centre, along, across);
      // For a rim parallel to the caps the farthest point is centre distance plus radius: in a
      // tube of radius 5, a circle of radius 2 centred 3 off the axis just fits, one centred 3.1
      // off does not.
      return along >= -kCcSlack && along <= height + kCcSlack && across + edge.radius <= radius + kCcSlack;
    }
    // A tilted circle: its points around the rim.
    Vec3 u = CcCross(a, std::fabs(a.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
    // The helper axis is chosen away from a, so the cross product stays well above zero length
    // before this division.
    u = CcTimes(u, 1 / CcNorm(u));
    const Vec3 v = CcCross(a, u);
    for (int i = 0; i < 72; ++i) {
      const double t = 2 * std::numbers::pi * i / 72;
      const Vec3 p = CcPlus(edge.centre, CcPlus(CcTimes(u, edge.radius * std::cos(t)), CcTimes(v, edge.radius * std::sin(t))));
      if (!Holds(p)) return false;
    }
    return true;
  }
};

// Fills the tube as it goes, so its contents count only when the result is true. The axis runs
// from the first edge's centre to the second's.
bool CcExactCylinder(const GeomBody& body, CcTube& tube) {
  if (body.faces.size() != 3 || body.edges.size() != 2) return false;
  const GeomFace* side = nullptr;
  for (const GeomFace& face : body.faces)
    if (face.surface == SurfaceKind::Cylinder) side = &face;
  const GeomEdge& first = body.edges[0];
  const GeomEdge& second = body.edges[1];
  if (!side || first.curve != CurveKind::Circle || second.curve != CurveKind::Circle) return false;
  const Vec3 span = CcMinus(second.centre, first.centre);
  tube.height = CcNorm(span);
  tube.radius = side->radius;
  if (tube.height <= 0 || tube.radius <= 0) return false;
  tube.base = first.centre;
  tube.axis = CcTimes(span, 1 / tube.height);
  const double volume = std::numbers::pi * tube.radius * tube.radius * tube.height;
  // The tolerance is relative: radius 2 and height 5 give about 62.83, and a body of volume 62.80
  // is refused.
  return std::fabs(body.volume - volume) <= 1e-9 * volume;
}

}  // namespace

bool IsModellerCylinder(const GeomBody& body) {
  CcTube tube;
  return !body.sheet && CcExactCylinder(body, tube);
}

bool CylinderHoldsBody(const GeomBody& cylinder, const GeomBody& body) {
  CcTube tube;
  if (!CcExactCylinder(cylinder, tube) || (body.edges.empty() && body.vertices.empty())) return false;
  for (const GeomVertex& vertex : body.vertices)
    if (!tube.Holds(vertex.point)) return false;
  for (const GeomEdge& edge : body.edges) {
    const bool round = edge.curve == CurveKind::Circle || edge.curve == CurveKind::Arc;
    if (round ? !tube.HoldsCircle(edge) : !(tube.Holds(edge.start) && tube.Holds(edge.end))) return false;
  }
  return true;
}

}  // namespace host
