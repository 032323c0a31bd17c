// One closed outline of a part cut from plate, priced by its length: the template's cut-cost row for the
// plate material, the cut operation and the plate thickness gives a time per length, and the cut
// operation's rates (or the body's shop rate) price that time. It keeps the host edges of the outline,
// persistent references of them on a sheet-metal plate, and host copies of the edges' geometry when the
// body does not keep the edges themselves. One setup, for the cut row it uses.
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <vector>

#include "MachiningBodyInterface.h"
#include "mvmFeatureInterface.h"
#include "mvmSetupCostAdaptor.h"
#include "mvmSetupCostFactories.h"
#include "mvuPersistentID.h"
#include "mvuVec3d.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"

namespace Weldment {

using CutPathEdges = std::vector<CComPtr<Morvhost::IEdge>>;

// What a cut path asks of its body and the body's document beyond MachiningBodyInterface; found by
// dynamic_cast. Without it a cut path keeps no references, copies no geometry, measures and selects nothing.
class MRV_EXPORT_CLASS mvmCutPathBodyInterface {
 public:
  virtual ~mvmCutPathBodyInterface() = default;
  // The body's cut path option: when set the edges are kept and no copies of their geometry are stored.
  virtual bool GetCutPathOption() = 0;
  virtual bool IsSheetMetalPlate() = 0;
  virtual mvuVec3d GetStockDirection() = 0;
  // The entity's persistent reference in the body's document; empty when the host gives none.
  virtual mvuPersistentID GetEntityReference(IDispatch* entity) = 0;
  // The entity a reference names; null when it is gone.
  virtual CComPtr<IDispatch> ResolveEntityReference(const mvuPersistentID& reference) = 0;
  // Total length of the edges in metres; below 0 without a document.
  virtual double MeasureEdges(const CutPathEdges& edges) = 0;
  // False when the document could not select them.
  virtual bool SelectEdges(const CutPathEdges& edges) = 0;
  // A host body holding a copy of the edge's geometry; null when the host gives none.
  virtual CComPtr<Morvhost::IBody> CopyEdgeGeometry(Morvhost::IEdge* edge) = 0;
  // The host body saved in the stream (header and size first, then its bytes); null when it cannot.
  virtual CComPtr<Morvhost::IBody> RestoreHostBody(IStream* stream) = 0;
};

using mvmCutPathSetups =
    mvmSetupCostAdaptor<mvmCutPathFeatInterface, mvmCutPathSetupFactory, mvcSetupCostTypeEnum::CutPathSetup>;

class MRV_EXPORT_CLASS mvmCutPathFeature : public mvmCutPathFeatInterface, public mvmCutPathSetups {
 public:
  // Copies of the edges' geometry are taken unless `keepEdges` (the body's cut path option) is set.
  mvmCutPathFeature(MachiningBodyInterface* owner, const CutPathEdges& outline, bool keepEdges);
  // The copy for another body: values and setups; edges, references and geometry start empty.
  mvmCutPathFeature(const mvmCutPathFeature& source, MachiningBodyInterface* owner);
  ~mvmCutPathFeature() override;
  mvmCutPathFeature(const mvmCutPathFeature&) = delete;
  mvmCutPathFeature& operator=(const mvmCutPathFeature&) = delete;

  // Registers the cut path with mvmCutPathFactory under key 9; done once at load time.
  static bool Register();

