// A pocket, slot or volume the host recognises on a machined part, priced as a grid of milling passes:
// one per surface-finish stage (1 roughing, 2 semi-finishing, 3 finishing) and tool type (1 the wall tool,
// 2 the floor tool), plus the passes the user adds above the feature's pass level. The feature splits its
// removal volume between the stages by the offset layers the recogniser measures and between the tool
// types by the floor's share of the depth, keeps one setup per machine its passes use, and may stand for a
// plain hole (hole mode), whose hole feature then gives it its geometry.
#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "mvmFeatureInterface.h"
#include "mvmMachinedFeature.h"
#include "mvmMillOperation.h"
#include "mvmSetupCostAdaptor.h"
#include "mvmSetupCostFactories.h"
#include "mvuVec3d.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/MachiningInterfaces.h"

namespace Morvhost {
struct IModelDocument;
}

namespace Weldment {

class mvmGeometricWrapper;
class mvmHoleFeature;

// What a milling feature asks of its body beyond MachiningBodyInterface; the machining body implements it
// beside MachiningBodyInterface and the feature finds it by dynamic_cast. Without it a plate's stock
// direction is unknown (nothing is parallel to it), cut paths are left alone and nothing is shown.
class MRV_EXPORT_CLASS mvmMillingBodyInterface {
 public:
  virtual ~mvmMillingBodyInterface() = default;
  virtual mvuVec3d GetStockDirection() = 0;
  virtual void RemoveCutPath(const CString& name) = 0;
  // Set while the body binds its cut paths afresh: features drop their cut path names.
  virtual bool IsCutPathResetSet() = 0;
  // The body's hole of that host id (or its sub-hole of it); null when it has none.
  virtual mvmHoleFeature* FindHoleById(int32_t id) = 0;
  virtual void SelectFaces(const std::vector<IDispatch*>& faces, bool append) = 0;
  // Shows the removal body in the host model as a temporary body.
  virtual void ShowRemovalBody(Morvhost::IBody* removal) = 0;
};

using mvmMillingFeatureBase = mvmMachinedFeature<MVInternalLib::IMachiningMillingFeature, mvmMillingFeatInterface>;
using mvmMillingSetups = mvmSetupCostAdaptor<mvmMillingFeatInterface, mvmMillFeatSetupFactory, mvcSetupCostTypeEnum::MillSetup>;

class MRV_EXPORT_CLASS mvmMillingFeature : public mvmMillingFeatureBase, public mvmMillingSetups {
 public:
  mvmMillingFeature(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id);
  // The copy for another body (the factory's Clone). A hole of hole mode is the source body's: the copy
  // takes its own copy of it and links the new body's hole of the same id as soon as that body has one.
  mvmMillingFeature(const mvmMillingFeature& source, MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper);
  ~mvmMillingFeature() override;
  mvmMillingFeature(const mvmMillingFeature&) = delete;
  mvmMillingFeature& operator=(const mvmMillingFeature&) = delete;

