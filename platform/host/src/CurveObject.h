// The curve under an edge of a host body.
#pragma once

#include "BodyObject.h"

namespace host {

// Holds a body link and an edge id rather than curve data, so each ICurve method asks the private
// Data for the edge first and passes on its HRESULT when there is none.
class CurveObject final : public GeometryObject<Morvhost::ICurve> {
 public:
  CurveObject(BodyObject* body, int edgeId);

  HRESULT IsLine(VARIANT_BOOL* yes) override;
  HRESULT IsCircle(VARIANT_BOOL* yes) override;
  HRESULT IsEllipse(VARIANT_BOOL* yes) override;
  HRESULT IsClosed(VARIANT_BOOL* yes) override;
  HRESULT GetCircleParams(double* values) override;
  HRESULT GetEndPoints(double* values) override;
  HRESULT GetLength(double* length) override;

 private:
  const GeomEdge* Data(HRESULT& hr);

  BodyChild m_child;
  int m_edgeId;
};

}  // namespace host
