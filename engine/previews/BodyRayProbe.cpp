// Casts a ray at one host body for the stock previews and the cut-path builders.
#include "BodyRayProbe.h"

#include "CurveChainPool.h"
#include "HostModelCalls.h"

#include <utility>

namespace Weldment {

namespace {

// Turns a ray into one host object built from the body edges near it. InitializeProbe collects the
// host services, and each ProbeRay then finds the body again and hands over to CastRay, which
// makes two rays from the caller's numbers. TryRay intersects with m_derivedRay, trims and chains
// the hit curves and has the result built. Between tries only m_derivedRay changes; m_recordRay
// stays the caller's ray for trimming.
constexpr double kProbeHitRadius = 1e-5;
constexpr int kProbeAttempts = 2;

// A one-element VT_ARRAY|VT_DISPATCH of the body, as the modeller's intersection takes its bodies.
CComVariant ProbeBodyArray(Morvhost::IBody* body) {
  // Stays VT_EMPTY when the array can't be allocated, which CastRay checks for.
  CComVariant bodies;
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  if (!array) return bodies;
  LONG index = 0;
  SafeArrayPutElement(array, &index, static_cast<IDispatch*>(body));
  // From here the variant owns the array and destroys it, along with the array's own reference to
  // the body.
  bodies.vt = VT_ARRAY | VT_DISPATCH;
  bodies.parray = array;
  return bodies;
}

}  // namespace

void BodyRayProbe::InitializeProbe(Morvhost::IMorvApp* app, Morvhost::IModelDocument* model, Morvhost::IBody* body) {
  m_app = app;
  m_model = model;
  // Released before its address is passed out, as a second InitializeProbe would otherwise
  // overwrite a held reference.
  m_extension.Release();
  if (m_model) m_model->Extension(&m_extension);
  m_bodyId = GetPersistentID(m_model, body);
  m_body = body;
  m_modeller.Release();
  m_geometryService.Release();
  // Without an application both services stay null, and CastRay then gives up before any host
  // call.
  if (!m_app) return;
  CComPtr<Morvhost::IModeller> modeller;
  if (SUCCEEDED(m_app->GetModeller(&modeller)) && modeller) m_modeller = CComQIPtr<Morvhost::IModeller3>(modeller);
  // The host's ray service is a role of the application's math utility.
  CComPtr<Morvhost::IMathUtility> math;
  if (SUCCEEDED(m_app->GetMathUtility(&math)) && math) m_geometryService = CComQIPtr<Morvhost::IRayService>(math);
}

CComPtr<IDispatch> BodyRayProbe::ProbeRay(const double* ray) {
  // A body of a rebuilt model is a new object: look it up again every time.
  m_body.Release();
  // When the id no longer leads to a body, m_body stays null and the probe returns null.
  m_body = CComQIPtr<Morvhost::IBody>(GetObjectByPersistentID(m_bodyId, m_model));
  CastRay(ray);
  return m_result;
}

// Can run repeatedly, since a released pointer is null; the destructor calls it too.
// InitializeProbe must run again before the next probe.
void BodyRayProbe::ReleaseProbe() {
  m_result.Release();
  m_derivedRay.Release();
  m_recordRay.Release();
  m_body.Release();
  m_geometryService.Release();
  m_modeller.Release();
  m_extension.Release();
  m_model.Release();
  m_app.Release();
  m_bodyId = mvuPersistentID();
}

void BodyRayProbe::CastRay(const double* ray) {
  // Released first on every path: a probe that cannot run must not answer the previous probe's result.
  m_result.Release();
  m_derivedRay.Release();
  m_recordRay.Release();
  if (!m_body || !m_app || !m_modeller || !ray || !m_geometryService) return;
  if (FAILED(m_geometryService->CreateRay(ray, &m_recordRay)) || !m_recordRay) return;
  // Takes the direction first and then the point, the reverse of their order in the array.
  if (FAILED(m_modeller->CreateRayFrom(ray + 3, ray, &m_derivedRay)) || !m_derivedRay) return;

  const CComVariant bodies = ProbeBodyArray(m_body);
  if (bodies.vt != (VT_ARRAY | VT_DISPATCH)) return;
  for (int attempt = 0; attempt < kProbeAttempts && !m_result; ++attempt) {
    // False also covers hits that left no curve and a failed build, so those get the second ray as
    // well.
    if (TryRay(bodies)) break;
    CComPtr<Morvhost::IRay> next;
    if (FAILED(m_derivedRay->Derive(&next)) || !next) return;
    m_derivedRay = next;
  }
}

bool BodyRayProbe::TryRay(const CComVariant& bodies) {
  long hits = 0;
  CComVariant entities;
  if (FAILED(m_modeller->IntersectRayObject(bodies, m_derivedRay, kProbeHitRadius, &hits, &entities)) || hits <= 0)
    return false;
  // These references must live until BuildResult returns, because the entries below are raw
  // pointers that own nothing.
  const std::vector<CComPtr<Morvhost::ICurve>> pool = EntitiesToCurves(HitEntitiesToVector(entities));
  std::vector<Chain> chains;
  if (pool.empty() || !ChainCurves(pool, chains)) return false;

  // Chain after chain, each ended by a null entry.
  std::vector<Morvhost::ICurve*> entries;
  // One entry per curve plus one null per chain: 5 curves in 2 chains make 7 entries.
  entries.reserve(pool.size() + chains.size());
  for (const Chain& chain : chains) {
    for (const auto& curve : chain) entries.push_back(curve.p);
    entries.push_back(nullptr);
  }
  CComPtr<IDispatch> result;
  if (FAILED(m_derivedRay->BuildResult(static_cast<long>(entries.size()), entries.data(), &result)) || !result)
    return false;
  m_result = result;
  return true;
}

std::vector<CComPtr<Morvhost::IEntity>> BodyRayProbe::HitEntitiesToVector(const VARIANT& entities) {
  std::vector<CComPtr<Morvhost::IEntity>> list;
  if (entities.vt != (VT_ARRAY | VT_DISPATCH) || !entities.parray) return list;
  // If the bounds can't be read, these defaults leave the loop without a pass.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(entities.parray, 1, &lower);
  SafeArrayGetUBound(entities.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (FAILED(SafeArrayGetElement(entities.parray, &i, &item))) continue;
    CComQIPtr<Morvhost::IEntity> entity(item);
    if (entity) list.emplace_back(entity.p);
  }
  return list;
}

std::vector<CComPtr<Morvhost::ICurve>> BodyRayProbe::EntitiesToCurves(
    const std::vector<CComPtr<Morvhost::IEntity>>& entities) {
  std::vector<CComPtr<Morvhost::ICurve>> pool;
  for (const auto& entity : entities) {
    // A hit that isn't an edge gives a null pointer here and is skipped, as is an edge without a
    // curve.
    CComQIPtr<Morvhost::IEdge> edge(entity);
    CComPtr<Morvhost::ICurve> curve, trimmed;
    if (!edge || FAILED(edge->GetCurve(&curve)) || !curve) continue;
    // Only the part of the curve on the probed side of the ray's point counts.
    if (SUCCEEDED(m_modeller->TrimCurveByRays(curve, m_recordRay, m_derivedRay, &trimmed)) && trimmed)
      pool.push_back(trimmed);
  }
  return pool;
}

// Entry i of ends describes pool[i], so the indexes from BuildChain lead straight back to the
// curves. One unreadable curve gives up the whole pool, because leaving it out would shift the
// indexes.
bool BodyRayProbe::ChainCurves(const std::vector<CComPtr<Morvhost::ICurve>>& pool, std::vector<Chain>& chains) {
  chains.clear();
  std::vector<CurveEnds> ends;
  ends.reserve(pool.size());
  for (const auto& curve : pool) {
    double points[6] = {};
    VARIANT_BOOL closed = VARIANT_FALSE;
    if (!curve || FAILED(curve->GetEndPoints(points)) || FAILED(curve->IsClosed(&closed))) return false;
    ends.push_back({mvuVec3d(points[0], points[1], points[2]), mvuVec3d(points[3], points[4], points[5]),
                    closed == VARIANT_TRUE});
  }
  CurveChainPool chainPool(std::move(ends));
  // Ends because each BuildChain takes at least one curve. With curves 0 from A to B, 1 from C to
  // D and 2 from C to B, it starts with 0, meets 2 at B and walks it backwards to C, then adds 1:
  // a single chain 0, 2, 1.
  while (!chainPool.Empty()) {
    Chain chain;
    for (size_t index : chainPool.BuildChain()) chain.push_back(pool[index]);
    chains.push_back(std::move(chain));
  }
  return true;
}

}  // namespace Weldment
