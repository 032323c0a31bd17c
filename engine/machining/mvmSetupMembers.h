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
  using const_iterator = std::vector<mvcSetupCostInterface*>::const_iterator;

  bool Contains(const mvcSetupCostInterface* setup) const {
    if (!InMask(setup)) return false;
    if (m_index.empty()) return std::find(m_order.begin(), m_order.end(), setup) != m_order.end();
    const size_t last = m_index.size() - 1;
    for (size_t slot = IndexSlot(setup, last); m_index[slot]; slot = (slot + 1) & last)
      if (m_index[slot] == setup) return true;
    return false;
  }
  // A setup already there stays where it is.
  bool Add(mvcSetupCostInterface* setup) {
    if (!setup || Contains(setup)) return false;
    m_order.push_back(setup);
    AddToMask(setup);
    if (m_order.size() > kScanLimit) {
      if (m_order.size() * 2 > m_index.size()) Reindex();
      else Place(setup);
    }
    return true;
  }
  bool Remove(const mvcSetupCostInterface* setup) {
    auto it = std::find(m_order.begin(), m_order.end(), setup);
    if (it == m_order.end()) return false;
    m_order.erase(it);
    if (m_order.size() > kScanLimit) Reindex();
    else m_index.clear();
    m_mask = {};
    for (const mvcSetupCostInterface* member : m_order) AddToMask(member);
    return true;
  }
  void Clear() {
    m_order.clear();
    m_index.clear();
    m_mask = {};
  }
  bool Empty() const { return m_order.empty(); }
  size_t Size() const { return m_order.size(); }
  mvcSetupCostInterface* Front() const { return m_order.empty() ? nullptr : m_order.front(); }
  const_iterator begin() const { return m_order.begin(); }
  const_iterator end() const { return m_order.end(); }
  void AppendTo(std::list<mvcSetupCostInterface*>& out) const { out.insert(out.end(), m_order.begin(), m_order.end()); }

 private:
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
    while (size < 4 * m_order.size()) size *= 2;
    m_index.assign(size, nullptr);
    for (const mvcSetupCostInterface* member : m_order) Place(member);
  }

  std::vector<mvcSetupCostInterface*> m_order;
  std::vector<const mvcSetupCostInterface*> m_index;
  std::array<uint64_t, 16> m_mask{};
};

}  // namespace Weldment
