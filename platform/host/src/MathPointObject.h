// A point of the math utility.
#pragma once

#include "GeometryObject.h"
#include "host/GeometryInterfaces.h"

namespace host {

// Holds one position, fixed at construction. Unlike a vector, it takes a transform's scale and
// translation as well as its rotation.
class MathPointObject final : public GeometryObject<Morvhost::IMathPoint> {
 public:
  explicit MathPointObject(const Vec3& p) : GeometryObject("Morvhost.MathPoint"), m_p(p) {}

  HRESULT GetArrayData(double* xyz) override;
  HRESULT MultiplyTransform(Morvhost::IMathTransform* transform, Morvhost::IMathPoint** result) override;

 private:
  Vec3 m_p;
};

}  // namespace host
