// Host measurements between entities, for the distances the engine costs by.
#include "HostModelCalls.h"

#include <algorithm>

namespace {

// The entities written into a dispatch array that does not hold them: the caller's list keeps each one for
// the call, and the slots are emptied before the array goes. An array holding its own took a reference on
// every entity and gave it back, two passes of locked instructions over all of them.
class LentEntities {
 public:
  LentEntities(SAFEARRAY* array, const HostObjectList& entities) : m_array(array), m_count(entities.size()) {
    IDispatch** slots = Slots();
    for (size_t i = 0; i < m_count; ++i) slots[i] = entities[i].p;
  }
  ~LentEntities() {
    IDispatch** slots = Slots();
    std::fill(slots, slots + m_count, nullptr);
  }
  LentEntities(const LentEntities&) = delete;
  LentEntities& operator=(const LentEntities&) = delete;

 private:
  IDispatch** Slots() const { return static_cast<IDispatch**>(m_array->pvData); }

  SAFEARRAY* m_array;
  size_t m_count;
};

// One calculate call over all entities; `secondPair` picks the area readings instead of the lengths.
double MeasureWith(Morvhost::IMeasure* measure, const HostObjectList& entities, bool secondPair) {
  if (!measure) return 0.0;
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(entities.size()));
  if (!array) _com_issue_error(E_OUTOFMEMORY);
  CComVariant list;  // owns the array from here on
  list.vt = VT_ARRAY | VT_DISPATCH;
  list.parray = array;
  const LentEntities lent(array, entities);  // emptied before `list` destroys the array
  VARIANT_BOOL success = VARIANT_FALSE;
  if (FAILED(measure->Calculate(list, &success)) || !success) return 0.0;
  double value = 0.0;
  const bool single = entities.size() == 1;
  if (!secondPair)
    single ? measure->GetLength(&value) : measure->GetTotalLength(&value);
  else
    single ? measure->GetArea(&value) : measure->GetTotalArea(&value);
  return value < 0.0 ? 0.0 : value;
}

}  // namespace

double MeasureEntitiesPrimary(Morvhost::IMeasure* measure, const HostObjectList& entities) {
  return MeasureWith(measure, entities, false);
}

double MeasureEntities(Morvhost::IMeasure* measure, const std::list<CComPtr<IDispatch>>& entities) {
  return MeasureEntitiesPrimary(measure, HostObjectList(entities.begin(), entities.end()));
}

double MeasureEntitiesSecondary(Morvhost::IMeasure* measure, const HostObjectList& entities) {
  return MeasureWith(measure, entities, true);
}

double MeasureEntitySecondary(Morvhost::IMeasure* measure, IDispatch* entity) {
  return MeasureEntitiesSecondary(measure, HostObjectList{CComPtr<IDispatch>(entity)});
}
