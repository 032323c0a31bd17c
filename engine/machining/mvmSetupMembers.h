// The members of a setup group: setups kept once each in the order they joined. The order decides which
// cut path of a machine, which library setup of a name and which one-sided member re-aims a group, so it
// must not depend on where the setups happen to sit in memory: the same part costs the same on every run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <unordered_set>
#include <vector>

#include "mvcSetupCostInterface.h"

namespace Weldment {

class mvmSetupMembers {
 public:
  using const_iterator = std::vector<mvcSetupCostInterface*>::const_iterator;

  bool Contains(const mvcSetupCostInterface* setup) const { return m_index.count(setup) != 0; }
  // A setup already there stays where it is.
  bool Add(mvcSetupCostInterface* setup) {
    if (!setup || !m_index.insert(setup).second) return false;
    m_order.push_back(setup);
    return true;
  }
  bool Remove(const mvcSetupCostInterface* setup) {
    if (!m_index.erase(setup)) return false;
    m_order.erase(std::find(m_order.begin(), m_order.end(), setup));
    return true;
  }
  void Clear() {
    m_order.clear();
    m_index.clear();
  }
  bool Empty() const { return m_order.empty(); }
  size_t Size() const { return m_order.size(); }
  mvcSetupCostInterface* Front() const { return m_order.empty() ? nullptr : m_order.front(); }
  const_iterator begin() const { return m_order.begin(); }
  const_iterator end() const { return m_order.end(); }
  void AppendTo(std::list<mvcSetupCostInterface*>& out) const { out.insert(out.end(), m_order.begin(), m_order.end()); }

 private:
  std::vector<mvcSetupCostInterface*> m_order;
  std::unordered_set<const mvcSetupCostInterface*> m_index;
};

}  // namespace Weldment
