// The setup of a library feature: the setup cost of the template's library-feature row, spread over the
// lot or the total quantity by the row's setup distribution. A feature priced from the costing defaults
// has no setup value of its own.
#pragma once

#include "mvmFeatureSetupBase.h"

namespace Weldment {

class mvmLibraryFeatureSetupCost
    : public mvmFeatureSetupBase<mvmLibFeatInterface, mvcSetupCostTypeEnum::LibraryFeatureSetup> {
 public:
  explicit mvmLibraryFeatureSetupCost(mvmLibFeatInterface& owner) : mvmFeatureSetupBase(owner) {}
  mvmLibraryFeatureSetupCost(const mvmLibraryFeatureSetupCost& source, mvmLibFeatInterface& owner);

  const CString& GetName() const override { return name; }
  void SetUserCost(double value) override { userCost = value < 0.0 ? -1.0 : value; }
  bool HasUserCost() const override { return userCost >= 0.0; }
  double GetCost() const override { return HasUserCost() ? userCost : costPerPart; }
  bool Update() override;
  // The setup value as money; 3 decimals for values of a cent or less.
  CString GetCostText() const override;
  int32_t GetSourceId() const override { return sourceId; }
  double GetTime() const override { return 0.0; }
  CString GetSourceName() override;
  int32_t GetMachineId() const override { return machineId; }
  void SetMachineId(int32_t id) override { machineId = id; }
  // name, setupValue, userCost, sourceId, [2] distribution, [2] costPerPart, holder, [4] machineId,
  // [7] groupName.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

 private:
  double setupValue = 0.0;
  double userCost = -1.0;
  int32_t distribution = 2;
  double costPerPart = 0.0;
  CString name;
  int32_t sourceId = 0;
  int32_t machineId = 0;
};

}  // namespace Weldment
