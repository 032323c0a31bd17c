// A setup-only row of a sheet-metal body's template (a custom operation row with a setup cost), spread
// over the lot or the order as the row says. Made, copied and freed by SheetMetal::TemplateSetupFactory
// (kind 10).
#pragma once

#include <cstdint>

#include "mvcSetupCostInterface.h"

#include "base/CString.h"

namespace Weldment {

class SheetMetalBodyInterface;

namespace SheetMetal {

class TemplateSetupCost : public mvcSetupCostInterface, public SetupCostBaseInterface {
 public:
  TemplateSetupCost(int32_t setupRowId, SheetMetalBodyInterface* body);
  // Row, costs, group and cost text of the source, bound to `body`; the name waits for the next update.
  TemplateSetupCost(const TemplateSetupCost& source, SheetMetalBodyInterface* body);
  TemplateSetupCost& operator=(const TemplateSetupCost&) = delete;

  static bool Register();

  // Record: row id, user cost, setup cost, name, cost text, group name (from version 7).
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  mvcSetupCostTypeEnum GetType() const override { return mvcSetupCostTypeEnum::TemplateSetup; }
  mvuVec3d GetDirection() const override { return mvuVec3d(0.0, 0.0, 0.0); }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return name; }
  void SetUserCost(double cost) override { userCost = cost; }
  bool HasUserCost() const override { return userCost >= 0.0; }
  double GetCost() const override { return HasUserCost() ? userCost : setupCost; }
  void Select(bool, bool) override {}
  bool Update() override { return Refresh(false); }
  void SetName(const CString&) override {}
  CString GetCostText() const override { return costText; }
  int32_t GetSourceId() const override { return setupRowId; }
  double GetTime() const override { return 0.0; }
  CString GetSourceName() override { return CString(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return groupName; }
  void SetGroupName(const CString& group) override { groupName = group; }
  int32_t GetMachineId() const override { return 0; }
  void SetMachineId(int32_t) override {}
  bool IsUserDefined() const override { return false; }

  // Reads the row again; with `alwaysIncludedOnly` a row the template no longer always includes counts as
  // gone. A gone row sets both costs to -1 and drops the user's value; answers whether the row was taken.
  bool Refresh(bool alwaysIncludedOnly);

 private:
  int32_t setupRowId;
  double userCost = -1.0;
  double setupCost = 0.0;
  CString name;
  CString groupName;
  CString costText;
  SheetMetalBodyInterface* body;
};

}  // namespace SheetMetal
}  // namespace Weldment
