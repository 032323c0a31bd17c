// The open table by pointer: every key added once, found again with its value after the table
// grew past what it was sized for, whatever the expected count; a key never added is not found.
#include <gtest/gtest.h>

#include <vector>

#include "base/PointerSlotTable.h"

namespace {

struct Entry {
  int value = 0;
};

TEST(PointerSlotTable, AddsEachKeyOnceAndKeepsItsValueThroughGrowth) {
  struct Case {
    const char* what;
    size_t expected, keys;
  };
  const Case cases[] = {
      {"sized for none, grows several times", 0, 500},
      {"sized for all", 500, 500},
      {"keys one apart in memory (the low bits alike)", 3, 64},
  };
  for (const Case& c : cases) {
    // Every other key is added; Find answers the added ones with their values and the others with none.
    std::vector<Entry> objects(2 * c.keys);
    mrv::PointerSlotTable<Entry, int> table(c.expected);
    for (size_t i = 0; i < c.keys; ++i) {
      auto [value, added] = table.TryAdd(&objects[2 * i]);
      ASSERT_TRUE(added) << c.what << " " << i;
      EXPECT_EQ(*value, 0) << c.what;
      *value = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(table.size(), c.keys) << c.what;
    for (size_t i = 0; i < c.keys; ++i) {
      auto [value, added] = table.TryAdd(&objects[2 * i]);
      EXPECT_FALSE(added) << c.what << " " << i;
      EXPECT_EQ(*value, static_cast<int>(i) + 1) << c.what << " " << i;
      EXPECT_EQ(table.Find(&objects[2 * i]), value) << c.what << " " << i;
      EXPECT_EQ(table.Find(&objects[2 * i + 1]), nullptr) << c.what << " " << i;
    }
    EXPECT_EQ(table.size(), c.keys) << c.what;
  }
}

}  // namespace
