// A recognised hole of a machined body, priced by its drilling, counter-drilling, tapping and additional
// steps. It reads its geometry from the host's hole, decides whether it takes part in costing (plate
// holes made by the profile cut, planar faces on weldments, compound holes costed through their
// sub-holes), sums what its counted steps cost and keeps one setup per machine they use.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "mvmHoleOperations.h"
#include "mvmMachinedFeature.h"
#include "mvmSetupCostAdaptor.h"
#include "mvmSetupCostFactories.h"
#include "mvuVec3d.h"

#include "host/MachiningInterfaces.h"

namespace Weldment {

class mvmGeometricWrapper;
class mvmHoleFeature;
class mvmPatternedHoleInterface;

// What a hole asks of its body beyond MachiningBodyInterface: the plate's cutting direction, the cut
// paths bound to holes by name, and the body's step that expands a compound hole into its sub-holes.
class MRV_EXPORT_CLASS mvmHoleBodyInterface {
 public:
  virtual ~mvmHoleBodyInterface() = default;
  virtual mvuVec3d GetStockDirection() = 0;
  virtual void RemoveCutPath(const CString& name) = 0;
  // Holes drop their cut path names while this is set.
  virtual bool IsCutPathResetSet() = 0;
  // Excludes the compound hole, includes its sub-holes and names the unnamed ones.
  virtual void ExpandCompoundHole(mvmHoleStepOwnerInterface& hole) = 0;
  // Selects the faces in the body's part document.
  virtual void SelectFaces(const std::vector<IDispatch*>& faces, bool append) = 0;
  // A hole its owner (a pattern) is about to destroy: the body lets go of it first.
  virtual void ForgetHole(mvmHoleFeature& /*hole*/) {}
};

using mvmHoleFeatureBase = mvmMachinedFeature<MVInternalLib::IMachiningFeatureHole, mvmHoleStepOwnerInterface>;
using mvmHoleSetups = mvmSetupCostAdaptor<mvmHoleInterface, mvmHoleSetupFactory, mvcSetupCostTypeEnum::HoleSetup>;

class MRV_EXPORT_CLASS mvmHoleFeature : public mvmHoleFeatureBase, public mvmHoleSetups {
 public:
  mvmHoleFeature(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id,
                 mvmPatternedHoleInterface* ownerPattern);
  // The copy for another body (the factory's Clone).
  mvmHoleFeature(const mvmHoleFeature& source, MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper);
  ~mvmHoleFeature() override;
  mvmHoleFeature(const mvmHoleFeature&) = delete;
  mvmHoleFeature& operator=(const mvmHoleFeature&) = delete;

  // Registers the hole with mvmHoleFactory under key 3; done once at load time.
  static bool Register();

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // mvmFeatureInterface
  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::Hole; }
  // Its rows in the baseline's tables of operations (the baselines' snapshots of operations).
  void AppendBaselineOperations(BaselineOperationTable table, int32_t costingKind,
                                std::vector<BaselineOperationItem>& rows) override;
  MachiningBodyInterface* GetBody() const override { return body; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return hostFeature ? 1 : 0; }
  double GetCost() const override { return isIncluded ? cost : 0.0; }
  double GetSetupTime() const override;
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override { mvmHoleSetups::GetSetups(out); }
  void GetSetupMachineIds(std::vector<int32_t>& machineIds) const override;
  void Select(bool append, bool continuing) override;
  void Reset(int32_t flags) override { ResetOperations(flags); }
  void RefreshFromTemplate() override { Recalculate(); }
  // The drilling, counter-drilling and tapping rows (each that has one), then every additional step's.
  void GetTemplateRowIds(std::vector<int32_t>& ids) const override;

  // mvmHoleInterface and the steps' view
  double GetDiameter() const override { return diameter; }
  bool CanMachineFromBothEnds() const override { return holeType != 1 && holeType != 2; }
  double GetDepth() const override { return depth; }
  double GetCounterDepth() const override { return counterDepth; }
  double GetCounterDiameter() const override { return counterDiameter; }
  double GetThreadDiameter() const override { return threadDiameter; }
  int32_t GetHoleType() const override { return holeType; }
  bool HasSubHoles() const override { return hasSubHoles; }
  double GetRemovalVolume() const override { return removalVolume; }
  bool HasAdditionalOperationOfKind(int32_t kind) const override;
  void GetDrillCostRecord(mvmDrillMachineCostInfo& record, double& volumeOut) const override;

