// The sheet-metal body's blank previews on the host.
#include "SurfaceAreaPreview.h"

#include <cmath>

#include "HostModelCalls.h"
#include "SheetMetalBodyInterface.h"
#include "host/SheetBlankInterfaces.h"

namespace Weldment {

namespace {

// The methods that take a preview number compare with this value alone; every other number means
// the flattened blank.
constexpr int kSurfaceFoldedPreview = 0;
// Offsets closer than this to the stored one count as equal and do not rebuild the body.
constexpr double kSurfaceOffsetTolerance = 1e-8;
// A sheet plane normal shorter than this has no usable direction, so no area is measured.
constexpr double kSurfaceShortestDirection = 1e-8;
// Distance tried on both sides of a blank to find out which way it grows.
constexpr double kSurfaceOutwardProbe = 0.01;
// The sheet stock whose nesting needs the part's box.
constexpr int32_t kSurfaceNestedSheetStock = 2;
// Index of the area among the area object's twelve values.
constexpr int kSurfaceAreaValue = 3;

CComPtr<Morvhost::IModeller> SurfaceModellerOf(Morvhost::IMorvApp* application) {
  CComPtr<Morvhost::IModeller> modeller;
  if (application) application->GetModeller(&modeller);
  return modeller;
}

}  // namespace

// Appends to the list without clearing it. A null body, or one whose faces can't be read, is
// skipped and the others still count.
void CollectBodyFaces(const std::vector<CComPtr<Morvhost::IBody>>& bodies, std::vector<CComPtr<Morvhost::IFace2>>& faces) {
  for (const CComPtr<Morvhost::IBody>& body : bodies) {
    std::vector<CComPtr<Morvhost::IFace2>> own;
    if (body && SUCCEEDED(GetBodyFaces(body, own))) faces.insert(faces.end(), own.begin(), own.end());
  }
}

void CollectFlatPatternFaces(Morvhost::IFeature* flatPattern, std::vector<CComPtr<Morvhost::IFace2>>& faces) {
  CComPtr<IDispatch> specific;
  if (!flatPattern || FAILED(flatPattern->GetSpecificFeature2(&specific))) return;
  CComQIPtr<Morvhost::IFlatPatternFeatureData> data(specific);
  CComVariant items;
  // The host hands the faces over as an array of dispatch pointers; any other variant type is
  // refused before its array is touched.
  if (!data || FAILED(data->GetFaces(&items)) || items.vt != (VT_ARRAY | VT_DISPATCH) || !items.parray) return;
  // These starting bounds describe an empty array, so the loop does not run if the bounds can't be
  // read. The upper bound is inclusive.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(items.parray, 1, &lower);
  SafeArrayGetUBound(items.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (FAILED(SafeArrayGetElement(items.parray, &i, &item))) continue;
    // Elements that are not faces are dropped, so the list can be shorter than the host's array.
    if (CComQIPtr<Morvhost::IFace2> face{item}) faces.push_back(CComPtr<Morvhost::IFace2>(face.p));
  }
}

std::unique_ptr<SheetMetalPreviewDataInterface> SurfaceAreaPreview::Make() {
  return std::make_unique<SurfaceAreaPreview>();
}

void SurfaceAreaPreview::Attach(Morvhost::IModelDocument* document, SheetMetalBodyInterface* body,
                                Morvhost::IMorvApp* application) {
  if (m_document.p != document) m_document = document;
  // The part is released before it is asked for again: a document that is not a part then leaves
  // it null, and BuildFoldedArea does nothing, instead of working on the previous part.
  m_part.Release();
  if (m_document) m_document->QueryInterface(Morvhost::IPartDocument::kIID, reinterpret_cast<void**>(&m_part));
  m_owner = body;
  if (m_application.p != application) m_application = application;
}

// Drops only the bodies. The stored offsets, areas and shown flags remain, and SetBlankOffset
// finds no base to offset until a build has made one again.
void SurfaceAreaPreview::ReleaseBodies() {
  m_foldedOffset.Release();
  m_foldedBase.Release();
  m_flattenedOffset.Release();
  m_flattenedBase.Release();
}

// ---- areas ----

CComPtr<Morvhost::IAreaObject> SurfaceAreaPreview::MakeAreaObject(Morvhost::IBody* body) {
  // Describes a body's faces as seen on the sheet plane, which ReadFlatPatternPlane must have
  // filled. Gives null when the body has no faces or the host refuses a step.
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  CollectBodyFaces({CComPtr<Morvhost::IBody>(body)}, faces);
  std::vector<IDispatch*> objects;
  objects.reserve(faces.size());
  // These are borrowed pointers; the face list above holds the references and must outlive the
  // call that uses them.
  for (const CComPtr<Morvhost::IFace2>& face : faces) objects.push_back(face.p);
  CComQIPtr<Morvhost::IModeller2> modeller(SurfaceModellerOf(m_application));
  if (!modeller || objects.empty()) return {};
  // The stored plane has its normal first and its point second, while the new surface takes the
  // point first, so the two halves are swapped.
  const double pointAndNormal[6] = {m_sheetPlane[3], m_sheetPlane[4], m_sheetPlane[5],
                                    m_sheetPlane[0], m_sheetPlane[1], m_sheetPlane[2]};
  CComPtr<Morvhost::ISurface> surface;
  if (FAILED(modeller->CreatePlaneSurface(pointAndNormal, &surface)) || !surface) return {};
  CComQIPtr<Morvhost::IPlaneSurface> plane(surface);
  CComPtr<Morvhost::IAreaObject> area;
  if (!plane || FAILED(plane->CreateAreaObject(static_cast<long>(objects.size()), objects.data(), &area))) return {};
  return area;
}

double SurfaceAreaPreview::MeasureArea(Morvhost::IBody* body) {
  if (!body) return 0.0;
  const double length = std::sqrt(m_sheetPlane[0] * m_sheetPlane[0] + m_sheetPlane[1] * m_sheetPlane[1] +
                                   m_sheetPlane[2] * m_sheetPlane[2]);
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(length >= kSurfaceShortestDirection)) return 0.0;
  CComPtr<Morvhost::IAreaObject> object = MakeAreaObject(body);
  double values[12] = {};
  if (!object || FAILED(object->GetProperties(1.0, values))) return 0.0;
  return values[kSurfaceAreaValue];
}

