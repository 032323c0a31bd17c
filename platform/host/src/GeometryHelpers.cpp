// Small conversions the geometry objects share: dispatch arrays and texts at the COM border.
#include "GeometryObject.h"

#include "base/CodePage.h"

namespace host {

HRESULT MakeDispatchArray(const std::vector<IDispatch*>& items, VARIANT* out) {
  if (!out) {
    for (IDispatch* p : items)
      if (p) p->Release();
    return E_POINTER;
  }
  VariantInit(out);
  if (items.empty()) return S_OK;
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(items.size()));
  HRESULT hr = array ? S_OK : E_OUTOFMEMORY;
  for (LONG i = 0; SUCCEEDED(hr) && i < static_cast<LONG>(items.size()); ++i)
    hr = SafeArrayPutElement(array, &i, items[i]);
  // The array took its own reference to each element.
  for (IDispatch* p : items)
    if (p) p->Release();
  if (FAILED(hr)) {
    if (array) SafeArrayDestroy(array);
    return hr;
  }
  out->vt = VT_ARRAY | VT_DISPATCH;
  out->parray = array;
  return S_OK;
}

HRESULT ReturnText(const std::string& utf8, BSTR* out) {
  if (!out) return E_POINTER;
  std::u16string text = mrv::Utf8ToUtf16(utf8);
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

std::string Utf8Of(const OLECHAR* text) { return text ? mrv::Utf16ToUtf8(text) : std::string(); }

}  // namespace host
