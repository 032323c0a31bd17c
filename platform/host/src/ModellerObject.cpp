// The host's modeller (see ModellerObject.h).
#include "ModellerObject.h"

#include <algorithm>
#include <cstring>

#include "BodyObject.h"
#include "FaceObject.h"
#include "SimpleModeller.h"
#include "host/ModelGeometryXml.h"

namespace host {

namespace {

// Reads exactly `size` bytes, going on after short reads; false at an early end or a failure.
bool ReadFully(IStream* stream, void* buffer, ULONG size) {
  // IStream may succeed with fewer bytes than asked, so the pointer and the remaining size move on
  // by what came. A size of 0 answers true without touching the stream.
  auto* p = static_cast<char*>(buffer);
  while (size > 0) {
    ULONG got = 0;
    HRESULT hr = stream->Read(p, size, &got);
    // A success that brings no bytes is the end of the stream; without this test the loop would
    // never finish.
    if (FAILED(hr) || got == 0) return false;
    p += got;
    size -= got;
  }
  return true;
}

}  // namespace

// Values that make no box are answered with S_FALSE, a success code, and a null body, so a caller
// that tests only for failure must still check the pointer. The cylinder call works the same way.
HRESULT ModellerObject::CreateBodyFromBox(const double* values, Morvhost::IBody** body) {
  if (!body) return E_POINTER;
  *body = nullptr;
  if (!values) return E_POINTER;
  GeomBody b;
  if (!MakeBoxBody(values, b)) return S_FALSE;
  b.solid = NewSolidIdentity();
  *body = BodyObject::MakeTemporary(std::move(b));
  return S_OK;
}

HRESULT ModellerObject::CreateBodyFromCyl(const double* values, Morvhost::IBody** body) {
  if (!body) return E_POINTER;
  *body = nullptr;
  if (!values) return E_POINTER;
  GeomBody b;
  if (!MakeCylinderBody(values, b)) return S_FALSE;
  b.solid = NewSolidIdentity();
  *body = BodyObject::MakeTemporary(std::move(b));
  return S_OK;
}

HRESULT ModellerObject::CreateBodyFromMeasures(double volume, double area, const double* box, Morvhost::IBody** body) {
  if (!body) return E_POINTER;
  *body = nullptr;
  if (!box) return E_POINTER;
  // The form !(x >= 0) also refuses a NaN volume or area, which x < 0 would let through. Equal
  // corners pass, so a flat box is allowed.
  if (!(volume >= 0) || !(area >= 0) || box[0] > box[3] || box[1] > box[4] || box[2] > box[5]) return E_INVALIDARG;
  GeomBody b;
  b.name = "Body";
  b.volume = volume;
  b.area = area;
  b.boxMin = {box[0], box[1], box[2]};
  b.boxMax = {box[3], box[4], box[5]};
  b.solid = NewSolidIdentity();
  *body = BodyObject::MakeTemporary(std::move(b));
  return S_OK;
}

// A sheet of the given faces: their areas add up, the box spans theirs; edges and loops come along.
HRESULT ModellerObject::CreateBodyFromFaces(long count, Morvhost::IFace2* const* faces, long option,
                                           Morvhost::IBody** body) {
  if (!body) return E_POINTER;
  *body = nullptr;
  if (count <= 0 || !faces) return S_FALSE;
  if (option != 1 && option != 2) return E_INVALIDARG;
  GeomBody sheet;
  sheet.name = "Sheet";
  sheet.sheet = true;
  bool first = true;
  int nextId = 1;
  for (long i = 0; i < count; ++i) {
    // Only this host's own face objects are taken, and a null entry fails the cast too. One bad
    // entry ends the call with the body still null, since it is handed over only after the loop.
    auto* face = dynamic_cast<FaceObject*>(faces[i]);
    if (!face) return E_INVALIDARG;
    GeomBody* source = face->Body()->Data();
    const GeomFace* f = source ? FindFace(*source, face->Id()) : nullptr;
    // Without a source the body itself cannot be reached and supplies its own error; a source that
    // lacks this face id gives E_FAIL.
    if (!f) return source ? E_FAIL : face->Body()->Unavailable();
    GeomFace copy = *f;
    // Faces may come from different bodies whose ids clash, so they are numbered afresh from 1 in
    // the order given.
    copy.id = nextId++;
    for (auto& loop : copy.loops)
      for (int& e : loop.edges) {
        // Each loop entry gets its own edge copy, so an edge shared by two faces appears twice:
        // two faces with one loop of four edges each give edges 1 to 8. An id the source lacks
        // becomes a blank edge, which keeps the loop's length.
        const GeomEdge* edge = FindEdge(*source, e);
        GeomEdge ec = edge ? *edge : GeomEdge{};
        ec.id = static_cast<int>(sheet.edges.size()) + 1;
        // No vertices are copied to the sheet, so the source's vertex ids would point at nothing
        // here.
        ec.startVertex = ec.endVertex = 0;
        sheet.edges.push_back(ec);
        e = ec.id;
      }
    sheet.faces.push_back(copy);
    sheet.area += f->area;
    double box[6];
    face->GetBox(box);
    // The first face sets the box outright, so no starting corner outside the faces gets into the
    // span.
    if (first) {
      sheet.boxMin = {box[0], box[1], box[2]};
      sheet.boxMax = {box[3], box[4], box[5]};
      first = false;
    } else {
      sheet.boxMin = {std::min(sheet.boxMin.x, box[0]), std::min(sheet.boxMin.y, box[1]),
                      std::min(sheet.boxMin.z, box[2])};
      sheet.boxMax = {std::max(sheet.boxMax.x, box[3]), std::max(sheet.boxMax.y, box[4]),
                      std::max(sheet.boxMax.z, box[5])};
    }
  }
  *body = BodyObject::MakeTemporary(std::move(sheet));
  return S_OK;
}

// The stream holds the four letters MRVB, a 32-bit size in the machine's byte order, and that many
// bytes of XML whose geometry element must describe exactly one body. Reading starts at the
// stream's current position.
HRESULT ModellerObject::RestoreBody(IStream* stream, Morvhost::IBody** body) {
  if (!body) return E_POINTER;
  *body = nullptr;
  if (!stream) return E_POINTER;
  char header[8];
  if (!ReadFully(stream, header, 8) || std::memcmp(header, "MRVB", 4) != 0) return E_FAIL;
  uint32_t size = 0;
  std::memcpy(&size, header + 4, 4);
  // The stated size is checked against what the stream holds before anything is allocated.
  STATSTG stat{};
  ULARGE_INTEGER position{};
  LARGE_INTEGER zero{};
  // Seeking by zero only reports the position, here just past the header. With a 100-byte stream
  // read from its start 92 bytes remain, so a stated size of 93 is refused.
  if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && SUCCEEDED(stream->Seek(zero, STREAM_SEEK_CUR, &position)) &&
      size > stat.cbSize.QuadPart - position.QuadPart)
    return E_FAIL;
  std::string text(size, '\0');
  if (!ReadFully(stream, text.data(), size)) return E_FAIL;
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default & ~pugi::parse_doctype)) return E_FAIL;
  HostGeometry single;
  std::string error;
  if (!ReadHostGeometry(doc.child("geometry"), single, error) || single.bodies.size() != 1) return E_FAIL;
  *body = BodyObject::MakeTemporary(std::move(single.bodies.front()));
  return S_OK;
}

