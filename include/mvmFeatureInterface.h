// What the operations, setups, setup groups and bodies ask of a machined feature. Every machined feature
// derives from mvmFeatureInterface; each kind adds the answers its operations and setups need. Lengths
// are metres and volumes cubic metres; surface finishes are 1 roughing, 2 semi-finishing, 3 finishing.
#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "BaselineOperationTable.h"
#include "WeldmentFactoryKeys.h"
#include "mrvExport.h"
#include "mvuSerializableInterface.h"
#include "mvuVec3d.h"
#include "mvmTurnedRowsInterface.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"

namespace Weldment {

class MachiningBodyInterface;
class mvcSetupCostInterface;
class mvmPatternedHoleInterface;

class MRV_EXPORT_CLASS mvmFeatureInterface : public mvuSerializableInterface {
 public:
  ~mvmFeatureInterface() override = default;

  // The factory key the body writes before the feature's record.
  virtual mvmFeatureTypeEnum GetFeatureType() const = 0;
  virtual MachiningBodyInterface* GetBody() const = 0;
  virtual const CString& GetName() const = 0;
  virtual const mvuVec3d& GetDirection() const = 0;
  // 0: the feature is gone from the model; 2: a milling feature to be reverted.
  virtual int32_t GetValidity() const = 0;
  // The effective cost: the user's when entered, else the computed one.
  virtual double GetCost() const = 0;
  // Minutes, found the same way: the user's time when entered, else the computed one; 0 while the feature
  // takes no part in costing. Every kind answers for itself, so a kind the body does not know still counts.
  virtual double GetTime() const = 0;
  virtual double GetSetupTime() const = 0;
  // Fills the list with the feature's setups in order; they stay owned by the feature.
  virtual void GetSetups(std::list<mvcSetupCostInterface*>& setups) const = 0;
  // The machine ids the feature's operations use, one setup each.
  virtual void GetSetupMachineIds(std::vector<int32_t>& machineIds) const = 0;
  // Selects the feature's geometry in the host document.
  virtual void Select(bool append, bool continuing) = 0;
  // flags: 2 keeps the user cost, 4 the user time.
  virtual void Reset(int32_t flags) = 0;
  virtual void RefreshFromTemplate() = 0;
  // Binds the feature to its host feature again; whether it is still there. A kind that keeps no host
  // feature of its own answers by its validity.
  virtual bool RebindHost() { return GetValidity() != 0; }
  // Takes the host feature back from the recognition walk (by its id or reference) without reading its
  // values again; whether the host still has it. A kind that keeps no host feature answers false and goes.
  virtual bool ReclaimHostFeature() { return false; }

  // What the machining body's own passes (grouping, removal volumes, cut paths, template usage) ask of
  // every kind alike; a kind without the thing answers neutrally.
  // Takes part in costing; a feature left out keeps its values but costs nothing.
  virtual bool IsIncluded() const { return true; }
  virtual void SetIncluded(bool /*value*/) {}
  // Appends the host feature's faces, one reference each; nothing while unbound.
  virtual void GetHostFaces(std::vector<IDispatch*>& /*faces*/) const {}
  // The host body of the material the feature removes; null when it has none.
  virtual CComPtr<Morvhost::IBody> GetRemovalBody() const { return nullptr; }
  // Appends the ids of the template rows the feature's operations are priced from.
  virtual void GetTemplateRowIds(std::vector<int32_t>& /*ids*/) const {}
  // Appends the feature's rows to the baseline's table of operations `table` of a body of costing kind
  // `costingKind` (3 turned, 2 priced without its holes' drilling, -1 none); a kind listed in no such
  // table adds none.
  virtual void AppendBaselineOperations(BaselineOperationTable /*table*/, int32_t /*costingKind*/,
                                        std::vector<BaselineOperationItem>& /*rows*/) {}
};

// The volume removed by the pass of a surface finish (or tool type); status receives the feature's
// status of that pass.
class MRV_EXPORT_CLASS mvmPassVolumeInterface {
 public:
  virtual ~mvmPassVolumeInterface() = default;
  virtual double GetPassVolume(int32_t finishOrToolType, int32_t& status) = 0;
};

class MRV_EXPORT_CLASS mvmMillingFeatInterface : public mvmFeatureInterface, public mvmPassVolumeInterface {
 public:
  // Limiting radii of tool types 1 and 2.
  virtual double GetRadiusForToolType1() = 0;
  virtual double GetRadiusForToolType2() = 0;
  // Hands the machine to the passes of the feature's finishing setting (machineChanged, machineFixed).
  virtual void SetMachine(int32_t machineId) = 0;
  virtual bool CanMachineFromBothSides() const = 0;
  // The volume a pass of the stage removes with the tool type (cubic metres); status receives the
  // recogniser's answer for the pass.
  virtual double GetRoughingVolume(int32_t toolType, int32_t& status) = 0;
  virtual double GetSemiFinishingVolume(int32_t toolType, int32_t& status) = 0;
  virtual double GetFinishingVolume(int32_t toolType, int32_t& status) = 0;

