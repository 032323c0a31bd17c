// The texts a filter list has taken, folded as its combo box compares them, kept from one fill to the
// next: a page's material list is filled again at every show, and a set made for each fill allocated and
// freed a node and a text per material (their frees then merged by the allocator at every show).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/CString.h"
#include "base/CaseFold.h"

namespace Weldment {

class mteFoldedTextSet {
 public:
  // Empties the set; its texts and slots keep their storage for the next fill.
  void Clear() {
    m_slots.assign(m_slots.size(), Slot{});
    m_count = 0;
  }

  // Takes the text folded; false when one folding the same is there already.
  bool Insert(const CString& text) {
    m_folding.assign(text.GetString(), static_cast<size_t>(text.GetLength()));
    for (char16_t& ch : m_folding) ch = CaseFold::Fold(ch);
    const size_t hash = std::hash<std::u16string_view>{}(m_folding);
    if (2 * (m_count + 1) > m_slots.size()) Grow();
    const size_t mask = m_slots.size() - 1;
    size_t at = hash & mask;
    for (; m_slots[at].text != 0; at = (at + 1) & mask)
      if (m_slots[at].tag == Tag(hash) && m_texts[m_slots[at].text - 1] == m_folding) return false;
    if (m_count == m_texts.size()) m_texts.push_back(m_folding);
    else m_texts[m_count].assign(m_folding);
    m_slots[at] = Slot{Tag(hash), static_cast<uint32_t>(++m_count)};
    return true;
  }

  size_t Size() const { return m_count; }

 private:
  struct Slot {
    uint32_t tag = 0;   // a part of the text's hash: most probes end without reading a text
    uint32_t text = 0;  // the text's number, from 1; 0 for a free slot
  };
  static uint32_t Tag(size_t hash) { return static_cast<uint32_t>(hash >> 32); }

  void Grow() {
    m_slots.assign(m_slots.empty() ? 64 : 2 * m_slots.size(), Slot{});
    const size_t mask = m_slots.size() - 1;
    for (size_t i = 0; i < m_count; ++i) {
      const size_t hash = std::hash<std::u16string_view>{}(m_texts[i]);
      size_t at = hash & mask;
      while (m_slots[at].text != 0) at = (at + 1) & mask;
      m_slots[at] = Slot{Tag(hash), static_cast<uint32_t>(i + 1)};
    }
  }

  // The first m_count texts are the set's; those after them wait for a later fill to reuse.
  std::vector<std::u16string> m_texts;
  // Open addressing over the texts.
  std::vector<Slot> m_slots;
  size_t m_count = 0;
  std::u16string m_folding;
};

}  // namespace Weldment
