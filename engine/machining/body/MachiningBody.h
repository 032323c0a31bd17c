// The costed machined body: one per solid body of a part configuration costed as a machined part (body
// factory key 1). It holds the host body, the machining template, the stock and material, one list per
// recognised feature kind, the custom operations, setup groups and setup costs, the cost results with
// their user overrides, quantity, lot size and markup, the stock previews, the pictures and the baseline.
//
// The class is written in several source files, each adding member functions only:
//   MachiningBody.cpp               life cycle, record, costs, quantities, markup, pane forwarders
//   MachiningBodyFeatureLists.cpp   feature lists, per-kind list operations, feature creation and relinking
//   MachiningBodyRecognition.cpp    body analysis and the recognition pass
//   MachiningBodyPending.cpp        the least behaviour of the operations later work fills in
//
// Stored record (the body's part of the configuration record; v is the archive version, 20 when written
// by this version; a gated item is read only when its condition holds and is always written):
//   1 body name STR | 2 template path STR | 3 template copy INT n, n BYTES (0 none)
//   4 stock material record (classId INT, materialId INT, stockRowId INT, databaseName STR, hostMaterialId
//     INT, className STR, specificName STR, materialName STR, userCost DBL, templateCost DBL, density DBL,
//     costMissing BOOL, classMissing BOOL, materialMissing BOOL)
//   5 setup-group name generator record | 6 analysis option BOOL (v >= 12)
//   7 custom operations INT n; n x (INT kind key, record)
//   8-19 the feature lists, each INT n; n x (INT kind key, record), in this order: libraryFeatures (1),
//     holes (3; written without the holes other features own), faces (10), patternedHoles (4),
//     chamfers (11), cutPaths (9; v >= 7), millingFeatures (5), grooves (7), endProfiles (8),
//     volumeFeatures (12), fillets (13; v >= 4), formedFeatures (own key; v >= 7). The stored key is
//     ignored on reading except for cut paths and formed features.
//   20 templateSetupCosts, 21 templateSetupCosts2: INT n; n x (INT setup kind, record), template setup
//     factory; a template setup is INT row id, DBL cost, DBL user cost, STR name, STR cost text, and from
//     v >= 7 STR group name | 22 localSetupCosts: the same through the local setup factory; a local setup
//     is STR name, DBL value, and from v >= 7 STR group name
//   23 setupGroups INT n; n x setup group record
//   24 customSetupGroups INT n; n x custom setup group record (v >= 7)
//   25 customSetupGroups2 INT n; n x (STR name, DBL, DBL, DBL, DBL, STR second text, BOOL, DBL, DBL)
//     (v >= 7)
//   26 picture A PIC | 27 picture B PIC
//   28 reserved value DBL | 29 totalCost DBL | 30 materialCost DBL | 31 manufacturingCost DBL
//   32 markupAmount DBL | 33 operationsCost DBL | 34 markupPercent0 DBL | 35 markupPercent1 DBL
//   36 markupType INT | 37 markupApplied BOOL | 38 excluded BOOL
//   -  (v < 5 only) quantity INT, lot size INT, flag BOOL: handed to the configuration when it keeps the
//     quantities, the flag discarded; never written
//   39 material kept on template change BOOL | 40 template shop rate DBL | 41 custom shop rate DBL
//   42 template shop-rate switch BOOL | 43 custom cost DBL | 44 operations cost override DBL
//   45 stock type INT | 46 previous stock type INT | 47 block fixed size BOOL | 48 cylinder fixed length
//   BOOL | 49 block size VEC | 50 block offsets minus VEC | 51 block offsets plus VEC (then the offsets
//   count as loaded) | 52 stock value A DBL | 53 stock value B DBL | 54 plate thickness id INT
//   55 preview shown flags BOOL plate, BOOL block, BOOL cylinder | 56 updated BOOL
//   57 baseline BOOL present, then: v >= 14 the baseline record; v < 14 a PID, for 11 <= v < 14 an INT
//     body kind (1 when absent), then a whole body record of that kind
//   58 feature-count value INT (v >= 4) | 59 cylinder margins DBL plus, DBL minus, DBL radial (v >= 4)
//   60 cost source INT (v >= 5) | 61 body costing options BOOL present, then the options record (v >= 7)
//   62 keyed objects (the override store): BOOL present (v >= 8), then two maps, each INT n; n x (INT
//     code, INT key, record) (v >= 7; a version-7 record has no flag and always holds them)
//   63 imported-cost index INT | 64 third stock int INT | 65 custom density DBL | 66 sheet-metal-as-plate
//   INT | 67 analysis limits DBL, DBL | 68 analysis count limit INT | 69 analysis flag BOOL
//   70 body category INT | 71 shop-rate switch INT | 72 imported cost DBL (items 63-72: v >= 7)
//   73 imported cost basis DBL: present exactly when item 63 is not -1 (v >= 7)
//   74 sheet-metal body BOOL present, then PID and the sheet-metal body record (v >= 9)
//   75 custom stock shown BOOL (v >= 11)
//   76 custom stock settings STR file path, STR body name, INT source kind, INT second value, STR label 1,
//     STR label 2, DBL value1, DBL value2, DBL value3, DBL value4 (v >= 11)
//   77 custom stock host body, saved by the host (v >= 11 and stock type 5)
//   78 body quantity INT, 79 body lot size INT (v >= 10) | 80 cut-list item name STR, 81 cut-list item id
//   PID, 82 body count INT (v >= 11) | 83 cut-list item type INT (v >= 12)
//   84 operation groups and rule state (v >= 12): legacyMarkupRule (INT n groups; per group STR name,
//     BOOL, INT m, m x STR operation names; then STR material name, DBL percentage, STR markup kind),
//     rulePlateAllowance DBL, ruleBlockAllowances INT k, k x DBL, ruleCylinderAllowances INT j, j x DBL,
//     refreshFlags INT size, size x (INT rule kind, BOOL), convertedMillingFeatures INT n, n x (INT key 5,
//     record), ruleMillHoleDiameter DBL
//   85 endCuts INT n; n x (INT key 17, record) (v >= 14) | 86 plate fixed size BOOL | 87 plate size VEC
//   88 plate offsets minus VEC | 89 plate offsets plus VEC
//   90 ruleCostOperations INT n; n x (INT kind, DBL cost, STR name, DBL quantity, STR description)
//   91 markupRuleId INT | 92 markupUserOverride BOOL (items 86-92: v >= 14)
//   93 stock kind of the last volume rebuild INT (v >= 16) | 94 tool option INT, 95 rate DBL (v >= 19)
//   96 material picked by the user BOOL (v >= 20)
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "BaselineBodyValuesInterface.h"
#include "BodyNames.h"
#include "MachiningBodyInterface.h"
#include "MachiningSpecificBodyInterface.h"
#include "MachiningUsedData.h"
#include "StockBodyBlockPreview.h"
#include "StockBodyCylinderPreview.h"
#include "StockBodyPlatePreview.h"
#include "StockPreviewOwnerInterface.h"
#include "StoredSummaryTexts.h"
#include "mvmCutPathFeature.h"
#include "mvmEndCutFeature.h"
#include "mvmFacingBodyInterface.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"
#include "mvmStockMaterial.h"
#include "mvuIDGenerator.h"
#include "mvuPersistentID.h"
#include "mvuSerializableInterface.h"
#include "mvuVec3d.h"
#include "VolumeBodyKeeper.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "ui/WinUserTypes.h"

class mvuStreamReader;
class mvuStreamWriter;

// The flat pattern's cut-path builder lives outside the namespace, as its sheet-metal owners see it.
class SheetMetalCutPathBuilder;

