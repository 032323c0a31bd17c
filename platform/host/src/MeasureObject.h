// The measure tool of a document: lengths of edges and areas of faces given to it.
#pragma once

#include "GeometryObject.h"
#include "host/GeometryInterfaces.h"

namespace host {

class BodyObject;
class FaceObject;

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
  // What one Calculate has counted, and the body its last face was of with that body's description.
  struct Tally {
    int edges = 0, faces = 0;
    BodyObject* body = nullptr;
    const GeomBody* description = nullptr;
  };
  void Take(IDispatch* entity, Tally& tally);
  void TakeLength(Morvhost::IEdge* edge, int& edges);
  void TakeArea(Morvhost::IFace2* face, int& faces);
  void TakeFace(FaceObject* face, Tally& tally);
  void AddArea(double area, int& faces);

  double m_length = 0, m_totalLength = 0, m_area = 0, m_totalArea = 0;
  int m_edges = 0, m_faces = 0;
};

}  // namespace host
