// Rate conversion between template unit systems.
#include "OperationRateConversion.h"

#include "CustomOperationInfo.h"
#include "CustomOperationInterface.h"
#include "ModelInterface.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

enum class Measure { Length, Area, Volume, Mass };

// The metric and the imperial unit of each rate kind; converting the rate uses the units the other way
// round (a rate per mm becomes a rate per inch by converting inches to mm).
struct RateKind {
  int32_t kind;
  Measure measure;
  int metricUnit, imperialUnit;
};

constexpr int kRateMillimetre = 0, kRateCentimetre = 1, kRateMetre = 2, kRateInch = 3, kRateFoot = 4, kRateYard = 11;
constexpr int kRateKilogram = 2, kRatePound = 3;

constexpr RateKind kRateKinds[] = {
    {0, Measure::Length, kRateMillimetre, kRateInch},      {1, Measure::Mass, kRateKilogram, kRatePound},
    {4, Measure::Area, kRateMillimetre, kRateInch},        {17, Measure::Volume, kRateMillimetre, kRateInch},
    {20, Measure::Length, kRateCentimetre, kRateFoot},     {21, Measure::Area, kRateCentimetre, kRateFoot},
    {22, Measure::Volume, kRateCentimetre, kRateFoot},     {23, Measure::Length, kRateMetre, kRateYard},
    {24, Measure::Area, kRateMetre, kRateYard},            {25, Measure::Volume, kRateMetre, kRateYard},
};

double ConvertMeasure(Measure measure, int from, int to, double value) {
  switch (measure) {
    case Measure::Length:
      return mvuConvertLength(from, to, value);
    case Measure::Area:
      return mvuConvertArea(from, to, value);
    case Measure::Volume:
      return mvuConvertVolume(from, to, value);
    case Measure::Mass:
      return mvuConvertMass(from, to, value);
  }
  return 0.0;
}

const RateKind* FindRateKind(int32_t kind) {
  for (const RateKind& entry : kRateKinds)
    if (entry.kind == kind) return &entry;
  return nullptr;
}

}  // namespace

double ConvertRateToImperial(double rate, int32_t kind) {
  const RateKind* entry = FindRateKind(kind);
  return entry ? ConvertMeasure(entry->measure, entry->imperialUnit, entry->metricUnit, rate) : 0.0;
}

double ConvertRateToMetric(double rate, int32_t kind) {
  const RateKind* entry = FindRateKind(kind);
  return entry ? ConvertMeasure(entry->measure, entry->metricUnit, entry->imperialUnit, rate) : 0.0;
}

void ConvertCustomOperationUnits(int32_t fromUnits, int32_t toUnits,
                                 const std::list<CustomOperationInterface*>& operations) {
  const bool toImperial = fromUnits == 1 && toUnits == 0;
  const bool toMetric = fromUnits == 0 && toUnits == 1;
  // Units that are not known (a template without a Template row) say nothing about the user's rates.
  if (!toImperial && !toMetric) return;
  for (CustomOperationInterface* operation : operations) {
    // The user's own operations hold their rates in the old units; template operations are priced from
    // the template itself.
    if (!operation || !operation->IsUserDefined()) continue;
    auto* geometric = dynamic_cast<GeometryBasedCustomOperationInterface*>(operation);
    if (!geometric) continue;
    const int32_t kind = geometric->GetUnitType();
    // A rate per unit without a conversion (per component, per hour) means the same in both systems.
    if (!FindRateKind(kind)) continue;
    const double rate = geometric->GetRate();
    geometric->SetRate(toImperial ? ConvertRateToImperial(rate, kind) : ConvertRateToMetric(rate, kind));
  }
}

void ConvertQuantityListUnits(int32_t fromUnits, int32_t toUnits, std::vector<QuantityRecord>& records) {
  const bool toImperial = fromUnits == 1 && toUnits == 0;
  const bool toMetric = fromUnits == 0 && toUnits == 1;
  if (!toImperial && !toMetric) return;
  for (QuantityRecord& record : records) {
    if (!FindRateKind(record.unitKind)) continue;
    record.value = toImperial ? ConvertRateToImperial(record.value, record.unitKind)
                              : ConvertRateToMetric(record.value, record.unitKind);
  }
}

void ConvertOperationDefinitionUnits(int32_t fromUnits, int32_t toUnits, ModelInterface& model) {
  const bool toImperial = fromUnits == 1 && toUnits == 0;
  const bool toMetric = fromUnits == 0 && toUnits == 1;
  if (!toImperial && !toMetric) return;
  for (const CustomOperationInfo& definition : model.GetCustomOperations()) {
    if (!FindRateKind(definition.unit_type)) continue;
    const double rate = toImperial ? ConvertRateToImperial(definition.cost, definition.unit_type)
                                   : ConvertRateToMetric(definition.cost, definition.unit_type);
    model.UpdateCustomOperationDefinition(definition.name, definition.name, rate, definition.type,
                                          definition.setup_cost, definition.setup_distribution, definition.unit_type);
  }
}

}  // namespace Weldment
