// The measure tool of a document: lengths of edges and areas of faces given to it.
#pragma once

#include "GeometryObject.h"
#include "host/GeometryInterfaces.h"

namespace host {

class MeasureObject final : public GeometryObject<Morvhost::IMeasure> {
 public:
  MeasureObject() : GeometryObject("Morvhost.Measure") {}

  HRESULT Calculate(VARIANT entities, VARIANT_BOOL* success) override;
  HRESULT GetLength(double* length) override { return Reading(m_length, length); }
  HRESULT GetTotalLength(double* length) override { return Reading(m_totalLength, length); }
  HRESULT GetArea(double* area) override { return Reading(m_area, area); }
  HRESULT GetTotalArea(double* area) override { return Reading(m_totalArea, area); }
  HRESULT GetValue(double* value) override;

 private:
  static HRESULT Reading(double value, double* out) {
    if (!out) return E_POINTER;
    *out = value > 0 ? value : 0;  // unavailable or negative readings are 0
    return S_OK;
  }
  void Take(IDispatch* entity, int& edges, int& faces);
  void TakeLength(Morvhost::IEdge* edge, int& edges);
  void TakeArea(Morvhost::IFace2* face, int& faces);

  double m_length = 0, m_totalLength = 0, m_area = 0, m_totalArea = 0;
  int m_edges = 0, m_faces = 0;
};

}  // namespace host
