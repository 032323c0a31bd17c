// The setups that re-orient the part on a machine for one feature: priced from the orientation time of
// the setup's machine at its machine and labour rates. Groove, end-profile, face and chamfer setups take
// a user cost and show the calculation; hole, milling and volume setups do not, and show the cost alone.
#pragma once

#include "MachiningTexts.h"
#include "mvmFeatureSetupBase.h"

namespace Weldment {

template <class Feature, mvcSetupCostTypeEnum kind>
class mvmOrientationSetup : public mvmFeatureSetupBase<Feature, kind> {
  using Base = mvmFeatureSetupBase<Feature, kind>;

 public:
  explicit mvmOrientationSetup(Feature& owner) : Base(owner) {}
  mvmOrientationSetup(const mvmOrientationSetup& source, Feature& owner)
      : Base(source, owner),
        sourceId(source.sourceId),
        cost(source.cost),
        userCost(source.userCost),
        costText(source.costText),
        machineId(source.machineId),
        time(source.time) {}

  void SetUserCost(double value) override {
    if (TakesUserCost()) userCost = value < 0.0 ? -1.0 : value;
  }
  bool HasUserCost() const override { return TakesUserCost() && userCost >= 0.0; }
  double GetCost() const override { return HasUserCost() ? userCost : cost; }
  bool Update() override;
  CString GetCostText() const override { return costText; }
  int32_t GetSourceId() const override { return sourceId; }
  double GetTime() const override { return time; }
  int32_t GetMachineId() const override { return machineId; }
  void SetMachineId(int32_t id) override { machineId = id; }

 protected:
  // Groove, end profile, face and chamfer.
  virtual bool TakesUserCost() const { return true; }
  // The stored fields ahead of the holder text; the tail (holder, machine, group) is shared.
  virtual void WriteHead(mvuStreamWriter& writer) = 0;
  virtual void ReadHead(mvuStreamReader& reader) = 0;
  // The chamfer notes the mill row of its chamfer when a user cost replaces the computed one.
  virtual void OnUserCostApplied() {}

 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

 protected:
  int32_t sourceId = 0;
  double cost = 0.0;
  double userCost = -1.0;
  CString costText;
  int32_t machineId = 0;
  double time = 0.0;
  // Where costText's money comes from; a copy starts afresh.
  MoneyText moneyText;
};

class GrooveFeatSetup : public mvmOrientationSetup<GrooveFeatureInterface, mvcSetupCostTypeEnum::TurnSetup> {
 public:
  using mvmOrientationSetup::mvmOrientationSetup;
  bool IsTurning() const override { return true; }

 protected:
  void WriteHead(mvuStreamWriter& writer) override;
  void ReadHead(mvuStreamReader& reader) override;
};

class mvmEndProfileFeatSetup
    : public mvmOrientationSetup<EndProfileFeatureInterface, mvcSetupCostTypeEnum::TurnSetup> {
 public:
  using mvmOrientationSetup::mvmOrientationSetup;
  bool IsTurning() const override { return true; }

 protected:
  void WriteHead(mvuStreamWriter& writer) override;
  void ReadHead(mvuStreamReader& reader) override;
};

class mvmFaceFeatSetup : public mvmOrientationSetup<mvmFaceFeatInterface, mvcSetupCostTypeEnum::FaceSetup> {
 public:
  using mvmOrientationSetup::mvmOrientationSetup;

 protected:
  void WriteHead(mvuStreamWriter& writer) override;
  void ReadHead(mvuStreamReader& reader) override;
};

class mvmChamferSetupCost : public mvmOrientationSetup<mvmChamferInterface, mvcSetupCostTypeEnum::ChamferSetup> {
 public:
  using mvmOrientationSetup::mvmOrientationSetup;

 protected:
  void WriteHead(mvuStreamWriter& writer) override;
  void ReadHead(mvuStreamReader& reader) override;
  void OnUserCostApplied() override { sourceId = feature->GetMillCostRowId(); }
};

class mvmHoleSetupCost : public mvmOrientationSetup<mvmHoleInterface, mvcSetupCostTypeEnum::HoleSetup> {
 public:
  // No time until the first Update.
  explicit mvmHoleSetupCost(mvmHoleInterface& owner) : mvmOrientationSetup(owner) { time = -1.0; }
  mvmHoleSetupCost(const mvmHoleSetupCost& source, mvmHoleInterface& owner) : mvmOrientationSetup(source, owner) {}
  bool IsTwoSided() const override { return feature->CanMachineFromBothEnds(); }

 protected:
  bool TakesUserCost() const override { return false; }
  void WriteHead(mvuStreamWriter& writer) override;
  void ReadHead(mvuStreamReader& reader) override;
};

namespace Machining {

class mvmMillSetupCost : public mvmOrientationSetup<mvmMillingFeatInterface, mvcSetupCostTypeEnum::MillSetup> {
 public:
  using mvmOrientationSetup::mvmOrientationSetup;
  bool IsTwoSided() const override { return feature->CanMachineFromBothSides(); }

 protected:
  bool TakesUserCost() const override { return false; }
  void WriteHead(mvuStreamWriter& writer) override;
  void ReadHead(mvuStreamReader& reader) override;
};

class mvmVolumeSetupCost : public mvmOrientationSetup<VolumeFeatureInterface, mvcSetupCostTypeEnum::VolumeSetup> {
 public:
  explicit mvmVolumeSetupCost(VolumeFeatureInterface& owner) : mvmOrientationSetup(owner) {}
  // A clone starts outside every user group.
  mvmVolumeSetupCost(const mvmVolumeSetupCost& source, VolumeFeatureInterface& owner)
      : mvmOrientationSetup(source, owner) {
    groupName.Empty();
  }
  mvuVec3d GetDirection() const override { return mvuVec3d(); }
  // The body selects the volume feature by its name.
  void Select(bool append, bool continuing) override;

 protected:
  bool TakesUserCost() const override { return false; }
  void WriteHead(mvuStreamWriter& writer) override;
  void ReadHead(mvuStreamReader& reader) override;
};

}  // namespace Machining

}  // namespace Weldment
