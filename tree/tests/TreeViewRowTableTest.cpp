// The tree's row records: children kept in order as rows go in after others and leave from anywhere, a
// subtree forgotten with its row, freed numbers given again, and every row still found by its handle after
// others around it in the table were forgotten.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory_resource>
#include <random>
#include <string>
#include <vector>

#include "TreeViewRowTable.h"

namespace rowtable {

using Index = TreeViewRowTable::Index;
constexpr Index kNone = TreeViewRowTable::kNone;

// Addresses only: the table never reads an item. Items of the control sit 64 bytes apart.
HTREEITEM RowItemAt(size_t i) { return reinterpret_cast<HTREEITEM>(0x900000 + i * 64); }

// The children of `parent` (kNone: the top rows) by their item numbers, walked forwards and checked backwards.
std::string ChildrenOf(const TreeViewRowTable& table, Index parent) {
  std::vector<Index> forward;
  Index first = parent == kNone ? table.FirstTopRow() : table.At(parent).first;
  for (Index row = first; row != kNone; row = table.At(row).next) forward.push_back(row);
  std::string text;
  Index previous = kNone;
  for (Index row : forward) {
    EXPECT_EQ(table.At(row).previous, previous);
    EXPECT_EQ(table.At(row).parent, parent);
    previous = row;
    const auto number = (reinterpret_cast<uintptr_t>(table.At(row).item) - 0x900000) / 64;
    text += (text.empty() ? "" : " ") + std::to_string(number);
  }
  if (parent != kNone) {
    EXPECT_EQ(table.At(parent).last, previous);
  }
  return text;
}

TEST(TreeViewRowTable, KeepsChildrenInOrderAsRowsComeAfterOthersAndLeave) {
  std::pmr::unsynchronized_pool_resource pool;
  TreeViewRowTable table(&pool);
  const Index top0 = table.Link(RowItemAt(0), kNone, kNone);
  const Index top1 = table.Link(RowItemAt(1), kNone, kNone);
  table.Link(RowItemAt(2), kNone, top0);  // between the two
  const Index a = table.Link(RowItemAt(10), top1, kNone);
  const Index b = table.Link(RowItemAt(11), top1, kNone);
  table.Link(RowItemAt(12), top1, a);
  table.Link(RowItemAt(13), top1, top0);  // not a child of top1: last
  EXPECT_EQ(ChildrenOf(table, kNone), "0 2 1");
  EXPECT_EQ(ChildrenOf(table, top1), "10 12 11 13");

  table.Forget(b);  // from the middle
  EXPECT_EQ(ChildrenOf(table, top1), "10 12 13");
  table.Forget(table.Find(RowItemAt(13)));  // the last
  table.Forget(a);  // the first
  EXPECT_EQ(ChildrenOf(table, top1), "12");
  EXPECT_EQ(table.Find(RowItemAt(11)), kNone);
  EXPECT_FALSE(table.Holds(b, RowItemAt(11)));

  // A row's subtree goes with it, and its numbers go to the next rows.
  const Index deep = table.Link(RowItemAt(20), table.Find(RowItemAt(12)), kNone);
  table.Link(RowItemAt(21), deep, kNone);
  EXPECT_EQ(table.Size(), 6u);
  table.Forget(top1);
  EXPECT_EQ(ChildrenOf(table, kNone), "0 2");
  EXPECT_EQ(table.Size(), 2u);
  for (size_t i : {1, 12, 20, 21}) EXPECT_EQ(table.Find(RowItemAt(i)), kNone) << i;
  const Index again = table.Link(RowItemAt(30), kNone, kNone);
  EXPECT_LE(again, 7u) << "a freed number is given again";
  EXPECT_TRUE(table.Holds(again, RowItemAt(30)));
  EXPECT_EQ(ChildrenOf(table, kNone), "0 2 30");
  EXPECT_EQ(table.Find(nullptr), kNone);
}

TEST(TreeViewRowTable, FindsEveryRowLeftAfterOthersAreForgottenInAnyOrder) {
  constexpr size_t kRows = 5000;
  std::pmr::unsynchronized_pool_resource pool;
  TreeViewRowTable table(&pool);
  // Folders of 50 rows, as a rebuild makes them, then every other folder's rows forgotten in random order.
  std::vector<Index> rows(kRows);
  Index folder = kNone;
  for (size_t i = 0; i < kRows; ++i) {
    rows[i] = table.Link(RowItemAt(i), i % 50 == 0 ? kNone : folder, kNone);
    if (i % 50 == 0) folder = rows[i];
  }
  std::vector<size_t> order;
  for (size_t i = 0; i < kRows; ++i)
    if (i % 50 != 0 && (i / 50) % 2 == 0) order.push_back(i);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::vector<bool> gone(kRows, false);
  for (size_t i : order) {
    table.Forget(rows[i]);
    gone[i] = true;
  }
  EXPECT_EQ(table.Size(), kRows - order.size());
  for (size_t i = 0; i < kRows; ++i) EXPECT_EQ(table.Find(RowItemAt(i)), gone[i] ? kNone : rows[i]) << "row " << i;
  EXPECT_EQ(ChildrenOf(table, rows[0]), "");
  EXPECT_EQ(table.At(rows[50]).first, rows[51]);
  table.Clear();
  EXPECT_EQ(table.Find(RowItemAt(51)), kNone);
  EXPECT_EQ(table.FirstTopRow(), kNone);
}

}  // namespace rowtable
