// A hem of a sheet-metal body: priced per instance with the template's default hem operation, falling
// back to the default bend when the hem has no cost; the user's cost or the options' fixed hem cost.
// Feature kind 2.
#pragma once

#include "SheetMetalFeatureBase.h"

namespace Weldment {

class HemFeature : public SheetMetalFeatureBase {
 public:
  HemFeature(SheetMetalBodyInterface* body, MorvaneFeatureManager* featureEntry, FeatureCounter* featureCounter,
             CComPtr<IDispatch> feature);
  HemFeature(const HemFeature& source, SheetMetalBodyInterface* body);

  static bool Register();

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  int32_t GetFeatureType() const override { return 2; }
  bool RebindHostFeature() override;
  // How many instances are priced (GetCount answers 1 for a hem, as the lists count features).
  int32_t GetInstanceCount() const { return count; }

 protected:
  OptionsCost GetOptionsCost(CostingOptionsInterface& options) const override;
  uint32_t GetOptionsCaptionId() const override { return 3268; }
  void ChooseDefaultOperation(SheetMetalTemplateInterface& costing) override;
  void ComputeFromTemplate(SheetMetalTemplateInterface& costing, int32_t material, int32_t thickness) override;
  bool ClearsOperationForOptionsCost() const override { return false; }
  void UpdateCostText() override;
};

}  // namespace Weldment
