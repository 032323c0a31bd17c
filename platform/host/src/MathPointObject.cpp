// A point of the math utility (see MathPointObject.h).
#include "MathPointObject.h"

#include "MathTransformObject.h"

namespace host {

// Copies a point's coordinates out, or maps the point through a transform into a new object while
// this one stays unchanged.
HRESULT MathPointObject::GetArrayData(double* xyz) {
  if (!xyz) return E_POINTER;
  xyz[0] = m_p.x;
  xyz[1] = m_p.y;
  xyz[2] = m_p.z;
  return S_OK;
}

HRESULT MathPointObject::MultiplyTransform(Morvhost::IMathTransform* transform, Morvhost::IMathPoint** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  // The cast also yields null for a null argument, so that too returns E_INVALIDARG.
  auto* t = dynamic_cast<MathTransformObject*>(transform);
  if (!t) return E_INVALIDARG;
  *result = new MathPointObject(t->ApplyToPoint(m_p));
  return S_OK;
}

}  // namespace host
