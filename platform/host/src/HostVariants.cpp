// Texts and arrays handed out by the host objects.
#include "HostVariants.h"

#include <cstring>

namespace Morvhost {

HRESULT ReturnBstr(const CString& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

CString FromBstr(BSTR text) { return text ? CString(text, static_cast<int>(SysStringLen(text))) : CString(); }

namespace {
HRESULT ReturnArray(VARTYPE vt, size_t count, VARIANT* out, SAFEARRAY** array) {
  if (!out) return E_POINTER;
  VariantInit(out);
  *array = nullptr;
  if (count == 0) return S_OK;
  *array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(count));
  if (!*array) return E_OUTOFMEMORY;
  out->vt = static_cast<VARTYPE>(VT_ARRAY | vt);
  out->parray = *array;
  return S_OK;
}
}  // namespace

HRESULT ReturnBstrArray(const std::vector<CString>& texts, VARIANT* out) {
  SAFEARRAY* array;
  HRESULT hr = ReturnArray(VT_BSTR, texts.size(), out, &array);
  if (FAILED(hr) || !array) return hr;
  for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
    BSTR text = SysAllocStringLen(texts[i].GetString(), static_cast<UINT>(texts[i].GetLength()));
    SafeArrayPutElement(array, &i, text);  // copies the text
    SysFreeString(text);
  }
  return S_OK;
}

HRESULT ReturnDispatchArray(std::vector<IDispatch*>& objects, VARIANT* out) {
  SAFEARRAY* array;
  HRESULT hr = ReturnArray(VT_DISPATCH, objects.size(), out, &array);
  if (SUCCEEDED(hr) && array) {
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) SafeArrayPutElement(array, &i, objects[i]);
  }
  for (IDispatch* object : objects)
    if (object) object->Release();  // the array added its own
  objects.clear();
  return hr;
}

HRESULT ReturnLongArray(const std::vector<long>& values, VARIANT* out) {
  SAFEARRAY* array;
  HRESULT hr = ReturnArray(VT_I4, values.size(), out, &array);
  if (FAILED(hr) || !array) return hr;
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
    LONG value = static_cast<LONG>(values[i]);
    SafeArrayPutElement(array, &i, &value);
  }
  return S_OK;
}

HRESULT ReturnDoubleArray(const double* values, size_t count, VARIANT* out) {
  SAFEARRAY* array;
  HRESULT hr = ReturnArray(VT_R8, count, out, &array);
  if (FAILED(hr) || !array) return hr;
  for (LONG i = 0; i < static_cast<LONG>(count); ++i) SafeArrayPutElement(array, &i, const_cast<double*>(&values[i]));
  return S_OK;
}

HRESULT ReturnByteArray(const std::string& bytes, VARIANT* out) {
  SAFEARRAY* array;
  HRESULT hr = ReturnArray(VT_UI1, bytes.size(), out, &array);
  if (FAILED(hr) || !array) return hr;
  void* data = nullptr;
  if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
    std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
  }
  return S_OK;
}

namespace {
SAFEARRAY* ArrayOf(const VARIANT& value, VARTYPE element) {
  VARTYPE vt = value.vt;
  if (vt == (VT_ARRAY | element)) return value.parray;
  if (vt == (VT_ARRAY | VT_BYREF | element)) return value.pparray ? *value.pparray : nullptr;
  return nullptr;
}
// Opens the data of a one-dimensional array and counts its elements; false for a null array or any other
// shape. The caller unaccesses the data.
bool AccessVector(SAFEARRAY* array, void** data, LONG* count) {
  if (!array || SafeArrayGetDim(array) != 1) return false;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  if (FAILED(SafeArrayAccessData(array, data))) return false;
  *count = upper >= lower ? upper - lower + 1 : 0;
  return true;
}
}  // namespace

bool BytesOf(const VARIANT& value, std::string* bytes) {
  SAFEARRAY* array = ArrayOf(value, VT_UI1);
  void* data = nullptr;
  LONG count = 0;
  if (!AccessVector(array, &data, &count)) return false;
  bytes->assign(static_cast<const char*>(data), static_cast<size_t>(count));
  SafeArrayUnaccessData(array);
  return true;
}

bool DispatchesOf(const VARIANT& value, std::vector<IDispatch*>* objects) {
  objects->clear();
  SAFEARRAY* array = ArrayOf(value, VT_DISPATCH);
  bool variants = false;
  if (!array) {
    array = ArrayOf(value, VT_VARIANT);
    variants = true;
  }
  void* data = nullptr;
  LONG count = 0;
  if (!AccessVector(array, &data, &count)) return false;
  for (LONG i = 0; i < count; ++i) {
    if (variants) {
      const VARIANT& element = static_cast<const VARIANT*>(data)[i];
      objects->push_back(element.vt == VT_DISPATCH ? element.pdispVal : nullptr);
    } else {
      objects->push_back(static_cast<IDispatch* const*>(data)[i]);
    }
  }
  SafeArrayUnaccessData(array);
  return true;
}

VARIANT LongArg(long value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

}  // namespace Morvhost
