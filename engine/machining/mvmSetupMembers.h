// The members of a setup group: setups kept once each in the order they joined. The order decides which
// cut path of a machine, which library setup of a name and which one-sided member re-aims a group, so it
// must not depend on where the setups happen to sit in memory: the same part costs the same on every run.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_set>
#include <vector>

#include "mvcSetupCostInterface.h"

namespace Weldment {

class mvmSetupMembers {
 public:
  using const_iterator = std::vector<mvcSetupCostInterface*>::const_iterator;

  bool Contains(const mvcSetupCostInterface* setup) const {
    if (!InMask(setup)) return false;
    if (m_order.size() <= kScanLimit) return std::find(m_order.begin(), m_order.end(), setup) != m_order.end();
    return m_index.count(setup) != 0;
  }
  // A setup already there stays where it is.
  bool Add(mvcSetupCostInterface* setup) {
    if (!setup || Contains(setup)) return false;
    m_order.push_back(setup);
    AddToMask(setup);
    if (m_order.size() > kScanLimit) {
      if (m_index.empty()) m_index.insert(m_order.begin(), m_order.end());
      else m_index.insert(setup);
    }
    return true;
  }
  bool Remove(const mvcSetupCostInterface* setup) {
    auto it = std::find(m_order.begin(), m_order.end(), setup);
    if (it == m_order.end()) return false;
    m_order.erase(it);
    m_index.erase(setup);
    if (m_order.size() <= kScanLimit) m_index.clear();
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
  // Up to this many members a scan is quicker than a hash; past it the index answers Contains.
  static constexpr size_t kScanLimit = 32;

  // One bit of the address per member, of 256: grouping asks every group whether it holds each setup, and
  // most answers are no, told by the mask without a look at the members (or their index, past the scan).
  static unsigned MaskPlace(const mvcSetupCostInterface* setup) {
    const auto address = reinterpret_cast<uintptr_t>(setup);
    return static_cast<unsigned>((address >> 4 ^ address >> 12) & 255);
  }
  bool InMask(const mvcSetupCostInterface* setup) const {
    const unsigned place = MaskPlace(setup);
    return (m_mask[place >> 6] >> (place & 63)) & 1;
  }
  void AddToMask(const mvcSetupCostInterface* setup) {
    const unsigned place = MaskPlace(setup);
    m_mask[place >> 6] |= uint64_t{1} << (place & 63);
  }

  std::vector<mvcSetupCostInterface*> m_order;
  std::unordered_set<const mvcSetupCostInterface*> m_index;
  std::array<uint64_t, 4> m_mask{};
};

}  // namespace Weldment
