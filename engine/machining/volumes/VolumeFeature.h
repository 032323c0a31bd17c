// A removal volume of a machined body: a lump of material the body must remove that no recognised feature
// accounts for, or the removal body of a slot milling feature it stands in for. It prices the volume in
// surface-finish stages, one pass each, milled, drilled or turned by the tool kind chosen for it (0-2
// milling, 3-4 drilling, 5, 6, 8-11 turning; 7 follows the body's default), or at a cost per removed volume.
// It keeps the part faces its volume was built from by persistent reference, for offset-layer volumes.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "MachiningFeatureFactories.h"
#include "VolumeBodyKeeper.h"
#include "VolumeBodyReceiver.h"
#include "VolumeOperation.h"
#include "mvmFeatureInterface.h"
#include "mvmSetupCostAdaptor.h"
#include "mvmSetupCostFactories.h"
#include "mvuPersistentID.h"
#include "mvuVec3d.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"

namespace Weldment {

class mvmGeometricWrapper;

using VolumeFeatureSetups = mvmSetupCostAdaptor<VolumeFeatureInterface, VolumeSetupFactory, mvcSetupCostTypeEnum::VolumeSetup>;
using HostFaceList = std::vector<CComPtr<Morvhost::IFace2>>;

class MRV_EXPORT_CLASS VolumeFeature : public VolumeFeatureInterface, public VolumeFeatureSetups {
 public:
  VolumeFeature(MachiningBodyInterface* body, mvmGeometricWrapper* geometry);
  // A copy for another body: passes, tool kind and link come along; faces, extra passes and the
  // direction do not. A link is bound again to the new body's slot of the same name.
  VolumeFeature(const VolumeFeature& source, MachiningBodyInterface* body, mvmGeometricWrapper* geometry);
  VolumeFeature(const VolumeFeature&) = delete;
  VolumeFeature& operator=(const VolumeFeature&) = delete;
  ~VolumeFeature() override;

  static bool Register();

  // Tool kind to family: 0 milling, 1 drilling, 2 turning; the turning kinds' tool types 1-6.
  static int32_t ToolFamilyOf(int32_t toolKind);
  static int32_t TurningToolTypeOf(int32_t toolKind);
  static int32_t TurnToolTypeToKind(int32_t toolType);

