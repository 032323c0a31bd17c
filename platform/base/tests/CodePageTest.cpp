// MultiByteToWideChar / WideCharToMultiByte: Win32 size and error conventions over UTF-8.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/CodePage.h"
#include "base/LastError.h"

namespace {
// Asks for the size first, then converts into a string of exactly that size; the second call must
// report the same count, so the two passes are checked against each other. The length is passed
// explicitly, so an embedded NUL is converted as text and no terminator is added. A size of 0
// gives an empty string.
std::u16string ToWide(const std::string& bytes, UINT codePage = CP_UTF8, DWORD flags = 0) {
  const int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  if (n > 0) {
    EXPECT_EQ(MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
  }
  return out;
}
}  // namespace

TEST(MultiByteToWideChar, SizesAndTerminator) {
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC3\x98l", -1, nullptr, 0), 3);  // includes the NUL
  char16_t buffer[3];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "\xC3\x98l", -1, buffer, 3), 3);
  EXPECT_EQ(std::u16string(buffer), u"\u00D8l");
  // One character beyond the BMP takes four bytes and becomes a surrogate pair, hence 2. With an
  // explicit length no terminator is counted.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9D\x84\x9E", 4, nullptr, 0), 2);

  // Clearing the last error first proves that the code read below was set by this call. "abcd"
  // needs five units with its NUL and the buffer holds three.
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", -1, buffer, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(MultiByteToWideChar, IllFormedInputIsReplaced) {
  // Each ill-formed stretch gives one U+FFFD as long as its bytes could still begin a character:
  // E2 82 is one stretch, but A0 can't follow ED, so ED A0 80 gives three. The literals are split
  // after an escape where the next letter would otherwise be read as another hex digit.
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xE2\x82", u"\uFFFD"},                   // cut short
      {"\xF0\x9F\x98" "A", u"\uFFFDA"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},             // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},   // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(ToWide(c.bytes), c.text);

  SetLastError(0);
  // With this flag bad input fails instead of being replaced, even when only the size is asked
  // for.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

// Each row spoils one argument and keeps the others valid. MB_PRECOMPOSED is refused here with
// CP_UTF8, though the same flag passes with CP_ACP in SizesAndTerminator.
TEST(MultiByteToWideChar, BadArguments) {
  char16_t buffer[4];
  struct Case {
    UINT codePage;
    DWORD flags;
    const char* text;
    int length;
    char16_t* out;
    int outSize;
    DWORD error;
  } cases[] = {
      {CP_UTF8, 0, nullptr, 3, buffer, 4, ERROR_INVALID_PARAMETER},
      {CP_UTF8, 0, "abc", 0, buffer, 4, ERROR_INVALID_PARAMETER},
      {CP_UTF8, 0, "abc", -2, buffer, 4, ERROR_INVALID_PARAMETER},
      {CP_UTF8, 0, "abc", 3, nullptr, 4, ERROR_INVALID_PARAMETER},
      {1252, 0, "abc", 3, buffer, 4, ERROR_INVALID_PARAMETER},
      {CP_UTF8, MB_PRECOMPOSED, "abc", 3, buffer, 4, ERROR_INVALID_FLAGS},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(c.codePage, c.flags, c.text, c.length, c.out, c.outSize), 0);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST(WideCharToMultiByte, SizesReplacementAndErrors) {
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00D8l", -1, nullptr, 0, nullptr, nullptr), 4);
  char buffer[8];
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\U0001D11E", 2, buffer, 8, nullptr, nullptr), 4);
  EXPECT_EQ(std::string(buffer, 4), "\xF0\x9D\x84\x9E");

  BOOL usedDefault = FALSE;
  // The lone surrogate becomes U+FFFD, three bytes in UTF-8, so with the "a" the result is 1 + 3 =
  // 4 bytes.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\xD800", 2, buffer, 8, nullptr, &usedDefault), 4);
  EXPECT_EQ(std::string(buffer, 4), "a\xEF\xBF\xBD");
  EXPECT_TRUE(usedDefault);

  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"a\xDC00", 2, buffer, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abc", -1, buffer, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  SetLastError(0);
  // Valid text and enough room, yet the call fails: CP_UTF8 does not accept a used-default
  // pointer, while CP_ACP filled it in above.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abc", -1, buffer, 8, nullptr, &usedDefault), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"abc", -1, buffer, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}