// Needs the direction from ReadFlatPatternPlane and gives null without it. A negative distance
// goes to the other side.
CComPtr<Morvhost::IBody> SurfaceAreaPreview::OffsetAlong(Morvhost::IBody* base, double d) {
  CComQIPtr<Morvhost::IBodyOffsetAlong> offsets(base);
  if (!offsets || !m_direction) return {};
  // The second mode is tried only when the first fails or yields no body; each try is counted, so
  // one call can add two.
  for (long mode : {1L, 2L}) {
    ++m_offsetCalls;
    CComPtr<Morvhost::IBody> result;
    if (SUCCEEDED(offsets->OffsetAlong(d, m_direction, mode, &result)) && result) return result;
  }
  return {};
}

double SurfaceAreaPreview::MakeOffsetBody(Morvhost::IBody* base, double d, CComPtr<Morvhost::IBody>& offsetBody,
                                          double& area) {
  // Released first, so that a failed offset leaves no body and an area of 0 instead of the
  // previous result.
  offsetBody.Release();
  if (base) offsetBody = OffsetAlong(base, d);
  area = offsetBody ? MeasureArea(offsetBody) : 0.0;
  return area;
}

// Decides whether a positive offset enlarges the blank by comparing its area with those of two
// probe bodies. With an area of 100, a plus side of 101 sets outward to true; a plus side of 99
// with a minus side of 101 sets it to false. If both probes exist and neither is larger, the flag
// keeps its value.
void SurfaceAreaPreview::FindOutwardSide(Morvhost::IBody* atZero, double area, bool& outward) {
  CComPtr<Morvhost::IBody> plus = atZero ? OffsetAlong(atZero, kSurfaceOutwardProbe) : CComPtr<Morvhost::IBody>();
  CComPtr<Morvhost::IBody> minus = atZero ? OffsetAlong(atZero, -kSurfaceOutwardProbe) : CComPtr<Morvhost::IBody>();
  const double plusArea = plus ? MeasureArea(plus) : 0.0;
  const double minusArea = minus ? MeasureArea(minus) : 0.0;
  if (plus) {
    if (!minus) {
      outward = area < plusArea;
    } else if (area < plusArea) {
      outward = true;
    } else if (area < minusArea) {
      outward = false;
    }
  } else {
    // Without a plus side the answer is outward, unless the minus side exists and is larger. A
    // missing zero body has no probes and so also ends as outward.
    outward = !minus || area >= minusArea;
  }
}

