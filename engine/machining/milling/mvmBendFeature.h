// A sheet-metal bend of a part costed as a machined body: its cost is the fixed bend cost of the costing
// options when they switch it on (with one setup for the bend machine), else nothing, unless the user
// enters one.
#pragma once

#include "mvmFormedFeature.h"
#include "mvmSetupCostFactories.h"

namespace Weldment {

using mvmBendFeatureBase =
    mvmFormedFeature<mvmBendFeatureSetupFactory, mvcSetupCostTypeEnum::BendSetup, mvmFeatureTypeEnum::MachinedBend, 3275>;

class MRV_EXPORT_CLASS mvmBendFeature : public mvmBendFeatureBase {
 public:
  // The machine id the setup of the fixed bend cost goes under.
  static constexpr int32_t kBendMachineId = 1000;

  mvmBendFeature(MachiningBodyInterface* owner, MorvaneFeatureManager* manager, FeatureCounter* counter,
                 IDispatch* feature)
      : mvmBendFeatureBase(owner, manager, counter, feature) {}
  mvmBendFeature(const mvmBendFeature& source, MachiningBodyInterface* owner)
      : mvmBendFeatureBase(source, owner), cost(source.cost) {}

  // Registers the bend with FeatureFactory under key 14; done once at load time.
  static bool Register();

  double GetCost() const override { return IsCostOverridden() ? costOverride : cost; }
  void GetSetupMachineIds(std::vector<int32_t>& ids) const override;
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  bool UsesFixedBendCost() const { return usesOptionsCost; }
  bool RebindHostFeature() {
    CComPtr<Morvhost::IFeature> resolved;
    return RebindByReference(resolved);
  }
  bool ReclaimHostFeature() override { return RebindHostFeature(); }
  void Recalculate();
  void ResetOverrides(int32_t flags) override;

 private:
  double cost = 0.0;
};

}  // namespace Weldment
