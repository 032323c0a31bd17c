// The members of a setup group: setups kept once each in the order they joined. The order decides which
// cut path of a machine, which library setup of a name and which one-sided member re-aims a group, so it
// must not depend on where the setups happen to sit in memory: the same part costs the same on every run.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "mvcSetupCostInterface.h"

namespace Weldment {

class mvmSetupMembers {
 public:
  using const_iterator = mvcSetupCostInterface* const*;

  // The mask's answer in line: grouping asks every group of a body about every setup, and most answers are
  // no; a call for each cost more than the mask's test.
  bool Contains(const mvcSetupCostInterface* setup) const { return InMask(setup) && Holds(setup); }
  // A setup already there stays where it is.
  bool Add(mvcSetupCostInterface* setup) {
    if (!setup || Contains(setup)) return false;
    Append(setup);
    AddToMask(setup);
    if (Size() > kScanLimit) {
      if (Size() * 2 > m_index.size()) Reindex();
      else Place(setup);
    }
    return true;
  }
  bool Remove(const mvcSetupCostInterface* setup) {
    const const_iterator it = std::find(begin(), end(), setup);
    if (it == end()) return false;
    const size_t at = static_cast<size_t>(it - begin());
    if (Spilled()) {
      m_spill.erase(m_spill.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      std::copy(m_inline.begin() + at + 1, m_inline.begin() + m_inlineCount, m_inline.begin() + at);
      --m_inlineCount;
    }
    if (Size() > kScanLimit) Reindex();
    else m_index.clear();
    m_mask = {};
    for (const mvcSetupCostInterface* member : *this) AddToMask(member);
    return true;
  }
  void Clear() {
    m_inlineCount = 0;
    m_spill.clear();
    m_index.clear();
    m_mask = {};
  }
  bool Empty() const { return Size() == 0; }
  size_t Size() const { return Spilled() ? m_spill.size() : m_inlineCount; }
  mvcSetupCostInterface* Front() const { return Empty() ? nullptr : *begin(); }
  const_iterator begin() const { return Spilled() ? m_spill.data() : m_inline.data(); }
  const_iterator end() const { return begin() + Size(); }
  void AppendTo(std::list<mvcSetupCostInterface*>& out) const { out.insert(out.end(), begin(), end()); }

 private:
  // Members kept in the object itself: most groups of a body hold a few setups, and a block of their own
  // was one to three allocations a group each time the body grouped its setups.
  static constexpr size_t kInlineMembers = 4;
  // Up to this many members a scan is quicker than a probe; past it the index answers Contains.
  static constexpr size_t kScanLimit = 8;

  // Spreads the address over the high bits, which both the mask and the index take their places from.
  static uint64_t Mix(const mvcSetupCostInterface* setup) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(setup)) * 0x9E3779B97F4A7C15ull;
  }

  // One bit of the address per member, of 1,024: grouping asks every group whether it holds each setup, and
  // most answers are no, told by the mask without a look at the members (or their index, past the scan).
  static unsigned MaskPlace(const mvcSetupCostInterface* setup) { return static_cast<unsigned>(Mix(setup) >> 54); }
  bool InMask(const mvcSetupCostInterface* setup) const {
    const unsigned place = MaskPlace(setup);
    return (m_mask[place >> 6] >> (place & 63)) & 1;
  }
  void AddToMask(const mvcSetupCostInterface* setup) {
    const unsigned place = MaskPlace(setup);
    m_mask[place >> 6] |= uint64_t{1} << (place & 63);
  }

  // Out of line, so that the mask's test stays small enough to be put in line wherever it is asked.
  [[gnu::noinline]] bool Holds(const mvcSetupCostInterface* setup) const {
    if (m_index.empty()) return std::find(begin(), end(), setup) != end();
    const size_t last = m_index.size() - 1;
    for (size_t slot = IndexSlot(setup, last); m_index[slot]; slot = (slot + 1) & last)
      if (m_index[slot] == setup) return true;
    return false;
  }

  // Past the few kept in line, all members move to one block (and stay there until the group is emptied).
  bool Spilled() const { return !m_spill.empty(); }
  void Append(mvcSetupCostInterface* setup) {
    if (!Spilled() && m_inlineCount < kInlineMembers) {
      m_inline[m_inlineCount++] = setup;
      return;
    }
    if (!Spilled()) {
      m_spill.reserve(4 * kInlineMembers);
      m_spill.assign(m_inline.begin(), m_inline.begin() + m_inlineCount);
      m_inlineCount = 0;
    }
    m_spill.push_back(setup);
  }

  // The index is an open table of the members (linear probing, empty slots null, a power of two in size and
  // at most half full), kept in one block: a member joining a large group costs no allocation of its own.
  static size_t IndexSlot(const mvcSetupCostInterface* setup, size_t last) {
    return static_cast<size_t>(Mix(setup) >> 32) & last;
  }
  void Place(const mvcSetupCostInterface* setup) {
    const size_t last = m_index.size() - 1;
    size_t slot = IndexSlot(setup, last);
    while (m_index[slot]) slot = (slot + 1) & last;
    m_index[slot] = setup;
  }
  // Rebuilt a quarter full, so that it doubles only after as many members again have joined.
  void Reindex() {
    size_t size = 4 * kScanLimit;
    while (size < 4 * Size()) size *= 2;
    m_index.assign(size, nullptr);
    for (const mvcSetupCostInterface* member : *this) Place(member);
  }

  std::array<mvcSetupCostInterface*, kInlineMembers> m_inline{};
  size_t m_inlineCount = 0;
  std::vector<mvcSetupCostInterface*> m_spill;
  std::vector<const mvcSetupCostInterface*> m_index;
  std::array<uint64_t, 16> m_mask{};
};

}  // namespace Weldment
