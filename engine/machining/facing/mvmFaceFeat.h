// The facing of one side of a machined body's stock (one end of bar stock): the part faces on that side,
// the stock to remove there and up to three standard passes (roughing, semi-finishing, finishing) plus
// the passes the user adds, each priced as a facing pass. It has no host feature behind it: the body makes
// one per stock side from its facing analysis. Standard passes are addressed by type 1 to 3: a type above
// the pass level reaches the first added pass of that type, for reading as for writing.
#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "FacingManagerInterface.h"
#include "StockBodySideEnum.h"
#include "mvmFaceOperation.h"
#include "mvmFeatureInterface.h"
#include "mvmSetupCostAdaptor.h"
#include "mvmSetupCostFactories.h"
#include "mvuPersistentID.h"
#include "mvuVec3d.h"

#include "base/CString.h"
#include "com/SmartPtr.h"

namespace Weldment {

class mvmFacingBodyInterface;

using mvmFaceFeatSetups = mvmSetupCostAdaptor<mvmFaceFeatInterface, mvmFaceFeatSetupFactory, mvcSetupCostTypeEnum::FaceSetup>;

class MRV_EXPORT_CLASS mvmFaceFeat : public mvmFaceFeatInterface, public mvmFaceFeatSetups {
 public:
  // A new feature of a side: the faces (one reference each) and their persistent references, the volume.
  mvmFaceFeat(MachiningBodyInterface* owner, FacingManagerInterface* manager, const FacingFaceList& sideFaces,
              double volume, StockBodySideEnum side);
  // The copy for another body: values and passes copied, setups cloned, no facing body.
  mvmFaceFeat(const mvmFaceFeat& source, MachiningBodyInterface* owner, FacingManagerInterface* manager);
  ~mvmFaceFeat() override;
  mvmFaceFeat(const mvmFaceFeat&) = delete;
  mvmFaceFeat& operator=(const mvmFaceFeat&) = delete;

  // Registers the feature with mvmFaceFactory under key 10; done once at load time.
  static bool Register();