// ---- the two blanks ----

void SurfaceAreaPreview::ReadFlatPatternPlane(Morvhost::IFeature* flatPattern) {
  // Sets the two things all measuring and offsetting here rest on: the sheet plane and the offset
  // direction. Each is replaced only when its own reading succeeds, so an earlier value can
  // survive a failed call.
  CComPtr<IDispatch> specific;
  if (!flatPattern || FAILED(flatPattern->GetSpecificFeature2(&specific))) return;
  CComQIPtr<Morvhost::IFlatPatternFeatureData> data(specific);
  if (!data) return;
  double direction[3] = {};
  VARIANT_BOOL reversed = VARIANT_FALSE;
  CComPtr<Morvhost::ISurface> plane;
  data->GetFixedDirection(direction);
  data->GetReversed(&reversed);
  data->GetPlane(&plane);
  double values[6] = {};
  if (plane && SUCCEEDED(plane->GetPlaneParams(values)))
    for (int k = 0; k < 6; ++k) m_sheetPlane[k] = values[k];
  // Only the offset direction is turned round; the plane's normal stays as the host gave it.
  if (reversed != VARIANT_FALSE)
    for (double& v : direction) v = -v;
  CComPtr<Morvhost::IMathUtility> math;
  if (!m_application || FAILED(m_application->GetMathUtility(&math)) || !math) return;
  CComPtr<Morvhost::IMathVector> vector;
  if (SUCCEEDED(math->CreateVector(direction, &vector)) && vector) m_direction = vector;
}

CComPtr<Morvhost::IBody> SurfaceAreaPreview::MakeSheetBody(const std::vector<CComPtr<Morvhost::IFace2>>& faces) {
  CComPtr<Morvhost::IModeller> modeller = SurfaceModellerOf(m_application);
  if (!modeller || faces.empty()) return {};
  std::vector<Morvhost::IFace2*> list;
  list.reserve(faces.size());
  for (const CComPtr<Morvhost::IFace2>& face : faces) list.push_back(face.p);
  CComPtr<Morvhost::IBody> sheet;
  // The host gets bare pointers, kept alive by the caller's face list.
  if (FAILED(modeller->CreateBodyFromFaces(static_cast<long>(list.size()), list.data(), 1, &sheet))) return {};
  return sheet;
}

CComPtr<Morvhost::IBody> SurfaceAreaPreview::MakeFlatPatternSheetBody(Morvhost::IFeature* flatPattern) {
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  CollectFlatPatternFaces(flatPattern, faces);
  return MakeSheetBody(faces);
}

