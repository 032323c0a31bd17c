// The turning passes of a turned feature: one pass of a turning tool over an end profile or a groove,
// priced from a row of the template's TurnOperationCost table for the body's stock material, the pass's
// tool type and its surface finish. Both classes share their record; they differ in the removal rate,
// the query size and what they do when their stored row has gone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "mvmOperationBase.h"
#include "mvmTurnMachineCostInfo.h"

namespace Weldment {

class EndProfileFeatureInterface;
class GrooveFeatureInterface;
class mvmPassVolumeInterface;

// What the two turning passes share: the row values in metres, the row copy, the machine's rates of the
// last time computation and the stored record.
class MRV_EXPORT_CLASS mvmTurningOperationBase : public mvmPassOperationBase {
 public:
  mvmTurningOperationBase(mvmFeatureInterface* owner, mvmPassVolumeInterface* volumes, int32_t tool, int32_t finish);
  mvmTurningOperationBase(const mvmTurningOperationBase& source);
  mvmTurningOperationBase& operator=(const mvmTurningOperationBase& source);

  // 0 when priced; 1 without a valid row, without the row's machine or when the row cannot time the pass
  // (a zero feed, speed, depth or height): cost and time then stay 0.
  int CalculateTime();
  // Chooses the pass's row (the class's own choice).
  virtual void Prepare() = 0;
  // Prices the pass and notes in `calculated` whether it could; true when it could not.
  bool Calculate() {
    calculated = CalculateTime() == 0;
    return !calculated;
  }

  // The removed volume divided by this is the time in minutes.
  virtual double GetRemovalRate() const = 0;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  int32_t toolType = 0;
  // The passes the host counts for the pass's layer; not stored.
  int32_t passCount = 1;
  // The last Calculate priced the pass; not stored.
  bool calculated = false;
  double S = 0.0;
  double Fr = 0.0;
  double depth = 0.0;
  double H = 0.0;
  double r = 0.0;
  mvmTurnMachineCostInfo costRow;
  double machineCostRate = 0.0;
  double laborCostRate = 0.0;

 protected:
  // The copy of a pass for another feature.
  void SetVolumes(mvmFeatureInterface* owner, mvmPassVolumeInterface* volumes) {
    feature = owner;
    m_volumes = volumes;
  }
  std::optional<int32_t> ReadRow(MachiningTemplateInterface& machiningTemplate, int32_t rowId,
                                 int32_t materialId) override;
  bool SearchRow(MachiningTemplateInterface& machiningTemplate, const std::vector<int32_t>& machines,
                 int32_t materialId) override;
  void TakeFoundRow() override;
  // The H the searches look for, in template units.
  virtual double GetQueryDiameter() = 0;
  // Resets cost, time, the row id and the text before a row choice.
  void ClearForRowChoice();

  std::unique_ptr<mvmTurnMachineCostInfo> foundRow;

 private:
  mvmPassVolumeInterface* m_volumes;
};

class MRV_EXPORT_CLASS EndProfileOperation : public mvmTurningOperationBase {
 public:
  EndProfileOperation(EndProfileFeatureInterface* owner, int32_t tool, int32_t finish);

  // A stored row gone from the template falls back to the rules and the search, keeping the user's row.
  // Template errors reach the caller.
  void SelectCostRow();
  void Prepare() override { SelectCostRow(); }
  double GetRemovalRate() const override { return Fr * S * depth; }
  void SetOwner(EndProfileFeatureInterface* owner);

 protected:
  bool ApplyTemplateRules(const std::vector<int32_t>& machines) override;
  double GetQueryDiameter() override;

 private:
  EndProfileFeatureInterface* m_profile;
};

class MRV_EXPORT_CLASS GrooveOperation : public mvmTurningOperationBase {
 public:
  GrooveOperation(GrooveFeatureInterface* owner, int32_t tool, int32_t finish);

  // A stored row gone from the template clears both row ids and takes the material's row; template errors
  // leave the row found so far (none: not valid).
  void SelectCostRow();
  void Prepare() override { SelectCostRow(); }
  double GetRemovalRate() const override { return Fr * 0.5 * S * H; }
  void SetOwner(GrooveFeatureInterface* owner);

 protected:
  bool ApplyTemplateRules(const std::vector<int32_t>& machines) override;
  double GetQueryDiameter() override;

 private:
  GrooveFeatureInterface* m_groove;
};

}  // namespace Weldment
