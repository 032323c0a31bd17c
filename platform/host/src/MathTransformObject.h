// A rigid transform with scale: rotation rows, translation, scale (sixteen values, three unused).
#pragma once

#include <array>

#include "GeometryObject.h"
#include "host/GeometryInterfaces.h"

namespace host {

class MathTransformObject final : public GeometryObject<Morvhost::IMathTransform> {
 public:
  explicit MathTransformObject(const std::array<double, 16>& values)
      : GeometryObject("Morvhost.MathTransform"), m_v(values) {}

  HRESULT GetArrayData(double* values) override;
  HRESULT Multiply(Morvhost::IMathTransform* other, Morvhost::IMathTransform** result) override;
  HRESULT Inverse(Morvhost::IMathTransform** result) override;

  // p' = scale * (R p) + t (points); v' = R v (vectors).
  Vec3 ApplyToPoint(const Vec3& p) const;
  Vec3 ApplyToVector(const Vec3& v) const;
  const std::array<double, 16>& Values() const { return m_v; }

 private:
  std::array<double, 16> m_v;
};

}  // namespace host
