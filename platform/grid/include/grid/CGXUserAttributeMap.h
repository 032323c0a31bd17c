// The user attributes of one style, by id (kept sorted by id; a cell has few). The map owns what it holds,
// except the kit's shared attributes (one immutable object for the process, such as the ellipsis setting
// every editor cell carries), which are only referred to. Two entries live in the map itself, packed into
// 24 bytes: a grid keeps tens of thousands of styles with one or two attributes each, and a fill's time
// goes mostly into touching their memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "grid/CGXAbstractUserAttribute.h"

class PLATFORM_API CGXUserAttributeMap {
 public:
  struct Entry {
    WORD first = 0;
    bool owned = false;
    const CGXAbstractUserAttribute* second = nullptr;
  };
  // Walks the entries in id order, each given by value.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Entry;
    const_iterator() = default;
    Entry operator*() const { return m_map->At(m_index); }
    const_iterator& operator++() {
      ++m_index;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++m_index;
      return before;
    }
    bool operator==(const const_iterator& o) const { return m_index == o.m_index; }

   private:
    friend class CGXUserAttributeMap;
    const_iterator(const CGXUserAttributeMap* map, uint32_t index) : m_map(map), m_index(index) {}
    const CGXUserAttributeMap* m_map = nullptr;
    uint32_t m_index = 0;
  };

  // Provided, not defaulted: clang takes a const map (and a const style) built by default only then, as the
  // anonymous union's one initialised member does not count for it.
  CGXUserAttributeMap() noexcept {}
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
  // Whether one of the attributes is the map's own (not a shared one).
  bool HasOwned() const;

  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, m_count}; }

 private:
  static constexpr uint16_t kLocal = 2;
  bool IsLocal() const { return m_count <= kLocal; }
  Entry At(uint32_t index) const {
    if (!IsLocal()) return m_heap[index];
    return Entry{m_localIds[index], ((m_localOwned >> index) & 1u) != 0, m_local[index]};
  }
  // Where `id` is or would go in id order.
  uint32_t Position(WORD id) const {
    if (IsLocal()) {
      uint32_t i = 0;
      while (i < m_count && m_localIds[i] < id) ++i;
      return i;
    }
    const Entry* it = std::lower_bound(m_heap, m_heap + m_count, id, [](const Entry& e, WORD key) { return e.first < key; });
    return static_cast<uint32_t>(it - m_heap);
  }
  void Put(WORD id, const CGXAbstractUserAttribute* attribute, bool owned);
  // Takes the entries of `other`, which is left empty; this map holds none before.
  void TakeFrom(CGXUserAttributeMap& other) noexcept;
  // No entries, nothing held (what is held is released by the caller).
  void ResetEmpty() noexcept;
  void SetLocal(uint32_t index, const Entry& entry) {
    m_localIds[index] = entry.first;
    m_local[index] = entry.second;
    const auto bit = static_cast<uint8_t>(1u << index);
    m_localOwned = static_cast<uint8_t>(entry.owned ? (m_localOwned | bit) : (m_localOwned & ~bit));
  }

  // Up to kLocal entries: their attributes here, ids and owned bits beside them. More: every entry in a
  // heap array (m_heap, exactly m_count long when it grows), sorted by id.
  union {
    const CGXAbstractUserAttribute* m_local[kLocal] = {};
    Entry* m_heap;
  };
  WORD m_localIds[kLocal] = {};
  uint16_t m_count = 0;
  uint8_t m_localOwned = 0;  // bit i: m_local[i] is owned
};
