// The owned user attributes of one style.
#include "grid/CGXUserAttributeMap.h"

#include <algorithm>

CGXUserAttributeMap::CGXUserAttributeMap(const CGXUserAttributeMap& other) { *this = other; }

CGXUserAttributeMap& CGXUserAttributeMap::operator=(const CGXUserAttributeMap& other) {
  if (this == &other) return *this;
  std::vector<std::pair<WORD, std::unique_ptr<CGXAbstractUserAttribute>>> copy;
  copy.reserve(other.m_map.size());
  for (const auto& [id, attribute] : other.m_map) {
    std::unique_ptr<CGXAbstractUserAttribute> clone(attribute->Clone());
    if (clone) copy.emplace_back(id, std::move(clone));
  }
  m_map = std::move(copy);
  return *this;
}

namespace {
template <class Entries>
auto FindAttributeSlot(Entries& entries, WORD id) {
  return std::lower_bound(entries.begin(), entries.end(), id, [](const auto& e, WORD key) { return e.first < key; });
}
}  // namespace

const CGXAbstractUserAttribute* CGXUserAttributeMap::GetAttribute(WORD id) const {
  auto it = FindAttributeSlot(m_map, id);
  return it != m_map.end() && it->first == id ? it->second.get() : nullptr;
}

void CGXUserAttributeMap::SetAttributePtr(WORD id, CGXAbstractUserAttribute* attribute) {
  if (!attribute) return;
  auto it = FindAttributeSlot(m_map, id);
  if (it != m_map.end() && it->first == id) {
    if (it->second.get() != attribute) it->second.reset(attribute);
  } else {
    m_map.emplace(it, id, std::unique_ptr<CGXAbstractUserAttribute>(attribute));
  }
}

void CGXUserAttributeMap::RemoveAttribute(WORD id) {
  auto it = FindAttributeSlot(m_map, id);
  if (it != m_map.end() && it->first == id) m_map.erase(it);
}

bool CGXUserAttributeMap::CanClone() const {
  for (const auto& entry : m_map) {
    std::unique_ptr<CGXAbstractUserAttribute> probe(entry.second->Clone());
    if (!probe) return false;
  }
  return true;
}
