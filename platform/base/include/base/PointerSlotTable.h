// An open table from a pointer to a value, sized once for the entries expected: a roll-up pass keeps
// what it read of each part configuration in one, where a node allocated per configuration was most of
// what a recalculation allocated, and a menu's pass over its rows meets each volume once through one. Entries are only added; the table grows when it would be half full.
// The slots hold a key and the place of its value among the values, which are kept side by side in the
// order they were added: a pass over 1,000 distinct parts no longer builds and writes 200 kB of empty
// values (a fifth of its cache) before it starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace mrv {

template <class Key, class Value>
class PointerSlotTable {
 public:
  explicit PointerSlotTable(size_t expected) {
    size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    m_slots.resize(capacity);
    m_mask = capacity - 1;
    m_values.reserve(expected);
  }

  // The value of a non-null key, and whether this call added it (value-initialised). The reference
  // holds until the next TryAdd.
  std::pair<Value*, bool> TryAdd(Key* key) {
    if (2 * (m_values.size() + 1) > m_slots.size()) Grow();
    // At most half full: a probe ends on the key or on an empty slot.
    for (size_t at = SlotOf(key, m_mask);; at = (at + 1) & m_mask) {
      Slot& slot = m_slots[at];
      if (slot.key == key) return {&m_values[slot.place], false};
      if (!slot.key) {
        slot = {key, m_values.size()};
        m_values.emplace_back();
        return {&m_values.back(), true};
      }
    }
  }

  // The value of a non-null key added before, else null; adds nothing.
  Value* Find(const Key* key) {
    for (size_t at = SlotOf(key, m_mask);; at = (at + 1) & m_mask) {
      const Slot& slot = m_slots[at];
      if (slot.key == key) return &m_values[slot.place];
      if (!slot.key) return nullptr;
    }
  }

  size_t size() const { return m_values.size(); }

 private:
  struct Slot {
    Key* key = nullptr;
    size_t place = 0;
  };
  static size_t SlotOf(const Key* key, size_t mask) {
    // Allocations are aligned: the low bits say nothing, the multiply spreads the rest.
    const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) >> 4;
    return static_cast<size_t>((bits * 0x9e3779b97f4a7c15ull) >> 24) & mask;
  }
  void Grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    m_mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
      if (!slot.key) continue;
      size_t at = SlotOf(slot.key, m_mask);
      while (m_slots[at].key) at = (at + 1) & m_mask;
      m_slots[at] = slot;
    }
  }

  std::vector<Slot> m_slots;
  size_t m_mask = 0;
  std::vector<Value> m_values;
};

}  // namespace mrv
