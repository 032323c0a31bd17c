// What a cut path along a plate needs of the modeller: plane surfaces, the outline of bodies along a
// direction, curves projected onto a plane and sheets trimmed by curves. The outline is read from the
// model description (the face that faces the direction, the rims of faces running through the body);
// curves are lines and circles; a trimmed sheet is one planar face whose loops chain the curves.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "BodyObject.h"
#include "GeometryVectorMath.h"
#include "ModellerObject.h"

namespace host {
namespace {

using namespace vecmath;


// Supplies plane, curve, sheet and area objects that hold their geometry as plain values.
// GetOutline picks edges from bodies; ProjectCurve and TrimCurveByRays each return a new curve and
// leave their input as it was; CreateTrimmedSheet joins curves into closed loops of one face,
// while MakeCurvesBody wraps loose curves without joining them. Curves are read through ICurve by
// ReadCurve, so they may come from other classes, but ProjectCurve accepts only a
// PlaneSurfaceObject as its plane. A plane surface makes one sheet and is then spent, so a caller
// that needs it again must copy it first.
constexpr double kChainTolerance = 1e-8;

// A curve that belongs to no body: a projection, or one the sheet was trimmed by.
class FreeCurveObject final : public GeometryObject<Morvhost::ICurve> {
 public:
  explicit FreeCurveObject(GeomEdge edge) : GeometryObject("Morvhost.Curve"), m_edge(std::move(edge)) {}
  HRESULT IsLine(VARIANT_BOOL* yes) override { return Answer(yes, m_edge.curve == CurveKind::Line); }
  // Arcs count as circles here; IsClosed tells the two apart, and ReadCurve relies on that pair of
  // answers.
  HRESULT IsCircle(VARIANT_BOOL* yes) override {
    return Answer(yes, m_edge.curve == CurveKind::Circle || m_edge.curve == CurveKind::Arc);
  }
  HRESULT IsEllipse(VARIANT_BOOL* yes) override { return Answer(yes, false); }
  HRESULT IsClosed(VARIANT_BOOL* yes) override { return Answer(yes, m_edge.curve == CurveKind::Circle); }
  HRESULT GetCircleParams(double* values) override {
    if (!values) return E_POINTER;
    // Cleared before the kind is checked, so a line leaves seven zeros along with E_FAIL. For
    // circles the order is centre, axis, radius.
    std::fill(values, values + 7, 0.0);
    if (m_edge.curve != CurveKind::Circle && m_edge.curve != CurveKind::Arc) return E_FAIL;
    const double v[7] = {m_edge.centre.x, m_edge.centre.y, m_edge.centre.z, m_edge.axis.x,
                         m_edge.axis.y,   m_edge.axis.z,   m_edge.radius};
    std::copy(v, v + 7, values);
    return S_OK;
  }
  HRESULT GetEndPoints(double* values) override {
    if (!values) return E_POINTER;
    const double v[6] = {m_edge.start.x, m_edge.start.y, m_edge.start.z, m_edge.end.x, m_edge.end.y, m_edge.end.z};
    std::copy(v, v + 6, values);
    return S_OK;
  }
  HRESULT GetLength(double* length) override {
    if (!length) return E_POINTER;
    *length = m_edge.length;
    return S_OK;
  }

 private:
  static HRESULT Answer(VARIANT_BOOL* yes, bool value) {
    if (!yes) return E_POINTER;
    *yes = VBool(value);
    return S_OK;
  }
  GeomEdge m_edge;
};

// A curve as its interface tells it: a line between its end points or a circle (arc) round its centre.
bool ReadCurve(Morvhost::ICurve* curve, GeomEdge& edge) {
  if (!curve) return false;
  VARIANT_BOOL circle = VARIANT_FALSE, line = VARIANT_FALSE, closed = VARIANT_FALSE;
  double ends[6] = {}, length = 0;
  if (FAILED(curve->IsCircle(&circle)) || FAILED(curve->IsLine(&line)) || FAILED(curve->IsClosed(&closed)) ||
      FAILED(curve->GetEndPoints(ends)) || FAILED(curve->GetLength(&length)))
    return false;
  edge = GeomEdge{};
  edge.start = FromArray(ends);
  edge.end = FromArray(ends + 3);
  edge.length = length;
  if (circle) {
    double c[7] = {};
    if (FAILED(curve->GetCircleParams(c))) return false;
    // A closed circle becomes Circle, an open one Arc. The chaining below depends on this, as it
    // treats a Circle as a whole loop and an Arc as a link between two end points.
    edge.curve = closed ? CurveKind::Circle : CurveKind::Arc;
    edge.centre = FromArray(c);
    edge.axis = FromArray(c + 3);
    edge.radius = c[6];
    return true;
  }
  if (!line) return false;
  edge.curve = CurveKind::Line;
  return true;
}

// A plane surface of the modeller.
class PlaneSurfaceObject final : public GeometryObject<Morvhost::ISurface, Morvhost::IPlaneSurface> {
 public:
  PlaneSurfaceObject(const Vec3& point, const Vec3& normal)
      : GeometryObject("Morvhost.PlaneSurface"), m_point(point), m_normal(normal) {}

