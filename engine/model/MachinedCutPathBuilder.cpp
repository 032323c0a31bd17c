// The cut path of a machined body cut from plate.
#include "MachinedCutPathBuilder.h"

#include <algorithm>

#include "BodyInterface.h"
#include "HostModelCalls.h"

#include "host/GeometryRoleInterfaces.h"

namespace Weldment {

namespace {

// The elements of a VT_ARRAY|VT_DISPATCH answer, in array order.
std::vector<CComPtr<IDispatch>> CutPathDispatchItems(const VARIANT& list) {
  // Elements that cannot be read are left out, so a position in the result need not match the
  // array's index.
  std::vector<CComPtr<IDispatch>> items;
  if (list.vt != (VT_ARRAY | VT_DISPATCH) || !list.parray) return items;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (SUCCEEDED(SafeArrayGetElement(list.parray, &i, &item))) items.push_back(item);
  }
  return items;
}

}  // namespace

void MachinedCutPathBuilder::Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  if (m_model != model) m_model = model;
  // Without an application the math and modeller objects already held stay in use. With one, they
  // are released before their addresses are passed out to be filled again.
  if (app) {
    m_math.Release();
    m_modeler.Release();
    app->GetMathUtility(&m_math);
    app->GetModeller(&m_modeler);
  }
  // The measure object comes from the model's extension, so it is replaced on every call and stays
  // empty when there is no model.
  m_measure.Release();
  CComPtr<Morvhost::IModelExtension> extension;
  if (m_model && SUCCEEDED(m_model->Extension(&extension)) && extension) extension->CreateMeasure(&m_measure);
}

void MachinedCutPathBuilder::Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  cutLoops.clear();
  hasNewLoops = false;
  m_math.Release();
  m_modeler.Release();
  m_measure.Release();
  // With a null model the builder is left without a modeller, so TryBuildSheet gives up at once
  // until a later attach.
  if (model) Attach(app, model);
}

void MachinedCutPathBuilder::Clear() {
  cutLoops.clear();
  hasNewLoops = false;
}

double MachinedCutPathBuilder::OutlineTolerance(double faceMeasure) {
  // A measure of 0.5 gives 0.0005; 5 would give 0.005 and is cut to 0.001; 0 is raised to 0.00001.
  return std::clamp(faceMeasure * 0.001, 0.00001, 0.001);
}

void MachinedCutPathBuilder::BuildCutPaths(CComPtr<Morvhost::IFace2> plateFace) {
  CComPtr<Morvhost::IBody> hostBody = ownerBody ? ownerBody->GetHostBody() : CComPtr<Morvhost::IBody>();
  cutLoops.clear();
  hasNewLoops = true;
  // The last sheet and plane go before the early return, so a build that stops there leaves
  // neither behind.
  m_sheetBody.Release();
  m_planeSurface.Release();
  if (!plateFace || !hostBody) return;

  // The host takes the bodies as an array, here of one element. The array adds its own reference
  // to the body, and the variant below takes over the array and frees it.
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  LONG index = 0;
  SafeArrayPutElement(array, &index, static_cast<IDispatch*>(hostBody.p));
  CComVariant bodies;
  bodies.vt = VT_ARRAY | VT_DISPATCH;
  bodies.parray = array;

  double normal[3] = {0.0, 0.0, 0.0};
  plateFace->Normal(normal);
  // The direction is kept as a member because ProjectEdges needs it, both during this build and
  // when called later.
  m_direction.Release();
  if (m_math) m_math->CreateVector(normal, &m_direction);

  CComQIPtr<Morvhost::IModeller2> modeler(m_modeler);
  CComPtr<Morvhost::ISurface> faceSurface;
  double plane[6] = {};
  // A face that gives no plane parameters leaves m_planeSurface empty, and TryBuildSheet then
  // makes no sheet.
  if (modeler && SUCCEEDED(plateFace->GetSurface(&faceSurface)) && faceSurface &&
      SUCCEEDED(faceSurface->GetPlaneParams(plane))) {
    // The face answers normal then point; the modeller takes point then normal.
    const double pointThenNormal[6] = {plane[3], plane[4], plane[5], plane[0], plane[1], plane[2]};
    modeler->CreatePlaneSurface(pointThenNormal, &m_planeSurface);
  }

  const double tolerance = OutlineTolerance(MeasureEntitySecondary(m_measure, plateFace));
  // The tolerance scaled to the face is tried first, and the smallest one only if that made no
  // sheet: a measure of 0.5 gives 0.0005, then 0.00001.
  const double tolerances[2] = {tolerance, 0.00001};
  for (double attempt : tolerances) {
    if (m_sheetBody) break;
    TryBuildSheet(bodies, normal, attempt);
  }
}

