// Host measurements between entities, for the distances the engine costs by.
#include "HostModelCalls.h"

namespace {

// One calculate call over all entities; `secondPair` picks the area readings instead of the lengths.
double MeasureWith(Morvhost::IMeasure* measure, const HostObjectList& entities, bool secondPair) {
  if (!measure) return 0.0;
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(entities.size()));
  if (!array) _com_issue_error(E_OUTOFMEMORY);
  CComVariant list;  // owns the array from here on, also when an element cannot be stored
  list.vt = VT_ARRAY | VT_DISPATCH;
  list.parray = array;
  for (LONG i = 0; i < static_cast<LONG>(entities.size()); ++i) {
    if (!entities[static_cast<size_t>(i)]) continue;
    if (HRESULT hr = SafeArrayPutElement(array, &i, entities[static_cast<size_t>(i)].p); FAILED(hr))
      _com_issue_error(hr);
  }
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
