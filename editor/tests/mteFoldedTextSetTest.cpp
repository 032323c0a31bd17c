// The filters' text set: texts equal but for case are one text, a cleared set takes its texts again, and
// a refill finds every text of its own fill and none left over from a larger one before it.
#include <gtest/gtest.h>

#include <string>

#include "pages/mteFoldedTextSet.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteFoldedTextSetTestFile {

using Weldment::mteFoldedTextSet;

CString Numbered(const char* stem, int i) { return CString::FromUtf8(stem + std::to_string(i)); }

TEST(mteFoldedTextSet, TextsEqualButForCaseAreOneUntilTheSetIsCleared) {
  mteFoldedTextSet set;
  EXPECT_TRUE(set.Insert(u"Steel"));
  EXPECT_FALSE(set.Insert(u"STEEL"));
  EXPECT_FALSE(set.Insert(u"steel"));
  EXPECT_TRUE(set.Insert(u"Stee"));
  EXPECT_TRUE(set.Insert(u""));
  EXPECT_FALSE(set.Insert(u""));
  EXPECT_EQ(set.Size(), 3u);
  set.Clear();
  EXPECT_EQ(set.Size(), 0u);
  EXPECT_TRUE(set.Insert(u"sTEEL"));
  EXPECT_FALSE(set.Insert(u"Steel"));
}

TEST(mteFoldedTextSet, ARefillFindsItsOwnTextsAndNoneOfALargerFillBefore) {
  mteFoldedTextSet set;
  // Thousands of texts grow the slots several times; the smaller fills then reuse the kept texts.
  for (const int count : {5000, 100, 5000, 3}) {
    set.Clear();
    for (int i = 0; i < count; ++i) ASSERT_TRUE(set.Insert(Numbered("Material ", i))) << count << " " << i;
    for (int i = 0; i < count; ++i) ASSERT_FALSE(set.Insert(Numbered("MATERIAL ", i))) << count << " " << i;
    EXPECT_EQ(set.Size(), static_cast<size_t>(count));
    EXPECT_TRUE(set.Insert(Numbered("material ", count))) << count;
  }
}

}  // namespace mteFoldedTextSetTestFile
