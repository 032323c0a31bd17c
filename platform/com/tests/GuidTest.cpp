// GUID text both ways and new GUIDs.
#include <gtest/gtest.h>

#include <string>

#include "com/ClassFactory.h"
#include "com/Guid.h"
#include "com/Stream.h"

namespace {

// Checks GUID text in both directions and the GUIDs CoCreateGuid makes. The sample is parsed at
// compile time from sixteen different bytes, so a swapped byte or field shows up in a comparison.
// The formatting tests expect its text, and the parsing tests expect its value.
constexpr GUID kSample = com_detail::ParseGuid("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");

}  // namespace

TEST(StringFromGUID2, WritesBracedUpperCaseText) {
  // 32 hex digits, 4 dashes, 2 braces and the NUL make 39. The return value counts the NUL too,
  // and a buffer of 38 gives 0.
  char16_t text[39];
  EXPECT_EQ(39, StringFromGUID2(IID_IStream, text, 39));
  EXPECT_EQ(std::u16string(u"{0000000C-0000-0000-C000-000000000046}"), text);
  EXPECT_EQ(39, StringFromGUID2(kSample, text, 39));
  EXPECT_EQ(std::u16string(u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"), text);
  EXPECT_EQ(0, StringFromGUID2(kSample, text, 38));  // no room for the NUL
}

TEST(StringFromCLSID, GivesTaskMemoryText) {
  LPOLESTR text = nullptr;
  ASSERT_EQ(S_OK, StringFromCLSID(kSample, &text));
  EXPECT_EQ(std::u16string(u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"), text);
  // The caller owns the returned text and frees it with CoTaskMemFree.
  CoTaskMemFree(text);
  EXPECT_EQ(CString(u"{00000000-0000-0000-C000-000000000046}"), com::GuidToString(IID_IUnknown));
}

TEST(CLSIDFromString, ReadsWithAndWithoutBracesInEitherCase) {
  const char16_t* good[] = {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", u"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9",
                            u"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"};
  for (const char16_t* text : good) {
    // Starts out null, so a match with the sample proves the call wrote it.
    CLSID id = GUID_NULL;
    EXPECT_EQ(S_OK, CLSIDFromString(text, &id)) << CString(text).ToUtf8();
    EXPECT_EQ(kSample, id) << CString(text).ToUtf8();
    IID iid = GUID_NULL;
    EXPECT_EQ(S_OK, IIDFromString(text, &iid));
    EXPECT_EQ(kSample, iid);
  }
}

TEST(CLSIDFromString, RefusesMalformedText) {
  const char16_t* bad[] = {
      u"",
      u"{}",
      u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9",    // one brace
      u"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}",    // the other
      u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}x",  // trailing text
      u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F}",    // a digit short
      u"{0A1B2C3D 4E5F-6071-8293-A4B5C6D7E8F9}",   // a dash missing
      u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FG}",   // not hex
      u"{0A1B2C3D-4E5F-6071-82934A4B5C6D7E8F9}",   // dash moved
      u"MVC.TASKPANE.26",
  };
  for (const char16_t* text : bad) {
    // Starts out as a valid GUID, so reading GUID_NULL afterwards proves that a refusal clears the
    // output.
    CLSID id = kSample;
    EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(text, &id)) << CString(text).ToUtf8();
    EXPECT_EQ(GUID_NULL, id) << CString(text).ToUtf8();
  }
}

TEST(CoCreateGuid, GivesDistinctVersion4Guids) {
  GUID a, b;
  ASSERT_EQ(S_OK, CoCreateGuid(&a));
  ASSERT_EQ(S_OK, CoCreateGuid(&b));
  EXPECT_NE(a, b);
  for (const GUID& g : {a, b}) {
    // The top four bits of Data3 hold the version, here 4. The top two bits of Data4[0] hold the
    // variant, binary 10, so that byte lies in 0x80..0xBF.
    EXPECT_EQ(0x4000, g.Data3 & 0xF000);
    EXPECT_EQ(0x80, g.Data4[0] & 0xC0);
    // Its text reads back to the same GUID.
    char16_t text[39];
    ASSERT_EQ(39, StringFromGUID2(g, text, 39));
    GUID back;
    ASSERT_EQ(S_OK, CLSIDFromString(text, &back));
    EXPECT_EQ(g, back);
  }
  EXPECT_EQ(E_INVALIDARG, CoCreateGuid(nullptr));
}
