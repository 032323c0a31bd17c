// The node pool: places made in order, freed ones given again last first and only for their own size, large
// requests past the blocks; nodes of classes of several sizes deleted through the base and made again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "TreeViewNode.h"
#include "TreeViewNodePool.h"

namespace {

uintptr_t Address(const void* place) { return reinterpret_cast<uintptr_t>(place); }

TEST(TreeViewNodePool, GivesPlacesInOrderAndFreedOnesBackInTheirOldOrder) {
  TreeViewNodePool pool;
  constexpr size_t kRows = 2000;  // past one block
  std::vector<void*> rows;
  for (size_t i = 0; i < kRows; ++i) {
    rows.push_back(pool.Allocate(104));
    std::memset(rows.back(), 0xA5, 104);  // the whole place is the caller's
    ASSERT_EQ(Address(rows.back()) % TreeViewNodePool::kGranule, 0u) << "row " << i;
  }
  size_t adjacent = 0;
  for (size_t i = 1; i < kRows; ++i) adjacent += Address(rows[i]) == Address(rows[i - 1]) + 112;
  EXPECT_GE(adjacent, kRows - 1 - kRows * 112 / TreeViewNodePool::kBlockBytes) << "only a new block breaks the run";

  // Deleted last first, as a rebuild deletes a folder's rows; made again first to last.
  for (size_t i = kRows; i-- > 0;) pool.Deallocate(rows[i], 104);
  const size_t blockBytes = pool.BlockBytes();
  for (size_t i = 0; i < kRows; ++i) EXPECT_EQ(pool.Allocate(97), rows[i]) << "row " << i;  // the same class
  EXPECT_EQ(pool.BlockBytes(), blockBytes);
}

TEST(TreeViewNodePool, KeepsEachSizesPlacesApartAndLargeOnesOutOfTheBlocks) {
  TreeViewNodePool pool;
  void* small = pool.Allocate(16);
  void* node = pool.Allocate(112);
  pool.Deallocate(small, 16);
  void* other = pool.Allocate(112);
  EXPECT_NE(other, small) << "a 16-byte place is too small for 112 bytes";
  EXPECT_NE(other, node);
  EXPECT_EQ(pool.Allocate(1), small);
  EXPECT_NE(pool.Allocate(0), nullptr);

  const size_t blockBytes = pool.BlockBytes();
  void* large = pool.Allocate(TreeViewNodePool::kLargest + 1);
  std::memset(large, 0, TreeViewNodePool::kLargest + 1);
  EXPECT_EQ(pool.BlockBytes(), blockBytes);
  pool.Deallocate(large, TreeViewNodePool::kLargest + 1);
  pool.Deallocate(nullptr, 16);
}

class SmallNode : public TreeViewNode {
 public:
  explicit SmallNode(uint8_t fill) : TreeViewNode(nullptr) { std::memset(m_bytes, fill, sizeof m_bytes); }
  bool Holds(uint8_t fill) const {
    return std::all_of(std::begin(m_bytes), std::end(m_bytes), [fill](uint8_t b) { return b == fill; });
  }

 private:
  uint8_t m_bytes[8];
};

class LargeNode : public SmallNode {
 public:
  explicit LargeNode(uint8_t fill) : SmallNode(fill) { std::memset(m_more, fill, sizeof m_more); }
  bool HoldsAll(uint8_t fill) const {
    return Holds(fill) && std::all_of(std::begin(m_more), std::end(m_more), [fill](uint8_t b) { return b == fill; });
  }

 private:
  uint8_t m_more[200];
};

// A node deleted through the base gives back the size of its own class: a wrong size would put a large node's
// place on a small list (or the reverse), and the nodes made after it would overlap.
TEST(TreeViewNodePool, NodesOfSeveralSizesDeletedThroughTheBaseAreMadeAgainApart) {
  for (int round = 0; round < 3; ++round) {
    std::vector<TreeViewNode*> nodes;
    for (int i = 0; i < 300; ++i) {
      const auto fill = static_cast<uint8_t>(i);
      nodes.push_back(i % 3 ? static_cast<TreeViewNode*>(new SmallNode(fill)) : new LargeNode(fill));
    }
    for (int i = 0; i < 300; ++i) {
      const auto fill = static_cast<uint8_t>(i);
      if (i % 3) EXPECT_TRUE(static_cast<SmallNode*>(nodes[i])->Holds(fill)) << "round " << round << " node " << i;
      else EXPECT_TRUE(static_cast<LargeNode*>(nodes[i])->HoldsAll(fill)) << "round " << round << " node " << i;
    }
    // Every other one first, so that the lists mix the two classes' places.
    for (size_t i = 0; i < nodes.size(); i += 2) delete nodes[i];
    for (size_t i = 1; i < nodes.size(); i += 2) delete nodes[i];
  }
}

}  // namespace