  const Vec3& Point() const { return m_point; }
  const Vec3& Normal() const { return m_normal; }

  HRESULT IsPlane(VARIANT_BOOL* yes) override { return Is(true, yes); }
  HRESULT IsCylinder(VARIANT_BOOL* yes) override { return Is(false, yes); }
  HRESULT IsCone(VARIANT_BOOL* yes) override { return Is(false, yes); }
  HRESULT IsSphere(VARIANT_BOOL* yes) override { return Is(false, yes); }
  HRESULT IsTorus(VARIANT_BOOL* yes) override { return Is(false, yes); }
  HRESULT GetPlaneParams(double* values) override {
    if (!values) return E_POINTER;
    // Normal first, then point: the reverse of the order CreatePlaneSurface takes.
    const double v[6] = {m_normal.x, m_normal.y, m_normal.z, m_point.x, m_point.y, m_point.z};
    std::copy(v, v + 6, values);
    // A spent surface still fills in the values but reports E_UNEXPECTED, as Is does.
    return m_spent ? E_UNEXPECTED : S_OK;
  }
  HRESULT GetCylinderParams(double* values) override { return NotThis(values, 7); }
  HRESULT GetConeParams(double* values) override { return NotThis(values, 8); }
  HRESULT GetSphereParams(double* values) override { return NotThis(values, 4); }
  HRESULT GetTorusParams(double* values) override { return NotThis(values, 8); }

  HRESULT Copy(Morvhost::ISurface** copy) override {
    if (!copy) return E_POINTER;
    *copy = nullptr;
    if (m_spent) return E_UNEXPECTED;
    *copy = new PlaneSurfaceObject(m_point, m_normal);
    return S_OK;
  }
  HRESULT CreateTrimmedSheet(long count, Morvhost::ICurve* const* curves, long option, Morvhost::IBody** sheet) override;
  HRESULT CreateAreaObject(long count, IDispatch* const* faces, Morvhost::IAreaObject** area) override;

 private:
  HRESULT Is(bool value, VARIANT_BOOL* yes) {
    if (!yes) return E_POINTER;
    *yes = VBool(value);
    return m_spent ? E_UNEXPECTED : S_OK;
  }
  static HRESULT NotThis(double* values, int n) {
    if (!values) return E_POINTER;
    std::fill(values, values + n, 0.0);
    return E_FAIL;
  }

