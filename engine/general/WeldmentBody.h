// The costed body of a weldment part (body factory key 3): a structural member or any other body of the
// frame. It is the general body plus three things: the member's bar stock (profile, cut-list length, price
// per length or in whole bars with scrap), the machined features the host recognises on it (holes,
// patterned holes, milling, chamfers, fillets, end cuts, and the volume, other and library features its
// record brings), and the setup groups and cost run over those features. Weld beads are no part of it:
// the configurations keep them.
//
// Stored tail after the general record (v is the archive version; nothing of it before v 11):
//   bodyKind INT | cut-list length DBL | reserved INT (0) | host profile path STR
//   standard, type, size STR | member length, total length DBL | cost method INT | stock length text STR
//   scrap text STR | bar count INT | per-length flag INT | second flag INT | preview shown BOOL
//   model standard, type, size STR | profile chosen BOOL | cost method chosen BOOL
//   nine feature lists (end cuts, milling, holes, patterned holes, chamfers, fillets, volume, other,
//   library), each INT n; n x (INT key, record)
//   applied hole-size limit DBL (v >= 12) | stock length DBL (v >= 15)
// Elements carry no length: a key no factory makes, or a record cut short, ends the read with
// mvuStreamReader::mvuReadError and the body keeps none of the lists that read made.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "GeneralBody.h"
#include "mvmHoleFeature.h"
#include "StockBodyWeldmentPreview.h"
#include "StockInfo.h"
#include "StructuralMemberStock.h"
#include "mvuVec3d.h"

namespace Weldment {

class FeatureCounter;
class MorvaneFeatureManager;
class mvmGeometricWrapper;
class mvmHoleFeature;
class mvmMillingFeature;

// The template's hole-size rule (structure 7): holes above the limit are milled rather than drilled.
struct WeldmentHoleRule {
  bool counts = false;
  double limit = 0.0;  // inches for inch templates, millimetres for metric ones
};

class MRV_EXPORT_CLASS WeldmentBody : public GeneralBody, public mvmStructuralStockSource, public mvmHoleBodyInterface {
 public:
  // ---- what a member's holes ask of it ----
  // A member is bar stock: no plate direction, no cut paths, no compound-hole step of its own.
  mvuVec3d GetStockDirection() override { return mvuVec3d(); }
  void RemoveCutPath(const CString& /*name*/) override {}
  bool IsCutPathResetSet() override { return false; }
  void ExpandCompoundHole(mvmHoleStepOwnerInterface& /*hole*/) override {}
  // The faces selected in the part's host document (after the selection is cleared unless appended).
  void SelectFaces(const std::vector<IDispatch*>& faces, bool append) override;

  WeldmentBody(ConfigInterface* configuration, const mvuPersistentID& id);
  // The hole, patterned-hole, chamfer, fillet, milling and end-cut features are copied; the rest is
  // collected again by the next run. A copy gets no hole-limit tracking.
  WeldmentBody(const WeldmentBody& source, ConfigInterface* configuration, const mvuPersistentID& id);
  ~WeldmentBody() override;

  // Registers the body with BodyFactory under key 3; the first registration of the key wins.
  static bool Register();

  // ---- the body's kind ----
  int32_t GetClassKind() override { return 3; }
  int32_t GetCostingKind() const override { return 4; }
  void ResetKind() override;
  void UseCalculatedCost() override { ResetKind(); }
  bool IsSameBody(BodyInterface* other) override;
  double GetPerPartExtraCost() override { return 0.0; }
  bool IsUserModified() override { return true; }

  // ---- update and cost runs ----
  // The update run: features collected (when asked), hole limit checked, costs, rules, custom
  // operations costed after the totals, the total, then the configuration.
  void Recalculate(bool collectFeatures) override;
  void ComputeCosts(bool refreshOperations = true, bool regroupSetups = true) override {
    CalculateCosts(refreshOperations, regroupSetups);
  }
  void CalculateCosts(bool refreshFromTemplate) override { CalculateCosts(refreshFromTemplate, true); }
  // Nothing changes without a template.
  void CalculateCosts(bool refreshFromTemplate, bool regroupSetups);
  void ResetToTemplateDefaults(int32_t flags) override;
  // False without a host body; true otherwise, also when the part cancelled and the body was emptied.
  bool UpdateFromHost(bool mergeTemplateOperations) override;
  void ChooseTemplateOnLoad(bool fromHost);
  // 1 holes, 2 milling, 4 the third volume kind, summed; 8 for none.
  int32_t GetMachiningCategory();
  // A member's machining time is the one its cost run sums (features, setups and handling), or the user's:
  // the trees show it in their time display.
  double GetTime() override { return GetSetupTime(); }
  bool HasTimeOverride() override { return IsSetupTimeOverridden(); }

