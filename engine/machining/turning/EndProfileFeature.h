// A turned end profile recognised on a machined part, priced by its turning passes. It may hold a hole
// the host reports inside the profile: a tapped one is released to the body and costed as a hole (the
// profile leaves costing), any other is turned with the profile and left out of the holes' costing.
#pragma once

#include <cstdint>

#include "mvmFeatureInterface.h"
#include "mvmTurnedFeature.h"

namespace Weldment {

class mvmHoleFeature;

using EndProfileFeatureBase = mvmTurnedFeature<EndProfileFeatureInterface, EndProfileOperation, EndProfileFeatSetupFactory>;

class MRV_EXPORT_CLASS EndProfileFeature : public EndProfileFeatureBase {
 public:
  EndProfileFeature(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id);
  // The copy for another body (the factory's Clone); the nested hole is cloned with it.
  EndProfileFeature(const EndProfileFeature& source, MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper);
  ~EndProfileFeature() override;

  // Registers the end profile with EndProfileFeatFactory under key 8; done once at load time.
  static bool Register();

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::EndProfile; }
  // Its rows in the baseline's tables of operations (the baselines' snapshots of operations).
  void AppendBaselineOperations(BaselineOperationTable table, int32_t costingKind,
                                std::vector<BaselineOperationItem>& rows) override;
  double GetTurningRadius() override { return GetOuterRadius(); }
  // An excluded profile costs nothing: its nested hole is costed as a hole instead.
  double GetCost() const override { return included ? cost : 0.0; }
  double GetTime() const override { return included ? time : 0.0; }
  void Recalculate() override;

  // Binds the host feature and refreshes the nested hole, the tool type and the removed volume; false when
  // the host feature was not found.
  bool Rebind();
  bool RebindHost() override { return Rebind(); }
  bool ReclaimHostFeature() override;
  double GetInnerRadius() const { return 0.0; }
  // The host's outer radius; 0 when unbound.
  double GetOuterRadius() const;
  // 1 for tool type 2, 2 for tool type 1, else 0.
  int32_t GetToolSide() const { return toolType == 2 ? 1 : toolType == 1 ? 2 : 0; }
  bool IsIncluded() const override { return included; }
  int32_t GetTurningSide() const override { return GetToolSide(); }
  bool IsFeatureIncluded() const override { return included; }
  void SetIncluded(bool value) override;
  mvmHoleFeature* GetNestedHole() const { return nestedHole; }
  int32_t GetHoleId() const { return holeId; }

 protected:
  int32_t OffsetToolType() const override { return toolType; }

 private:
  // Unties the nested hole from the body and frees it.
  void DestroyNestedHole();
  mvmTurningBodyInterface* BodyServices() const;

  bool included = true;
  int32_t holeId = -1;
  mvmHoleFeature* nestedHole = nullptr;  // owned; freed through the hole factory
};

}  // namespace Weldment
