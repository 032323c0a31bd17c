// The surface under a face of a host body: its kind tests and parameters.
#pragma once

#include "BodyObject.h"

namespace host {

class SurfaceObject final : public GeometryObject<Morvhost::ISurface> {
 public:
  SurfaceObject(BodyObject* body, int faceId);

  HRESULT IsPlane(VARIANT_BOOL* yes) override { return Is(SurfaceKind::Plane, yes); }
  HRESULT IsCylinder(VARIANT_BOOL* yes) override { return Is(SurfaceKind::Cylinder, yes); }
  HRESULT IsCone(VARIANT_BOOL* yes) override { return Is(SurfaceKind::Cone, yes); }
  HRESULT IsSphere(VARIANT_BOOL* yes) override { return Is(SurfaceKind::Sphere, yes); }
  HRESULT IsTorus(VARIANT_BOOL* yes) override { return Is(SurfaceKind::Torus, yes); }
  HRESULT GetPlaneParams(double* values) override;
  HRESULT GetCylinderParams(double* values) override;
  HRESULT GetConeParams(double* values) override;
  HRESULT GetSphereParams(double* values) override;
  HRESULT GetTorusParams(double* values) override;

 private:
  HRESULT Is(SurfaceKind kind, VARIANT_BOOL* yes);
  // Fills `count` values (zeros first); fails unless the face's surface is `kind`.
  HRESULT Params(SurfaceKind kind, double* values, int count);

  BodyChild m_child;
  int m_faceId;
};

}  // namespace host
