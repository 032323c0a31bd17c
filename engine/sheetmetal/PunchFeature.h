// A punch of a sheet-metal body: a form tool or a library feature, priced per hit with the template
// operation named like its tool, the user's cost or the options' fixed library-feature cost. A pattern
// multiplies the hits. Feature kind 3.
#pragma once

#include "SheetMetalFeatureBase.h"

namespace Weldment {

class PunchFeature : public SheetMetalFeatureBase {
 public:
  PunchFeature(SheetMetalBodyInterface* body, MorvaneFeatureManager* featureEntry, FeatureCounter* featureCounter,
               CComPtr<IDispatch> feature);
  PunchFeature(const PunchFeature& source, SheetMetalBodyInterface* body);

  static bool Register();

  // The hit count is not stored: the next rebind counts it again.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  int32_t GetFeatureType() const override { return 3; }
  const CString& GetHostFeatureName() const override { return hostFeatureName; }
  int32_t GetCount() const override { return count; }
  void Select(bool append) override;
  bool RebindHostFeature() override;
  void RecordInBody() override;
  bool IsRecordedInBody() const override { return recordedInBody; }
  bool IsLibraryFeaturePunch() override;

 protected:
  OptionsCost GetOptionsCost(CostingOptionsInterface& options) const override;
  uint32_t GetOptionsCaptionId() const override { return 3270; }
  void ChooseDefaultOperation(SheetMetalTemplateInterface& costing) override;
  void UpdateCostText() override;

 private:
  CString hostFeatureName;
  bool recordedInBody = false;
};

}  // namespace Weldment
