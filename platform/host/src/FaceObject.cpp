// A face of a host body (see FaceObject.h).
#include "FaceObject.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "FeatureObject.h"
#include "GeometryVectorMath.h"
#include "ObjectPool.h"
#include "SurfaceObject.h"

namespace host {

namespace {

// Face objects side by side in blocks of their own (ObjectPool). A body's faces are made together and
// walked together (a measure of all faces, a selection), and made among the other allocations each face
// brings a walk over 50,000 of them touched a page for every few faces: its time grew faster than the faces.
// Each place takes two cache lines: a measure reads the first (the table pointers, the count, the body and
// key) and nothing of a neighbour; at 152 bytes a face side by side straddled its lines, and every
// reference counted could miss twice. 256 faces a block at first (32 KiB: a small part's faces), huge pages
// past the first 2,048.
using FacePool = Morvhost::ObjectPool<sizeof(FaceObject), 256, 8>;
static_assert(sizeof(FacePool::Slot) == 2 * FacePool::kLine, "a face object takes two cache lines");

FacePool& Faces() {
  static FacePool* pool = new FacePool;  // never destroyed: faces may outlive static destruction
  return *pool;
}

}  // namespace

void* FaceObject::operator new(size_t size) {
  if (size != sizeof(FaceObject)) return ::operator new(size);
  return Faces().Take();
}

void FaceObject::operator delete(void* place, size_t size) {
  if (size != sizeof(FaceObject)) return ::operator delete(place);
  Faces().Give(place);
}

FaceObject::FaceObject(BodyObject* body, int id)
    : GeometryObjectWith("Morvhost.Face", body, id) {
  SetEntity(body->Doc(), body->PartKey("face", std::to_string(id)), 2);
}

// Out of the body's stable children before the lead gives the body back.
FaceObject::~FaceObject() { Body()->ForgetChild(MakeChildKey('F', Id()), Unknown()); }

const GeomFace* FaceObject::Data(HRESULT& hr) {
  TallyGeometryQuery();
  GeomBody* b = Body()->Data();
  if (!b) {
    hr = Body()->Unavailable();
    return nullptr;
  }
  const GeomFace* f = FindFace(*b, Id());
  hr = f ? S_OK : E_FAIL;
  return f;
}

std::vector<int> FaceObject::EdgeIds(const GeomFace& face) const {
  std::vector<int> ids;
  for (const auto& l : face.loops)
    for (int e : l.edges)
      if (std::find(ids.begin(), ids.end(), e) == ids.end()) ids.push_back(e);
  return ids;
}

std::vector<const GeomFeature*> FaceObject::Features() {
  std::vector<const GeomFeature*> out;
  GeometryState* state = Body()->State();
  if (Body()->IsTemporary() || !state || !state->Data()) return out;
  std::vector<GeomFeature*> all;
  CollectFeatures(state->Data()->features, false, all);
  for (const GeomFeature* f : all)
    for (const auto& r : f->faces)
      if (r.body == Body()->Name() && r.face == Id()) {
        out.push_back(f);
        break;
      }
  return out;
}

namespace {

// How far a circle of `edge` reaches from its centre along x, y and z. An edge written without its axis
// keeps the radius in every direction.
Vec3 CircleSpread(const GeomEdge& edge) {
  const double n = vecmath::Norm(edge.axis);
  if (n <= 0) return {edge.radius, edge.radius, edge.radius};
  const Vec3 a = vecmath::Times(edge.axis, 1 / n);
  auto reach = [&](double c) { return edge.radius * std::sqrt(std::max(0.0, 1 - c * c)); };
  return {reach(a.x), reach(a.y), reach(a.z)};
}

}  // namespace

#define FACE_OR_FAIL(f)          \
  HRESULT hr_ = S_OK;            \
  const GeomFace* f = Data(hr_); \
  if (!f) return hr_;

HRESULT FaceObject::GetBody(Morvhost::IBody** body) {
  if (!body) return E_POINTER;
  *body = nullptr;
  FACE_OR_FAIL(f);
  (void)f;
  *body = Body();
  Body()->AddRef();
  return S_OK;
}

HRESULT FaceObject::GetFeatureCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  FACE_OR_FAIL(f);
  (void)f;
  *count = static_cast<long>(Features().size());
  return S_OK;
}