bool MachinedCutPathBuilder::TryBuildSheet(const CComVariant& bodies, const double* normal, double tolerance) {
  CComQIPtr<Morvhost::IModeller2> modeler(m_modeler);
  if (!modeler) return false;
  double along[3] = {normal[0], normal[1], normal[2]};
  // Takes the direction from the same vector that ProjectEdges reads, so the outline and the
  // projection agree. The face normal serves when there is no vector.
  if (m_direction) m_direction->GetArrayData(along);
  // The status starts at 1, so an answer that never writes it is treated as a failure.
  long status = 1, count = 0;
  CComVariant edges, loops, outer;
  if (FAILED(modeler->GetOutline(bodies, along, tolerance, &status, &edges, &loops, &outer, &count)) || status != 0 ||
      count <= 0)
    return false;

  std::vector<CComPtr<Morvhost::ICurve>> curves;
  // Must run while m_planeSurface is still held, since the curves are laid onto it. Edges that
  // cannot be projected are dropped.
  ProjectEdges(CutPathDispatchItems(edges), curves);

  CComQIPtr<Morvhost::IPlaneSurface> plane(m_planeSurface);
  if (!plane) return false;
  CComPtr<Morvhost::ISurface> copy;
  // The copy has to be taken before the sheet is made. If this attempt fails, the second tolerance
  // also works on it.
  plane->Copy(&copy);
  // These pointers hold no references of their own; `curves` keeps the objects alive through the
  // call.
  std::vector<Morvhost::ICurve*> raw;
  raw.reserve(curves.size());
  for (auto& curve : curves) raw.push_back(curve.p);
  plane->CreateTrimmedSheet(static_cast<long>(raw.size()), raw.data(), 0, &m_sheetBody);
  // Making the sheet spends the surface; the copy keeps the plane for later projections.
  if (copy) m_planeSurface = copy;
  if (!m_sheetBody) return false;
  CollectSheetLoops();
  return true;
}

// Reads only the sheet's first face. Loops without edges are dropped.
void MachinedCutPathBuilder::CollectSheetLoops() {
  CComPtr<Morvhost::IFace2> face;
  if (!m_sheetBody || FAILED(m_sheetBody->GetFirstFace(&face)) || !face) return;
  std::vector<CComPtr<Morvhost::ILoop2>> loops;
  GetFaceLoops(face, loops);
  for (auto& loop : loops) {
    Loop edges;
    GetLoopEdges(loop, edges);
    if (edges.empty()) continue;
    VARIANT_BOOL isOuter = VARIANT_FALSE;
    loop->IsOuter(&isOuter);
    // Putting outer loops at the front keeps them ahead of the inner ones but reverses their own
    // order: outer A, inner B, outer C ends as C, A, B.
    if (isOuter) cutLoops.push_front(std::move(edges));
    else cutLoops.push_back(std::move(edges));
  }
}

void MachinedCutPathBuilder::ProjectEdges(const std::vector<CComPtr<IDispatch>>& entities,
                                          std::vector<CComPtr<Morvhost::ICurve>>& curves) {
  CComQIPtr<Morvhost::IModeller2> modeler(m_modeler);
  // Without a plane or direction from an earlier BuildCutPaths, the list is left as it was.
  if (!modeler || !m_planeSurface) return;
  double along[3] = {0.0, 0.0, 0.0};
  if (!m_direction || FAILED(m_direction->GetArrayData(along))) return;
  for (const auto& entity : entities) {
    CComQIPtr<Morvhost::IEdge> edge(entity);
    CComPtr<Morvhost::ICurve> curve;
    if (!edge || FAILED(edge->GetCurve(&curve)) || !curve) continue;
    CComPtr<Morvhost::ICurve> projected;
    if (SUCCEEDED(modeler->ProjectCurve(curve, m_planeSurface, along, &projected)) && projected)
      curves.push_back(projected);
  }
}

}  // namespace Weldment
