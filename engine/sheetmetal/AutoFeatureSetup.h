// The setup of a template operation that a sheet-metal body's bends, hems, punches or cut paths use: the
// operation's setup cost (template of costs) or its machine's setup time at the machine and labour rates
// (template of machines). Made, copied and freed by AutoFeatureSetupFactory (kind 8).
#pragma once

#include <cstdint>

#include "mvcSetupCostInterface.h"

#include "base/CString.h"

namespace Weldment {

class SheetMetalBodyInterface;

class AutoFeatureSetup : public mvcSetupCostInterface, public SetupCostBaseInterface {
 public:
  AutoFeatureSetup(int32_t operationId, SheetMetalBodyInterface* body);
  // Every value and the body of the source; the name waits for the next update.
  explicit AutoFeatureSetup(const AutoFeatureSetup& source);
  AutoFeatureSetup& operator=(const AutoFeatureSetup&) = delete;

  static bool Register();

  // Record: setup cost, user cost, operation id, name, group name, setup time.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  mvcSetupCostTypeEnum GetType() const override { return mvcSetupCostTypeEnum::SheetMetalFeatureSetup; }
  mvuVec3d GetDirection() const override { return mvuVec3d(0.0, 0.0, 0.0); }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return name; }
  void SetUserCost(double cost) override { userCost = cost; }
  bool HasUserCost() const override { return userCost >= 0.0; }
  // Per part: the user's value, or the setup cost spread over the lot (a machine's cutting setup is
  // already per part).
  double GetCost() const override;
  void Select(bool, bool) override {}
  bool Update() override { return Compute(0); }
  void SetName(const CString&) override {}
  CString GetCostText() const override;
  int32_t GetSourceId() const override { return operationId; }
  double GetTime() const override { return setupTime; }
  CString GetSourceName() override { return CString(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return groupName; }
  void SetGroupName(const CString& group) override { groupName = group; }
  int32_t GetMachineId() const override { return 0; }
  void SetMachineId(int32_t) override {}
  bool IsUserDefined() const override { return false; }

  // Computes for an order of `quantity` parts (0: the body's own quantities); answers whether the
  // operation has a positive setup cost.
  bool Compute(int32_t quantity);
  // The cost per part for another order quantity (the user's cost while one is entered); the stored
  // results stay as they were.
  double GetCostForQuantity(int32_t quantity) override;
  double GetSetupCost() const { return setupCost; }

 private:
  void TakeName(const CString& sourceName);

  SheetMetalBodyInterface* body;
  double setupCost = 0.0;
  double setupTime = 0.0;
  double userCost = -1.0;
  int32_t operationId;
  CString name;
  CString groupName;
};

}  // namespace Weldment
