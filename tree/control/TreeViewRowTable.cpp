// The costing tree's row records: linking, unlinking and the handle table.
#include "TreeViewRowTable.h"

// Keeps the rows' tree as linked records and finds a record's number by linear probing on its
// handle. Link takes a number, joins the row to its siblings and then places the handle; Forget
// undoes this for a whole subtree and gives the numbers back for reuse. The sibling links, the
// slots and m_count must change together.
TreeViewRowTable::Index TreeViewRowTable::Find(HTREEITEM item) const {
  if (!item || m_slots.empty()) return kNone;
  for (size_t at = Home(item);; at = (at + 1) & Mask()) {
    const Slot& slot = m_slots[at];
    if (slot.item == item) return slot.row;
    if (!slot.item) return kNone;
  }
}

TreeViewRowTable::Index TreeViewRowTable::Link(HTREEITEM item, Index parent, Index after) {
  Index row;
  if (!m_free.empty()) {
    row = m_free.back();
    m_free.pop_back();
    m_rows[row] = Row{};
  } else {
    row = static_cast<Index>(m_rows.size());
    m_rows.emplace_back();
  }
  Row& links = m_rows[row];
  links.item = item;
  links.parent = parent;
  Index& first = parent == kNone ? m_firstTop : m_rows[parent].first;
  Index& last = parent == kNone ? m_lastTop : m_rows[parent].last;
  // An `after` under another parent means the end of the list. A freed record has parent kNone,
  // just like a top row, so its null item is what tells it apart.
  if (after == kNone || m_rows[after].parent != parent || !m_rows[after].item) after = last;
  links.previous = after;
  links.next = after == kNone ? first : m_rows[after].next;
  (links.previous == kNone ? first : m_rows[links.previous].next) = row;
  (links.next == kNone ? last : m_rows[links.next].previous) = row;
  Place(item, row);
  ++m_count;
  return row;
}

void TreeViewRowTable::Forget(Index row) {
  // Rows below come first, the last of them first, so each leaves the end of its parent's list.
  while (m_rows[row].last != kNone) Forget(m_rows[row].last);
  Row& links = m_rows[row];
  Unlink(links);
  EraseSlot(links.item);
  // The reset must wait until here, since Unlink and EraseSlot still read the record's links and
  // handle.
  links = Row{};
  m_free.push_back(row);
  --m_count;
}

void TreeViewRowTable::Clear() {
  m_rows.clear();
  m_slots.clear();
  m_free.clear();
  m_count = 0;
  m_firstTop = m_lastTop = kNone;
}

void TreeViewRowTable::Unlink(Row& links) {
  Index& first = links.parent == kNone ? m_firstTop : m_rows[links.parent].first;
  Index& last = links.parent == kNone ? m_lastTop : m_rows[links.parent].last;
  (links.previous == kNone ? first : m_rows[links.previous].next) = links.next;
  (links.next == kNone ? last : m_rows[links.next].previous) = links.previous;
}

void TreeViewRowTable::Place(HTREEITEM item, Index row) {
  // With 64 slots the 48th entry still fits (192 > 192 is false) and the 49th doubles the table.
  // The empty slots this leaves are what end every probe.
  if ((m_count + 1) * 4 > m_slots.size() * 3) Grow();
  size_t at = Home(item);
  while (m_slots[at].item) at = (at + 1) & Mask();
  m_slots[at] = Slot{item, row};
}

void TreeViewRowTable::EraseSlot(HTREEITEM item) {
  size_t at = Home(item);
  while (m_slots[at].item != item) {
    if (!m_slots[at].item) return;
    at = (at + 1) & Mask();
  }
  // Entries after the hole that would no longer be found past it move back into it.
  for (size_t next = (at + 1) & Mask(); m_slots[next].item; next = (next + 1) & Mask()) {
    const size_t home = Home(m_slots[next].item);
    // With the hole at 5, an entry at 7 whose home is 4 moves (3 >= 2), while one whose home is 6
    // stays (1 >= 2 fails). The mask keeps the distances right across the table's end.
    if (((next - home) & Mask()) >= ((next - at) & Mask())) {
      m_slots[at] = m_slots[next];
      at = next;
    }
  }
  m_slots[at] = Slot{};
}

void TreeViewRowTable::Grow() {
  // Built with the same allocator because swapping pmr vectors requires equal ones.
  std::pmr::vector<Slot> old(m_slots.get_allocator());
  old.swap(m_slots);
  m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  for (const Slot& slot : old) {
    if (!slot.item) continue;
    size_t at = Home(slot.item);
    while (m_slots[at].item) at = (at + 1) & Mask();
    m_slots[at] = slot;
  }
}
