// The costing tree's own record of where each row sits: its parent, its first and last child, the siblings
// on either side, and the node and stamp it was inserted with. The records are one array, each known by its
// number for as long as its row lives (a freed number goes to the next row), so that the view may keep the
// numbers of the rows it looked up last and walk a subtree without a lookup per row; a row's handle finds
// its number through an open-addressed table of pairs, one cache line a lookup. Linking and unlinking a row
// moves none of its siblings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

#include "ui/ctl/TreeViewControl.h"

class TreeViewNode;

class TreeViewRowTable {
 public:
  using Index = uint32_t;
  static constexpr Index kNone = ~Index(0);

  struct Row {
    HTREEITEM item = nullptr;  // null while the record is free
    TreeViewNode* node = nullptr;
    uint64_t stamp = 0;
    Index parent = kNone;  // kNone for a top row
    Index first = kNone;
    Index last = kNone;
    Index previous = kNone;
    Index next = kNone;
  };

  explicit TreeViewRowTable(std::pmr::memory_resource* memory) : m_rows(memory), m_slots(memory), m_free(memory) {}

  Index Find(HTREEITEM item) const;
  // A record is only read through its number while its row lives: a later Link may move the array.
  Row& At(Index row) { return m_rows[row]; }
  const Row& At(Index row) const { return m_rows[row]; }
  // Whether `row` is the live record of `item`, for a number kept across work that may have removed it.
  bool Holds(Index row, HTREEITEM item) const { return row < m_rows.size() && item && m_rows[row].item == item; }

  // Records `item`, which must have no record yet, as the last child of `parent` (kNone: the last top row),
  // or right after `after` when that is a child of the same parent.
  Index Link(HTREEITEM item, Index parent, Index after);
  // Drops the row's record and those of every row below it.
  void Forget(Index row);
  Index FirstTopRow() const { return m_firstTop; }
  size_t Size() const { return m_count; }
  void Clear();

 private:
  struct Slot {
    HTREEITEM item = nullptr;
    Index row = kNone;
  };

  size_t Mask() const { return m_slots.size() - 1; }
  // Handles are addresses of the control's items, which a rebuild makes and deletes in the order of their
  // addresses: the page is spread over the table, the place in the page kept, so that the rows of a folder
  // find their entries side by side instead of one cache miss a row in a table larger than the core's cache.
  size_t Home(HTREEITEM item) const {
    const uint64_t address = reinterpret_cast<uintptr_t>(item);
    return static_cast<size_t>((((address >> 12) * 0x9E3779B97F4A7C15ull) >> 32) + ((address >> 6) & 63)) & Mask();
  }
  void Place(HTREEITEM item, Index row);
  void EraseSlot(HTREEITEM item);
  void Grow();
  void Unlink(Row& row);

  std::pmr::vector<Row> m_rows;
  std::pmr::vector<Slot> m_slots;  // a power of two, at most three quarters full
  std::pmr::vector<Index> m_free;
  size_t m_count = 0;
  Index m_firstTop = kNone;
  Index m_lastTop = kNone;
};