  double GetTime() const override { return isIncluded ? time : 0.0; }
  double GetVolume() const { return volume; }
  void SetThreadDiameter(double value) { threadDiameter = value; }
  void SetForceDrilling(bool value) override { forceDrilling = value; }
  bool IsPlainHole() const { return holeType != 1 && holeType != 2 && !isTapped && !hostNoCutFlag; }
  bool IsTapped() const override { return isTapped; }
  bool IsDrillingSkipped() const { return cutByProfile && !forceDrilling; }
  bool IsCutByProfile() const override { return cutByProfile; }
  void SetExcludedByUser(bool value);
  bool IsExcludedByUser() const { return excludedByUser; }
  void SetIncluded(bool value) override;
  bool IsIncluded() const override { return isIncluded; }
  // True when none of the counted fixed steps has a cost (computed or entered).
  bool IsCostMissing() const;
  void SetCutPathName(const CString& name) override { cutPathName = name; }
  CString GetCutPathName() const override;
  bool GetLargeHoleMark() const { return largeHoleMark; }
  void SetLargeHoleMark(bool value) { largeHoleMark = value; }
  void SetTurningFeatureHole(bool value) { isTurningFeatureHole = value; }
  bool IsTurningFeatureHole() const { return isTurningFeatureHole; }
  mvmPatternedHoleInterface* GetPattern() const override { return pattern; }
  void SetPattern(mvmPatternedHoleInterface* owner) { pattern = owner; }
  mvmHoleFeature* GetParentHole() const { return parentHole; }
  // The sub-holes in id order; they stay the compound hole's.
  std::vector<mvmHoleFeature*> GetSubHoles() const;
  // This hole for its own id, else its sub-hole of that id; null otherwise.
  mvmHoleFeature* FindHole(int32_t id);

  // One-line forwarders to the fixed steps, for the pane. The drilling and counter-drilling getters
  // deliver through their argument and answer 0; the tapping ones answer the value.
  bool IsDrillCalculated() const { return drillOperation.IsComputed(); }
  bool IsCounterCalculated() const { return counterOperation.IsComputed(); }
  bool IsTappingCalculated() const { return tappingOperation.IsComputed(); }
  int IsDrillExactTool(bool& value) const { return Deliver(value, drillOperation.IsToolMatchingHole()); }
  int GetDrillRowId(int32_t& value) const override { return Deliver(value, drillOperation.GetCostRowId()); }
  int GetDrillCost(double& value) const override { return Deliver(value, drillOperation.GetCost()); }
  int GetDrillTime(double& value) const override { return Deliver(value, drillOperation.GetTime()); }
  int GetDrillFormulaText(CString& value) const { return Deliver(value, drillOperation.GetFormulaText()); }
  int IsDrillCostOverridden(bool& value) const override { return Deliver(value, drillOperation.HasUserCost()); }
  int IsDrillTimeOverridden(bool& value) const override { return Deliver(value, drillOperation.HasUserTime()); }
  void SetDrillCost(double value) override { drillOperation.SetUserCost(value); }
  void SetDrillTime(double value) override { drillOperation.SetUserTime(value); }
  void SetDrillChosenRowId(int32_t rowId) { drillOperation.SetUserCostRowId(rowId); }
  int IsCounterExactTool(bool& value) const { return Deliver(value, counterOperation.IsToolMatchingHole()); }
  int GetCounterRowId(int32_t& value) const { return Deliver(value, counterOperation.GetCostRowId()); }
  int GetCounterVolume(double& value) const { return Deliver(value, counterOperation.GetVolume()); }
  int GetCounterCost(double& value) const { return Deliver(value, counterOperation.GetCost()); }
  int GetCounterTime(double& value) const { return Deliver(value, counterOperation.GetTime()); }
  int GetCounterFormulaText(CString& value) const { return Deliver(value, counterOperation.GetFormulaText()); }
  int IsCounterCostOverridden(bool& value) const { return Deliver(value, counterOperation.HasUserCost()); }
  int IsCounterTimeOverridden(bool& value) const { return Deliver(value, counterOperation.HasUserTime()); }
  void SetCounterCost(double value) { counterOperation.SetUserCost(value); }
  void SetCounterTime(double value) { counterOperation.SetUserTime(value); }
  void SetCounterChosenRowId(int32_t rowId) { counterOperation.SetUserCostRowId(rowId); }
  int32_t GetTappingRowId() const { return tappingOperation.GetCostRowId(); }
  double GetTappingCost() const { return tappingOperation.GetCost(); }
  double GetTappingTime() const { return tappingOperation.GetTime(); }
  double GetTappingVolume() const { return tappingOperation.GetVolume(); }
  const CString& GetTappingFormulaText() const { return tappingOperation.GetFormulaText(); }
  bool IsTappingCostOverridden() const { return tappingOperation.HasUserCost(); }
  bool IsTappingTimeOverridden() const { return tappingOperation.HasUserTime(); }
  void SetTappingCost(double value) override { tappingOperation.SetUserCost(value); }
  void SetTappingTime(double value) override { tappingOperation.SetUserTime(value); }
  void SetTappingChosenRowId(int32_t rowId) { tappingOperation.SetUserCostRowId(rowId); }
  int IsTappingExactTool(bool& value) const { return Deliver(value, tappingOperation.IsToolMatchingHole()); }
  // Currency text of the cost (0 while excluded).
  CString GetCostText() const override;
  // Selects the hole's faces in the host, added to the selection unless append is false.
  void SelectInHost(bool append = true);
  // The machines the drilling table prices the body's material on, in the template's order.
  void GetAvailableMachines(std::vector<std::pair<int32_t, CString>>& machines) const;
  // The host body of the hole's removed material; null without host hole or wrapper.
  CComPtr<Morvhost::IBody> GetRemovalBody() const override;
  // Whether the host hole is tapped, binding it first; false when it was already bound or is not found.
  bool QueryTappedFromHost();