  // What a removal volume tied to a slot asks of it; neutral answers for features that are never slots.
  virtual bool IsSlot() const { return false; }
  // 1 found, 0 gone from the host.
  virtual int Refresh() { return 0; }
  virtual double GetRemovalVolume() const { return 0.0; }
  virtual void SetExcludedByUser(bool /*value*/) {}
  virtual bool IsExcludedByUser() const { return false; }
  // The host's pocket (a slot is not one).
  virtual bool IsPocket() const { return false; }
  // The plate cut path the feature lies on; empty when none.
  virtual CString GetCutPathName() const { return CString(); }
  virtual void SetCutPathName(const CString& /*name*/) {}
  // A slot the host marks open (to the stock's edge).
  virtual bool GetHostOpenFlag() const { return false; }
  // Reads the host's values again after the pocket or slot switch changed, keeping the pass level.
  virtual void ApplyRecognitionSwitches() {}

  // What the costing tree's mill rows read and change. Operations are addressed by (finish 1-3, tool type
  // 1-2), additional finishing operations by the key the feature hands out (the id of the row they use).
  // Costs and times of -1 are "no user value"; offsets are read in metres and stored in the template's
  // length unit; an unknown address answers 0, false or an empty text.
  virtual CString GetCostText() const { return CString(); }
  virtual void SetFeatureName(const CString& /*name*/) {}
  virtual void SelectInModel(bool append) { Select(append, false); }
  virtual int32_t GetFinishLevel() const { return 0; }
  // 1 pocket, 2 slot, 3 volume.
  virtual int32_t GetMillKind() const { return 1; }
  virtual bool IsMissingCostData() const { return false; }
  virtual bool IsCostingEnabled() const { return true; }
  virtual bool HasRemovalVolume() const { return false; }
  // 2: made from a hole and costed through it.
  virtual int32_t GetCostingMode() const { return 0; }
  // (machine id, name) of the machines with mill rows for the body's material, in the template's order.
  virtual void GetMachines(std::vector<std::pair<int32_t, CString>>& machines) const { machines.clear(); }
  // Finishes above the level that have no additional operation yet and rows in the template.
  virtual void GetAddableFinishes(std::list<int>& finishes) const { finishes.clear(); }
  virtual void AddAdditionalOperation(int32_t /*finish*/) {}
  virtual void GetAdditionalOperationKeys(std::list<int>& keys) const { keys.clear(); }
  virtual void RemoveAdditionalOperation(int32_t /*key*/) {}

  virtual double GetOperationCost(int32_t /*finish*/, int32_t /*toolType*/) const { return 0.0; }
  virtual void SetOperationCost(int32_t /*finish*/, int32_t /*toolType*/, double /*cost*/) {}
  virtual double GetOperationTime(int32_t /*finish*/, int32_t /*toolType*/) const { return 0.0; }
  virtual void SetOperationTime(int32_t /*finish*/, int32_t /*toolType*/, double /*minutes*/) {}
  virtual int32_t GetOperationRowId(int32_t /*finish*/, int32_t /*toolType*/) const { return 0; }
  virtual void SelectOperationRow(int32_t /*finish*/, int32_t /*toolType*/, int32_t /*rowId*/) {}
  virtual double GetOperationOffset(int32_t /*finish*/, int32_t /*toolType*/) const { return 0.0; }
  virtual void SetOperationOffset(int32_t /*finish*/, int32_t /*toolType*/, double /*offset*/) {}
  virtual bool IsOperationCostOverridden(int32_t /*finish*/, int32_t /*toolType*/) const { return false; }
  virtual bool IsOperationTimeOverridden(int32_t /*finish*/, int32_t /*toolType*/) const { return false; }
  virtual bool IsOperationOffsetOverridden(int32_t /*finish*/, int32_t /*toolType*/) const { return false; }
  // 1 costed; 5 no tool fits; others not costed.
  virtual int32_t GetOperationStatus(int32_t /*finish*/, int32_t /*toolType*/) const { return 0; }
  virtual bool HasOperationCostData(int32_t /*finish*/, int32_t /*toolType*/) const { return false; }
  virtual CString GetOperationText(int32_t /*finish*/, int32_t /*toolType*/) const { return CString(); }
  // The row came from the second search (a smaller tool than the feature asks for).
  virtual bool UsesFallbackTool(int32_t /*finish*/, int32_t /*toolType*/) const { return false; }

