// SAFEARRAY shape, element copies and ownership, locking and resizing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/LeakCheck.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"

namespace {

// Checks SAFEARRAY through its C functions: bounds, element copies, reference counts, locks,
// resizing and whole-array copies. Elements are copied on the way in and on the way out, so the
// text helpers free their own strings and the array keeps its own. A null BSTR, which an element
// never set gives back, is read as empty text. Arrays end in SafeArrayDestroy, or in VariantClear
// once a variant owns them, and the reference test compares the object's count after each step.
std::u16string Text(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

void PutText(SAFEARRAY* psa, LONG i, const char16_t* text) {
  BSTR b = SysAllocString(text);
  // For a BSTR element the string itself is passed, not its address. The array stores a copy, so
  // the local string is freed here.
  ASSERT_EQ(S_OK, SafeArrayPutElement(psa, &i, b));
  SysFreeString(b);
}

std::u16string GetText(SAFEARRAY* psa, LONG i) {
  // Receives a new string that belongs to the caller.
  BSTR b = nullptr;
  EXPECT_EQ(S_OK, SafeArrayGetElement(psa, &i, &b));
  std::u16string t = Text(b);
  SysFreeString(b);
  return t;
}

}  // namespace

TEST(SafeArrayCreateVector, DescribesAOneDimensionalArray) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 3);
  ASSERT_NE(nullptr, psa);
  EXPECT_EQ(1u, SafeArrayGetDim(psa));
  EXPECT_EQ(sizeof(BSTR), SafeArrayGetElemsize(psa));
  LONG lo = -1, hi = -1;
  EXPECT_EQ(S_OK, SafeArrayGetLBound(psa, 1, &lo));
  EXPECT_EQ(S_OK, SafeArrayGetUBound(psa, 1, &hi));
  EXPECT_EQ(0, lo);
  // The upper bound is lower bound + count - 1: 0 + 3 - 1 = 2. For the empty array below it is 0 +
  // 0 - 1 = -1, so a loop up to it does not run.
  EXPECT_EQ(2, hi);
  VARTYPE vt = VT_EMPTY;
  EXPECT_EQ(S_OK, SafeArrayGetVartype(psa, &vt));
  EXPECT_EQ(VT_BSTR, vt);
  EXPECT_TRUE(psa->fFeatures & FADF_BSTR);
  // Dimensions are numbered from 1, so 0 and 2 both miss the only one.
  EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetLBound(psa, 0, &lo));
  EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetUBound(psa, 2, &hi));
  EXPECT_EQ(S_OK, SafeArrayDestroy(psa));

  SAFEARRAY* empty = SafeArrayCreateVector(VT_I4, 0, 0);
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(S_OK, SafeArrayGetUBound(empty, 1, &hi));
  EXPECT_EQ(-1, hi);
  EXPECT_EQ(S_OK, SafeArrayDestroy(empty));
  EXPECT_EQ(S_OK, SafeArrayDestroy(nullptr));
}

TEST(SafeArrayCreate, RefusesTypesThatAreNotElementTypes) {
  // The count comes first, then the lower bound.
  SAFEARRAYBOUND bound{2, 0};
  for (VARTYPE vt : {VARTYPE(VT_EMPTY), VARTYPE(VT_NULL), VARTYPE(VT_I4 | VT_BYREF), VARTYPE(VT_ARRAY | VT_I4),
                     VARTYPE(VT_VOID), VARTYPE(0x7F)})
    EXPECT_EQ(nullptr, SafeArrayCreate(vt, 1, &bound)) << vt;
  EXPECT_EQ(nullptr, SafeArrayCreate(VT_I4, 0, &bound));
  EXPECT_EQ(E_INVALIDARG, SafeArrayGetVartype(nullptr, nullptr));
}

