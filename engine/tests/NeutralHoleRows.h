// The costing tree's hole members answered neutrally (nothing, 0, false, empty; status 1 for the keyed and
// out-value getters), for the engine tests' holes that exercise other parts of the hole.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "mvmFeatureInterface.h"

namespace Weldment::machiningtest {

// Sits between a hole interface and a test's own hole class, which then implements only what it is
// about. Base must declare these members as virtual with the same signatures, so a change in the
// interface shows up here as a compile error. A derived class can override any of them again.
template <class Base>
class NeutralHoleRowsOf : public Base {
 public:
  void SetHoleName(const CString&) override {}
  // The braces value-initialise whatever the return type is, which gives an empty text here and
  // false, 0, a null pointer or an empty vector further down.
  CString GetCostText() const override { return {}; }
  bool IsCostingEnabled() const override { return {}; }
  bool IsMissingCostData() const override { return {}; }
  void SelectInModel(bool) override {}
  // The caller's vector is left as it came and is not cleared, so rows already in it stay. The
  // same holds for the sub-holes and the operation keys.
  void GetMachines(std::vector<std::pair<int32_t, CString>>&) const override {}
  std::vector<int32_t> GetMachineIds() const override { return {}; }
  void SetMachine(int32_t) override {}
  int32_t GetCounterKind() const override { return {}; }
  bool IsTapped() const override { return {}; }
  bool IsExcluded() const override { return {}; }
  // This answer agrees with the two below: the hole is not compound, lists no sub-holes and
  // belongs to no compound hole.
  bool IsCompoundHole() const override { return {}; }
  void GetSubHoles(std::vector<mvmHoleInterface*>&) const override {}
  mvmHoleInterface* GetCompoundHole() const override { return {}; }
  bool BelongsToEndProfile() const override { return {}; }
  CString GetCutPathName() const override { return {}; }
  bool IsCutWithPlate() const override { return {}; }
  void SetForceDrilling(bool) override {}
  double GetThreadValue() const override { return {}; }
  bool IsDrillingComputed() const override { return {}; }
  // The getters with status 1 do not write their out argument, so the caller has to initialise it
  // and must not use it as a result.
  int IsDrillDiameterMatched(bool&) const override { return 1; }
  int GetDrillRowId(int32_t&) const override { return 1; }
  int GetDrillCost(double&) const override { return 1; }
  int GetDrillTime(double&) const override { return 1; }
  int GetDrillFormula(CString&) const override { return 1; }
  int IsDrillCostOverridden(bool&) const override { return 1; }
  int IsDrillTimeOverridden(bool&) const override { return 1; }
  // The value is dropped, so a cost or time that was set cannot be read back; the matching getter
  // still answers 1. A test that needs the value must override both.
  void SetDrillCost(double) override {}
  void SetDrillTime(double) override {}
  void SelectDrillRow(int32_t) override {}
  bool IsCenterDrillingComputed() const override { return {}; }
  int IsCenterDrillDiameterMatched(bool&) const override { return 1; }
  int GetCenterDrillRowId(int32_t&) const override { return 1; }
  int GetCenterDrillCost(double&) const override { return 1; }
  int GetCenterDrillTime(double&) const override { return 1; }
  int GetCenterDrillFormula(CString&) const override { return 1; }
  int IsCenterDrillCostOverridden(bool&) const override { return 1; }
  int IsCenterDrillTimeOverridden(bool&) const override { return 1; }
  void SetCenterDrillCost(double) override {}
  void SetCenterDrillTime(double) override {}
  void SelectCenterDrillRow(int32_t) override {}
  // Tapping has no member here that tells whether it is computed, unlike drilling and centre
  // drilling; IsTapped above answers false.
  int IsTappingDiameterMatched(bool&) const override { return 1; }
  int GetTappingRowId(int32_t&) const override { return 1; }
  int GetTappingCost(double&) const override { return 1; }
  int GetTappingTime(double&) const override { return 1; }
  int GetTappingFormula(CString&) const override { return 1; }
  int IsTappingCostOverridden(bool&) const override { return 1; }
  int IsTappingTimeOverridden(bool&) const override { return 1; }
  void SetTappingCost(double) override {}
  void SetTappingTime(double) override {}
  void SelectTappingRow(int32_t) override {}
  void GetAdditionalOperationKeys(std::vector<int32_t>&) const override {}
  bool HasAdditionalOperationOfToolType(int32_t) const override { return {}; }
  // Nothing is stored, so the key list stays empty after an add, and removing answers the same
  // status whether or not the key was ever added.
  int AddAdditionalOperation(int32_t) override { return 1; }
  int RemoveAdditionalOperation(int32_t) override { return 1; }
  // Answers false for any key, including keys that do not exist, whereas the getters below report
  // status 1 for them.
  bool IsAdditionalOperationFixed(int32_t) const override { return {}; }
  int GetAdditionalOperationCost(int32_t, double&) const override { return 1; }
  int GetAdditionalOperationTime(int32_t, double&) const override { return 1; }
  int GetAdditionalOperationFormula(int32_t, CString&) const override { return 1; }
  int IsAdditionalOperationCostOverridden(int32_t, bool&) const override { return 1; }
  int IsAdditionalOperationTimeOverridden(int32_t, bool&) const override { return 1; }
  int SetAdditionalOperationCost(int32_t, double) override { return 1; }
  int SetAdditionalOperationTime(int32_t, double) override { return 1; }
  int SelectAdditionalOperationRow(int32_t, int32_t) override { return 1; }
};

}  // namespace Weldment::machiningtest
