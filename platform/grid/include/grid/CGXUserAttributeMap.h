// The user attributes of one style, by id (kept sorted by id; a cell has few). The map owns what it holds,
// except the kit's shared attributes (one immutable object for the process, such as the ellipsis setting
// every editor cell carries), which are only referred to. Two entries live in the map itself: a grid fill
// writes tens of thousands of styles with one or two attributes each.
#pragma once

#include <cstdint>
#include <memory>

#include "grid/CGXAbstractUserAttribute.h"

class PLATFORM_API CGXUserAttributeMap {
 public:
  struct Entry {
    WORD first = 0;
    bool owned = false;
    const CGXAbstractUserAttribute* second = nullptr;
  };

  CGXUserAttributeMap() = default;
  // Copies clone each owned attribute; one whose Clone answers null is left out. Shared ones are shared.
  CGXUserAttributeMap(const CGXUserAttributeMap& other);
  CGXUserAttributeMap& operator=(const CGXUserAttributeMap& other);
  CGXUserAttributeMap(CGXUserAttributeMap&& other) noexcept;
  CGXUserAttributeMap& operator=(CGXUserAttributeMap&& other) noexcept;
  ~CGXUserAttributeMap();

  // Null when the id has no attribute.
  const CGXAbstractUserAttribute* GetAttribute(WORD id) const;
  bool HasAttribute(WORD id) const { return GetAttribute(id) != nullptr; }
  // Takes ownership and deletes the attribute the id had.
  void SetAttributePtr(WORD id, CGXAbstractUserAttribute* attribute);
  // Refers to an attribute that outlives every style (never deleted by the map); deletes the one the id had.
  void SetSharedAttribute(WORD id, const CGXAbstractUserAttribute* attribute);
  void RemoveAttribute(WORD id);
  void RemoveAll();
  int GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }
  // Whether every attribute can be cloned (Clone gives an object); a store checks it before writing.
  bool CanClone() const;

  const Entry* begin() const { return Data(); }
  const Entry* end() const { return Data() + m_count; }

 private:
  static constexpr uint16_t kLocal = 2;
  Entry* Data() { return m_heap ? m_heap.get() : m_local; }
  const Entry* Data() const { return m_heap ? m_heap.get() : m_local; }
  void Put(WORD id, const CGXAbstractUserAttribute* attribute, bool owned);
  static void Release(Entry& entry);

  Entry m_local[kLocal];
  std::unique_ptr<Entry[]> m_heap;  // all entries once there are more than kLocal
  uint16_t m_count = 0;
  uint16_t m_capacity = kLocal;
};
