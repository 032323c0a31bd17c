// A cost entity whose answers are all neutral (nothing costed, one piece, units unchanged), over any of the
// engine's body or configuration interfaces, so that tests and benchmarks answer only what they look at.
#pragma once

#include <cstdint>
#include <memory>

#include "BodyInterface.h"

// Base must declare each of these methods as virtual with the same signature, because all of them
// are marked override.
template <class Base = Weldment::BodyInterface>
class NeutralCostEntityOf : public Base {
 public:
  bool IsReadyForCosting(IUnknown*) override { return true; }
  // The text argument is not written, so a caller sees whatever it held before.
  double GetTotalCost(bool, CString*) override { return 0; }
  double GetMaterialCost() override { return 0; }
  double GetManufacturingCost() override { return 0; }
  double GetMarkUpCost() override { return 0; }
  double GetMarkUpPercent() override { return 0; }
  // One rather than zero, so that a cost divided by the quantity or lot size stays defined.
  int32_t GetTotalQuantity() override { return 1; }
  int32_t GetLotSize() override { return 1; }
  int32_t GetMarkUpType() override { return 0; }
  bool IsMarkUpApplied() override { return false; }
  // The setters drop their value: after SetTotalQuantity(5), GetTotalQuantity still answers 1.
  void SetTotalQuantity(int32_t) override {}
  void SetLotSize(int32_t) override {}
  void SetMarkUpPercent(double) override {}
  void SetMarkUpApplied(bool) override {}
  void SetMarkUpType(int32_t) override {}
  void Recalculate(bool) override {}
  void ComputeCosts(bool, bool) override {}
  void ClearCostingData(unsigned) override {}
  // Hands back the caller's own pointer with the text untouched.
  CString* GetCostText(CString* out) override { return out; }
  Weldment::ModelInterface* GetModel() override { return nullptr; }
  Weldment::PartInterface* GetPartDocument() override { return nullptr; }
  double GetStockWeight(bool, double*) override { return 0; }
  std::shared_ptr<TemplateInterface> GetTemplate() override { return {}; }
  // Lengths, areas and volumes pass through unchanged, so 2.5 stays 2.5 and expected values can be
  // written without conversion.
  double ToTemplateLength(double x) override { return x; }
  double ToTemplateArea(double x) override { return x; }
  double FromTemplateLength(double x) override { return x; }
  double ToTemplateVolume(double x) override { return x; }
  int32_t GetTemplateUnits() override { return -1; }
  double GetMoldCost() override { return 0; }
};

using NeutralBody = NeutralCostEntityOf<>;
