// The multicast event type used between all deliverables: an event source owns one delegate per event,
// listeners bind (object, member function) pairs to it, and raising calls them in binding order.
#pragma once

#include <cstddef>
#include <list>
#include <utility>

namespace costingDelegateDefine {

template <class Signature>
class delegate;

template <class... Args>
class delegate<void(Args...)> {
 public:
  class DelegateImplBase {
   public:
    virtual ~DelegateImplBase() = default;
    virtual DelegateImplBase* Clone() const = 0;
    virtual void Invoke(Args... args) = 0;
  };

  // One bound pair. `Pair` is the (listener pointer, member function pointer) type given to +=.
  template <class Pair>
  class DelegateImpl : public DelegateImplBase {
   public:
    explicit DelegateImpl(const Pair& pair) : m_pair(pair) {}
    DelegateImplBase* Clone() const override { return new DelegateImpl(m_pair); }
    void Invoke(Args... args) override { ((m_pair.first)->*(m_pair.second))(std::forward<Args>(args)...); }
    bool Holds(const Pair& pair) const { return m_pair.first == pair.first && m_pair.second == pair.second; }

   private:
    Pair m_pair;
  };

  delegate() = default;
  delegate(const delegate& other) {
    for (DelegateImplBase* entry : other.m_entries)
      if (entry) Append(entry->Clone());
  }
  delegate& operator=(const delegate& other) {
    if (this != &other) {
      delegate copy(other);
      Clear();
      for (DelegateImplBase*& entry : copy.m_entries) {
        Append(entry);
        entry = nullptr;
      }
      copy.m_live = 0;
    }
    return *this;
  }
  ~delegate() {
    Clear();
    ReleaseRemoved();
  }

  template <class T, class Method>
  delegate& operator+=(const std::pair<T*, Method>& pair) {
    Append(new DelegateImpl<std::pair<T*, Method>>(pair));
    return *this;
  }

  // Removes the first entry bound to the same object and the same member function.
  template <class T, class Method>
  bool operator-=(const std::pair<T*, Method>& pair) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
      auto* impl = dynamic_cast<DelegateImpl<std::pair<T*, Method>>*>(*it);
      if (impl && impl->Holds(pair)) {
        Remove(it);
        return true;
      }
    }
    return false;
  }

  void Clear() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
      auto next = std::next(it);
      if (*it) Remove(it);
      it = next;
    }
    ++m_clears;
  }

  bool IsEmpty() const { return m_live == 0; }

  // Raising calls entries appended by a handler in the same raise, and stops once a handler has cleared
  // the list or emptied it. Entries removed while a raise is running are only marked, so that a handler
  // may unbind itself or others without pulling the list node from under the raise.
  void operator()(Args... args) {
    RaiseScope scope(*this);
    const unsigned clearsBefore = m_clears;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
      DelegateImplBase* entry = *it;
      if (!entry) continue;
      entry->Invoke(args...);
      if (m_live == 0 || m_clears != clearsBefore) break;
    }
  }

 private:
  struct RaiseScope {
    explicit RaiseScope(delegate& d) : owner(d) { ++owner.m_raising; }
    ~RaiseScope() {
      if (--owner.m_raising == 0) owner.ReleaseRemoved();
    }
    delegate& owner;
  };

  void Append(DelegateImplBase* entry) {
    m_entries.push_back(entry);
    ++m_live;
  }

  void Remove(typename std::list<DelegateImplBase*>::iterator it) {
    --m_live;
    if (m_raising > 0) {
      m_removed.push_back(*it);
      *it = nullptr;
      ++m_holes;
    } else {
      delete *it;
      m_entries.erase(it);
    }
  }

  void ReleaseRemoved() {
    for (DelegateImplBase* entry : m_removed) delete entry;
    m_removed.clear();
    if (m_holes) {
      m_entries.remove(nullptr);
      m_holes = 0;
    }
  }

  std::list<DelegateImplBase*> m_entries;
  std::list<DelegateImplBase*> m_removed;  // unbound during a raise, deleted when the raise ends
  std::size_t m_live = 0;
  std::size_t m_holes = 0;
  unsigned m_raising = 0;
  unsigned m_clears = 0;
};

}  // namespace costingDelegateDefine
