// Boxes, cylinders and their Booleans on body descriptions (see SimpleModeller.h for the rules).
#include "SimpleModeller.h"

#include "CylinderContainment.h"
#include "GeometryVectorMath.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

namespace host {

namespace {

constexpr double kMinExtent = 1e-6;
constexpr double kTiny = 1e-12;

double& At(Vec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }
double At(const Vec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
// The shared one: the sources that open vecmath see it under the same name.
using vecmath::Cross;
double Length(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

double BoxVolume(const Vec3& min, const Vec3& max) {
  return std::max(0.0, max.x - min.x) * std::max(0.0, max.y - min.y) * std::max(0.0, max.z - min.z);
}

double BoxArea(const Vec3& min, const Vec3& max) {
  double a = max.x - min.x, b = max.y - min.y, c = max.z - min.z;
  return 2 * (a * b + b * c + a * c);
}

double Fill(const GeomBody& b) {
  double v = BoxVolume(b.boxMin, b.boxMax);
  return v > 0 ? std::min(1.0, b.volume / v) : 0;
}

bool Contains(const GeomBody& outer, const GeomBody& inner) {
  for (int k = 0; k < 3; ++k)
    if (At(inner.boxMin, k) < At(outer.boxMin, k) - kTiny || At(inner.boxMax, k) > At(outer.boxMax, k) + kTiny)
      return false;
  return true;
}

// A body known only by its measures: no faces, a volume inside a box.
GeomBody MeasuresBody(const std::string& name, double volume, double area, const Vec3& min, const Vec3& max) {
  GeomBody b;
  b.name = name;
  b.volume = volume;
  b.area = area;
  b.boxMin = min;
  b.boxMax = max;
  return b;
}

GeomBody Renamed(const GeomBody& b, const std::string& name) {
  GeomBody r = b;
  r.name = name;
  r.recognised = {};
  r.sheetMetal.reset();
  r.booleanFault = 0;
  return r;
}

// ---- carved bodies: exact answers from what the modeller knows of the solids it cut ----

bool BoxesApart(const Vec3& aMin, const Vec3& aMax, const Vec3& bMin, const Vec3& bMax) {
  for (int k = 0; k < 3; ++k)
    if (At(aMax, k) <= At(bMin, k) + kTiny || At(bMax, k) <= At(aMin, k) + kTiny) return true;
  return false;
}

// Inside within the modeller's tolerance: 1e-8 m and a ten-millionth of the box, so a box kept in single
// precision still holds what it was measured around.
bool BoxInside(const Vec3& inMin, const Vec3& inMax, const Vec3& outMin, const Vec3& outMax) {
  for (int k = 0; k < 3; ++k) {
    const double slack = 1e-8 + 1e-7 * (At(outMax, k) - At(outMin, k));
    if (At(inMin, k) < At(outMin, k) - slack || At(inMax, k) > At(outMax, k) + slack) return false;
  }
  return true;
}

// "<body>#" and "<body>#<kind>:<id>" are one family; anything else is a family of its own.
std::string_view Family(std::string_view solid) {
  size_t at = solid.rfind('#');
  return at == std::string_view::npos ? solid : solid.substr(0, at + 1);
}

enum class Relation { Same, Apart, Unknown };

bool FillsBox(double volume, const Vec3& min, const Vec3& max) {
  const double box = BoxVolume(min, max);
  return box > 0 && std::fabs(volume - box) <= box * 1e-9;
}

bool SameBox(const Vec3& aMin, const Vec3& aMax, const Vec3& bMin, const Vec3& bMax) {
  return BoxInside(aMin, aMax, bMin, bMax) && BoxInside(bMin, bMax, aMin, aMax);
}

// How a solid (its identity, volume and box) stands to a piece: the same, apart, or not known. Two boxes
// that fill the same box are one solid whatever made them.
Relation Relate(const std::string& solid, double volume, const Vec3& min, const Vec3& max, const CarvedPiece& piece) {
  if (!solid.empty() && solid == piece.solid) return Relation::Same;
  if (FillsBox(volume, min, max) && FillsBox(piece.volume, piece.boxMin, piece.boxMax) &&
      SameBox(min, max, piece.boxMin, piece.boxMax))
    return Relation::Same;
  if (BoxesApart(min, max, piece.boxMin, piece.boxMax)) return Relation::Apart;
  if (!solid.empty() && !piece.solid.empty() && Family(solid) == Family(piece.solid)) return Relation::Apart;
  return Relation::Unknown;
}

// A body as a carving: one the modeller carved, or an aligned box (a carving with nothing taken yet).
std::optional<Carving> CarvedForm(const GeomBody& b) {
  if (b.sheet) return std::nullopt;
  if (b.carving) return b.carving;
  if (IsExactBox(b)) return Carving{b.boxMin, b.boxMax, 0, {}};
  return std::nullopt;
}

// What a cut carves: the target's carved form, or a modeller cylinder to be carved.
std::optional<Carving> CutBase(const GeomBody& b) {
  if (std::optional<Carving> c = CarvedForm(b)) return c;
  if (IsModellerCylinder(b)) return Carving{b.boxMin, b.boxMax, b.volume, {}};
  return std::nullopt;
}

double BaseVolume(const Carving& c) { return c.cylinderVolume > 0 ? c.cylinderVolume : BoxVolume(c.boxMin, c.boxMax); }

double CarvedVolume(const Carving& c) {
  double volume = BaseVolume(c);
  for (const auto& p : c.pieces) volume -= p.volume;
  return volume;
}

bool NothingLeft(const Carving& c, double removed) { return CarvedVolume(c) - removed <= BaseVolume(c) * 1e-12; }

GeomBody CarvedBody(const Carving& c, const std::string& name, double area) {
  if (c.pieces.empty() && c.cylinderVolume == 0) return MakeAlignedBox(c.boxMin, c.boxMax, name);
  GeomBody b = MeasuresBody(name, CarvedVolume(c), area, c.boxMin, c.boxMax);
  b.carving = c;
  return b;
}

// A cylinder the modeller made along a coordinate axis: that axis, its radius.
bool AxisCylinder(const GeomBody& b, int& axis, double& radius) {
  if (b.faces.size() != 3 || b.faces[2].surface != SurfaceKind::Cylinder) return false;
  const Vec3& n = b.faces[2].normal;
  axis = -1;
  for (int k = 0; k < 3; ++k)
    if (std::fabs(std::fabs(At(n, k)) - 1) < 1e-12) axis = k;
  if (axis < 0) return false;
  radius = b.faces[2].radius;
  double length = At(b.boxMax, axis) - At(b.boxMin, axis);
  double volume = std::numbers::pi * radius * radius * length;
  return std::fabs(volume - b.volume) <= b.volume * 1e-9;
}

// The part of `x` inside an aligned box, where the modeller knows it exactly: all of `x` inside, a box, or a
// cylinder the box cuts only across its axis.
std::optional<GeomBody> PartInBox(const GeomBody& x, const Vec3& min, const Vec3& max, const std::string& name) {
  if (BoxInside(x.boxMin, x.boxMax, min, max)) return Renamed(x, name);
  Vec3 lo, hi;
  for (int k = 0; k < 3; ++k) {
    At(lo, k) = std::max(At(x.boxMin, k), At(min, k));
    At(hi, k) = std::min(At(x.boxMax, k), At(max, k));
  }
  if (IsExactBox(x)) return MakeAlignedBox(lo, hi, name);
  int axis = 0;
  double radius = 0;
  if (!AxisCylinder(x, axis, radius)) return std::nullopt;
  for (int k = 0; k < 3; ++k)
    if (k != axis && (At(x.boxMin, k) < At(min, k) - kTiny || At(x.boxMax, k) > At(max, k) + kTiny))
      return std::nullopt;
  double values[8] = {};
  for (int k = 0; k < 3; ++k) values[k] = k == axis ? At(lo, k) : (At(x.boxMin, k) + At(x.boxMax, k)) / 2;
  values[3 + axis] = 1;
  values[6] = radius;
  values[7] = At(hi, axis) - At(lo, axis);
  GeomBody part;
  if (!MakeCylinderBody(values, part)) return std::nullopt;
  part.name = name;
  return part;
}

// A removal body is material of its body's box, whatever box its faces span: all of it lies in a carving
// that holds that body as a piece.
std::optional<GeomBody> RemovalInsideItsBody(const Carving& c, const GeomBody& x, const std::string& name) {
  const std::string_view family = Family(x.solid);
  if (x.solid.empty() || family == x.solid) return std::nullopt;
  for (const auto& p : c.pieces) {
    if (p.solid != family || (c.cylinderVolume == 0 && !BoxInside(p.boxMin, p.boxMax, c.boxMin, c.boxMax))) continue;
    GeomBody inside = Renamed(x, name);
    for (int k = 0; k < 3; ++k) {
      At(inside.boxMin, k) = std::max(At(x.boxMin, k), At(p.boxMin, k));
      At(inside.boxMax, k) = std::min(At(x.boxMax, k), At(p.boxMax, k));
    }
    return inside;
  }
  return std::nullopt;
}

// What two bodies have in common when the modeller knows it exactly; `known` false otherwise.
struct Common {
  bool known = false;
  std::optional<GeomBody> body;  // none: nothing in common
};

Common CarvingAndSolid(const Carving& c, const GeomBody& x, const std::string& name) {
  for (const auto& p : c.pieces) {
    Relation r = Relate(x.solid, x.volume, x.boxMin, x.boxMax, p);
    if (r == Relation::Same) return {true, std::nullopt};  // it was cut away already
    if (r == Relation::Unknown) return {};
  }
  std::optional<GeomBody> part;
  if (c.cylinderVolume == 0) part = PartInBox(x, c.boxMin, c.boxMax, name);
  if (!part) part = RemovalInsideItsBody(c, x, name);
  if (!part) return {};
  if (part->volume <= 0) return {true, std::nullopt};
  return {true, std::move(part)};
}

Common CarvingsCommon(const Carving& a, const Carving& b, const std::string& name) {
  if (a.cylinderVolume > 0 || b.cylinderVolume > 0) {
    // Two carvings of one cylinder; any other meeting of a cylinder is beyond what is known.
    if (std::fabs(a.cylinderVolume - b.cylinderVolume) > BaseVolume(a) * 1e-12 || !BoxInside(a.boxMin, a.boxMax, b.boxMin, b.boxMax) ||
        !BoxInside(b.boxMin, b.boxMax, a.boxMin, a.boxMax))
      return {};
  }
  Carving out;
  out.cylinderVolume = a.cylinderVolume;
  for (int k = 0; k < 3; ++k) {
    At(out.boxMin, k) = std::max(At(a.boxMin, k), At(b.boxMin, k));
    At(out.boxMax, k) = std::min(At(a.boxMax, k), At(b.boxMax, k));
  }
  // A piece partly inside the common box took an unknown share of it.
  for (const auto& p : a.pieces) {
    if (BoxesApart(p.boxMin, p.boxMax, out.boxMin, out.boxMax)) continue;
    if (!BoxInside(p.boxMin, p.boxMax, out.boxMin, out.boxMax)) return {};
    out.pieces.push_back(p);
  }
  const size_t fromA = out.pieces.size();
  for (const auto& p : b.pieces) {
    if (BoxesApart(p.boxMin, p.boxMax, out.boxMin, out.boxMax)) continue;
    if (!BoxInside(p.boxMin, p.boxMax, out.boxMin, out.boxMax)) return {};
    bool same = false;
    for (size_t i = 0; i < fromA && !same; ++i) {
      const CarvedPiece& q = out.pieces[i];
      Relation r = Relate(p.solid, p.volume, p.boxMin, p.boxMax, q);
      // One solid that took another volume out of each (the part, edited between the cuts) is not known.
      if (r == Relation::Unknown ||
          (r == Relation::Same && std::fabs(p.volume - q.volume) > std::max(p.volume, q.volume) * 1e-9))
        return {};
      same = r == Relation::Same;
    }
    if (!same) out.pieces.push_back(p);
  }
  if (NothingLeft(out, 0)) return {true, std::nullopt};
  return {true, CarvedBody(out, name, BoxArea(out.boxMin, out.boxMax))};
}

Common CarvedCommon(const GeomBody& a, const GeomBody& b) {
  std::optional<Carving> ca = CarvedForm(a), cb = CarvedForm(b);
  if (ca && cb) return CarvingsCommon(*ca, *cb, a.name);
  if (ca) return CarvingAndSolid(*ca, b, a.name);
  if (cb) return CarvingAndSolid(*cb, a, a.name);
  return {};
}

// `exact` tells whether the answer is the true common solid rather than an estimate from fill shares.
BooleanOutcome Intersect(const GeomBody& a, const GeomBody& b, bool& exact) {
  BooleanOutcome out;
  exact = true;
  Vec3 min, max;
  for (int k = 0; k < 3; ++k) {
    At(min, k) = std::max(At(a.boxMin, k), At(b.boxMin, k));
    At(max, k) = std::min(At(a.boxMax, k), At(b.boxMax, k));
    if (At(max, k) - At(min, k) <= kTiny) return out;  // disjoint: no result
  }
  bool exactA = IsExactBox(a), exactB = IsExactBox(b);
  if (exactA && exactB) {
    out.results.push_back(MakeAlignedBox(min, max, a.name));
    return out;
  }
  if (Common common = CarvedCommon(a, b); common.known) {
    if (common.body) out.results.push_back(std::move(*common.body));
    return out;
  }
  if (exactB && Contains(b, a)) {
    out.results.push_back(Renamed(a, a.name));
  } else if (exactA && Contains(a, b)) {
    out.results.push_back(Renamed(b, a.name));
  } else if (CylinderHoldsBody(b, a)) {
    out.results.push_back(Renamed(a, a.name));
  } else if (CylinderHoldsBody(a, b)) {
    out.results.push_back(Renamed(b, a.name));
  } else {
    exact = false;
    double volume = BoxVolume(min, max) * Fill(a) * Fill(b);
    volume = std::min({volume, a.volume, b.volume});
    if (volume <= 0) return out;
    out.results.push_back(MeasuresBody(a.name, volume, BoxArea(min, max), min, max));
  }
  return out;
}

BooleanOutcome Intersect(const GeomBody& a, const GeomBody& b) {
  bool exact = false;
  return Intersect(a, b, exact);
}

BooleanOutcome Cut(const GeomBody& a, const GeomBody& b) {
  BooleanOutcome out;
  bool exact = false;
  BooleanOutcome common = Intersect(a, b, exact);
  if (common.results.empty()) {
    out.results.push_back(Renamed(a, a.name));  // nothing removed
    return out;
  }
  double removed = common.results.front().volume;
  std::optional<Carving> carved = exact ? CutBase(a) : std::nullopt;
  if (carved ? NothingLeft(*carved, removed) : a.volume - removed <= a.volume * 1e-12) return out;  // nothing left
  if (IsExactBox(a) && IsExactBox(b)) {
    // A tool spanning the target across two directions leaves slabs: one lump per side it does not reach.
    for (int k = 0; k < 3; ++k) {
      bool spans = true;
      for (int j = 0; j < 3; ++j)
        if (j != k && (At(b.boxMin, j) > At(a.boxMin, j) + kTiny || At(b.boxMax, j) < At(a.boxMax, j) - kTiny))
          spans = false;
      if (!spans) continue;
      if (At(b.boxMin, k) - At(a.boxMin, k) > kTiny) {
        Vec3 max = a.boxMax;
        At(max, k) = At(b.boxMin, k);
        out.results.push_back(MakeAlignedBox(a.boxMin, max, a.name));
      }
      if (At(a.boxMax, k) - At(b.boxMax, k) > kTiny) {
        Vec3 min = a.boxMin;
        At(min, k) = At(b.boxMax, k);
        out.results.push_back(MakeAlignedBox(min, a.boxMax, a.name));
      }
      return out;
    }
  }
  if (carved) {
    // What the tool took becomes a piece of the carving, under the tool's identity.
    const GeomBody& taken = common.results.front();
    carved->pieces.push_back({b.solid, removed, taken.boxMin, taken.boxMax});
    out.results.push_back(CarvedBody(*carved, a.name, a.area));
    return out;
  }
  out.results.push_back(MeasuresBody(a.name, a.volume - removed, a.area, a.boxMin, a.boxMax));
  return out;
}

BooleanOutcome Unite(const GeomBody& a, const GeomBody& b) {
  BooleanOutcome out;
  BooleanOutcome common = Intersect(a, b);
  double shared = common.results.empty() ? 0 : common.results.front().volume;
  Vec3 min, max;
  for (int k = 0; k < 3; ++k) {
    At(min, k) = std::min(At(a.boxMin, k), At(b.boxMin, k));
    At(max, k) = std::max(At(a.boxMax, k), At(b.boxMax, k));
  }
  out.results.push_back(MeasuresBody(a.name, a.volume + b.volume - shared, a.area + b.area, min, max));
  return out;
}

std::atomic<uint64_t> g_nextSolid{0};

}  // namespace

std::string NewSolidIdentity() { return "~" + std::to_string(++g_nextSolid); }

std::string DocumentSolidIdentity(const GeomBody& body) { return body.solid.empty() ? body.name + "#" : body.solid; }

bool IsExactBox(const GeomBody& body) {
  double v = BoxVolume(body.boxMin, body.boxMax);
  return !body.sheet && v > 0 && std::fabs(body.volume - v) <= v * 1e-9;
}

GeomBody MakeAlignedBox(const Vec3& min, const Vec3& max, const std::string& name) {
  GeomBody b;
  b.name = name;
  b.boxMin = min;
  b.boxMax = max;
  b.volume = BoxVolume(min, max);
  b.area = BoxArea(min, max);
  auto corner = [&](int i) {
    return Vec3{i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z};
  };
  for (int i = 0; i < 8; ++i) b.vertices.push_back({i + 1, corner(i)});
  struct EdgeEnds {
    int from, to, axis;
  };
  std::vector<EdgeEnds> ends;
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 3; ++k)
      if (!(i & (1 << k))) ends.push_back({i, i | (1 << k), k});
  for (size_t e = 0; e < ends.size(); ++e) {
    GeomEdge edge;
    edge.id = static_cast<int>(e) + 1;
    edge.curve = CurveKind::Line;
    edge.start = corner(ends[e].from);
    edge.end = corner(ends[e].to);
    edge.length = At(max, ends[e].axis) - At(min, ends[e].axis);
    edge.startVertex = ends[e].from + 1;
    edge.endVertex = ends[e].to + 1;
    b.edges.push_back(edge);
  }
  for (int k = 0; k < 3; ++k)
    for (int side = 0; side < 2; ++side) {
      GeomFace f;
      f.id = 2 * k + side + 1;
      f.surface = SurfaceKind::Plane;
      At(f.normal, k) = side ? 1 : -1;
      f.origin = side ? max : min;
      int j1 = (k + 1) % 3, j2 = (k + 2) % 3;
      f.area = (At(max, j1) - At(min, j1)) * (At(max, j2) - At(min, j2));
      GeomLoop loop;
      for (size_t e = 0; e < ends.size(); ++e)
        if (ends[e].axis != k && ((ends[e].from >> k) & 1) == side) loop.edges.push_back(static_cast<int>(e) + 1);
      f.loops.push_back(loop);
      b.faces.push_back(f);
    }
  return b;
}

bool MakeBoxBody(const double values[9], GeomBody& body) {
  Vec3 centre{values[0], values[1], values[2]};
  Vec3 axis{values[3], values[4], values[5]};
  double width = values[6], length = values[7], height = values[8];
  double n = Length(axis);
  if (width < kMinExtent || length < kMinExtent || height < kMinExtent || n < kTiny) return false;
  axis = Scale(axis, 1 / n);
  Vec3 ref = std::fabs(axis.z) > 0.9 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
  Vec3 u = Cross(ref, axis);
  u = Scale(u, 1 / Length(u));
  Vec3 v = Cross(axis, u);
  Vec3 min{1e300, 1e300, 1e300}, max{-1e300, -1e300, -1e300};
  for (int i = 0; i < 8; ++i) {
    Vec3 p = Add(centre, Add(Scale(u, (i & 1 ? 0.5 : -0.5) * width),
                             Add(Scale(v, (i & 2 ? 0.5 : -0.5) * length), Scale(axis, i & 4 ? height : 0))));
    for (int k = 0; k < 3; ++k) {
      At(min, k) = std::min(At(min, k), At(p, k));
      At(max, k) = std::max(At(max, k), At(p, k));
    }
  }
  // Round away the last bits of the frame so an axis-aligned box is exactly aligned.
  for (int k = 0; k < 3; ++k) {
    At(min, k) = std::round(At(min, k) * 1e12) / 1e12;
    At(max, k) = std::round(At(max, k) * 1e12) / 1e12;
  }
  bool aligned = std::fabs(std::fabs(axis.x) + std::fabs(axis.y) + std::fabs(axis.z) - 1) < 1e-12;
  if (aligned) {
    body = MakeAlignedBox(min, max, "Box");
  } else {
    body = MeasuresBody("Box", width * length * height, 2 * (width * length + length * height + width * height),
                        min, max);
  }
  return true;
}

bool MakeCylinderBody(const double values[8], GeomBody& body) {
  Vec3 centre{values[0], values[1], values[2]};
  Vec3 axis{values[3], values[4], values[5]};
  double radius = values[6], height = values[7];
  double n = Length(axis);
  if (radius < kMinExtent || height < kMinExtent || n < kTiny) return false;
  axis = Scale(axis, 1 / n);
  const double pi = std::numbers::pi;
  body = GeomBody{};
  body.name = "Cylinder";
  body.volume = pi * radius * radius * height;
  body.area = 2 * pi * radius * radius + 2 * pi * radius * height;
  Vec3 top = Add(centre, Scale(axis, height));
  for (int k = 0; k < 3; ++k) {
    double a = At(axis, k);
    double spread = radius * std::sqrt(std::max(0.0, 1 - a * a));
    At(body.boxMin, k) = std::min(At(centre, k), At(top, k)) - spread;
    At(body.boxMax, k) = std::max(At(centre, k), At(top, k)) + spread;
  }
  for (int i = 0; i < 2; ++i) {
    GeomEdge e;
    e.id = i + 1;
    e.curve = CurveKind::Circle;
    e.centre = i ? top : centre;
    e.axis = axis;
    e.radius = radius;
    e.length = 2 * pi * radius;
    body.edges.push_back(e);
  }
  GeomFace bottom;
  bottom.id = 1;
  bottom.normal = Scale(axis, -1);
  bottom.origin = centre;
  bottom.area = pi * radius * radius;
  bottom.loops = {{true, {1}}};
  GeomFace cap = bottom;
  cap.id = 2;
  cap.normal = axis;
  cap.origin = top;
  cap.loops = {{true, {2}}};
  GeomFace side;
  side.id = 3;
  side.surface = SurfaceKind::Cylinder;
  side.normal = axis;
  side.origin = centre;
  side.radius = radius;
  side.area = 2 * pi * radius * height;
  side.loops = {{true, {1}}, {false, {2}}};
  body.faces = {bottom, cap, side};
  return true;
}

BooleanOutcome CombineBodies(const GeomBody& target, const GeomBody& tool, long operation) {
  auto run = [&]() {
    switch (operation) {
      case 15901: return Intersect(target, tool);
      case 15902: return Cut(target, tool);
      case 15903: return Unite(target, tool);
      default: {
        BooleanOutcome failed;
        failed.error = 3;
        return failed;
      }
    }
  };
  int fault = target.booleanFault ? target.booleanFault : tool.booleanFault;
  bool withResult = target.booleanFault ? target.faultGivesResult : tool.faultGivesResult;
  if (fault) {
    BooleanOutcome out;
    if (fault == 4 && withResult) out = run();
    out.error = fault;
    return out;
  }
  return run();
}

}  // namespace host
