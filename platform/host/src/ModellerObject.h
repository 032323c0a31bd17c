// The host application's modeller: temporary boxes, cylinders, bodies by measures, sheet bodies from faces
// and bodies restored from a stream. None of them belongs to a document.
#pragma once

#include "GeometryObject.h"
#include "host/GeometryInterfaces.h"

namespace host {

class ModellerObject final : public GeometryObject<Morvhost::IModeller> {
 public:
  ModellerObject() : GeometryObject("Morvhost.Modeller") {}

  HRESULT CreateBodyFromBox(const double* values, Morvhost::IBody** body) override;
  HRESULT CreateBodyFromCyl(const double* values, Morvhost::IBody** body) override;
  HRESULT CreateBodyFromMeasures(double volume, double area, const double* box, Morvhost::IBody** body) override;
  HRESULT CreateBodyFromFaces(long count, Morvhost::IFace2* const* faces, long option, Morvhost::IBody** body) override;
  HRESULT RestoreBody(IStream* stream, Morvhost::IBody** body) override;
  HRESULT ThickenSheet(Morvhost::IBody* sheet, double thickness, long side, Morvhost::IBody** solid) override;
};

}  // namespace host
