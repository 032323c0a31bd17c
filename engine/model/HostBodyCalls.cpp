// Host calls on bodies: their faces, edges and face loops as lists the engine walks.
#include <algorithm>
#include <cmath>
#include <limits>

#include "HostModelCalls.h"

namespace {

// Appends every element of a VT_ARRAY|VT_DISPATCH variant that has interface T, in array order.
template <class T>
void AppendDispatchArray(const VARIANT& list, std::vector<CComPtr<T>>& out) {
  // Other variant types, including an empty one, append nothing. Elements lacking T are dropped,
  // so the list can end up shorter than the count the host reports.
  if (list.vt != (VT_ARRAY | VT_DISPATCH) || !list.parray) return;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (FAILED(SafeArrayGetElement(list.parray, &i, &item))) continue;
    if (CComQIPtr<T> typed(item); typed) out.push_back(typed);
  }
}

}  // namespace

// Bodies are added behind whatever the list already holds; a model that is no part document leaves
// it unchanged.
void EnumeratePartBodies(Morvhost::IModelDocument* model, long kind, int /*flag*/,
                         std::vector<CComPtr<Morvhost::IBody>>& bodies) {
  CComQIPtr<Morvhost::IPartDocument> part(model);
  if (!part) return;
  CComPtr<Morvhost::IEnumBodies> items;
  if (FAILED(part->EnumBodies(kind, &items)) || !items) return;
  for (;;) {
    Morvhost::IBody* body = nullptr;
    ULONG fetched = 0;
    if (FAILED(items->Next(1, &body, &fetched)) || fetched == 0 || !body) break;
    CComPtr<Morvhost::IBody> kept;
    // Attach takes over the reference that Next handed out; a plain assignment would add a second
    // one and leak the body.
    kept.Attach(body);
    bodies.push_back(kept);
  }
}

// Only a failed count query comes back as an error. A null body, no faces or a failed face query
// give S_OK with nothing appended, so success does not mean that faces were found.
HRESULT GetBodyFaces(Morvhost::IBody* body, std::vector<CComPtr<Morvhost::IFace2>>& faces) {
  if (!body) return S_OK;
  long count = 0;
  if (HRESULT hr = body->GetFaceCount(&count); FAILED(hr)) return hr;
  if (count <= 0) return S_OK;
  CComVariant list;
  if (FAILED(body->GetFaces(&list))) return S_OK;
  AppendDispatchArray(list, faces);
  return S_OK;
}

void GetEdges(Morvhost::IBody* body, std::vector<CComPtr<Morvhost::IEdge>>& edges) {
  if (!body) return;
  long count = 0;
  if (FAILED(body->GetEdgeCount(&count)) || count <= 0) return;
  CComVariant list;
  if (FAILED(body->GetEdges(&list))) return;
  AppendDispatchArray(list, edges);
}

// Follows the host's chain from the first loop; a failed step ends the walk and keeps the loops
// gathered so far.
void GetFaceLoops(Morvhost::IFace2* face, std::vector<CComPtr<Morvhost::ILoop2>>& loops) {
  if (!face) return;
  CComPtr<Morvhost::ILoop2> loop;
  face->GetFirstLoop(&loop);
  while (loop) {
    loops.push_back(loop);
    CComPtr<Morvhost::ILoop2> next;
    if (FAILED(loop->GetNext(&next))) break;
    loop = next;
  }
}

void GetFaceEdges(Morvhost::IFace2* face, std::vector<CComPtr<Morvhost::IEdge>>& edges) {
  if (!face) return;
  CComVariant list;
  if (FAILED(face->GetEdges(&list))) return;
  AppendDispatchArray(list, edges);
}

void GetLoopEdges(Morvhost::ILoop2* loop, std::vector<CComPtr<Morvhost::IEdge>>& edges) {
  if (!loop) return;
  CComVariant list;
  if (FAILED(loop->GetEdges(&list))) return;
  AppendDispatchArray(list, edges);
}

void GetFeatureFaces(Morvhost::IFeature* feature, std::vector<CComPtr<Morvhost::IFace2>>& faces) {
  if (!feature) return;
  long count = 0;
  if (FAILED(feature->GetFaceCount(&count)) || count <= 0) return;
  CComVariant list;
  if (FAILED(feature->GetFaces(&list))) return;
  AppendDispatchArray(list, faces);
}

// Returns the entry at index 3 of the host's twelve mass properties. A null body or a failed query
// gives 0, which a caller cannot tell from a real zero.
double GetBodyVolume(Morvhost::IBody* body) {
  if (!body) return 0.0;
  double values[12] = {};
  if (FAILED(body->GetMassProperties(0.0, values))) return 0.0;
  return values[3];
}

