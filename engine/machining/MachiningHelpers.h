// Small routines the machining body, its features, the operations and the costing options share: the
// number reader of rule texts, the stream form of the options record, destroy-by-kind on a feature
// factory, the copy of a list of polymorphic items and the body's feature snapshot record.
#pragma once

#include <cstdint>

#include "MachiningUsedData.h"

#include "base/CString.h"

class mvuStreamReader;
class mvuStreamWriter;

namespace Weldment {

class CostingOptionsInterface;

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
