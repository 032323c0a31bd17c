// VARIANT handling: initialising, clearing (the variant owns its BSTR, array or interface reference),
// deep copies and type conversion. Conversions between text and numbers always use "." as the decimal
// point and ignore the process locale; numbers are rounded to integers half to even, as OLE does.
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "com/SmartPtr.h"
#include "com/Variant.h"
#include "VarTypeSize.h"

namespace {

// Implements the life cycle, copying, conversion and comparison of VARIANTs. The public calls
// validate the type tag, see through a reference where needed, and build the result in a local
// variant before Replace clears the destination and moves it in. A failed copy or conversion
// therefore leaves the destination as it was, and source and destination may be the same variant.
// Numeric conversions pass through Number, which ReadNumber or ParseNumber fills and WriteNumber
// range-checks into the target field. Dereferenced or bitwise copies of a source only borrow its
// contents and must not be cleared.
constexpr GUID kIID_IDispatch = com_detail::ParseGuid("00020400-0000-0000-C000-000000000046");

bool IsValueType(VARTYPE t) {
  switch (t) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BOOL:
    case VT_ERROR:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_VARIANT:
      return true;
    default:
      return false;
  }
}

// Splits the tag into base type and flags. VT_ARRAY and VT_BYREF may be combined with each other,
// but no other flag is accepted.
HRESULT ValidateType(VARTYPE vt) {
  const VARTYPE base = vt & VT_TYPEMASK;
  const VARTYPE extra = vt & ~VT_TYPEMASK;
  if (extra & ~(VT_ARRAY | VT_BYREF)) return DISP_E_BADVARTYPE;
  if (!IsValueType(base)) return DISP_E_BADVARTYPE;
  // A variant cannot directly hold a variant; VT_VARIANT needs the array or reference flag.
  if (base == VT_VARIANT && !extra) return DISP_E_BADVARTYPE;
  if ((base == VT_EMPTY || base == VT_NULL) && extra) return DISP_E_BADVARTYPE;
  return S_OK;
}

// A deep copy of src into out (which holds nothing yet).
HRESULT CopyValue(const VARIANT& src, VARIANT* out) {
  // Copies the tag and plain values at once; the branches below replace or count what must not be
  // shared.
  std::memcpy(out, &src, sizeof(VARIANT));
  if (src.vt & VT_BYREF) return S_OK;  // the reference itself is copied, as on Windows
  if (src.vt & VT_ARRAY) {
    SAFEARRAY* copy = nullptr;
    HRESULT hr = SafeArrayCopy(src.parray, &copy);
    if (FAILED(hr)) {
      // out still holds src's pointer after the memcpy, so the tag is reset to keep a later clear
      // from freeing src's array.
      out->vt = VT_EMPTY;
      return hr;
    }
    out->parray = copy;
    return S_OK;
  }
  switch (src.vt) {
    case VT_BSTR:
      if (src.bstrVal) {
        // Copying by byte length keeps embedded NULs and odd byte counts. A null BSTR stays null.
        out->bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(src.bstrVal), SysStringByteLen(src.bstrVal));
        if (!out->bstrVal) {
          out->vt = VT_EMPTY;
          return E_OUTOFMEMORY;
        }
      }
      return S_OK;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (src.punkVal) src.punkVal->AddRef();
      return S_OK;
    default:
      return S_OK;
  }
}

// The value a VT_BYREF variant points at, as a shallow (not owning) variant.
HRESULT Dereference(const VARIANT& src, VARIANT* out) {
  VariantInit(out);
  if (!src.byref) return E_INVALIDARG;
  const VARTYPE t = src.vt & ~VT_BYREF;
  if (t & VT_ARRAY) {
    out->parray = *src.pparray;
  } else if (t == VT_VARIANT) {
    // Takes over the inner variant with its own tag. An inner reference is refused, so only one
    // level is followed.
    std::memcpy(out, src.pvarVal, sizeof(VARIANT));
    if (out->vt & VT_BYREF) return E_INVALIDARG;
    return ValidateType(out->vt);
  } else {
    std::memcpy(&out->llVal, src.byref, com::ValueSize(t));
  }
  out->vt = t;
  return S_OK;
}