  Vec3 m_point, m_normal;
  bool m_spent = false;
};

// The enclosed area of a loop in its plane: circles by their radius, chains by the polygon of their end
// points (arcs count as chords).
double LoopArea(const std::vector<GeomEdge>& edges, const GeomLoop& loop, const Vec3& normal) {
  if (loop.edges.size() == 1 && edges[loop.edges[0] - 1].curve == CurveKind::Circle) {
    const double r = edges[loop.edges[0] - 1].radius;
    return std::numbers::pi * r * r;
  }
  Vec3 sum;
  for (int id : loop.edges) {
    const GeomEdge& e = edges[id - 1];
    sum = Plus(sum, Cross(e.start, e.end));
  }
  return std::abs(Dot(sum, normal)) / 2;
}

// The first point sets both corners, so the box does not take in the origin by way of its default
// values. The caller keeps the flag over all the points of one body.
void Extend(GeomBody& b, const Vec3& p, bool& first) {
  if (first) {
    b.boxMin = b.boxMax = p;
    first = false;
    return;
  }
  b.boxMin = {std::min(b.boxMin.x, p.x), std::min(b.boxMin.y, p.y), std::min(b.boxMin.z, p.z)};
  b.boxMax = {std::max(b.boxMax.x, p.x), std::max(b.boxMax.y, p.y), std::max(b.boxMax.z, p.z)};
}

HRESULT PlaneSurfaceObject::CreateTrimmedSheet(long count, Morvhost::ICurve* const* curves, long option,
                                              Morvhost::IBody** sheet) {
  if (!sheet) return E_POINTER;
  *sheet = nullptr;
  if (m_spent) return E_UNEXPECTED;
  // Only option 0 is accepted. A null entry among the curves also ends in E_INVALIDARG, by way of
  // ReadCurve.
  if (count <= 0 || !curves || option != 0) return E_INVALIDARG;
  GeomBody body;
  body.name = "Sheet";
  body.sheet = true;
  for (long i = 0; i < count; ++i) {
    GeomEdge e;
    if (!ReadCurve(curves[i], e)) return E_INVALIDARG;
    // Ids run from 1 in the order given, which keeps id - 1 a valid index for LoopArea.
    e.id = static_cast<int>(i) + 1;
    body.edges.push_back(e);
  }
  // Chain the curves into loops, each in the order met.
  std::vector<bool> used(body.edges.size(), false);
  std::vector<GeomLoop> loops;
  for (size_t i = 0; i < body.edges.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    GeomLoop loop;
    // Which loop is the outer one is known only after all areas have been compared.
    loop.outer = false;
    loop.edges.push_back(body.edges[i].id);
    if (body.edges[i].curve != CurveKind::Circle) {
      const Vec3 start = body.edges[i].start;
      Vec3 free = body.edges[i].end;
      // Grows the chain from its free end until that meets the start again, within
      // kChainTolerance. A curve whose own ends meet forms a loop by itself.
      while (!Near(free, start, kChainTolerance)) {
        bool found = false;
        for (size_t j = 0; j < body.edges.size() && !found; ++j) {
          if (used[j] || body.edges[j].curve == CurveKind::Circle) continue;
          GeomEdge& next = body.edges[j];
          // Curves may come in either direction. One that ends at the free end is turned round in
          // the stored edge itself, so the finished loop runs head to tail as LoopArea needs.
          if (Near(next.end, free, kChainTolerance)) std::swap(next.start, next.end);
          if (!Near(next.start, free, kChainTolerance)) continue;
          used[j] = found = true;
          loop.edges.push_back(next.id);
          free = next.end;
        }
        // A chain that cannot be closed fails the whole call; the surface is not spent and can be
        // tried again.
        if (!found) return E_INVALIDARG;
      }
    }
    loops.push_back(loop);
  }
  size_t outer = 0;
  std::vector<double> areas;
  for (size_t i = 0; i < loops.size(); ++i) {
    areas.push_back(LoopArea(body.edges, loops[i], m_normal));
    // The largest loop is the outer one; on equal areas the earlier loop stays.
    if (areas[i] > areas[outer]) outer = i;
  }
  loops[outer].outer = true;
  GeomFace face;
  face.id = 1;
  face.surface = SurfaceKind::Plane;
  face.normal = m_normal;
  face.origin = m_point;
  face.area = areas[outer];
  // Every other loop is taken as a hole. A 10 by 10 square with one circle of radius 1 leaves 100
  // - 3.14 = 96.86.
  for (size_t i = 0; i < loops.size(); ++i)
    if (i != outer) face.area -= areas[i];
  face.area = std::max(face.area, 0.0);
  face.loops = loops;
  body.area = face.area;
  bool first = true;
  for (const auto& e : body.edges) {
    if (e.curve == CurveKind::Circle) {
      // The floor on the length keeps a zero axis from dividing by zero; such a circle then
      // spreads by its full radius in all three directions.
      const Vec3 axis = Times(e.axis, 1 / std::max(Norm(e.axis), 1e-300));
      // A circle reaches r * sqrt(1 - a * a) along a coordinate direction, where a is that
      // component of the unit axis. With the axis along z it spreads by r in x and y and by 0 in
      // z. The inner max absorbs rounding that would put a negative number under the root.
      const double spread[3] = {e.radius * std::sqrt(std::max(0.0, 1 - axis.x * axis.x)),
                                e.radius * std::sqrt(std::max(0.0, 1 - axis.y * axis.y)),
                                e.radius * std::sqrt(std::max(0.0, 1 - axis.z * axis.z))};
      Extend(body, Minus(e.centre, {spread[0], spread[1], spread[2]}), first);
      Extend(body, Plus(e.centre, {spread[0], spread[1], spread[2]}), first);
    } else {
      Extend(body, e.start, first);
      Extend(body, e.end, first);
    }
  }
  body.faces.push_back(face);
  // Set only once the sheet is certain to be made, so none of the refusals above use the surface
  // up.
  m_spent = true;
  *sheet = BodyObject::MakeTemporary(std::move(body));
  return S_OK;
}

// The measured area of faces: their total, and the centre of their boxes.
class AreaObject final : public GeometryObject<Morvhost::IAreaObject> {
 public:
  AreaObject(double area, const Vec3& centre) : GeometryObject("Morvhost.AreaObject"), m_area(area), m_centre(centre) {}
  HRESULT GetProperties(double factor, double* values) override {
    if (!values) return E_POINTER;
    // The caller's array must have room for 12 values. Only the first four are filled, centre and
    // then scaled area; the others stay zero.
    std::fill(values, values + 12, 0.0);
    if (!std::isfinite(factor)) return E_INVALIDARG;
    values[0] = m_centre.x;
    values[1] = m_centre.y;
    values[2] = m_centre.z;
    values[3] = m_area * factor;
    return S_OK;
  }