  // Registers the feature with mvmMillFeatFactory under key 5; done once at load time.
  static bool Register();

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // mvmFeatureInterface
  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::Milling; }
  // Its rows in the baseline's tables of operations (the baselines' snapshots of operations).
  void AppendBaselineOperations(BaselineOperationTable table, int32_t costingKind,
                                std::vector<BaselineOperationItem>& rows) override;
  MachiningBodyInterface* GetBody() const override { return body; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override;
  double GetCost() const override { return included ? totalCost : 0.0; }
  double GetSetupTime() const override;
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override { mvmMillingSetups::GetSetups(out); }
  void GetSetupMachineIds(std::vector<int32_t>& machineIds) const override;
  void Select(bool append, bool) override { SelectInHost(append); }
  void Reset(int32_t flags) override { ResetOverrides(flags); }
  void RefreshFromTemplate() override { Recalculate(); }
  bool RebindHost() override;
  bool ReclaimHostFeature() override;
  // The whole volume of a stage, both tool types together.
  double GetPassVolume(int32_t passType, int32_t& status) override;

  // mvmMillingFeatInterface
  double GetRadiusForToolType1() override { return cornerRadius; }
  double GetRadiusForToolType2() override { return floorRadius; }
  void SetMachine(int32_t machineId) override;
  bool CanMachineFromBothSides() const override { return false; }
  double GetRoughingVolume(int32_t toolType, int32_t& status) override;
  double GetSemiFinishingVolume(int32_t toolType, int32_t& status) override;
  double GetFinishingVolume(int32_t toolType, int32_t& status) override;

  // ---- costing ----
  void Recalculate();
  double GetTime() const override { return included ? totalTime : 0.0; }
  CString GetCostText() const override;
  // The grid member (passType 1-3, toolType 1-2), else null.
  mvmMillOperation* GetPass(int32_t passType, int32_t toolType);
  const mvmMillOperation* GetPass(int32_t passType, int32_t toolType) const;
  mvmMillOperation* GetExtraPass(int32_t rowId);
  const mvmMillOperation* GetExtraPass(int32_t rowId) const;
  // Adds a pass of the type for tool type 1, and for tool type 2 when the floor has a radius.
  void AddPass(int32_t passType);
  void RemoveExtraPass(int32_t rowId);
  // The stages the user may still add that the template has rows for.
  void GetAddablePassTypes(std::list<int>& passTypes) const;
  // The stock the stage leaves for the next, in metres: the pass's own allowance, else the options'
  // finishing offset when offset-based finishing is on, else the allowance of the pass's row.
  double GetPassAllowance(int32_t passType, int32_t toolType) const;
  // The allowances of stages `from` down to (not including) `to`.
  double SumPassAllowances(int32_t from, int32_t to, int32_t toolType) const;
  // The layer of that thickness on the feature's faces (the hole's in hole mode); 0 without recogniser.
  double GetOffsetVolume(double thickness, int32_t& status);
  // How many offset layers this feature has asked the recogniser for (what the costing costs the host).
  size_t GetOffsetQueryCount() const { return offsetQueries; }
  bool IsCostMissing() const;
  bool HasCostOverride() const;
  void GetUsedRowIds(std::list<int>& rowIds) const;
  void GetTemplateRowIds(std::vector<int32_t>& ids) const override;
  // The machines with mill rows for the body's material.
  void GetMachines(std::vector<std::pair<int32_t, CString>>& machines) const override;

  // ---- pass accessors (answer 1 when there is no such pass) ----
  bool IsRowFromSecondSearch(int32_t passType, int32_t toolType) const;
  bool IsPassCalculated(int32_t passType, int32_t toolType) const;
  bool IsExtraPassCalculated(int32_t rowId) const;
  int GetPassRowId(int32_t passType, int32_t toolType, int32_t& rowId) const;
  int GetPassFormulaText(int32_t passType, int32_t toolType, CString& text) const;
  int GetPassCost(int32_t passType, int32_t toolType, double& value) const;
  int GetPassTime(int32_t passType, int32_t toolType, double& value) const;
  int SetPassChosenRow(int32_t passType, int32_t toolType, int32_t rowId);
  int SetPassCost(int32_t passType, int32_t toolType, double value);
  int SetPassTime(int32_t passType, int32_t toolType, double value);
  // In template length units; -1 clears it. Takes effect at the next Recalculate.
  int SetPassAllowance(int32_t passType, int32_t toolType, double value);
  int IsPassCostOverridden(int32_t passType, int32_t toolType, bool& value) const;
  int IsPassTimeOverridden(int32_t passType, int32_t toolType, bool& value) const;
  int IsPassAllowanceSet(int32_t passType, int32_t toolType, bool& value) const;
  int32_t GetPassStatus(int32_t passType, int32_t toolType) const;
  void GetExtraPassRowIds(std::list<int>& rowIds) const;
  int GetExtraPassFormulaText(int32_t rowId, CString& text) const;
  int GetExtraPassCost(int32_t rowId, double& value) const;
  int GetExtraPassTime(int32_t rowId, double& value) const;
  int SetExtraPassChosenRow(int32_t rowId, int32_t chosenRowId);
  int SetExtraPassCost(int32_t rowId, double value);
  int SetExtraPassTime(int32_t rowId, double value);
  int SetExtraPassAllowance(int32_t rowId, double value);
  int IsExtraPassCostOverridden(int32_t rowId, bool& value) const;
  int IsExtraPassTimeOverridden(int32_t rowId, bool& value) const;
  int IsExtraPassAllowanceSet(int32_t rowId, bool& value) const;
  int GetExtraPassType(int32_t rowId, int32_t& passType) const;
  int GetExtraPassToolType(int32_t rowId, int32_t& toolType) const;
  int32_t GetExtraPassStatus(int32_t rowId) const;
  size_t GetExtraPassCount() const { return extraPasses.size(); }

  // ---- the tree rows' view of the passes (mvmMillingFeatInterface) ----
  void SetFeatureName(const CString& name) override { SetName(name); }
  void SelectInModel(bool append) override { SelectInHost(append); }
  int32_t GetFinishLevel() const override { return passLevel; }
  int32_t GetMillKind() const override;
  bool IsMissingCostData() const override { return IsCostMissing(); }
  bool IsCostingEnabled() const override { return included; }
  bool HasRemovalVolume() const override { return hasVolume; }
  int32_t GetCostingMode() const override { return holeMode; }
  void GetAddableFinishes(std::list<int>& finishes) const override { GetAddablePassTypes(finishes); }
  void AddAdditionalOperation(int32_t finish) override { AddPass(finish); }
  void GetAdditionalOperationKeys(std::list<int>& keys) const override { GetExtraPassRowIds(keys); }
  void RemoveAdditionalOperation(int32_t key) override { RemoveExtraPass(key); }
  double GetOperationCost(int32_t finish, int32_t toolType) const override;
  void SetOperationCost(int32_t finish, int32_t toolType, double cost) override { SetPassCost(finish, toolType, cost); }
  double GetOperationTime(int32_t finish, int32_t toolType) const override;
  void SetOperationTime(int32_t finish, int32_t toolType, double minutes) override {
    SetPassTime(finish, toolType, minutes);
  }
  int32_t GetOperationRowId(int32_t finish, int32_t toolType) const override;
  void SelectOperationRow(int32_t finish, int32_t toolType, int32_t rowId) override {
    SetPassChosenRow(finish, toolType, rowId);
  }
  double GetOperationOffset(int32_t finish, int32_t toolType) const override { return GetPassAllowance(finish, toolType); }
  void SetOperationOffset(int32_t finish, int32_t toolType, double offset) override {
    SetPassAllowance(finish, toolType, offset);
  }
  bool IsOperationCostOverridden(int32_t finish, int32_t toolType) const override;
  bool IsOperationTimeOverridden(int32_t finish, int32_t toolType) const override;
  bool IsOperationOffsetOverridden(int32_t finish, int32_t toolType) const override;
  int32_t GetOperationStatus(int32_t finish, int32_t toolType) const override { return GetPassStatus(finish, toolType); }
  bool HasOperationCostData(int32_t finish, int32_t toolType) const override { return IsPassCalculated(finish, toolType); }
  CString GetOperationText(int32_t finish, int32_t toolType) const override;
  bool UsesFallbackTool(int32_t finish, int32_t toolType) const override { return IsRowFromSecondSearch(finish, toolType); }
  double GetAdditionalOperationCost(int32_t key) const override;
  void SetAdditionalOperationCost(int32_t key, double cost) override { SetExtraPassCost(key, cost); }
  double GetAdditionalOperationTime(int32_t key) const override;
  void SetAdditionalOperationTime(int32_t key, double minutes) override { SetExtraPassTime(key, minutes); }
  void SelectAdditionalOperationRow(int32_t key, int32_t rowId) override { SetExtraPassChosenRow(key, rowId); }
  double GetAdditionalOperationOffset(int32_t key) const override;
  void SetAdditionalOperationOffset(int32_t key, double offset) override { SetExtraPassAllowance(key, offset); }
  bool IsAdditionalOperationCostOverridden(int32_t key) const override;
  bool IsAdditionalOperationTimeOverridden(int32_t key) const override;
  bool IsAdditionalOperationOffsetOverridden(int32_t key) const override;
  int32_t GetAdditionalOperationFinish(int32_t key) const override;
  int32_t GetAdditionalOperationToolType(int32_t key) const override;
  int32_t GetAdditionalOperationStatus(int32_t key) const override { return GetExtraPassStatus(key); }
  bool HasAdditionalOperationCostData(int32_t key) const override { return IsExtraPassCalculated(key); }
  CString GetAdditionalOperationText(int32_t key) const override;

  // ---- refresh, hole mode, state ----
  // Reads geometry and switches from the host (or, in hole mode, from the hole): 1 found, 0 not found,
  // 2 a plate's hole that the profile cut makes (hole mode).
  int Refresh() override;
  // Refresh for a changed pocket or slot switch: the pass level the feature was given stays.
  void ApplyRecognitionSwitches() override;
  // flags: 2 keeps the passes' cost overrides, 4 their time overrides; rows, machines and extra passes go.
  void ResetOverrides(int32_t flags);
  int32_t GetHoleMode() const { return holeMode; }
  void ConvertToHole(mvmHoleFeature* hole);
  // Leaves costing and gives the hole back to the hole's own costing.
  mvmHoleFeature* ReleaseHole();
  mvmHoleFeature* GetHoleFeature() const { return holeFeature; }
  // Links the hole (the body's); a hole this feature made itself (on reading or copying) goes.
  void SetHoleFeature(mvmHoleFeature* hole);
  // Links the body's hole of the hole's id in place of the feature's own copy; false when the body has
  // none (the copy stays).
  bool RelinkHole();
  void SetIncluded(bool value) override;
  bool IsIncluded() const override { return included; }
  void SetExcludedByUser(bool value) override { excludedByUser = value; }
  bool IsExcludedByUser() const override { return excludedByUser; }
  void SetBodyExcluded(bool value);
  bool IsBodyExcluded() const { return bodyExcluded; }
  void SetCutPathName(const CString& name) override { cutPathName = name; }
  CString GetCutPathName() const override { return cutPathName; }
  bool IsSlot() const override { return isSlot; }
  bool IsPocket() const override { return hostFeatureType == 1; }
  int32_t GetHostFeatureType() const { return hostFeatureType; }
  bool GetHostOpenFlag() const override { return hostOpenFlag; }
  bool HasVolume() const { return hasVolume; }
  bool IsApplicable() const { return true; }
  int32_t GetPassLevel() const { return passLevel; }
  void SetPassLevel(int32_t level) { passLevel = level; }
  double GetFloorRadius() const { return floorRadius; }
  double GetCornerRadius() const { return cornerRadius; }
  double GetDepth() const { return depth; }
  double GetRemovalVolume() const override { return removalVolume; }
  // The body read at recognition, else (a feature read from a record) the host's for its id.
  CComPtr<Morvhost::IBody> GetRemovalBody() const override;
  // The host body of the hole of hole mode; null otherwise.
  CComPtr<Morvhost::IBody> GetHoleBody() const;
  // Hands the part's host document to the host feature; false when unbound or the host refuses it.
  bool PassDocument(Morvhost::IModelDocument* document);
  void SelectInHost(bool append = true);
  void SetName(const CString& name) { mvmMillingFeatureBase::SetName(name); }

 private:
  int RefreshFromHost();
  int RefreshFromHole();
  void MarkAllStale();
  template <class Fn>
  void ForEachPass(Fn fn);
  // Stages 1 to passLevel in grid order; nothing when passLevel is outside 1-3.
  template <class Fn>
  void ForEachCountedPass(Fn fn) const;
  int32_t HighestStage() const;
  double SplitByTool(double volume, int32_t toolType) const;
  const mvmMillOperation* FindAllowancePass(int32_t passType, int32_t toolType) const;
  void DestroyOwnedHole();
  mvmMillingBodyInterface* BodyServices() const;

  double totalCost = 0.0;
  double totalTime = 0.0;
  double floorRadius = 0.0;
  double cornerRadius = 0.0;
  double removalVolume = 0.0;
  double depth = 0.0;
  bool hostOpenFlag = false;
  bool isSlot = false;
  int32_t hostFeatureType = 1;
  int32_t passLevel = 1;
  mvuVec3d direction;
  // (1,1), (1,2), (2,1), (2,2), (3,1), (3,2)
  mvmMillOperation standardPasses[6];
  std::list<mvmMillOperation> extraPasses;
  bool excludedByUser = false;
  bool included = true;
  int32_t holeMode = 1;
  mvmHoleFeature* holeFeature = nullptr;  // the body's, unless ownsHole
  bool ownsHole = false;                  // made on reading or copying; freed through the hole factory
  mutable std::vector<int32_t> setupMachineIds;
  CString cutPathName;
  MachiningBodyInterface* body = nullptr;
  CComPtr<Morvhost::IBody> removalBody;
  bool hasVolume = true;
  bool bodyExcluded = false;
  // The offset layers measured during the running Recalculate; empty outside it.
  struct OffsetLayer {
    double thickness;
    double volume;
    int32_t status;
    bool answered;
  };
  std::vector<OffsetLayer> offsetCache;
  bool offsetCacheOpen = false;
  size_t offsetQueries = 0;
};

}  // namespace Weldment
