// A recognised hole pattern: one hole feature per instance of the host pattern, kept by the instance's
// host id across refreshes (a member keeps its name and its user settings), answering for the whole
// pattern by its included holes. It has no operations or setups of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "WeldmentFactoryKeys.h"
#include "mvmHoleFeature.h"
#include "mvmPatternedHoleInterface.h"
#include "mvuSerializableInterface.h"
#include "mvuVec3d.h"

#include "base/CString.h"

namespace Weldment {

class MachiningBodyInterface;
class mvmGeometricWrapper;

// One instance of a host pattern: its host id (-1 for an empty entry) and whether the host skips it.
struct mvmPatternInstance {
  long id = -1;
  bool skipped = false;
};

class MRV_EXPORT_CLASS mvmPatternedHole : public mvmPatternedHoleInterface {
 public:
  // The instances of the host pattern `featureId`, in the host's order; nothing when the pattern is gone.
  using InstanceReader = std::function<std::optional<std::vector<mvmPatternInstance>>(long featureId)>;

  mvmPatternedHole(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id);
  mvmPatternedHole(const mvmPatternedHole& source, MachiningBodyInterface* owner);
  ~mvmPatternedHole() override;
  mvmPatternedHole(const mvmPatternedHole&) = delete;
  mvmPatternedHole& operator=(const mvmPatternedHole&) = delete;

  static bool Register();

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::PatternedHole; }
  // Its rows in the baseline's tables of operations (the baselines' snapshots of operations).
  void AppendBaselineOperations(BaselineOperationTable table, int32_t costingKind,
                                std::vector<BaselineOperationItem>& rows) override;

  MachiningBodyInterface* GetBody() const override { return body; }
  // The member holes in host-id order; they stay the pattern's.
  void GetHoles(std::vector<mvmHoleFeature*>& out) const;
  void GetHoles(std::vector<mvmHoleInterface*>& out) const override;
  void SelectInModel(bool append) override { SelectInHost(append); }
  std::vector<int32_t> GetMachineIds() override { return GetSetupMachineIds(); }
  void SetMachine(int32_t machineId) override { SetMachineIdForAll(machineId); }
  size_t GetHoleCount() const { return holes.size(); }
  const mvuVec3d& GetDirection() const { return direction; }
  const CString& GetName() const override { return featureName; }
  void SetName(const CString& name) override { featureName = name; }
  // Sums over the included members; 0 while the pattern is split and its members count on their own.
  double GetCost() const override;
  double GetTime() const override;
  // A split pattern keeps its members (and the host's pattern) but does not count them itself.
  bool IsCounted() const override { return counted; }
  void SetCounted(bool value) { counted = value; }
  bool HasHole(const mvmHoleFeature* hole) const;
  // Adds holes for new instances, drops those the host no longer has; whether the pattern still has holes.
  bool Refresh();
  bool RebindHost() override { return Refresh(); }
  void Recalculate() override;
  void AddAdditionalOperation(int32_t rowId);
  // Takes the hole out of the pattern, in the host too; the caller owns it from then on.
  bool RemoveHole(mvmHoleFeature* hole, long flag);
  void GetAdditionalRowIds(std::set<int32_t>& rowIds) const;
  void ResetOperations(int32_t flags);
  void Reset(int32_t flags) override { ResetOperations(flags); }
  const std::vector<int32_t>& GetSetupMachineIds();
  void SetMachineIdForAll(int32_t machineId);
  // The volume of the included holes and the drilling row of the last of them.
  void GetDrillVolume(mvmDrillMachineCostInfo& record, double& volumeOut) const;
  int32_t GetFeatureId() const { return featureId; }
  // Selects every included hole in the host.
  void SelectInHost(bool append);
  // The machines the drilling table prices the body's material on; empty without a material.
  std::vector<std::pair<int32_t, CString>> GetMachines() const;
  const std::set<int32_t>& GetHostIds() const { return hostIds; }

  // Where Refresh reads the pattern's instances; by default the recogniser's pattern item and its members.
  void SetInstanceReader(InstanceReader reader) { instanceReader = std::move(reader); }

 private:
  std::optional<std::vector<mvmPatternInstance>> ReadInstances() const;
  void DestroyHole(mvmHoleFeature* hole);
  // Destroys a member the host no longer has, after the body let go of it.
  void DropHole(mvmHoleFeature* hole);
  // The smallest member number no current member's name uses.
  CString NextFreeName() const;

  CString featureName;
  mvuVec3d direction;
  MachiningBodyInterface* body = nullptr;
  // Members by the host id of their instance: a stable order that survives refreshes.
  std::map<int32_t, mvmHoleFeature*> holes;
  std::set<int32_t> hostIds;
  int32_t featureId = 0;
  mvmGeometricWrapper* geometry = nullptr;
  std::vector<int32_t> setupMachineIds;
  InstanceReader instanceReader;
  bool counted = true;
};

}  // namespace Weldment
