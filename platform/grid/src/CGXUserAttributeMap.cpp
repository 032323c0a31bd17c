// The owned (and the kit's shared) user attributes of one style.
#include "grid/CGXUserAttributeMap.h"

#include <algorithm>
#include <utility>

CGXUserAttributeMap::CGXUserAttributeMap(const CGXUserAttributeMap& other) { *this = other; }

CGXUserAttributeMap& CGXUserAttributeMap::operator=(const CGXUserAttributeMap& other) {
  if (this == &other) return *this;
  // Cloned before anything is dropped, so `other` may hold attributes this map refers to.
  CGXUserAttributeMap copy;
  for (const Entry& e : other) {
    if (!e.owned) {
      copy.Put(e.first, e.second, false);
    } else if (CGXAbstractUserAttribute* clone = e.second->Clone()) {
      copy.Put(e.first, clone, true);
    }
  }
  *this = std::move(copy);
  return *this;
}

CGXUserAttributeMap::CGXUserAttributeMap(CGXUserAttributeMap&& other) noexcept { *this = std::move(other); }

CGXUserAttributeMap& CGXUserAttributeMap::operator=(CGXUserAttributeMap&& other) noexcept {
  if (this == &other) return *this;
  RemoveAll();
  if (other.m_heap) {
    m_heap = std::move(other.m_heap);
    m_capacity = other.m_capacity;
  } else {
    std::copy(other.m_local, other.m_local + other.m_count, m_local);
  }
  m_count = other.m_count;
  other.m_count = 0;
  other.m_capacity = kLocal;
  return *this;
}

CGXUserAttributeMap::~CGXUserAttributeMap() { RemoveAll(); }

void CGXUserAttributeMap::Release(Entry& entry) {
  if (entry.owned) delete entry.second;
  entry = Entry();
}

void CGXUserAttributeMap::RemoveAll() {
  Entry* data = Data();
  for (uint16_t i = 0; i < m_count; ++i) Release(data[i]);
  m_count = 0;
  m_heap.reset();
  m_capacity = kLocal;
}

namespace {
const CGXUserAttributeMap::Entry* FindAttributeSlot(const CGXUserAttributeMap::Entry* first,
                                                    const CGXUserAttributeMap::Entry* last, WORD id) {
  return std::lower_bound(first, last, id, [](const auto& e, WORD key) { return e.first < key; });
}
}  // namespace

const CGXAbstractUserAttribute* CGXUserAttributeMap::GetAttribute(WORD id) const {
  const Entry* it = FindAttributeSlot(begin(), end(), id);
  return it != end() && it->first == id ? it->second : nullptr;
}

void CGXUserAttributeMap::Put(WORD id, const CGXAbstractUserAttribute* attribute, bool owned) {
  Entry* data = Data();
  const auto index = static_cast<uint16_t>(FindAttributeSlot(data, data + m_count, id) - data);
  if (index < m_count && data[index].first == id) {
    Entry& entry = data[index];
    if (entry.second != attribute) {
      if (entry.owned) delete entry.second;
      entry.second = attribute;
    }
    entry.owned = owned;
    return;
  }
  if (m_count == m_capacity) {
    const auto capacity = static_cast<uint16_t>(m_capacity * 2);
    auto grown = std::make_unique<Entry[]>(capacity);
    std::copy(data, data + m_count, grown.get());
    if (!m_heap) std::fill(m_local, m_local + kLocal, Entry());
    m_heap = std::move(grown);
    m_capacity = capacity;
    data = m_heap.get();
  }
  std::move_backward(data + index, data + m_count, data + m_count + 1);
  data[index] = Entry{id, owned, attribute};
  ++m_count;
}

void CGXUserAttributeMap::SetAttributePtr(WORD id, CGXAbstractUserAttribute* attribute) {
  if (attribute) Put(id, attribute, true);
}

void CGXUserAttributeMap::SetSharedAttribute(WORD id, const CGXAbstractUserAttribute* attribute) {
  if (attribute) Put(id, attribute, false);
}

void CGXUserAttributeMap::RemoveAttribute(WORD id) {
  Entry* data = Data();
  Entry* it = const_cast<Entry*>(FindAttributeSlot(data, data + m_count, id));
  if (it == data + m_count || it->first != id) return;
  Release(*it);
  std::move(it + 1, data + m_count, it);
  data[--m_count] = Entry();
}

bool CGXUserAttributeMap::CanClone() const {
  for (const Entry& entry : *this) {
    if (!entry.owned) continue;
    std::unique_ptr<CGXAbstractUserAttribute> probe(entry.second->Clone());
    if (!probe) return false;
  }
  return true;
}
