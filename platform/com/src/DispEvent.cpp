// Argument conversion for event handlers.
#include "com/DispEvent.h"

namespace com {

// The caller must clear out only when made is true; otherwise it borrows from in and must not
// outlive it.
HRESULT EventArgConvert(const VARIANT& in, VARTYPE want, VARIANT* out, bool* made) {
  *made = false;
  if (want == VT_VARIANT) {
    *out = in;  // a view of the source's value
    return S_OK;
  }
  if (want == VT_BYREF) {
    if (!(in.vt & VT_BYREF)) return DISP_E_TYPEMISMATCH;
    *out = in;
    return S_OK;
  }
  VARIANT src = in;
  // One reference level is removed first, so a reference to a VT_I4 variant matches a wanted VT_I4
  // without conversion.
  if (src.vt == (VT_VARIANT | VT_BYREF) && src.pvarVal) src = *src.pvarVal;
  if (src.vt == want) {
    *out = src;
    return S_OK;
  }
  if ((want == VT_DISPATCH || want == VT_UNKNOWN) && (src.vt == VT_EMPTY || src.vt == VT_NULL)) {
    out->vt = want;
    out->punkVal = nullptr;
    return S_OK;
  }
  if (want == VT_UNKNOWN && src.vt == VT_DISPATCH) {
    *out = src;
    // IDispatch derives from IUnknown, so relabelling the pointer suffices.
    out->vt = VT_UNKNOWN;
    return S_OK;
  }
  HRESULT hr = VariantChangeType(out, &src, 0, want);
  if (FAILED(hr)) return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
  *made = true;
  return S_OK;
}

}  // namespace com
