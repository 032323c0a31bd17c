// A setup the user enters on a body by name with a value. Made, copied and freed by mvmLocalSetupFactory
// (kind LocalSetup); the body takes it out of its setup groups before freeing it.
#pragma once

#include <cstdint>

#include "mvcSetupCostInterface.h"

#include "base/CString.h"

namespace Weldment {

class mvmLocalSetupCost : public mvcSetupCostInterface, public SetupCostBaseInterface {
 public:
  explicit mvmLocalSetupCost(const CString& name);
  // The copy keeps the prototype's name; the name argument of a clone is not used.
  mvmLocalSetupCost(const mvmLocalSetupCost& prototype, const CString& name);
  mvmLocalSetupCost& operator=(const mvmLocalSetupCost&) = delete;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  mvcSetupCostTypeEnum GetType() const override { return mvcSetupCostTypeEnum::LocalSetup; }
  mvuVec3d GetDirection() const override { return mvuVec3d(0.0, 0.0, 0.0); }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return m_name; }
  // The value itself; a negative value is stored as 0.
  void SetUserCost(double cost) override { m_value = cost < 0.0 ? 0.0 : cost; }
  bool HasUserCost() const override { return false; }
  double GetCost() const override { return m_value; }
  void Select(bool, bool) override {}
  bool Update() override { return true; }
  void SetName(const CString& name) override { m_name = name; }
  CString GetCostText() const override;
  int32_t GetSourceId() const override { return 0; }
  double GetTime() const override { return 0.0; }
  CString GetSourceName() override { return m_name; }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return m_groupName; }
  void SetGroupName(const CString& name) override { m_groupName = name; }
  int32_t GetMachineId() const override { return 0; }
  void SetMachineId(int32_t) override {}
  bool IsUserDefined() const override { return false; }

 private:
  CString m_name;
  double m_value = 0.0;
  CString m_groupName;
};

}  // namespace Weldment