// ---- numbers ----

struct Number {
  // Says which of the three fields holds the value. Keeping integers out of the double preserves
  // all 64 bits.
  enum Kind { Int, UInt, Real } kind = Int;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
};

Number ReadNumber(const VARIANT& v) {
  Number n;
  switch (v.vt) {
    case VT_I1: n.i = v.cVal; break;
    case VT_I2: n.i = v.iVal; break;
    case VT_I4:
    case VT_INT: n.i = v.lVal; break;
    case VT_I8: n.i = v.llVal; break;
    // Any non-zero boolean counts as -1, the numeric value of True.
    case VT_BOOL: n.i = v.boolVal ? -1 : 0; break;
    case VT_UI1: n.kind = Number::UInt; n.u = v.bVal; break;
    case VT_UI2: n.kind = Number::UInt; n.u = v.uiVal; break;
    case VT_UI4:
    case VT_UINT: n.kind = Number::UInt; n.u = v.ulVal; break;
    case VT_UI8: n.kind = Number::UInt; n.u = v.ullVal; break;
    case VT_R4: n.kind = Number::Real; n.d = v.fltVal; break;
    case VT_R8:
    case VT_DATE: n.kind = Number::Real; n.d = v.dblVal; break;
    // Currency is an integer in ten-thousandths: 12345 reads as 1.2345.
    case VT_CY: n.kind = Number::Real; n.d = static_cast<double>(v.llVal) / 10000.0; break;
    default: break;  // VT_EMPTY reads as 0
  }
  return n;
}

// The number as an integer within [lo, hi]; reals rounded half to even.
HRESULT ToInteger(const Number& n, int64_t lo, uint64_t hi, int64_t* si, uint64_t* ui) {
  switch (n.kind) {
    case Number::Int:
      // The sign is tested before the cast, since a negative value would turn into a huge unsigned
      // one.
      if (n.i < lo || (n.i > 0 && static_cast<uint64_t>(n.i) > hi)) return DISP_E_OVERFLOW;
      *si = n.i;
      *ui = static_cast<uint64_t>(n.i);
      return S_OK;
    case Number::UInt:
      // No test against lo is needed: callers pass zero or a negative limit.
      if (n.u > hi) return DISP_E_OVERFLOW;
      *si = static_cast<int64_t>(n.u);
      *ui = n.u;
      return S_OK;
    case Number::Real: {
      if (!std::isfinite(n.d)) return DISP_E_OVERFLOW;
      // Rounding comes before the range test: for a limit of 255, 255.4 becomes 255 and fits,
      // while 255.5 becomes 256 and overflows. 2.5 gives 2 and 3.5 gives 4.
      const double r = std::nearbyint(n.d);  // the default rounding mode: nearest, ties to even
      // Limits from 2^53 up are not exact as doubles: they round up to the next power of two.
      const double top = static_cast<double>(hi);
      // For INT64_MAX, top is 2^63, which does not fit, so reaching it must fail. For small limits
      // such as 255, top is exact and allowed.
      if (r < static_cast<double>(lo) || r > top || (hi > (uint64_t(1) << 53) && r >= top)) return DISP_E_OVERFLOW;
      // Negative values go through the signed type, because casting a negative double to unsigned
      // is undefined; the others go through the unsigned type to reach values above INT64_MAX.
      if (r < 0) {
        *si = static_cast<int64_t>(r);
        *ui = static_cast<uint64_t>(*si);
      } else {
        *ui = static_cast<uint64_t>(r);
        *si = static_cast<int64_t>(*ui);
      }
      return S_OK;
    }
  }
  return DISP_E_TYPEMISMATCH;
}

