// What an automation object keeps of the engine object it stands for, looked up again on every call: an
// object kept past its document's close, or past the replacement of its body, finds nothing and answers
// neutrally instead of reaching a deleted engine object. Only live objects are ever dereferenced; the
// addresses kept are compared, never followed.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "PartInterface.h"
#include "mvuPersistentID.h"

// dynamic_cast<Kind*>(body), remembered for the last class that cast and the last that did not: the cast
// walks the class's type information, comparing type names across libraries, and a script's loop asks it
// of bodies of one class again and again. The body's vtable names both things the answer depends on (its
// most derived class and the body's place in it), so an answer known for one vtable holds for every body
// with it; only an answer at the static cast's address is kept, so the fast way gives it by that cast.
template <class Kind>
Kind* auBodyAs(Weldment::BodyInterface* body) {
  static std::atomic<const void*> casting{nullptr}, notCasting{nullptr};
  if (!body) return nullptr;
  const void* vtable = nullptr;
  std::memcpy(&vtable, static_cast<const void*>(body), sizeof vtable);
  if (vtable == casting.load(std::memory_order_relaxed)) return static_cast<Kind*>(body);
  if (vtable == notCasting.load(std::memory_order_relaxed)) return nullptr;
  Kind* cast = dynamic_cast<Kind*>(body);
  if (!cast)
    notCasting.store(vtable, std::memory_order_relaxed);
  else if (cast == static_cast<Kind*>(body))
    casting.store(vtable, std::memory_order_relaxed);
  return cast;
}

class auPartRef {
 public:
  auPartRef() = default;
  explicit auPartRef(Weldment::PartInterface* part) : m_part(part) {
    if (part) m_lifetime = part->GetLifetimeToken();
  }
  // Null once the part's wrapper was deleted.
  Weldment::PartInterface* Get() const { return m_lifetime.expired() ? nullptr : m_part; }

 private:
  Weldment::PartInterface* m_part = nullptr;
  std::weak_ptr<const void> m_lifetime;
};

// A configuration of a part, while it is the part's current one.
class auConfigRef {
 public:
  auConfigRef() = default;
  auConfigRef(const auPartRef& part, Weldment::ConfigInterface* configuration)
      : m_part(part), m_address(configuration), m_id(configuration ? configuration->GetId() : -1) {}
  Weldment::ConfigInterface* Get() const {
    Weldment::PartInterface* part = m_part.Get();
    Weldment::ConfigInterface* current = part && m_address ? part->GetConfiguration(-1) : nullptr;
    return current == m_address && current->GetId() == m_id ? current : nullptr;
  }
  Weldment::PartInterface* Part() const { return Get() ? m_part.Get() : nullptr; }
  const auPartRef& PartRef() const { return m_part; }

 private:
  auPartRef m_part;
  Weldment::ConfigInterface* m_address = nullptr;
  int32_t m_id = -1;
};

// A body of the part's current configuration, while that configuration still holds it.
class auBodyRef {
 public:
  auBodyRef() = default;
  auBodyRef(const auPartRef& part, Weldment::BodyInterface* body) : m_part(part), m_address(body) {
    if (!body) return;
    const mvuPersistentID& id = body->GetPersistentId();
    if (id.GetLength() > kShortId) {
      auto bytes = std::make_shared_for_overwrite<unsigned char[]>(static_cast<size_t>(id.GetLength()));
      std::memcpy(bytes.get(), id.GetData(), static_cast<size_t>(id.GetLength()));
      m_longId = std::move(bytes);
      m_persistentIdLength = id.GetLength();
    } else if (id.GetLength() > 0) {
      std::memcpy(m_shortId, id.GetData(), static_cast<size_t>(id.GetLength()));
      m_persistentIdLength = id.GetLength();
    }
    m_classKind = body->GetClassKind();
    Weldment::PartInterface* live = part.Get();
    Weldment::ConfigInterface* configuration = live ? live->GetConfiguration(-1) : nullptr;
    m_configurationId = configuration ? configuration->GetId() : -1;
  }
  // The body at `position` of `bodies`, the current configuration's list, as a caller going through it
  // found it: no search for it until the list changes.
  auBodyRef(const auPartRef& part, const Weldment::BodyList& bodies, Weldment::BodyList::const_iterator position)
      : auBodyRef(part, *position) {
    Keep(bodies, position);
  }
  Weldment::BodyInterface* Get() const {
    Weldment::PartInterface* part = m_address ? m_part.Get() : nullptr;
    Weldment::ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
    if (!configuration || configuration->GetId() != m_configurationId) return nullptr;
    // The configuration's active body is one of its live bodies: no search for it.
    if (Weldment::BodyInterface* active = configuration->GetActiveBody(); active == m_address)
      return Matches(active) ? active : nullptr;
    const Weldment::BodyList& bodies = configuration->GetBodies();
    // Where it was last found, while the list is as it was then.
    if (bodies.IsUnchangedSince(m_listState)) return Matches(*m_position) ? *m_position : nullptr;
    // From both ends at once: the two walks do not wait on each other's loads.
    for (auto front = bodies.begin(), back = bodies.end(); front != back; ++front) {
      if (*front == m_address) return Found(bodies, front);
      if (--back == front) break;
      if (*back == m_address) return Found(bodies, back);
    }
    return nullptr;
  }
  template <class Kind>
  Kind* As() const {
    return auBodyAs<Kind>(Get());
  }
  const auPartRef& Part() const { return m_part; }

 private:
  // A body of another kind made in the freed one's place is not this body.
  bool Matches(Weldment::BodyInterface* body) const {
    const mvuPersistentID& id = body->GetPersistentId();
    if (id.GetLength() != m_persistentIdLength || body->GetClassKind() != m_classKind) return false;
    const unsigned char* kept = m_persistentIdLength > kShortId ? m_longId.get() : m_shortId;
    return m_persistentIdLength == 0 || std::memcmp(id.GetData(), kept, static_cast<size_t>(m_persistentIdLength)) == 0;
  }
  void Keep(const Weldment::BodyList& bodies, Weldment::BodyList::const_iterator position) const {
    m_listState = bodies.State();
    m_position = position;
  }
  Weldment::BodyInterface* Found(const Weldment::BodyList& bodies, Weldment::BodyList::const_iterator position) const {
    if (!Matches(*position)) return nullptr;
    Keep(bodies, position);
    return *position;
  }

  auPartRef m_part;
  Weldment::BodyInterface* m_address = nullptr;
  int32_t m_configurationId = -1;
  int32_t m_classKind = -1;
  // The body's persistent id when the reference was made, never changed after: held in the reference when it
  // is as short as a host's id of a body mostly is (a script's loop made and freed two of them a body), else
  // shared by the copies that every body and analysis object takes instead of each allocating its own.
  static constexpr int kShortId = 32;
  unsigned char m_shortId[kShortId] = {};
  std::shared_ptr<const unsigned char[]> m_longId;
  int m_persistentIdLength = 0;
  // Where the body was last seen, good while the list's token holds: a list changed since is searched again.
  mutable Weldment::BodyList::Token m_listState;
  mutable Weldment::BodyList::const_iterator m_position;
};
