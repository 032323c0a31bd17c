// An open table from a pointer to a value, sized once for the entries expected: a roll-up pass keeps
// what it read of each part configuration in one, where a node allocated per configuration was most of
// what a recalculation allocated. Entries are only added; the table grows when it would be half full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Weldment {

template <class Key, class Value>
class PointerSlotTable {
 public:
  explicit PointerSlotTable(size_t expected) {
    size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    m_slots.resize(capacity);
  }

  // The value of a non-null key, and whether this call added it (value-initialised). The reference
  // holds until the next TryAdd.
  std::pair<Value*, bool> TryAdd(Key* key) {
    if (2 * (m_used + 1) > m_slots.size()) Grow();
    // At most half full: a probe ends on the key or on an empty slot.
    const size_t mask = m_slots.size() - 1;
    for (size_t at = SlotOf(key, mask);; at = (at + 1) & mask) {
      auto& [held, value] = m_slots[at];
      if (held == key) return {&value, false};
      if (!held) {
        held = key;
        ++m_used;
        return {&value, true};
      }
    }
  }

  size_t size() const { return m_used; }

 private:
  static size_t SlotOf(Key* key, size_t mask) {
    // Allocations are aligned: the low bits say nothing, the multiply spreads the rest.
    const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) >> 4;
    return static_cast<size_t>((bits * 0x9e3779b97f4a7c15ull) >> 24) & mask;
  }
  void Grow() {
    std::vector<std::pair<Key*, Value>> old(m_slots.size() * 2);
    old.swap(m_slots);
    m_used = 0;
    for (auto& [held, value] : old) {
      if (held) *TryAdd(held).first = std::move(value);
    }
  }

  std::vector<std::pair<Key*, Value>> m_slots;
  size_t m_used = 0;
};

}  // namespace Weldment
