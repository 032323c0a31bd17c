// The owned user attributes of one style.
#include "grid/CGXUserAttributeMap.h"

CGXUserAttributeMap::CGXUserAttributeMap(const CGXUserAttributeMap& other) { *this = other; }

CGXUserAttributeMap& CGXUserAttributeMap::operator=(const CGXUserAttributeMap& other) {
  if (this == &other) return *this;
  std::map<WORD, std::unique_ptr<CGXAbstractUserAttribute>> copy;
  for (const auto& [id, attribute] : other.m_map) {
    std::unique_ptr<CGXAbstractUserAttribute> clone(attribute->Clone());
    if (clone) copy.emplace(id, std::move(clone));
  }
  m_map = std::move(copy);
  return *this;
}

const CGXAbstractUserAttribute* CGXUserAttributeMap::GetAttribute(WORD id) const {
  auto it = m_map.find(id);
  return it == m_map.end() ? nullptr : it->second.get();
}

void CGXUserAttributeMap::SetAttributePtr(WORD id, CGXAbstractUserAttribute* attribute) {
  if (!attribute) return;
  auto& slot = m_map[id];
  if (slot.get() != attribute) slot.reset(attribute);
}

bool CGXUserAttributeMap::CanClone() const {
  for (const auto& entry : m_map) {
    std::unique_ptr<CGXAbstractUserAttribute> probe(entry.second->Clone());
    if (!probe) return false;
  }
  return true;
}
