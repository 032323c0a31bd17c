// The cast, plastic, printed or structural body's own answers, neutral, over any double of a machined body:
// no extra cost and no overrides, no setup time, lengths as stored, the template accepted, shown, untouched,
// nothing selected, not busy. A layer's double adds its kind, its name and its rules.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "GeneralBodyInterface.h"

template <class Base>
class NeutralGeneralBodyOf : public Base {
  static_assert(std::is_base_of_v<Weldment::GeneralBodyInterface, Base>);

 public:
  double GetPerPartExtraCost() override { return 0; }
  void SetCustomCostKind() override {}
  bool IsTotalCostOverridden() override { return false; }
  void SetTotalCostOverride(double) override {}
  double GetTotalCostOverride() override { return 0; }
  bool IsSetupTimeOverridden() override { return false; }
  void SetSetupTimeOverride(double) override {}
  double GetSetupTime() override { return 0; }
  void SetPreviousTotalCost(double) override {}
  double GetPreviousTotalCost() override { return 0; }
  double GetTotalCostForQuantity(int32_t) override { return 0; }
  double GetVolume() override { return 0; }
  double ToTemplateLengthUnits(double metres) override { return metres; }
  double FromTemplateLengthUnits(double value) override { return value; }
  bool IsTemplateAccepted() override { return true; }
  bool IsHiddenByUser() override { return false; }
  void SetHiddenByUser(bool) override {}
  bool IsUserModified() override { return false; }
  void SetUserModified() override {}
  bool IsMarkUpSetByUser() override { return false; }
  void SetMarkUpSetByUser(bool) override {}
  std::vector<int32_t>& GetSelectedIds(std::vector<int32_t>& out, bool) override { return out; }
  bool IsPartBusy() override { return false; }
};
