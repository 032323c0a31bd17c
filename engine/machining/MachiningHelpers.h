// Small routines the machining body, its features, the operations and the costing options share: the
// number reader of rule texts, the stream form of the options record, destroy-by-kind on a feature
// factory, the copy of a list of polymorphic items and the body's feature snapshot record.
#pragma once

#include <cmath>
#include <cstdint>

#include "MachiningUsedData.h"

#include "base/CString.h"

class mvuStreamReader;
class mvuStreamWriter;

namespace Weldment {

class CostingOptionsInterface;

// A user cost sets the user time at the machine's rate per hour (and a user time the cost): 0 gives 0, a
// negative value clears the other (-1), and where `rateOf(rate)` finds no rate the other stays as it was.
template <class RateQuery>
void DeriveTimeFromUserCost(double cost, double& timeOverride, RateQuery rateOf) {
  double rate = 0.0;
  if (std::fabs(cost) < 1e-8)
    timeOverride = 0.0;
  else if (cost < 0.0)
    timeOverride = -1.0;
  else if (rateOf(rate))
    timeOverride = rate > 1e-8 ? cost * 60.0 / rate : 0.0;
}
template <class RateQuery>
void DeriveCostFromUserTime(double time, double& costOverride, RateQuery rateOf) {
  double rate = 0.0;
  if (std::fabs(time) < 1e-8)
    costOverride = 0.0;
  else if (time < 0.0)
    costOverride = -1.0;
  else if (rateOf(rate))
    costOverride = rate * time / 60.0;
}

// One number read as "%lf" after leading blanks, whatever follows; 0.0 when there is none. Always "." as
// the decimal point: a rule text is the same file on every machine.
double ParseDouble(const CString& text);

// The thirteen persisted fields of the options record: simple costing, default machining operation,
// cost-per-volume switch, the three costs per volume, slot recognition, default surface finish,
// offset-based finishing, the two finishing offsets, show invalid slots and pocket recognition.
void WriteOptionsRecord(const CostingOptionsInterface& options, mvuStreamWriter& writer);
// Fields 12 and 13 came later: the first is read from version 11 on, the second from version 12; fields
// not read keep their values.
void ReadOptionsRecord(CostingOptionsInterface& options, mvuStreamReader& reader);

// The factory destroy of a feature by its own kind: false for null or a kind without a registration.
template <class Factory, class Feature>
bool DestroyFeatureOfKind(Factory& factory, Feature* feature) {
  if (!feature) return false;
  return factory.Destroy(feature->GetFeatureType(), feature);
}
template <class Factory, class Feature>
bool DestroyEndCutFeature(Factory& factory, Feature* feature) {
  return DestroyFeatureOfKind(factory, feature);
}
template <class Factory, class Feature>
bool DestroyLibraryFeature(Factory& factory, Feature* feature) {
  return DestroyFeatureOfKind(factory, feature);
}
template <class Factory, class Feature>
bool DestroyFaceFeature(Factory& factory, Feature* feature) {
  return DestroyFeatureOfKind(factory, feature);
}

// Appends a clone of every source item (the item's own Clone) to the target; a list onto itself is left
// alone.
template <class List>
List& CloneItemList(List& target, const List& source) {
  if (&target == &source) return target;
  for (const auto& item : source) target.push_back(item->Clone());
  return target;
}

// The record the body's writer fills with the template rows its features use: empty lists, the body kind.
MachiningUsedData& MakeFeatureSnapshot(MachiningUsedData& record, int32_t bodyKind);

}  // namespace Weldment
