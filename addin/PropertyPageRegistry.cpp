// The process-wide identifier sequence and event records of property-manager pages.
#include "PropertyPageRegistry.h"

PropertyPageRegistry& PropertyPageRegistry::Instance() {
  // Deliberately leaked: host callbacks may still arrive while the process takes its statics down.
  static PropertyPageRegistry* registry = new PropertyPageRegistry();
  return *registry;
}

PropertyPageEvents* PropertyPageRegistry::EventsOf(int32_t groupBox) {
  auto& record = m_events[groupBox];
  if (!record) record = std::make_unique<PropertyPageEvents>();
  return record.get();
}

void PropertyPageRegistry::Reset() {
  // Moved out first: a subscriber freed with a record may come back into the registry.
  auto records = std::move(m_events);
  m_events.clear();
  m_controls.clear();
  records.clear();
}

const PropertyPageEvents* PropertyPageRegistry::RecordOfControl(int32_t control) const {
  const auto found = m_controls.find(control);
  if (found == m_controls.end()) return nullptr;
  const Owner& owner = found->second;
  if (owner.record || owner.groupBox == -1) return owner.record;
  const auto record = m_events.find(owner.groupBox);
  if (record != m_events.end()) owner.record = record->second.get();
  return owner.record;
}