  virtual double GetAdditionalOperationCost(int32_t /*key*/) const { return 0.0; }
  virtual void SetAdditionalOperationCost(int32_t /*key*/, double /*cost*/) {}
  virtual double GetAdditionalOperationTime(int32_t /*key*/) const { return 0.0; }
  virtual void SetAdditionalOperationTime(int32_t /*key*/, double /*minutes*/) {}
  virtual void SelectAdditionalOperationRow(int32_t /*key*/, int32_t /*rowId*/) {}
  virtual double GetAdditionalOperationOffset(int32_t /*key*/) const { return 0.0; }
  virtual void SetAdditionalOperationOffset(int32_t /*key*/, double /*offset*/) {}
  virtual bool IsAdditionalOperationCostOverridden(int32_t /*key*/) const { return false; }
  virtual bool IsAdditionalOperationTimeOverridden(int32_t /*key*/) const { return false; }
  virtual bool IsAdditionalOperationOffsetOverridden(int32_t /*key*/) const { return false; }
  virtual int32_t GetAdditionalOperationFinish(int32_t /*key*/) const { return 0; }
  virtual int32_t GetAdditionalOperationToolType(int32_t /*key*/) const { return 0; }
  virtual int32_t GetAdditionalOperationStatus(int32_t /*key*/) const { return 0; }
  virtual bool HasAdditionalOperationCostData(int32_t /*key*/) const { return false; }
  virtual CString GetAdditionalOperationText(int32_t /*key*/) const { return CString(); }
};

class MRV_EXPORT_CLASS mvmHoleInterface : public mvmFeatureInterface {
 public:
  virtual double GetDiameter() const = 0;
  // False for hole types 1 and 2 and when either end flag is set.
  virtual bool CanMachineFromBothEnds() const = 0;

  // What the costing tree's hole rows read and change. The operations are the drilling, the centre
  // (counter) drilling of counter kinds 1 and 2, the tapping of tapped holes and the additional operations
  // keyed by their drilling row id. The keyed and out-value getters answer 0, or 1 with the output
  // untouched when there is no such operation. User values are -1 when not set; a cost of -1 also clears
  // the user time and the other way round. Times are minutes. Nothing here recalculates the body.
  virtual void SetHoleName(const CString& name) = 0;
  // Currency text of the cost, 4 decimals.
  virtual CString GetCostText() const = 0;
  virtual bool IsCostingEnabled() const = 0;
  // An operation in use (drilling unless cut with the plate, centre drilling, tapping) has neither cost
  // data nor a user cost.
  virtual bool IsMissingCostData() const = 0;
  virtual void SelectInModel(bool append) = 0;
  // The machines the drilling table prices the body's material on, in the template's order.
  virtual void GetMachines(std::vector<std::pair<int32_t, CString>>& machines) const = 0;
  // The distinct machines of the operations in use that cost more than 0.
  virtual std::vector<int32_t> GetMachineIds() const = 0;
  // The drilling (unless cut with the plate), centre drilling and tapping take the machine.
  virtual void SetMachine(int32_t machineId) = 0;
  // 0 none, 1 cylindrical, 2 conical counter volume.
  virtual int32_t GetCounterKind() const = 0;
  virtual bool IsTapped() const = 0;
  virtual bool IsExcluded() const = 0;
  virtual bool IsCompoundHole() const = 0;
  virtual void GetSubHoles(std::vector<mvmHoleInterface*>& subHoles) const = 0;
  virtual mvmHoleInterface* GetCompoundHole() const = 0;
  virtual bool BelongsToEndProfile() const = 0;
  // The cut path the hole lies on, on a plate body; empty otherwise.
  virtual CString GetCutPathName() const = 0;
  // The plate's cut path makes the hole and the user has not forced drilling: its drilling costs nothing.
  virtual bool IsCutWithPlate() const = 0;
  virtual void SetForceDrilling(bool value) = 0;
  // A thread size from the host's hole; 0 or less without one.
  virtual double GetThreadValue() const = 0;
  // The pattern the hole is a member of; null for a hole of its own.
  virtual mvmPatternedHoleInterface* GetPattern() const { return nullptr; }
  // Binds the hole to the plate's cut path of that name (empty: none).
  virtual void SetCutPathName(const CString& /*name*/) {}
  // The plate's profile cut makes the hole, whether or not the user forced drilling.
  virtual bool IsCutByProfile() const { return false; }