  // mvmFeatureInterface
  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::CutPath; }
  MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return featureName; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override;
  double GetSetupTime() const override;
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const override;
  void GetSetupMachineIds(std::vector<int32_t>& ids) const override;
  void Select(bool, bool) override { SelectInHost(); }
  void Reset(int32_t flags) override { ResetOverrides(flags); }
  void RefreshFromTemplate() override { Recalculate(); }
  int32_t GetCutOperationCostRowId() const override { return rowId; }
  // What the costing tree's cut-path rows ask.
  void SetFeatureName(const CString& name) override { SetName(name); }
  void SelectInModel(bool) override { SelectInHost(); }
  CString GetFormulaDescription() const override { return formulaText; }
  CString GetCutOperationName() const override { return operationName; }
  void SetCostOverride(double cost) override { SetCost(cost); }
  bool HasWarning() const override { return costMissing; }
  void SetChosenCostRow(int32_t id) override { SetPreferredRow(id); }
  double GetCutLength() const override { return length; }
  // The body's hole whose drilling this cut path replaces (the hole names the path and is cut with it).
  mvmHoleInterface* GetLinkedHole() const override;
  void SetIncludedInCosting(bool value) override { SetIncluded(value); }
  bool IsIncludedInCosting() const override { return included; }

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  void SetCost(double value);
  void SetComputedCost(double value);
  bool IsCostOverridden() const override { return costOverride > -1.0; }
  double GetCostOverride() const { return costOverride; }
  void SetTime(double value);
  double GetTime() const override { return timeOverride >= 0.0 ? timeOverride : time; }
  bool IsTimeOverridden() const { return timeOverride >= 0.0; }
  const CString& GetOperationName() const { return operationName; }
  void SetIncluded(bool value) override { included = value; }
  bool IsIncluded() const override { return included; }
  const CString& GetFormulaText() const { return formulaText; }
  // Renames the body's records kept under the old name first.
  const CString& SetName(const CString& name);
  CutPathEdges& GetEdges(CutPathEdges& out) const;
  bool IsNotLongerThan(const mvmCutPathFeature& other) const { return GetLength() - other.GetLength() <= 1e-8; }
  int32_t GetRowId() const { return rowId; }
  int32_t GetPreferredRowId() const { return preferredRowId; }
  void SetPreferredRow(int32_t id) { preferredRowId = id; }
  double GetLength() const { return length; }
  double GetUserLength() const override { return userLength; }
  void Recalculate();
  bool UpdateGeometry();
  // flags: 2 keeps the user cost, 4 the user time; the user length always goes.
  void ResetOverrides(int32_t flags);
  // Lengths not above 1e-5 clear the user length.
  void SetUserLength(double value) { userLength = value > 1e-5 ? value : -1.0; }
  void SelectInHost();
  bool IsCostMissing() const { return costMissing; }
  void SetPathRecord(void* record) { pathRecord = record; }
  void* GetPathRecord() const { return pathRecord; }
  void SetEdges(CutPathEdges outline);
  // Whether the entities are exactly the edges the cut path keeps references of.
  bool HasSameEdges(std::set<CComPtr<IDispatch>> entities);
  bool KeepsEdgeIds() const { return keepsEdgeIds; }
  size_t GetEdgeIdCount() const { return edgeIds.size(); }
  size_t GetEdgeGeometryCount() const { return edgeGeometry.size(); }

 private:
  mvmCutPathBodyInterface* Services() const { return dynamic_cast<mvmCutPathBodyInterface*>(body); }
  int32_t MaterialId() const;
  void ComputeLength();
  // Machine + labour rate of the cut operation of the row in use; nothing without row or operation.
  bool DerivationRate(double& rate) const;
  void WriteEdgeGeometry(mvuStreamWriter& writer) const;
  void ReadEdgeGeometry(mvuStreamReader& reader, int32_t count);

  MachiningBodyInterface* body = nullptr;
  CutPathEdges edges;
  std::vector<CComPtr<Morvhost::IBody>> edgeGeometry;
  CString featureName;
  CString formulaText;
  CString operationName;
  int32_t rowId = 0;
  int32_t preferredRowId = 0;
  double cost = 0.0;
  double costOverride = -1.0;
  double time = 0.0;
  double timeOverride = -1.0;
  double length = 0.0;
  double userLength = -1.0;
  mvuVec3d direction;
  bool costMissing = false;
  bool keepsEdgeIds = false;
  std::list<mvuPersistentID> edgeIds;
  void* pathRecord = nullptr;
  bool included = true;
};

}  // namespace Weldment
