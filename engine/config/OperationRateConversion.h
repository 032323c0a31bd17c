// Rates per unit of length, area, volume or mass converted between a metric (units 1) and an imperial
// (units 0) template, so that they price the same work in the new units.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

namespace Weldment {

class CustomOperationInterface;
class ModelInterface;

// The rate per metric unit of that kind as a rate per imperial unit; 0 for a kind without a conversion.
double ConvertRateToImperial(double rate, int32_t kind);
double ConvertRateToMetric(double rate, int32_t kind);
// The user-defined geometry-based operations of the list take their rate in the new units. Any pair of
// units other than 1 to 0 and 0 to 1, and a unit kind without a conversion, leave the rate as it is.
void ConvertCustomOperationUnits(int32_t fromUnits, int32_t toUnits, const std::list<CustomOperationInterface*>& operations);
// A value priced per a unit of the given kind (a setup's or a feature's rate), as records keep it.
struct QuantityRecord {
  double value = 0.0;
  int32_t unitKind = -1;
};
// Every record the same way as the operations above, none left out for being the template's.
void ConvertQuantityListUnits(int32_t fromUnits, int32_t toUnits, std::vector<QuantityRecord>& records);
// The document's own custom operation definitions the same way, each written back through the document's
// edit of a definition (which its configurations and bodies follow).
void ConvertOperationDefinitionUnits(int32_t fromUnits, int32_t toUnits, ModelInterface& model);

}  // namespace Weldment