  // ---- structural stock ----
  bool SetStructuralData(StockInfo& record) override;
  void GetStructuralData(StockInfo& record, CString& modelStandard, CString& modelType, CString& modelSize) override;
  // False without a template, a material or a bar row for the record's profile and cost method.
  bool IsBarStockValid() override;
  bool IsWeldmentReady() override { return !GetTemplate() || IsTemplateAccepted(); }
  void SetBarPreviewShown(bool shown) override { SetStockPreviewShown(shown); }
  int32_t GetMemberCount() override { return stock.GetCutListBodyCount(); }
  void MatchStructuralData(int32_t materialId, StockInfo& record);
  // The same matching over the given rows (the template's when null).
  void MatchStructuralData(StructuralStockCatalog* catalog, int32_t materialId, StockInfo& record);
  const StockInfo& GetStructuralInfo() const { return stock.GetData(); }
  CString FormatStockLength(double length) override;
  // Bar stock: the stock material prices the member by its profile's bar row.
  int32_t GetStockType() override { return 4; }
  bool GetStructuralStockData(int32_t materialId, mvmStructuralStockData& out) override;
  StructuralMemberStock& GetStructuralStock() { return stock; }
  CString* GetStockSizeText(CString* out) override;
  CString GetKindText();
  CString GetTotalCostText();
  CString* GetCostText(CString* out) override;
  // One member's weight (stock preview's volume, else the body's); `finishedWeight` gets the finished
  // member's. Pounds for inch templates.
  double GetWeight(bool documentUnits, double* finishedWeight);
  double GetStockWeight(bool documentUnits, double* out) override;
  // The text property written on every body of the member's cut-list item.
  void WriteCustomProperty(const CString& propertyName, const CString& text);
  // The cut list, the host member, the model profile and the bars again; with `recognise` the host's
  // recognition of the body's machining features runs as well.
  void RefreshStructure(bool recognise);
  // Costing defaults of the project: template, structural material, cost method, quantities.
  void ApplyCostingDefaults();
  double GetCutListLength() const { return stock.GetCutListLength(); }
  int32_t GetHostMemberKind() const { return hostMemberKind; }
  const CString& GetHostProfilePath() const { return hostProfilePath; }
  const mvuVec3d& GetMemberDirection() const { return memberDirection; }
  // Member data as the host gives it (its direction from elements 3 to 5 of the values).
  void TakeMemberValues(const std::vector<double>& values);

  // ---- stock preview ----
  void ShowStockPreview();
  void HideStockPreview();
  void SetStockPreviewShown(bool shown);
  // The host's view without the member's raw stock in it.
  void TakeScreenshotWithoutPreview(CString* path) override;
  bool IsStockPreviewShown() const { return previewShown; }
  StockBodyWeldmentPreview& GetStockPreview() { return preview; }

  // ---- feature lists ----
  LibraryFeatureList& GetLibraryFeatures() override { return libraryFeatures; }
  MillingFeatureList& GetMillFeatures() override { return millingFeatures; }
  HoleFeatureList& GetHoleFeatures() override { return holeFeatures; }
  ChamferFeatureList& GetChamferFeatures() override { return chamfers; }
  PatternedHoleList& GetPatternedHoles() override { return patternedHoles; }
  FilletFeatureList& GetFilletFeatures() override { return fillets; }
  OtherFeatureList& GetOtherFeatures() override { return otherFeatures; }
  VolumeFeatureList& GetVolumeFeatures() override { return volumeFeatures; }
  EndCutFeatureList& GetEndCutFeatures() override { return endCuts; }
  const MillingFeatureList& GetConvertedHoles() const { return convertedHoles; }
  // Whether the part's body manager has its state (the host's cut-list preference) set; true without a
  // part to ask.
  bool IsBodyManagerStateSet() const;
  // The part's host document handed to the host feature of every milling feature; the two values are
  // not used.
  void PassDocumentToMillingFeatures(int32_t first, int32_t second);
  std::vector<int32_t>& GetRequiredMachines(std::vector<int32_t>& out, bool refresh) override;
  int32_t GetCostPerVolumeFlag() const { return perVolumeOption; }
  int32_t GetSimpleCostingOption() const { return simpleCostingOption; }
  MorvaneFeatureManager* GetFeatureManager() const { return featureManager.get(); }

  // Features from the part's recognised ids, named, the lists pruned first; always true.
  bool CollectFeatures();
  // A milling feature in place of the hole; null without part.
  mvmMillingFeature* ConvertHoleToMilling(mvmHoleFeature* hole, bool remember);
  void ConvertHoleToMillFeature(mvmHoleInterface* hole, bool remember) override;
  // The milling feature's origin before the call; 2 (made from a hole) reverts it to its hole and the
  // milling feature goes.
  int32_t RevertMillingToHole(mvmMillingFeature* milling, bool keepAsHole);
  // Every machined feature but the end cuts destroyed.
  void ClearMachinedFeatures();
  // The template's hole rule as this body reads it.
  WeldmentHoleRule ReadHoleRule();
  // The rule's check of the update run: a changed limit converts large holes and reverts small ones; a
  // rule gone reverts every converted hole.
  void CheckHoleLimit();
  double GetAppliedHoleLimit() const { return appliedHoleLimit; }
  bool HasHoleLimitTracker() const { return holeLimitTracker; }

