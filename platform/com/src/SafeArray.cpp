// SAFEARRAY: a descriptor with its bounds (rightmost dimension first) and one block of elements, the
// leftmost dimension varying fastest, so growing the rightmost bound (SafeArrayRedim) appends at the end.
// The array owns its elements: BSTRs are freed, VARIANTs cleared and interfaces released with it.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "VarTypeSize.h"
#include "com/Variant.h"

namespace {

// Kept just before the descriptor, as the element type is on Windows (FADF_HAVEVARTYPE).
struct alignas(16) Prefix {
  VARTYPE vt;
  // The elements live in the descriptor's own allocation, just after it: one allocation per array, where
  // the host hands out thousands of small byte arrays. Redim moves them out before resizing.
  bool dataInBlock;
};

constexpr size_t DescriptorSize(UINT cDims) {
  return sizeof(Prefix) + offsetof(SAFEARRAY, rgsabound) + cDims * sizeof(SAFEARRAYBOUND);
}

// Where the elements start in a block that holds them after the descriptor (aligned for any element).
constexpr size_t DataOffset(UINT cDims) { return (DescriptorSize(cDims) + 15) / 16 * 16; }

Prefix* PrefixOf(SAFEARRAY* psa) { return reinterpret_cast<Prefix*>(reinterpret_cast<uint8_t*>(psa) - sizeof(Prefix)); }

ULONG ElementSize(VARTYPE vt) {
  if (vt == VT_VARIANT) return sizeof(VARIANT);
  return static_cast<ULONG>(com::ValueSize(vt));  // 0: not an element type
}

USHORT FeaturesOf(VARTYPE vt) {
  USHORT f = FADF_HAVEVARTYPE;
  if (vt == VT_BSTR) f |= FADF_BSTR;
  if (vt == VT_UNKNOWN) f |= FADF_UNKNOWN;
  if (vt == VT_DISPATCH) f |= FADF_DISPATCH;
  if (vt == VT_VARIANT) f |= FADF_VARIANT;
  return f;
}

// Elements in the whole array; false when the count does not fit in memory.
bool CountElements(const SAFEARRAY* psa, size_t* count) {
  size_t n = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    size_t c = psa->rgsabound[i].cElements;
    if (c != 0 && n > std::numeric_limits<size_t>::max() / c) return false;
    n *= c;
  }
  if (n != 0 && n > std::numeric_limits<size_t>::max() / psa->cbElements) return false;
  *count = n;
  return true;
}

size_t ElementCount(const SAFEARRAY* psa) {
  size_t n = 0;
  CountElements(psa, &n);
  return n;
}

// Whether elements of `vt` own something (a string, a reference, a variant's value) that goes with them.
bool OwnsValues(VARTYPE vt) { return vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN || vt == VT_VARIANT; }

void ReleaseElements(SAFEARRAY* psa, VARTYPE vt, size_t first, size_t count) {
  auto* base = static_cast<uint8_t*>(psa->pvData);
  // Plain values need no visit: a byte array's destruction was a loop over every byte.
  if (!base || !OwnsValues(vt)) return;
  for (size_t i = first; i < first + count; ++i) {
    void* slot = base + i * psa->cbElements;
    switch (vt) {
      case VT_BSTR: {
        BSTR* s = static_cast<BSTR*>(slot);
        SysFreeString(*s);
        *s = nullptr;
        break;
      }
      case VT_DISPATCH:
      case VT_UNKNOWN: {
        IUnknown** p = static_cast<IUnknown**>(slot);
        if (*p) (*p)->Release();
        *p = nullptr;
        break;
      }
      case VT_VARIANT:
        VariantClear(static_cast<VARIANT*>(slot));
        break;
      default:
        break;
    }
  }
}

