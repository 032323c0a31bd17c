// The costing tree's nodes and the row each was inserted as, by node. Open addressing over one array of
// pairs: finding a node's row reads one cache line, where a table of linked entries read a bucket and then
// an entry elsewhere in memory, two misses a row once a tree of thousands outgrows the core's cache. A node
// is only compared by its address, so a deleted node may still be asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/ctl/TreeViewControl.h"

class TreeViewNode;

class TreeViewNodeTable {
 public:
  struct Entry {
    TreeViewNode* node = nullptr;
    HTREEITEM item = nullptr;
  };

  HTREEITEM Find(const TreeViewNode* node) const {
    if (!node || m_slots.empty()) return nullptr;
    for (size_t at = Home(node);; at = (at + 1) & Mask()) {
      const Entry& slot = m_slots[at];
      if (slot.node == node) return slot.item;
      if (!slot.node) return nullptr;
    }
  }

  void Set(TreeViewNode* node, HTREEITEM item) {
    if (!node) return;
    if ((m_count + 1) * 4 > m_slots.size() * 3) Grow();
    size_t at = Home(node);
    while (m_slots[at].node && m_slots[at].node != node) at = (at + 1) & Mask();
    if (!m_slots[at].node) ++m_count;
    m_slots[at] = Entry{node, item};
  }

  // Forgets the node when it is held for `item`; answers whether it was.
  bool Erase(const TreeViewNode* node, HTREEITEM item) {
    if (!node || m_slots.empty()) return false;
    size_t at = Home(node);
    while (m_slots[at].node != node) {
      if (!m_slots[at].node) return false;
      at = (at + 1) & Mask();
    }
    if (m_slots[at].item != item) return false;
    // Entries after the hole that would no longer be found past it move back into it.
    for (size_t next = (at + 1) & Mask(); m_slots[next].node; next = (next + 1) & Mask()) {
      const size_t home = Home(m_slots[next].node);
      if (((next - home) & Mask()) >= ((next - at) & Mask())) {
        m_slots[at] = m_slots[next];
        at = next;
      }
    }
    m_slots[at] = Entry{};
    --m_count;
    return true;
  }

  // Asks for the line where the node's entry is looked for first, for a Find or Erase soon after.
  void Prefetch(const TreeViewNode* node) const {
    if (node && !m_slots.empty()) __builtin_prefetch(&m_slots[Home(node)]);
  }

  size_t Size() const { return m_count; }

  template <class F>
  void ForEach(F&& visit) const {
    for (const Entry& slot : m_slots)
      if (slot.node) visit(slot.node, slot.item);
  }

  void Clear() {
    m_slots.clear();
    m_count = 0;
  }

 private:
  size_t Mask() const { return m_slots.size() - 1; }

  // Nodes are heap blocks, which a rebuild makes and deletes in the order of their addresses: the page is
  // spread over the table, the place in the page kept, so that the nodes of a folder find their entries side
  // by side instead of one cache miss a node in a table larger than the core's cache.
  size_t Home(const TreeViewNode* node) const {
    const uint64_t address = reinterpret_cast<uintptr_t>(node);
    return static_cast<size_t>((((address >> 12) * 0x9E3779B97F4A7C15ull) >> 32) + ((address >> 4) & 255)) & Mask();
  }

  void Grow() {
    std::vector<Entry> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Entry{});
    m_count = 0;
    for (const Entry& slot : old)
      if (slot.node) Set(slot.node, slot.item);
  }

  std::vector<Entry> m_slots;  // a power of two, at most three quarters full
  size_t m_count = 0;
};
