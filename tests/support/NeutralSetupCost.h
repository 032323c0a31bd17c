// A setup, neutral: a hole setup on one machine facing one direction, named and grouped as set, with no cost,
// no time and nothing to update. The setup doubles of the engine tests and the benchmarks derive from it.
#pragma once

#include <cstdint>

#include "mvcSetupCostInterface.h"

class NeutralSetupCost : public Weldment::mvcSetupCostInterface {
 public:
  int32_t machineId = 0;
  mvuVec3d direction;
  bool twoSided = false;
  CString name = u"Setup";
  CString groupName;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  Weldment::mvcSetupCostTypeEnum GetType() const override { return Weldment::mvcSetupCostTypeEnum::HoleSetup; }
  mvuVec3d GetDirection() const override { return direction; }
  bool IsTwoSided() const override { return twoSided; }
  const CString& GetName() const override { return name; }
  void SetUserCost(double) override {}
  bool HasUserCost() const override { return false; }
  double GetCost() const override { return 0.0; }
  void Select(bool, bool) override {}
  bool Update() override { return false; }
  void SetName(const CString&) override {}
  CString GetCostText() const override { return CString(); }
  int32_t GetSourceId() const override { return 0; }
  double GetTime() const override { return 0.0; }
  CString GetSourceName() override { return CString(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return groupName; }
  void SetGroupName(const CString& group) override { groupName = group; }
  int32_t GetMachineId() const override { return machineId; }
  void SetMachineId(int32_t id) override { machineId = id; }
  bool IsUserDefined() const override { return false; }
};
