// BSTR allocation: a 32-bit byte count, then the text, then one NUL unit; the BSTR points at the text.
// Byte lengths may be odd (SysAllocStringByteLen), so the count is bytes, not units.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "com/SmartPtr.h"
#include "com/Variant.h"

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

BSTR AllocateBytes(const void* bytes, size_t byteLength) {
  // The count must fit in 32 bits, with room for the prefix and the terminating NUL unit.
  if (byteLength > std::numeric_limits<uint32_t>::max() - kPrefix - sizeof(OLECHAR)) return nullptr;
  auto* block = static_cast<uint8_t*>(std::malloc(kPrefix + byteLength + sizeof(OLECHAR)));
  if (!block) return nullptr;
  const uint32_t count = static_cast<uint32_t>(byteLength);
  std::memcpy(block, &count, kPrefix);
  if (bytes)
    std::memcpy(block + kPrefix, bytes, byteLength);
  else
    std::memset(block + kPrefix, 0, byteLength);
  std::memset(block + kPrefix + byteLength, 0, sizeof(OLECHAR));
  return reinterpret_cast<BSTR>(block + kPrefix);
}

uint8_t* BlockOf(BSTR bstr) { return reinterpret_cast<uint8_t*>(bstr) - kPrefix; }

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  return AllocateBytes(text, static_cast<size_t>(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength) { return AllocateBytes(bytes, byteLength); }

INT SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT length) {
  if (!bstr) return FALSE;
  // text may lie inside *bstr: copy it out before the old string goes.
  BSTR fresh = SysAllocStringLen(text, length);
  if (!fresh) return FALSE;
  SysFreeString(*bstr);
  *bstr = fresh;
  return TRUE;
}

INT SysReAllocString(BSTR* bstr, const OLECHAR* text) {
  if (!bstr) return FALSE;
  return SysReAllocStringLen(bstr, text, text ? static_cast<UINT>(std::char_traits<char16_t>::length(text)) : 0);
}

void SysFreeString(BSTR bstr) {
  if (bstr) std::free(BlockOf(bstr));
}

UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  uint32_t count;
  std::memcpy(&count, BlockOf(bstr), kPrefix);
  return count;
}

UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / sizeof(OLECHAR); }

namespace com {

CString ToCString(BSTR bstr) {
  if (!bstr) return CString();
  return CString(std::u16string_view(bstr, SysStringLen(bstr)));
}

BSTR AllocBstr(std::u16string_view text) {
  if (text.size() > std::numeric_limits<UINT>::max() / sizeof(OLECHAR)) _com_issue_error(E_OUTOFMEMORY);
  BSTR s = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!s) _com_issue_error(E_OUTOFMEMORY);
  return s;
}

}  // namespace com
