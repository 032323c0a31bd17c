// A bend of a sheet-metal body, priced with the template's default bend operation, an operation the
// user or a template rule chose, the user's cost or the options' fixed bend cost. Feature kind 1.
#pragma once

#include "SheetMetalFeatureBase.h"

namespace Weldment {

class BendFeature : public SheetMetalFeatureBase {
 public:
  BendFeature(SheetMetalBodyInterface* body, MorvaneFeatureManager* featureEntry, FeatureCounter* featureCounter,
              CComPtr<IDispatch> feature);
  BendFeature(const BendFeature& source, SheetMetalBodyInterface* body);

  static bool Register();

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  int32_t GetFeatureType() const override { return 1; }
  bool RebindHostFeature() override;
  void SetUserSelectedOperation(bool selected) override;
  bool HasUserSelectedOperation() const override { return userSelectedOperation; }
  bool IsOperationSetByRule() const override { return operationSetByRule; }

  // The template rule step of the sheet-metal report replaces the operation of a bend the user did not
  // choose, keeping the name it had.
  void SetOperationByRule(int32_t id);
  // Takes the operation back from a rule: `id` is the operation the bend had before the rule.
  void RestoreOperationFromRule(int32_t id);
  const CString& GetPreviousOperationName() const { return previousOperationName; }

 protected:
  OptionsCost GetOptionsCost(CostingOptionsInterface& options) const override;
  uint32_t GetOptionsCaptionId() const override { return 3266; }
  void ChooseDefaultOperation(SheetMetalTemplateInterface& costing) override;
  bool ForcesRecalculation() const override { return false; }
  void UpdateCostText() override;

 private:
  bool operationSetByRule = false;
  CString previousOperationName;
  bool userSelectedOperation = false;
};

}  // namespace Weldment
