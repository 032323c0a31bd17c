// The user attributes of one style, by id (kept sorted by id; a cell has few). The map owns what it holds.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "grid/CGXAbstractUserAttribute.h"

class PLATFORM_API CGXUserAttributeMap {
 public:
  CGXUserAttributeMap() = default;
  // Copies clone each attribute; one whose Clone answers null is left out.
  CGXUserAttributeMap(const CGXUserAttributeMap& other);
  CGXUserAttributeMap& operator=(const CGXUserAttributeMap& other);
  CGXUserAttributeMap(CGXUserAttributeMap&&) noexcept = default;
  CGXUserAttributeMap& operator=(CGXUserAttributeMap&&) noexcept = default;
  ~CGXUserAttributeMap() = default;

  // Null when the id has no attribute.
  const CGXAbstractUserAttribute* GetAttribute(WORD id) const;
  bool HasAttribute(WORD id) const { return GetAttribute(id) != nullptr; }
  // Takes ownership and deletes the attribute the id had.
  void SetAttributePtr(WORD id, CGXAbstractUserAttribute* attribute);
  void RemoveAttribute(WORD id);
  int GetCount() const { return static_cast<int>(m_map.size()); }
  bool IsEmpty() const { return m_map.empty(); }
  // Whether every attribute can be cloned (Clone gives an object); a store checks it before writing.
  bool CanClone() const;

  auto begin() const { return m_map.begin(); }
  auto end() const { return m_map.end(); }

 private:
  std::vector<std::pair<WORD, std::unique_ptr<CGXAbstractUserAttribute>>> m_map;
};
