// The flat text index: each text keeps the number it was first put with, a look-up finds exactly the texts
// of the current fill (also after it grew, and after a larger fill before it), and a reserved index takes
// its texts as one that grew.
#include <gtest/gtest.h>

#include <string>

#include "mvuFlatTextIndex.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mvuFlatTextIndexTestFile {

std::string Numbered(const char* stem, int i) { return stem + std::to_string(i); }
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST(mvuFlatTextIndex, ATextKeepsItsFirstNumberAndAMissingOneIsNotFound) {
  mvuFlatTextIndex<char> index;
  EXPECT_EQ(index.Find("Steel"), mvuFlatTextIndex<char>::npos);
  EXPECT_EQ(index.Put("Steel"), std::make_pair(size_t{0}, true));
  EXPECT_EQ(index.Put("Brass"), std::make_pair(size_t{1}, true));
  EXPECT_EQ(index.Put("Steel"), std::make_pair(size_t{0}, false));
  EXPECT_EQ(index.Put(""), std::make_pair(size_t{2}, true));
  EXPECT_EQ(index.Find("Brass"), 1u);
  EXPECT_EQ(index.Find(""), 2u);
  EXPECT_EQ(index.Find("steel"), mvuFlatTextIndex<char>::npos);
  EXPECT_EQ(index.Find("Stee"), mvuFlatTextIndex<char>::npos);
  EXPECT_EQ(index.Size(), 3u);
}

TEST(mvuFlatTextIndex, EachFillFindsItsOwnTextsOnly) {
  for (const bool reserved : {false, true}) {
    mvuFlatTextIndex<char16_t> index;
    if (reserved) index.Reserve(5000);
    for (const int count : {5000, 100, 5000, 3}) {
      index.Clear();
      for (int i = 0; i < count; ++i) {
        const std::u16string text = Wide(Numbered("Material ", i));
        ASSERT_EQ(index.Put(text), std::make_pair(static_cast<size_t>(i), true)) << count << " " << i;
      }
      for (int i = 0; i < count; ++i) {
        const std::u16string text = Wide(Numbered("Material ", i));
        ASSERT_EQ(index.Find(text), static_cast<size_t>(i)) << count << " " << i;
      }
      const std::u16string next = Wide(Numbered("Material ", count));
      EXPECT_EQ(index.Find(next), mvuFlatTextIndex<char16_t>::npos) << count;
      EXPECT_EQ(index.Size(), static_cast<size_t>(count));
    }
  }
}

}  // namespace mvuFlatTextIndexTestFile