 private:
  double m_area;
  Vec3 m_centre;
};

// Measures through the face interface and does not spend the surface. One entry that is no face,
// or that cannot give its area or box, fails the whole call.
HRESULT PlaneSurfaceObject::CreateAreaObject(long count, IDispatch* const* faces, Morvhost::IAreaObject** area) {
  if (!area) return E_POINTER;
  *area = nullptr;
  if (m_spent) return E_UNEXPECTED;
  if (count <= 0 || !faces) return E_INVALIDARG;
  double total = 0;
  Vec3 lo, hi;
  for (long i = 0; i < count; ++i) {
    CComQIPtr<Morvhost::IFace2> face(faces[i]);
    double a = 0, box[6] = {};
    if (!face || FAILED(face->GetArea(&a)) || FAILED(face->GetBox(box))) return E_INVALIDARG;
    total += a;
    // The first box starts the range, so the default corners play no part. Boxes spanning 0 to 2
    // and 4 to 10 in x join to 0 to 10 and give a centre of 5, whatever the areas of the faces.
    if (i == 0) {
      lo = FromArray(box);
      hi = FromArray(box + 3);
    } else {
      lo = {std::min(lo.x, box[0]), std::min(lo.y, box[1]), std::min(lo.z, box[2])};
      hi = {std::max(hi.x, box[3]), std::max(hi.y, box[4]), std::max(hi.z, box[5])};
    }
  }
  *area = new AreaObject(total, Times(Plus(lo, hi), 0.5));
  return S_OK;
}

// The bodies of a VT_DISPATCH or VT_ARRAY|VT_DISPATCH value.
std::vector<CComPtr<Morvhost::IBody>> CutPathBodiesOf(const VARIANT& value) {
  std::vector<CComPtr<Morvhost::IBody>> out;
  auto take = [&](IDispatch* d) {
    CComQIPtr<Morvhost::IBody> body(d);
    if (body) out.push_back(CComPtr<Morvhost::IBody>(body.p));
  };
  if (value.vt == VT_DISPATCH) {
    take(value.pdispVal);
  } else if (value.vt == (VT_ARRAY | VT_DISPATCH) && value.parray) {
    // These starting bounds make the loop run zero times if the bounds cannot be read.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(value.parray, 1, &lower);
    SafeArrayGetUBound(value.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      CComPtr<IDispatch> item;
      if (SUCCEEDED(SafeArrayGetElement(value.parray, &i, &item))) take(item);
    }
  }
  return out;
}

HRESULT MakeLongArray(const std::vector<long>& values, VARIANT* out) {
  VariantInit(out);
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
    // VT_I4 elements are four bytes wide, while long is wider on some platforms, so each value
    // goes through an int32_t of the exact size.
    int32_t v = static_cast<int32_t>(values[static_cast<size_t>(i)]);
    SafeArrayPutElement(array, &i, &v);
  }
  out->vt = VT_ARRAY | VT_I4;
  out->parray = array;
  return S_OK;
}

}  // namespace

HRESULT ModellerObject::CreatePlaneSurface(const double* values, Morvhost::ISurface** surface) {
  if (!surface) return E_POINTER;
  *surface = nullptr;
  if (!values) return E_POINTER;
  const Vec3 point = FromArray(values), normal = FromArray(values + 3);
  const double n = Norm(normal);
  // Written as a negated comparison so that a NaN length is refused too; infinity needs the second
  // test. Dividing by n below gives the unit normal that the distance and area sums here rely on.
  if (!(n > 1e-12) || !std::isfinite(n)) return E_INVALIDARG;
  *surface = new PlaneSurfaceObject(point, Times(normal, 1 / n));
  return S_OK;
}

