// A setup cost the user enters on a configuration by name and amount. Made, copied and freed by
// LocalSetupFactory (kind LocalSetup); the configuration owns it until the user removes it.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvcSetupCostInterface.h"

#include "base/CString.h"

namespace Weldment {

class MRV_EXPORT_CLASS LocalSetupCost : public mvcSetupCostInterface, public SetupCostBaseInterface {
 public:
  explicit LocalSetupCost(const CString& name);
  // Name, comment and amount of the source; the name argument of a copy is not used.
  LocalSetupCost(const LocalSetupCost& source, const CString& name);
  LocalSetupCost& operator=(const LocalSetupCost&) = delete;

  // Record: name, amount, comment (the group name; from version 7).
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  mvcSetupCostTypeEnum GetType() const override { return mvcSetupCostTypeEnum::LocalSetup; }
  mvuVec3d GetDirection() const override { return mvuVec3d(0.0, 0.0, 0.0); }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return m_name; }
  // The amount itself, never negative: a negative (or not a number) entry is stored as 0.
  void SetUserCost(double cost) override { m_cost = cost >= 0.0 ? cost : 0.0; }
  bool HasUserCost() const override { return false; }
  double GetCost() const override { return m_cost; }
  void Select(bool, bool) override {}
  bool Update() override { return true; }
  void SetName(const CString& name) override { m_name = name; }
  // The amount as money, built at each call.
  CString GetCostText() const override;
  int32_t GetSourceId() const override { return 0; }
  double GetTime() const override { return 0.0; }
  CString GetSourceName() override { return CString(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return m_comment; }
  void SetGroupName(const CString& name) override { m_comment = name; }
  int32_t GetMachineId() const override { return 0; }
  void SetMachineId(int32_t) override {}
  bool IsUserDefined() const override { return false; }

 private:
  CString m_name;
  CString m_comment;
  double m_cost = 0.0;
};

}  // namespace Weldment
