// A bar or member cut to length at one end: the cut's length and area give the mean thickness of the cut
// section, which picks a feed factor; with the surface speed of the template's end-cut row for the
// material this gives a cutting time, priced at the end-cut machine's rates or the body's shop rate. The
// cut is either recognised by the host (a weldment end cut) or a stock side the user costs as an end cut
// instead of facing it. One setup, for its end-cut machine.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "FacingManagerInterface.h"
#include "MachiningBodyInterface.h"
#include "mvmFeatureInterface.h"
#include "mvmMachinedFeature.h"
#include "mvmSetupCostAdaptor.h"
#include "mvmSetupCostFactories.h"
#include "mvuVec3d.h"

#include "base/CString.h"
#include "host/MachiningInterfaces.h"

namespace Weldment {

// What a stock-side end cut asks of its body beyond MachiningBodyInterface; found by dynamic_cast.
// Without it a stock-side end cut has no measures and no faces.
class MRV_EXPORT_CLASS mvmEndCutBodyInterface {
 public:
  virtual ~mvmEndCutBodyInterface() = default;
  // The largest extent and the area of the stock face of `side` and the side's part faces, from the
  // facing feature of that side; both measures -1.0 when the body has none.
  virtual void GetSideMeasures(int32_t side, double& extent, double& area, FacingFaceList& faces) = 0;
};

using mvmEndCutFeatureBase = mvmMachinedFeature<MVInternalLib::IWeldmentEndCutFeature, mvmEndCutFeatureInterface>;
using mvmEndCutSetups =
    mvmSetupCostAdaptor<mvmEndCutFeatureInterface, mvmEndCutFeatSetupFactory, mvcSetupCostTypeEnum::EndCutSetup>;

class MRV_EXPORT_CLASS mvmEndCutFeature : public mvmEndCutFeatureBase, public mvmEndCutSetups {
 public:
  mvmEndCutFeature(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id);
  // The copy for another body: every value and the setups (cloned); the side faces start empty.
  mvmEndCutFeature(const mvmEndCutFeature& source, MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper);
  ~mvmEndCutFeature() override;
  mvmEndCutFeature(const mvmEndCutFeature&) = delete;
  mvmEndCutFeature& operator=(const mvmEndCutFeature&) = delete;

  // Registers the end cut with mvmEndCutFeatureFactory under key 17; done once at load time.
  static bool Register();

  // mvmFeatureInterface
  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::EndCut; }
  MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return cutName; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return stockSideCut || hostFeature ? 1 : 0; }
  double GetCost() const override;
  double GetSetupTime() const override;
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override;
  void GetSetupMachineIds(std::vector<int32_t>& ids) const override;
  void Select(bool, bool) override { SelectInHost(); }
  void Reset(int32_t flags) override { ResetOverrides(flags); }
  void RefreshFromTemplate() override { Recalculate(); }
  int32_t GetEndCutMachineId() const override { return machineId; }
  // What the costing tree's end-cut rows ask.
  void SetFeatureName(const CString& name) override { SetName(name); }
  void SelectInModel(bool) override { SelectInHost(); }
  void SetCostOverride(double cost) override { SetCost(cost); }
  bool HasCostOverride() const override { return IsCostOverridden(); }
  CString GetMachineNameText() const override { return machineName; }
  CString GetFormulaDescription() const override { return formulaText; }
  double GetSpeedFactor() const override { return feedFactor; }
  double GetCutAmount() const override { return cutLength; }
  void SetMachineId(int32_t id) override { SetPreferredMachine(id); }
  bool IsMadeFromFace() const override { return stockSideCut; }
  bool HasCutGeometry() const override { return HasGeometry(); }

  // mvuSerializableInterface
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  const CString& SetName(const CString& name) {
    cutName = name;
    return cutName;
  }
  void SetCost(double value);
  bool IsCostOverridden() const { return costOverride > -1.0; }
  void SetTime(double value);
  double GetTime() const override { return timeOverride >= 0.0 ? timeOverride : time; }
  bool IsTimeOverridden() const { return timeOverride >= 0.0; }
  const CString& GetMachineName() const { return machineName; }
  void SetIncluded(bool value) override;
  bool IsIncluded() const override { return included; }
  bool IsIncludedInCosting() const override { return included; }
  // Reads the cut's measures again; false when the host feature is gone.
  bool RebindHostFeature();
  bool RebindHost() override { return RebindHostFeature(); }
  const CString& GetFormulaText() const { return formulaText; }
  double GetFeedFactor() const { return feedFactor; }
  double GetCutLength() const { return cutLength; }
  double GetCutArea() const { return cutArea; }
  int32_t GetMachineId() const { return machineId; }
  int32_t GetPreferredMachineId() const { return preferredMachineId; }
  void SetPreferredMachine(int32_t id) { preferredMachineId = id; }
  void Recalculate();
  // flags: 2 keeps the user cost, 4 the user time.
  void ResetOverrides(int32_t flags);
  void SelectInHost();
  bool IsCostMissing() const override { return costMissing; }
  void SetStockSideCut(bool value) { stockSideCut = value; }
  bool IsStockSideCut() const { return stockSideCut; }
  bool HasGeometry() const { return !stockSideCut || !sideFaces.empty(); }

  // The factor of the cut section's mean thickness (area / length, in metres): thinner sections cut faster.
  static double FeedFactorOf(double area, double length);

 private:
  double ComputeFeedFactor() const { return FeedFactorOf(cutArea, cutLength); }
  int32_t MaterialId() const;
  // Machine + labour rate of the machine the user cost and time are derived at; nothing without a row.
  bool DerivationRate(double& rate) const;

  MachiningBodyInterface* body = nullptr;
  CString cutName;
  CString formulaText;
  CString machineName;
  int32_t machineId = 0;
  int32_t preferredMachineId = 0;
  double cost = 0.0;
  double costOverride = -1.0;
  double cutLength = 0.0;
  double cutArea = 0.0;
  double feedFactor = 0.0;
  double time = 0.0;
  double timeOverride = -1.0;
  mvuVec3d direction;
  bool costMissing = false;
  bool included = true;
  bool stockSideCut = false;
  FacingFaceList sideFaces;
};

}  // namespace Weldment
