// The setups of bends, fillets and hems of a machined body: the feature carries its own cost, so the
// setup costs only what the user types and answers Update by the feature's cost.
#pragma once

#include "mvmFeatureSetupBase.h"

namespace Weldment {

template <class Feature, mvcSetupCostTypeEnum kind, uint32_t sourceTextId>
class mvmValueOnlySetup : public mvmFeatureSetupBase<Feature, kind> {
  using Base = mvmFeatureSetupBase<Feature, kind>;

 public:
  explicit mvmValueOnlySetup(Feature& owner) : Base(owner) {}
  mvmValueOnlySetup(const mvmValueOnlySetup& source, Feature& owner)
      : Base(source, owner), time(source.time), userCost(source.userCost), name(source.name) {}

  mvuVec3d GetDirection() const override { return mvuVec3d(); }
  const CString& GetName() const override { return name; }
  void SetUserCost(double value) override { userCost = value < 0.0 ? -1.0 : value; }
  bool HasUserCost() const override { return userCost >= 0.0; }
  double GetCost() const override { return HasUserCost() ? userCost : 0.0; }
  bool Update() override {
    name = this->feature->GetName();
    return this->feature->GetCost() > 0.0;
  }
  CString GetCostText() const override {
    CString text;
    text.Format(u"%lf", userCost);
    return text;
  }
  int32_t GetSourceId() const override { return 0; }
  double GetTime() const override { return time >= 0.0 ? time : 0.0; }
  CString GetSourceName() override;
  int32_t GetMachineId() const override { return 0; }
  void SetMachineId(int32_t) override {}
  // name, userCost, time, groupName; archives before version 7 hold none of it.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

 protected:
  double time = -1.0;
  double userCost = -1.0;
  CString name;
};

class mvmBendSetupCost : public mvmValueOnlySetup<mvmFeatureInterface, mvcSetupCostTypeEnum::BendSetup, 3275> {
 public:
  using mvmValueOnlySetup::mvmValueOnlySetup;
};

class mvmHemSetupCost : public mvmValueOnlySetup<mvmFeatureInterface, mvcSetupCostTypeEnum::HemSetup, 3276> {
 public:
  using mvmValueOnlySetup::mvmValueOnlySetup;
};

class mvmFilletSetupCost : public mvmValueOnlySetup<mvmFilletInterface, mvcSetupCostTypeEnum::FilletSetup, 3128> {
 public:
  using mvmValueOnlySetup::mvmValueOnlySetup;
};

}  // namespace Weldment
