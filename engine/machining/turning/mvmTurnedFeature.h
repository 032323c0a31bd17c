// What an end profile and a groove share: a removed volume turned in up to three passes of rising finish
// (roughing, semi-finishing, finishing) plus the passes the user adds, each priced from a turning row.
// The feature measures its removal bodies, splits the volume between the finish levels by their
// allowances, sums what its passes cost and keeps one setup per machine they use. Standard passes are
// addressed by level (1, 2, 3; any other level addresses nothing), added ones by their row id (the first
// in list order).
#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "mvmMachinedFeature.h"
#include "mvmSetupCostAdaptor.h"
#include "mvmSetupCostFactories.h"
#include "mvmTurningOperations.h"
#include "mvuVec3d.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/MachiningInterfaces.h"

namespace Weldment {

class EndProfileFeature;
class mvmGeometricWrapper;
class mvmHoleFeature;

// What a turned feature asks of its body beyond MachiningBodyInterface; the machining body implements it
// beside MachiningBodyInterface and the features find it by dynamic_cast. Without it a nested hole is
// never released and nothing is selected.
class MRV_EXPORT_CLASS mvmTurningBodyInterface {
 public:
  virtual ~mvmTurningBodyInterface() = default;
  // Costs the profile's nested hole as one of the body's holes; the profile leaves costing.
  virtual void ReleaseNestedHole(EndProfileFeature& profile) = 0;
  // A profile read back with a nested hole that is costed, or tapped, makes itself known to the body.
  virtual void RegisterNestedHoleOwner(EndProfileFeature& profile) = 0;
  // The host reports another hole in the profile: the body drops the old one from its lists before the
  // profile frees it.
  virtual void UntieNestedHole(mvmHoleFeature& hole) = 0;
  // Selects the faces in the body's part document.
  virtual void SelectFaces(const std::vector<IDispatch*>& faces, bool append) = 0;
};

template <class OwnIf, class Operation, class SetupFactory>
class mvmTurnedFeature : public mvmMachinedFeature<MVInternalLib::IMachiningTurningFeature, OwnIf>,
                         public mvmSetupCostAdaptor<OwnIf, SetupFactory, mvcSetupCostTypeEnum::TurnSetup> {
  using FeatureBase = mvmMachinedFeature<MVInternalLib::IMachiningTurningFeature, OwnIf>;
  using Setups = mvmSetupCostAdaptor<OwnIf, SetupFactory, mvcSetupCostTypeEnum::TurnSetup>;

 public:
  // featureTool: the feature's tool type until the host gives one; operationTool: its standard passes'.
  mvmTurnedFeature(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id, int32_t featureTool,
                   int32_t operationTool);
  // The copy for another body: values and passes copied, setups cloned, removal bodies shared, the machine
  // list empty and the direction zero.
  mvmTurnedFeature(const mvmTurnedFeature& source, MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper);
  ~mvmTurnedFeature() override;
  mvmTurnedFeature(const mvmTurnedFeature&) = delete;
  mvmTurnedFeature& operator=(const mvmTurnedFeature&) = delete;

  // mvmFeatureInterface
  MachiningBodyInterface* GetBody() const override { return body; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return this->hostFeature ? 1 : 0; }
  double GetCost() const override { return cost; }
  double GetSetupTime() const override;
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override { Setups::GetSetups(out); }
  void GetSetupMachineIds(std::vector<int32_t>& ids) const override;
  void Select(bool append, bool) override { SelectFaces(append); }
  // flags: 2 keeps the passes' user costs, 4 their user times; rows and machine choices go.
  void Reset(int32_t flags) override;
  void RefreshFromTemplate() override { Recalculate(); }
  // The turning rows of levels 1 to 3; a level without a row adds none.
  void GetTemplateRowIds(std::vector<int32_t>& ids) const override;
  // mvmPassVolumeInterface: the share of the removed volume of a finish level.
  double GetPassVolume(int32_t level, int32_t& passCount) override;

  virtual void Recalculate();
  double GetTime() const override { return time; }
  double GetRemovedVolume() const { return removedVolume; }
  bool HasVolume() const { return hasVolume; }
  void ResetTotals() { cost = time = 0.0; }
  CString GetCostText() const override;
  int32_t GetHostTurningType() const { return hostTurningType; }
  int32_t GetFinishingLevel() const { return finishingLevel; }
  int32_t GetToolType() const { return toolType; }
  void SetName(const CString& name) { FeatureBase::SetName(name); }
  void SelectFaces(bool append);
  void DetachSetups() { this->setups.clear(); }

  // Levels above the finishing level not yet added that the template has rows for.
  void GetAddableLevels(std::vector<int32_t>& levels) const;
  void AddOperation(int32_t level);

  // Standard passes by level.
  Operation* GetOperation(int32_t level);
  bool IsOperationCalculated(int32_t level) const;
  void GetOperationCostId(int32_t level, int32_t& id) const;
  void GetOperationFormulaText(int32_t level, CString& text) const;
  void GetOperationCost(int32_t level, double& value) const;
  void GetOperationTime(int32_t level, double& value) const;
  void SetOperationUserCostId(int32_t level, int32_t id);
  // A cost (time) override derives the other one at the machine rates of the pass's row.
  void SetOperationCost(int32_t level, double value);
  void SetOperationTime(int32_t level, double value);
  // The allowance in template units; no recalculation.
  void SetOperationDepth(int32_t level, double value);
  void IsOperationCostOverridden(int32_t level, bool& value) const;
  void IsOperationTimeOverridden(int32_t level, bool& value) const;
  void IsOperationDepthOverridden(int32_t level, bool& value) const;
  int32_t GetOperationPassCount(int32_t level) const;

  // Added passes by row id.
  void GetAdditionalOperations(std::vector<int32_t>& ids) const;
  void GetAdditionalOperationFormulaText(int32_t id, CString& text) const;
  void GetAdditionalOperationCost(int32_t id, double& value) const;
  void GetAdditionalOperationTime(int32_t id, double& value) const;
  void GetAdditionalOperationLevel(int32_t id, int32_t& level) const;
  void GetAdditionalOperationToolType(int32_t id, int32_t& tool) const;
  void RemoveAdditionalOperation(int32_t id) override;
  void SetAdditionalOperationUserCostId(int32_t id, int32_t rowId);
  void SetAdditionalOperationCost(int32_t id, double value);
  void SetAdditionalOperationTime(int32_t id, double value);
  void SetAdditionalOperationDepth(int32_t id, double value);
  void IsAdditionalOperationCostOverridden(int32_t id, bool& value) const;
  void IsAdditionalOperationTimeOverridden(int32_t id, bool& value) const;
  void IsAdditionalOperationDepthOverridden(int32_t id, bool& value) const;
  int32_t GetAdditionalOperationPassCount(int32_t id) const;
  size_t GetAdditionalOperationCount() const { return additionalOperations.size(); }

  // True when no pass that counts for the finishing level has a cost (calculated or entered).
  bool IsCostMissing() const;
  // Machine plus labour rate of the counted passes.
  double GetTotalRate() const;
  // The machines with turning rows for the body's material; empty without one.
  std::vector<std::pair<int32_t, CString>> GetMachinesForMaterial() const;
  // The user's machine for the standard passes up to the finishing level.
  void SetMachineId(int32_t machineId);
  CComPtr<Morvhost::IBody> GetRemovalBody() const override { return removalBody; }
  void GetRemovalBodies(std::vector<CComPtr<Morvhost::IBody>>& out) const { out = removalBodies; }
  // The allowance of a level in metres: the pass's override, else the options' offset, else the row's r.
  double GetLevelAllowance(int32_t level, int32_t tool) const;

  // mvmTurnedRowsInterface: the passes as the costing tree's rows address them.
  int32_t GetOperationCount() const override { return CountedLevels(); }
  int32_t GetFeatureToolType() const override { return toolType; }
  void SelectInModel(int32_t mode) override { SelectFaces(mode != 0); }
  mvcSetupCostInterface* GetSetupCost() const override;
  void GetMachineIds(std::vector<int32_t>& ids) const override { GetSetupMachineIds(ids); }
  void GetMachineChoices(std::vector<std::pair<int32_t, CString>>& machines) const override {
    machines = GetMachinesForMaterial();
  }
  void SetMachine(int32_t machineId) override { SetMachineId(machineId); }
  bool IsCostable() const override { return hasVolume; }
  bool HasNoPricedOperation() const override { return IsCostMissing(); }
  void GetAvailableAdditionalOperations(std::list<int>& finishes) const override;
  void AddAdditionalOperation(int32_t finish) override { AddOperation(finish); }
  void GetAdditionalOperationIds(std::list<int>& keys) const override;
  double GetOperationCost(int32_t finish, int32_t toolType) const override;
  double GetOperationTime(int32_t finish, int32_t toolType) const override;
  void SetOperationCostOverride(int32_t finish, int32_t toolType, double cost) override;
  void SetOperationTimeOverride(int32_t finish, int32_t toolType, double minutes) override;
  void SetOperationOffsetOverride(int32_t finish, int32_t toolType, double offset) override;
  bool IsOperationCostOverridden(int32_t finish, int32_t toolType) const override;
  bool IsOperationTimeOverridden(int32_t finish, int32_t toolType) const override;
  bool IsOperationOffsetOverridden(int32_t finish, int32_t toolType) const override;
  double GetOperationOffset(int32_t finish, int32_t toolType) const override;
  int32_t GetOperationState(int32_t finish, int32_t toolType) const override;
  bool IsOperationComputed(int32_t finish, int32_t toolType) const override;
  CString GetOperationFormula(int32_t finish, int32_t toolType) const override;
  int32_t GetOperationToolId(int32_t finish, int32_t toolType) const override;
  void SetOperationTool(int32_t finish, int32_t toolType, int32_t rowId) override;
  double GetAdditionalOperationCost(int32_t key) const override;
  double GetAdditionalOperationTime(int32_t key) const override;
  int32_t GetAdditionalOperationSurfaceFinish(int32_t key) const override;
  int32_t GetAdditionalOperationToolType(int32_t key) const override;
  CString GetAdditionalOperationFormula(int32_t key) const override;
  bool IsAdditionalOperationCostOverridden(int32_t key) const override;
  bool IsAdditionalOperationTimeOverridden(int32_t key) const override;
  bool IsAdditionalOperationOffsetOverridden(int32_t key) const override;
  double GetAdditionalOperationOffset(int32_t key) const override;
  void SetAdditionalOperationCostOverride(int32_t key, double cost) override { SetAdditionalOperationCost(key, cost); }
  void SetAdditionalOperationTimeOverride(int32_t key, double minutes) override {
    SetAdditionalOperationTime(key, minutes);
  }
  void SetAdditionalOperationOffsetOverride(int32_t key, double offset) override {
    SetAdditionalOperationDepth(key, offset);
  }
  void SetAdditionalOperationCostRowId(int32_t key, int32_t rowId) override {
    SetAdditionalOperationUserCostId(key, rowId);
  }

 protected:
  // The sign the layer offsets take for the tool type; grooves measure outwards whatever the tool.
  virtual int32_t OffsetToolType() const = 0;
  // Rebind steps both kinds share: the finishing level from the options, then the host feature; false when
  // the host feature was not found.
  bool RebindStart();
  // The removal bodies and volume from the host's body ids; every pass's volume goes stale.
  void RebindRemoval();
  void MarkDepthsDirty();
  void ComputeOperations();
  Operation* FindAdditional(int32_t id);
  const Operation* FindAdditional(int32_t id) const;
  const Operation* StandardOperation(int32_t level) const;
  int32_t CountedLevels() const { return finishingLevel < 3 ? (finishingLevel > 0 ? finishingLevel : 0) : 3; }
  template <class Fn>
  void ForEachOperation(Fn fn);
  // The head of every feature record: id, name and setups.
  void FeatureBaseWrite(mvuStreamWriter& writer) {
    FeatureBase::Write(writer);
    this->WriteSetups(writer);
  }
  void FeatureBaseRead(mvuStreamReader& reader) {
    FeatureBase::Read(reader);
    this->ReadSetups(reader, *static_cast<OwnIf*>(this));
  }
  // The three standard passes.
  void WriteOperations(mvuStreamWriter& writer);
  void ReadOperations(mvuStreamReader& reader);
  void SetOperationTools(int32_t tool, bool additionalToo);

  double removedVolume = 0.0;
  double cost = 0.0;
  double time = 0.0;
  MachiningBodyInterface* body = nullptr;
  mvuVec3d direction;
  int32_t finishingLevel = 1;
  int32_t toolType;
  Operation roughing;
  Operation semiFinishing;
  Operation finishing;
  std::list<Operation> additionalOperations;
  int32_t hostTurningType = 0;
  mutable std::vector<int32_t> machineIds;
  CComPtr<Morvhost::IBody> removalBody;
  bool hasVolume = true;
  std::vector<CComPtr<Morvhost::IBody>> removalBodies;
};

}  // namespace Weldment
