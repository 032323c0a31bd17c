// A setup cost the user entered by name on a sheet-metal body; the same record as the machined body's.
// Made, copied and freed by SheetMetal::LocalSetupFactory (kind 7).
#pragma once

#include "mvcSetupCostInterface.h"

#include "base/CString.h"

namespace Weldment {
namespace SheetMetal {

class LocalSetupCost : public mvcSetupCostInterface, public SetupCostBaseInterface {
 public:
  explicit LocalSetupCost(const CString& name);
  LocalSetupCost(const LocalSetupCost& source) = default;
  LocalSetupCost& operator=(const LocalSetupCost&) = delete;

  static bool Register();

  // Record: name, cost, group name (from version 7).
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  mvcSetupCostTypeEnum GetType() const override { return mvcSetupCostTypeEnum::LocalSetup; }
  mvuVec3d GetDirection() const override { return mvuVec3d(0.0, 0.0, 0.0); }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return name; }
  // The user's value is the cost itself; a negative one is stored as 0.
  void SetUserCost(double value) override { cost = value < 0.0 ? 0.0 : value; }
  bool HasUserCost() const override { return false; }
  double GetCost() const override { return cost; }
  void Select(bool, bool) override {}
  bool Update() override { return true; }
  void SetName(const CString& newName) override { name = newName; }
  CString GetCostText() const override;
  int32_t GetSourceId() const override { return 0; }
  double GetTime() const override { return 0.0; }
  CString GetSourceName() override { return CString(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return groupName; }
  void SetGroupName(const CString& group) override { groupName = group; }
  int32_t GetMachineId() const override { return 0; }
  void SetMachineId(int32_t) override {}
  bool IsUserDefined() const override { return false; }

 private:
  CString name;
  double cost = 0.0;
  CString groupName;
};

}  // namespace SheetMetal
}  // namespace Weldment