  // mvmFeatureInterface
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  // A face whose reference no longer resolves is dropped (and logged); the rest of the record reads.
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::Facing; }
  // Its rows in the baseline's tables of operations (the baselines' snapshots of operations).
  void AppendBaselineOperations(BaselineOperationTable table, int32_t costingKind,
                                std::vector<BaselineOperationItem>& rows) override;
  MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return featureName; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return cost; }
  double GetSetupTime() const override;
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override { mvmFaceFeatSetups::GetSetups(out); }
  void GetSetupMachineIds(std::vector<int32_t>& ids) const override;
  void Select(bool, bool) override { SelectInHost(); }
  void Reset(int32_t flags) override { ResetOverrides(flags); }
  void RefreshFromTemplate() override { Recalculate(); }
  // The milling rows of the passes and of the passes the user added; a pass without a row adds none.
  void GetTemplateRowIds(std::vector<int32_t>& ids) const override;
  // mvmPassVolumeInterface: the volume of pass type 1 to 3.
  double GetPassVolume(int32_t type, int32_t& status) override;

  void AttachSetupsToGroups();
  int32_t GetStockSide() const override { return stockSide; }
  void SetName(const CString& name) { featureName = name; }
  bool IsApplicable() const { return true; }
  void SelectInHost();
  double GetTime() const override { return time; }
  void GetAddablePassTypes(std::vector<int32_t>& types) const;
  double GetRemovalVolume() const { return removalVolume; }
  void SetRemovalVolume(double value) { removalVolume = value; }
  CString GetCostText() const override;
  int32_t GetPassLevel() const { return passLevel; }
  const std::vector<CComPtr<IDispatch>>& GetFaces() const { return faces; }
  const std::vector<mvuPersistentID>& GetFaceIds() const { return faceIds; }
  FacingManagerInterface* GetFacingManager() const { return facingManager; }
  void SetFacingManager(FacingManagerInterface* manager) { facingManager = manager; }

  // Passes by type (1 to 3).
  int32_t GetPassRowId(int32_t type) const;
  CString GetPassFormulaText(int32_t type) const;
  void SetPassPreferredRow(int32_t type, int32_t rowId);
  double GetPassCost(int32_t type) const;
  // A cost (time) override derives the other one at the machine rates of the pass's row.
  void SetPassCost(int32_t type, double value);
  bool IsPassCostOverridden(int32_t type) const;
  void SetPassTime(int32_t type, double value);
  double GetPassTime(int32_t type) const;
  bool IsPassTimeOverridden(int32_t type) const;
  bool IsPassPriced(int32_t type) const;
  mvmFaceOperation* GetPass(int32_t type);
  // The depth in metres: the pass's override, else the options' offset, else the row's allowance.
  double GetPassDepth(int32_t type) const;
  // Template length units; 0 without such a pass.
  double GetPassDepthOverride(int32_t type) const;
  bool IsPassDepthOverridden(int32_t type) const;
  void SetPassDepth(int32_t type, double value);

  // Added passes by row id (the first in list order).
  CString GetExtraPassFormulaText(int32_t rowId) const;
  int32_t GetExtraPassType(int32_t rowId) const;
  void SetExtraPassPreferredRow(int32_t rowId, int32_t preferred);
  double GetExtraPassCost(int32_t rowId) const;
  void SetExtraPassCost(int32_t rowId, double value);
  bool IsExtraPassCostOverridden(int32_t rowId) const;
  void SetExtraPassTime(int32_t rowId, double value);
  double GetExtraPassTime(int32_t rowId) const;
  bool IsExtraPassTimeOverridden(int32_t rowId) const;
  void AddPass(int32_t type);
  void RemoveExtraPass(int32_t rowId);
  void GetExtraPassRowIds(std::vector<int32_t>& ids) const;
  size_t GetExtraPassCount() const { return extraPasses.size(); }

  void Recalculate();
  // Reads the side's faces and volume again from the facing analysis; true when there is stock to face.
  bool Recognize() override;
  // flags: 2 keeps the cost overrides, 4 the time overrides; rows, machines and added passes go.
  void ResetOverrides(int32_t flags);
  bool IsCostMissing() const;
  // The user's machine for the standard passes in use.
  void SetMachine(int32_t machineId) override;
  // The machines with rows for the body's material: lathes for a turned body, mills otherwise.
  void GetMachines(std::vector<std::pair<int32_t, CString>>& machines) const override;
  void SetFacingBody(Morvhost::IBody* value);
  CComPtr<Morvhost::IBody> GetFacingBody() const { return facingBody; }
  void SetIncluded(bool value) override;
  bool IsIncluded() const override { return included; }
  // The stock face's largest box extent and area, and the side's part faces; unchanged without a face.
  void GetSideMeasures(double& extent, double& area, FacingFaceList& sideFaces);

  double SumPassDepths(int32_t from, int32_t to) const;
  double GetRoughingVolume() const;
  double GetSemiFinishingVolume() const;
  double GetFinishingVolume() const;
  // Drops every type without a facing row for the body's material.
  void FilterPassTypesByTemplate(std::vector<int32_t>& types) const;

  // What the costing tree's face rows ask (mvmFaceFeatRows.cpp): passes by finish, added passes by key.
  void SetFeatureName(const CString& name) override { SetName(name); }
  void SelectInModel(bool) override { SelectInHost(); }
  int32_t GetFinishLevel() const override { return passLevel; }
  bool IsMissingCostData() const override { return IsCostMissing(); }
  void GetAddableFinishes(std::list<int>& finishes) const override;
  void AddAdditionalOperation(int32_t finish) override { AddPass(finish); }
  void GetAdditionalOperationKeys(std::list<int>& keys) const override;
  void RemoveAdditionalOperation(int32_t key) override { RemoveExtraPass(key); }
  double GetOperationCost(int32_t finish) const override { return GetPassCost(finish); }
  void SetOperationCost(int32_t finish, double cost) override { SetPassCost(finish, cost); }
  double GetOperationTime(int32_t finish) const override { return GetPassTime(finish); }
  void SetOperationTime(int32_t finish, double minutes) override { SetPassTime(finish, minutes); }
  int32_t GetOperationCostRowId(int32_t finish) const override { return GetPassRowId(finish); }
  void SetOperationCostRow(int32_t finish, int32_t rowId) override { SetPassPreferredRow(finish, rowId); }
  double GetOperationOffset(int32_t finish) const override { return GetPassDepth(finish); }
  void SetOperationOffset(int32_t finish, double offset) override { SetPassDepth(finish, offset); }
  bool IsOperationCostOverridden(int32_t finish) const override { return IsPassCostOverridden(finish); }
  bool IsOperationTimeOverridden(int32_t finish) const override { return IsPassTimeOverridden(finish); }
  bool IsOperationOffsetOverridden(int32_t finish) const override { return IsPassDepthOverridden(finish); }
  bool HasOperationCostData(int32_t finish) const override { return IsPassPriced(finish); }
  CString GetOperationText(int32_t finish) const override { return GetPassFormulaText(finish); }
  double GetAdditionalOperationCost(int32_t key) const override { return GetExtraPassCost(key); }
  void SetAdditionalOperationCost(int32_t key, double cost) override { SetExtraPassCost(key, cost); }
  double GetAdditionalOperationTime(int32_t key) const override { return GetExtraPassTime(key); }
  void SetAdditionalOperationTime(int32_t key, double minutes) override { SetExtraPassTime(key, minutes); }
  void SetAdditionalOperationCostRow(int32_t key, int32_t rowId) override { SetExtraPassPreferredRow(key, rowId); }
  // The added pass's own depth, read the way the standard passes' depths are read.
  double GetAdditionalOperationOffset(int32_t key) const override;
  void SetAdditionalOperationOffset(int32_t key, double offset) override;
  bool IsAdditionalOperationCostOverridden(int32_t key) const override { return IsExtraPassCostOverridden(key); }
  bool IsAdditionalOperationTimeOverridden(int32_t key) const override { return IsExtraPassTimeOverridden(key); }
  bool IsAdditionalOperationOffsetOverridden(int32_t key) const override;
  int32_t GetAdditionalOperationFinish(int32_t key) const override { return GetExtraPassType(key); }
  CString GetAdditionalOperationText(int32_t key) const override { return GetExtraPassFormulaText(key); }

 private:
  mvmFacingBodyInterface* BodyServices() const;
  // The highest pass type in use: the pass level or an added pass above it.
  int32_t HighestPassType() const;
  // R(d) of the side.
  double RemainingVolume(double depth) const;
  const mvmFaceOperation* Standard(int32_t type) const;
  // The level test: the first added pass of the type above the pass level, else the standard pass.
  const mvmFaceOperation* LevelPass(int32_t type) const;
  mvmFaceOperation* LevelPass(int32_t type);
  const mvmFaceOperation* Extra(int32_t rowId) const;
  // The depth of `pass` (of `type`) in metres: its override, else the options' offset, else the row's.
  double DepthOf(const mvmFaceOperation* pass, int32_t type) const;
  mvmFaceOperation* Extra(int32_t rowId);
  int32_t CountedLevels() const { return passLevel >= 1 && passLevel <= 3 ? passLevel : 0; }
  void TakeFaces(const FacingFaceList& sideFaces);

  double removalVolume = 0.0;
  double cost = 0.0;
  double time = 0.0;
  MachiningBodyInterface* body;  // the owner; not owned
  CString featureName;
  mvuVec3d direction;
  std::vector<CComPtr<IDispatch>> faces;
  std::vector<mvuPersistentID> faceIds;
  mvmFaceOperation roughing;
  mvmFaceOperation semiFinishing;
  mvmFaceOperation finishing;
  // A feature never recognised, on a body without options, faces in one pass.
  int32_t passLevel = 1;
  std::list<mvmFaceOperation> extraPasses;
  FacingManagerInterface* facingManager;  // the body's analysis; not owned
  StockBodySideEnum stockSide;
  mutable std::vector<int32_t> setupMachineIds;
  CComPtr<Morvhost::IBody> facingBody;
  bool included = true;
};

}  // namespace Weldment
