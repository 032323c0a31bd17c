// A setup cost of a configuration taken from a setup-only row of its multibody template, spread over the
// lot or the total quantity as the row says. Made, copied and freed by TemplateSetupFactory (kind
// TemplateSetup); the configuration drops it when its row has left the template.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvcSetupCostInterface.h"

#include "base/CString.h"

namespace Weldment {

class ConfigInterface;

class MRV_EXPORT_CLASS TemplateSetupCost : public mvcSetupCostInterface, public SetupCostBaseInterface {
 public:
  TemplateSetupCost(int32_t setupId, ConfigInterface* owner);
  // Row, user cost, cost, cost text and comment of the source, bound to the owner; the row id argument is
  // not used. The name stays empty until the next calculation reads it from the row.
  TemplateSetupCost(const TemplateSetupCost& source, int32_t setupId, ConfigInterface* owner);
  TemplateSetupCost& operator=(const TemplateSetupCost&) = delete;

  // Record: row id, user cost, cost, name, cost text, comment (the group name; from version 7).
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  mvcSetupCostTypeEnum GetType() const override { return mvcSetupCostTypeEnum::TemplateSetup; }
  mvuVec3d GetDirection() const override { return mvuVec3d(0.0, 0.0, 0.0); }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return m_name; }
  void SetUserCost(double cost) override { m_userCost = cost; }
  bool HasUserCost() const override { return m_userCost >= 0.0; }
  double GetCost() const override { return m_userCost >= 0.0 ? m_userCost : m_cost; }
  void Select(bool, bool) override {}
  // False, changing nothing, when the owner's template has no setup row of the id.
  bool Update() override;
  void SetName(const CString&) override {}
  CString GetCostText() const override { return m_costText; }
  int32_t GetSourceId() const override { return m_setupId; }
  double GetTime() const override { return 0.0; }
  CString GetSourceName() override { return CString(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return m_comment; }
  void SetGroupName(const CString& name) override { m_comment = name; }
  int32_t GetMachineId() const override { return 0; }
  void SetMachineId(int32_t) override {}
  bool IsUserDefined() const override { return false; }

 private:
  int32_t m_setupId;
  double m_userCost = -1.0;
  double m_cost = 0.0;
  CString m_name;
  CString m_costText;
  CString m_comment;
  ConfigInterface* m_owner;
};

}  // namespace Weldment