// Looks for the first cut list folder that holds the body and writes to that folder's properties;
// if none supplies a property manager, the active configuration's manager takes the values
// instead. Returns false when there is no manager at all or when a property could not be set.
bool WriteBodyCustomProperty(Morvhost::IModelDocument* model, Morvhost::IBody* body,
                             const std::vector<std::pair<CString, CString>>& properties) {
  if (!model || !body) return false;
  const mvuPersistentID bodyId = GetPersistentID(model, body);
  CComPtr<Morvhost::ICustomPropertyManager> manager;
  std::vector<CComPtr<Morvhost::IFeature>> features;
  GetModelFeatures(model, features);
  for (const CComPtr<Morvhost::IFeature>& feature : features) {
    CComPtr<IDispatch> specific;
    if (FAILED(feature->GetSpecificFeature2(&specific))) continue;
    CComQIPtr<Morvhost::IBodyFolder> folder(specific);
    long kind = 0;
    // Folders of type 0 are passed over, as are features that are no body folder.
    if (!folder || FAILED(folder->GetCutListType(&kind)) || kind == 0) continue;
    CComVariant list;
    std::vector<CComPtr<Morvhost::IBody>> bodies;
    if (SUCCEEDED(folder->GetBodies(&list))) AppendDispatchArray(list, bodies);
    const bool lists = std::any_of(bodies.begin(), bodies.end(), [&](const CComPtr<Morvhost::IBody>& listed) {
      // Bodies are matched by persistent ID, not by pointer. The length test keeps two bodies
      // without an ID from matching each other.
      return bodyId.GetLength() > 0 && GetPersistentID(model, listed) == bodyId;
    });
    if (!lists) continue;
    if (CComQIPtr<Morvhost::IFeatureProperties> item(feature); item) item->CustomPropertyManager(&manager);
    break;
  }
  if (!manager) {
    if (CComPtr<Morvhost::IConfiguration> active = GetActiveConfiguration(model)) active->CustomPropertyManager(&manager);
  }
  if (!manager) return false;
  bool written = true;
  for (const auto& [name, value] : properties) {
    long code = 0;
    // Set stands before the && so that the remaining properties are still written after one has
    // failed. An empty property list leaves the result true.
    written = SUCCEEDED(manager->Set(CComBSTR(name), CComBSTR(value), &code)) && written;
  }
  return written;
}

// Gives 0 for no body, 1 for sheet metal, 2 for member type codes 1 and 4, and 3 for the rest.
// Sheet metal is asked first and so wins over the member code; a body without IBody2 has code 0
// and falls to 3.
long GetHostBodyKind(Morvhost::IBody* body) {
  if (!body) return 0;
  VARIANT_BOOL sheet = VARIANT_FALSE;
  if (SUCCEEDED(body->IsSheetMetal(&sheet)) && sheet) return 1;
  const long code = GetBodyMemberTypeCode(body);
  return code == 1 || code == 4 ? 2 : 3;
}

long GetBodyMemberTypeCode(Morvhost::IBody* body) {
  CComQIPtr<Morvhost::IBody2> second(body);
  long code = 0;
  if (!second || FAILED(second->GetMemberTypeCode(&code))) return 0;
  return code;
}

// The smart pointer is copied but the enumerator is shared: the walk begins at its current
// position and moves it on for the caller too, with no reset.
void AppendEnumeratedItems(CComPtr<Morvhost::IEnumBodies> items, std::list<CComPtr<IDispatch>>& list) {
  if (!items) return;
  for (;;) {
    CComPtr<Morvhost::IBody> item;
    ULONG fetched = 0;
    if (FAILED(items->Next(1, &item, &fetched)) || fetched == 0 || !item) break;
    list.push_back(CComPtr<IDispatch>(item.p));
  }
}

// Returns -1 when there is no model or no measure tool can be made. An object that is no entity
// still reaches Calculate, with an empty list.
double MeasureObject(Morvhost::IModelDocument* model, IUnknown* object) {
  double value = -1.0;
  if (!model) return value;
  CComPtr<Morvhost::IModelExtension> extension;
  CComPtr<Morvhost::IMeasure> measure;
  if (FAILED(model->Extension(&extension)) || !extension || FAILED(extension->CreateMeasure(&measure)) || !measure)
    return value;
  CComQIPtr<Morvhost::IEntity> entity(object);
  CComVariant list;
  if (entity) entity->GetEntityList(0, &list);
  VARIANT_BOOL success = VARIANT_FALSE;
  measure->Calculate(list, &success);
  measure->GetValue(&value);
  return value;
}

bool BodiesOverlap(CComPtr<Morvhost::IBody> first, CComPtr<Morvhost::IBody> second) {
  if (!first || !second) return false;
  double a[6] = {}, b[6] = {};
  first->GetBodyBox(a);
  second->GetBodyBox(b);
  bool same = true;
  for (int i = 0; i < 6; ++i) same = same && std::fabs(a[i] - b[i]) <= 1e-8;
  // Boxes that agree within 1e-8 in all six values count as overlapping without a boolean
  // operation.
  if (same) return true;
  // The intersection runs on copies so that it does not alter or use up the callers' bodies.
  CComPtr<Morvhost::IBody> firstCopy, secondCopy;
  first->Copy(&firstCopy);
  second->Copy(&secondCopy);
  if (!firstCopy || !secondCopy) return false;
  long error = 0;
  CComPtr<Morvhost::IEnumBodies> results;
  firstCopy->Operations2(Morvhost::swBodyIntersect, secondCopy, &error, &results);
  if (!results) return false;
  Morvhost::IBody* piece = nullptr;
  ULONG fetched = 0;
  results->Next(1, &piece, &fetched);
  if (piece) piece->Release();
  // The first piece is enough to decide. It has been released by now, so the pointer may be tested
  // for null but no longer used.
  return fetched > 0 && piece;
}