double ToDouble(const Number& n) {
  switch (n.kind) {
    case Number::Int: return static_cast<double>(n.i);
    case Number::UInt: return static_cast<double>(n.u);
    default: return n.d;
  }
}

// NaN is not zero, so it becomes True as a boolean.
bool IsZero(const Number& n) {
  switch (n.kind) {
    case Number::Int: return n.i == 0;
    case Number::UInt: return n.u == 0;
    default: return n.d == 0;
  }
}

// Range-checks n for an integer field holding [lo, hi] and stores it there.
template <class T>
HRESULT WriteInteger(const Number& n, int64_t lo, uint64_t hi, T* field) {
  // On failure these stay 0 and the field receives 0; the caller must look at the result before
  // using it.
  int64_t si = 0;
  uint64_t ui = 0;
  const HRESULT hr = ToInteger(n, lo, hi, &si, &ui);
  *field = lo < 0 ? static_cast<T>(si) : static_cast<T>(ui);
  return hr;
}

HRESULT WriteNumber(const Number& n, VARTYPE to, VARIANT* out) {
  HRESULT hr = S_OK;
  switch (to) {
    case VT_I1:
      hr = WriteInteger(n, INT8_MIN, INT8_MAX, &out->cVal);
      break;
    case VT_I2:
      hr = WriteInteger(n, INT16_MIN, INT16_MAX, &out->iVal);
      break;
    case VT_I4:
    case VT_INT:
      hr = WriteInteger(n, INT32_MIN, INT32_MAX, &out->lVal);
      break;
    case VT_I8:
      hr = WriteInteger(n, INT64_MIN, INT64_MAX, &out->llVal);
      break;
    case VT_UI1:
      hr = WriteInteger(n, 0, UINT8_MAX, &out->bVal);
      break;
    case VT_UI2:
      hr = WriteInteger(n, 0, UINT16_MAX, &out->uiVal);
      break;
    case VT_UI4:
    case VT_UINT:
      hr = WriteInteger(n, 0, UINT32_MAX, &out->ulVal);
      break;
    case VT_UI8:
      hr = WriteInteger(n, 0, UINT64_MAX, &out->ullVal);
      break;
    case VT_R4: {
      const double d = ToDouble(n);
      // Only finite values can overflow; infinities and NaN pass through to the float.
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
      out->fltVal = static_cast<float>(d);
      break;
    }
    case VT_R8:
    case VT_DATE:
      out->dblVal = ToDouble(n);
      break;
    case VT_CY: {
      Number scaled;
      scaled.kind = Number::Real;
      // 1.5 is stored as 15000. Digits beyond the fourth decimal are rounded off by ToInteger.
      scaled.d = ToDouble(n) * 10000.0;
      hr = WriteInteger(scaled, INT64_MIN, INT64_MAX, &out->llVal);
      break;
    }
    case VT_BOOL:
      out->boolVal = IsZero(n) ? VARIANT_FALSE : VARIANT_TRUE;
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  if (FAILED(hr)) return hr;
  // The tag is set last, so a failed conversion leaves out with the type it had.
  out->vt = to;
  return S_OK;
}

// ---- text ----

// The text without surrounding blanks, as ASCII; false when it holds anything else.
bool AsciiTrimmed(BSTR text, std::string* out) {
  // A null BSTR has length 0 and is read as empty text.
  std::u16string_view v(text ? text : u"", SysStringLen(text));
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!v.empty() && blank(v.front())) v.remove_prefix(1);
  while (!v.empty() && blank(v.back())) v.remove_suffix(1);
  out->clear();
  for (char16_t c : v) {
    // An embedded NUL is refused too, so "12" followed by NUL is not a number.
    if (c == 0 || c > 0x7F) return false;
    out->push_back(static_cast<char>(c));
  }
  return true;
}

