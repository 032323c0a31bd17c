// Texts numbered in the order they were first put, found again by open addressing over one array of
// 8-byte slots (a part of the text's hash and the text's number): no node a text, and most probes end
// without reading a text. The texts lie end to end in one array, in the order they were put: with a
// string for each, every long text sat apart on the heap, and thousands looked up in the order they were
// put read memory at random. Emptied, it keeps its storage for the next fill, so that a list filled again
// and again of thousands of texts allocates nothing once it has been as large.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <class Char>
class mvuFlatTextIndex {
 public:
  using View = std::basic_string_view<Char>;
  static constexpr size_t npos = static_cast<size_t>(-1);

  // Room for `count` texts without growing.
  void Reserve(size_t count) {
    if (2 * count <= m_slots.size()) return;
    size_t capacity = m_slots.empty() ? 64 : m_slots.size();
    while (capacity < 2 * count) capacity *= 2;
    Rehash(capacity);
  }

  // The text's number (from 0) and whether it was put now rather than found.
  std::pair<size_t, bool> Put(View text) {
    if (2 * (m_count + 1) > m_slots.size()) Rehash(m_slots.empty() ? 64 : 2 * m_slots.size());
    const size_t hash = std::hash<View>{}(text);
    Slot& slot = m_slots[SlotOf(text, hash)];
    if (slot.text != 0) return {slot.text - 1, false};
    m_chars.insert(m_chars.end(), text.begin(), text.end());
    m_ends.push_back(m_chars.size());
    slot = Slot{Tag(hash), static_cast<uint32_t>(++m_count)};
    return {m_count - 1, true};
  }

  // The text's number, or npos.
  size_t Find(View text) const {
    if (m_slots.empty()) return npos;
    const Slot& slot = m_slots[SlotOf(text, std::hash<View>{}(text))];
    return slot.text != 0 ? slot.text - 1 : npos;
  }

  size_t Size() const { return m_count; }

  void Clear() {
    m_slots.assign(m_slots.size(), Slot{});
    m_chars.clear();
    m_ends.clear();
    m_count = 0;
  }

 private:
  struct Slot {
    uint32_t tag = 0;
    uint32_t text = 0;  // the text's number from 1; 0 for a free slot
  };
  static uint32_t Tag(size_t hash) { return static_cast<uint32_t>(static_cast<uint64_t>(hash) >> 32); }

  View Text(size_t number) const {
    const size_t begin = number == 0 ? 0 : m_ends[number - 1];
    return View(m_chars.data() + begin, m_ends[number] - begin);
  }

  // The text's slot, or the free one where it would go (the slots are never full).
  size_t SlotOf(View text, size_t hash) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = m_slots[at];
      if (slot.text == 0 || (slot.tag == Tag(hash) && Text(slot.text - 1) == text)) return at;
    }
  }

  void Rehash(size_t capacity) {
    m_slots.assign(capacity, Slot{});
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < m_count; ++i) {
      const size_t hash = std::hash<View>{}(Text(i));
      size_t at = hash & mask;
      while (m_slots[at].text != 0) at = (at + 1) & mask;
      m_slots[at] = Slot{Tag(hash), static_cast<uint32_t>(i + 1)};
    }
  }

  std::vector<Char> m_chars;
  std::vector<size_t> m_ends;  // by number: where the text ends in m_chars
  std::vector<Slot> m_slots;
  size_t m_count = 0;
};