TEST(SafeArrayPutElement, CopiesTextsAndFreesTheReplacedOne) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
  PutText(psa, 0, u"first");
  PutText(psa, 0, u"second");  // "first" is freed (the sanitizer build would report it)
  EXPECT_EQ(u"second", GetText(psa, 0));
  EXPECT_EQ(u"", GetText(psa, 1));  // never set: null

  // Putting an element's own BSTR back in place is safe.
  BSTR* data = nullptr;
  ASSERT_EQ(S_OK, SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)));
  // Still the array's own string, not a copy, so it must not be freed here. It stays valid after
  // the unlock because nothing changes element 0 in between.
  BSTR own = data[0];
  ASSERT_EQ(S_OK, SafeArrayUnaccessData(psa));
  LONG i = 0;
  // The new copy has to be made before the old string is freed, since here both are the same
  // string.
  EXPECT_EQ(S_OK, SafeArrayPutElement(psa, &i, own));
  EXPECT_EQ(u"second", GetText(psa, 0));
  EXPECT_EQ(S_OK, SafeArrayDestroy(psa));
}

TEST(SafeArrayPutElement, RefusesIndicesOutsideTheBounds) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 5, 3);  // 5..7
  LONG value = 9;
  // Just outside on both sides, then the extremes: a plain signed i - 5 would overflow for
  // INT32_MIN.
  for (LONG i : {4, 8, -1, INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(DISP_E_BADINDEX, SafeArrayPutElement(psa, &i, &value)) << i;
    EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetElement(psa, &i, &value)) << i;
  }
  LONG i = 7;
  EXPECT_EQ(S_OK, SafeArrayPutElement(psa, &i, &value));
  LONG got = 0;
  EXPECT_EQ(S_OK, SafeArrayGetElement(psa, &i, &got));
  EXPECT_EQ(9, got);
  EXPECT_EQ(E_INVALIDARG, SafeArrayPutElement(psa, &i, nullptr));
  EXPECT_EQ(S_OK, SafeArrayDestroy(psa));
}

TEST(SafeArrayPutElement, EachInterfaceElementHoldsOneReference) {
  for (VARTYPE vt : {VARTYPE(VT_DISPATCH), VARTYPE(VT_UNKNOWN)}) {
    com::CountedObject* object = com::CountedObject::Create();
    SAFEARRAY* psa = SafeArrayCreateVector(vt, 0, 3);
    for (LONG i : {0, 1}) ASSERT_EQ(S_OK, SafeArrayPutElement(psa, &i, static_cast<IUnknown*>(object)));
    // One reference from creation and one for each of the two filled slots. The third slot stays
    // null.
    EXPECT_EQ(3u, object->Count()) << vt;
    LONG i = 1;
    ASSERT_EQ(S_OK, SafeArrayPutElement(psa, &i, static_cast<IUnknown*>(object)));  // replaces itself
    EXPECT_EQ(3u, object->Count()) << vt;
    IUnknown* got = nullptr;
    ASSERT_EQ(S_OK, SafeArrayGetElement(psa, &i, &got));
    EXPECT_EQ(object, got);
    // Getting an element adds a reference for the caller, who releases it below.
    EXPECT_EQ(4u, object->Count()) << vt;
    got->Release();
    i = 2;
    ASSERT_EQ(S_OK, SafeArrayGetElement(psa, &i, &got));  // an empty slot
    EXPECT_EQ(nullptr, got);
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(S_OK, SafeArrayCopy(psa, &copy));
    // The count was back at 3, and the copy adds one for each of its two filled slots. Destroying
    // the copy takes them off again.
    EXPECT_EQ(5u, object->Count()) << vt;
    EXPECT_EQ(S_OK, SafeArrayDestroy(copy));
    // Wrapped in a variant, the array goes with VariantClear.
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | vt;
    // The variant owns the array from here on, so psa must not be destroyed separately.
    v.parray = psa;
    EXPECT_EQ(S_OK, VariantClear(&v));
    // Clearing the variant destroyed the array and released both slots; only the creation
    // reference is left.
    EXPECT_EQ(1u, object->Count()) << vt;
    object->Release();
  }
}