HRESULT ParseNumber(BSTR text, Number* n) {
  std::string s;
  if (!AsciiTrimmed(text, &s) || s.empty()) return DISP_E_TYPEMISMATCH;
  size_t at = 0;
  bool negative = false;
  // The sign is taken by hand because from_chars does not accept a leading plus.
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    at = 1;
  }
  // Requiring a digit or point here refuses "+-5" as well as "inf" and "nan", which from_chars
  // would otherwise read.
  if (at == s.size() || !(std::isdigit(static_cast<unsigned char>(s[at])) || s[at] == '.'))
    return DISP_E_TYPEMISMATCH;
  const char* first = s.data() + at;
  const char* last = s.data() + s.size();
  // Whole numbers are read exactly, so 64-bit values keep every digit.
  if (std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; })) {
    uint64_t u = 0;
    auto r = std::from_chars(first, last, u);
    // A whole number too big for 64 bits falls through and is read as a double:
    // 18446744073709551616 becomes about 1.8E19.
    if (r.ec == std::errc() && r.ptr == last) {
      if (!negative) {
        n->kind = Number::UInt;
        n->u = u;
        return S_OK;
      }
      if (u <= static_cast<uint64_t>(INT64_MAX) + 1) {
        n->kind = Number::Int;
        // 2^63 has no positive int64_t form, so the smallest value is written directly instead of
        // negated.
        n->i = u == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(u);
        return S_OK;
      }
    }
  }
  double d = 0;
  auto r = std::from_chars(first, last, d, std::chars_format::general);
  // Text must be used up entirely: "12abc" stops at the a and is refused.
  if (r.ptr != last) return DISP_E_TYPEMISMATCH;
  if (r.ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  if (r.ec != std::errc()) return DISP_E_TYPEMISMATCH;
  n->kind = Number::Real;
  n->d = negative ? -d : d;
  return S_OK;
}

// Accepts true and false in any case, otherwise any number: "0.0" is False and "-1" is True. b is
// left alone on failure.
HRESULT ParseBool(BSTR text, VARIANT_BOOL* b) {
  std::string s;
  if (!AsciiTrimmed(text, &s)) return DISP_E_TYPEMISMATCH;
  std::string lower(s);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  if (lower == "true") {
    *b = VARIANT_TRUE;
    return S_OK;
  }
  if (lower == "false") {
    *b = VARIANT_FALSE;
    return S_OK;
  }
  Number n;
  HRESULT hr = ParseNumber(text, &n);
  if (FAILED(hr)) return hr;
  *b = IsZero(n) ? VARIANT_FALSE : VARIANT_TRUE;
  return S_OK;
}