void SurfaceAreaPreview::BuildFoldedArea(Morvhost::IBody* body) {
  if (!m_part || !body) return;
  // The offsets run along the flat pattern's direction: read here when no flattened build read it first.
  if (!m_direction) ReadFlatPatternPlane(FindFlatPatternFeature(body));
  CComPtr<Morvhost::IFace2> face;
  body->GetFirstFace(&face);
  bool planar = false;
  // Looks for the first planar face and stops there. A failed step to the next face ends the
  // search, as does the end of the face list.
  while (face && !planar) {
    CComPtr<Morvhost::ISurface> surface;
    VARIANT_BOOL yes = VARIANT_FALSE;
    planar = SUCCEEDED(face->GetSurface(&surface)) && surface && SUCCEEDED(surface->IsPlane(&yes)) && yes != VARIANT_FALSE;
    if (planar) break;
    CComPtr<Morvhost::IFace2> next;
    if (FAILED(face->GetNextFace(&next))) break;
    face = next;
  }
  if (planar) {
    // The bodies lying on that surface: in this host, the formed body itself.
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    CollectBodyFaces({CComPtr<Morvhost::IBody>(body)}, faces);
    // The base is replaced only by a body that was really made; otherwise the previous one stays
    // in use below.
    if (CComPtr<Morvhost::IBody> sheet = MakeSheetBody(faces)) m_foldedBase = sheet;
  }
  // The reference area is measured on a body offset by 0, so it is made the same way as the probes
  // it is compared with.
  CComPtr<Morvhost::IBody> atZero = m_foldedBase ? OffsetAlong(m_foldedBase, 0.0) : CComPtr<Morvhost::IBody>();
  m_folded.area = MeasureArea(atZero);
  FindOutwardSide(atZero, m_folded.area, m_folded.outward);
  // Remakes the offset body at the offset already stored, so a rebuild does not wait for a new
  // SetFoldedOffset.
  MakeOffsetBody(m_foldedBase, m_folded.offset, m_foldedOffset, m_folded.offsetArea);
  // Only one of the two blanks may count as shown.
  if (m_folded.shown) m_flattened.shown = false;
}

// Always reads the plane and direction first, since the areas and offsets below are taken against
// them. BuildFoldedArea reads them itself only when no direction exists yet.
void SurfaceAreaPreview::BuildFlattenedArea(Morvhost::IFeature* flatPattern) {
  ReadFlatPatternPlane(flatPattern);
  if (CComPtr<Morvhost::IBody> sheet = MakeFlatPatternSheetBody(flatPattern)) m_flattenedBase = sheet;
  CComPtr<Morvhost::IBody> atZero = m_flattenedBase ? OffsetAlong(m_flattenedBase, 0.0) : CComPtr<Morvhost::IBody>();
  m_flattened.area = MeasureArea(atZero);
  FindOutwardSide(atZero, m_flattened.area, m_flattened.outward);
  MakeOffsetBody(m_flattenedBase, m_flattened.offset, m_flattenedOffset, m_flattened.offsetArea);
  // This comes after the ordinary measuring because the box step may overwrite the flattened area.
  if (m_owner && m_owner->GetSheetStockKind() == kSurfaceNestedSheetStock) ComputeFlatPatternBox(flatPattern);
  if (m_flattened.shown) m_folded.shown = false;
}

void SurfaceAreaPreview::ComputeFlatPatternBox(Morvhost::IFeature* flatPattern) {
  CComPtr<Morvhost::IBody> sheet = MakeFlatPatternSheetBody(flatPattern);
  if (!sheet) return;
  if (CComPtr<Morvhost::IAreaObject> object = MakeAreaObject(sheet)) {
    double values[12] = {};
    // Replaces the area measured at offset 0 with that of a newly made sheet, and only when the
    // host answers.
    if (SUCCEEDED(object->GetProperties(1.0, values))) m_flattened.area = values[kSurfaceAreaValue];
  }
  std::vector<CComPtr<Morvhost::IBody>> bodies, visible;
  EnumeratePartBodies(m_document, 0, 1, bodies);
  for (CComPtr<Morvhost::IBody>& body : bodies) {
    VARIANT_BOOL shown = VARIANT_FALSE;
    if (body && SUCCEEDED(body->GetVisible(&shown)) && shown != VARIANT_FALSE) visible.push_back(body);
  }
  // The box is read from the part's visible body, so it is taken only when there is exactly one.
  // With none or several, the earlier size stays.
  if (visible.size() != 1) return;
  double box[6] = {};
  if (FAILED(visible.front()->GetBodyBox(box))) return;
  // The box holds two opposite corners. Corners (0, 0, 0) and (200, 100, 2) give the size 200 by
  // 100 by 2, and the absolute value makes their order irrelevant.
  m_boxSize = mvuVec3d(std::fabs(box[3] - box[0]), std::fabs(box[4] - box[1]), std::fabs(box[5] - box[2]));
}

