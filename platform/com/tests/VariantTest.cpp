// VARIANT ownership (clear, copy) and conversion between types.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "com/LeakCheck.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"

namespace {

// Checks who owns what when VARIANT values are cleared, copied and converted, and which
// conversions are refused. Small builders produce tagged values, and text built here is owned by
// the caller until VariantClear frees it. The clear and copy tests watch an object's count or
// compare buffer addresses to tell a deep copy from a shared one. The conversion tests run a table
// of sources under a changed numeric locale, then cover 64-bit limits, conversion in place and
// objects.
VARIANT Bstr(const char16_t* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

VARIANT I4(LONG n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

VARIANT R8(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}

// Sets only the tag, and accepts invalid ones such as 0x7F. For a type whose value will be used,
// the caller must fill the matching member first.
VARIANT Of(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}

VARIANT Bool(bool b) {
  VARIANT v = Of(VT_BOOL);
  // VARIANT_TRUE is -1, not 1, which is why true converts to "-1" and to -1 in the table below.
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// Takes the length from the BSTR itself, so embedded nulls survive. The variant must hold VT_BSTR
// and keeps its text.
std::u16string Text(const VARIANT& v) { return std::u16string(v.bstrVal, SysStringLen(v.bstrVal)); }

// Whatever the process locale says, numbers and text convert with ".".
class CommaLocale {
 public:
  CommaLocale() {
    // setlocale returns null for a locale that is not installed, so the first name the system
    // accepts wins.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"})
      if (std::setlocale(LC_NUMERIC, name)) break;
  }
  // The locale belongs to the whole process, so it goes back to "C" before other tests run.
  ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
};

}  // namespace

TEST(VariantClear, FreesWhatTheVariantOwns) {
  com::CountedObject* object = com::CountedObject::Create();
  VARIANT v = Of(VT_UNKNOWN);
  v.punkVal = object;
  // The variant gets a reference of its own beside the creator's, so clearing it takes the count
  // from 2 to 1.
  object->AddRef();
  ASSERT_EQ(2u, object->Count());
  EXPECT_EQ(S_OK, VariantClear(&v));
  EXPECT_EQ(VT_EMPTY, v.vt);
  EXPECT_EQ(1u, object->Count());

  // By-reference values belong to someone else.
  IUnknown* held = object;
  VARIANT ref = Of(VT_UNKNOWN | VT_BYREF);
  ref.ppunkVal = &held;
  EXPECT_EQ(S_OK, VariantClear(&ref));
  // Still 1: clearing the reference variant dropped only the link to held, not the object behind
  // it.
  EXPECT_EQ(1u, object->Count());
  object->Release();

  VARIANT text = Bstr(u"owned");
  EXPECT_EQ(S_OK, VariantClear(&text));  // the sanitizer build sees a leak if it was not freed
  EXPECT_EQ(VT_EMPTY, text.vt);

  VARIANT array = Of(VT_ARRAY | VT_BSTR);
  array.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  LONG i = 0;
  BSTR x = SysAllocString(u"x");
  SafeArrayPutElement(array.parray, &i, x);  // the array keeps its own copy
  SysFreeString(x);
  BSTR put = nullptr;
  SafeArrayGetElement(array.parray, &i, &put);
  EXPECT_EQ(std::u16string(u"x"), put);
  // SafeArrayGetElement also hands out a copy, so the caller frees it while the array keeps its
  // own.
  SysFreeString(put);
  EXPECT_EQ(S_OK, VariantClear(&array));
}

TEST(VariantClear, RefusesUnknownTypesAndLockedArrays) {
  VARIANT v = Of(0x7F);
  EXPECT_EQ(DISP_E_BADVARTYPE, VariantClear(&v));
  // Overwriting the tag loses nothing, because the bad variant never owned a value.
  v = Of(VT_VARIANT);  // only by reference or in arrays
  EXPECT_EQ(DISP_E_BADVARTYPE, VariantClear(&v));
  EXPECT_EQ(E_INVALIDARG, VariantClear(nullptr));

  VARIANT array = Of(VT_ARRAY | VT_I4);
  array.parray = SafeArrayCreateVector(VT_I4, 0, 1);
  SafeArrayLock(array.parray);
  EXPECT_EQ(DISP_E_ARRAYISLOCKED, VariantClear(&array));
  // The tag must survive the refusal, or the array could not be cleared after the unlock below.
  EXPECT_EQ(VT_ARRAY | VT_I4, array.vt);  // still owned
  SafeArrayUnlock(array.parray);
  EXPECT_EQ(S_OK, VariantClear(&array));
}

TEST(VariantCopy, CopiesDeeplyAndReleasesTheOldValue) {
  VARIANT src = Bstr(u"text");
  VARIANT dest = Of(VT_UNKNOWN);
  com::CountedObject* object = com::CountedObject::Create();
  dest.punkVal = object;
  // This reference belongs to dest. The copy releases it, and the creator's reference keeps the
  // object alive for the next part.
  object->AddRef();
  ASSERT_EQ(S_OK, VariantCopy(&dest, &src));
  EXPECT_EQ(1u, object->Count());  // dest's object was released
  EXPECT_EQ(VT_BSTR, dest.vt);
  EXPECT_NE(src.bstrVal, dest.bstrVal);
  EXPECT_EQ(u"text", Text(dest));
  VariantClear(&dest);
  VariantClear(&src);

  VARIANT unk = Of(VT_UNKNOWN);
  unk.punkVal = object;  // the creator's reference moves into the variant
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(S_OK, VariantCopy(&copy, &unk));
  EXPECT_EQ(2u, object->Count());
  // Clearing the target first would destroy the source here, since both are one variant.
  EXPECT_EQ(S_OK, VariantCopy(&copy, &copy));  // copying onto itself changes nothing
  EXPECT_EQ(2u, object->Count());
  VariantClear(&copy);
  // Drops the last reference, so object must not be used from here on.
  VariantClear(&unk);

  VARIANT array = Of(VT_ARRAY | VT_R8);
  array.parray = SafeArrayCreateVector(VT_R8, 0, 2);
  double* data = nullptr;
  SafeArrayAccessData(array.parray, reinterpret_cast<void**>(&data));
  data[0] = 1.5;
  data[1] = 2.5;
  // Accessing the data locks the array. It must be unlocked before VariantClear, which refuses a
  // locked array.
  SafeArrayUnaccessData(array.parray);
  ASSERT_EQ(S_OK, VariantCopy(&copy, &array));
  // Different array pointers show that the elements were copied; element 1 then reads 2.5 from the
  // copy.
  EXPECT_NE(array.parray, copy.parray);
  LONG i = 1;
  double got = 0;
  SafeArrayGetElement(copy.parray, &i, &got);
  EXPECT_EQ(2.5, got);
  VariantClear(&copy);
  VariantClear(&array);

  VARIANT bad = Of(0x7F);
  VARIANT keep = I4(5);
  // The source type has to be checked before the target is cleared, so keep still holds 5 after
  // the failure.
  EXPECT_EQ(DISP_E_BADVARTYPE, VariantCopy(&keep, &bad));
  EXPECT_EQ(5, keep.lVal);
}

TEST(VariantCopyInd, ReadsThroughOneReference) {
  LONG n = 17;
  VARIANT ref = Of(VT_I4 | VT_BYREF);
  ref.plVal = &n;
  VARIANT out;
  VariantInit(&out);
  // The result loses the VT_BYREF flag and holds the value itself, so it no longer depends on n.
  ASSERT_EQ(S_OK, VariantCopyInd(&out, &ref));
  EXPECT_EQ(VT_I4, out.vt);
  EXPECT_EQ(17, out.lVal);

  VARIANT inner = Bstr(u"inner");
  VARIANT vref = Of(VT_VARIANT | VT_BYREF);
  vref.pvarVal = &inner;
  // The result takes the type of the inner variant, VT_BSTR, with a text of its own, so both out
  // and inner need clearing.
  ASSERT_EQ(S_OK, VariantCopyInd(&out, &vref));
  EXPECT_EQ(u"inner", Text(out));
  EXPECT_NE(inner.bstrVal, out.bstrVal);
  VariantClear(&out);
  VariantClear(&inner);
}

// One conversion with its expected outcome. src may own text, which the loop clears after use;
// text and number matter only when hr is a success code.
struct ChangeCase {
  const char* name;
  VARIANT src;
  VARTYPE to;
  USHORT flags;
  HRESULT hr;
  // expected value on success: text for VT_BSTR, else number
  std::u16string text;
  double number;
};

TEST(VariantChangeType, ConvertsBetweenNumbersTextAndBool) {
  CommaLocale comma;
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Range ends are
  // exact: 40000 is above 32767 and fails for VT_I2, and 2147483648.0 is one above the largest
  // VT_I4. Any nonzero number becomes true and reads back as -1.
  std::vector<ChangeCase> cases = {
      {"I4 to text", I4(42), VT_BSTR, 0, S_OK, u"42", 0},
      {"negative I4 to text", I4(-7), VT_BSTR, 0, S_OK, u"-7", 0},
      {"R8 to text uses a point", R8(3.25), VT_BSTR, 0, S_OK, u"3.25", 0},
      {"R8 tenth", R8(0.1), VT_BSTR, 0, S_OK, u"0.1", 0},
      {"R8 third has 15 digits", R8(1.0 / 3), VT_BSTR, 0, S_OK, u"0.333333333333333", 0},
      {"R8 large", R8(1e20), VT_BSTR, 0, S_OK, u"1E+20", 0},
      {"R8 negative zero", R8(-0.0), VT_BSTR, 0, S_OK, u"0", 0},
      {"bool to text", Bool(true), VT_BSTR, 0, S_OK, u"-1", 0},
      {"bool to alpha text", Bool(false), VT_BSTR, VARIANT_ALPHABOOL, S_OK, u"False", 0},
      {"empty to text", Of(VT_EMPTY), VT_BSTR, 0, S_OK, u"", 0},
      {"text to I4 with blanks", Bstr(u" 12 "), VT_I4, 0, S_OK, u"", 12},
      {"text with point to R8", Bstr(u"3.25"), VT_R8, 0, S_OK, u"", 3.25},
      {"text with exponent", Bstr(u"-1.5E3"), VT_R8, 0, S_OK, u"", -1500},
      {"text rounds half to even", Bstr(u"2.5"), VT_I4, 0, S_OK, u"", 2},
      {"text rounds half to even up", Bstr(u"3.5"), VT_I4, 0, S_OK, u"", 4},
      {"text with comma refused", Bstr(u"1,5"), VT_R8, 0, DISP_E_TYPEMISMATCH, u"", 0},
      {"word refused", Bstr(u"abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, u"", 0},
      {"empty text refused", Bstr(u""), VT_I4, 0, DISP_E_TYPEMISMATCH, u"", 0},
      {"inf text refused", Bstr(u"inf"), VT_R8, 0, DISP_E_TYPEMISMATCH, u"", 0},
      {"text too big for I2", Bstr(u"40000"), VT_I2, 0, DISP_E_OVERFLOW, u"", 0},
      {"I4 too big for I2", I4(70000), VT_I2, 0, DISP_E_OVERFLOW, u"", 0},
      {"negative to UI1", I4(-1), VT_UI1, 0, DISP_E_OVERFLOW, u"", 0},
      {"R8 too big for R4", R8(1e300), VT_R4, 0, DISP_E_OVERFLOW, u"", 0},
      {"R8 rounds to I4", R8(-2.5), VT_I4, 0, S_OK, u"", -2},
      {"R8 at 2^31 overflows I4", R8(2147483648.0), VT_I4, 0, DISP_E_OVERFLOW, u"", 0},
      {"R8 at 2^63 overflows I8", R8(9223372036854775808.0), VT_I8, 0, DISP_E_OVERFLOW, u"", 0},
      {"NaN overflows I4", R8(std::nan("")), VT_I4, 0, DISP_E_OVERFLOW, u"", 0},
      {"true to I4", Bool(true), VT_I4, 0, S_OK, u"", -1},
      {"zero to bool", I4(0), VT_BOOL, 0, S_OK, u"", 0},
      {"two to bool", I4(2), VT_BOOL, 0, S_OK, u"", -1},
      {"text true to bool", Bstr(u"True"), VT_BOOL, 0, S_OK, u"", -1},
      {"text 0 to bool", Bstr(u"0"), VT_BOOL, 0, S_OK, u"", 0},
      {"text yes refused as bool", Bstr(u"yes"), VT_BOOL, 0, DISP_E_TYPEMISMATCH, u"", 0},
      {"empty to I4", Of(VT_EMPTY), VT_I4, 0, S_OK, u"", 0},
      {"null to I4", Of(VT_NULL), VT_I4, 0, DISP_E_TYPEMISMATCH, u"", 0},
      {"missing argument to I4", Of(VT_ERROR), VT_I4, 0, DISP_E_TYPEMISMATCH, u"", 0},
      {"I4 to variant", I4(1), VT_VARIANT, 0, DISP_E_BADVARTYPE, u"", 0},
      {"I4 to by-reference", I4(1), VT_I4 | VT_BYREF, 0, DISP_E_BADVARTYPE, u"", 0},
  };
  for (ChangeCase& c : cases) {
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(c.hr, VariantChangeType(&out, &c.src, c.flags, c.to)) << c.name;
    if (SUCCEEDED(c.hr)) {
      EXPECT_EQ(c.to, out.vt) << c.name;
      if (c.to == VT_BSTR) {
        EXPECT_EQ(c.text, Text(out)) << c.name;
      } else {
        VARIANT asR8;
        VariantInit(&asR8);
        // Numeric results come in several types, so they are brought to VT_R8 to compare with one
        // expected field.
        ASSERT_EQ(S_OK, VariantChangeType(&asR8, &out, 0, VT_R8)) << c.name;
        EXPECT_EQ(c.number, asR8.dblVal) << c.name;
      }
    } else {
      // A failed conversion must leave out as VariantInit set it, with no half-made value.
      EXPECT_EQ(VT_EMPTY, out.vt) << c.name;
    }
    VariantClear(&out);
    VariantClear(&c.src);
  }
}

TEST(VariantChangeType, KeepsEvery64BitDigit) {
  // This is 2^64 - 1. A double holds 53 significant bits and would round it, so the digits must be
  // converted as an integer.
  VARIANT big = Bstr(u"18446744073709551615");
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(S_OK, VariantChangeType(&out, &big, 0, VT_UI8));
  EXPECT_EQ(UINT64_MAX, out.ullVal);
  VariantClear(&big);
  // This is -2^63, whose magnitude is one above the largest signed 64-bit value, so reading it as
  // a positive signed number and then negating would overflow.
  big = Bstr(u"-9223372036854775808");
  ASSERT_EQ(S_OK, VariantChangeType(&out, &big, 0, VT_I8));
  EXPECT_EQ(INT64_MIN, out.llVal);
  ASSERT_EQ(S_OK, VariantChangeType(&out, &out, 0, VT_BSTR));
  EXPECT_EQ(u"-9223372036854775808", Text(out));
  VariantClear(&out);
  VariantClear(&big);
}

TEST(VariantChangeType, LeavesTheTargetAloneOnFailureAndConvertsInPlace) {
  VARIANT dest = Bstr(u"kept");
  VARIANT src = Bstr(u"not a number");
  // The conversion must succeed before dest gives up its old text; here it fails, so "kept" stays.
  EXPECT_EQ(DISP_E_TYPEMISMATCH, VariantChangeType(&dest, &src, 0, VT_I4));
  EXPECT_EQ(VT_BSTR, dest.vt);
  EXPECT_EQ(u"kept", Text(dest));
  VariantClear(&src);

  VARIANT v = Bstr(u"250");
  // Source and target are one variant, so the text must be read before it is freed. 250 fits
  // VT_UI1, which ends at 255.
  ASSERT_EQ(S_OK, VariantChangeType(&v, &v, 0, VT_UI1));  // the old text is freed
  EXPECT_EQ(VT_UI1, v.vt);
  EXPECT_EQ(250, v.bVal);
  VariantClear(&dest);

  // By-reference sources are read through.
  double d = 6.5;
  VARIANT ref = Of(VT_R8 | VT_BYREF);
  ref.pdblVal = &d;
  ASSERT_EQ(S_OK, VariantChangeType(&dest, &ref, 0, VT_BSTR));
  EXPECT_EQ(u"6.5", Text(dest));
  VariantClear(&dest);
}

TEST(VariantChangeType, ConvertsObjectsOnlyToObjects) {
  com::CountedObject* object = com::CountedObject::Create();
  VARIANT unk = Of(VT_UNKNOWN);
  // No AddRef: the creator's reference moves into unk, and the final VariantClear releases it.
  unk.punkVal = object;
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(DISP_E_TYPEMISMATCH, VariantChangeType(&out, &unk, 0, VT_I4));
  EXPECT_EQ(DISP_E_TYPEMISMATCH, VariantChangeType(&out, &unk, 0, VT_DISPATCH));  // no IDispatch
  // Neither failed conversion may leave a reference behind.
  EXPECT_EQ(1u, object->Count());
  EXPECT_EQ(S_OK, VariantChangeType(&out, &unk, 0, VT_UNKNOWN));
  EXPECT_EQ(2u, object->Count());
  VariantClear(&out);
  EXPECT_EQ(1u, object->Count());
  VARIANT empty = Of(VT_EMPTY);
  EXPECT_EQ(S_OK, VariantChangeType(&out, &empty, 0, VT_DISPATCH));
  EXPECT_EQ(VT_DISPATCH, out.vt);
  // An empty source becomes a null object pointer with the requested tag, so out has nothing to
  // release.
  EXPECT_EQ(nullptr, out.pdispVal);
  VariantClear(&unk);
}

TEST(VariantChangeTypeEx, IgnoresTheLocale) {
  CommaLocale comma;
  VARIANT v = R8(1234.5);
  VARIANT out;
  VariantInit(&out);
  // Neither the process locale nor the locale id passed here may change the decimal point or add
  // digit grouping.
  ASSERT_EQ(S_OK, VariantChangeTypeEx(&out, &v, 0x0407, 0, VT_BSTR));
  EXPECT_EQ(u"1234.5", Text(out));
  VariantClear(&out);
}
