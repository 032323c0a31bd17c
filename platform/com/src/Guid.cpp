// GUID text in the registry's braced upper-case form, parsing it back (braces optional), and random
// version-4 GUIDs.
#include "com/Guid.h"

#include <cstdio>
#include <random>

#include "com/ClassFactory.h"

// Converts GUIDs to and from text and makes random ones. Outgoing text is built by Format, which
// needs room for 39 characters: StringFromGUID2 checks the caller's buffer first, ToTaskMemText
// allocates one, GuidToString uses the stack. Incoming text goes through Parse, which checks
// length, braces and hyphens before ReadHex reads the digit groups. The only state kept between
// calls is CoCreateGuid's generator, one per thread.
const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace {

constexpr int kGuidChars = 38;  // "{" 8-4-4-4-12 "}"

void Format(REFGUID g, char16_t* out) {
  char text[kGuidChars + 1];
  std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  // The bound is inclusive so that the terminating zero is copied too; the text is plain ASCII, so
  // widening each char is enough.
  for (int i = 0; i <= kGuidChars; ++i) out[i] = static_cast<char16_t>(text[i]);
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Stops at the first non-hex character and leaves *value untouched then. The caller must have
// checked that `digits` characters exist.
bool ReadHex(const char16_t* s, int digits, uint64_t* value) {
  uint64_t v = 0;
  for (int i = 0; i < digits; ++i) {
    const int h = HexValue(s[i]);
    if (h < 0) return false;
    v = (v << 4) | static_cast<uint64_t>(h);
  }
  *value = v;
  return true;
}

// *out is GUID_NULL on every failure past the pointer check, since the result is assigned only
// once all groups have been read.
HRESULT Parse(LPCOLESTR text, GUID* out) {
  if (!out) return E_INVALIDARG;
  *out = GUID_NULL;
  if (!text) return S_OK;  // as on Windows: no text is the null GUID
  const size_t length = std::char_traits<char16_t>::length(text);
  const char16_t* s = text;
  if (length == kGuidChars) {
    if (s[0] != u'{' || s[kGuidChars - 1] != u'}') return CO_E_CLASSSTRING;
    ++s;
  } else if (length != kGuidChars - 2) {
    return CO_E_CLASSSTRING;
  }
  // With the brace skipped, both accepted forms have their hyphens at the same offsets.
  if (s[8] != u'-' || s[13] != u'-' || s[18] != u'-' || s[23] != u'-') return CO_E_CLASSSTRING;
  uint64_t a, b, c, d, e;
  if (!ReadHex(s, 8, &a) || !ReadHex(s + 9, 4, &b) || !ReadHex(s + 14, 4, &c) || !ReadHex(s + 19, 4, &d) ||
      !ReadHex(s + 24, 12, &e))
    return CO_E_CLASSSTRING;
  GUID g;
  g.Data1 = static_cast<uint32_t>(a);
  g.Data2 = static_cast<uint16_t>(b);
  g.Data3 = static_cast<uint16_t>(c);
  // The fourth group is two bytes, high one first: C000 gives Data4[0] = 0xC0 and Data4[1] = 0x00.
  g.Data4[0] = static_cast<uint8_t>(d >> 8);
  g.Data4[1] = static_cast<uint8_t>(d);
  // The shift runs 40, 32, ... 0, so the last group's leftmost byte lands in Data4[2].
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<uint8_t>(e >> (40 - 8 * i));
  *out = g;
  return S_OK;
}

// On success the caller owns the text and frees it with CoTaskMemFree.
HRESULT ToTaskMemText(REFGUID g, LPOLESTR* out) {
  if (!out) return E_INVALIDARG;
  *out = static_cast<LPOLESTR>(CoTaskMemAlloc((kGuidChars + 1) * sizeof(OLECHAR)));
  if (!*out) return E_OUTOFMEMORY;
  Format(g, *out);
  return S_OK;
}

}  // namespace

// cchMax counts characters, not bytes. The result, 39, includes the terminator; 0 means nothing
// was written.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  if (!lpsz || cchMax < kGuidChars + 1) return 0;
  Format(rguid, lpsz);
  return kGuidChars + 1;
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) { return ToTaskMemText(rclsid, lplpsz); }

HRESULT StringFromIID(REFIID riid, LPOLESTR* lplpsz) { return ToTaskMemText(riid, lplpsz); }

HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid) { return Parse(lpsz, pclsid); }

HRESULT IIDFromString(LPCOLESTR lpsz, IID* lpiid) { return Parse(lpsz, lpiid); }

HRESULT CoCreateGuid(GUID* pguid) {
  if (!pguid) return E_INVALIDARG;
  // random_device reads the kernel's generator; new identities must not repeat across processes.
  static thread_local std::random_device device;
  uint8_t bytes[16];
  for (int i = 0; i < 16; i += 4) {
    const uint32_t r = device();
    for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
  }
  // Byte 6 becomes the high byte of Data3, so the third group of the text starts with 4: 0xAB
  // becomes 0x4B.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  GUID g;
  g.Data1 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
            static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
  g.Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  g.Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
  *pguid = g;
  return S_OK;
}

namespace com {

CString GuidToString(REFGUID guid) {
  char16_t text[kGuidChars + 1];
  Format(guid, text);
  return CString(text);
}

}  // namespace com
