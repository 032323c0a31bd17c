// What every machining operation shares: one pass of one tool kind over a machined feature, priced from
// a cost row of the body's machining template. The cost and time with their user overrides, the hourly
// rate and cost rule, the calculation text, the conversion of row values between template units and
// metres, the chosen and user-chosen rows, the machine restriction and the shape of the row choice. The
// operation classes fill in their queries and their own record layout.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "mrvExport.h"
#include "mvmFormulaText.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"

namespace Weldment {

class MachiningBodyInterface;
class MachiningTemplateInterface;
class mvmFeatureInterface;
class mvmTurnMachineCostInfo;
class mvmMillMachineCostInfo;
class mvmDrillMachineCostInfo;
struct mvmMachineInfo;

// A removal rate at or below this is no rate: the row cannot time the pass.
constexpr double kMinRemovalRate = 1e-8;

class MRV_EXPORT_CLASS mvmOperationBase : public mvuSerializableInterface {
 public:
  explicit mvmOperationBase(mvmFeatureInterface* owner) : feature(owner) {}
  mvmOperationBase(const mvmOperationBase&) = default;
  mvmOperationBase& operator=(const mvmOperationBase&) = default;
  ~mvmOperationBase() override = default;

  // The user's value when 0 or more, else the computed one.
  double GetEffectiveCost() const { return userCost >= 0.0 ? userCost : cost; }
  double GetEffectiveTime() const { return userTime >= 0.0 ? userTime : time; }

  // Called right after the owner stored a new userTime (userCost) to derive the other override, always at
  // the machine's own rates. 0 gives 0, a negative value clears, a missing template, row or machine leaves
  // the other value as it was.
  void UpdateUserCostFromTime();
  void UpdateUserTimeFromCost();

  // A length in metres in the template's unit (units 0 inch, 1 millimetre); 0 for other units or without
  // template info.
  double ToTemplateUnits(double metres) const;

  // Converts a row's values to metres (speed S as a length too): units 0 from inches; units 1 lengths from
  // millimetres and S unchanged; other units take the lengths unchanged and leave S alone. False, with
  // nothing loaded, without template info.
  bool LoadRowValues(const mvmTurnMachineCostInfo& row, double& S, double& Fr, double& depth, double& H,
                     double& r) const;
  bool LoadRowValues(const mvmMillMachineCostInfo& row, double& S, double& Fr, double& depth, double& D, double& r,
                     double& toolEngagement) const;
  bool LoadRowValues(const mvmDrillMachineCostInfo& row, double& S, double& Fr, double& D) const;

  // The machines a search may use: machineId alone while machineChanged or machineFixed is set (consuming
  // machineChanged), else the body's list; empty means no machine restricts the search.
  std::vector<int32_t> GetCandidateMachines();

  // The shop rate when the body applies it, else machine_cost + labor_cost of the machine.
  double GetHourlyRate(const mvmMachineInfo& machine) const;
  // Prices the effective time (cost = t / 60 * rate, 0 for a rate of 1e-8 or less) and renders the text:
  // the user cost as currency when entered, else the time-cost formula unless the template is a protected
  // copy.
  void ApplyCostRule(const mvmMachineInfo& machine);

  // time = volume / rate. A rate of kMinRemovalRate or less (a zero feed, speed, depth or diameter, or a
  // max_rpm of 0) cannot time the pass: time stays 0 and the answer is false, so the caller reports no
  // valid row instead of an infinite time.
  bool SetTimeFromRemovalRate(double volume, double rate);

  MachiningBodyInterface* GetBody() const;
  std::shared_ptr<MachiningTemplateInterface> GetTemplate() const;
  // The body's stock material id, which keys every cost-row query; 0 without one.
  int32_t GetMaterialId() const;

  double cost = 0.0;
  double userCost = -1.0;
  double time = 0.0;
  double userTime = -1.0;
  int32_t costRowId = 0;
  int32_t userCostRowId = 0;
  mvmFormulaText formulaText;
  mvmFeatureInterface* feature = nullptr;  // the owner; outlives the operation
  int32_t machineId = 0;
  bool machineChanged = false;
  bool machineFixed = false;

 protected:
  // As the public forms, with the body's template the caller already holds: a pass asks for it once.
  double ToTemplateUnits(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate, double metres) const;
  bool LoadRowValues(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate,
                     const mvmMillMachineCostInfo& row, double& S, double& Fr, double& depth, double& D, double& r,
                     double& toolEngagement) const;
  void ApplyCostRule(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate,
                     const mvmMachineInfo& machine);

  // The class's cost table: reads row `rowId` for the material into the class's found row and answers its
  // machine id; nothing when the row is missing.
  virtual std::optional<int32_t> ReadRow(MachiningTemplateInterface& machiningTemplate, int32_t rowId,
                                         int32_t materialId) = 0;
  // The template rules that may choose the row instead of the search; true, with the found row set, when
  // one did.
  virtual bool ApplyTemplateRules(const std::vector<int32_t>& /*machines*/) { return false; }
  // The class's searches over the candidate machines; true with the found row set.
  virtual bool SearchRow(MachiningTemplateInterface& machiningTemplate, const std::vector<int32_t>& machines,
                         int32_t materialId) = 0;
  // Takes the found row: copies it to costRow, loads its values and sets costRowId.
  virtual void TakeFoundRow() = 0;

  // The row choice every class shares: a kept user row, else the stored row, else rules or the search.
  // Answers whether a row was taken.
  bool SelectCostRowShape();

 private:
  std::optional<double> MachineRateOfRow();
};

// The turning, milling, facing and volume passes: a surface finish, a cached removed volume and a valid
// flag for a loaded row.
class MRV_EXPORT_CLASS mvmPassOperationBase : public mvmOperationBase {
 public:
  using mvmOperationBase::mvmOperationBase;

  // Chooses the row and loads its values; valid tells whether it found one.
  void SelectCostRow() { valid = SelectCostRowShape(); }

  bool valid = false;
  int32_t surfaceFinish = 1;
  double removedVolume = 0.0;
  bool volumeDirty = true;
  double userFinishingOffset = -1.0;  // template length units; -1 none
};

}  // namespace Weldment
