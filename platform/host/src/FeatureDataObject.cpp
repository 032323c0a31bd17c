// Specific objects of features (see FeatureDataObject.h).
#include "FeatureDataObject.h"

#include <algorithm>
#include <cstdlib>

#include "BodyObject.h"
#include "CutListFolders.h"
#include "FeatureObject.h"
#include "HostMembers.h"
#include "host/MemberInterfaces.h"
#include "host/WeldInterfaces.h"
#include "PatternObjects.h"
#include "SimpleModeller.h"

namespace host {

namespace {

// Answers COM calls for the type-specific data of one feature through a single object whose role
// is fixed from the feature's type name. For picks the role and reuses or creates the object;
// QueryInterface then hands out, besides IUnknown and IDispatch, just the interfaces of that role.
// Getters start again from the feature id: Feature finds the record in the shared geometry state,
// and SheetMetal, Member, Bead or FlatPatternBody go on from there to the data wanted. No geometry
// pointer is kept between calls, so an edit shows at the next call. A helper that finds nothing
// returns null and leaves the reason in hr, which the getter passes on.
bool IsOneOf(const std::string& type, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (type == n) return true;
  return false;
}

}  // namespace

// The "D:" prefix keeps this object's key apart from the "T:" key of the FeatureObject with the
// same id, as in "D:7" and "T:7". For builds the same text for its lookup, so the two must change
// together.
FeatureDataObject::FeatureDataObject(const std::shared_ptr<GeometryState>& state, int featureId, Role role)
    : GeometryObject("Morvhost.FeatureData"), m_link(state, "D:" + std::to_string(featureId)),
      m_featureId(featureId), m_role(role) {
  m_link.Register(Unknown());
}

// Maps the type name to a role: "Hem" gives SheetMetal, "SubWeldFolder" gives BodyFolder. Patterns
// and sensors leave early for classes of their own and never reach the key below. A type in no
// list gives null, which FeatureObject::GetSpecificFeature2 reports as S_FALSE.
IDispatch* FeatureDataObject::For(const std::shared_ptr<GeometryState>& state, const GeomFeature& feature) {
  const std::string& t = feature.typeName;
  Role role;
  if (IsOneOf(t, {"SheetMetal", "FlatPattern", "OneBend", "RuledBend", "SketchBend", "UiBend", "Hem", "SweptBend",
                  "ToroidalBend", "CrossBreak", "EdgeFlange", "BaseFlange"}))
    role = Role::SheetMetal;
  else if (IsOneOf(t, {"CutListFolder", "SolidBodyFolder", "SubWeldFolder"}))
    role = Role::BodyFolder;
  else if (t == "WeldMemberFeat")
    role = Role::StructuralMember;
  else if (IsOneOf(t, {"SMWeldBead", "WeldBead", "FilletBead"}))
    role = Role::WeldBead;
  else if (IsOneOf(t, {"LibraryFeature", "FormToolInstance"}))
    role = Role::Library;
  else if (IsPatternType(t))
    return PatternDataObject::For(state, feature);
  else if (t == "Sensor")
    return SensorObject::For(state, feature);
  else
    return nullptr;
  std::string key = "D:" + std::to_string(feature.id);
  if (auto* existing = FindStable<FeatureDataObject>(state.get(), key)) {
    // An object's role is set once, at construction. If the feature with this id now has a type of
    // another role, the old object would offer the wrong interfaces, so its reference is given
    // back and a new object is made.
    if (existing->m_role == role) return static_cast<Morvhost::ISheetMetalFeatureData*>(existing);
    existing->Release();
  }
  auto* object = new FeatureDataObject(state, feature.id, role);
  // The class inherits several interfaces, so the way to IDispatch has to be named. It is the same
  // base that QueryInterface uses for IDispatch.
  return static_cast<Morvhost::ISheetMetalFeatureData*>(object);
}

// The role decides, not the inheritance: a WeldBead object asked for IBodyFolder answers
// E_NOINTERFACE although the class implements that interface. A new interface needs its role test
// here as well as its base class.
HRESULT FeatureDataObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // COM compares objects by their IUnknown pointer, so this must give the same base on each call,
  // whatever the role.
  if (riid == IUnknown::kIID || riid == IDispatch::kIID) {
    *ppv = static_cast<Morvhost::ISheetMetalFeatureData*>(this);
  } else if (m_role == Role::SheetMetal && riid == Morvhost::ISheetMetalFeatureData::kIID) {
    *ppv = static_cast<Morvhost::ISheetMetalFeatureData*>(this);
  } else if (m_role == Role::BodyFolder && riid == Morvhost::IBodyFolder::kIID) {
    *ppv = static_cast<Morvhost::IBodyFolder*>(this);
  } else if (m_role == Role::StructuralMember && riid == Morvhost::IStructuralMemberFeatureData::kIID) {
    *ppv = static_cast<Morvhost::IStructuralMemberFeatureData*>(this);
  } else if (m_role == Role::StructuralMember && riid == Morvhost::IStructuralMemberDefinition::kIID) {
    // This interface is not a base of the class; a helper fills ppv for the same feature and gets
    // this object's Unknown. The direct return skips the AddRef below, which belongs to the
    // pointers set here.
    return Morvhost::QueryMemberDefinition(m_link.State() ? m_link.State()->doc : nullptr, m_featureId, Unknown(), ppv);
  } else if (m_role == Role::WeldBead && riid == Morvhost::IWeldBead::kIID) {
    *ppv = static_cast<Morvhost::IWeldBead*>(this);
  } else if (m_role == Role::WeldBead && riid == Morvhost::IWeldBeadDetails::kIID) {
    return Morvhost::QueryWeldBeadDetails(m_link.State() ? m_link.State()->doc : nullptr, m_featureId, Unknown(), ppv);
  } else if (m_role == Role::SheetMetal && riid == Morvhost::IFlatPatternFeatureData::kIID) {
    HRESULT hr = S_OK;
    // The role covers bends and flanges too, so the live type name decides whether this is a flat
    // pattern. If the feature is gone or the link is down, the answer is also E_NOINTERFACE; hr is
    // not passed on.
    const GeomFeature* f = Feature(hr);
    if (!f || f->typeName != "FlatPattern") return E_NOINTERFACE;
    *ppv = static_cast<Morvhost::IFlatPatternFeatureData*>(this);
  } else if (m_role == Role::Library && riid == Morvhost::ILibraryFeatureData::kIID) {
    *ppv = static_cast<Morvhost::ILibraryFeatureData*>(this);
  }
  if (!*ppv) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

// Writes hr on each path: RPC_E_DISCONNECTED without a live state, E_FAIL when the id is no longer
// in the tree, S_OK otherwise. The result points into the live tree, so use it within the call and
// do not store it.
GeomFeature* FeatureDataObject::Feature(HRESULT& hr) {
  if (!m_link.Connected() || !m_link.State()) {
    hr = RPC_E_DISCONNECTED;
    return nullptr;
  }
  GeomFeature* f = FindFeature(*m_link.State()->Data(), m_featureId).feature;
  hr = f ? S_OK : E_FAIL;
  return f;
}

// The sheet-metal data of the first body the feature made, or of the document's first sheet-metal body.
const SheetMetalData* FeatureDataObject::SheetMetal(HRESULT& hr) {
  GeomFeature* f = Feature(hr);
  if (!f) return nullptr;
  HostGeometry& g = *m_link.State()->Data();
  // The order is that of the document's bodies, not of the feature's list: with bodies A and B in
  // the document and a feature listing B, A, the data of A is returned. The fallback to any
  // sheet-metal body holds only for a feature that lists no bodies at all.
  for (const auto& b : g.bodies)
    if (b.sheetMetal && (f->bodies.empty() || std::find(f->bodies.begin(), f->bodies.end(), b.name) != f->bodies.end()))
      return &*b.sheetMetal;
  // Feature has left S_OK in hr, so it must be overwritten, or the getters would report success
  // without a value.
  hr = E_FAIL;
  return nullptr;
}

// Finds the weldment member that has the feature's name or whose body the feature lists. The first
// member meeting either test wins, so an earlier match by body goes before a later match by name.
const StructuralMember* FeatureDataObject::Member(HRESULT& hr) {
  GeomFeature* f = Feature(hr);
  if (!f) return nullptr;
  HostGeometry& g = *m_link.State()->Data();
  if (g.weldment)
    for (const auto& m : g.weldment->members)
      if (m.name == f->name || std::find(f->bodies.begin(), f->bodies.end(), m.body) != f->bodies.end()) return &m;
  hr = E_FAIL;
  return nullptr;
}

// Beads are matched by name alone, so a feature whose name differs from its bead's gets E_FAIL.
const WeldBead* FeatureDataObject::Bead(HRESULT& hr) {
  GeomFeature* f = Feature(hr);
  if (!f) return nullptr;
  HostGeometry& g = *m_link.State()->Data();
  if (g.weldment)
    for (const auto& b : g.weldment->beads)
      if (b.name == f->name) return &b;
  hr = E_FAIL;
  return nullptr;
}

// A cut list of the weldment data with the folder's name supplies the bodies when the folder lists none.
std::vector<std::string> FeatureDataObject::FolderBodies(const GeomFeature& f) const {
  if (!f.bodies.empty()) return f.bodies;
  // The state is used unchecked here: call this only after Feature has succeeded in the same call.
  const CutList* list = CutListOfFolder(*m_link.State()->Data(), f);
  return list ? list->bodies : std::vector<std::string>();
}

// Holds just the null check. Each getter clears its own output right after it and before any
// lookup, so a failed call leaves zeros and not old values.
#define ZERO_AND_CHECK(out) \
  if (!(out)) return E_POINTER;

HRESULT FeatureDataObject::GetThickness(double* thickness) {
  ZERO_AND_CHECK(thickness);
  *thickness = 0;
  // Can stay unset, because the helper writes it on each path that returns null.
  HRESULT hr;
  const SheetMetalData* s = SheetMetal(hr);
  if (!s) return hr;
  *thickness = s->thickness;
  return S_OK;
}

HRESULT FeatureDataObject::GetBendRadius(double* radius) {
  ZERO_AND_CHECK(radius);
  *radius = 0;
  HRESULT hr;
  const SheetMetalData* s = SheetMetal(hr);
  if (!s) return hr;
  *radius = s->bendRadius;
  return S_OK;
}

// Both pointers are needed; if one is null, the other is left untouched.
HRESULT FeatureDataObject::GetFlatPatternSize(double* length, double* width) {
  if (!length || !width) return E_POINTER;
  *length = *width = 0;
  HRESULT hr;
  const SheetMetalData* s = SheetMetal(hr);
  if (!s) return hr;
  *length = s->flatLength;
  *width = s->flatWidth;
  return S_OK;
}

HRESULT FeatureDataObject::GetBendCount(long* count) {
  ZERO_AND_CHECK(count);
  *count = 0;
  HRESULT hr;
  const SheetMetalData* s = SheetMetal(hr);
  if (!s) return hr;
  *count = static_cast<long>(s->bends.size());
  return S_OK;
}

// The caller supplies room for three doubles: angle, radius and length, in that order. The index
// counts from 0, so with two bends 0 and 1 are valid and 2 gives E_INVALIDARG, with the three
// values already zeroed.
HRESULT FeatureDataObject::GetBend(long index, double* values) {
  ZERO_AND_CHECK(values);
  values[0] = values[1] = values[2] = 0;
  HRESULT hr;
  const SheetMetalData* s = SheetMetal(hr);
  if (!s) return hr;
  if (index < 0 || index >= static_cast<long>(s->bends.size())) return E_INVALIDARG;
  values[0] = s->bends[index].angle;
  values[1] = s->bends[index].radius;
  values[2] = s->bends[index].length;
  return S_OK;
}

// Counts the names from FolderBodies without looking the bodies up, as GetBodies does.
HRESULT FeatureDataObject::GetBodyCount(long* count) {
  ZERO_AND_CHECK(count);
  *count = 0;
  HRESULT hr;
  GeomFeature* f = Feature(hr);
  if (!f) return hr;
  *count = static_cast<long>(FolderBodies(*f).size());
  return S_OK;
}

// Serves body folders and weld beads with one method; the role decides whether the names come from
// FolderBodies or from the bead.
HRESULT FeatureDataObject::GetBodies(VARIANT* bodies) {
  if (bodies) VariantInit(bodies);
  HRESULT hr;
  GeomFeature* f = Feature(hr);
  if (!f) return hr;
  std::vector<std::string> names = m_role == Role::WeldBead ? std::vector<std::string>() : FolderBodies(*f);
  if (m_role == Role::WeldBead) {
    const WeldBead* b = Bead(hr);
    if (!b) return hr;
    names = b->bodies;
  }
  std::vector<IDispatch*> items;
  items.reserve(names.size());
  for (const auto& name : names) {
    // ForDocument gives an object for a name even if no such body exists, so Data is the test. A
    // body with data carries its reference into the array; one without is released here.
    BodyObject* body = BodyObject::ForDocument(m_link.SharedState(), name);
    if (body->Data()) items.push_back(static_cast<Morvhost::IBody*>(body));
    else body->Release();
  }
  return MakeDispatchArray(items, bodies);
}

// Folders other than "CutListFolder" answer 0 with S_OK, so 0 is not a sign of failure.
HRESULT FeatureDataObject::GetCutListType(long* type) {
  ZERO_AND_CHECK(type);
  *type = 0;
  HRESULT hr;
  GeomFeature* f = Feature(hr);
  if (!f) return hr;
  if (f->typeName != "CutListFolder") return S_OK;
  if (const CutList* list = CutListOfFolder(*m_link.State()->Data(), *f)) *type = list->kind;
  // Comes last so that the folder's own property overrides the list: a list of kind 2 and a
  // property "3" give 3. Text that does not start with a number gives 0.
  if (auto it = f->properties.find("cutListType"); it != f->properties.end()) *type = std::atol(it->second.c_str());
  return S_OK;
}

HRESULT FeatureDataObject::GetProfilePath(BSTR* path) {
  if (path) *path = nullptr;
  HRESULT hr;
  const StructuralMember* m = Member(hr);
  if (!m) return hr;
  return ReturnText(m->profile, path);
}

// Shared by weld beads and structural members; the role decides which record is read, since Member
// and Bead match features by different rules.
HRESULT FeatureDataObject::GetLength(double* length) {
  ZERO_AND_CHECK(length);
  *length = 0;
  HRESULT hr;
  if (m_role == Role::WeldBead) {
    const WeldBead* b = Bead(hr);
    if (!b) return hr;
    *length = b->length;
    return S_OK;
  }
  const StructuralMember* m = Member(hr);
  if (!m) return hr;
  *length = m->length;
  return S_OK;
}

// The components are passed on as stored, without being scaled to unit length.
HRESULT FeatureDataObject::GetDirection(double* xyz) {
  ZERO_AND_CHECK(xyz);
  xyz[0] = xyz[1] = xyz[2] = 0;
  HRESULT hr;
  const StructuralMember* m = Member(hr);
  if (!m) return hr;
  xyz[0] = m->direction.x;
  xyz[1] = m->direction.y;
  xyz[2] = m->direction.z;
  return S_OK;
}

HRESULT FeatureDataObject::GetName(BSTR* name) {
  if (name) *name = nullptr;
  HRESULT hr;
  const WeldBead* b = Bead(hr);
  if (!b) return hr;
  return ReturnText(b->name, name);
}

HRESULT FeatureDataObject::GetSize(double* size) {
  ZERO_AND_CHECK(size);
  *size = 0;
  HRESULT hr;
  const WeldBead* b = Bead(hr);
  if (!b) return hr;
  *size = b->size;
  return S_OK;
}

HRESULT FeatureDataObject::GetBeadType(long* type) {
  ZERO_AND_CHECK(type);
  *type = 0;
  HRESULT hr;
  const WeldBead* b = Bead(hr);
  if (!b) return hr;
  *type = b->type;
  return S_OK;
}

HRESULT FeatureDataObject::GetPath(BSTR* path) {
  if (path) *path = nullptr;
  HRESULT hr;
  GeomFeature* f = Feature(hr);
  if (!f) return hr;
  // A feature without a path is no error: the caller gets an empty text.
  auto it = f->properties.find("path");
  return ReturnText(it == f->properties.end() ? std::string() : it->second, path);
}

// One instance unless the feature says otherwise.
HRESULT FeatureDataObject::GetInstanceCount(long* count) {
  ZERO_AND_CHECK(count);
  *count = 0;
  HRESULT hr;
  GeomFeature* f = Feature(hr);
  if (!f) return hr;
  // The default of 1 is for a missing property only; a property with no leading number counts as
  // 0.
  auto it = f->properties.find("count");
  *count = it == f->properties.end() ? 1 : std::atol(it->second.c_str());
  return S_OK;
}

// The folder's state lives in its feature properties: "updateFlag" 1 = set, "refuseUpdateFlag" 1 = the
// host does not take the flag. Setting and updating change nothing in the model; both are recorded.
HRESULT FeatureDataObject::GetUpdateFlag(short* flag) {
  ZERO_AND_CHECK(flag);
  *flag = 0;
  HRESULT hr;
  GeomFeature* f = Feature(hr);
  if (!f) return hr;
  // Only the exact text "1" means set; other text, such as "true", reads as 0.
  auto it = f->properties.find("updateFlag");
  *flag = it != f->properties.end() && it->second == "1" ? 1 : 0;
  return S_OK;
}

HRESULT FeatureDataObject::SetUpdateFlag(long value, short* taken) {
  ZERO_AND_CHECK(taken);
  *taken = 0;
  HRESULT hr;
  GeomFeature* f = Feature(hr);
  if (!f) return hr;
  // Without the property the flag counts as taken; only the text "1" refuses it.
  auto it = f->properties.find("refuseUpdateFlag");
  *taken = it != f->properties.end() && it->second == "1" ? 0 : 1;
  // The request is recorded even when it is refused. The value goes nowhere else, so GetUpdateFlag
  // keeps answering from the folder's property.
  if (m_link.State()->doc)
    m_link.State()->doc->Modes().Record("SetUpdateFlag " + f->name + " " + std::to_string(value));
  return S_OK;
}

HRESULT FeatureDataObject::UpdateFolder(VARIANT_BOOL* done) {
  ZERO_AND_CHECK(done);
  *done = VARIANT_FALSE;
  HRESULT hr;
  GeomFeature* f = Feature(hr);
  if (!f) return hr;
  // With no document there is nothing to record to, but the call still reports done.
  if (m_link.State()->doc) m_link.State()->doc->Modes().Record("UpdateFolder " + f->name);
  *done = VARIANT_TRUE;
  return S_OK;
}

// ---- the flat pattern ----

const GeomBody* FeatureDataObject::FlatPatternBody(int& referenceFace, HRESULT& hr) {
  referenceFace = 0;
  GeomFeature* f = Feature(hr);
  if (!f) return nullptr;
  // Takes the first body of sheet-metal kind that the feature lists. Unlike SheetMetal, it has no
  // fallback: an empty list finds nothing.
  for (const auto& b : m_link.State()->Data()->bodies) {
    if (b.kind != BodyKind::SheetMetal || std::find(f->bodies.begin(), f->bodies.end(), b.name) == f->bodies.end())
      continue;
    double largest = 0;
    // Picks the largest planar face. The comparison is strict, so with areas 2, 5 and 5 the first
    // face of 5 is kept, and a face of area 0 is never chosen.
    for (const auto& face : b.faces)
      if (face.surface == SurfaceKind::Plane && face.area > largest) {
        largest = face.area;
        referenceFace = face.id;
      }
    // An id of 0 stands for no planar face. The search then ends with E_FAIL; later bodies are not
    // tried.
    if (referenceFace == 0) break;
    return &b;
  }
  hr = E_FAIL;
  return nullptr;
}

HRESULT FeatureDataObject::GetFixedDirection(double* xyz) {
  ZERO_AND_CHECK(xyz);
  std::fill(xyz, xyz + 3, 0.0);
  HRESULT hr;
  int id = 0;
  const GeomBody* b = FlatPatternBody(id, hr);
  if (!b) return hr;
  // The id was read from this same body a moment ago, so the result is used without a null check.
  const GeomFace* face = FindFace(*b, id);
  xyz[0] = face->normal.x;
  xyz[1] = face->normal.y;
  xyz[2] = face->normal.z;
  return S_OK;
}

HRESULT FeatureDataObject::GetReversed(VARIANT_BOOL* reversed) {
  ZERO_AND_CHECK(reversed);
  *reversed = VARIANT_FALSE;
  HRESULT hr;
  GeomFeature* f = Feature(hr);
  if (!f) return hr;
  auto it = f->properties.find("reversed");
  *reversed = VBool(it != f->properties.end() && it->second == "1");
  return S_OK;
}

HRESULT FeatureDataObject::GetPlane(Morvhost::ISurface** plane) {
  ZERO_AND_CHECK(plane);
  *plane = nullptr;
  HRESULT hr;
  int id = 0;
  const GeomBody* b = FlatPatternBody(id, hr);
  if (!b) return hr;
  // Attach takes over the reference that ForDocument and Face return without adding another, so
  // both are released when the method ends.
  CComPtr<Morvhost::IBody> body;
  body.Attach(static_cast<Morvhost::IBody*>(BodyObject::ForDocument(m_link.SharedState(), b->name)));
  CComPtr<Morvhost::IFace2> face;
  face.Attach(static_cast<BodyObject*>(body.p)->Face(id));
  return face ? face->GetSurface(plane) : E_FAIL;
}

// Builds the blank instead of returning faces of the body: a temporary rectangle of the flat
// length and width, placed at the low corner of the reference face's box with that face's normal.
// The array holds the one face of that sheet.
HRESULT FeatureDataObject::GetFaces(VARIANT* faces) {
  ZERO_AND_CHECK(faces);
  VariantInit(faces);
  HRESULT hr;
  int id = 0;
  const GeomBody* b = FlatPatternBody(id, hr);
  if (!b) return hr;
  // FlatPatternBody tests the body's kind, not whether it carries sheet-metal data, so that is
  // checked separately.
  if (!b->sheetMetal) return E_FAIL;
  const double flatLength = b->sheetMetal->flatLength, flatWidth = b->sheetMetal->flatWidth;
  const Vec3 normal = FindFace(*b, id)->normal;
  CComPtr<Morvhost::IBody> body;
  body.Attach(static_cast<Morvhost::IBody*>(BodyObject::ForDocument(m_link.SharedState(), b->name)));
  CComPtr<Morvhost::IFace2> reference;
  reference.Attach(static_cast<BodyObject*>(body.p)->Face(id));
  double box[6] = {};
  if (!reference || FAILED(reference->GetBox(box))) return E_FAIL;
  const double n[3] = {std::abs(normal.x), std::abs(normal.y), std::abs(normal.z)};
  // k is the axis closest to the normal, and ties go to the lower index. A normal of (0, 0, -1)
  // gives k = 2, which leaves i = 0 and j = 1 as the axes in the plane.
  const int k = n[0] >= n[1] && n[0] >= n[2] ? 0 : n[1] >= n[2] ? 1 : 2;
  int i = (k + 1) % 3, j = (k + 2) % 3;
  // Makes i the axis along which the face is longer, as it is passed alongside the flat length. A
  // face 0.2 wide in x and 0.5 in y swaps to i = 1 and j = 0; equal extents stay as they are.
  if (box[3 + j] - box[j] > box[3 + i] - box[i]) std::swap(i, j);
  const Vec3 low{box[0], box[1], box[2]};
  auto* sheet = BodyObject::MakeTemporary(MakeRectangleSheet(low, i, j, flatLength, flatWidth, normal));
  std::vector<IDispatch*> items{sheet->Face(1)};
  // Drops this method's own reference to the sheet, after its face has been fetched.
  sheet->Release();
  return MakeDispatchArray(items, faces);
}

}  // namespace host
