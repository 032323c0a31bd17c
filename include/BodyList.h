// The bodies of a configuration, in their order: a list that knows when it changed. Whoever found a body in it
// may keep where it was found, with a token of the list's contents then, and look there again while the
// token holds instead of walking the list (the automation's body objects do, on every call). Every change
// goes through a member that ends the token, so the elements are read-only through the iterators: a body
// takes another's place through Replace. A body whose name changes says so (NoteNamesChanged), which ends
// the token too: the index of names that FindBodyNamed keeps lives as long as a token.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string_view>
#include <utility>

namespace Weldment {

class BodyInterface;
struct BodyNameIndex;

class BodyList {
  using List = std::list<BodyInterface*>;

 public:
  using value_type = BodyInterface*;
  using size_type = List::size_type;
  using difference_type = List::difference_type;
  using reference = BodyInterface* const&;
  using const_reference = BodyInterface* const&;
  using iterator = List::const_iterator;
  using const_iterator = List::const_iterator;
  using reverse_iterator = List::const_reverse_iterator;
  using const_reverse_iterator = List::const_reverse_iterator;
  // What State() hands out: it expires at the list's next change, or with the list.
  using Token = std::weak_ptr<const void>;

  BodyList() = default;
  BodyList(std::initializer_list<BodyInterface*> bodies) : m_bodies(bodies) {}
  template <class It>
  BodyList(It first, It last) : m_bodies(first, last) {}
  // A copy has nodes of its own: no token of the source holds for it.
  BodyList(const BodyList& other) : m_bodies(other.m_bodies) {}
  BodyList(BodyList&& other) noexcept : m_bodies(std::move(other.m_bodies)) { other.Changed(); }
  BodyList& operator=(const BodyList& other) {
    if (this != &other) Assign(other.m_bodies);
    return *this;
  }
  BodyList& operator=(BodyList&& other) noexcept {
    if (this != &other) {
      m_bodies = std::move(other.m_bodies);
      Changed();
      other.Changed();
    }
    return *this;
  }

  const_iterator begin() const { return m_bodies.begin(); }
  const_iterator end() const { return m_bodies.end(); }
  const_iterator cbegin() const { return m_bodies.cbegin(); }
  const_iterator cend() const { return m_bodies.cend(); }
  const_reverse_iterator rbegin() const { return m_bodies.rbegin(); }
  const_reverse_iterator rend() const { return m_bodies.rend(); }
  bool empty() const { return m_bodies.empty(); }
  size_type size() const { return m_bodies.size(); }
  BodyInterface* front() const { return m_bodies.front(); }
  BodyInterface* back() const { return m_bodies.back(); }

  void push_back(BodyInterface* body) {
    m_bodies.push_back(body);
    Changed();
  }
  void push_front(BodyInterface* body) {
    m_bodies.push_front(body);
    Changed();
  }
  const_iterator insert(const_iterator at, BodyInterface* body) {
    Changed();
    return m_bodies.insert(at, body);
  }
  const_iterator erase(const_iterator at) {
    Changed();
    return m_bodies.erase(at);
  }
  const_iterator erase(const_iterator first, const_iterator last) {
    Changed();
    return m_bodies.erase(first, last);
  }
  size_type remove(BodyInterface* body) {
    Changed();
    return m_bodies.remove(body);
  }
  void pop_front() {
    m_bodies.pop_front();
    Changed();
  }
  void pop_back() {
    m_bodies.pop_back();
    Changed();
  }
  void clear() {
    m_bodies.clear();
    Changed();
  }
  void swap(BodyList& other) {
    m_bodies.swap(other.m_bodies);
    Changed();
    other.Changed();
  }
  // Moves all of `other`'s bodies before `at`.
  void splice(const_iterator at, BodyList& other) {
    m_bodies.splice(at, other.m_bodies);
    Changed();
    other.Changed();
  }
  // Puts `body` in the place of the one at `at`.
  void Replace(const_iterator at, BodyInterface* body) {
    *m_bodies.erase(at, at) = body;
    Changed();
  }

  // A token of the present contents; one for all who ask until the next change.
  Token State() const {
    if (!m_state) m_state = std::make_shared<const char>(0);
    return m_state;
  }
  // Whether `token` was taken from this list and nothing changed since.
  bool IsUnchangedSince(const Token& token) const {
    return m_state && !token.owner_before(m_state) && !m_state.owner_before(token);
  }
  // A body of the list answers another name than before: what was found by name may no longer hold.
  void NoteNamesChanged() const { Changed(); }

  friend bool operator==(const BodyList& a, const BodyList& b) { return a.m_bodies == b.m_bodies; }

 private:
  template <class Source>
  void Assign(const Source& bodies) {
    m_bodies = bodies;
    Changed();
  }
  friend const_iterator FindBodyNamed(const BodyList& bodies, std::u16string_view name);

  // The tokens handed out expire with the state they stand for; none is ever valid again.
  void Changed() const {
    m_state.reset();
    m_names.reset();
  }

  List m_bodies;
  mutable std::shared_ptr<const char> m_state;
  // Built by the first lookup by name after a change (BodyNames.h).
  mutable std::shared_ptr<BodyNameIndex> m_names;
};

}  // namespace Weldment
