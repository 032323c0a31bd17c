// The setup that goes with a fixed bend, hem or library-feature cost of the costing options: valid while
// the options' switch for that cost is on. Made, copied and freed by CustomFeatureSetupFactory (kind 8).
#pragma once

#include <cstdint>

#include "WeldmentFactoryKeys.h"
#include "mvcSetupCostInterface.h"

#include "base/CString.h"

namespace Weldment {

class SheetMetalBodyInterface;

class CustomFeatureSetup : public mvcSetupCostInterface, public SetupCostBaseInterface {
 public:
  CustomFeatureSetup(mvcCustomSetupTypeEnum type, SheetMetalBodyInterface* body);
  // The body, both costs and the group of the source, under the kind given; the name waits for the next
  // update.
  CustomFeatureSetup(const CustomFeatureSetup& source, mvcCustomSetupTypeEnum type);
  CustomFeatureSetup& operator=(const CustomFeatureSetup&) = delete;

  static bool Register();

  // Record: setup cost, user cost, name, custom kind, group name.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  mvcSetupCostTypeEnum GetType() const override { return mvcSetupCostTypeEnum::SheetMetalFeatureSetup; }
  mvuVec3d GetDirection() const override { return mvuVec3d(0.0, 0.0, 0.0); }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return name; }
  void SetUserCost(double cost) override { userCost = cost; }
  bool HasUserCost() const override { return userCost >= 0.0; }
  double GetCost() const override;
  void Select(bool, bool) override {}
  // False while the options' switch of this kind is off.
  bool Update() override;
  void SetName(const CString&) override {}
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

  mvcCustomSetupTypeEnum GetCustomSetupType() const { return static_cast<mvcCustomSetupTypeEnum>(customSetupType); }

 private:
  SheetMetalBodyInterface* body;
  double setupCost = 0.0;
  double userCost = -1.0;
  CString name;
  int32_t customSetupType;
  CString groupName;
};

}  // namespace Weldment