HRESULT FaceObject::GetFeatures(VARIANT* features) {
  if (features) VariantInit(features);
  FACE_OR_FAIL(f);
  (void)f;
  std::vector<IDispatch*> items;
  for (const GeomFeature* feature : Features())
    items.push_back(static_cast<Morvhost::IFeature*>(FeatureObject::ForId(Body()->SharedState(), feature->id)));
  return MakeDispatchArray(items, features);
}

HRESULT FaceObject::GetLoopCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  FACE_OR_FAIL(f);
  *count = static_cast<long>(f->loops.size());
  return S_OK;
}

HRESULT FaceObject::GetLoops(VARIANT* loops) {
  if (loops) VariantInit(loops);
  FACE_OR_FAIL(f);
  std::vector<IDispatch*> items;
  for (size_t i = 0; i < f->loops.size(); ++i) items.push_back(Body()->Loop(Id(), static_cast<int>(i)));
  return MakeDispatchArray(items, loops);
}

HRESULT FaceObject::GetFirstLoop(Morvhost::ILoop2** loop) {
  if (!loop) return E_POINTER;
  *loop = nullptr;
  FACE_OR_FAIL(f);
  if (f->loops.empty()) return S_FALSE;
  *loop = Body()->Loop(Id(), 0);
  return S_OK;
}

HRESULT FaceObject::GetEdgeCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  FACE_OR_FAIL(f);
  *count = static_cast<long>(EdgeIds(*f).size());
  return S_OK;
}

HRESULT FaceObject::GetEdges(VARIANT* edges) {
  if (edges) VariantInit(edges);
  FACE_OR_FAIL(f);
  std::vector<IDispatch*> items;
  for (int id : EdgeIds(*f))
    if (auto* e = Body()->Edge(id)) items.push_back(e);
  return MakeDispatchArray(items, edges);
}

HRESULT FaceObject::GetNextFace(Morvhost::IFace2** next) {
  if (!next) return E_POINTER;
  *next = nullptr;
  FACE_OR_FAIL(f);
  const GeomBody* b = Body()->Data();
  for (size_t i = 0; i + 1 < b->faces.size(); ++i)
    if (&b->faces[i] == f) {
      *next = Body()->Face(b->faces[i + 1].id);
      return S_OK;
    }
  return S_FALSE;
}

bool FaceObject::AreaIn(const GeomBody* body, double& area) const {
  TallyGeometryQuery();
  if (!body) return false;
  // A face of a large part lies in a record of its own, read for 8 bytes: the area kept here against the
  // version of the faces it came from saves that read while nothing changed them.
  const uint64_t version = body->faces.Version();
  if (m_lead.areaVersion != 0 && m_lead.areaVersion == version) {
    area = m_lead.area;
    return true;
  }
  const GeomFace* f = FindFace(*body, Id());
  if (!f) return false;
  area = m_lead.area = f->area;
  m_lead.areaVersion = version <= UINT32_MAX ? static_cast<uint32_t>(version) : 0;
  return true;
}

HRESULT FaceObject::GetArea(double* area) {
  if (!area) return E_POINTER;
  *area = 0;
  FACE_OR_FAIL(f);
  *area = f->area;
  return S_OK;
}

HRESULT FaceObject::Normal(double* xyz) {
  if (!xyz) return E_POINTER;
  std::fill(xyz, xyz + 3, 0.0);
  FACE_OR_FAIL(f);
  xyz[0] = f->normal.x;
  xyz[1] = f->normal.y;
  xyz[2] = f->normal.z;
  return S_OK;
}

HRESULT FaceObject::GetSurface(Morvhost::ISurface** surface) {
  if (!surface) return E_POINTER;
  *surface = nullptr;
  FACE_OR_FAIL(f);
  (void)f;
  IUnknown* u = Body()->Child(MakeChildKey('S', Id()),
                              [&]() -> IUnknown* { return (new SurfaceObject(Body(), Id()))->Unknown(); });
  *surface = static_cast<Morvhost::ISurface*>(u);
  return S_OK;
}

