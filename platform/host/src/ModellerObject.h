// The host application's modeller: temporary boxes, cylinders, bodies by measures, sheet bodies from faces
// and bodies restored from a stream. None of them belongs to a document.
#pragma once

#include "GeometryObject.h"
#include "host/GeometryInterfaces.h"
#include "host/GeometryRoleInterfaces.h"

#include <vector>

namespace host {

class ModellerObject final : public GeometryObject<Morvhost::IModeller, Morvhost::IModeller2, Morvhost::IModeller3> {
 public:
  ModellerObject() : GeometryObject("Morvhost.Modeller") {}

  HRESULT CreateBodyFromBox(const double* values, Morvhost::IBody** body) override;
  HRESULT CreateBodyFromCyl(const double* values, Morvhost::IBody** body) override;
  HRESULT CreateBodyFromMeasures(double volume, double area, const double* box, Morvhost::IBody** body) override;
  HRESULT CreateBodyFromFaces(long count, Morvhost::IFace2* const* faces, long option, Morvhost::IBody** body) override;
  HRESULT RestoreBody(IStream* stream, Morvhost::IBody** body) override;
  HRESULT ThickenSheet(Morvhost::IBody* sheet, double thickness, long side, Morvhost::IBody** solid) override;
  // IModeller2 (GeometryOffsets.cpp)
  HRESULT OffsetBody(Morvhost::IBody* body, double distance, long mode, Morvhost::IBody** result) override;
  // IModeller2 (GeometryCutPaths.cpp)
  HRESULT CreatePlaneSurface(const double* values, Morvhost::ISurface** surface) override;
  HRESULT GetOutline(VARIANT bodies, const double* direction, double tolerance, long* status, VARIANT* edges,
                     VARIANT* loops, VARIANT* outer, long* count) override;
  HRESULT ProjectCurve(Morvhost::ICurve* curve, Morvhost::ISurface* plane, const double* direction,
                       Morvhost::ICurve** projected) override;
  // IModeller2 (GeometryMass.cpp)
  HRESULT GetComponentsMass(IDispatch* model, VARIANT components, double* mass) override;
  // IModeller2 (GeometryRays.cpp)
  HRESULT IntersectRay(VARIANT bodies, const double* ray, double radius, long* hits, VARIANT* faces,
                       VARIANT* points) override;
  // IModeller3 (GeometryExtrusion.cpp)
  HRESULT ExtrudeRegion(Morvhost::IBody* region, const double* direction, double extent,
                        Morvhost::IBody** solid) override;
  // IModeller3 (GeometryRayObjects.cpp)
  HRESULT CreateRayFrom(const double* direction, const double* point, Morvhost::IRay** ray) override;
  HRESULT IntersectRayObject(VARIANT bodies, Morvhost::IRay* ray, double radius, long* hits,
                             VARIANT* entities) override;
  // IModeller3 (GeometryCutPaths.cpp)
  HRESULT TrimCurveByRays(Morvhost::ICurve* curve, Morvhost::IRay* first, Morvhost::IRay* second,
                          Morvhost::ICurve** trimmed) override;
};

// A temporary body whose edges are the curves in order; null entries (chain ends) are skipped.
HRESULT MakeCurvesBody(long count, Morvhost::ICurve* const* curves, IDispatch** result);

// The bodies a modeller call is given: one body, or an array of them; other entries are skipped.
std::vector<CComPtr<Morvhost::IBody>> BodiesOfVariant(const VARIANT& bodies);

}  // namespace host