// ---- offsets and display ----

// The stored offset is the one the body was made at (negated on an inward side): an equal offset asked
// again compares equal and rebuilds nothing.
bool SurfaceAreaPreview::SetBlankOffset(Blank& blank, CComPtr<Morvhost::IBody>& base,
                                        CComPtr<Morvhost::IBody>& offsetBody, double x, bool force) {
  // On an inward side an offset of 2 is stored as -2; asking for 2 again gives a difference of 0.
  const double stored = blank.outward ? x : -x;
  if (std::fabs(stored - blank.offset) > kSurfaceOffsetTolerance || force || !offsetBody) {
    // The old body must be hidden before MakeOffsetBody releases it, as afterwards there is no
    // pointer left to hide it with.
    if (offsetBody && blank.shown) Display(offsetBody, false);
    blank.offset = stored;
    MakeOffsetBody(base, stored, offsetBody, blank.offsetArea);
    if (offsetBody && blank.shown) Display(offsetBody, true);
  }
  // True also when nothing was rebuilt; false means that no offset body could be made.
  return offsetBody != nullptr;
}

bool SurfaceAreaPreview::SetFoldedOffset(double offset, bool force) {
  return SetBlankOffset(m_folded, m_foldedBase, m_foldedOffset, offset, force);
}

bool SurfaceAreaPreview::SetFlattenedOffset(double offset, bool force) {
  return SetBlankOffset(m_flattened, m_flattenedBase, m_flattenedOffset, offset, force);
}

void SurfaceAreaPreview::ShowFlattenedPreview(bool show, bool force) {
  // The folded blank is hidden first, even if there turns out to be no flattened body to show in
  // its place.
  if (show && m_foldedOffset && m_folded.shown) {
    m_folded.shown = false;
    Display(m_foldedOffset, false);
  }
  // An unchanged state is not sent to the host again unless forced.
  if (!m_flattenedOffset || (show == m_flattened.shown && !force)) return;
  m_flattened.shown = show;
  Display(m_flattenedOffset, show);
}

void SurfaceAreaPreview::Display(Morvhost::IBody* body, bool show) { ShowTemporaryBody(m_document, body, show); }

bool SurfaceAreaPreview::SetOffset(int preview, double offset, bool force) {
  return preview == kSurfaceFoldedPreview ? SetFoldedOffset(offset, force) : SetFlattenedOffset(offset, force);
}

bool SurfaceAreaPreview::HasPreview(int preview) {
  return (preview == kSurfaceFoldedPreview ? m_foldedOffset : m_flattenedOffset) != nullptr;
}

bool SurfaceAreaPreview::IsShown(int preview) {
  return preview == kSurfaceFoldedPreview ? m_folded.shown : m_flattened.shown;
}

void SurfaceAreaPreview::Show(int preview, bool show) {
  if (preview != kSurfaceFoldedPreview) {
    ShowFlattenedPreview(show, false);
    return;
  }
  // The flattened blank goes before the folded one appears, and it goes even when no folded body
  // exists. Hiding the folded blank leaves the flattened one alone.
  if (show) ShowFlattenedPreview(false, false);
  if (!m_foldedOffset) return;
  m_folded.shown = show;
  Display(m_foldedOffset, show);
}

// The area at the current offset, not the one at offset 0; it is 0 after a build or offset change
// that made no body.
double SurfaceAreaPreview::GetOffsetArea(int preview) {
  return preview == kSurfaceFoldedPreview ? m_folded.offsetArea : m_flattened.offsetArea;
}

}  // namespace Weldment
