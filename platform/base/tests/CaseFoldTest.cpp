// CaseFold: the fixed simple fold behind every "ignoring case" comparison, and ordinal order.
#include <gtest/gtest.h>

#include "base/CString.h"
#include "base/CaseFold.h"

TEST(CaseFold, FoldAndOrderTable) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int noCase;   // sign of CompareNoCase
    int ordinal;  // sign of Compare
  } cases[] = {
      {u"A", u"a", 0, -1},
      {u"\u00C4", u"\u00E4", 0, -1},            // Ä ä
      {u"\u00D8l", u"\u00F8L", 0, -1},          // Ø ø
      {u"\u00DF", u"ss", 1, 1},                 // ß is not "ss" in a simple fold
      {u"\u1E9E", u"\u00DF", 0, 1},             // capital sharp s folds to ß
      {u"\u03A3", u"\u03C2", 0, -1},            // Σ ς
      {u"\u03C3", u"\u03C2", 0, 1},             // σ ς
      {u"\u03A9\u0391", u"\u03C9\u03B1", 0, -1},  // ΩΑ ωα
      {u"\u0414\u0416", u"\u0434\u0436", 0, -1},  // ДЖ дж
      {u"\u0130", u"i", 1, 1},                  // İ has no simple fold to i
      {u"\u212A", u"k", 0, 1},                  // Kelvin sign
      {u"B", u"a", 1, -1},                      // ordinal: upper before lower
      {u"_", u"a", -1, -1},
      {u"ab", u"AB c", -1, 1},
      {u"", u"", 0, 0},
      {u"\U00010400", u"\U00010428", -1, -1},    // beyond the BMP: units compared as they are
      {u"\xD800", u"\xDC00", -1, -1},           // lone surrogates are plain units
  };
  auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  for (const Case& c : cases) {
    const CString a(c.a);
    EXPECT_EQ(sign(a.CompareNoCase(c.b)), c.noCase) << a.ToUtf8() << " vs " << CString(c.b).ToUtf8();
    EXPECT_EQ(sign(a.Compare(c.b)), c.ordinal) << a.ToUtf8() << " vs " << CString(c.b).ToUtf8();
    EXPECT_EQ(CaseFold::Equal(c.a, c.b), c.noCase == 0);
    EXPECT_EQ(a < CString(c.b), c.ordinal < 0);
  }
}

TEST(CaseFold, LowerAndUpperMappings) {
  struct Case {
    char16_t ch, lower, upper;
  } cases[] = {
      {u'A', u'a', u'A'},           {u'z', u'z', u'Z'},           {u'1', u'1', u'1'},
      {u'\u00C4', u'\u00E4', u'\u00C4'}, {u'\u00FF', u'\u00FF', u'\u0178'}, {u'\u00DF', u'\u00DF', u'\u00DF'},
      {u'\u00D8', u'\u00F8', u'\u00D8'}, {u'\u0130', u'i', u'\u0130'},  {u'\u0131', u'\u0131', u'I'},
      {u'\u03C2', u'\u03C2', u'\u03A3'}, {u'\u0436', u'\u0436', u'\u0416'}, {u'\u01C5', u'\u01C6', u'\u01C4'},
      {u'\uFF21', u'\uFF41', u'\uFF21'}, {0xD801, 0xD801, 0xD801},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaseFold::ToLower(c.ch), c.lower) << std::hex << int(c.ch);
    EXPECT_EQ(CaseFold::ToUpper(c.ch), c.upper) << std::hex << int(c.ch);
  }
  EXPECT_EQ(CaseFold::Fold(u'\u017F'), u's');  // long s
  EXPECT_EQ(CaseFold::Fold(u'\u00B5'), u'\u03BC');  // micro sign
}

TEST(CaseFold, FoldIsIdempotentAndAgreesWithLowerOnAsciiAndLatin1) {
  for (char32_t c = 0; c < 0x10000; ++c) {
    const char16_t u = static_cast<char16_t>(c);
    ASSERT_EQ(CaseFold::Fold(CaseFold::Fold(u)), CaseFold::Fold(u)) << std::hex << int(c);
    if (c < 0x100 && c != 0xB5) {
      ASSERT_EQ(CaseFold::Fold(u), CaseFold::ToLower(u)) << std::hex << int(c);
    }
  }
}

// The in-place lower-casing takes ASCII four units at a time: every unit, at each place of a group of
// four among ASCII neighbours (the edges of 'A'..'Z' and 'a'..'z') and among wide units, and in the tail of
// a text not a multiple of four long, comes out as the unit's own lower case, its neighbours as theirs.
TEST(CaseFold, LowerInPlaceAgreesWithTheUnitsLowerCase) {
  const char16_t fills[][4] = {{u'@', u'A', u'Z', u'['}, {u'`', u'a', u'z', u'{'}, {u'\u00C4', u'\u0416', u'B', u'\u0131'}};
  for (char32_t c = 0; c < 0x10000; ++c) {
    for (const auto& fill : fills)
      for (size_t at : {0, 1, 2, 3, 8}) {
        char16_t text[9], expected[9];
        for (size_t k = 0; k < 9; ++k) text[k] = k == at ? static_cast<char16_t>(c) : fill[k % 4];
        for (size_t k = 0; k < 9; ++k) expected[k] = CaseFold::ToLower(text[k]);
        CaseFold::ToLower(text, 9);
        ASSERT_EQ(std::u16string_view(text, 9), std::u16string_view(expected, 9)) << std::hex << int(c) << " at " << at;
      }
  }
}