// The three arrays run in parallel, one entry per edge: the edge, its loop number and 1 for an
// outer loop. Loop numbers start at 0 and carry on from body to body. Status stays 1, with S_OK
// and empty variants, when no body has a plane face towards the direction.
HRESULT ModellerObject::GetOutline(VARIANT bodies, const double* direction, double tolerance, long* status,
                                   VARIANT* edges, VARIANT* loops, VARIANT* outer, long* count) {
  if (!status || !edges || !loops || !outer || !count || !direction) return E_POINTER;
  *status = 1;
  *count = 0;
  VariantInit(edges);
  VariantInit(loops);
  VariantInit(outer);
  Vec3 d = FromArray(direction);
  if (!(Norm(d) > 1e-12)) return E_INVALIDARG;
  d = Times(d, 1 / Norm(d));
  std::vector<IDispatch*> found;
  std::vector<long> loopOf, outerOf;
  long loopNumber = 0;
  bool answered = false;
  for (const auto& item : CutPathBodiesOf(bodies)) {
    // Works on the description behind the body, so a body of another class, or one whose data is
    // gone, is passed over.
    auto* body = dynamic_cast<BodyObject*>(item.p);
    GeomBody* b = body ? body->Data() : nullptr;
    if (!b) continue;
    const GeomFace* facing = nullptr;
    // Among the plane faces whose normal matches the direction, the one lying furthest along it
    // wins. With the direction along z and such faces at z = 0 and z = 5, the second is used.
    for (const auto& f : b->faces)
      if (f.surface == SurfaceKind::Plane && Dot(f.normal, d) > 1 - 1e-9 &&
          (!facing || Dot(f.origin, d) > Dot(facing->origin, d)))
        facing = &f;
    if (!facing) continue;
    answered = true;
    std::vector<int> taken;
    auto addLoop = [&](const std::vector<int>& ids, bool isOuter) {
      bool any = false;
      for (int id : ids) {
        const GeomEdge* e = FindEdge(*b, id);
        // Leaves out edges shorter than the tolerance and edges already taken for this body. A
        // hole's rim that is also a loop of the facing face is thus listed once, though the pass
        // over through faces finds it again.
        if (!e || e->length < tolerance || std::find(taken.begin(), taken.end(), id) != taken.end()) continue;
        taken.push_back(id);
        found.push_back(static_cast<IDispatch*>(body->Edge(id)));
        loopOf.push_back(loopNumber);
        outerOf.push_back(isOuter ? 1 : 0);
        any = true;
      }
      // The number moves on only when the loop gave at least one edge, so loop numbers have no
      // gaps.
      if (any) ++loopNumber;
    };
    for (const auto& l : facing->loops) addLoop(l.edges, l.outer);
    // A face running through the body along the direction leaves a hole in the outline: its rim on the
    // facing side.
    for (const auto& f : b->faces) {
      // The absolute value accepts faces whose stored normal points either way along the
      // direction.
      if (!f.through || f.surface == SurfaceKind::Plane || std::abs(Dot(f.normal, d)) < 1 - 1e-9) continue;
      int rim = 0;
      double best = 0;
      for (const auto& l : f.loops)
        for (int id : l.edges) {
          const GeomEdge* e = FindEdge(*b, id);
          // Keeps the edge whose centre lies furthest along the direction. Rim 0 means none found
          // yet, so the first edge is taken even if its value is below the starting 0.
          if (e && (!rim || Dot(e->centre, d) > best)) {
            rim = id;
            best = Dot(e->centre, d);
          }
        }
      if (rim) addLoop({rim}, false);
    }
  }
  if (!answered) return S_OK;
  *status = 0;
  *count = static_cast<long>(found.size());
  HRESULT hr = MakeDispatchArray(found, edges);
  if (SUCCEEDED(hr)) hr = MakeLongArray(loopOf, loops);
  if (SUCCEEDED(hr)) hr = MakeLongArray(outerOf, outer);
  return hr;
}