// The box of the face's edges; a face without edges takes the body's box.
HRESULT FaceObject::GetBox(double* box) {
  if (!box) return E_POINTER;
  std::fill(box, box + 6, 0.0);
  FACE_OR_FAIL(f);
  const GeomBody* b = Body()->Data();
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  auto take = [&](const Vec3& p) {
    const double v[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], v[k]);
      hi[k] = std::max(hi[k], v[k]);
    }
  };
  bool any = false;
  for (int id : EdgeIds(*f))
    if (const GeomEdge* e = FindEdge(*b, id)) {
      any = true;
      if (e->curve == CurveKind::Circle || e->curve == CurveKind::Arc) {
        // A circle reaches radius * sin(angle to the axis) along each direction: nothing along its
        // own axis. Taking the radius in all three directions gave a flat face with holes the
        // holes' size as a thickness.
        const Vec3 spread = CircleSpread(*e);
        take({e->centre.x - spread.x, e->centre.y - spread.y, e->centre.z - spread.z});
        take({e->centre.x + spread.x, e->centre.y + spread.y, e->centre.z + spread.z});
      } else {
        take(e->start);
        take(e->end);
      }
    }
  if (!any) {
    take(b->boxMin);
    take(b->boxMax);
  }
  for (int k = 0; k < 3; ++k) {
    box[k] = lo[k];
    box[3 + k] = hi[k];
  }
  return S_OK;
}

HRESULT FaceObject::GetFaceKind(long* kind) {
  if (!kind) return E_POINTER;
  *kind = 0;
  FACE_OR_FAIL(f);
  // The host's face type codes: 2 a planar face, 1 any other surface.
  *kind = f->surface == SurfaceKind::Plane ? 2 : 1;
  return S_OK;
}

HRESULT FaceObject::IsSame(Morvhost::IFace2* other, VARIANT_BOOL* same) {
  if (!same) return E_POINTER;
  *same = VARIANT_FALSE;
  auto* o = dynamic_cast<FaceObject*>(other);
  if (!o) return S_OK;
  // Distinct proxies of one face are the same entity; so are the faces of two views of one document body.
  bool sameBody = o->Body() == Body() ||
                  (!Body()->IsTemporary() && !o->Body()->IsTemporary() && Body()->Name() == o->Body()->Name() &&
                   Body()->State() == o->Body()->State());
  *same = VBool(sameBody && o->Id() == Id());
  return S_OK;
}

HRESULT FaceObject::GetId(long* id) {
  if (!id) return E_POINTER;
  *id = Id();
  return S_OK;
}

namespace {

// The shared one: the sources that open vecmath see it under the same name.
using vecmath::Cross;
Vec3 Unit(const Vec3& a) {
  double n = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return n > 0 ? Vec3{a.x / n, a.y / n, a.z / n} : Vec3{};
}

// The corners of a loop of straight edges in order, chaining each edge to the next by shared end points.
bool LoopPolygon(const GeomBody& body, const GeomLoop& loop, std::vector<Vec3>& corners) {
  std::vector<const GeomEdge*> edges;
  for (int id : loop.edges) {
    const GeomEdge* e = FindEdge(body, id);
    if (!e || e->curve != CurveKind::Line) return false;
    edges.push_back(e);
  }
  if (edges.size() < 3) return false;
  std::vector<bool> used(edges.size(), false);
  corners = {edges[0]->start};
  Vec3 at = edges[0]->end;
  used[0] = true;
  for (size_t n = 1; n < edges.size(); ++n) {
    bool found = false;
    for (size_t i = 0; i < edges.size() && !found; ++i) {
      if (used[i]) continue;
      if (edges[i]->start == at || edges[i]->end == at) {
        corners.push_back(at);
        at = edges[i]->start == at ? edges[i]->end : edges[i]->start;
        used[i] = found = true;
      }
    }
    if (!found) return false;
  }
  return at == corners.front();
}

void Put(std::vector<float>& out, const Vec3& a, const Vec3& b, const Vec3& c) {
  for (const Vec3* p : {&a, &b, &c}) {
    out.push_back(static_cast<float>(p->x));
    out.push_back(static_cast<float>(p->y));
    out.push_back(static_cast<float>(p->z));
  }
}

}  // namespace