  mvmDrillOperation& GetDrillOperation() { return drillOperation; }
  mvmCDrillOperation& GetCounterOperation() { return counterOperation; }
  mvmTappingOperation& GetTappingOperation() { return tappingOperation; }
  void SetMachineIdForAll(int32_t machineId);

  // Additional steps, found by their costRowId; the lookups answer 1 when there is none.
  int AddAdditionalOperation(int32_t rowId, int32_t ruleId);
  int RemoveAdditionalOperation(int32_t rowId) override;
  void GetAdditionalRowIds(std::vector<int32_t>& rowIds) const;
  // The rows of the additional steps that the template rule `ruleId` added.
  void GetAdditionalRowIdsOfRule(int32_t ruleId, std::vector<int32_t>& rowIds) const;
  int GetAdditionalCost(int32_t rowId, double& value) const;
  int GetAdditionalTime(int32_t rowId, double& value) const;
  int GetAdditionalFormulaText(int32_t rowId, CString& value) const;
  int IsAdditionalCostOverridden(int32_t rowId, bool& value) const;
  int IsAdditionalTimeOverridden(int32_t rowId, bool& value) const;
  int SetAdditionalCost(int32_t rowId, double value);
  int SetAdditionalTime(int32_t rowId, double value);
  int SetAdditionalChosenRowId(int32_t rowId, int32_t chosen);
  // False only for a step of that row the user added.
  bool IsRowNotManual(int32_t rowId) const;
  size_t GetAdditionalOperationCount() const { return additionalOperations.size(); }
  // The drilling table's tool type of the row for the body's material; 0 without one.
  int32_t GetRowToolType(int32_t rowId) const;