  virtual bool IsDrillingComputed() const = 0;
  virtual int IsDrillDiameterMatched(bool& value) const = 0;
  virtual int GetDrillRowId(int32_t& value) const = 0;
  virtual int GetDrillCost(double& value) const = 0;
  virtual int GetDrillTime(double& value) const = 0;
  virtual int GetDrillFormula(CString& value) const = 0;
  virtual int IsDrillCostOverridden(bool& value) const = 0;
  virtual int IsDrillTimeOverridden(bool& value) const = 0;
  virtual void SetDrillCost(double value) = 0;
  virtual void SetDrillTime(double value) = 0;
  virtual void SelectDrillRow(int32_t rowId) = 0;

  virtual bool IsCenterDrillingComputed() const = 0;
  virtual int IsCenterDrillDiameterMatched(bool& value) const = 0;
  virtual int GetCenterDrillRowId(int32_t& value) const = 0;
  virtual int GetCenterDrillCost(double& value) const = 0;
  virtual int GetCenterDrillTime(double& value) const = 0;
  virtual int GetCenterDrillFormula(CString& value) const = 0;
  virtual int IsCenterDrillCostOverridden(bool& value) const = 0;
  virtual int IsCenterDrillTimeOverridden(bool& value) const = 0;
  virtual void SetCenterDrillCost(double value) = 0;
  virtual void SetCenterDrillTime(double value) = 0;
  virtual void SelectCenterDrillRow(int32_t rowId) = 0;

  virtual int IsTappingDiameterMatched(bool& value) const = 0;
  virtual int GetTappingRowId(int32_t& value) const = 0;
  virtual int GetTappingCost(double& value) const = 0;
  virtual int GetTappingTime(double& value) const = 0;
  virtual int GetTappingFormula(CString& value) const = 0;
  virtual int IsTappingCostOverridden(bool& value) const = 0;
  virtual int IsTappingTimeOverridden(bool& value) const = 0;
  virtual void SetTappingCost(double value) = 0;
  virtual void SetTappingTime(double value) = 0;
  virtual void SelectTappingRow(int32_t rowId) = 0;