  // ---- mvmFeatureInterface ----
  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::RemovalVolume; }
  // Its rows in the baseline's tables of operations (the baselines' snapshots of operations).
  void AppendBaselineOperations(BaselineOperationTable table, int32_t costingKind,
                                std::vector<BaselineOperationItem>& rows) override;
  MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return featureName; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return totalCost; }
  double GetSetupTime() const override;
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override { VolumeFeatureSetups::GetSetups(out); }
  void GetSetupMachineIds(std::vector<int32_t>& machineIds) const override;
  void Select(bool append, bool continuing) override;
  void Reset(int32_t flags) override { ResetOverrides(flags); }
  void RefreshFromTemplate() override { Recalculate(); }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  // A record cut short throws mvuStreamReader::mvuReadError with the feature as it was before.
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // ---- what its passes ask ----
  int32_t GetToolCode() const override { return GetToolKind(); }
  int32_t GetMachiningMethod() const override { return GetToolFamily(); }
  bool IsToolChanged() const override { return toolKindChanged; }
  int32_t GetTurningToolType() const override { return TurningToolTypeOf(GetToolKind()); }
  double GetFinishingOffset(int32_t passType) override { return GetPassAllowance(passType); }
  double GetVolume() override { return removalVolume; }
  double GetPassVolume(int32_t passType, int32_t& status) override;
  void SetIncluded(bool value) override { included = value; }
  mvmMillingFeatInterface* GetLinkedMillingFeature() const override { return linkedMillingFeature; }

  // ---- costing ----
  void Recalculate();
  double GetTime() const override { return totalTime; }
  VolumeOperation* GetPass(int32_t passType);
  void AddPass(int32_t passType);
  void RemoveExtraPass(int32_t rowId);
  // The first extra pass of the cost row, for its per-row figures and overrides; null when there is none.
  VolumeOperation* GetExtraPass(int32_t rowId);
  void GetExtraPassRowIds(std::list<int32_t>& out) const;
  // The removed volume in the body's units, formatted as a volume.
  CString GetVolumeText() const override;
  void GetAddablePassTypes(std::list<int32_t>& out);
  double GetPassAllowance(int32_t passType);
  double SumPassAllowances(int32_t from, int32_t to);
  void SetMachine(int32_t machineId) override;
  // The machines of the stock material for the tool family: (id, name) pairs; empty without a material.
  void GetMachines(std::vector<std::pair<int32_t, CString>>& out) override;
  bool IsCostMissing();
  void GetUsedRowIds(std::list<int32_t>& out);
  void SetCostPerVolume(int32_t passType, double value) override;
  double GetCostPerVolume(int32_t passType) override;
  void SetUseCostPerVolume(bool use) override { SetCostPerVolumeMode(use); }
  // The user's choice, else the mode of the last recalculation.
  bool IsCostPerVolume() const override {
    return costPerVolumeChoice == -1 ? costPerVolumeMode != 0 : costPerVolumeChoice == 1;
  }
  int32_t SetCostPerVolumeMode(bool on);
  int32_t GetCostPerVolumeMode() const { return costPerVolumeMode; }
  int32_t GetToolKind() const { return toolKind == 7 ? defaultToolKind : toolKind; }
  void SetToolKind(int32_t kind);
  int32_t GetToolFamily() const { return ToolFamilyOf(GetToolKind()); }
  bool AllPassesUseToolKind();
  int32_t GetPassLevel() const { return passLevel; }
  // flags: 2 keeps the passes' cost overrides, 4 their time overrides.
  void ResetOverrides(int32_t flags);

  // ---- the costing tree's rows ----
  int32_t GetCalculationType() const override { return GetToolFamily(); }
  int32_t GetToolType() const override { return GetToolKind(); }
  bool UsesFeatureToolType() override { return AllPassesUseToolKind(); }
  void SetToolType(int32_t toolType) override { SetToolKind(toolType); }
  int32_t GetOperationCount() const override { return passLevel; }
  int32_t GetLinkKind() const override { return linkMode == 2 ? 2 : 1; }
  bool HasWarning() override { return IsCostMissing(); }
  void ShowVolume() override;
  void Rename(const CString& name) override { SetName(name); }
  void GetMachineIds(std::vector<int32_t>& ids) const override { GetSetupMachineIds(ids); }
  void GetAddableFinishes(std::list<int32_t>& finishes) override { GetAddablePassTypes(finishes); }
  void AddOperation(int32_t finish) override { AddPass(finish); }
  void GetAdditionalOperations(std::vector<std::pair<int32_t, int32_t>>& operations) const override;
  void RemoveAdditionalOperation(int32_t finish) override;
  double GetOperationCost(int32_t finish) override;
  double GetOperationTime(int32_t finish) override;
  void SetOperationCostOverride(int32_t finish, double cost) override;
  void SetOperationTimeOverride(int32_t finish, double minutes) override;
  bool IsOperationCostOverridden(int32_t finish) override;
  bool IsOperationTimeOverridden(int32_t finish) override;
  int32_t GetOperationStatus(int32_t finish) override;
  CString GetOperationFormula(int32_t finish) override;
  int32_t GetOperationToolId(int32_t finish) override;
  int32_t GetOperationToolType(int32_t finish) override;
  void SetOperationTool(int32_t finish, int32_t rowId) override;
  bool HasCustomOffset(int32_t finish) override;
  void SetCustomOffset(int32_t finish, double offset) override;
  double GetEffectiveOffset(int32_t finish) override { return GetPassAllowance(finish); }

  // ---- volume, faces, link ----
  void SetName(const CString& name);
  int32_t GetStoredNumber() const { return storedNumber; }
  double GetRemovalVolume() const { return removalVolume; }
  void SetRemovalVolume(double value) { removalVolume = value; }
  bool GetBodyFlag() const { return bodyFlag; }
  void SetBodyFlag(bool value) { bodyFlag = value; }
  bool IsIncluded() const override { return included; }
  // Takes the faces (one reference each) and their persistent references; the caller's list is emptied.
  void SetOffsetFaces(HostFaceList& faces);
  // The faces the volume was built from, kept the same way.
  void SetFaces(HostFaceList& faces);
  const std::vector<mvuPersistentID>& GetOffsetFaceIds() const { return offsetFaceIds; }
  const HostFaceList& GetOffsetFaceList() const { return offsetFaces; }
  const std::vector<mvuPersistentID>& GetFaceIds() const { return faceIds; }
  size_t GetFaceCount() const { return faces.size(); }
  // The volume of a layer `thickness` deep on the offset faces (else the body's faces of the feature).
  double GetOffsetVolume(double thickness);
  void LinkMillingFeature(mvmMillingFeatInterface* milling);
  void UnlinkMillingFeature();
  // Binds the link to the body's first slot of the linked name; false (link null) when there is none.
  bool RelinkMillingFeature(const CString& name);
  int32_t GetLinkMode() const { return linkMode; }
  bool IsLinked() const { return isLinked; }
  CComPtr<Morvhost::IBody> GetRemovalBody() const override;
  int RefreshLinked();
  // Hands the text and value to the body's operation of that name (VolumeBodyReceiver); keeps nothing.
  void PassToBody(const CString& text, double value);

 private:
  void MarkAllStale();
  void ChooseRow(VolumeOperation& pass);
  void Price(VolumeOperation& pass);
  bool IsSettled(const VolumeOperation& pass) const;
  VolumeOperation* FindExtraPass(int32_t passType);
  void ReadFaceIds(mvuStreamReader& reader, std::vector<mvuPersistentID>& ids);
  void ResolveFaces();
  int32_t BodyDefaultToolKind() const;
  int32_t BodyCostPerVolumeMode() const;

  std::vector<mvuPersistentID> faceIds;
  double removalVolume = 0.0;
  double totalCost = 0.0;
  double totalTime = 0.0;
  CString featureName;
  MachiningBodyInterface* body;
  mvuVec3d direction;
  HostFaceList faces;
  bool bodyFlag = false;
  std::vector<VolumeOperation> standardPasses;
  VolumeOperation drillingPass;
  int32_t passLevel = 1;
  std::list<VolumeOperation> extraPasses;
  mutable std::vector<int32_t> setupMachineIds;
  mvmGeometricWrapper* geometry;
  int32_t costPerVolumeMode = 0;
  int32_t costPerVolumeChoice = -1;
  std::vector<mvuPersistentID> offsetFaceIds;
  HostFaceList offsetFaces;
  int32_t simpleCosted = 0;
  int32_t defaultToolKind = 0;
  int32_t toolKind = 7;
  mvmMillingFeatInterface* linkedMillingFeature = nullptr;
  bool isLinked = false;
  int32_t linkMode = 1;
  bool included = true;
  bool toolKindChanged = false;
  int32_t storedNumber = 0;
  // The body keeps the temporary host body; the feature only hands its blob through.
  CString linkedName;
};

}  // namespace Weldment

