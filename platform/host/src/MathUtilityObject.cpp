// The math utility (see MathUtilityObject.h).
#include "MathUtilityObject.h"

#include <algorithm>

#include "MathPointObject.h"
#include "MathTransformObject.h"
#include "MathVectorObject.h"

namespace host {

// Builds math objects from raw number arrays, copying the values so the caller's array need not
// outlive the call. Each factory nulls its output before it checks the input, so a refused input
// leaves null and not a stale pointer.
HRESULT MathUtilityObject::CreateVector(const double* xyz, Morvhost::IMathVector** vector) {
  if (!vector) return E_POINTER;
  *vector = nullptr;
  if (!xyz) return E_POINTER;
  *vector = new MathVectorObject({xyz[0], xyz[1], xyz[2]});
  return S_OK;
}

HRESULT MathUtilityObject::CreatePoint(const double* xyz, Morvhost::IMathPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  if (!xyz) return E_POINTER;
  *point = new MathPointObject({xyz[0], xyz[1], xyz[2]});
  return S_OK;
}

HRESULT MathUtilityObject::CreateTransform(const double* values, Morvhost::IMathTransform** transform) {
  if (!transform) return E_POINTER;
  *transform = nullptr;
  if (!values) return E_POINTER;
  std::array<double, 16> v{};
  // The caller must supply all sixteen values, the unused ones included.
  std::copy(values, values + 16, v.begin());
  *transform = new MathTransformObject(v);
  return S_OK;
}

}  // namespace host
