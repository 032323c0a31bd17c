// A turned groove recognised on a machined part, priced by its turning passes like an end profile. Its
// record has no field for the passes the user adds: a groove that is stored and loaded again has none.
#pragma once

#include <cstdint>

#include "mvmFeatureInterface.h"
#include "mvmTurnedFeature.h"

namespace Weldment {

using GrooveFeatureBase = mvmTurnedFeature<GrooveFeatureInterface, GrooveOperation, GrooveFeatSetupFactory>;

class MRV_EXPORT_CLASS GrooveFeature : public GrooveFeatureBase {
 public:
  GrooveFeature(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id);
  // The copy for another body (the factory's Clone); the added passes come along.
  GrooveFeature(const GrooveFeature& source, MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper);

  // Registers the groove with GrooveFeatFactory under key 7; done once at load time.
  static bool Register();

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::Groove; }
  // Its rows in the baseline's tables of operations (the baselines' snapshots of operations).
  void AppendBaselineOperations(BaselineOperationTable table, int32_t costingKind,
                                std::vector<BaselineOperationItem>& rows) override;
  // The length the host reports for the groove, the size the turning rows are chosen by.
  double GetDiameter() const override { return hostDimension; }

  // Binds the host feature and refreshes tool type, side and removed volume; false when the host feature
  // was not found.
  bool Rebind();
  bool RebindHost() override { return Rebind(); }
  bool ReclaimHostFeature() override;
  int32_t GetHostSubtype() const { return hostSubtype; }
  int32_t GetGrooveSide() const { return grooveSide; }
  int32_t GetTurningSide() const override { return grooveSide; }
  bool IsFeatureIncluded() const override { return true; }

 protected:
  // Groove layers are measured outwards whatever the tool.
  int32_t OffsetToolType() const override { return 0; }

 private:
  double hostDimension = 0.0;
  int32_t hostSubtype = 0;
  int32_t grooveSide = 0;
};

}  // namespace Weldment
