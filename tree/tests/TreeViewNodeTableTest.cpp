// The tree's node table: nodes found after others around them were forgotten (entries moved back over
// a hole must stay findable), a node held for another row kept, and a forgotten node's address asked again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "TreeViewNodeTable.h"

namespace {

// Addresses only: the table never reads a node.
TreeViewNode* NodeAt(size_t i) { return reinterpret_cast<TreeViewNode*>(0x10000 + i * 48); }
HTREEITEM ItemAt(size_t i) { return reinterpret_cast<HTREEITEM>(0x900000 + i * 8); }

TEST(TreeViewNodeTable, FindsEveryNodeLeftAfterOthersAreForgottenInAnyOrder) {
  constexpr size_t kNodes = 5000;
  TreeViewNodeTable table;
  for (size_t i = 0; i < kNodes; ++i) table.Set(NodeAt(i), ItemAt(i));
  std::vector<size_t> order(kNodes);
  for (size_t i = 0; i < kNodes; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::vector<bool> gone(kNodes, false);
  for (size_t k = 0; k < kNodes / 2; ++k) {
    ASSERT_TRUE(table.Erase(NodeAt(order[k]), ItemAt(order[k])));
    gone[order[k]] = true;
  }
  EXPECT_EQ(table.Size(), kNodes - kNodes / 2);
  for (size_t i = 0; i < kNodes; ++i) EXPECT_EQ(table.Find(NodeAt(i)), gone[i] ? nullptr : ItemAt(i)) << "node " << i;
  size_t visited = 0;
  table.ForEach([&](TreeViewNode* node, HTREEITEM item) {
    ++visited;
    const size_t i = (reinterpret_cast<uintptr_t>(node) - 0x10000) / 48;
    EXPECT_FALSE(gone[i]);
    EXPECT_EQ(item, ItemAt(i));
  });
  EXPECT_EQ(visited, table.Size());
}

TEST(TreeViewNodeTable, KeepsANodeHeldForAnotherRowAndTakesItsNewRow) {
  TreeViewNodeTable table;
  table.Set(NodeAt(1), ItemAt(1));
  EXPECT_FALSE(table.Erase(NodeAt(1), ItemAt(2)));
  EXPECT_FALSE(table.Erase(NodeAt(3), ItemAt(3)));
  table.Set(NodeAt(1), ItemAt(2));  // inserted again as another row
  EXPECT_EQ(table.Size(), 1u);
  EXPECT_EQ(table.Find(NodeAt(1)), ItemAt(2));
  EXPECT_TRUE(table.Erase(NodeAt(1), ItemAt(2)));
  EXPECT_EQ(table.Find(NodeAt(1)), nullptr);
  EXPECT_EQ(table.Find(nullptr), nullptr);
}

}  // namespace
