// A transform of the math utility (see MathTransformObject.h).
#include "MathTransformObject.h"

#include <algorithm>

namespace host {

Vec3 MathTransformObject::ApplyToVector(const Vec3& v) const {
  return {m_v[0] * v.x + m_v[1] * v.y + m_v[2] * v.z, m_v[3] * v.x + m_v[4] * v.y + m_v[5] * v.z,
          m_v[6] * v.x + m_v[7] * v.y + m_v[8] * v.z};
}

Vec3 MathTransformObject::ApplyToPoint(const Vec3& p) const {
  Vec3 r = ApplyToVector(p);
  double s = m_v[12];
  return {s * r.x + m_v[9], s * r.y + m_v[10], s * r.z + m_v[11]};
}

HRESULT MathTransformObject::GetArrayData(double* values) {
  if (!values) return E_POINTER;
  std::copy(m_v.begin(), m_v.end(), values);
  return S_OK;
}

HRESULT MathTransformObject::Multiply(Morvhost::IMathTransform* other, Morvhost::IMathTransform** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  auto* o = dynamic_cast<MathTransformObject*>(other);
  if (!o) return E_INVALIDARG;
  // this first, then other: R = Ro * R, s = so * s, t = so * Ro t + to.
  std::array<double, 16> r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[3 * i + j] += o->m_v[3 * i + k] * m_v[3 * k + j];
  Vec3 t = o->ApplyToPoint({m_v[9], m_v[10], m_v[11]});
  r[9] = t.x;
  r[10] = t.y;
  r[11] = t.z;
  r[12] = o->m_v[12] * m_v[12];
  *result = new MathTransformObject(r);
  return S_OK;
}

HRESULT MathTransformObject::Inverse(Morvhost::IMathTransform** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (m_v[12] == 0) return E_FAIL;
  // Rotations invert by transposing; the translation goes back through the inverse.
  std::array<double, 16> r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[3 * i + j] = m_v[3 * j + i];
  double s = 1 / m_v[12];
  for (int i = 0; i < 3; ++i)
    r[9 + i] = -s * (r[3 * i] * m_v[9] + r[3 * i + 1] * m_v[10] + r[3 * i + 2] * m_v[11]);
  r[12] = s;
  *result = new MathTransformObject(r);
  return S_OK;
}

}  // namespace host