HRESULT OffsetOf(SAFEARRAY* psa, const LONG* rgIndices, size_t* offset) {
  size_t at = 0;
  for (USHORT k = 0; k < psa->cDims; ++k) {
    const SAFEARRAYBOUND& b = psa->rgsabound[k];
    const int64_t i = static_cast<int64_t>(rgIndices[k]) - b.lLbound;
    if (i < 0 || i >= static_cast<int64_t>(b.cElements)) return DISP_E_BADINDEX;
    at = at * b.cElements + static_cast<size_t>(i);
  }
  *offset = at;
  return S_OK;
}

// Copies one element value from `from` (in the array's own representation) into `to`, which holds no
// value yet: BSTRs duplicated, interfaces counted, VARIANTs copied deeply.
HRESULT CopyElement(VARTYPE vt, ULONG size, const void* from, void* to) {
  switch (vt) {
    case VT_BSTR: {
      BSTR s = *static_cast<const BSTR*>(from);
      BSTR copy = nullptr;
      if (s) {
        copy = SysAllocStringByteLen(reinterpret_cast<const char*>(s), SysStringByteLen(s));
        if (!copy) return E_OUTOFMEMORY;
      }
      *static_cast<BSTR*>(to) = copy;
      return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      IUnknown* p = *static_cast<IUnknown* const*>(from);
      if (p) p->AddRef();
      *static_cast<IUnknown**>(to) = p;
      return S_OK;
    }
    case VT_VARIANT:
      VariantInit(static_cast<VARIANT*>(to));
      return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
    default:
      std::memcpy(to, from, size);
      return S_OK;
  }
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  const ULONG size = ElementSize(vt);
  if (size == 0 || cDims == 0 || cDims > 0xFFFF || !rgsabound) return nullptr;
  // The elements, refused when they do not fit in memory together with the descriptor.
  size_t count = 1;
  for (UINT i = 0; i < cDims; ++i) {
    const size_t c = rgsabound[i].cElements;
    if (c != 0 && count > std::numeric_limits<size_t>::max() / c) return nullptr;
    count *= c;
  }
  const size_t head = count != 0 ? DataOffset(cDims) : DescriptorSize(cDims);
  if (count > (std::numeric_limits<size_t>::max() - head) / size) return nullptr;
  // Zeroed: null BSTRs and interfaces, VT_EMPTY variants.
  auto* block = static_cast<uint8_t*>(std::calloc(1, head + count * size));
  if (!block) return nullptr;
  auto* prefix = reinterpret_cast<Prefix*>(block);
  prefix->vt = vt;
  prefix->dataInBlock = count != 0;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + sizeof(Prefix));
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = FeaturesOf(vt);
  psa->cbElements = size;
  // Callers list bounds leftmost first; the descriptor keeps them rightmost first.
  for (UINT i = 0; i < cDims; ++i) psa->rgsabound[i] = rgsabound[cDims - 1 - i];
  if (count != 0) psa->pvData = block + head;
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  ReleaseElements(psa, PrefixOf(psa)->vt, 0, ElementCount(psa));
  if (!PrefixOf(psa)->dataInBlock) std::free(psa->pvData);
  std::free(PrefixOf(psa));
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  const VARTYPE vt = PrefixOf(psa)->vt;
  SAFEARRAYBOUND bounds[64];
  SAFEARRAYBOUND* b = psa->cDims <= 64 ? bounds : new SAFEARRAYBOUND[psa->cDims];
  for (USHORT i = 0; i < psa->cDims; ++i) b[i] = psa->rgsabound[psa->cDims - 1 - i];
  SAFEARRAY* copy = SafeArrayCreate(vt, psa->cDims, b);
  if (b != bounds) delete[] b;
  if (!copy) return E_OUTOFMEMORY;
  const size_t count = ElementCount(psa);
  if (!OwnsValues(vt)) {
    if (count != 0) std::memcpy(copy->pvData, psa->pvData, count * psa->cbElements);
    *ppsaOut = copy;
    return S_OK;
  }
  for (size_t i = 0; i < count; ++i) {
    const size_t at = i * psa->cbElements;
    HRESULT hr = CopyElement(vt, psa->cbElements, static_cast<uint8_t*>(psa->pvData) + at,
                             static_cast<uint8_t*>(copy->pvData) + at);
    if (FAILED(hr)) {
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
  *plUbound = static_cast<LONG>(static_cast<int64_t>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = PrefixOf(psa)->vt;
  return S_OK;
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  if (!psa || !rgIndices || !ppvData) return E_INVALIDARG;
  size_t at = 0;
  HRESULT hr = OffsetOf(psa, rgIndices, &at);
  if (FAILED(hr)) return hr;
  *ppvData = static_cast<uint8_t*>(psa->pvData) + at * psa->cbElements;
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  void* slot = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &slot);
  if (FAILED(hr)) return hr;
  return CopyElement(PrefixOf(psa)->vt, psa->cbElements, slot, pv);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices) return E_INVALIDARG;
  const VARTYPE vt = PrefixOf(psa)->vt;
  // BSTR and interface elements are passed by value (pv is the BSTR or the pointer), others by address.
  const bool byValue = vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN;
  if (!pv && !byValue) return E_INVALIDARG;
  void* slot = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &slot);
  if (FAILED(hr)) return hr;
  // Make the new value first: it may be the very element being replaced.
  alignas(VARIANT) uint8_t fresh[sizeof(VARIANT)];
  hr = CopyElement(vt, psa->cbElements, byValue ? static_cast<const void*>(&pv) : pv, fresh);
  if (FAILED(hr)) return hr;
  const size_t index = (static_cast<uint8_t*>(slot) - static_cast<uint8_t*>(psa->pvData)) / psa->cbElements;
  ReleaseElements(psa, vt, index, 1);
  std::memcpy(slot, fresh, psa->cbElements);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks >= 0xFFFF) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
  if (!psa || !psaboundNew) return E_INVALIDARG;
  if (psa->cLocks > 0 || (psa->fFeatures & FADF_FIXEDSIZE)) return DISP_E_ARRAYISLOCKED;
  const VARTYPE vt = PrefixOf(psa)->vt;
  const size_t oldCount = ElementCount(psa);
  const SAFEARRAYBOUND oldBound = psa->rgsabound[0];
  psa->rgsabound[0] = *psaboundNew;
  size_t newCount = 0;
  if (!CountElements(psa, &newCount)) {
    psa->rgsabound[0] = oldBound;
    return E_OUTOFMEMORY;
  }
  if (newCount == oldCount) return S_OK;
  Prefix* prefix = PrefixOf(psa);
  if (newCount < oldCount) {
    ReleaseElements(psa, vt, newCount, oldCount - newCount);
    if (newCount == 0) {
      if (!prefix->dataInBlock) std::free(psa->pvData);
      psa->pvData = nullptr;
      prefix->dataInBlock = false;
      return S_OK;
    }
  }
  void* data = nullptr;
  if (prefix->dataInBlock) {
    // Out of the descriptor's block into one of their own, which later resizes can reallocate.
    data = std::malloc(newCount * psa->cbElements);
    if (data) {
      std::memcpy(data, psa->pvData, std::min(oldCount, newCount) * psa->cbElements);
      prefix->dataInBlock = false;
    }
  } else {
    data = std::realloc(psa->pvData, newCount * psa->cbElements);
  }
  if (!data) {
    if (newCount < oldCount) return S_OK;  // the old, larger block still holds the kept elements
    // A growth failed before anything was released.
    psa->rgsabound[0] = oldBound;
    return E_OUTOFMEMORY;
  }
  psa->pvData = data;
  if (newCount > oldCount)
    std::memset(static_cast<uint8_t*>(data) + oldCount * psa->cbElements, 0, (newCount - oldCount) * psa->cbElements);
  return S_OK;
}