std::string FormatReal(double d, int digits) {
  // Negative zero equals zero, so the assignment drops its sign.
  if (d == 0) d = 0;  // no "-0"
  char buf[64];
  // Precision counts significant digits, so a float 0.1 prints as 0.1 at 7 digits and not with its
  // binary tail. Large values use an exponent, as in 1E+20.
  auto r = std::to_chars(buf, buf + sizeof(buf), d, std::chars_format::general, digits);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

HRESULT FormatText(const VARIANT& v, USHORT flags, std::string* out) {
  switch (v.vt) {
    case VT_EMPTY:
      out->clear();
      return S_OK;
    case VT_BOOL:
      if (flags & VARIANT_ALPHABOOL)
        *out = v.boolVal ? "True" : "False";
      else
        *out = v.boolVal ? "-1" : "0";
      return S_OK;
    case VT_R4:
      *out = FormatReal(v.fltVal, 7);
      return S_OK;
    case VT_R8:
      *out = FormatReal(v.dblVal, 15);
      return S_OK;
    case VT_CY:
      *out = FormatReal(static_cast<double>(v.llVal) / 10000.0, 15);
      return S_OK;
    case VT_DATE:
      return DISP_E_TYPEMISMATCH;  // calendar texts are not offered
    default: {
      // Convert has already sorted out objects, nulls, errors and arrays, so integers remain here.
      const Number n = ReadNumber(v);
      *out = n.kind == Number::UInt ? std::to_string(n.u) : std::to_string(n.i);
      return S_OK;
    }
  }
}

// VT_EMPTY belongs here because it reads as 0; text is handled apart.
bool IsNumeric(VARTYPE t) {
  return t == VT_EMPTY || t == VT_I1 || t == VT_I2 || t == VT_I4 || t == VT_I8 || t == VT_INT || t == VT_UI1 ||
         t == VT_UI2 || t == VT_UI4 || t == VT_UI8 || t == VT_UINT || t == VT_R4 || t == VT_R8 || t == VT_CY ||
         t == VT_DATE || t == VT_BOOL;
}

// Expects from without VT_BYREF and out freshly initialised. The order of the tests matters: later
// branches rely on the types excluded before them.
HRESULT Convert(const VARIANT& from, VARTYPE to, USHORT flags, VARIANT* out) {
  const VARTYPE s = from.vt;
  // The same type is a deep copy, which is also how arrays, VT_NULL and VT_ERROR get through
  // despite the refusals below.
  if (s == to) return CopyValue(from, out);
  if ((s & VT_ARRAY) || (to & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
  // out is already empty, so there is nothing to write.
  if (to == VT_EMPTY) return S_OK;
  if (s == VT_NULL || to == VT_NULL || s == VT_ERROR || to == VT_ERROR) return DISP_E_TYPEMISMATCH;

  if (to == VT_DISPATCH || to == VT_UNKNOWN) {
    if (s == VT_EMPTY) {
      out->vt = to;
      out->punkVal = nullptr;
      return S_OK;
    }
    if (s != VT_DISPATCH && s != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    IUnknown* found = nullptr;
    if (from.punkVal &&
        FAILED(from.punkVal->QueryInterface(to == VT_DISPATCH ? kIID_IDispatch : IUnknown::kIID,
                                            reinterpret_cast<void**>(&found))))
      return DISP_E_TYPEMISMATCH;
    out->vt = to;
    // QueryInterface returned a counted reference, which out now owns. A null object stays null.
    out->punkVal = found;
    return S_OK;
  }
  // An object's value property is not read: objects convert only to objects.
  if (s == VT_DISPATCH || s == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;

  if (to == VT_BSTR) {
    std::string text;
    HRESULT hr = FormatText(from, flags, &text);
    if (FAILED(hr)) return hr;
    // FormatText yields ASCII, so widening each char gives the right UTF-16.
    std::u16string wide(text.begin(), text.end());
    BSTR b = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!b) return E_OUTOFMEMORY;
    out->vt = VT_BSTR;
    out->bstrVal = b;
    return S_OK;
  }
  if (!IsNumeric(to)) return DISP_E_TYPEMISMATCH;
  if (s == VT_BSTR) {
    if (to == VT_DATE) return DISP_E_TYPEMISMATCH;  // calendar texts are not read
    if (to == VT_BOOL) {
      VARIANT_BOOL b = VARIANT_FALSE;
      HRESULT hr = ParseBool(from.bstrVal, &b);
      if (FAILED(hr)) return hr;
      out->vt = VT_BOOL;
      out->boolVal = b;
      return S_OK;
    }
    Number n;
    HRESULT hr = ParseNumber(from.bstrVal, &n);
    if (FAILED(hr)) return hr;
    return WriteNumber(n, to, out);
  }
  if (!IsNumeric(s)) return DISP_E_TYPEMISMATCH;
  return WriteNumber(ReadNumber(from), to, out);
}

// Clears dest and moves value into it; when dest cannot be cleared, value is let go instead.
HRESULT Replace(VARIANTARG* dest, VARIANT* value) {
  // Fails when dest holds a locked array or an invalid tag.
  const HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(value);
    return hr;
  }
  // Ownership moves with the bytes, so the caller must not clear value afterwards.
  std::memcpy(dest, value, sizeof(VARIANT));
  return S_OK;
}

}  // namespace

// Releases nothing, so it is meant for memory that holds no value yet; on a live variant the
// contents would leak.
void VariantInit(VARIANTARG* v) {
  if (!v) return;
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  v->llVal = 0;
}

HRESULT VariantClear(VARIANTARG* v) {
  if (!v) return E_INVALIDARG;
  // An unknown tag is refused and the variant left alone, since its payload cannot be interpreted.
  HRESULT hr = ValidateType(v->vt);
  if (FAILED(hr)) return hr;
  // A reference does not own its target, so it is simply forgotten.
  if (!(v->vt & VT_BYREF)) {
    if (v->vt & VT_ARRAY) {
      hr = SafeArrayDestroy(v->parray);
      if (FAILED(hr)) return hr;  // a locked array stays with the variant
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if (v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) {
      IUnknown* p = v->punkVal;
      v->vt = VT_EMPTY;  // the release may reach this variant again
      v->punkVal = nullptr;
      if (p) p->Release();
    }
  }
  v->vt = VT_EMPTY;
  v->llVal = 0;
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (dest == src) return S_OK;
  HRESULT hr = ValidateType(src->vt);
  if (FAILED(hr)) return hr;
  // Copy before clearing: src may be owned by what dest holds.
  VARIANT copy;
  hr = CopyValue(*src, &copy);
  if (FAILED(hr)) return hr;
  return Replace(dest, &copy);
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
  HRESULT hr = ValidateType(src->vt);
  if (FAILED(hr)) return hr;
  VARIANT target;
  // target borrows what src points at, so it is not cleared on any path.
  hr = Dereference(*src, &target);
  if (FAILED(hr)) return hr;
  VARIANT copy;
  hr = CopyValue(target, &copy);
  if (FAILED(hr)) return hr;
  return Replace(dest, &copy);
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  HRESULT hr = ValidateType(src->vt);
  if (FAILED(hr)) return hr;
  if ((vt & VT_BYREF) || (vt != VT_EMPTY && vt != VT_NULL && FAILED(ValidateType(vt)))) return DISP_E_BADVARTYPE;
  VARIANT from;
  if (src->vt & VT_BYREF) {
    hr = Dereference(*src, &from);
    if (FAILED(hr)) return hr;
  } else {
    // A bitwise view of src that owns nothing; Convert makes out's own copy or reference.
    std::memcpy(&from, src, sizeof(VARIANT));
  }
  VARIANT out;
  VariantInit(&out);
  hr = Convert(from, vt, flags, &out);
  if (FAILED(hr)) return hr;
  // out is complete by now, so dest may be src itself, as in an in-place conversion.
  return Replace(dest, &out);
}

HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID, USHORT flags, VARTYPE vt) {
  // Every locale reads and writes numbers the same way here.
  return VariantChangeType(dest, src, flags, vt);
}

namespace com {

bool VariantEquals(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  // References and arrays are equal when they point to the same place; contents are not compared.
  if (a.vt & (VT_BYREF | VT_ARRAY)) return a.byref == b.byref;
  switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return true;
    case VT_BSTR:
      // A null BSTR equals an empty one, and embedded NULs take part in the comparison.
      return std::u16string_view(a.bstrVal ? a.bstrVal : u"", SysStringLen(a.bstrVal)) ==
             std::u16string_view(b.bstrVal ? b.bstrVal : u"", SysStringLen(b.bstrVal));
    case VT_R4:
      return a.fltVal == b.fltVal;
    case VT_R8:
    case VT_DATE:
      // Compared as numbers: 0.0 equals -0.0, and NaN differs from itself.
      return a.dblVal == b.dblVal;
    default:
      // Compares just the bytes the type uses, so leftovers in the rest of the field do not
      // matter. Interfaces compare by pointer.
      return std::memcmp(&a.llVal, &b.llVal, com::ValueSize(a.vt)) == 0;
  }
}

}  // namespace com