namespace Weldment {

class ConfigInterface;
struct EmbeddedTemplateBytes;
class GeneralCostReport;
class EndProfileFeature;
class FacingManagerInterface;
class FeatureCounter;
class MachiningBaseline;
class MachiningBodyRules;
class MachiningDocumentServices;
class MorvaneFeatureManager;
class PartDoc;
class WeldmentTaskpaneInterface;
class mvmGeometricWrapper;

// One group of the operation-group register kept from older documents: a name, a switch and the names of
// the operations in it.
struct MarkupGroupEntry {
  CString name;
  bool flag = false;
  std::vector<CString> operationNames;
};

// The markup record older documents carry; only the reset uses it.
struct LegacyMarkupRule {
  std::vector<MarkupGroupEntry> groups;
  CString materialName;
  double percentage = 0.0;
  CString markupKind;
};

// What the feature readers hand the factories: the body's own managers with a document, temporary ones
// without.
struct FeatureReadContext {
  MorvaneFeatureManager* featureManager = nullptr;
  FeatureCounter* featureCounter = nullptr;
  mvmGeometricWrapper* wrapper = nullptr;
  FacingManagerInterface* facingManager = nullptr;
};

class MRV_EXPORT_CLASS MachiningBody : public MachiningSpecificBodyInterface,
                                       public mvuSerializableInterface,
                                       public StockPreviewOwnerInterface,
                                       public mvmFacingBodyInterface,
                                       public mvmMillingBodyInterface,
                                       public mvmHoleBodyInterface,
                                       public mvmCutPathBodyInterface,
                                       public mvmEndCutBodyInterface,
                                       public VolumeBodyKeeper,
                                       public StoredSummaryTexts,
                                       public BaselineBodyValuesInterface {
 public:
  MachiningBody(ConfigInterface* configuration, const mvuPersistentID& id);
  MachiningBody(const MachiningBody& source, ConfigInterface* configuration, const mvuPersistentID& id);
  ~MachiningBody() override;
  MachiningBody(const MachiningBody&) = delete;
  MachiningBody& operator=(const MachiningBody&) = delete;

  // Registers the body with BodyFactory under key 1; done once at load time.
  static bool Register();

  // ---- mvuSerializableInterface ----
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  void WriteOperationGroups(mvuStreamWriter& writer);
  void ReadOperationGroups(mvuStreamReader& reader);

  // ---- CostEntityInterface ----
  bool IsReadyForCosting(IUnknown* hostObject = nullptr) override;
  double GetTotalCost(bool calculated, CString* currency) override;
  double GetMaterialCost() override;
  double GetManufacturingCost() override;
  double GetMarkUpCost() override;
  double GetMarkUpPercent() override;
  int32_t GetTotalQuantity() override;
  int32_t GetLotSize() override;
  int32_t GetMarkUpType() override;
  bool IsMarkUpApplied() override;
  void SetTotalQuantity(int32_t quantity) override;
  void SetLotSize(int32_t lotSize) override;
  void SetMarkUpPercent(double value) override;
  void SetMarkUpApplied(bool applied) override;
  void SetMarkUpType(int32_t type) override;
  void Recalculate(bool rebuildFeatures) override;
  void ComputeCosts(bool refreshOperations = true, bool refreshSetups = true) override;
  void ClearCostingData(unsigned flags) override;
  CString* GetCostText(CString* out) override;
  ModelInterface* GetModel() override;
  PartInterface* GetPartDocument() override;
  double GetStockWeight(bool documentUnits, double* finishedWeight) override;
  std::shared_ptr<TemplateInterface> GetTemplate() override;
  double ToTemplateLength(double metres) override;
  double ToTemplateArea(double squareMetres) override;
  double FromTemplateLength(double value) override;
  double ToTemplateVolume(double cubicMetres) override;
  int32_t GetTemplateUnits() override;
  double GetMoldCost() override;

  // ---- BodyInterface ----
  void ReadLegacyRecord(mvuStreamReader& reader) override;
  std::list<CString> GetAvailableTemplates() override;
  bool IsSameBody(BodyInterface* other) override;
  void CopySettingsFrom(BodyInterface* other, bool materialOnly) override;
  ConfigInterface* GetConfiguration() override;
  void ApplyTemplateNumberFormat() override;
  void RestoreHostVisibility() override;
  CString* GetStockSizeText(CString* out) override;
  CString* GetStockTypeText(CString* out) override;
  void SetBaseline() override;
  void ClearBaseline() override;
  MachiningBaselineInterface* GetBaseline() override;
  bool GetBaselineTotal(double& total) override;
  // ---- values the baseline keeps (MachiningBodyBaseline.cpp) ----
  int32_t GetCostingKind() const override;
  int32_t GetCostingOption() override;
  void GetStockBox(double& a, double& b, double& c, double& d) override;
  CString GetReferenceName() override;
  CString GetStockDescription() override;
  int32_t GetCostsPending() override;
  void SetCostsPending(int32_t pending) override;
  bool IsMarkedUpdated() override;
  void MarkUpdated() override;
  bool IsExcluded() override;
  void SetExcluded(bool excluded) override;
  bool HasCustomCost() override;
  void SetCustomCost(double value, bool resetImport) override;
  double GetCustomCost() override;
  bool HasTotalCost() override;
  bool HasOperationsCostOverride() override;
  void SetOperationsCostOverride(double value) override;
  double GetOperationsCost() override;
  bool HasMaterial() override;
  void SelectInModel() override;
  const CString& GetName() override;
  const CString& GetCutListItemName() override;
  void RefreshFromModel(bool force) override;
  bool Update(bool rebuildFeatures) override;
  const mvuPersistentID& GetPersistentId() override;
  int32_t GetClassKind() override;
  int32_t GetBodyCategory() override;
  int32_t GetBodyType() override;
  void UseCustomCost() override;
  void UseCalculatedCost() override;
  void SetDefaultTool(int32_t index) override;
  int32_t GetDefaultTool() override { return defaultTool; }
  bool HasDefaultTool() override { return defaultTool != -1; }
  void SetRate(double rate) override;
  bool HasRate() override { return optionRate > -1.0; }
  double GetRate() override { return optionRate; }
  bool IsMaterialPickedByUser() override { return materialPickedByUser; }
  void SetMaterialPickedByUser(bool picked) override { materialPickedByUser = picked; }
  int32_t CheckMaterial(void* value) override;
  bool RebuildFeatures() override;
  const CString& GetWorkingTemplatePath() override;
  const CString& GetTemplatePath() override;
  CString GetMaterialClass() override;
  int32_t GetMaterialId() override;
  int32_t GetMaterialClassId() override;
  CString GetMaterialName() override;
  bool SetTemplate(CString path, bool keepMaterial) override;
  bool OpenTemplateFile(CString path) override;
  bool IsMaterialUserSet() override;
  void SetMaterialUserSet(bool userSet) override;
  void SetHostMaterial(int32_t ignored, CString material, CString database) override;
  bool ReportExists() override;
  void GenerateReportWithOptions(double value, bool flag) override;
  void GenerateReport(double value) override;
  CString GetReportPath() override;
  bool EmailReport() override;
  void SetHostVisible(bool visible, bool cutListToo) override;
  void ApplyInitialVisibility() override;
  void ApplyCurrentVisibility() override;
  void AddCustomOperation(CustomOperationInterface* operation) override;
  bool RemoveCustomOperation(CustomOperationInterface* operation) override;
  CustomOperationList& GetCustomOperations() override;
  int32_t CountCustomOperationsNamed(CString name) override;
  void EditCustomOperation(CString oldName, CString newName, double cost, double setupCost,
                           int32_t setupDistribution) override;
  void HideCurrentStockPreview() override;
  void ShowCurrentStockPreview() override;
  void SetReferenceCost(double value) override;
  double GetReferenceCost() override;
  void HideStockPreviews() override;
  CComPtr<Morvhost::IBody> GetHostBody() override;
  bool ApplyCostingTemplate(CString path) override;
  void ApplyTotalQuantity(int32_t quantity) override;
  void ApplyLotSize(int32_t lotSize) override;
  void ApplyMarkUpType(int32_t type) override;
  void RequestPaneUpdate() override;
  void RecalculateCustomOperations() override;
  double TemplateLengthToMetres(double value) override;
  double MetresToTemplateLength(double value) override;
  void ResetHostChangeStamp() override;
  CostingOptionsInterface* GetCostingOptions() override;
  void ApplyCostingOptions(CostingOptions* options) override;
  void SetCostingOptions(CostingOptionsInterface* options) override;
  void SetImportedCostIndex(int32_t index) override;
  int32_t GetImportedCostIndex() override;
  bool HasImportedCostIndex() override;
  void ReleaseStockPreviews() override;
  bool IsHostBodyValid() override;
  void SetCustomDensity(double density) override;
  bool HasCustomDensity() override;
  double GetCustomDensity() override;
  double GetWeightByDensity() override;
  double CreateVolumeFeature() override;
  double GetHostBodyVolume() override;
  BodyInterface* GetSheetMetalBody() override;
  bool SetSheetMetalBody(BodyInterface* body) override;
  void SetImportedCost(double cost) override;
  double GetImportedCost() override;
  bool HasImportedCost() override;
  const CString& GetCostingTimeText() override;
  Gdiplus::Bitmap* GetPictureA() override;
  Gdiplus::Bitmap* GetPictureB() override;
  int32_t GetBodyCount() override;
  int32_t GetMemberKind() override { return memberKind; }
  void RefreshHostBodyInfo() override;
  int32_t GetQuantityFactor() override;
  bool SetAnalysisOption(const bool& option) override;
  bool GetAnalysisOption() override;
  int32_t GetCutListItemType() override;
  bool IsCustomOperationLocked() override;
  // The stock kind's caption; the removal rate and the volume tool the user set.
  CString GetCostingKindText() override;
  bool HasCustomCostPerVolume() override { return HasRemovalRate(); }
  bool HasCustomRemovalOperation() override { return HasVolumeToolKind(); }
  double GetTime() override { return timeOverride >= 0.0 ? timeOverride : totalTime; }
  bool HasTimeOverride() override { return timeOverride >= 0.0; }

  // ---- MachiningBodyInterface ----
  void RenameCutPath(const CString& oldName, const CString& newName) override;
  bool IsStockFromDocument() override;
  void MoveHoleOutOfPattern(mvmPatternedHoleInterface*& pattern, mvmHoleInterface* hole) override;
  void GetSetupGroups(SetupGroupList& out) override;
  void GetCustomSetupGroups(CustomSetupGroupList& out) override;
  void GetFeatureSetupGroups(CustomSetupGroupList& out) override;
  CString GetSetupGroupNameOf(const mvcSetupCostInterface* setup) override;
  mvmSetupGroup* AddSetupGroup(int32_t setupId, mvuVec3d direction, bool kindFlag) override;
  void AddFeatureToSetupGroup(const CString& group, mvcSetupCostInterface* setup, bool flag) override;
  void RemoveFeatureFromSetupGroups(const mvcSetupCostInterface* setup) override;
  void CollectSetupGroupNames(std::list<CString>& out, bool filterA, bool filterB) override;
  bool RenameSetupGroup(const CString& oldName, const CString& newName) override;
  bool RenameFeatureSetupGroup(const CString& oldName, const CString& newName) override;
  void GetOtherFeatureSetupGroupNames(const CString& name, std::list<CString>& out) override;
  void GetSetupGroupChoices(const mvcSetupCostInterface* setup, std::list<CString>& out, bool filterA,
                            bool filterB) override;
  void MoveFeatureToNewSetupGroup(mvcSetupCostInterface* setup) override;
  bool DeleteSetupGroup(const CString& name) override;
  bool DeleteFeatureSetupGroup(const CString& name) override;
  void AddToFeatureSetupGroup(const CString& name, mvcSetupCostInterface* setup, bool byUser) override;
  void SeparateEndProfileSetup(EndProfileFeatureInterface* profile) override;
  void GetSetupGroupLists(std::list<mvmBaseSetupGroupInterface*>& setupGroups,
                          std::list<mvmBaseSetupGroupInterface*>& otherGroups,
                          std::list<mvmCustomSetupGroupInterface*>& customGroups) override;
  void GetVolumeBodyFaces(VolumeFeatureInterface* feature, std::vector<CComPtr<Morvhost::IFace2>>& out) override;
  void AddTemplateSetup(int32_t setupId) override;
  void RemoveSetup(mvcSetupCostInterface* setup) override;
  void SetTemplateSetups(const SetupCostList& setups) override;
  void SetCustomSetups(const SetupCostList& setups) override;
  void CollectCustomOperationItems(std::list<void*>& out) override;
  double OrientVector(double* x, double* y, double* z) override;
  mvcSetupCostInterface* AddLocalSetup() override;
  void SetLocalSetups(const SetupCostList& setups) override;
  void RemoveLocalSetup(mvcSetupCostInterface* setup) override;
  void SetCutPathUsed(const CString& name) override;
  bool ApplySetupGroupDirection(const CString& group, mvcSetupCostInterface* setup) override;
  void GetSetupGroupDirection(const mvcSetupCostInterface* setup, mvuVec3d& out) override;
  void RemoveCutPath(const CString& name) override;
  void CopyMaterialFrom(MachiningBodyInterface* other) override;
  void ResolveMaterial(const CString& className, const CString& materialName, bool keepPlateLayout) override;
  mvmCustomSetupGroup* FindFeatureSetupGroupOf(const mvcSetupCostInterface* setup) override;
  void SetFeatureSetupGroupValue(const CString& group, int32_t value, bool flag) override;
  mvmStockMaterial* GetStockMaterial() override;
  LibraryFeatureList& GetLibraryFeatures() override;
  MillingFeatureList& GetMillFeatures() override;
  HoleFeatureList& GetHoleFeatures() override;
  FaceFeatureList& GetFaceFeatures() override;
  ChamferFeatureList& GetChamferFeatures() override;
  PatternedHoleList& GetPatternedHoles() override;
  CutPathFeatureList& GetCutPathFeatures() override;
  FilletFeatureList& GetFilletFeatures() override;
  OtherFeatureList& GetOtherFeatures() override;
  GrooveFeatureList& GetGrooveFeatures() override;
  EndProfileFeatureList& GetEndProfileFeatures() override;
  VolumeFeatureList& GetVolumeFeatures() override;
  double GetShopRate() override;
  bool IsShopRateApplied() override;
  bool HasCustomShopRate() override;
  void SetCustomShopRate(double rate) override;
  bool SetShopRateApplied(bool applied) override;
  void SetPictureA(Gdiplus::Bitmap* picture) override;
  void SetPictureB(Gdiplus::Bitmap* picture) override;
  void TakeScreenshotWithPreview(CString* path) override;
  void TakeScreenshotWithoutPreview(CString* path) override;
  void SetStockType(int32_t type) override;
  int32_t GetStockType() override;
  void ShowBlockPreview(bool show) override;
  void ShowPlatePreview(bool show) override;
  void ShowCylinderPreview(bool show) override;
  void SetBlockFixedSize(bool fixed) override;
  void SetCylinderFixedLength(bool fixed) override;
  bool IsBlockFixedSize() override;
  bool IsCylinderFixedLength() override;
  void SetPlateFixedSize(bool fixed) override;
  bool IsPlateFixedSize() override;
  double GetCylinderPartDiameter() override;
  double GetCylinderRadialOffsetTwice() override;
  double GetCylinderPartLength() override;
  double GetCylinderPlusLength() override;
  double GetCylinderMinusLength() override;
  double SetCylinderRadialOffset(double offset) override;
  double SetCylinderPlusLength(double length) override;
  double SetCylinderMinusLength(double length) override;
  double SetCylinderStockDiameter(double diameter) override;
  double SetCylinderStockLength(double length) override;
  void GetStockBodySize(mvuVec3d* out) override;
  int32_t GetStockBoxSize(mvuVec3d* io, bool stored) override;
  void SetStockBoxSize(mvuVec3d* size) override;
  void GetStockOffsetsMinus(mvuVec3d* out) override;
  void GetStockOffsetsPlus(mvuVec3d* out) override;
  void SetStockOffsetsMinus(mvuVec3d* offsets) override;
  void SetStockOffsetsPlus(mvuVec3d* offsets) override;
  bool RefreshStockBox() override;
  void RestorePlatePreview() override;
  void RestoreBlockPreview() override;
  void RestoreCylinderPreview() override;
  bool ShowVolumeBody(const CString& name) override;
  void HideVolumeBodies() override;
  void HideMillFeatureBodies() override;
  // Takes the milling features' removal bodies off the host display.
  void HideMillingRemovalBodies();
  // One line for each figure the run could not price: a model material the template does not offer (the
  // body is then not costed), the stock material without a priced row for its stock, and each feature
  // taking part in costing that came out at no cost. Empty when everything was priced.
  PricingState GetPricingState() override;
  // The setup groups' setups and handling (breakdown kind 2), which the manufacturing cost holds.
  double GetSetupCostShare() override { return GetCostBreakdownValues(2).first; }
  bool HasBeenCosted() override { return totalCost >= 0.0 || customCost > -1.0 || importedCost > -1.0; }
  void SetPlateThicknessId(int32_t id) override;
  void SetPlateThicknessValue(double thickness) override;
  int32_t GetPlateThicknessId() override;
  void GetPlateDimensions(double* length, double* width, double* bodyThickness, double* stockThickness) override;
  // The largest stock dimension of the current stock type in template units (0 for any other type); the
  // template rules compare it with a condition's bounds.
  double GetLargestStockDimension();
  void GetPlateFaceNormal(mvuVec3d* out) override;
  void SetMarkUpRuleId(int32_t id) override;
  int32_t GetMarkUpRuleId() override;
  bool IsMarkUpEdited() override;
  void SetMarkUpEdited(bool edited) override;
  void ReservedOperation1(CString& text) override;
  void ReservedOperation2() override;
  void ReservedOperation3() override;
  std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() override;
  void RebuildHostModel() override;
  int32_t GetTemplateLengthUnit() override;
  void SetVolumeBodyAppearance(const double* values, const CString& name) override;
  void ReplaceVolumeBody(Morvhost::IBody* body, const CString& name) override;
  double GetPlateThicknessValue() override;
  void RenameVolumeBody(const CString& newName, const CString& oldName) override;
  // VolumeBodyKeeper: the kept removal body of a volume, saved with the volume's record.
  CComPtr<Morvhost::IBody> GetVolumeBody(const CString& name) override;
  void RestoreVolumeBody(const CString& name, IStream* saved) override;
  // Removal volumes: the removal rate per volume in the template's units (kept per cubic metre; -1 unset)
  // and the removed volume's value at it, the volume tool kind (-1 none) and the whole-volume machine rate.
  double GetRemovedVolumeValue();
  void SetRemovalRate(double value);
  bool HasRemovalRate() const { return removalRatePerCubicMetre > -1.0; }
  double GetRemovalRate();
  void SetVolumeToolKind(int32_t kind) { volumeToolKind = kind; }
  int32_t GetVolumeToolKind() const { return volumeToolKind; }
  bool HasVolumeToolKind() const { return volumeToolKind != -1; }
  double GetWholeVolumeRate() const { return wholeVolumeRate; }
  std::vector<int32_t>& GetRequiredMachines(std::vector<int32_t>& out, bool refresh) override;
  bool PlaceFeatureInSetupGroups(mvmFeatureInterface* feature, bool flag) override;
  void PlaceHoleInSetupGroups(mvmHoleInterface* hole, bool flag) override;
  void PlacePatternMembers(mvmPatternedHoleInterface* pattern) override;
  CylinderFaceManager* GetCylinderFaceManager() override;
  bool IsTemplateChangeInProgress() override;
  CString& GetPreviousTemplatePath(CString& out) override;
  void ConvertMillToVolumeFeature(mvmMillingFeatInterface* feature) override;
  void RevertVolumeFeature(VolumeFeatureInterface* feature) override;
  void RevertMillFeatureToHole(mvmMillingFeatInterface* feature, bool largeHoleMark) override;
  void ReservedOperation4() override;
  bool NeedsCostCheck() override;
  bool ExportShownVolumeBodies(const CString& path, bool open) override;
  int32_t GetDefaultMachiningOperation() override;
  int32_t GetSimpleCostingFlag() override;
  int32_t GetCostPerVolumeValue() override;
  bool ShowBody(Morvhost::IBody* body) override;
  void HideFaceFeatureBodies() override;
  bool IsSheetMetalAsPlate() override;
  double GetImportedCostBasis() override;
  bool IsStructuralCutList() override;
  std::pair<double, double> GetCostBreakdownValues(int32_t kind) override;
  void SetTemplateOriginalPath(const CString& path) override;
  CString& GetTemplateOriginalPath(CString& out) override;
  void ShowCustomStockPreview(bool show) override;
  bool SetCustomStock(const CustomStockSettings& settings) override;
  CustomStockSettings& GetCustomStockSettings(CustomStockSettings& out) override;
  CString& GetCustomStockFilePath(CString& out) override;
  bool SetCurrentMaterialClass(const CString& className) override;
  bool SetCurrentMaterial(const CString& materialName) override;
  bool ApplyDocumentMarkUpType(int32_t type, int32_t value) override;
  bool ApplyShopRateApplied(bool applied) override;
  bool SetShopRate(double rate) override;
  bool ApplyMarkUpPercent(double value) override;
  bool ResetShopRate() override;
  void SplitPatternedHole(mvmPatternedHoleInterface* pattern) override;
  void RejoinPatternedHole(mvmHoleInterface* hole) override;
  // The members of split patterns back in the hole list.
  void ListSplitPatternMembers();
  // After a read or a copy, the holes a conversion listed come back to the hole list: members of split
  // patterns, sub-holes of expanded compound holes, holes released from their end profiles.
  void ListConvertedHoles();
  void ConvertEndProfileToHole(EndProfileFeatureInterface* profile) override;
  void RevertHoleToEndProfile(mvmHoleInterface* hole) override;
  void ConvertFaceToEndCut(mvmFaceFeatInterface* face) override;
  void RevertEndCutToFace(mvmEndCutFeatureInterface* endCut) override;
  EndCutFeatureList& GetEndCutFeatures() override;
  bool GetFaceFeatureValues(int32_t faceIndex, double& a, double& b) override;
  FixedCostOperationList& GetFixedCostOperations() override;
  void ClearFixedCostOperations() override;
  void SelectFeatureByName(const CString& name, bool append) override;
  void SetTimeOverride(double minutes) override { timeOverride = minutes < 0.0 ? -1.0 : minutes; }
  void ConvertHoleToMillFeature(mvmHoleInterface* hole, bool remember) override;
  void SplitCompoundHole(mvmHoleInterface* hole) override;
  void JoinCompoundHole(mvmHoleInterface* subHole) override;

  // ---- MachiningSpecificBodyInterface ----
  bool ApplyStockType(int32_t type) override;
  bool ApplyPlateThickness(double thickness) override;
  bool ApplyMargins(double* values, int32_t count) override;
  bool ApplyGroupOption(int32_t option) override;
  bool ApplyBlankSize(double* values, int32_t count) override;
  bool GetMargins(double* out) override;
  bool GetBlankSize(double* out) override;
  bool GetMinimumBlankSize(double* out) override;
  bool IsCurrentPreviewShown() override;
  bool ApplyPreviewShown(bool shown) override;
  bool ApplyOptionIndex(int32_t index) override;
  bool ApplyGeneralValue(int32_t value) override;
  bool ApplyGeneralDouble(double value) override;
  bool ApplyGeneralText(const CString& text) override;

  // ---- StockPreviewOwnerInterface ----
  bool GetTemplateUnits(int32_t& units) override;
  void GetStoredStockOffsets(mvuVec3d& minusOffsets, mvuVec3d& plusOffsets) override;
  void RaiseStockChanged() override;
  void RaiseResizeError(ResizeErrorEnum side) override;

  // ---- mvmFacingBodyInterface ----
  FacingManagerInterface* GetTurningFaceAnalysis() override;
  mvuPersistentID GetFaceReference(IDispatch* face) override;
  CComPtr<IDispatch> ResolveFaceReference(const mvuPersistentID& reference) override;
  void SelectFaces(const std::vector<IDispatch*>& faces, bool append) override;
  void SelectFacingBody(Morvhost::IBody* body) override;
  void AddSetupToGroupByName(mvcSetupCostInterface* setup, const CString& groupName, bool flag) override;
  double GetCylinderDiameter() override;

  // ---- mvmMillingBodyInterface and mvmCutPathBodyInterface: the plate normal on plate stock ----
  mvuVec3d GetStockDirection() override;
  bool IsCutPathResetSet() override;
  mvmHoleFeature* FindHoleById(int32_t id) override;
  void ShowRemovalBody(Morvhost::IBody* removal) override;

  // ---- Life cycle, record and costs (MachiningBody.cpp) ----
  // The owning part document wrapper; null for a body made without one.
  PartDoc* GetDocument() const { return document; }
  // The host body from the persistent id through the document; null without a document.
  CComPtr<Morvhost::IBody> ResolveHostBody();
  // Takes the host's object for the body, and its name with it.
  void AdoptHostBody(const CComPtr<Morvhost::IBody>& found);
  // The calculator's total rule: the total from manufacturing cost M and material cost S with the markup.
  double ApplyTotalRule(double manufacturing, double material);
  // The template at the working template path and the number format, as the creating constructor does
  // when the document holds no costing data yet.
  void InitialiseTemplateAndMaterial();
  // The stock type from the body's shape (plate for a sheet-metal-shaped body, a member for a structural
  // one, a cylinder for a body turned about one axis, else a block), taken when the template offers it for
  // the material, else the template's first offer; a custom stock body stays.
  void DetermineStockType();
  // The stock type the body's shape asks for, as above, before the template is asked.
  int32_t GetShapeStockType();
  // The document's analysis objects; null without a document.
  mvmGeometricWrapper* GetDocumentWrapper();
  FacingManagerInterface* GetDocumentFacingManager();
  FeatureReadContext MakeFeatureReadContext();
  MorvaneFeatureManager* GetFeatureManager() const { return featureManager.get(); }
  FeatureCounter* GetFeatureCounter() const { return featureCounter.get(); }

  // ---- Feature lists (MachiningBodyFeatureLists.cpp) ----
  // Also there: AddCustomOperation, RemoveCustomOperation, RecalculateCustomOperations, RemoveLocalSetup.
  // The per-kind readers of the stored lists, in the order of the record.
  void ReadLibraryFeatures(mvuStreamReader& reader, const FeatureReadContext& context);
  void ReadHoleFeatures(mvuStreamReader& reader, const FeatureReadContext& context);
  void ReadFaceFeatures(mvuStreamReader& reader, const FeatureReadContext& context);
  void ReadPatternedHoles(mvuStreamReader& reader, const FeatureReadContext& context);
  void ReadChamferFeatures(mvuStreamReader& reader, const FeatureReadContext& context);
  void ReadCutPathFeatures(mvuStreamReader& reader, const FeatureReadContext& context);
  void ReadMillFeatures(mvuStreamReader& reader, const FeatureReadContext& context);
  void ReadGrooveFeatures(mvuStreamReader& reader, const FeatureReadContext& context);
  void ReadEndProfileFeatures(mvuStreamReader& reader, const FeatureReadContext& context);
  void ReadVolumeFeatures(mvuStreamReader& reader, const FeatureReadContext& context);
  void ReadFilletFeatures(mvuStreamReader& reader, const FeatureReadContext& context);
  void ReadOtherFeatures(mvuStreamReader& reader, const FeatureReadContext& context);
  void ReadEndCuts(mvuStreamReader& reader, mvmGeometricWrapper* wrapper);
  // Count, then per object its kind and its record.
  static void WriteObjectList(const SetupCostList& list, mvuStreamWriter& writer);

  void WriteFeatureList(const LibraryFeatureList& list, mvuStreamWriter& writer);
  void WriteFeatureList(const HoleFeatureList& list, mvuStreamWriter& writer);
  void WriteFeatureList(const FaceFeatureList& list, mvuStreamWriter& writer);
  void WriteFeatureList(const PatternedHoleList& list, mvuStreamWriter& writer);
  void WriteFeatureList(const ChamferFeatureList& list, mvuStreamWriter& writer);
  void WriteFeatureList(const FilletFeatureList& list, mvuStreamWriter& writer);
  void WriteFeatureList(const CutPathFeatureList& list, mvuStreamWriter& writer);
  void WriteFeatureList(const MillingFeatureList& list, mvuStreamWriter& writer);
  void WriteFeatureList(const GrooveFeatureList& list, mvuStreamWriter& writer);
  void WriteFeatureList(const EndProfileFeatureList& list, mvuStreamWriter& writer);
  void WriteFeatureList(const VolumeFeatureList& list, mvuStreamWriter& writer);
  void WriteFeatureList(const EndCutFeatureList& list, mvuStreamWriter& writer);
  void WriteFeatureList(const OtherFeatureList& list, mvuStreamWriter& writer);

  void CloneFeatureList(const PatternedHoleList& source, PatternedHoleList& target);
  void CloneFeatureList(const ChamferFeatureList& source, ChamferFeatureList& target);
  void CloneFeatureList(const FilletFeatureList& source, FilletFeatureList& target);
  void CloneFeatureList(const MillingFeatureList& source, MillingFeatureList& target);
  void CloneFeatureList(const GrooveFeatureList& source, GrooveFeatureList& target);
  void CloneFeatureList(const EndProfileFeatureList& source, EndProfileFeatureList& target);
  void CloneFeatureList(const EndCutFeatureList& source, EndCutFeatureList& target);

  void ResetFeatureList(LibraryFeatureList& list, int32_t flags);
  void ResetFeatureList(HoleFeatureList& list, int32_t flags);
  void ResetFeatureList(ChamferFeatureList& list, int32_t flags);
  void ResetFeatureList(CutPathFeatureList& list, int32_t flags);
  void ResetFeatureList(FilletFeatureList& list, int32_t flags);
  void ResetFeatureList(EndCutFeatureList& list, int32_t flags);

  void DestroyFeatureList(LibraryFeatureList& list);
  void DestroyFeatureList(HoleFeatureList& list);
  void DestroyFeatureList(FaceFeatureList& list);
  void DestroyFeatureList(PatternedHoleList& list);
  void DestroyFeatureList(ChamferFeatureList& list);
  void DestroyFeatureList(CutPathFeatureList& list);
  void DestroyFeatureList(MillingFeatureList& list);
  void DestroyFeatureList(GrooveFeatureList& list);
  void DestroyFeatureList(EndProfileFeatureList& list);
  void DestroyFeatureList(VolumeFeatureList& list);
  void DestroyFeatureList(FilletFeatureList& list);
  void DestroyFeatureList(OtherFeatureList& list);
  void DestroyFeatureList(EndCutFeatureList& list);
  void DestroyTemplateSetupCosts(SetupCostList& list);
  void DestroyLocalSetupCosts(SetupCostList& list);

  void PruneFeatureList(LibraryFeatureList& list);
  void PruneFeatureList(FaceFeatureList& list);
  void PruneFeatureList(PatternedHoleList& list);
  void PruneFeatureList(ChamferFeatureList& list);
  void PruneFeatureList(FilletFeatureList& list);
  void PruneFeatureList(GrooveFeatureList& list);
  void PruneFeatureList(EndProfileFeatureList& list);
  void PruneFeatureList(VolumeFeatureList& list);
  void PruneFeatureList(EndCutFeatureList& list);
  void PruneFeatureList(OtherFeatureList& list);
  void PruneFeatureList(std::vector<mvmPatternedHoleInterface*>& list);
  void PruneFeatureList(std::vector<mvmHoleInterface*>& list);
  void PruneFeatureList(std::vector<mvmChamferInterface*>& list);
  void PruneFeatureList(std::vector<mvmMillingFeatInterface*>& list);

  void RecalculateFeatureList(LibraryFeatureList& list);
  void RecalculateFeatureList(HoleFeatureList& list);
  void RecalculateFeatureList(FilletFeatureList& list);

  double SumFeatureTimes(const HoleFeatureList& list);
  double SumFeatureTimes(const ChamferFeatureList& list);
  double SumFeatureTimes(const CutPathFeatureList& list);
  double SumFeatureTimes(const MillingFeatureList& list);
  double SumFeatureTimes(const FilletFeatureList& list);
  double SumFeatureTimes(const EndCutFeatureList& list);
  double SumFeatureTimes(const SetupGroupList& list);

  double SumFeatureCosts(const HoleFeatureList& list);
  double SumFeatureCosts(const MillingFeatureList& list);
  double SumFeatureCosts(const LibraryFeatureList& list);
  double SumFeatureCosts(const ChamferFeatureList& list);
  double SumFeatureCosts(const FilletFeatureList& list);
  double SumFeatureCosts(const VolumeFeatureList& list);
  double SumFeatureCosts(const CutPathFeatureList& list);
  double SumFeatureCosts(const FixedCostOperationList& list);

  bool DestroyFacingFeature(mvmFaceFeatInterface* face);
  static HoleFeatureList::iterator FindHoleByName(HoleFeatureList::iterator first, HoleFeatureList::iterator last,
                                                  const CString& name);
  void UnlinkVolumeFeatures(VolumeFeatureList::iterator first, VolumeFeatureList::iterator last);

  bool RemoveFeatureByName(const CString& name, int32_t kind, bool resetOnly);
  bool ResetFeatureByName(const CString& name, int32_t kind);
  void PurgeHoleFeatures(HoleFeatureList& list);
  void PurgeMillFeatures(MillingFeatureList& list);
  void DestroyCustomOperations();
  void GroupGrooveSetups(GrooveFeatureInterface* groove);
  void GroupEndProfileSetups(EndProfileFeatureInterface* profile);
  // Every feature, setup, setup group and custom setup group, and the two pictures (left null).
  void ClearAllFeaturesAndSetups();
  void CollectTemplateUsage(MachiningUsedData& usage);

  void CreatePatternedHoles(const CString& baseName);
  void CreateHoles(const CString& baseName);
  void CreateChamfersAndFillets(const CString& chamferBaseName, const CString& filletBaseName);
  void CreateLibraryFeatures();
  void CloneFeatureLists(const MachiningBody& source);
  // Every feature list and every group list but customSetupGroups.
  void ClearAllFeatures();
  HoleFeatureList TakeOutOwnedHoles();
  void RelinkMilledHoles();
  void SaveCutPathSettings(CutPathFeatureList& snapshot);
  void RestoreCutPathSettings(const CutPathFeatureList& snapshot);

 public:
  // ---- Plate cut paths (MachiningBodyCutPaths.cpp) ----
  // Edge sets compare element by element as pointer values, a shorter one first on a common prefix.
  struct CutEdgeSetLess {
    bool operator()(const CutPathEdges& a, const CutPathEdges& b) const;
  };
  using CutLoopList = std::list<CutPathEdges>;
  using CutLoopLengths = std::map<CutPathEdges, double, CutEdgeSetLess>;

  // mvmCutPathBodyInterface
  bool GetCutPathOption() override { return analysisOption; }
  mvuPersistentID GetEntityReference(IDispatch* entity) override;
  CComPtr<IDispatch> ResolveEntityReference(const mvuPersistentID& reference) override;
  double MeasureEdges(const CutPathEdges& edges) override;
  bool SelectEdges(const CutPathEdges& edges) override;
  CComPtr<Morvhost::IBody> CopyEdgeGeometry(Morvhost::IEdge* edge) override;
  CComPtr<Morvhost::IBody> RestoreHostBody(IStream* stream) override;
  // mvmEndCutBodyInterface
  void GetSideMeasures(int32_t side, double& extent, double& area, FacingFaceList& faces) override;
  bool MeasureFaceFeatureSide(int32_t side, double& extent, double& area, FacingFaceList& faces);

  // The document's outline builder lays the plate's outline for this body (plate stock, not a sheet-metal
  // body costed as plate).
  void BuildPlateOutline();
  // Takes the document builder's new loops, if any, and marks the loops changed.
  void TakePendingCutLoops(CutLoopList& loops);
  // A sheet-metal body costed as plate: its own builder walks the flat pattern's loops.
  void BuildFlatPatternLoops();
  // Takes the loops and lengths the flat pattern gave, if new, and marks the loops changed.
  void CollectPlateCutLoops(CutLoopList& loops, CutLoopLengths& lengths, CutPathFeatureList& snapshot);
  SheetMetalCutPathBuilder* GetCutPathBuilder() const { return cutPathBuilder; }
  // Reconciles the cut paths, holes, milling features and chamfers with the loops; the pass's last step.
  void UpdateCutPaths(CutLoopList& loops, const CutLoopLengths& lengths, const CString& baseName,
                      CutPathFeatureList& snapshot);
  mvmCutPathFeature* FindCutPathByName(const CString& name);
  // A point of one of the face's edges lies within 0.0001 of one of the set's edges.
  bool FaceTouchesEdgeSet(IDispatch* face, const CutPathEdges& edges);
  // Binds an outer loop's milling features, or an inner loop's first touching hole of `unboundHoles`
  // (which loses it) or else its first touching milling feature.
  void BindFeaturesToCutPath(mvmCutPathFeature* cutPath, bool isOuter, std::vector<mvmHoleInterface*>& unboundHoles);
  // The holes an inner loop may bind, in binding order: pattern members, then holes; cut by the profile and
  // not bound yet.
  std::vector<mvmHoleInterface*> UnboundProfileHoles();
  bool AreCutLoopsChanged() const { return cutLoopsChanged; }
  bool AnyFaceTouches(const std::vector<IDispatch*>& faces, const CutPathEdges& edges);

  // ---- Feature conversions (MachiningBodyConversions.cpp) ----
  // The hole costed by a new milling feature (remembered for the hole-milling rule when asked); null
  // without a part document.
  mvmMillingFeature* MillHole(mvmHoleFeature* hole, bool remember);
  // Gives the milled hole back to hole costing and destroys the milling feature; answers the feature's
  // hole mode, and does nothing unless it is 2.
  int32_t UnmillHole(mvmMillingFeature* milling, bool largeHoleMark);
  void ExpandCompoundHole(mvmHoleStepOwnerInterface& hole) override;
  void CollapseCompoundHole(mvmHoleFeature* subHole);
  void ReleaseNestedHole(EndProfileFeature* profile);
  void NestHoleInEndProfile(mvmHoleFeature* hole);
  void ForgetConvertedMilling(mvmMillingFeature* milling);
  // Destroys an end profile; its nested hole and that hole's sub-holes leave the hole list and the milling
  // features that cost them first. The factory's answer.
  bool DestroyEndProfile(EndProfileFeatureInterface* profile);
  // Holes about to go with their owner leave the hole list, the cut path bindings and the milling features
  // that cost them (which then cost nothing).
  void UntieHoles(const std::vector<mvmHoleInterface*>& gathered);
  void ForgetHole(mvmHoleFeature& hole) override { UntieHoles({&hole}); }
  void MarkAllForRefresh();
  void StoreBodyGeometry();
  bool HasBodyGeometryChanged();
  void CollectTemplateIds(MachiningUsedData& usage, std::list<int32_t>& ids);
  void AddAlwaysIncludedTemplateSetups();

  // Items 8-19 of the record: the twelve lists in record order (holes without the ones other features own),
  // and their reading with the version gates, all or nothing: a failed read leaves the lists as they were.
  void WriteFeatureLists(mvuStreamWriter& writer);
  void ReadFeatureLists(mvuStreamReader& reader, const FeatureReadContext& context);
  // Groups a turning feature's setups by machine and turning side (host turning types 4, 6 and 8: side 1).
  void GroupTurningSetups(int32_t hostTurningType, const std::list<mvcSetupCostInterface*>& setups);
  // Takes a feature's setups out of the automatic setup groups before the feature goes.
  void ForgetGroupedSetups(mvmFeatureInterface* feature);
  // Whether the body's document reports that costing was cancelled; never without a document.
  bool IsCostingCancelled();

  // ---- Recognition (MachiningBodyRecognition.cpp) ----
  void AnalyseBody(bool full);
  void AnalyseVolumeBody(bool optionsChanged, FacingManagerInterface* faceManager);
  void CheckCustomStockBody(bool& ok);
  void AddFaceFeature(int32_t faceIndex);
  // The recognition pass: wrapper selection and recognition, then the steps below in their order.
  void RecognizeFeatures();
  void RefreshFeatureLists();
  // Engine texts 3081, 3082, 3083, 3084, 3085, 3086, 3128, 3014, 3013, 3018, 3017, 3122, 3124, 3428.
  void LoadFeatureBaseNames(CString& base3081, CString& base3082, CString& base3083, CString& base3084,
                            CString& base3085, CString& base3086, CString& base3128, CString& base3014,
                            CString& base3013, CString& base3018, CString& base3017, CString& base3122,
                            CString& base3124, CString& base3428);
  void CreateSheetMetalFeatures();
  void RecognizeMillingFeatures(const CString& slotBaseName, const CString& millingBaseName);
  // Engine texts 3017, 3018, 3122, 3013, 3014.
  void RecognizeTurningFeatures(const CString& base3017, const CString& base3018, const CString& base3122,
                                const CString& base3013, const CString& base3014);
  void UpdateVolumeFeatures();
  // Destroys every recognised feature and setup of the body.
  void ClearFeatures();
  // The stock as a host body: the current stock preview's temporary body, or the custom stock body.
  CComPtr<Morvhost::IBody> GetStockHostBody();
  // The feature walk of the host body into its entry of the feature manager, with the `held`
  // notifications held back meanwhile.
  void CollectHostFeatures(Morvhost::IBody* body, std::initializer_list<int32_t> held);
  // The preview fitted around the host body, then the face manager's analysis of it.
  template <class Preview>
  void FitStock(FacingManagerInterface* faceManager, Morvhost::IModelDocument* model, Morvhost::IBody* body,
                Preview& preview);
  // What a running pass keeps until it completes (the features it dropped); null outside a pass.
  struct RecognitionPassState;
  RecognitionPassState* passState = nullptr;
  // A change of the plate preview during a pass: its face normal is found again.
  void ForgetPassStockDirection();
  // The custom stock body or its settings changed since the last analysis.
  bool customStockChanged = false;

  // ---- Removed-material volumes (volumes/MachiningBodyRemovalVolumes.cpp) ----
  // The simple costing's removal: the stock outside the part's envelope.
  void RecognizeVolumes(FacingManagerInterface* faceManager);
  // The residual removal volumes of the feature rebuild, matched to the volumes there were so that each
  // keeps its name and settings; library features are off meanwhile.
  void UpdateRemovalVolumes();
  // The same for the whole stock less the part.
  void RecognizeVolumeFeatures();
  // A copy of the current stock's solid; null when there is none.
  CComPtr<Morvhost::IBody> BuildStockBody();
  // The host's library features through the feature tree (for a body without library feature objects);
  // `onlyCounted` keeps to those the counter finds more than once. Answers how many were switched.
  int SuppressLibraryFeatures(bool onlyCounted);
  void UnsuppressLibraryFeatures(bool onlyCounted);
  friend class MachiningBodyVolumeSource;

  // ---- Stock type, sizes, previews and pane settings (MachiningBodyStock.cpp) ----
  // Pushes the stored switches, sizes and offsets back into the previews (after a read or a copy).
  void ReapplyStockSettings();
  // Cylinder stock only: the stored stock radius (template units) follows the preview; true when it moved
  // by more than 1e-6.
  bool UpdateCylinderStockRadius();
  // Pane and automation queries (MachiningBodyPaneSettings.cpp).
  bool IsSheetMetalPlate() override;
  // The owning document's costing tree rebuilt; false when it has none.
  bool RebuildCostTree();
  // The selected item of the owning document's costing tree and the tree's window; false without a tree.
  bool GetFirstCostFeature(void*& node, HWND& treeControl);
  // The preview of the stock type shown or hidden with its handles (block 1, plate 2, cylinder 3, custom
  // stock 5); nothing for other types.
  void ShowStockPreviewOfType(int32_t type, bool shown);
  // The custom stock body shown or hidden in the model.
  void ShowCustomStockBody(bool shown);
  // 0 inch, 1 millimetre, -1 without an answering template; the document's multibody template's when asked.
  int32_t GetStockWeightUnits(bool documentUnits);

  // ---- Material, stock material and shop rate (MachiningBodyMaterial.cpp) ----
  // Takes the other body's class, material and cost override (withMaterial), its template, custom cost and,
  // as the pending reference cost, its total.
  void CopyStockMaterialFrom(MachiningBodyInterface* other, bool withMaterial);
  // Re-resolves the host body and keeps its change tag as the analysed one.
  void RefreshHostBodyState();
  // The host material of the body (its own, else the part's in the active configuration): database,
  // class (from the bridge's material manager) and material names; false when the host names none.
  bool ReadHostMaterial(CString& database, CString& className, CString& material);
  // A call on the host body; when the host answers RPC_E_DISCONNECTED the body is fetched again by its
  // persistent id and the call made once more.
  template <class Call>
  HRESULT CallHostBody(Call call);
  // The plate of the current material nearest to the body's computed thickness becomes the plate stock.
  void FitPlateThicknessToMaterial();
  // The material was found in the template by the last resolution; 0 makes the next refresh resolve again.
  bool IsMaterialResolved() const { return materialResolved; }

  // ---- Template choice, update cycle, working copy, options and units (MachiningBodyTemplate.cpp) ----
  // A length in the unit system of the template's general record (0 inch, 1 millimetre) in metres; any
  // other unit system, or no template, leaves it unchanged.
  double ConvertTemplateLength(double value);
  // Which machines the features need: 1 drilling + 2 milling + 4 turning; 8 when none is needed.
  int32_t GetOperationMask();
  // Appends the template's machine ids for the mask, the machine types in their order of preference.
  void FillCandidateMachineIds(int32_t mask, std::vector<int32_t>& ids);
  // A new working template from the document's copy when the template file is lost; false when the copy
  // cannot be protected or opened after it was written.
  bool CreateTemplateWorkingCopy();
  // The currency code of the template, or of the document's copy without one; false when there is none.
  bool GetTemplateCurrencyCode(CString& code);
  // The template-made operations the template keeps, brought to its values; adds the always-included ones.
  void SyncTemplateCustomOperations(CustomOperationList& kept);
  CustomOperationInterface* FindTemplateCustomOperation(const struct CustomOperationInfo& row);
  bool AppliesToMaterialClass(const struct CustomOperationInfo& row);
  // The template name (the operation's description) and automatic flag (always included) of a
  // template-made operation; both are stored with the operation.
  CString GetOperationTemplateName(CustomOperationInterface* operation) const;
  bool IsOperationAutoAdded(CustomOperationInterface* operation) const;
  void SetOperationTemplateName(CustomOperationInterface* operation, const CString& name);

  // ---- Custom operations from the template (MachiningBodyCustomOperations.cpp) ----
  // One operation of the entry's kind, numbered by the body's name generator, marked as made by the rule
  // or template choice `origin`, measured and added; nothing for a kind the owner does not make.
  void AddTemplateOperation(const struct CustomOperationInfo& entry, int32_t origin);
  // Every entry of the template brought to the body's operations; then the template-made operations whose
  // entry went away, or that were added automatically for an entry no longer added so, are destroyed.
  void SyncTemplateOperations();
  void UpdateFromTemplateEntry(const struct CustomOperationInfo& entry);
  // Face, edge, stroke and body operations find their stored entities again; a volume operation takes
  // the body's own host body.
  void RefreshOperationGeometry(int32_t kind, CustomOperationInterface* operation);
  // An operation of the kind for the body (the document's, else the factory's); null for kind 9.
  CustomOperationInterface* CreateTemplateOperation(int32_t kind);
  void FillFromTemplateEntry(CustomOperationInterface* operation, const struct CustomOperationInfo& entry);
  // The shown removal volumes saved as a part file `fileName` (a plain name) in `folder`; an existing file
  // is replaced only when `overwrite`. After a failed save nothing is opened. False when refused or failed.
  bool ExportRemovalVolumes(const CString& folder, const CString& fileName, bool overwrite, bool open);
  // The per-user folder working copies of templates go to; empty when there is none.
  static CString GetWorkingCopyFolder();

  // ---- Defaults, reports, host services and stock reference (MachiningBodyServices.cpp) ----
  // A new body takes the template (the defaults', else the first known one), material, stock type and
  // quantities from the costing defaults.
  void ApplyCostingDefaults();
  void SelectDefaultStockMaterial();
  // The stock type the template offers for the stock material: the current one when offered (custom stock
  // always stays), else the first offered; -1 when the template offers none.
  int32_t ValidateStockType();
  // The machining template path of the active assembly's costing template; empty when a link is missing.
  CString& QueryActiveDocumentText(CString& path);
  void GetMachiningTemplateFiles(std::list<CString>& files);
  // Writes the body's cost report into the report folder, as the document's report options name it.
  void GenerateReport(double value, bool flag, bool flag2);
  void ApplyTemplateCurrency();
  void ApplyTemplateUnits();
  void ResetRecognition();
  double GetStockMass();
  void SetBodyDisplayState(uint8_t value, bool cutListRule);
  void SetBodyDisplayFlag(uint8_t value);
  // Selects the host body, or the cut-list folder it is listed under.
  void SelectHostBody();
  bool IsHostBodyPlain();
  // The cost text as the host body's cost property (its cut-list item's when it is in a cut list).
  void WriteCostProperty(const CString& text);
  bool IsNotInAssemblyContext();
  bool IsCancelled();

  // ---- Stock reference (MachiningBodyStockReference.cpp) ----
  // What the referenced document's costing data says: the saved cost and its currency.
  struct StockReferenceContext {
    CString savedCostText;
    CString currencyText;
  };
  // Takes the stock from another solid: kind 0 a body of this part (`bodyName`), kind 1 the body of a part
  // file (`filePath`). False when the reference cannot be used (the user was told why).
  bool SetStockReference(CustomStockSettings reference, bool force);
  void SetStockHostObject(CComPtr<Morvhost::IBody> object);
  void FillStockReference(Morvhost::IBody* solid, const StockReferenceContext& context,
                          CustomStockSettings& reference);
  void ShowStockReferenceError(int32_t code);
  // A part file the user picked in this session: it is opened without asking again.
  void NoteUserPickedStockFile(const CString& path);
  double GetReferenceCostValue() const { return referenceCostValue; }
  double GetReferenceVolume() const { return referenceVolume; }


  // ---- Setup groups, setup lists and cut paths (MachiningBodySetupGroups.cpp) ----
  // Also there: the setup-group, template-setup, local-setup and cut-path operations of
  // MachiningBodyInterface, and AddSetupToGroupByName.
  // Every feature's setups into groups, kind by kind (before a cost run, after the groups forgot them).
  void AssignSetupGroups();
  // After a read: each feature setup back into the group that held it when written (members are not
  // stored), so that the groups and what a save writes are as read until the next cost run.
  void RestoreStoredSetupGroupMembers();
  // Empty automatic groups go, turned stock gets a group per side, groups of one machine and direction
  // merge; with no group left the numbering of new groups starts again at 1.
  void RebuildSetupGroups();
  // One setup into the first automatic group that takes it (machine, direction, reversibility, cutting;
  // or the keep-separate group), else into a new one.
  void AssignSetupToGroup(mvcSetupCostInterface* setup, const mvuVec3d& direction, int32_t machineId,
                          bool keepSeparate);
  // The setups of features with a direction (milling, holes, faces, chamfers, fillets, cut paths, end cuts);
  // a setup without machine is left out.
  template <class List>
  void AssignFeatureSetupsToGroups(const List& features) {
    for (auto* feature : features) AssignFeatureSetups(feature);
  }
  void AssignFeatureSetups(mvmFeatureInterface* feature);
  // The setups of bends, hems, library features and fillets into the second user-defined list, by name or
  // by key.
  template <class List>
  void AssignOwnedSetupsToGroups(const List& owners) {
    for (auto* owner : owners) {
      if (!owner) continue;
      std::list<mvcSetupCostInterface*> setups;
      owner->GetSetups(setups);
      AssignOwnedSetups(setups);
    }
  }
  void AssignOwnedSetups(const std::list<mvcSetupCostInterface*>& setups);
  // Custom operations' setups and setup-cost lists into the first user-defined list: by key, or into the
  // group they name (a name no group has leaves the setup out).
  void AssignCustomOperationSetups(const CustomOperationList& operations);
  void AssignSetupCostsToGroups(const SetupCostList& setups);
  // By name: the automatic group, else the second user-defined list's; nothing when neither has it.
  void AddToSetupGroupByName(const CString& name, mvcSetupCostInterface* setup, bool byUser);
  void AddToCustomGroupByName(const CString& name, mvcSetupCostInterface* setup, bool byUser);
  // The second list's group or the automatic group of that name, else a new second-list group (key `key`).
  void AddToNamedGroupOrCreate(const CString& name, const CString& key, mvcSetupCostInterface* setup);
  // The first group of the list with that key, else a new one; nothing when a group already holds it.
  void AddToCustomGroupByKey(mvcSetupCostInterface* setup, const CString& key, bool secondList);
  // Copies for this body (a copied body's groups), appended to target.
  void CopySetupGroups(const SetupGroupList& source, SetupGroupList& target);
  void CopySetupGroups(const CustomSetupGroupList& source, CustomSetupGroupList& target);
  // Names compared ignoring case; `last` when none.
  static SetupGroupList::iterator FindSetupGroupByName(SetupGroupList::iterator first, SetupGroupList::iterator last,
                                                       const CString& name);
  static CustomSetupGroupList::iterator FindCustomSetupGroupByName(CustomSetupGroupList::iterator first,
                                                                   CustomSetupGroupList::iterator last,
                                                                   const CString& name);
  static size_t CountSetupGroupsNamed(SetupGroupList::const_iterator first, SetupGroupList::const_iterator last,
                                      const CString& name);
  static size_t CountCustomSetupGroupsNamed(CustomSetupGroupList::const_iterator first,
                                            CustomSetupGroupList::const_iterator last, const CString& name);
  static void AppendSetupGroupNames(SetupGroupList::const_iterator first, SetupGroupList::const_iterator last,
                                    std::list<CString>& out);
  static void AppendCustomSetupGroupNames(CustomSetupGroupList::const_iterator first,
                                          CustomSetupGroupList::const_iterator last, std::list<CString>& out);
  // The template's machine ids of each operation type in `types`, in that order, each in table order.
  void GetMachineIdsForOperationType(std::vector<int32_t>& out, const int32_t* types, size_t count);
  // The cost per part at another quantity: the setups' shares worked out again for it, the rest as the
  // last run left it, with the body's markup. Changes nothing.
  double CostAtQuantity(int32_t quantity);
  double GetCostAtQuantity(int32_t quantity) override { return CostAtQuantity(quantity); }

  // ---- Cost run (MachiningBodyCostRun.cpp) ----
  // Also there: ComputeCosts. The whole run: template data, stock material, candidate machines, the
  // features (recalculateFeatures), the setup groups (rebuildSetups), then material, manufacturing, markup,
  // total, reference total, time and the moment of the run. A body without template keeps its results.
  void RunCostPass(bool recalculateFeatures, bool rebuildSetups);
  // Grooves, end profiles, faces and cut paths, then RecalculateFeatureCosts.
  void RecalculateAllFeatures();
  // Custom operation setups, every other feature kind, the template setups (dropping those whose row is
  // gone), then every setup group forgets its members.
  void RecalculateFeatureCosts();
  // Each stores its result in the body and returns it.
  double ComputeMaterialCost();
  double ComputeManufacturingCost();
  double SumFeatureManufacturingCost();
  double ComputeTotalTime();
  // The total and the markup amount for these costs; stores the material cost and the markup amount. The
  // template's markup is taken over (and applied) while the user has applied none and the document holds no
  // costing data yet; a template markup type other than 0 and 1 gives no markup and an amount of 0.
  std::pair<double, double> ApplyMarkup(double manufacturing, double material);
  // After a run: the rule-made fixed costs join the manufacturing cost. Nothing without template.
  void AddCustomOperationCosts();
  // Minutes of every feature, operation and setup of the last run.
  double GetTotalTime() const { return totalTime; }

  // ---- Keyed objects and the rest of the record (MachiningBodyRecord.cpp) ----
  // The keyed objects the body writes with its record (item 62); null for a body made by copying.
  class MachiningBodyKeyedObjects* GetKeyedObjects() const { return keyedObjects.get(); }
  static std::shared_ptr<MachiningBodyKeyedObjects> MakeKeyedObjects(MachiningBody* owner);

 protected:
  // The recognition of RebuildFeatures without telling the document's views: a costing tells them when it
  // ends.
  bool RecognizeFeaturesAgain();
  // Frees an owned object.
  static void Free(MachiningBaseline* baseline);
  static void Free(mvmSetupGroup* group);
  static void Free(mvmCustomSetupGroup* group);
  static void Free(SheetMetalCutPathBuilder* builder);
  void MakeCutPathBuilder(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model);
  void RegisterTrackedFeatureTypes();
  void RegisterCountedFeatureTypes();
  static void Free(GeneralCostReport* report);

  // The body's host body is shown or hidden through the host; the cut-list item too when asked.
  void ApplyHostVisibility(bool visible);
  // The configuration's active body is this one, the project and its pane exist: the pane, else null.
  WeldmentTaskpaneInterface* GetPaneForForwarding(bool needsConfiguration);
  void AttachOwnedObjects();
  void ReadTemplateItems(mvuStreamReader& reader);
  void WriteTemplateCopy(mvuStreamWriter& writer);
  // Takes the bytes over: the read's sharing keeps them to know the copy again.
  CString StoreTemplateCopy(EmbeddedTemplateBytes&& bytes);
  void OpenStoredTemplate(const CString& path);
  // After a failed read: every object the read made is destroyed, none is kept.
  void DiscardReadObjects();

  // ---- Identity and owners ----
  CComPtr<Morvhost::IBody> hostBody;
  mvuPersistentID persistentId;
  BodyNameText bodyName{*this};
  ConfigInterface* configuration = nullptr;
  PartDoc* document = nullptr;
  int32_t bodyType = 1;

  // ---- Stock, material and template ----
  mvmStockMaterial stockMaterial{this};
  mvuIDGenerator setupGroupNames{true};
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate;
  CString templatePath;
  CString workingTemplatePath;

  // ---- Collections: each list owns its elements ----
  CustomOperationList customOperations;
  LibraryFeatureList libraryFeatures;
  HoleFeatureList holes;
  FaceFeatureList faces;
  PatternedHoleList patternedHoles;
  ChamferFeatureList chamfers;
  FilletFeatureList fillets;
  CutPathFeatureList cutPaths;
  MillingFeatureList millingFeatures;
  GrooveFeatureList grooves;
  EndProfileFeatureList endProfiles;
  VolumeFeatureList volumeFeatures;
  EndCutFeatureList endCuts;
  SetupGroupList setupGroups;
  CustomSetupGroupList customSetupGroups;
  CustomSetupGroupList customSetupGroups2;
  SetupCostList templateSetupCosts;
  SetupCostList templateSetupCosts2;
  SetupCostList localSetupCosts;
  Gdiplus::Bitmap* pictureA = nullptr;
  Gdiplus::Bitmap* pictureB = nullptr;
  FixedCostOperationList ruleCostOperations;

  // ---- Costs ----
  double reservedValue = 0.0;
  double totalCost = -1.0;
  double materialCost = 0.0;
  double manufacturingCost = 0.0;
  double markupAmount = 0.0;
  double operationsCost = 0.0;
  double markupPercent0 = 0.0;
  double markupPercent1 = 0.0;
  int32_t markupType = 0;
  bool markupApplied = false;
  bool excluded = false;
  bool keepMaterialOnTemplateChange = true;
  double templateShopRate = 0.0;
  double customShopRate = -1.0;
  bool templateShopRateApplied = false;
  int32_t shopRateSwitch = -1;
  double customCost = -1.0;
  double operationsCostOverride = -1.0;
  // The tool option (0 to 6) and the rate the user chose for the body at a custom cost; -1 none.
  int32_t defaultTool = -1;
  double optionRate = -1.0;
  // The stock material is the user's pick, not the model's or the engine's default.
  bool materialPickedByUser = false;

  // ---- Stock settings ----
  int32_t stockType = -1;
  int32_t previousStockType = -1;
  int32_t thirdStockInt = -1;
  bool blockFixedSize = false;
  bool cylinderFixedLength = false;
  bool plateFixedSize = false;
  mvuVec3d blockSize;
  mvuVec3d plateSize;
  mvuVec3d blockOffsetsMinus;
  mvuVec3d blockOffsetsPlus;
  mvuVec3d plateOffsetsMinus;
  mvuVec3d plateOffsetsPlus;
  double cylinderStockRadius = 0.0;
  double stockValueA = 0.0;
  double stockValueB = 0.0;
  int32_t plateThicknessId = 0;
  int32_t hostChangeStamp = 0;
  int32_t featureCountValue = 0;
  StockBodyBlockPreview blockPreview;
  StockBodyPlatePreview platePreview;
  StockBodyCylinderPreview cylinderPreview;

  // ---- State flags ----
  bool platePreviewShown = false;
  bool blockPreviewShown = false;
  bool cylinderPreviewShown = false;
  bool customStockShown = false;
  bool updated = false;
  bool initialHostVisible = false;
  bool currentHostVisible = true;
  bool stockOffsetsLoaded = false;
  bool costsPending = false;
  double referenceCost = 0.0;
  double pendingReferenceCost = 0.0;
  MachiningBaseline* baseline = nullptr;
  GeneralCostReport* reportBuilder = nullptr;

  // ---- Analysis and cut paths ----
  std::vector<double> analysisValues;
  double cylinderPlusMargin = 0.0;
  double cylinderMinusMargin = 0.0;
  double cylinderRadialMargin = 0.0;
  std::map<CString, CComPtr<Morvhost::IBody>> volumeBodies;
  std::map<CString, bool> volumeBodyShown;
  std::map<CString, mvmHoleInterface*> cutPathHoles;
  std::map<CString, mvmMillingFeatInterface*> cutPathMillings;
  // New loops were collected in this pass; the plate reconciliation runs only then.
  bool cutLoopsChanged = false;
  CString faceMarkAttribute = u"FACE_MARK_ATTR";
  CString previousTemplatePath;
  bool templateChangeInProgress = false;
  int32_t simpleCostingFlag = 0;
  int32_t costPerVolumeValue = 0;
  int32_t importedCostIndex = -1;
  double customDensity = -1.0;
  int32_t bodyCategory = 1;
  int32_t sheetMetalAsPlate = 0;
  OtherFeatureList formedFeatures;
  BodyInterface* sheetMetalBody = nullptr;
  std::unique_ptr<MorvaneFeatureManager> featureManager;
  std::unique_ptr<FeatureCounter> featureCounter;
  mvuIDGenerator featureNames{true};
  SheetMetalCutPathBuilder* cutPathBuilder = nullptr;
  double analysisLimitA = 1.7976931348623157e308;
  double analysisLimitB = 1.7976931348623157e308;
  int32_t analysisCountLimit = 2147483647;
  bool analysisFlag = false;
  bool stockFromDocument = false;
  double importedCost = -1.0;
  double importedCostBasis = 0.0;
  CString costingTimeText;
  CComPtr<Morvhost::IBody> customStockBody;
  CustomStockSettings customStockSettings;
  BodyNameText cutListItemName{*this};
  mvuPersistentID cutListItemId;
  int32_t bodyCount = 1;
  // 1 a gusset, 2 an end cap, 0 any other body: read from the host with the cut-list facts, never stored.
  int32_t memberKind = 0;
  bool markupFromTemplate = false;
  bool ownsSheetMetalBody = false;
  int32_t bodyQuantity = 100;
  int32_t bodyLotSize = 100;
  bool structuralCutList = false;
  bool analysisOption = false;
  bool lastAnalysisOption = true;

  // ---- Rule state ----
  LegacyMarkupRule legacyMarkupRule;
  std::map<int32_t, bool> refreshFlags;
  std::vector<double> ruleBlockAllowances;
  std::vector<double> ruleCylinderAllowances;
  MillingFeatureList convertedMillingFeatures;
  CString ruleMaterialName;
  int32_t cutListItemType = 0;
  double rulePlateAllowance = 0.0;
  double ruleMillHoleDiameter = 0.0;
  int32_t markupRuleId = 0;
  bool markupUserOverride = false;
  std::map<int32_t, std::vector<CString>> holeRuleCache;
  int32_t platePreviousStockType = -1;
  double plateThreshold = 0.0;
  // The template rules read and write the rule state above; made on first use, for this body only.
  friend class MachiningBodyRules;
  std::shared_ptr<MachiningBodyRules> ruleCompanion;

 public:
  MachiningBodyRules& GetRules();

 protected:

  // ---- Recognition state ----
  VolumeFeatureList parkedVolumeFeatures;
  std::vector<int32_t> candidateMachineIds;
  bool materialUserSet = false;
  bool constructionMark = false;
  bool formedFeaturesCosted = false;
  // The analysis walked the host's features for the pass that follows it.
  bool hostFeaturesCollected = false;
  bool cutPathResetSet = false;
  int32_t lastVolumeStockKind = -1;
  bool volumeReset = false;
  double storedBodyVolume = 0.0;
  int32_t storedFaceCount = 0;
  int32_t storedEdgeCount = 0;

  // ---- Stock state (MachiningBodyStock.cpp) ----

  // ---- Material state (MachiningBodyMaterial.cpp) ----
  bool materialResolved = true;

  // ---- Template state (MachiningBodyTemplate.cpp) ----
  // The rule triggers after a refresh or update; true when rule 23 asks for a full analysis.
  bool EvaluateRuleTriggers();
  // Margins equal to the template's defaults go back to 0 after a template change.
  void ResetDefaultMargins();
  // The four margin vectors between millimetres and inches for the new template's units.
  void ConvertMarginUnits(int32_t newUnits);
  // Opens a template file without touching the body; null when the store refuses it.
  static std::shared_ptr<MachiningTemplateInterface> OpenTemplateQuietly(const CString& path);
  std::vector<double> templateBlockMarginDefaults;
  std::vector<double> templateCylinderMarginDefaults;
  bool ruleTrigger9 = false;
  bool ruleTrigger23 = false;

  // ---- Services state (MachiningBodyServices.cpp) ----
  uint8_t displayState = 0;
  uint8_t displayFlag = 0;
  // The stock reference's saved cost and its solid's volume in the template's length unit.
  double referenceCostValue = 0.0;
  double referenceVolume = 0.0;
  double removalRatePerCubicMetre = -1.0;
  int32_t volumeToolKind = -1;
  double wholeVolumeRate = 0.0;
  // Part files picked or confirmed by the user since the document was opened, as normalised paths.
  std::set<CString> confirmedStockFiles;

  // ---- Setup group state (MachiningBodySetupGroups.cpp) ----

  // ---- Cost run state (MachiningBodyCostRun.cpp) ----
  double totalTime = 0.0;
  // The user's time in minutes, -1 when none. The body's record has no field for it, so it lasts while
  // the document is open.
  double timeOverride = -1.0;

  // ---- Record state (MachiningBodyRecord.cpp) ----
  std::shared_ptr<MachiningBodyKeyedObjects> keyedObjects;
  // The temporary template file the running read made from the record's copy: handed to the project when
  // the read completes, removed when it fails.
  CString readTemplateCopy;
  // After a complete read: the copy goes to the project, which deletes such files at the end.
  void HandOverTemplateCopy();
  // Items 20-22: INT n, then per setup its INT kind and record, made through the list's factory.
  void ReadSetupCostList(mvuStreamReader& reader, SetupCostList& setups, bool local, const char16_t* what);
  // Items 23-25: INT n, then n group records.
  void ReadSetupGroups(mvuStreamReader& reader);
  void ReadCustomSetupGroups(mvuStreamReader& reader, CustomSetupGroupList& groups, const char16_t* what);
  // Item 62 as the body frames it: the flag from version 8 on (version 7 always holds the record).
  void ReadKeyedObjects(mvuStreamReader& reader);
  // Item 77: the custom stock body as the host saves it, for stock type 5.
  void WriteCustomStockBody(mvuStreamWriter& writer);
  void ReadCustomStockBody(mvuStreamReader& reader);
  // Item 90: INT n, then n fixed-cost operation records.
  void ReadFixedCostOperations(mvuStreamReader& reader);
  // Item 57 of a record older than version 14: a whole body record read through a temporary body.
  void ReadOldBaseline(mvuStreamReader& reader);
  // Saves the model's view into a picture file of its own; path takes it when the host saved it.
  void CaptureModelView(CString* path);

 private:
  MachiningDocumentServices* services = nullptr;
};

}  // namespace Weldment
