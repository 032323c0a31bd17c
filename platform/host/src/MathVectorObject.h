// A vector of the math utility.
#pragma once

#include "GeometryObject.h"
#include "host/GeometryInterfaces.h"

namespace host {

// Holds a direction together with its length, fixed at construction. Vector results come back as
// new objects through the last parameter, and the other operand must be one of the host's own
// classes, since it is reached by a dynamic_cast.
class MathVectorObject final : public GeometryObject<Morvhost::IMathVector> {
 public:
  explicit MathVectorObject(const Vec3& v) : GeometryObject("Morvhost.MathVector"), m_v(v) {}

  HRESULT GetArrayData(double* xyz) override;
  HRESULT GetLength(double* length) override;
  HRESULT Dot(Morvhost::IMathVector* other, double* value) override;
  HRESULT Cross(Morvhost::IMathVector* other, Morvhost::IMathVector** result) override;
  HRESULT Normalise(Morvhost::IMathVector** result) override;
  HRESULT MultiplyTransform(Morvhost::IMathTransform* transform, Morvhost::IMathVector** result) override;

 private:
  Vec3 m_v;
};

}  // namespace host