  virtual void GetAdditionalOperationKeys(std::vector<int32_t>& keys) const = 0;
  // Some additional operation uses a drilling row of that tool type.
  virtual bool HasAdditionalOperationOfToolType(int32_t toolType) const = 0;
  // A user-added operation of the drilling row; 1 and no change when the hole has one of that key.
  virtual int AddAdditionalOperation(int32_t rowId) = 0;
  virtual int RemoveAdditionalOperation(int32_t key) = 0;
  // No such operation, or one a template rule added: not offered for removal.
  virtual bool IsAdditionalOperationFixed(int32_t key) const = 0;
  virtual int GetAdditionalOperationCost(int32_t key, double& value) const = 0;
  virtual int GetAdditionalOperationTime(int32_t key, double& value) const = 0;
  virtual int GetAdditionalOperationFormula(int32_t key, CString& value) const = 0;
  virtual int IsAdditionalOperationCostOverridden(int32_t key, bool& value) const = 0;
  virtual int IsAdditionalOperationTimeOverridden(int32_t key, bool& value) const = 0;
  virtual int SetAdditionalOperationCost(int32_t key, double value) = 0;
  virtual int SetAdditionalOperationTime(int32_t key, double value) = 0;
  virtual int SelectAdditionalOperationRow(int32_t key, int32_t rowId) = 0;
};

class MRV_EXPORT_CLASS EndProfileFeatureInterface : public mvmFeatureInterface,
                                                   public mvmPassVolumeInterface,
                                                   public mvmTurnedRowsInterface {
 public:
  virtual double GetTurningRadius() = 0;
};

class MRV_EXPORT_CLASS GrooveFeatureInterface : public mvmFeatureInterface,
                                               public mvmPassVolumeInterface,
                                               public mvmTurnedRowsInterface {
 public:
  // The stored diameter, handed unconverted to the turning queries.
  virtual double GetDiameter() const = 0;
};

class MRV_EXPORT_CLASS mvmFaceFeatInterface : public mvmFeatureInterface, public mvmPassVolumeInterface {
 public:
  // A face the user left out keeps its time but adds no cost.
  virtual bool IsIncluded() const = 0;
  // The stock side the face machines; -1 for a face of no side.
  virtual int32_t GetStockSide() const { return -1; }
  // Finds the side's faces again in the facing analysis; whether the side still has them.
  virtual bool Recognize() { return false; }

  // What the costing tree's face rows read and change. Standard passes are addressed by finish (1-3), added
  // passes by the key the feature hands out (the id of the row they use). Costs and times of -1 are "no
  // user value"; offsets are read in metres and stored in the template's length unit; an unknown address
  // answers 0, false or an empty text. Nothing here recalculates the body.
  virtual CString GetCostText() const { return CString(); }
  virtual void SetFeatureName(const CString& /*name*/) {}
  virtual void SelectInModel(bool append) { Select(append, false); }
  virtual int32_t GetFinishLevel() const { return 0; }
  virtual bool IsMissingCostData() const { return false; }
  virtual bool IsCostingEnabled() const { return IsIncluded(); }
  // (machine id, name) of the machines the passes are priced on for the body's material: lathes on a
  // turned body, mills otherwise.
  virtual void GetMachines(std::vector<std::pair<int32_t, CString>>& machines) const { machines.clear(); }
  virtual void SetMachine(int32_t /*machineId*/) {}
  virtual void GetAddableFinishes(std::list<int>& finishes) const { finishes.clear(); }
  virtual void AddAdditionalOperation(int32_t /*finish*/) {}
  virtual void GetAdditionalOperationKeys(std::list<int>& keys) const { keys.clear(); }
  virtual void RemoveAdditionalOperation(int32_t /*key*/) {}

  virtual double GetOperationCost(int32_t /*finish*/) const { return 0.0; }
  virtual void SetOperationCost(int32_t /*finish*/, double /*cost*/) {}
  virtual double GetOperationTime(int32_t /*finish*/) const { return 0.0; }
  virtual void SetOperationTime(int32_t /*finish*/, double /*minutes*/) {}
  virtual int32_t GetOperationCostRowId(int32_t /*finish*/) const { return 0; }
  virtual void SetOperationCostRow(int32_t /*finish*/, int32_t /*rowId*/) {}
  virtual double GetOperationOffset(int32_t /*finish*/) const { return 0.0; }
  virtual void SetOperationOffset(int32_t /*finish*/, double /*offset*/) {}
  virtual bool IsOperationCostOverridden(int32_t /*finish*/) const { return false; }
  virtual bool IsOperationTimeOverridden(int32_t /*finish*/) const { return false; }
  virtual bool IsOperationOffsetOverridden(int32_t /*finish*/) const { return false; }
  virtual bool HasOperationCostData(int32_t /*finish*/) const { return false; }
  virtual CString GetOperationText(int32_t /*finish*/) const { return CString(); }