// Without an object both corners are the origin.
void GetObjectBox(Morvhost::IBody* object, mvuVec3d& first, mvuVec3d& second) {
  double box[6] = {};
  if (object) object->GetBodyBox(box);
  first = mvuVec3d(box[0], box[1], box[2]);
  second = mvuVec3d(box[3], box[4], box[5]);
}

// Unlike GetObjectBox, this box comes from the display triangles of the faces. With no triangles
// at all it stays inverted, minimum at the largest double and maximum at its negative, so callers
// must check for that.
void GetTessellationBox(Morvhost::IBody* body, mvuVec3d& minimum, mvuVec3d& maximum) {
  constexpr double kMax = std::numeric_limits<double>::max();
  double low[3] = {kMax, kMax, kMax}, high[3] = {-kMax, -kMax, -kMax};
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  GetBodyFaces(body, faces);
  for (const auto& face : faces) {
    CComVariant triangles;
    face->GetTessTriangles(&triangles);
    if (triangles.vt == VT_EMPTY || triangles.vt == VT_NULL) continue;
    // Faces without tessellation are skipped above, but any other array type raises a _com_error,
    // as does a failed element read below.
    if (triangles.vt != (VT_ARRAY | VT_R4) || !triangles.parray) _com_issue_error(DISP_E_TYPEMISMATCH);
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(triangles.parray, 1, &lower);
    SafeArrayGetUBound(triangles.parray, 1, &upper);
    // Nine floats make a triangle, three corners of x, y and z. With bounds 0 to 17 the limit is
    // 18 / 9 = 2 triangles; entry v = 7 has 7 % 3 = 1 and so widens the y range.
    for (LONG t = lower; t < (upper + 1) / 9; ++t) {
      for (LONG v = 0; v < 9; ++v) {
        LONG index = 9 * t + v;
        float value = 0;
        if (HRESULT hr = SafeArrayGetElement(triangles.parray, &index, &value); FAILED(hr)) _com_issue_error(hr);
        low[v % 3] = std::min(low[v % 3], static_cast<double>(value));
        high[v % 3] = std::max(high[v % 3], static_cast<double>(value));
      }
    }
  }
  minimum = mvuVec3d(low[0], low[1], low[2]);
  maximum = mvuVec3d(high[0], high[1], high[2]);
}

void CreateHostBoxBody(Morvhost::IMorvApp* app, double x1, double x2, double y1, double y2, double z1, double z2,
                       CComPtr<Morvhost::IBody>& body) {
  if (!app) return;
  const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
  // An extent under 1e-6 on any axis makes no box and leaves the caller's body as it was, whereas
  // a failed creation further down replaces it with null.
  if (std::fabs(dx) < 1e-6 || std::fabs(dy) < 1e-6 || std::fabs(dz) < 1e-6) return;
  // The box is placed by the middle of its base at z1, not by a corner: x from 1 to 3 gives centre
  // 2 and size 2. The axis is +z, followed by the three sizes.
  const double values[9] = {x1 + dx * 0.5, y1 + dy * 0.5, z1, 0, 0, 1, dx, dy, dz};
  CComPtr<Morvhost::IModeller> modeller;
  if (FAILED(app->GetModeller(&modeller)) || !modeller) return;
  CComPtr<Morvhost::IBody> made;
  modeller->CreateBodyFromBox(values, &made);
  body = made;
}

// Order matters here: point, direction, then the two numbers. The direction is passed on without
// being normalised.
std::vector<double> BuildCylinderBodyParameters(const mvuVec3d& point, const mvuVec3d& direction, double first,
                                                double second) {
  return {point.X(), point.Y(), point.Z(), direction.X(), direction.Y(), direction.Z(), first, second};
}

// The stream is handed on at its current position, so the caller must place it at the start of the
// body's data.
CComPtr<Morvhost::IBody> RestoreHostBody(Morvhost::IMorvApp* app, IStream* stream) {
  if (!app) return nullptr;
  CComPtr<Morvhost::IModeller> modeller;
  if (FAILED(app->GetModeller(&modeller)) || !modeller) return nullptr;
  CComPtr<Morvhost::IBody> body;
  modeller->RestoreBody(stream, &body);
  return body;
}

void ShowTemporaryBody(Morvhost::IModelDocument* model, Morvhost::IBody* body, bool show) {
  CComQIPtr<Morvhost::IPartDocument> part(model);
  if (!part || !body) return;
  if (show) {
    // The 9 passed along with this array must stay equal to its length.
    static const double kAppearance[9] = {0.1, 0.5, 0.5, 0.2, 0.4, 0.3, 0.2, 0.6, 0.5};
    body->Display3(part, 0, 150);
    body->SetMaterialPropertyValues(kAppearance, 9);
  } else {
    body->Hide(part);
  }
  model->Redraw();
}