  // mvmHoleInterface: what the costing tree's hole rows read and change (mvmHoleFeatureRows.cpp).
  void SetHoleName(const CString& name) override { SetName(name); }
  bool IsCostingEnabled() const override { return isIncluded; }
  bool IsMissingCostData() const override;
  void SelectInModel(bool append) override { SelectInHost(append); }
  void GetMachines(std::vector<std::pair<int32_t, CString>>& machines) const override {
    GetAvailableMachines(machines);
  }
  std::vector<int32_t> GetMachineIds() const override;
  void SetMachine(int32_t machineId) override { SetMachineIdForAll(machineId); }
  int32_t GetCounterKind() const override { return holeType == 1 || holeType == 2 ? holeType : 0; }
  bool IsExcluded() const override { return excludedByUser; }
  bool IsCompoundHole() const override { return hasSubHoles; }
  void GetSubHoles(std::vector<mvmHoleInterface*>& out) const override;
  mvmHoleInterface* GetCompoundHole() const override;
  bool BelongsToEndProfile() const override { return isTurningFeatureHole; }
  bool IsCutWithPlate() const override { return IsDrillingSkipped(); }
  // In inches, as the host's hole gives it: the tree names the thread by its size in millimetres.
  double GetThreadValue() const override;
  bool IsDrillingComputed() const override { return drillOperation.IsComputed(); }
  int IsDrillDiameterMatched(bool& value) const override { return IsDrillExactTool(value); }
  int GetDrillFormula(CString& value) const override { return GetDrillFormulaText(value); }
  void SelectDrillRow(int32_t rowId) override { SetDrillChosenRowId(rowId); }
  bool IsCenterDrillingComputed() const override { return counterOperation.IsComputed(); }
  int IsCenterDrillDiameterMatched(bool& value) const override { return IsCounterExactTool(value); }
  int GetCenterDrillRowId(int32_t& value) const override { return GetCounterRowId(value); }
  int GetCenterDrillCost(double& value) const override { return GetCounterCost(value); }
  int GetCenterDrillTime(double& value) const override { return GetCounterTime(value); }
  int GetCenterDrillFormula(CString& value) const override { return GetCounterFormulaText(value); }
  int IsCenterDrillCostOverridden(bool& value) const override { return IsCounterCostOverridden(value); }
  int IsCenterDrillTimeOverridden(bool& value) const override { return IsCounterTimeOverridden(value); }
  void SetCenterDrillCost(double value) override { SetCounterCost(value); }
  void SetCenterDrillTime(double value) override { SetCounterTime(value); }
  void SelectCenterDrillRow(int32_t rowId) override { SetCounterChosenRowId(rowId); }
  int IsTappingDiameterMatched(bool& value) const override { return IsTappingExactTool(value); }
  int GetTappingRowId(int32_t& value) const override { return Deliver(value, tappingOperation.GetCostRowId()); }
  int GetTappingCost(double& value) const override { return Deliver(value, tappingOperation.GetCost()); }
  int GetTappingTime(double& value) const override { return Deliver(value, tappingOperation.GetTime()); }
  int GetTappingFormula(CString& value) const override { return Deliver(value, tappingOperation.GetFormulaText()); }
  int IsTappingCostOverridden(bool& value) const override { return Deliver(value, tappingOperation.HasUserCost()); }
  int IsTappingTimeOverridden(bool& value) const override { return Deliver(value, tappingOperation.HasUserTime()); }
  void SelectTappingRow(int32_t rowId) override { SetTappingChosenRowId(rowId); }
  void GetAdditionalOperationKeys(std::vector<int32_t>& keys) const override { GetAdditionalRowIds(keys); }
  bool HasAdditionalOperationOfToolType(int32_t toolType) const override {
    return HasAdditionalOperationOfKind(toolType);
  }
  // Rule id 0: the user's own operation.
  int AddAdditionalOperation(int32_t rowId) override { return AddAdditionalOperation(rowId, 0); }
  bool IsAdditionalOperationFixed(int32_t key) const override { return IsRowNotManual(key); }
  int GetAdditionalOperationCost(int32_t key, double& value) const override { return GetAdditionalCost(key, value); }
  int GetAdditionalOperationTime(int32_t key, double& value) const override { return GetAdditionalTime(key, value); }
  int GetAdditionalOperationFormula(int32_t key, CString& value) const override {
    return GetAdditionalFormulaText(key, value);
  }
  int IsAdditionalOperationCostOverridden(int32_t key, bool& value) const override {
    return IsAdditionalCostOverridden(key, value);
  }
  int IsAdditionalOperationTimeOverridden(int32_t key, bool& value) const override {
    return IsAdditionalTimeOverridden(key, value);
  }
  int SetAdditionalOperationCost(int32_t key, double value) override { return SetAdditionalCost(key, value); }
  int SetAdditionalOperationTime(int32_t key, double value) override { return SetAdditionalTime(key, value); }
  int SelectAdditionalOperationRow(int32_t key, int32_t rowId) override {
    return SetAdditionalChosenRowId(key, rowId);
  }

  // Binds the host hole and refreshes every host value; whether the host hole was found.
  bool RebindHostFeature();
  bool RebindHost() override { return RebindHostFeature(); }
  bool ReclaimHostFeature() override { return RebindHostFeature(); }
  void Recalculate();
  // Resets the drilling and counter-drilling, drops the additional steps; tapping keeps its values.
  void ResetOperations(int32_t flags);

 private:
  template <class T, class U>
  static int Deliver(T& out, const U& value) {
    out = value;
    return 0;
  }
  void ComputeOperations();
  void MakeSubHoles();
  void DestroySubHoles();
  void DestroyAdditionalOperations();
  mvmAdditionalOperation* FindAdditional(int32_t rowId) const;
  mvmHoleBodyInterface* BodyServices() const;

  bool cutByProfile = false;
  bool isTapped = false;
  bool hostNoCutFlag = false;
  double cost = 0.0;
  double time = 0.0;
  double volume = 0.0;
  double diameter = 0.0;
  double counterDiameter = 0.0;
  double depth = 0.0;
  double counterDepth = 0.0;
  double threadDiameter = 0.0;
  int32_t holeType = 0;
  CString cutPathName;
  mvuVec3d direction;
  mvmDrillOperation drillOperation;
  mvmCDrillOperation counterOperation;
  mvmTappingOperation tappingOperation;
  std::list<std::unique_ptr<mvmAdditionalOperation>> additionalOperations;
  mutable std::vector<int32_t> setupMachineIds;
  bool largeHoleMark = false;
  bool isIncluded = true;
  bool excludedByUser = false;
  bool isTurningFeatureHole = false;
  bool forceDrilling = false;
  mvmPatternedHoleInterface* pattern = nullptr;
  MachiningBodyInterface* body = nullptr;
  CComPtr<Morvhost::IBody> removalBody;
  double removalVolume = 0.0;
  bool hasSubHoles = false;
  mvmHoleFeature* parentHole = nullptr;
  std::map<int32_t, mvmHoleFeature*> subHoles;
};

}  // namespace Weldment