TEST(SafeArrayPutElement, VariantElementsAreCopiedDeeply) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  CComVariant text(u"value");
  LONG i = 0;
  // A VARIANT element is passed by address, unlike a BSTR or an interface pointer.
  ASSERT_EQ(S_OK, SafeArrayPutElement(psa, &i, &text));
  VARIANT got;
  ASSERT_EQ(S_OK, SafeArrayGetElement(psa, &i, &got));
  EXPECT_EQ(VT_BSTR, got.vt);
  // Different pointers with equal text show that the string was duplicated. The caller clears its
  // own copy.
  EXPECT_NE(text.bstrVal, got.bstrVal);
  EXPECT_EQ(u"value", Text(got.bstrVal));
  VariantClear(&got);
  EXPECT_EQ(S_OK, SafeArrayDestroy(psa));
}

TEST(SafeArrayLock, KeepsALockedArrayAlive) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_R8, 0, 4);
  // With no lock held there is nothing to undo, and the call is refused.
  EXPECT_EQ(E_UNEXPECTED, SafeArrayUnlock(psa));
  double* data = nullptr;
  // Gives the address of the elements and locks the array. While the lock is held, destroying and
  // resizing are refused, as either could leave this pointer dangling.
  ASSERT_EQ(S_OK, SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)));
  for (int k = 0; k < 4; ++k) data[k] = k * 0.5;
  EXPECT_EQ(DISP_E_ARRAYISLOCKED, SafeArrayDestroy(psa));
  SAFEARRAYBOUND bigger{8, 0};
  EXPECT_EQ(DISP_E_ARRAYISLOCKED, SafeArrayRedim(psa, &bigger));
  ASSERT_EQ(S_OK, SafeArrayUnaccessData(psa));
  LONG i = 3;
  double got = 0;
  EXPECT_EQ(S_OK, SafeArrayGetElement(psa, &i, &got));
  EXPECT_EQ(1.5, got);
  EXPECT_EQ(S_OK, SafeArrayDestroy(psa));
}

TEST(SafeArrayRedim, KeepsElementsAndFreesDroppedOnes) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 3);
  PutText(psa, 0, u"a");
  PutText(psa, 1, u"b");
  PutText(psa, 2, u"c");
  SAFEARRAYBOUND bound{5, 0};
  ASSERT_EQ(S_OK, SafeArrayRedim(psa, &bound));
  EXPECT_EQ(u"c", GetText(psa, 2));
  // Elements added by growing start out null, which reads as empty text.
  EXPECT_EQ(u"", GetText(psa, 4));
  bound.cElements = 1;
  ASSERT_EQ(S_OK, SafeArrayRedim(psa, &bound));  // "b" and "c" are freed
  LONG hi = 0;
  SafeArrayGetUBound(psa, 1, &hi);
  EXPECT_EQ(0, hi);
  EXPECT_EQ(u"a", GetText(psa, 0));
  EXPECT_EQ(S_OK, SafeArrayDestroy(psa));
}

// The elements start in the descriptor's own block; shrinking, growing, emptying and growing again keep
// every value that stays and zero every new one.
TEST(SafeArrayRedim, PlainValuesSurviveEveryResize) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, 4);
  for (LONG i = 0; i < 4; ++i) {
    LONG value = 10 + i;
    ASSERT_EQ(S_OK, SafeArrayPutElement(psa, &i, &value));
  }
  auto values = [&] {
    LONG hi = -1;
    // For an empty array this gives -1 and the loop adds nothing.
    SafeArrayGetUBound(psa, 1, &hi);
    std::vector<LONG> all;
    for (LONG i = 0; i <= hi; ++i) {
      // Starts at a value the array does not hold, so an element that was not read would show.
      LONG value = -1;
      SafeArrayGetElement(psa, &i, &value);
      all.push_back(value);
    }
    return all;
  };
  // The steps run in order on one array holding 10, 11, 12, 13. Growing from 2 to 5 must give
  // zeros where 12 and 13 were, and growing from 0 to 3 must not bring back 10 and 11.
  const struct {
    ULONG count;
    std::vector<LONG> expected;
  } steps[] = {{2, {10, 11}}, {5, {10, 11, 0, 0, 0}}, {0, {}}, {3, {0, 0, 0}}};
  for (const auto& step : steps) {
    SAFEARRAYBOUND bound{step.count, 0};
    ASSERT_EQ(S_OK, SafeArrayRedim(psa, &bound)) << step.count;
    EXPECT_EQ(values(), step.expected) << step.count;
  }
  EXPECT_EQ(S_OK, SafeArrayDestroy(psa));
}

