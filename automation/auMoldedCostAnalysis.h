// The side cast and plastic analyses share: the molded-body record read fresh from the body and written
// back whole with a recalculation, and the mold cost and waste members, which behave alike for both.
#pragma once

#include <cstdint>
#include <functional>

#include "GeneralBodyInterface.h"
#include "auGeneralCostAnalysis.h"

class auMoldedCostAnalysis : public auGeneralCostAnalysis {
 protected:
  auMoldedCostAnalysis(const auBodyRef& body, int32_t listKind) : auGeneralCostAnalysis(body, listKind) {}

  // What `read` takes from the body's record, or `neutral` without a body.
  template <class Read>
  auto ReadMolded(Read read, decltype(read(Weldment::MoldedData{})) neutral) {
    Weldment::GeneralBodyInterface* body = Body();
    return body ? read(body->GetMoldedData()) : neutral;
  }
  // Reads the record, lets `change` alter it (false: leave the body alone), stores it whole and
  // recalculates the body.
  void ChangeMolded(const std::function<bool(Weldment::MoldedData&)>& change);

  double GetMoldCost();
  void SetMoldCost(double cost);
  // The waste in percent over the body's fraction.
  double GetPercentWasteMaterial();
  void SetPercentWasteMaterial(double percent);
};