HRESULT ModellerObject::ProjectCurve(Morvhost::ICurve* curve, Morvhost::ISurface* plane, const double* direction,
                                     Morvhost::ICurve** projected) {
  if (!projected) return E_POINTER;
  *projected = nullptr;
  if (!direction) return E_POINTER;
  auto* surface = dynamic_cast<PlaneSurfaceObject*>(plane);
  GeomEdge e;
  if (!surface || !ReadCurve(curve, e)) return E_INVALIDARG;
  const Vec3 d = FromArray(direction);
  const Vec3& n = surface->Normal();
  const double along = Dot(d, n);
  // A direction lying in the plane never meets it, and the division below would blow up.
  if (std::abs(along) < 1e-12) return E_INVALIDARG;
  // Slides the point along the direction until it lies in the plane. The direction need not be a
  // unit vector: for the plane z = 0, direction (0, 0, -2) and a point at z = 3, the factor is 3 /
  // -2 = -1.5 and z becomes 3 - 3 = 0.
  auto onto = [&](const Vec3& p) { return Minus(p, Times(d, Dot(Minus(p, surface->Point()), n) / along)); };
  e.start = onto(e.start);
  e.end = onto(e.end);
  if (e.curve == CurveKind::Line) {
    e.length = Norm(Minus(e.end, e.start));
  } else {
    e.centre = onto(e.centre);
    e.axis = n;
  }
  *projected = new FreeCurveObject(e);
  return S_OK;
}

HRESULT ModellerObject::TrimCurveByRays(Morvhost::ICurve* curve, Morvhost::IRay* first, Morvhost::IRay* second,
                                        Morvhost::ICurve** trimmed) {
  if (!trimmed) return E_POINTER;
  *trimmed = nullptr;
  GeomEdge e;
  double from[6] = {}, along[6] = {};
  if (!first || !second || FAILED(first->GetRecord(from)) || FAILED(second->GetRecord(along)) ||
      !ReadCurve(curve, e) || e.curve == CurveKind::Arc)
    return E_INVALIDARG;
  // Only the origin of the first ray and the direction of the second are used: together they set a
  // plane, and what lies ahead of it is kept.
  const Vec3 origin = FromArray(from), d = FromArray(along + 3);
  auto ahead = [&](const Vec3& p) { return Dot(Minus(p, origin), d); };
  if (e.curve == CurveKind::Circle) {
    // A circle is kept or dropped whole by the side its centre lies on; it is not cut into an arc.
    if (ahead(e.centre) < 0) return S_FALSE;
  } else {
    const double a = ahead(e.start), b = ahead(e.end);
    if (a < 0 && b < 0) return S_FALSE;
    if (a < 0 || b < 0) {
      // The signed distances give the crossing point: with a = -1 and b = 3 the fraction is -1 /
      // -4 = 0.25, so the start moves a quarter of the way along. The signs differ here, so a - b
      // cannot be zero.
      const Vec3 cut = Plus(e.start, Times(Minus(e.end, e.start), a / (a - b)));
      (a < 0 ? e.start : e.end) = cut;
      e.length = Norm(Minus(e.end, e.start));
    }
    // S_FALSE with a null curve means nothing is left; a remnant shorter than the chaining
    // tolerance counts as nothing.
    if (e.length < kChainTolerance) return S_FALSE;
  }
  *trimmed = new FreeCurveObject(e);
  return S_OK;
}

HRESULT MakeCurvesBody(long count, Morvhost::ICurve* const* curves, IDispatch** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (count < 0 || (count > 0 && !curves)) return E_INVALIDARG;
  GeomBody body;
  body.name = "Curves";
  body.sheet = true;
  bool first = true;
  for (long i = 0; i < count; ++i) {
    // Null entries are skipped here, which is why ids come from the edges stored so far and not
    // from i.
    if (!curves[i]) continue;
    GeomEdge e;
    if (!ReadCurve(curves[i], e)) return E_INVALIDARG;
    e.id = static_cast<int>(body.edges.size()) + 1;
    if (e.curve == CurveKind::Circle || e.curve == CurveKind::Arc) {
      // The box takes the full radius in all directions, for arcs too, so it encloses the curve
      // whatever its axis but may be larger than needed.
      const double r = e.radius;
      Extend(body, Minus(e.centre, {r, r, r}), first);
      Extend(body, Plus(e.centre, {r, r, r}), first);
    } else {
      Extend(body, e.start, first);
      Extend(body, e.end, first);
    }
    body.edges.push_back(e);
  }
  // No curves, or only null ones, is no error: the answer is S_FALSE with a null result, so a
  // caller must test more than SUCCEEDED.
  if (body.edges.empty()) return S_FALSE;
  Morvhost::IBody* made = BodyObject::MakeTemporary(std::move(body));
  *result = made;
  return S_OK;
}

}  // namespace host