TEST(SafeArrayCreate, AddressesEveryElementOfTwoDimensions) {
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}};  // leftmost: 1..2, rightmost: 0..2
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(nullptr, psa);
  LONG lo = 0, hi = 0;
  // Dimension 1 is the leftmost, the first entry of the bounds.
  SafeArrayGetLBound(psa, 1, &lo);
  SafeArrayGetUBound(psa, 1, &hi);
  EXPECT_EQ(1, lo);
  EXPECT_EQ(2, hi);
  SafeArrayGetUBound(psa, 2, &hi);
  EXPECT_EQ(2, hi);
  // Indices are given rightmost first.
  for (LONG left = 1; left <= 2; ++left)
    for (LONG right = 0; right <= 2; ++right) {
      LONG index[2] = {right, left};
      // Gives 10, 11, 12, 20, 21, 22, a different value for each element.
      LONG value = left * 10 + right;
      ASSERT_EQ(S_OK, SafeArrayPutElement(psa, index, &value));
    }
  // A second pass, after all the writes, so two index pairs that shared a slot would show as a
  // wrong value.
  for (LONG left = 1; left <= 2; ++left)
    for (LONG right = 0; right <= 2; ++right) {
      LONG index[2] = {right, left};
      LONG value = 0;
      ASSERT_EQ(S_OK, SafeArrayGetElement(psa, index, &value));
      EXPECT_EQ(left * 10 + right, value);
    }
  // Right index 3 lies outside 0..2, while left index 1 is valid.
  LONG wrong[2] = {3, 1};
  LONG value = 0;
  EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetElement(psa, wrong, &value));
  EXPECT_EQ(S_OK, SafeArrayDestroy(psa));
}

// Plain values are copied as one block; every element, in every dimension, comes across. Indices go
// rightmost dimension first, as the descriptor keeps the bounds.
TEST(SafeArrayCopy, PlainValuesAreCopiedWhole) {
  // Rows 1..3 and columns -2..1, twelve elements. The nonzero lower bounds must come across too,
  // or the same indices would not work on the copy.
  SAFEARRAYBOUND bounds[] = {{3, 1}, {4, -2}};
  SAFEARRAY* grid = SafeArrayCreate(VT_R8, 2, bounds);
  SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 5);
  for (LONG i = 1; i <= 3; ++i)
    for (LONG j = -2; j <= 1; ++j) {
      LONG at[] = {j, i};
      // Runs from 8 at (1, -2) to 31 at (3, 1), and no two elements are equal.
      double value = i * 10.0 + j;
      ASSERT_EQ(S_OK, SafeArrayPutElement(grid, at, &value));
    }
  for (LONG i = 0; i < 5; ++i) {
    // 200 to 204 fit in an unsigned byte but would turn negative in a signed one.
    BYTE value = static_cast<BYTE>(200 + i);
    ASSERT_EQ(S_OK, SafeArrayPutElement(bytes, &i, &value));
  }
  SAFEARRAY* gridCopy = nullptr;
  SAFEARRAY* bytesCopy = nullptr;
  ASSERT_EQ(S_OK, SafeArrayCopy(grid, &gridCopy));
  ASSERT_EQ(S_OK, SafeArrayCopy(bytes, &bytesCopy));
  for (LONG i = 1; i <= 3; ++i)
    for (LONG j = -2; j <= 1; ++j) {
      LONG at[] = {j, i};
      double value = 0;
      ASSERT_EQ(S_OK, SafeArrayGetElement(gridCopy, at, &value));
      EXPECT_EQ(i * 10.0 + j, value);
    }
  for (LONG i = 0; i < 5; ++i) {
    BYTE value = 0;
    ASSERT_EQ(S_OK, SafeArrayGetElement(bytesCopy, &i, &value));
    EXPECT_EQ(200 + i, value);
  }
  // A copy is an array of its own, so all four are destroyed separately.
  for (SAFEARRAY* psa : {grid, gridCopy, bytes, bytesCopy}) EXPECT_EQ(S_OK, SafeArrayDestroy(psa));
}