  // ---- setup groups ----
  mvmSetupGroup* CreateSetupGroup(int32_t machineId, const mvuVec3d& direction, bool cutGroup);
  void AddToSetupGroup(const CString& groupName, mvcSetupCostInterface* setup, bool byUser);
  using GeneralBody::CollectSetupGroupNames;
  void CollectSetupGroupNames(std::list<CString>& names);
  void GetOtherGroupNames(const mvcSetupCostInterface* setup, std::list<CString>& names);
  void MoveToNewSetupGroup(mvcSetupCostInterface* setup);
  CustomSetupGroupList& GetWeldmentCustomSetupGroups() { return weldmentCustomGroups; }
  SetupCostList& GetWeldmentTemplateSetups() { return weldmentTemplateSetups; }
  // The regroup step's second half: empty automatic groups go, and automatic groups of one machine whose
  // directions agree become one.
  void MergeSetupGroups();
  // Each always-included setup row of the template becomes a setup once.
  void AddAlwaysIncludedTemplateSetups();

 protected:
  void WriteTail(mvuStreamWriter& writer) override;
  void ReadTail(mvuStreamReader& reader) override;
  void FillUsedTemplateRows(MachiningUsedData& usage) override;

 private:
  mvmGeometricWrapper* GetWrapper();
  CComPtr<Morvhost::IMorvApp> HostApp();
  void AttachHostServices();
  bool IsCancelled();
  void EnterCancelPath();
  void DestroyAllFeatures();
  void PruneLists();
  void CollectPatternedHoles(const CString& prefix);
  void CollectHoles(const CString& prefix);
  void CollectMilling(const CString& type1, const CString& type2, const CString& type3);
  void CollectChamfersAndFillets(const CString& chamferPrefix, const CString& filletPrefix);
  void CollectEndCuts(const CString& prefix);
  void CollectLibraryFeatures();
  void DeactivateEndCutMilling();
  void DeactivateThroughMilling();
  void ForgetConvertedHole(mvmMillingFeatInterface* milling);
  // The groups let go of a feature's setups before the feature goes.
  void ForgetFeatureSetups(mvmFeatureInterface* feature);
  void ForgetFeatureSetups(mvmPatternedHoleInterface* pattern);
  // A milling feature read or copied with its own copy of its hole takes this body's hole instead.
  void RelinkMilledHoles();
  bool ApplyHoleLimit(const WeldmentHoleRule& rule);
  void RevertSmallConvertedHoles();
  void RevertAllConvertedHoles();
  void ReApplyHoleLimitAfterCollection();
  bool ShouldConvert(mvmHoleFeature* hole, double limitMm);
  double RoundedLength(double millimetres);
  void ReadCutListLength();
  // The stock takes the template's unit system and the bridge's number format of the moment.
  void SyncStockUnits();
  void ReadHostMemberData();
  void TakeModelProfile();
  void SelectMachines();
  void AssignSetupsToGroups();
  void GroupByMachineAndDirection(mvcSetupCostInterface* setup, const mvuVec3d& direction);
  void GroupInMultiMachine(mvcSetupCostInterface* setup);
  void GroupFeatureSetups(mvmFeatureInterface* feature);
  void FillCustomSetupGroups();
  void AddToCustomGroupByKey(mvcSetupCostInterface* setup, const CString& key, bool weldmentList);
  void AddToCustomGroupByName(const CString& groupName, mvcSetupCostInterface* setup, const CString& key);
  double ManufacturingTotal();
  double SetupTimeSum();
  double TotalWithMarkUp(double manufacturing, double material);

  MillingFeatureList convertedHoles;
  MillingFeatureList millingFeatures;
  HoleFeatureList holeFeatures;
  PatternedHoleList patternedHoles;
  ChamferFeatureList chamfers;
  FilletFeatureList fillets;
  VolumeFeatureList volumeFeatures;
  OtherFeatureList otherFeatures;
  LibraryFeatureList libraryFeatures;
  EndCutFeatureList endCuts;
  CustomSetupGroupList weldmentCustomGroups;
  SetupCostList weldmentTemplateSetups;
  int32_t perVolumeOption = 0;
  int32_t simpleCostingOption = 0;
  std::unique_ptr<MorvaneFeatureManager> featureManager;
  std::unique_ptr<FeatureCounter> featureCounter;
  int32_t hostMemberKind = 0;
  int32_t reserved = 0;
  CString hostProfilePath;
  StructuralMemberStock stock;
  // The number format the stock formats and reads lengths with, held while the stock points at it.
  std::shared_ptr<UnitSystemInterface> stockUnits;
  StockBodyWeldmentPreview preview;
  mvuVec3d memberDirection{0.0, 0.0, 0.0};
  bool previewShown = false;
  double appliedHoleLimit = 0.0;
  // Only a body made new tracks the hole limit; copies do not.
  bool holeLimitTracker = false;
};

}  // namespace Weldment
