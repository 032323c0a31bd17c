// Casts a ray at one host body for the stock previews and the cut-path builders: the body edges the ray
// passes within 1e-5 become curves trimmed by the ray, the curves are chained end to end, and the host
// builds one result object (a temporary body of the chains' curves) from them. When the ray meets
// nothing, the ray the host derives from it (the other way) gets a second try. Host user-interface thread
// only; every failed host call ends the probe without a result and without a message.
#pragma once

#include <vector>

#include "mvuPersistentID.h"

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/GeometryRoleInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

class BodyRayProbe {
 public:
  using Chain = std::vector<CComPtr<Morvhost::ICurve>>;

  BodyRayProbe() = default;
  ~BodyRayProbe() { ReleaseProbe(); }
  BodyRayProbe(const BodyRayProbe&) = delete;
  BodyRayProbe& operator=(const BodyRayProbe&) = delete;

  // Keeps the body by its persistent id, so a probe finds it again after the model was rebuilt.
  void InitializeProbe(Morvhost::IMorvApp* app, Morvhost::IModelDocument* model, Morvhost::IBody* body);
  // ray: point x, y, z, then direction x, y, z. The result of this probe, null when nothing was built.
  CComPtr<IDispatch> ProbeRay(const double* ray);
  void ReleaseProbe();

  // Splits the pool into chains joined end to end; false (and no chain) when a curve's end points
  // cannot be read.
  static bool ChainCurves(const std::vector<CComPtr<Morvhost::ICurve>>& pool, std::vector<Chain>& chains);

 private:
  void CastRay(const double* ray);
  // One intersection of the bodies with the current ray; true when it built a result.
  bool TryRay(const CComVariant& bodies);
  static std::vector<CComPtr<Morvhost::IEntity>> HitEntitiesToVector(const VARIANT& entities);
  std::vector<CComPtr<Morvhost::ICurve>> EntitiesToCurves(const std::vector<CComPtr<Morvhost::IEntity>>& entities);

  CComPtr<Morvhost::IMorvApp> m_app;
  CComPtr<Morvhost::IModelDocument> m_model;
  CComPtr<Morvhost::IModelExtension> m_extension;
  CComPtr<Morvhost::IBody> m_body;
  CComPtr<IDispatch> m_result;
  mvuPersistentID m_bodyId;
  // The ray tried now: the modeller's from the caller's direction and point, then the one derived from it.
  CComPtr<Morvhost::IRay> m_derivedRay;
  // The caller's ray as the geometry service made it; it trims every hit curve.
  CComPtr<Morvhost::IRay> m_recordRay;
  CComPtr<Morvhost::IModeller3> m_modeller;
  CComPtr<Morvhost::IRayService> m_geometryService;
};

}  // namespace Weldment
