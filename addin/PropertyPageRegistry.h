// The process-wide registry of property-manager page identifiers: one sequence for group boxes and
// controls, which control belongs to which group box, and each group box's event record. The page
// handler raises the host's callbacks through it; the page's Closed empties it, the sequence goes on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "PropertyPageEvents.h"

class PropertyPageRegistry {
 public:
  // Made on first use, never destroyed.
  static PropertyPageRegistry& Instance();

  PropertyPageRegistry(const PropertyPageRegistry&) = delete;
  PropertyPageRegistry& operator=(const PropertyPageRegistry&) = delete;

  // The next identifier; never reused in the life of the process.
  int32_t NextId() { return m_nextId++; }
  void RegisterControl(int32_t control, int32_t groupBox) { m_controls[control] = Owner{groupBox, nullptr}; }
  // The group box's record, made on first request.
  PropertyPageEvents* EventsOf(int32_t groupBox);
  // Forgets every control and record; the identifiers go on.
  void Reset();

  // Raises a list of the record of the group box that owns `control`; nothing for an unknown control or a
  // group box without a record.
  template <class... Args>
  void RaiseForControl(PropertyPageEventList<Args...> PropertyPageEvents::*list, int32_t control,
                       std::type_identity_t<Args>... args) {
    if (const PropertyPageEvents* record = RecordOfControl(control)) (record->*list).Raise(args...);
  }
  // Raises a list of every record in identifier order. The lists are copied first, so records made or
  // dropped by a subscriber do not change this raise.
  template <class... Args>
  void RaiseForPage(PropertyPageEventList<Args...> PropertyPageEvents::*list, std::type_identity_t<Args>... args) {
    std::vector<PropertyPageEventList<Args...>> lists;
    lists.reserve(m_events.size());
    for (const auto& [groupBox, record] : m_events) lists.push_back((*record).*list);
    for (const auto& copy : lists) copy.Raise(args...);
  }

  size_t ControlCount() const { return m_controls.size(); }
  size_t RecordCount() const { return m_events.size(); }

 private:
  // A control's group box, and its record once a callback has found it: records live until Reset, which
  // forgets the controls with them, so a host callback finds its record by one hash lookup.
  struct Owner {
    int32_t groupBox;
    mutable const PropertyPageEvents* record;
  };

  PropertyPageRegistry() = default;
  const PropertyPageEvents* RecordOfControl(int32_t control) const;

  int32_t m_nextId = 0;
  std::unordered_map<int32_t, Owner> m_controls;  // found on every host callback
  std::map<int32_t, std::unique_ptr<PropertyPageEvents>> m_events;
};
