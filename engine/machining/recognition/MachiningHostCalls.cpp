// Host model and geometry calls of the machined body (see MachiningHostCalls.h).
#include "MachiningHostCalls.h"

#include "host/HostObject.h"

namespace Weldment {

using Morvhost::IBody;
using Morvhost::IFace2;
using Morvhost::IFeature;

namespace machining_host_calls {

// The appearance of removal bodies: display option 150 and these material values.
constexpr long kRemovalDisplay = 150;
constexpr double kRemovalAppearance[9] = {0.3, 0.9, 0.3, 0.8, 0.8, 0.8, 0.8, 0.2, 0.2};
constexpr long kPartDocument = 1;
constexpr long kOpenSilent = 1;
const char16_t kLibraryUndoName[] = u"UndoSuppressLibraryFeatures";

// Gives null for a null feature, a failed GetDefinition, or a definition that is not library data,
// so callers need only one test before they read from it.
CComPtr<Morvhost::ILibraryFeatureData> LibraryData(IFeature* feature) {
  if (!feature) return nullptr;
  CComPtr<IDispatch> definition;
  if (FAILED(feature->GetDefinition(&definition)) || !definition) return nullptr;
  CComQIPtr<Morvhost::ILibraryFeatureData> data(definition);
  // The returned pointer takes its own reference, because data releases its own when it goes out
  // of scope.
  return CComPtr<Morvhost::ILibraryFeatureData>(data.p);
}

CComPtr<Morvhost::IModelExtension> ExtensionOf(Morvhost::IModelDocument* model) {
  CComPtr<Morvhost::IModelExtension> extension;
  // The call's result is not looked at: a failure shows as a null extension, which both undo
  // functions test.
  if (model) model->Extension(&extension);
  return extension;
}

// The member pointer chooses which question is put to the surface. False covers both a surface of
// another shape and a face that is null, has no surface or fails to answer, so it does not prove
// that the face has a different shape.
bool SurfaceIs(IFace2* face, HRESULT (Morvhost::ISurface::*test)(VARIANT_BOOL*)) {
  if (!face) return false;
  CComPtr<Morvhost::ISurface> surface;
  if (FAILED(face->GetSurface(&surface)) || !surface) return false;
  VARIANT_BOOL yes = VARIANT_FALSE;
  return SUCCEEDED((surface.p->*test)(&yes)) && yes != VARIANT_FALSE;
}

}  // namespace machining_host_calls

using namespace machining_host_calls;

// The caller owns the copy. A null body and a failed copy both give null, which the Boolean
// functions below use as their only check of their operands.
CComPtr<IBody> CopyHostBody(IBody* body) {
  CComPtr<IBody> copy;
  if (body && FAILED(body->Copy(&copy))) copy = nullptr;
  return copy;
}

bool HostBodiesIntersect(IBody* first, IBody* second) {
  // If either body is null or cannot be copied, the answer is false, the same as for bodies that
  // do not meet.
  CComPtr<IBody> a = CopyHostBody(first), b = CopyHostBody(second);
  if (!a || !b) return false;
  long error = 0;
  CComPtr<Morvhost::IEnumBodies> results;
  a->Operations2(Morvhost::swBodyIntersect, b, &error, &results);
  return results != nullptr;
}

std::vector<CComPtr<IBody>> CutHostBody(IBody* target, IBody* tool) {
  std::vector<CComPtr<IBody>> pieces;
  CComPtr<IBody> a = CopyHostBody(target), b = CopyHostBody(tool);
  // An empty list comes back for a missing operand as well as for a failed cut, so the caller
  // cannot tell these apart from the list alone.
  if (!a || !b) return pieces;
  long error = 0;
  CComPtr<Morvhost::IEnumBodies> results;
  if (FAILED(a->Operations2(Morvhost::swBodyCut, b, &error, &results)) || !results) return pieces;
  // Pieces are fetched one at a time until the enumerator fails, reports nothing fetched or hands
  // out a null; pieces gathered before that point are kept.
  for (;;) {
    IBody* piece = nullptr;
    ULONG fetched = 0;
    if (FAILED(results->Next(1, &piece, &fetched)) || fetched == 0 || !piece) break;
    CComPtr<IBody> held;
    // Next hands over a reference that is already counted. Attach takes it without adding another;
    // a plain assignment would add one and leak the body.
    held.Attach(piece);
    pieces.push_back(std::move(held));
  }
  return pieces;
}

CComPtr<IBody> CreateTemporaryBoxBody(Morvhost::IMorvApp* app, const mvuVec3d& baseCentre, const mvuVec3d& axis,
                                      double width, double length, double height) {
  CComPtr<IBody> body;
  if (!app) return body;
  CComPtr<Morvhost::IModeller> modeller;
  if (FAILED(app->GetModeller(&modeller)) || !modeller) return body;
  // The modeller reads the box by position: three numbers for the base centre, three for the axis,
  // then width, length and height.
  const double values[9] = {baseCentre.X(), baseCentre.Y(), baseCentre.Z(), axis.X(), axis.Y(), axis.Z(),
                            width,          length,         height};
  if (FAILED(modeller->CreateBodyFromBox(values, &body))) body = nullptr;
  return body;
}

void ShowRemovalBody(Morvhost::IModelDocument* model, IBody* body, bool show) {
  // A model that is null or not a part gives a null pointer here, and nothing is shown or hidden.
  CComQIPtr<Morvhost::IPartDocument> part(model);
  if (!part || !body) return;
  if (show) {
    body->Display3(part, 0, kRemovalDisplay);
    body->SetMaterialPropertyValues(kRemovalAppearance, 9);
  } else {
    body->Hide(part);
  }
}

long GetHostFaceKind(IFace2* face) {
  long kind = 0;
  if (!face || FAILED(face->GetFaceKind(&kind))) return 0;
  return kind;
}

bool IsPlanarFace(IFace2* face) { return SurfaceIs(face, &Morvhost::ISurface::IsPlane); }

bool IsCylindricalFace(IFace2* face) { return SurfaceIs(face, &Morvhost::ISurface::IsCylinder); }

// An empty optional marks a missing normal, so that a failure is not mistaken for a zero vector.
std::optional<mvuVec3d> GetFaceNormal(IFace2* face) {
  double xyz[3] = {};
  if (!face || FAILED(face->Normal(xyz))) return std::nullopt;
  return mvuVec3d(xyz[0], xyz[1], xyz[2]);
}

bool AreSameFaces(IFace2* first, IFace2* second) {
  if (!first || !second) return false;
  VARIANT_BOOL same = VARIANT_FALSE;
  // The host decides whether the faces are the same, so the answer does not depend on the two
  // pointers being equal. Two null faces count as different.
  return SUCCEEDED(first->IsSame(second, &same)) && same != VARIANT_FALSE;
}

std::optional<double> GetFacesDistance(IFace2* first, IFace2* second) {
  if (!first || !second) return std::nullopt;
  double distance = 0, here[3] = {}, there[3] = {};
  // Starting at -1 means that a call which succeeds without setting the status also gives no
  // value. The nearest points in here and there are required by the call but not used.
  long status = -1;
  if (FAILED(first->GetMinimumDistance(second, &distance, here, there, &status)) || status == -1)
    return std::nullopt;
  return distance;
}

double GetHostFaceArea(IFace2* face) {
  double area = 0;
  if (!face || FAILED(face->GetArea(&area))) return 0;
  return area;
}

bool GetHostFaceBox(IFace2* face, double (&box)[6]) {
  // The box is zeroed before the face is tested, so a null face leaves zeros and not the caller's
  // old numbers.
  for (double& v : box) v = 0;
  return face && SUCCEEDED(face->GetBox(box));
}

bool StartLibraryFeatureUndo(Morvhost::IModelDocument* model) {
  CComPtr<Morvhost::IModelExtension> extension = ExtensionOf(model);
  // Only a status the host has set to 0 counts as started. A record opened here is closed by
  // UndoLibraryFeatureSuppression.
  long status = -1;
  return extension && SUCCEEDED(extension->StartUndoRecord(&status)) && status == 0;
}

bool UndoLibraryFeatureSuppression(Morvhost::IModelDocument* model) {
  CComPtr<Morvhost::IModelExtension> extension = ExtensionOf(model);
  if (!extension) return false;
  VARIANT_BOOL recorded = VARIANT_FALSE;
  CComBSTR name(kLibraryUndoName);
  // The undo below runs only after the host confirms that it stored the record; otherwise the last
  // undo step would be some other action, and that would be taken back instead.
  if (FAILED(extension->FinishUndoRecord(name, 0, &recorded)) || recorded == VARIANT_FALSE) return false;
  // Starts at a non-zero value, so success needs the host to write 0.
  long status = 1;
  return SUCCEEDED(extension->UndoLast(&status)) && status == 0;
}

bool SaveHostModelAs(Morvhost::IModelDocument* model, const CString& path) {
  if (!model) return false;
  CComBSTR target(path.GetString());
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  // A save counts only when the call succeeds, the host reports it done and the error value is 0.
  return SUCCEEDED(model->SaveAs(target, 0, 0, &errors, &done)) && done != VARIANT_FALSE && errors == 0;
}

CComPtr<Morvhost::IModelDocument> OpenPartSilently(Morvhost::IMorvApp* app, const CString& path) {
  CComPtr<Morvhost::IModelDocument> document;
  if (!app) return document;
  CComBSTR file(path.GetString());
  CComBSTR configuration(u"");
  long errors = 0, warnings = 0;
  // A document that arrives together with a non-zero error value is released and reported as null;
  // warnings do not stop the opening.
  if (FAILED(app->OpenDoc(file, kPartDocument, kOpenSilent, configuration, &errors, &warnings, &document)) ||
      errors != 0)
    document = nullptr;
  return document;
}

CString GetHostFeatureName(IFeature* feature) {
  CComBSTR name;
  // The null string is tested because a successful call may still leave the name unset. The BSTR
  // holder frees the host's string on return.
  if (!feature || FAILED(feature->GetName(&name)) || !name.m_str) return CString();
  return CString(name.m_str);
}

void SetHostFeatureSuppressed(IFeature* feature, bool suppressed) {
  if (!feature) return;
  VARIANT_BOOL done = VARIANT_FALSE;
  feature->SetSuppression(suppressed ? 0 : 2, &done);
}

CString GetLibraryFeaturePath(IFeature* feature) {
  CComPtr<Morvhost::ILibraryFeatureData> data = LibraryData(feature);
  CComBSTR path;
  if (!data || FAILED(data->GetPath(&path)) || !path.m_str) return CString();
  return CString(path.m_str);
}

long GetLibraryFeatureInstanceCount(IFeature* feature) {
  CComPtr<Morvhost::ILibraryFeatureData> data = LibraryData(feature);
  long count = 0;
  // A feature without library data also counts as one instance, while a count of 0 from a
  // successful call is passed on as it is.
  if (!data || FAILED(data->GetInstanceCount(&count))) return 1;
  return count;
}

}  // namespace Weldment
