// The sheet-metal hems of one host feature of a part costed as a machined body: the number of hems times a
// unit cost, the user's per hem or the custom hem cost of the costing options (with one setup for the
// hem machine), else nothing.
#pragma once

#include "mvmFormedFeature.h"
#include "mvmSetupCostFactories.h"

namespace Weldment {

using mvmHemFeatureBase =
    mvmFormedFeature<mvmHemFeatureSetupFactory, mvcSetupCostTypeEnum::HemSetup, mvmFeatureTypeEnum::MachinedHem, 3276>;

class MRV_EXPORT_CLASS mvmHemFeature : public mvmHemFeatureBase {
 public:
  // The machine id the setup of the custom hem cost goes under.
  static constexpr int32_t kHemMachineId = 1001;

  mvmHemFeature(MachiningBodyInterface* owner, MorvaneFeatureManager* manager, FeatureCounter* counter,
                IDispatch* feature)
      : mvmHemFeatureBase(owner, manager, counter, feature) {}
  mvmHemFeature(const mvmHemFeature& source, MachiningBodyInterface* owner)
      : mvmHemFeatureBase(source, owner), count(source.count), unitCost(source.unitCost) {}

  // Registers the hem with FeatureFactory under key 15; done once at load time.
  static bool Register();

  double GetCost() const override { return count * unitCost; }
  void GetSetupMachineIds(std::vector<int32_t>& ids) const override;
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  int32_t GetCount() const { return count; }
  double GetUnitCost() const { return unitCost; }
  bool UsesCustomHemCost() const { return usesOptionsCost; }
  // Binds the host feature again and takes the number of hems from the feature-tree pass.
  bool RebindHostFeature();
  bool ReclaimHostFeature() override { return RebindHostFeature(); }
  void Recalculate();
  void ResetOverrides(int32_t flags) override;

 private:
  int32_t count = 1;
  double unitCost = 0.0;
};

}  // namespace Weldment
