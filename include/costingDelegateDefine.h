// The multicast event type used between all deliverables: an event source owns one delegate per event,
// listeners bind (object, member function) pairs to it, and raising calls them in binding order.
// A delegate is one pointer until something binds to it: a part wrapper holds eighteen of them, nearly all
// unbound, and their lists inline made a wrapper 1.3 kB, so that a pass over a large assembly's wrappers
// ran out of the caches.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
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
    if (!other.m_state) return;
    for (DelegateImplBase* entry : other.m_state->entries)
      if (entry) Append(entry->Clone());
  }
  delegate& operator=(const delegate& other) {
    if (this != &other) {
      delegate copy(other);
      Clear();
      if (!copy.m_state) return *this;
      for (DelegateImplBase*& entry : copy.m_state->entries) {
        Append(entry);
        entry = nullptr;
      }
      copy.m_state->live = 0;
    }
    return *this;
  }
  ~delegate() {
    if (!m_state) return;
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
    if (!m_state) return false;
    for (auto it = m_state->entries.begin(); it != m_state->entries.end(); ++it) {
      auto* impl = dynamic_cast<DelegateImpl<std::pair<T*, Method>>*>(*it);
      if (impl && impl->Holds(pair)) {
        Remove(it);
        return true;
      }
    }
    return false;
  }

  void Clear() {
    if (!m_state) return;
    for (auto it = m_state->entries.begin(); it != m_state->entries.end();) {
      auto next = std::next(it);
      if (*it) Remove(it);
      it = next;
    }
    ++m_state->clears;
  }

  bool IsEmpty() const { return !m_state || m_state->live == 0; }

  // Raising calls entries appended by a handler in the same raise, and stops once a handler has cleared
  // the list or emptied it. Entries removed while a raise is running are only marked, so that a handler
  // may unbind itself or others without pulling the list node from under the raise.
  void operator()(Args... args) {
    // The state, once made, lives as long as the delegate: a handler that binds or clears keeps it.
    if (!m_state) return;
    State& state = *m_state;
    RaiseScope scope(*this);
    const unsigned clearsBefore = state.clears;
    for (auto it = state.entries.begin(); it != state.entries.end(); ++it) {
      DelegateImplBase* entry = *it;
      if (!entry) continue;
      entry->Invoke(args...);
      if (state.live == 0 || state.clears != clearsBefore) break;
    }
  }

 private:
  struct State {
    std::list<DelegateImplBase*> entries;
    std::list<DelegateImplBase*> removed;  // unbound during a raise, deleted when the raise ends
    std::size_t live = 0;
    std::size_t holes = 0;
    unsigned raising = 0;
    unsigned clears = 0;
  };

  struct RaiseScope {
    explicit RaiseScope(delegate& d) : owner(d) { ++owner.m_state->raising; }
    ~RaiseScope() {
      if (--owner.m_state->raising == 0) owner.ReleaseRemoved();
    }
    delegate& owner;
  };

  void Append(DelegateImplBase* entry) {
    if (!m_state) m_state = std::make_unique<State>();
    m_state->entries.push_back(entry);
    ++m_state->live;
  }

  void Remove(typename std::list<DelegateImplBase*>::iterator it) {
    State& state = *m_state;
    --state.live;
    if (state.raising > 0) {
      state.removed.push_back(*it);
      *it = nullptr;
      ++state.holes;
    } else {
      delete *it;
      state.entries.erase(it);
    }
  }

  void ReleaseRemoved() {
    State& state = *m_state;
    for (DelegateImplBase* entry : state.removed) delete entry;
    state.removed.clear();
    if (state.holes) {
      state.entries.remove(nullptr);
      state.holes = 0;
    }
  }

  std::unique_ptr<State> m_state;
};

}  // namespace costingDelegateDefine