HRESULT FaceObject::GetTessTriangles(VARIANT* triangles) {
  if (!triangles) return E_POINTER;
  VariantInit(triangles);
  FACE_OR_FAIL(f);
  const GeomBody& b = *Body()->Data();
  std::vector<float> values;
  if (f->surface == SurfaceKind::Plane && f->loops.size() == 1) {
    std::vector<Vec3> corners;
    if (LoopPolygon(b, f->loops[0], corners))
      for (size_t i = 1; i + 1 < corners.size(); ++i) Put(values, corners[0], corners[i], corners[i + 1]);
  } else if (f->surface == SurfaceKind::Cylinder && f->loops.size() == 2) {
    const GeomEdge* e1 = f->loops[0].edges.size() == 1 ? FindEdge(b, f->loops[0].edges[0]) : nullptr;
    const GeomEdge* e2 = f->loops[1].edges.size() == 1 ? FindEdge(b, f->loops[1].edges[0]) : nullptr;
    if (e1 && e2 && e1->curve == CurveKind::Circle && e2->curve == CurveKind::Circle) {
      Vec3 axis = Unit(e1->axis);
      Vec3 ref = std::fabs(axis.z) > 0.9 ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
      Vec3 u = Unit(Cross(ref, axis)), v = Cross(axis, u);
      const int segments = 24;
      auto at = [&](const GeomEdge* e, int i) {
        double t = 2 * 3.141592653589793 * i / segments, c = std::cos(t) * e->radius, s = std::sin(t) * e->radius;
        return Vec3{e->centre.x + c * u.x + s * v.x, e->centre.y + c * u.y + s * v.y, e->centre.z + c * u.z + s * v.z};
      };
      for (int i = 0; i < segments; ++i) {
        Put(values, at(e1, i), at(e1, i + 1), at(e2, i + 1));
        Put(values, at(e1, i), at(e2, i + 1), at(e2, i));
      }
    }
  }
  if (values.empty()) return S_FALSE;
  SAFEARRAY* array = SafeArrayCreateVector(VT_R4, 0, static_cast<ULONG>(values.size()));
  if (!array) return E_OUTOFMEMORY;
  void* data = nullptr;
  SafeArrayAccessData(array, &data);
  std::copy(values.begin(), values.end(), static_cast<float*>(data));
  SafeArrayUnaccessData(array);
  triangles->vt = VT_ARRAY | VT_R4;
  triangles->parray = array;
  return S_OK;
}

HRESULT FaceObject::GetMinimumDistance(Morvhost::IFace2* other, double* distance, double* pointHere,
                                       double* pointThere, long* status) {
  if (!distance || !pointHere || !pointThere || !status) return E_POINTER;
  *distance = 0;
  *status = -1;
  std::fill(pointHere, pointHere + 3, 0.0);
  std::fill(pointThere, pointThere + 3, 0.0);
  if (!other) return E_INVALIDARG;
  double a[6], b[6];
  HRESULT hr = GetBox(a);
  if (FAILED(hr)) return hr;
  hr = other->GetBox(b);
  if (FAILED(hr)) return hr;
  // Per direction: the gap between the two intervals, and a point of each at the gap's ends.
  double sum = 0;
  for (int k = 0; k < 3; ++k) {
    double lo = std::max(a[k], b[k]), hi = std::min(a[3 + k], b[3 + k]);
    if (lo <= hi) {
      pointHere[k] = pointThere[k] = (lo + hi) / 2;
    } else if (a[3 + k] < b[k]) {
      pointHere[k] = a[3 + k];
      pointThere[k] = b[k];
    } else {
      pointHere[k] = a[k];
      pointThere[k] = b[3 + k];
    }
    double gap = pointThere[k] - pointHere[k];
    sum += gap * gap;
  }
  *distance = std::sqrt(sum);
  *status = 0;
  return S_OK;
}

HRESULT FaceObject::GetEntityList(long, VARIANT* entities) { return GetEdges(entities); }

}  // namespace host
