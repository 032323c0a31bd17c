// The modeller's offsets (IModeller2). Boxes and cylinders offset exactly: every face moves by the
// distance, so a box grows by it on each side and a cylinder in radius and at both ends; sheets of
// planar faces move along their normals and keep their area. Mode 2 also
// takes bodies given by their measures: the volume changes by area x distance (to first order) and the
// box by the distance on each side, so volumes and boxes stay consistent with the exact cases. A body's
// offset along a vector (IBodyOffsetAlong) is the blank across it: a rectangle grown in its plane.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "BodyObject.h"
#include "GeometryVectorMath.h"
#include "ModellerObject.h"
#include "SimpleModeller.h"

namespace host {
namespace {

constexpr double kOffsetMinExtent = 1e-6;

double& Axis(Vec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }
double Axis(const Vec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

// The cylinder a body describes: one cylindrical face and a planar face against its axis (the base).
bool AsCylinder(const GeomBody& b, double values[8]) {
  const GeomFace* side = nullptr;
  const GeomFace* base = nullptr;
  int planes = 0;
  for (const auto& f : b.faces) {
    if (f.surface == SurfaceKind::Cylinder) {
      if (side) return false;
      side = &f;
    } else if (f.surface == SurfaceKind::Plane) {
      ++planes;
    } else {
      return false;
    }
  }
  if (!side || planes != 2 || side->radius <= 0 || b.faces.size() != 3) return false;
  for (const auto& f : b.faces)
    if (f.surface == SurfaceKind::Plane && std::abs(f.normal.x + side->normal.x) < 1e-9 &&
        std::abs(f.normal.y + side->normal.y) < 1e-9 && std::abs(f.normal.z + side->normal.z) < 1e-9)
      base = &f;
  if (!base) return false;
  const double height = side->area / (2 * std::numbers::pi * side->radius);
  const double v[8] = {base->origin.x, base->origin.y, base->origin.z, side->normal.x, side->normal.y,
                       side->normal.z, side->radius, height};
  std::copy(v, v + 8, values);
  return true;
}

}  // namespace

GeomBody MakeRectangleSheet(const Vec3& low, int i, int j, double a, double b, const Vec3& normal) {
  GeomBody sheet;
  sheet.name = "Sheet";
  sheet.sheet = true;
  Vec3 corners[4] = {low, low, low, low};
  Axis(corners[1], i) += a;
  Axis(corners[2], i) += a;
  Axis(corners[2], j) += b;
  Axis(corners[3], j) += b;
  for (int n = 0; n < 4; ++n) {
    GeomVertex vertex;
    vertex.id = n + 1;
    vertex.point = corners[n];
    sheet.vertices.push_back(vertex);
    GeomEdge edge;
    edge.id = n + 1;
    edge.start = corners[n];
    edge.end = corners[(n + 1) % 4];
    edge.length = n % 2 == 0 ? a : b;
    edge.startVertex = n + 1;
    edge.endVertex = (n + 1) % 4 + 1;
    sheet.edges.push_back(edge);
  }
  GeomFace face;
  face.id = 1;
  face.area = a * b;
  face.normal = normal;
  face.origin = low;
  face.loops.push_back(GeomLoop{true, {1, 2, 3, 4}});
  sheet.faces.push_back(face);
  sheet.area = face.area;
  sheet.boxMin = low;
  sheet.boxMax = corners[2];
  return sheet;
}

HRESULT BodyObject::OffsetAlong(double distance, Morvhost::IMathVector* direction, long mode, Morvhost::IBody** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (!direction || (mode != 1 && mode != 2) || !std::isfinite(distance)) return E_INVALIDARG;
  double xyz[3] = {};
  if (FAILED(direction->GetArrayData(xyz))) return E_INVALIDARG;
  const Vec3 d = vecmath::FromArray(xyz);
  const double length = vecmath::Norm(d);
  if (!std::isfinite(length) || length <= 0.0) return E_INVALIDARG;
  GeomBody* b = Data();
  if (!b) return Unavailable();
  const bool planarSheet = b->sheet && std::all_of(b->faces.begin(), b->faces.end(), [](const GeomFace& f) {
                             return f.surface == SurfaceKind::Plane;
                           });
  if (mode == 1 && !planarSheet) return E_FAIL;
  int k = 0;
  for (int n = 1; n < 3; ++n)
    if (std::abs(Axis(d, n)) > std::abs(Axis(d, k))) k = n;
  const int i = (k + 1) % 3, j = (k + 2) % 3;
  const double grow = (Axis(d, k) > 0 ? 1.0 : -1.0) * distance;
  const double a = Axis(b->boxMax, i) - Axis(b->boxMin, i) + 2 * grow;
  const double c = Axis(b->boxMax, j) - Axis(b->boxMin, j) + 2 * grow;
  if (a <= kOffsetMinExtent || c <= kOffsetMinExtent) return S_FALSE;
  Vec3 low = b->boxMin;
  Axis(low, i) -= grow;
  Axis(low, j) -= grow;
  GeomBody blank = MakeRectangleSheet(low, std::min(i, j), std::max(i, j), i < j ? a : c, i < j ? c : a,
                                      vecmath::Times(d, 1.0 / length));
  blank.material = b->material;
  *result = BodyObject::MakeTemporary(std::move(blank));
  return S_OK;
}

HRESULT ModellerObject::OffsetBody(Morvhost::IBody* body, double distance, long mode, Morvhost::IBody** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  auto* source = dynamic_cast<BodyObject*>(body);
  if (!source) return E_INVALIDARG;
  if (mode != 1 && mode != 2) return E_INVALIDARG;
  if (!std::isfinite(distance)) return E_INVALIDARG;
  GeomBody* b = source->Data();
  if (!b) return source->Unavailable();

  GeomBody offset;
  double cylinder[8];
  if (b->sheet) {
    // A sheet moves along its faces' normals: planar faces keep their area exactly, others nearly.
    const bool planar = std::all_of(b->faces.begin(), b->faces.end(),
                                    [](const GeomFace& f) { return f.surface == SurfaceKind::Plane; });
    if (mode == 1 && !planar) return E_FAIL;
    offset = *b;
    for (auto& f : offset.faces) {
      f.attributes.clear();
      if (f.surface == SurfaceKind::Plane)
        f.origin = {f.origin.x + f.normal.x * distance, f.origin.y + f.normal.y * distance,
                    f.origin.z + f.normal.z * distance};
    }
    const double d = std::abs(distance);
    offset.boxMin = {b->boxMin.x - d, b->boxMin.y - d, b->boxMin.z - d};
    offset.boxMax = {b->boxMax.x + d, b->boxMax.y + d, b->boxMax.z + d};
  } else if (IsExactBox(*b)) {
    const Vec3 lo{b->boxMin.x - distance, b->boxMin.y - distance, b->boxMin.z - distance};
    const Vec3 hi{b->boxMax.x + distance, b->boxMax.y + distance, b->boxMax.z + distance};
    if (hi.x - lo.x < kOffsetMinExtent || hi.y - lo.y < kOffsetMinExtent || hi.z - lo.z < kOffsetMinExtent) return S_FALSE;
    offset = MakeAlignedBox(lo, hi, b->name);
  } else if (AsCylinder(*b, cylinder)) {
    const Vec3 axis{cylinder[3], cylinder[4], cylinder[5]};
    const double n = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    for (int k = 0; k < 3; ++k) cylinder[k] -= cylinder[3 + k] / n * distance;
    cylinder[6] += distance;
    cylinder[7] += 2 * distance;
    if (!MakeCylinderBody(cylinder, offset)) return S_FALSE;
    offset.name = b->name;
  } else {
    if (mode == 1) return E_FAIL;
    const double volume = b->volume + b->area * distance;
    const Vec3 lo{b->boxMin.x - distance, b->boxMin.y - distance, b->boxMin.z - distance};
    const Vec3 hi{b->boxMax.x + distance, b->boxMax.y + distance, b->boxMax.z + distance};
    if (volume < 1e-18 || hi.x - lo.x < kOffsetMinExtent || hi.y - lo.y < kOffsetMinExtent || hi.z - lo.z < kOffsetMinExtent)
      return S_FALSE;
    offset.name = b->name;
    offset.volume = volume;
    // A body keeps its shape when it grows or shrinks: its surface goes with the volume to the power 2/3.
    offset.area = b->volume > 0 ? b->area * std::pow(volume / b->volume, 2.0 / 3.0) : b->area;
    offset.boxMin = lo;
    offset.boxMax = hi;
  }
  offset.kind = b->kind;
  offset.density = b->density;
  offset.material = b->material;
  *result = BodyObject::MakeTemporary(std::move(offset));
  return S_OK;
}

}  // namespace host