  virtual double GetAdditionalOperationCost(int32_t /*key*/) const { return 0.0; }
  virtual void SetAdditionalOperationCost(int32_t /*key*/, double /*cost*/) {}
  virtual double GetAdditionalOperationTime(int32_t /*key*/) const { return 0.0; }
  virtual void SetAdditionalOperationTime(int32_t /*key*/, double /*minutes*/) {}
  virtual void SetAdditionalOperationCostRow(int32_t /*key*/, int32_t /*rowId*/) {}
  virtual double GetAdditionalOperationOffset(int32_t /*key*/) const { return 0.0; }
  virtual void SetAdditionalOperationOffset(int32_t /*key*/, double /*offset*/) {}
  virtual bool IsAdditionalOperationCostOverridden(int32_t /*key*/) const { return false; }
  virtual bool IsAdditionalOperationTimeOverridden(int32_t /*key*/) const { return false; }
  virtual bool IsAdditionalOperationOffsetOverridden(int32_t /*key*/) const { return false; }
  virtual int32_t GetAdditionalOperationFinish(int32_t /*key*/) const { return 0; }
  virtual CString GetAdditionalOperationText(int32_t /*key*/) const { return CString(); }
};

class MRV_EXPORT_CLASS VolumeFeatureInterface : public mvmFeatureInterface, public mvmPassVolumeInterface {
 public:
  // The user's tool code, or the recognised one when the user's is 7.
  virtual int32_t GetToolCode() const = 0;
  // 1 drilling (codes 3, 4), 2 turning (5, 6, 8-11), 0 milling.
  virtual int32_t GetMachiningMethod() const = 0;
  // A changed tool selection drops the operation's user row.
  virtual bool IsToolChanged() const = 0;
  virtual int32_t GetTurningToolType() const = 0;
  virtual double GetFinishingOffset(int32_t surfaceFinish) = 0;
  virtual double GetVolume() = 0;
  // The slot milling feature the volume stands for; null when it is not linked to one.
  virtual mvmMillingFeatInterface* GetLinkedMillingFeature() const { return nullptr; }

  // The cost per removed cubic metre of a surface finish (1-3; 0 sets all): the user's when entered, else
  // the options'. Costing per volume takes effect at the next recalculation.
  virtual double GetCostPerVolume(int32_t /*finish*/) { return 0.0; }
  virtual void SetCostPerVolume(int32_t /*finish*/, double /*value*/) {}
  virtual void SetUseCostPerVolume(bool /*use*/) {}
  virtual bool IsCostPerVolume() const { return false; }

  // What the costing tree's volume rows read and change. Operations are addressed by finish: 1 up to the
  // operation count are the main ones, a finish above it the added operation of that finish (at most one
  // each). Costs and times of -1 are "no user value"; offsets are read in metres and stored in the
  // template's length unit; an unknown finish answers 0, false or an empty text. Nothing recalculates.
  // 0 milling, 1 hole-making, 2 turning.
  virtual int32_t GetCalculationType() const { return 0; }
  // The tool type in effect (never 7), and whether every operation uses it.
  virtual int32_t GetToolType() const { return 0; }
  virtual bool UsesFeatureToolType() { return false; }
  // Also drops the operations' chosen rows.
  virtual void SetToolType(int32_t /*toolType*/) {}
  virtual int32_t GetOperationCount() const { return 0; }
  // 2 made from a slot of the model, else 1.
  virtual int32_t GetLinkKind() const { return 1; }
  virtual bool HasWarning() { return false; }
  virtual CString GetVolumeText() const { return CString(); }
  virtual void ShowVolume() {}
  virtual void Rename(const CString& /*name*/) {}
  virtual void GetMachineIds(std::vector<int32_t>& ids) const { ids.clear(); }
  virtual void GetMachines(std::vector<std::pair<int32_t, CString>>& machines) { machines.clear(); }
  virtual void SetMachine(int32_t /*machineId*/) {}
  virtual void GetAddableFinishes(std::list<int32_t>& finishes) { finishes.clear(); }
  virtual void AddOperation(int32_t /*finish*/) {}
  // (key, finish) of each added operation in order; the key is the id of the row it uses (0: none found).
  virtual void GetAdditionalOperations(std::vector<std::pair<int32_t, int32_t>>& operations) const {
    operations.clear();
  }
  virtual void RemoveAdditionalOperation(int32_t /*finish*/) {}
  virtual double GetOperationCost(int32_t /*finish*/) { return 0.0; }
  virtual double GetOperationTime(int32_t /*finish*/) { return 0.0; }
  virtual void SetOperationCostOverride(int32_t /*finish*/, double /*cost*/) {}
  virtual void SetOperationTimeOverride(int32_t /*finish*/, double /*minutes*/) {}
  virtual bool IsOperationCostOverridden(int32_t /*finish*/) { return false; }
  virtual bool IsOperationTimeOverridden(int32_t /*finish*/) { return false; }
  // 0 costed; 1 not costed; 2 no share of the volume; 3 a finishing pass with neither volume nor offset.
  virtual int32_t GetOperationStatus(int32_t /*finish*/) { return 1; }
  virtual CString GetOperationFormula(int32_t /*finish*/) { return CString(); }
  virtual int32_t GetOperationToolId(int32_t /*finish*/) { return 0; }
  // The operation's own tool type; 7 when it follows the feature's.
  virtual int32_t GetOperationToolType(int32_t /*finish*/) { return 7; }
  virtual void SetOperationTool(int32_t /*finish*/, int32_t /*rowId*/) {}
  virtual bool HasCustomOffset(int32_t /*finish*/) { return false; }
  virtual void SetCustomOffset(int32_t /*finish*/, double /*offset*/) {}
  virtual double GetEffectiveOffset(int32_t /*finish*/) { return 0.0; }
};

class MRV_EXPORT_CLASS mvmChamferInterface : public mvmFeatureInterface {
 public:
  // The mill cost row the chamfer is priced from.
  virtual int32_t GetMillCostRowId() const = 0;

