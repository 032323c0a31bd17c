// The setup cost of a weld feature (setup kind 19), priced from the weld method row of a cosmetic weld
// or the fillet row of a fillet weld. Its weld feature makes, copies and deletes it; no setup factory
// does. Configurations reach it through mvcSetupCostInterface, for quotes at other quantities too.
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "mrvExport.h"
#include "mvcSetupCostInterface.h"

namespace Weldment {

class WeldFeatureInterface;

class MRV_EXPORT_CLASS WeldFeatureSetup : public mvcSetupCostInterface, public SetupCostBaseInterface {
 public:
  explicit WeldFeatureSetup(WeldFeatureInterface& feature);
  // Every field of the source, bound to the feature that owns the copy.
  WeldFeatureSetup(const WeldFeatureSetup& source, WeldFeatureInterface& feature);
  WeldFeatureSetup& operator=(const WeldFeatureSetup&) = delete;

  mvcSetupCostTypeEnum GetType() const override { return mvcSetupCostTypeEnum::WeldSetup; }
  mvuVec3d GetDirection() const override { return mvuVec3d(); }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return m_sourceName; }
  void SetUserCost(double cost) override { m_userCost = cost; }
  bool HasUserCost() const override { return m_userCost >= 0.0; }
  double GetCost() const override { return HasUserCost() ? m_userCost : m_cost; }
  void Select(bool append, bool continuing) override;
  bool Update() override { return Update(0); }
  // Quantity 0 prices the configuration's own quantities; another quantity spreads the setup over it
  // where the row's distribution makes the cost depend on it.
  bool Update(int32_t quantity);
  void SetName(const CString&) override {}
  CString GetCostText() const override { return m_costText; }
  int32_t GetSourceId() const override { return m_sourceId; }
  double GetTime() const override { return 0.0; }
  CString GetSourceName() override { return CString(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return m_groupName; }
  void SetGroupName(const CString& name) override { m_groupName = name; }
  int32_t GetMachineId() const override { return m_sourceId; }
  void SetMachineId(int32_t machineId) override { m_sourceId = machineId; }
  bool IsUserDefined() const override { return false; }

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // The setup cost at another quantity; the setup's own cost and texts stay as they were.
  double CostForQuantity(int32_t quantity);
  double GetCostForQuantity(int32_t quantity) override { return CostForQuantity(quantity); }
  // What the feature's reset leaves: no cost, no user cost, no group and no source row.
  void Clear();

 private:
  WeldFeatureInterface* m_feature;  // the owner
  double m_cost = 0.0;
  int32_t m_sourceId = 0;
  double m_userCost = -1.0;
  CString m_sourceName;
  CString m_costText;
  CString m_groupName;
};

}  // namespace Weldment
