// Finding a configuration's body by its name without asking every body each time. The bodies keep their
// names in BodyNameText, which tells their configuration's own list of every change (a copy of the list
// hears of none: look up in the configuration's list); the list then drops its index, and the next lookup
// asks every body once again. So a script's loop that looks up each body by name asks
// each body once, not once per lookup, and still finds the first body in order that has the name now.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "BodyInterface.h"
#include "BodyList.h"
#include "ConfigInterface.h"
#include "base/CString.h"

namespace Weldment {

struct BodyNameIndex {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
  };
  // Each name's first body in order; copies of the names, which the bodies may replace at any time.
  std::unordered_map<std::u16string, BodyList::const_iterator, Hash, std::equal_to<>> first;
};

// The first body in order whose name is exactly `name`, or the list's end.
inline BodyList::const_iterator FindBodyNamed(const BodyList& bodies, std::u16string_view name) {
  if (!bodies.m_names) {
    auto index = std::make_shared<BodyNameIndex>();
    index->first.reserve(bodies.size());
    for (auto it = bodies.begin(); it != bodies.end(); ++it)
      if (*it) index->first.try_emplace(std::u16string((*it)->GetName().view()), it);
    // A body asked for its name may have taken a newer one from the host and said so, which cleared the
    // slot: its answer above is already the newer one.
    bodies.m_names = std::move(index);
  }
  const auto found = bodies.m_names->first.find(name);
  return found == bodies.m_names->first.end() ? bodies.end() : found->second;
}

// A body's own name as the body keeps it. Every change of it reaches the list of the body's configuration.
class BodyNameText {
 public:
  explicit BodyNameText(BodyInterface& owner) : m_owner(owner) {}
  BodyNameText(BodyInterface& owner, const CString& text) : m_owner(owner), m_text(text) {}
  BodyNameText(const BodyNameText&) = delete;
  BodyNameText& operator=(const BodyNameText& other) { return *this = other.m_text; }
  BodyNameText& operator=(const CString& text) {
    if (text != m_text) {
      m_text = text;
      if (ConfigInterface* configuration = m_owner.GetConfiguration()) configuration->GetBodies().NoteNamesChanged();
    }
    return *this;
  }

  operator const CString&() const { return m_text; }
  const CString& Text() const { return m_text; }
  bool IsEmpty() const { return m_text.IsEmpty(); }

  template <class Reader>
  friend Reader& operator>>(Reader& reader, BodyNameText& name) {
    CString text;
    reader >> text;
    name = text;
    return reader;
  }

 private:
  BodyInterface& m_owner;
  CString m_text;
};

}  // namespace Weldment
