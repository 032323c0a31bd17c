// A setup of a body taken from a setup-cost row of its costing template; the row's value is spread over
// the lot or the total quantity as the row says. Made, copied and freed by mvmTemplateSetupFactory (kind
// TemplateSetup); the body takes it out of its setup groups before freeing it.
#pragma once

#include <cstdint>

#include "mvcSetupCostInterface.h"

#include "base/CString.h"

namespace Weldment {

class MachiningBodyInterface;
struct SetupCostInfo;

class mvmTemplateSetupCost : public mvcSetupCostInterface, public SetupCostBaseInterface {
 public:
  mvmTemplateSetupCost(int32_t rowId, MachiningBodyInterface* body);
  // Copies the prototype's row, values and texts and binds to the body; the row id argument is not used.
  // The next Update reads the row from the new body's template.
  mvmTemplateSetupCost(const mvmTemplateSetupCost& prototype, int32_t rowId, MachiningBodyInterface* body);
  mvmTemplateSetupCost& operator=(const mvmTemplateSetupCost&) = delete;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  mvcSetupCostTypeEnum GetType() const override { return mvcSetupCostTypeEnum::TemplateSetup; }
  mvuVec3d GetDirection() const override { return mvuVec3d(0.0, 0.0, 0.0); }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return m_name; }
  void SetUserCost(double cost) override { m_userCost = cost; }
  bool HasUserCost() const override { return m_userCost >= 0.0; }
  // -1 after the row went missing (no user cost remains then).
  double GetCost() const override { return m_userCost >= 0.0 ? m_userCost : m_cost; }
  void Select(bool, bool) override {}
  bool Update() override { return Update(false); }
  // With requireAlwaysInclude a row that is not always included counts as missing. A missing row sets
  // the cost to -1, drops the user cost and answers false: the body then drops the setup.
  bool Update(bool requireAlwaysInclude);
  void SetName(const CString&) override {}
  CString GetCostText() const override { return m_costText; }
  int32_t GetSourceId() const override { return m_sourceId; }
  double GetTime() const override { return 0.0; }
  // The row's name in the body's template now; empty without the template or the row.
  CString GetSourceName() override;
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return m_groupName; }
  void SetGroupName(const CString& name) override { m_groupName = name; }
  int32_t GetMachineId() const override { return 0; }
  void SetMachineId(int32_t) override {}
  bool IsUserDefined() const override { return false; }

  MachiningBodyInterface* GetBody() const { return m_body; }

 private:
  CString CalculationText(const SetupCostInfo& row, int32_t lotSize, int32_t totalQuantity) const;

  int32_t m_sourceId;
  double m_cost = 0.0;
  double m_userCost = -1.0;
  CString m_name;
  CString m_costText;
  MachiningBodyInterface* m_body;
  CString m_groupName;
};

}  // namespace Weldment
