// The setups of a cut machine: an end cut's end-cut machine and a cut path's cut operation. The time of
// the machine behind the feature's cut row is spread over the total quantity or the lot size as the
// machine's setup distribution says, and priced at its machine and labour rates.
#pragma once

#include "mvmFeatureSetupBase.h"

namespace Weldment {

class MachiningTemplateInterface;
struct mvmCutMachineInfo;

template <class Feature, mvcSetupCostTypeEnum kind>
class mvmCutMachineSetup : public mvmFeatureSetupBase<Feature, kind> {
  using Base = mvmFeatureSetupBase<Feature, kind>;

 public:
  explicit mvmCutMachineSetup(Feature& owner, int32_t source) : Base(owner), sourceId(source) {}
  mvmCutMachineSetup(const mvmCutMachineSetup& source, Feature& owner)
      : Base(source, owner),
        cost(source.cost),
        userCost(source.userCost),
        costText(source.costText),
        sourceId(source.sourceId),
        machineId(source.machineId),
        time(source.time) {}

  mvuVec3d GetDirection() const override { return mvuVec3d(); }
  void SetUserCost(double value) override { userCost = value < 0.0 ? -1.0 : value; }
  bool HasUserCost() const override { return userCost >= 0.0; }
  double GetCost() const override { return HasUserCost() ? userCost : cost; }
  bool Update() override;
  CString GetCostText() const override { return costText; }
  int32_t GetSourceId() const override { return sourceId; }
  double GetTime() const override { return time; }
  int32_t GetMachineId() const override { return machineId; }
  void SetMachineId(int32_t id) override { machineId = id; }
  // cost, userCost, costText, sourceId, [4] machineId, [7] groupName; the time comes back with Update.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

 protected:
  // The machine behind the row `sourceId` for the material, with its setup time in `minutes`.
  virtual std::unique_ptr<mvmCutMachineInfo> FindMachine(MachiningTemplateInterface& machiningTemplate,
                                                         int32_t materialId, double& minutes) = 0;

  double cost = 0.0;
  double userCost = -1.0;
  CString costText;
  int32_t sourceId = 0;
  int32_t machineId = 0;
  double time = 0.0;
};

class mvmEndCutFeatureSetup : public mvmCutMachineSetup<mvmEndCutFeatureInterface, mvcSetupCostTypeEnum::EndCutSetup> {
 public:
  // Priced from the end cut's end-cut machine.
  explicit mvmEndCutFeatureSetup(mvmEndCutFeatureInterface& owner)
      : mvmCutMachineSetup(owner, owner.GetEndCutMachineId()) {}
  mvmEndCutFeatureSetup(const mvmEndCutFeatureSetup& source, mvmEndCutFeatureInterface& owner)
      : mvmCutMachineSetup(source, owner) {}

 protected:
  std::unique_ptr<mvmCutMachineInfo> FindMachine(MachiningTemplateInterface& machiningTemplate, int32_t materialId,
                                                 double& minutes) override;
};

class mvmCutPathSetupCost : public mvmCutMachineSetup<mvmCutPathFeatInterface, mvcSetupCostTypeEnum::CutPathSetup> {
 public:
  // Priced from the cut path's cut-operation cost row.
  explicit mvmCutPathSetupCost(mvmCutPathFeatInterface& owner)
      : mvmCutMachineSetup(owner, owner.GetCutOperationCostRowId()) {}
  mvmCutPathSetupCost(const mvmCutPathSetupCost& source, mvmCutPathFeatInterface& owner)
      : mvmCutMachineSetup(source, owner) {}

 protected:
  std::unique_ptr<mvmCutMachineInfo> FindMachine(MachiningTemplateInterface& machiningTemplate, int32_t materialId,
                                                 double& minutes) override;
};

}  // namespace Weldment
