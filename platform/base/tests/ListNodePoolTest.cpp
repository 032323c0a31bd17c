// The list node pool packs the nodes of a list built among other allocations side by side, hands freed
// blocks out again, and serves lists built, spliced and destroyed on several threads at once.
#include "base/ListNodePool.h"

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using PooledList = std::list<const void*, ListNodeAllocator<const void*>>;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
constexpr bool kPooled = !__has_feature(address_sanitizer);
#else
constexpr bool kPooled = true;
#endif

std::vector<uintptr_t> NodeAddresses(const PooledList& list) {
  std::vector<uintptr_t> nodes;
  for (const void* const& value : list) nodes.push_back(reinterpret_cast<uintptr_t>(&value));
  return nodes;
}

}  // namespace

TEST(ListNodePool, PacksNodesBuiltAmongOtherAllocationsAndReusesFreedOnes) {
  if (!kPooled) GTEST_SKIP() << "the address sanitizer's build gives every node a heap block of its own";
  // Takes up every block earlier lists of the program left free, which come back in any order.
  PooledList earlier(ListNodePoolFreeBlocks(), nullptr);
  ASSERT_EQ(ListNodePoolFreeBlocks(), 0u);
  constexpr int kNodes = 2000;
  std::vector<std::unique_ptr<char[]>> between;
  PooledList list;
  for (int i = 0; i < kNodes; ++i) {
    between.emplace_back(new char[256]);
    list.push_back(between.back().get());
  }
  const std::vector<uintptr_t> nodes = NodeAddresses(list);
  int apart = 0;
  for (size_t i = 1; i < nodes.size(); ++i)
    if (nodes[i] - nodes[i - 1] != ListNodePoolBlockBytes) ++apart;
  // Only where one chunk ends and the next begins.
  EXPECT_LE(apart, 1);

  const uintptr_t last = nodes.back();
  list.pop_back();
  list.push_front(nullptr);
  EXPECT_EQ(NodeAddresses(list).front(), last);
}

TEST(ListNodePool, ServesListsOfSeveralThreadsAndSplicesThemTogether) {
  constexpr int kThreads = 4;
  constexpr int kNodes = 20000;
  std::vector<PooledList> lists(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&lists, t] {
      PooledList& list = lists[static_cast<size_t>(t)];
      // Nodes freed while the others allocate: every other one goes and comes back.
      for (int i = 0; i < kNodes; ++i) {
        list.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(t * kNodes + i)));
        if (i % 2 == 1) list.pop_front();
      }
      for (int i = 0; i < kNodes / 2; ++i) list.push_front(reinterpret_cast<const void*>(static_cast<uintptr_t>(i)));
    });
  }
  for (std::thread& thread : threads) thread.join();

  PooledList all;
  for (PooledList& list : lists) all.splice(all.end(), list);
  ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kNodes));
  const std::vector<uintptr_t> nodes = NodeAddresses(all);
  EXPECT_EQ(std::set<uintptr_t>(nodes.begin(), nodes.end()).size(), nodes.size()) << "a block served twice";
  size_t thread = 0;
  for (auto it = all.begin(); it != all.end(); ++thread) {
    // Each thread's list: its half pushed to the front, descending, then the second half of its own values.
    for (int i = kNodes / 2 - 1; i >= 0; --i, ++it) ASSERT_EQ(reinterpret_cast<uintptr_t>(*it), static_cast<uintptr_t>(i));
    for (int i = kNodes / 2; i < kNodes; ++i, ++it)
      ASSERT_EQ(reinterpret_cast<uintptr_t>(*it), thread * kNodes + static_cast<uintptr_t>(i)) << "thread " << thread;
  }
}
