// A fillet (rounded edge) the host recognises on a machined part, through the chamfer's host item. It
// prices nothing itself: its cost and time are what the user enters, and it keeps its setups, also those
// whose machine it no longer names, until it is bound again while excluded.
#pragma once

#include <cstdint>
#include <vector>

#include "mvmChamferBase.h"
#include "mvmSetupCostFactories.h"

namespace Weldment {

using FilletBase = mvmChamferBase<mvmFilletInterface, mvmFilletSetupFactory, mvcSetupCostTypeEnum::FilletSetup, true>;

class MRV_EXPORT_CLASS Fillet : public FilletBase {
 public:
  Fillet(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id);
  Fillet(const Fillet& source, MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper);
  ~Fillet() override = default;

  // Registers the fillet with mvmFilletFactory under key 13; done once at load time.
  static bool Register();

  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::Fillet; }
  bool IsMachined() const override { return included; }
  // The fillet names no machine of its own.
  void GetSetupMachineIds(std::vector<int32_t>& ids) const override { ids = machineIds; }
  void RefreshFromTemplate() override { Recalculate(); }
  void GetTemplateRowIds(std::vector<int32_t>& ids) const override {
    if (operationCostId != 0) ids.push_back(operationCostId);
  }

  // Keeps the setups only.
  void Recalculate();
  // Binds the host item; an excluded fillet loses its setups here. Whether the wrapper found the id.
  bool Rebind();
  bool RebindHost() override { return Rebind(); }
  bool ReclaimHostFeature() override;
  // The setups stay until the next Rebind.
  void SetIncluded(bool value) override { included = value; }
  CString GetTypeText() const;

 protected:
  int IncludedSinceVersion() const override { return 11; }
};

}  // namespace Weldment
