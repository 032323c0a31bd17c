// The modeller's profile-region extrusion (IModeller3). An aligned rectangle swept along its normal is a
// box and a circle a cylinder, made as the modeller makes those; any other region becomes a prism of its
// loops: two caps, a side face per edge (planes along lines, cylinders along circles, curved walls by
// their length) and the lines that join the caps. Its volume is the region's area times the height swept,
// so Booleans and measures on it agree with the region it came from.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "BodyObject.h"
#include "GeometryVectorMath.h"
#include "ModellerObject.h"
#include "SimpleModeller.h"

namespace host {
namespace {

using namespace vecmath;

constexpr double kMinExtrusion = 1e-6;
constexpr double kSameNormal = 1e-9;
constexpr double kPointTolerance = 1e-9;

bool Parallel(const Vec3& a, const Vec3& b) { return Norm(Cross(a, b)) <= kSameNormal * Norm(a) * Norm(b); }

void Grow(GeomBody& b, const Vec3& p) {
  b.boxMin = {std::min(b.boxMin.x, p.x), std::min(b.boxMin.y, p.y), std::min(b.boxMin.z, p.z)};
  b.boxMax = {std::max(b.boxMax.x, p.x), std::max(b.boxMax.y, p.y), std::max(b.boxMax.z, p.z)};
}

// The circle of a region that is one disc, or null.
const GeomEdge* Disc(const GeomBody& s) {
  if (s.faces.size() != 1 || s.faces[0].loops.size() != 1 || s.faces[0].loops[0].edges.size() != 1) return nullptr;
  const int id = s.faces[0].loops[0].edges[0];
  for (const auto& e : s.edges)
    if (e.id == id && e.curve == CurveKind::Circle) return &e;
  return nullptr;
}

bool AxisAligned(const Vec3& unit) {
  return std::abs(std::abs(unit.x) + std::abs(unit.y) + std::abs(unit.z) - 1) < 1e-12;
}

// The prism of the region's loops; `top` is the sweep.
GeomBody Prism(const GeomBody& s, const Vec3& unit, const Vec3& top, double height) {
  GeomBody b;
  b.name = "Extrusion";
  b.boxMin = s.boxMin;
  b.boxMax = s.boxMax;
  Grow(b, Plus(s.boxMin, top));
  Grow(b, Plus(s.boxMax, top));

  // The region's end points, each once, with its twin on the far cap and the line joining them.
  std::vector<Vec3> points;
  auto pointId = [&](const Vec3& p) {
    for (size_t i = 0; i < points.size(); ++i)
      if (Near(points[i], p, kPointTolerance)) return static_cast<int>(i);
    points.push_back(p);
    return static_cast<int>(points.size() - 1);
  };
  std::vector<std::pair<int, int>> ends(s.edges.size(), {-1, -1});
  for (size_t i = 0; i < s.edges.size(); ++i)
    if (s.edges[i].curve != CurveKind::Circle) ends[i] = {pointId(s.edges[i].start), pointId(s.edges[i].end)};
  const int n = static_cast<int>(points.size());
  const int m = static_cast<int>(s.edges.size());
  for (int i = 0; i < n; ++i) b.vertices.push_back({i + 1, points[static_cast<size_t>(i)]});
  for (int i = 0; i < n; ++i) b.vertices.push_back({n + i + 1, Plus(points[static_cast<size_t>(i)], top)});
  auto capEdge = [&](int index, bool far) {
    GeomEdge e = s.edges[static_cast<size_t>(index)];
    e.id = index + 1 + (far ? m : 0);
    if (far) {
      e.start = Plus(e.start, top);
      e.end = Plus(e.end, top);
      e.centre = Plus(e.centre, top);
    }
    const auto [from, to] = ends[static_cast<size_t>(index)];
    e.startVertex = from < 0 ? 0 : from + 1 + (far ? n : 0);
    e.endVertex = to < 0 ? 0 : to + 1 + (far ? n : 0);
    return e;
  };
  for (int i = 0; i < m; ++i) b.edges.push_back(capEdge(i, false));
  for (int i = 0; i < m; ++i) b.edges.push_back(capEdge(i, true));
  const double extent = Norm(top);
  for (int i = 0; i < n; ++i) {
    GeomEdge e;
    e.id = 2 * m + i + 1;
    e.curve = CurveKind::Line;
    e.start = points[static_cast<size_t>(i)];
    e.end = Plus(e.start, top);
    e.length = extent;
    e.startVertex = i + 1;
    e.endVertex = n + i + 1;
    b.edges.push_back(e);
  }
  auto indexOf = [&](int edgeId) {
    for (int i = 0; i < m; ++i)
      if (s.edges[static_cast<size_t>(i)].id == edgeId) return i;
    return -1;
  };

  int faceId = 0;
  double sides = 0;
  for (const auto& region : s.faces) {
    // The caps face away from each other: the near one against the sweep.
    const bool along = Dot(region.normal, unit) > 0;
    for (int far = 0; far < 2; ++far) {
      GeomFace cap = region;
      cap.id = ++faceId;
      cap.owner = 0;
      cap.attributes.clear();
      cap.normal = Times(region.normal, (far == 1) == along ? 1.0 : -1.0);
      if (far) cap.origin = Plus(region.origin, top);
      for (auto& loop : cap.loops)
        for (int& id : loop.edges) id = indexOf(id) + 1 + (far ? m : 0);
      b.faces.push_back(cap);
    }
    for (const auto& loop : region.loops) {
      Vec3 centre;
      for (int id : loop.edges) {
        const GeomEdge& e = s.edges[static_cast<size_t>(indexOf(id))];
        centre = Plus(centre, e.curve == CurveKind::Circle ? e.centre : Times(Plus(e.start, e.end), 0.5));
      }
      centre = Times(centre, 1.0 / static_cast<double>(loop.edges.size()));
      for (int id : loop.edges) {
        const int i = indexOf(id);
        const GeomEdge& e = s.edges[static_cast<size_t>(i)];
        GeomFace side;
        side.id = ++faceId;
        side.origin = e.curve == CurveKind::Circle ? e.centre : e.start;
        if (e.curve == CurveKind::Line) {
          const Vec3 across = Cross(Minus(e.end, e.start), unit);
          side.area = Norm(across) * extent;
          side.normal = Times(across, 1 / std::max(Norm(across), 1e-300));
          // Outward: away from the loop's middle on its outer loop, towards it around a hole.
          const bool away = Dot(side.normal, Minus(Times(Plus(e.start, e.end), 0.5), centre)) >= 0;
          if (away != loop.outer) side.normal = Times(side.normal, -1);
        } else {
          side.surface = SurfaceKind::Cylinder;
          side.normal = unit;
          side.radius = e.radius;
          side.area = e.length * height;
        }
        side.loops.push_back({true, {i + 1}});
        if (e.curve != CurveKind::Circle) {
          const auto [from, to] = ends[static_cast<size_t>(i)];
          side.loops[0].edges = {i + 1, 2 * m + to + 1, m + i + 1, 2 * m + from + 1};
        } else {
          side.loops[0].edges.push_back(m + i + 1);
        }
        sides += side.area;
        b.faces.push_back(side);
      }
    }
    b.volume += region.area * height;
    b.area += 2 * region.area;
  }
  b.area += sides;
  return b;
}

}  // namespace

HRESULT ModellerObject::ExtrudeRegion(Morvhost::IBody* region, const double* direction, double extent,
                                      Morvhost::IBody** solid) {
  if (!solid) return E_POINTER;
  *solid = nullptr;
  if (!direction) return E_POINTER;
  auto* body = dynamic_cast<BodyObject*>(region);
  if (!body) return region ? E_INVALIDARG : E_POINTER;
  const GeomBody* s = body->Data();
  if (!s) return body->Unavailable();
  const Vec3 d = FromArray(direction);
  const double length = Norm(d);
  if (!s->sheet || s->faces.empty() || !(length > 1e-12) || !std::isfinite(length) || !(extent >= kMinExtrusion) ||
      !std::isfinite(extent))
    return E_INVALIDARG;
  const Vec3 normal = s->faces.front().normal;
  for (const auto& f : s->faces)
    if (f.surface != SurfaceKind::Plane || !Parallel(f.normal, normal) ||
        std::abs(Dot(Minus(f.origin, s->faces.front().origin), normal)) > kPointTolerance)
      return E_INVALIDARG;
  for (const auto& f : s->faces)
    for (const auto& loop : f.loops)
      for (int id : loop.edges)
        if (std::none_of(s->edges.begin(), s->edges.end(), [id](const GeomEdge& e) { return e.id == id; }))
          return E_INVALIDARG;
  const Vec3 unit = Times(d, 1 / length);
  const double cosine = std::abs(Dot(unit, normal)) / std::max(Norm(normal), 1e-300);
  if (cosine < 1e-9) return E_INVALIDARG;
  const Vec3 top = Times(unit, extent);
  const bool right = cosine > 1 - 1e-12;

  GeomBody out;
  if (const GeomEdge* circle = Disc(*s); right && circle) {
    const double values[8] = {circle->centre.x, circle->centre.y, circle->centre.z, unit.x, unit.y, unit.z,
                              circle->radius, extent};
    if (!MakeCylinderBody(values, out)) return E_INVALIDARG;
  } else {
    out = Prism(*s, unit, top, extent * cosine);
    // A region that fills its box, swept along an axis, is that box.
    const bool rectangle = s->faces.size() == 1 && s->faces[0].loops.size() == 1 &&
                           s->faces[0].loops[0].edges.size() == 4 &&
                           std::all_of(s->edges.begin(), s->edges.end(),
                                       [](const GeomEdge& e) { return e.curve == CurveKind::Line; });
    const Vec3 span = Minus(out.boxMax, out.boxMin);
    const double boxVolume = span.x * span.y * span.z;
    if (right && rectangle && AxisAligned(unit) && std::abs(boxVolume - out.volume) <= 1e-9 * boxVolume)
      out = MakeAlignedBox(out.boxMin, out.boxMax, "Extrusion");
  }
  out.name = "Extrusion";
  *solid = BodyObject::MakeTemporary(std::move(out));
  return S_OK;
}

}  // namespace host
