// The application's math utility: vectors, points and transforms from plain numbers.
#pragma once

#include "GeometryObject.h"
#include "host/GeometryInterfaces.h"
#include "host/GeometryRoleInterfaces.h"

namespace host {

class MathUtilityObject final : public GeometryObject<Morvhost::IMathUtility, Morvhost::IRayService> {
 public:
  MathUtilityObject() : GeometryObject("Morvhost.MathUtility") {}

  HRESULT CreateVector(const double* xyz, Morvhost::IMathVector** vector) override;
  HRESULT CreatePoint(const double* xyz, Morvhost::IMathPoint** point) override;
  HRESULT CreateTransform(const double* values, Morvhost::IMathTransform** transform) override;
  // IRayService (GeometryRayObjects.cpp)
  HRESULT CreateRay(const double* record, Morvhost::IRay** ray) override;
};

}  // namespace host
