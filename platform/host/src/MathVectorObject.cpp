// A vector of the math utility (see MathVectorObject.h).
#include "MathVectorObject.h"

#include <cmath>

#include "MathTransformObject.h"

namespace host {

// Reads out and measures a three-component vector, and combines it with another vector or a
// transform. Operations that yield a vector create a new object and leave this one unchanged. A
// null output pointer is refused with E_POINTER before any other argument is looked at.
HRESULT MathVectorObject::GetArrayData(double* xyz) {
  if (!xyz) return E_POINTER;
  xyz[0] = m_v.x;
  xyz[1] = m_v.y;
  xyz[2] = m_v.z;
  return S_OK;
}

HRESULT MathVectorObject::GetLength(double* length) {
  if (!length) return E_POINTER;
  *length = std::sqrt(m_v.x * m_v.x + m_v.y * m_v.y + m_v.z * m_v.z);
  return S_OK;
}

HRESULT MathVectorObject::Dot(Morvhost::IMathVector* other, double* value) {
  if (!value) return E_POINTER;
  *value = 0;
  // The cast is null for a null argument as well as for another implementation of the interface;
  // both end in E_INVALIDARG.
  auto* o = dynamic_cast<MathVectorObject*>(other);
  if (!o) return E_INVALIDARG;
  *value = m_v.x * o->m_v.x + m_v.y * o->m_v.y + m_v.z * o->m_v.z;
  return S_OK;
}

HRESULT MathVectorObject::Cross(Morvhost::IMathVector* other, Morvhost::IMathVector** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  auto* o = dynamic_cast<MathVectorObject*>(other);
  if (!o) return E_INVALIDARG;
  const Vec3& a = m_v;
  const Vec3& b = o->m_v;
  *result = new MathVectorObject({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
  return S_OK;
}

HRESULT MathVectorObject::Normalise(Morvhost::IMathVector** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  double n = std::sqrt(m_v.x * m_v.x + m_v.y * m_v.y + m_v.z * m_v.z);
  // A zero vector has no direction, and dividing by its length would give NaN components.
  if (n == 0) return E_FAIL;
  *result = new MathVectorObject({m_v.x / n, m_v.y / n, m_v.z / n});
  return S_OK;
}

HRESULT MathVectorObject::MultiplyTransform(Morvhost::IMathTransform* transform, Morvhost::IMathVector** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  auto* t = dynamic_cast<MathTransformObject*>(transform);
  // Only the rotation acts on a vector; scale and translation apply to points.
  if (!t) return E_INVALIDARG;
  *result = new MathVectorObject(t->ApplyToVector(m_v));
  return S_OK;
}

}  // namespace host