  // What the costing tree's rows read and change; costs and times of -1 are "no user value".
  virtual CString GetCostText() const { return CString(); }
  virtual void SetFeatureName(const CString& /*name*/) {}
  virtual void SelectInModel(bool append) { Select(append, false); }
  virtual bool IsCostOverridden() const { return false; }
  virtual void SetCostOverride(double /*cost*/) {}
  virtual bool IsTimeOverridden() const { return false; }
  virtual void SetTimeOverride(double /*minutes*/) {}
  virtual bool IsMissingCostData() const { return false; }
  virtual bool HasCostData() const { return false; }
  virtual CString GetCalculationText() const { return CString(); }
  virtual int32_t GetToolType() const { return 0; }
  virtual double GetToolDiameter() const { return 0.0; }
  virtual void SelectCostRow(int32_t /*rowId*/) {}
  virtual void GetMachines(std::vector<std::pair<int32_t, CString>>& machines) const { machines.clear(); }
};

class MRV_EXPORT_CLASS mvmFilletInterface : public mvmFeatureInterface {
 public:
  virtual bool IsMachined() const = 0;

  // What the costing tree's rows read and change; costs and times of -1 are "no user value".
  virtual CString GetCostText() const { return CString(); }
  virtual void SetFeatureName(const CString& /*name*/) {}
  virtual void SelectInModel(bool append) { Select(append, false); }
  virtual bool IsCostOverridden() const { return false; }
  virtual void SetCostOverride(double /*cost*/) {}
  virtual bool IsTimeOverridden() const { return false; }
  virtual void SetTimeOverride(double /*minutes*/) {}
  virtual bool IsMissingCostData() const { return false; }
  virtual bool HasCostData() const { return false; }
  virtual CString GetCalculationText() const { return CString(); }
  virtual int32_t GetToolType() const { return 0; }
  virtual double GetToolDiameter() const { return 0.0; }
  virtual void SelectCostRow(int32_t /*rowId*/) {}
  virtual void GetMachines(std::vector<std::pair<int32_t, CString>>& machines) const { machines.clear(); }
};

// A bend or hem of a machined part (feature types 14 and 15): costed per feature, the cost overridable.
class MRV_EXPORT_CLASS mvmFormedFeatureInterface : public mvmFeatureInterface {
 public:
  virtual CString GetCostText() const { return CString(); }
  virtual void SetFeatureName(const CString& /*name*/) {}
  virtual void SelectInModel(bool append) { Select(append, false); }
  virtual bool IsCostOverridden() const = 0;
  // The user cost; -1 when none.
  virtual double GetCostOverride() const { return -1.0; }
  virtual void SetCostOverride(double cost) = 0;
  // A short description shown after the name ("name - detail"); empty for none.
  virtual CString GetDetailText() const { return CString(); }
};

class MRV_EXPORT_CLASS mvmEndCutFeatureInterface : public mvmFeatureInterface {
 public:
  virtual int32_t GetEndCutMachineId() const = 0;