// The solid spans the sheet's box grown along the common normal of its faces (every way when they differ).
HRESULT ModellerObject::ThickenSheet(Morvhost::IBody* sheet, double thickness, long side, Morvhost::IBody** solid) {
  if (!solid) return E_POINTER;
  *solid = nullptr;
  auto* body = dynamic_cast<BodyObject*>(sheet);
  if (!body) return sheet ? E_INVALIDARG : E_POINTER;
  GeomBody* s = body->Data();
  if (!s) return body->Unavailable();
  if (!s->sheet || !(thickness >= 1e-9) || side < 0 || side > 2) return E_INVALIDARG;
  Vec3 normal = s->faces.empty() ? Vec3{} : s->faces.front().normal;
  bool common = !s->faces.empty();
  // Normals are compared exactly, so even a slight difference between two faces makes the box grow
  // every way.
  for (const auto& f : s->faces) common = common && f.normal == normal;
  GeomBody t;
  t.name = s->name;
  // Volume is area times thickness, and the area counts the sheet's two sides without the strip
  // around the rim.
  t.volume = s->area * thickness;
  t.area = 2 * s->area;
  t.boxMin = s->boxMin;
  t.boxMax = s->boxMax;
  // Side 1 puts all the thickness ahead of the normal, side 2 all of it behind, and side 0 half
  // each way: a thickness of 2 gives 1 and 1.
  double forward = side == 1 ? thickness : side == 0 ? thickness / 2 : 0;
  double backward = thickness - forward;
  double* lo[3] = {&t.boxMin.x, &t.boxMin.y, &t.boxMin.z};
  double* hi[3] = {&t.boxMax.x, &t.boxMax.y, &t.boxMax.z};
  const double n[3] = {normal.x, normal.y, normal.z};
  for (int k = 0; k < 3; ++k) {
    if (!common) {
      *lo[k] -= thickness;
      *hi[k] += thickness;
      continue;
    }
    // Each axis takes the normal's share of both shifts, and the 0 keeps the sheet's own box
    // inside. With normal z = -1, thickness 2 and side 1, ahead is -2 and behind 0, so the low z
    // drops by 2 and the high z stays.
    double ahead = n[k] * forward, behind = -n[k] * backward;
    *lo[k] += std::min({0.0, ahead, behind});
    *hi[k] += std::max({0.0, ahead, behind});
  }
  *solid = BodyObject::MakeTemporary(std::move(t));
  return S_OK;
}

std::vector<CComPtr<Morvhost::IBody>> BodiesOfVariant(const VARIANT& bodies) {
  std::vector<CComPtr<Morvhost::IBody>> list;
  auto take = [&](IDispatch* item) {
    CComQIPtr<Morvhost::IBody> body(item);
    if (body) list.push_back(CComPtr<Morvhost::IBody>(body.p));
  };
  if (bodies.vt == VT_DISPATCH) {
    take(bodies.pdispVal);
  } else if (bodies.vt == (VT_ARRAY | VT_DISPATCH) && bodies.parray) {
    // The starting bounds describe an empty range, so the loop does not run if the bounds cannot
    // be read.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(bodies.parray, 1, &lower);
    SafeArrayGetUBound(bodies.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      // SafeArrayGetElement hands out a reference of its own; a fresh pointer each round releases
      // it.
      CComPtr<IDispatch> item;
      if (SUCCEEDED(SafeArrayGetElement(bodies.parray, &i, &item))) take(item);
    }
  }
  return list;
}

}  // namespace host
