// The owned (and the kit's shared) user attributes of one style.
#include "grid/CGXUserAttributeMap.h"

#include <algorithm>
#include <memory>
#include <utility>

// Keeps attributes by id, a few in slots of the map itself and more in a heap array, with Position
// giving the index for lookups, inserts and removals. The setters and the copy assignment go
// through Put, which replaces an entry or makes room for a new one. An entry records whether the
// map owns its attribute: owned ones are cloned on copy and deleted on removal, shared ones stay
// plain pointers. Moves hand the storage over in TakeFrom and leave the source empty.
CGXUserAttributeMap::CGXUserAttributeMap(const CGXUserAttributeMap& other) { *this = other; }

CGXUserAttributeMap& CGXUserAttributeMap::operator=(const CGXUserAttributeMap& other) {
  if (this == &other) return *this;
  // Cloned before anything is dropped, so `other` may hold attributes this map refers to.
  CGXUserAttributeMap copy;
  for (const Entry e : other) {
    if (!e.owned) {
      copy.Put(e.first, e.second, false);
    } else if (CGXAbstractUserAttribute* clone = e.second->Clone()) {
      // An owned attribute whose Clone gives null is left out, so a copy can hold fewer entries
      // than its source; CanClone tells this beforehand.
      copy.Put(e.first, clone, true);
    }
  }
  *this = std::move(copy);
  return *this;
}

CGXUserAttributeMap::CGXUserAttributeMap(CGXUserAttributeMap&& other) noexcept { TakeFrom(other); }

CGXUserAttributeMap& CGXUserAttributeMap::operator=(CGXUserAttributeMap&& other) noexcept {
  if (this == &other) return *this;
  // TakeFrom overwrites the storage without freeing it, so the old entries must go first.
  RemoveAll();
  TakeFrom(other);
  return *this;
}

void CGXUserAttributeMap::TakeFrom(CGXUserAttributeMap& other) noexcept {
  if (other.IsLocal())
    std::copy(other.m_local, other.m_local + kLocal, m_local);
  else
    m_heap = other.m_heap;
  std::copy(other.m_localIds, other.m_localIds + kLocal, m_localIds);
  m_localOwned = other.m_localOwned;
  m_count = other.m_count;
  other.ResetEmpty();
}

void CGXUserAttributeMap::ResetEmpty() noexcept {
  m_count = 0;
  std::fill(m_local, m_local + kLocal, nullptr);
  std::fill(m_localIds, m_localIds + kLocal, WORD{0});
  m_localOwned = 0;
}

CGXUserAttributeMap::~CGXUserAttributeMap() { RemoveAll(); }

void CGXUserAttributeMap::RemoveAll() {
  for (const Entry e : *this)
    if (e.owned) delete e.second;
  if (!IsLocal()) delete[] m_heap;
  // Last, because the steps above still need the old count and slots.
  ResetEmpty();
}

const CGXAbstractUserAttribute* CGXUserAttributeMap::GetAttribute(WORD id) const {
  const uint32_t i = Position(id);
  if (i == m_count) return nullptr;
  const Entry e = At(i);
  return e.first == id ? e.second : nullptr;
}

void CGXUserAttributeMap::Put(WORD id, const CGXAbstractUserAttribute* attribute, bool owned) {
  const uint32_t index = Position(id);
  if (index < m_count && At(index).first == id) {
    const Entry old = At(index);
    // Putting the same pointer again must not delete it, since the entry goes on using it.
    if (old.second != attribute && old.owned) delete old.second;
    if (IsLocal())
      SetLocal(index, Entry{id, owned, attribute});
    else
      m_heap[index] = Entry{id, owned, attribute};
    return;
  }
  const Entry added{id, owned, attribute};
  if (m_count < kLocal) {
    // Shifts from the back so that no entry is overwritten before it has moved: with one entry and
    // index 0, slot 1 takes the old entry, then slot 0 the new one.
    for (uint32_t i = m_count; i > index; --i) SetLocal(i, At(i - 1));
    SetLocal(index, added);
    ++m_count;
    return;
  }
  // A third entry and on: all of them go to a heap array one longer than before.
  auto grown = std::make_unique<Entry[]>(static_cast<size_t>(m_count) + 1);
  for (uint32_t i = 0; i < index; ++i) grown[i] = At(i);
  grown[index] = added;
  for (uint32_t i = index; i < m_count; ++i) grown[i + 1] = At(i);
  if (!IsLocal()) delete[] m_heap;
  m_heap = grown.release();
  std::fill(m_localIds, m_localIds + kLocal, WORD{0});
  m_localOwned = 0;
  ++m_count;
}

void CGXUserAttributeMap::SetAttributePtr(WORD id, CGXAbstractUserAttribute* attribute) {
  if (attribute) Put(id, attribute, true);
}

void CGXUserAttributeMap::SetSharedAttribute(WORD id, const CGXAbstractUserAttribute* attribute) {
  if (attribute) Put(id, attribute, false);
}

void CGXUserAttributeMap::RemoveAttribute(WORD id) {
  const uint32_t index = Position(id);
  if (index == m_count || At(index).first != id) return;
  const Entry gone = At(index);
  if (gone.owned) delete gone.second;
  if (IsLocal()) {
    for (uint32_t i = index; i + 1 < m_count; ++i) SetLocal(i, At(i + 1));
    SetLocal(m_count - 1u, Entry());
  } else if (m_count - 1u > kLocal) {
    std::move(m_heap + index + 1, m_heap + m_count, m_heap + index);
  } else {
    // Back to the entries in the map itself.
    Entry* heap = m_heap;
    Entry left[kLocal];
    // The count is one over kLocal here, so the rest just fit: of three entries, removing index 1
    // puts heap[0] and heap[2] into left[0] and left[1].
    for (uint32_t i = 0, j = 0; i < m_count; ++i)
      if (i != index) left[j++] = heap[i];
    delete[] heap;
    for (uint32_t i = 0; i < kLocal; ++i) SetLocal(i, left[i]);
  }
  --m_count;
}

// Makes a clone of each owned attribute and drops it, so a call costs about as much as a copy.
// Shared ones need no clone, and an empty map gives true.
bool CGXUserAttributeMap::CanClone() const {
  for (const Entry entry : *this) {
    if (!entry.owned) continue;
    std::unique_ptr<CGXAbstractUserAttribute> probe(entry.second->Clone());
    if (!probe) return false;
  }
  return true;
}

bool CGXUserAttributeMap::HasOwned() const {
  if (IsLocal()) return m_localOwned != 0;
  for (const Entry entry : *this)
    if (entry.owned) return true;
  return false;
}
