// BSTR layout and allocation: the byte count before the text, the NUL after it, embedded NULs kept.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "com/SmartPtr.h"
#include "com/Variant.h"

namespace {

// Checks the string functions against the raw memory behind a BSTR as well as through their own
// length calls. PrefixOf steps back four bytes from the text and copies the count out, so it must
// be given a non-null string. Expected lengths differ by unit: bytes for the prefix and
// SysStringByteLen, 16-bit units for SysStringLen.
uint32_t PrefixOf(BSTR b) {
  uint32_t count;
  std::memcpy(&count, reinterpret_cast<const uint8_t*>(b) - 4, 4);
  return count;
}

}  // namespace

TEST(SysAllocString, KeepsByteCountBeforeAndNulAfterTheText) {
  BSTR b = SysAllocString(u"abc");
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(3u, SysStringLen(b));
  EXPECT_EQ(6u, SysStringByteLen(b));
  EXPECT_EQ(6u, PrefixOf(b));
  EXPECT_EQ(u'\0', b[3]);
  EXPECT_EQ(std::u16string(u"abc"), b);
  SysFreeString(b);

  // A surrogate pair is two units.
  b = SysAllocString(u"\U0001F600");
  EXPECT_EQ(2u, SysStringLen(b));
  SysFreeString(b);

  // Empty text still allocates, unlike the null pointer in the next test.
  b = SysAllocString(u"");
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(0u, SysStringLen(b));
  SysFreeString(b);
}

TEST(SysAllocString, NullIsAnEmptyBstr) {
  EXPECT_EQ(nullptr, SysAllocString(nullptr));
  EXPECT_EQ(0u, SysStringLen(nullptr));
  EXPECT_EQ(0u, SysStringByteLen(nullptr));
  SysFreeString(nullptr);
}

TEST(SysAllocStringLen, KeepsEmbeddedNulsAndZeroFillsWithoutText) {
  BSTR b = SysAllocStringLen(u"ab\0cd", 5);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(5u, SysStringLen(b));
  EXPECT_EQ(u'c', b[3]);
  EXPECT_EQ(CString(std::u16string_view(u"ab\0cd", 5)), com::ToCString(b));
  SysFreeString(b);

  b = SysAllocStringLen(nullptr, 4);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(4u, SysStringLen(b));
  // Runs to index 4, one past the text, to cover the terminator too.
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(u'\0', b[i]);
  SysFreeString(b);

  // A length whose byte count does not fit in 32 bits is refused, not wrapped.
  EXPECT_EQ(nullptr, SysAllocStringLen(nullptr, 0x80000000u));
  // This count fits in 32 bits but leaves no room for the prefix and terminator.
  EXPECT_EQ(nullptr, SysAllocStringByteLen(nullptr, 0xFFFFFFFFu));
}

TEST(SysAllocStringByteLen, KeepsAnOddByteCount) {
  BSTR b = SysAllocStringByteLen("abc", 3);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(3u, SysStringByteLen(b));
  // 3 / 2 rounds down to one whole unit.
  EXPECT_EQ(1u, SysStringLen(b));
  EXPECT_EQ(0, std::memcmp(b, "abc", 3));
  const auto* bytes = reinterpret_cast<const uint8_t*>(b);
  EXPECT_EQ(0, bytes[3]);
  EXPECT_EQ(0, bytes[4]);
  SysFreeString(b);
}

TEST(SysReAllocString, AcceptsTextFromTheOldString) {
  BSTR b = SysAllocString(u"hello world");
  // The source points into the block being replaced, so its text must be copied before the old
  // string is freed.
  ASSERT_EQ(TRUE, SysReAllocString(&b, b + 6));
  EXPECT_EQ(std::u16string(u"world"), b);
  ASSERT_EQ(TRUE, SysReAllocStringLen(&b, b, 3));
  EXPECT_EQ(std::u16string(u"wor"), b);
  EXPECT_EQ(3u, SysStringLen(b));
  EXPECT_EQ(FALSE, SysReAllocString(nullptr, u"x"));
  SysFreeString(b);
}