  // What the costing tree's end-cut rows read and change; a cost of -1 is "no user value".
  virtual void SetFeatureName(const CString& /*name*/) {}
  virtual void SelectInModel(bool append) { Select(append, false); }
  virtual void SetCostOverride(double /*cost*/) {}
  virtual bool HasCostOverride() const { return false; }
  virtual CString GetMachineNameText() const { return CString(); }
  virtual CString GetFormulaDescription() const { return CString(); }
  // The feed factor of the cut section and the length cut (metres): minutes = length / (factor x speed).
  virtual double GetSpeedFactor() const { return 0.0; }
  virtual double GetCutAmount() const { return 0.0; }
  // The end-cut machine the user chose; the engine prices on it at the next costing.
  virtual void SetMachineId(int32_t /*machineId*/) {}
  virtual bool IsCostMissing() const { return false; }
  // A stock side the user costs as an end cut instead of facing it; only such a cut goes back to a face.
  virtual bool IsMadeFromFace() const { return false; }
  virtual bool HasCutGeometry() const { return true; }
  // Takes part in costing (listed in the costing tree); an end cut left out costs nothing.
  virtual bool IsIncludedInCosting() const { return true; }
};

class MRV_EXPORT_CLASS mvmCutPathFeatInterface : public mvmFeatureInterface {
 public:
  virtual int32_t GetCutOperationCostRowId() const = 0;
  // Marks the cut path as counted (the plate recognition found it again); kinds without the mark ignore it.
  virtual void SetUsed(bool /*used*/) {}

  // What the costing tree's cut-path rows read and change; a cost of -1 is "no user value".
  virtual void SetFeatureName(const CString& /*name*/) {}
  virtual void SelectInModel(bool append) { Select(append, false); }
  virtual CString GetFormulaDescription() const { return CString(); }
  virtual CString GetCutOperationName() const { return CString(); }
  virtual void SetCostOverride(double /*cost*/) {}
  virtual bool IsCostOverridden() const { return false; }
  virtual bool HasWarning() const { return false; }
  // The cut row the next costing takes (a user choice).
  virtual void SetChosenCostRow(int32_t /*rowId*/) {}
  // Metres: the user's length when entered, else the measured one.
  virtual double GetCutLength() const { return 0.0; }
  // Metres: the length the user entered; not above 1e-5 when none.
  virtual double GetUserLength() const { return -1.0; }
  // The hole this cut path makes (the plate cuts it instead of drilling it); null when none.
  virtual mvmHoleInterface* GetLinkedHole() const { return nullptr; }
  // Left out of costing: the cut path costs 0 and keeps its values.
  virtual void SetIncludedInCosting(bool /*included*/) {}
  virtual bool IsIncludedInCosting() const { return true; }
};

class MRV_EXPORT_CLASS mvmLibFeatInterface : public mvmFeatureInterface {
 public:
  // The LibraryFeature row the feature is priced from; 0 none.
  virtual int32_t GetTemplateRowId() const = 0;
  // Priced from the costing defaults instead of the template.
  virtual bool IsPricedFromDefaults() const = 0;

  // What the costing tree's library rows read and change; a cost of -1 is "no user value".
  virtual void SetFeatureName(const CString& /*name*/) {}
  virtual void SelectInModel(bool append) { Select(append, false); }
  virtual CString GetFormulaDescription() const { return CString(); }
  // The name of the price in use: the template's feature name, or the defaults' label.
  virtual CString GetOperationName() const { return CString(); }
  virtual void SetCostOverride(double /*cost*/) {}
  virtual bool HasCostOverride() const { return false; }
  virtual bool IsCostMissing() const { return false; }
  // How many times the library feature occurs in the model.
  virtual int32_t GetQuantity() const { return 1; }
  // The LibraryFeature row the user chose (0: none) and whether the defaults' cost is to be used.
  virtual int32_t GetOperationId() const { return GetTemplateRowId(); }
  virtual void SetOperationId(int32_t /*rowId*/) {}
  virtual bool UsesOptionsCost() const { return IsPricedFromDefaults(); }
  virtual void SetUseOptionsCost(bool /*use*/) {}
};

}  // namespace Weldment
