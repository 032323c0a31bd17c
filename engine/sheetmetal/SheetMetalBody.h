// The costed sheet-metal body: one per solid body of a part configuration that the host models as sheet
// metal (body factory key 0). It holds the host body, the sheet-metal template, the material and blank
// data, the bends, hems, punches and cut paths, the setups and custom operations, the costs with quantity,
// lot size and markup, the pictures and the stored sheet-stock and nesting values.
//
// The class is written in several source files, each adding member functions only:
//   SheetMetalBody.cpp          life cycle, creators, accessors
//   SheetMetalBodyRecord.cpp    stored record and the older record
//   SheetMetalBodyCosts.cpp     quantities, markup, feature setups and the cost computation
//   SheetMetalBodySetups.cpp    setup lists and custom operations
//   SheetMetalBodyLists.cpp     list helpers (used rows, cut-path choices, kinded writes, destruction)
//   SheetMetalBodyModel.cpp     feature walk, sheet thickness, flat-pattern cut paths and the rebuild
//
// Stored record (v is the archive version; gated items are always written):
//   1 body name STR | 2 template path STR | 3 template copy INT n, n BYTES (0 none)
//   4 material data | 5 blank data | 6 setup name generator
//   7 features INT n; n x (INT kind, record) | 8 cut paths INT n | 9 cut paths edited BOOL (v >= 12)
//   10 n x (INT kind 4, cut path record)
//   11 feature setups INT n; n x (INT kind, INT key, record, [v >= 11] BOOL linked, PID of the feature)
//   12 template setups, 13 always-included template setups, 14 local setups: INT n; n x (INT kind, record)
//   15 custom operations INT n; n x (INT kind, record) | 16 custom operation manager
//   17 material resolved BOOL | 18 DBL total, material, manufacturing, markup, markup %, discount %
//   -  (v < 5 only) INT quantity, INT lot size, BOOL: to the configuration when its quantity scope is 1
//   20 markup applied BOOL, markup type INT | 21 flat pattern DBL length, DBL width, INT count, BOOL flag
//   22 INT tracked count, DBL total cost override | 23 INT n tracked ids; n x PID
//   24 folded PIC, flattened PIC | 25 BOOL folded shown, flattened shown, hidden by user
//   26 BOOL baseline present, then the baseline's record (SheetMetalBaseline.h; before v14 a whole body record)
//   27 template info: INT version, STR name, INT units, STR currency, STR currency code, INT delimiter (v >= 1)
//   28 costing kind INT (v >= 5) | 29 BOOL own costing options, then the options record
//   30 INT body quantity, INT body lot size (v >= 10)
//   31 INT sheet kind, DBL size x, size y, margin width, margin length, DBL scrap %, INT parts per sheet,
//      INT sheets per lot, STR nesting picture path, PIC nesting picture (v >= 12)
//   32 DBL computed value, DBL user value, INT n fixed-cost operations; n x record, INT markup rule id,
//      INT nesting orientation (v >= 14)
//   33 quote only BOOL (v >= 18) | 34 material picked by the user BOOL (v >= 20)
// A kind that no factory knows ends the read: records carry no length, so skipping one would misread
// everything after it.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "BodyNames.h"
#include "CustomOperationsManager.h"
#include "MaterialData.h"
#include "SheetMetalBodyBaseline.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalPreviewData.h"
#include "SheetMetalUsedData.h"
#include "SurfaceAreaData.h"
#include "mvcTemplateInfo.h"
#include "mvuIDGenerator.h"
#include "mvuPersistentID.h"
#include "mvuSerializableInterface.h"
#include "mvuVec3d.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"

class SheetMetalCutPathBuilder;
class mvuStreamReader;
class mvuStreamWriter;

namespace Weldment {

class ConfigInterface;
class ConfigurationData;
class CostCustomOperation;
class FeatureCounter;
struct FeatureEntry;
class MorvaneFeatureManager;
class PartInterface;
class SheetMetalTemplateInterface;

// The six template-information values the body's record holds (item 27).
struct SheetMetalBodyData {
  int32_t version = 0;
  CString name;
  int32_t units = -1;
  CString currencyName;
  CString currencyCode;
  int32_t delimiter = -1;
};

// Reads the six values in their stored order; a read error passes on, values read before it stay.
void ReadSheetMetalBodyData(mvuStreamReader& reader, SheetMetalBodyData& data);

// The creators registered under body key 0: a new body, a copy (null for a null source or a body of
// another class) and the shared destroy.
BodyInterface* SheetMetalBodyCreate(ConfigurationData* configuration, const mvuPersistentID& id);
BodyInterface* SheetMetalBodyClone(BodyInterface* source, ConfigurationData* configuration, const mvuPersistentID& id);
void SheetMetalBodyDestroy(BodyInterface* body);

// One group of features or cut paths sharing a template operation (or one custom cost of the options):
// how many use it in the current computation, its setup, and the feature it belongs to when the setup is
// charged per feature.
struct SheetMetalFeatureSetupEntry {
  int32_t count = 0;
  mvcSetupCostInterface* setup = nullptr;
  mvcFeatureInterface* feature = nullptr;
};

using SheetMetalFeatureSetupMap = std::multimap<int32_t, SheetMetalFeatureSetupEntry>;

class MRV_EXPORT_CLASS SheetMetalBody : public SheetMetalBodyInterface, public mvuSerializableInterface {
 public:
  SheetMetalBody(ConfigInterface* configuration, const mvuPersistentID& id);
  SheetMetalBody(const SheetMetalBody& source, ConfigInterface* configuration, const mvuPersistentID& id);
  ~SheetMetalBody() override;
  SheetMetalBody(const SheetMetalBody&) = delete;
  SheetMetalBody& operator=(const SheetMetalBody&) = delete;

  // Registers the creators under body key 0; done once at load time.
  static bool Register();

  // ---- CostEntityInterface ----
  bool IsReadyForCosting(IUnknown* hostObject = nullptr) override;
  double GetTotalCost(bool calculated, CString* currency) override;
  double GetMaterialCost() override { return materialCost; }
  double GetManufacturingCost() override { return manufacturingCost; }
  double GetMarkUpCost() override { return markUpCost; }
  double GetMarkUpPercent() override;
  int32_t GetTotalQuantity() override;
  int32_t GetLotSize() override;
  int32_t GetMarkUpType() override { return markUpType; }
  bool IsMarkUpApplied() override { return markUpApplied; }
  void SetTotalQuantity(int32_t quantity) override;
  void SetLotSize(int32_t lotSize) override;
  void SetMarkUpPercent(double value) override;
  void SetMarkUpApplied(bool applied) override { markUpApplied = applied; }
  void SetMarkUpType(int32_t type) override { markUpType = type; }
  void Recalculate(bool full) override;
  void ComputeCosts(bool full = true, bool unused = true) override;
  void ClearCostingData(unsigned flags) override;
  CString* GetCostText(CString* out) override;
  ModelInterface* GetModel() override { return model; }
  PartInterface* GetPartDocument() override { return document; }
  double GetStockWeight(bool documentUnits, double* modelWeight) override;
  std::shared_ptr<TemplateInterface> GetTemplate() override;
  double ToTemplateLength(double metres) override;
  double ToTemplateArea(double squareMetres) override;
  double FromTemplateLength(double value) override;
  double ToTemplateVolume(double cubicMetres) override;
  int32_t GetTemplateUnits() override;
  double GetMoldCost() override { return 0.0; }
  // A model material the sheet-metal template does not offer (the body is then not costed), and a material
  // or thickness the template holds without a price.
  PricingState GetPricingState() override;
  bool IsMaterialPickedByUser() override { return materialPickedByUser; }
  void SetMaterialPickedByUser(bool picked) override { materialPickedByUser = picked; }
  // The setups the costing tree lists under "Setup Costs", which the manufacturing cost holds.
  double GetSetupCostShare() override;
  bool HasBeenCosted() override { return totalCost >= 0.0 || totalCostOverride > -1.0; }

  // ---- BodyInterface ----
  void ReadLegacyRecord(mvuStreamReader& reader) override;
  ConfigInterface* GetConfiguration() override { return configuration; }
  bool HasCustomCost() override { return totalCostOverride >= 0.0; }
  void SetCustomCost(double value, bool resetImport) override;
  double GetCustomCost() override { return totalCostOverride; }
  bool HasTotalCost() override { return totalCost > 0.0; }
  int32_t GetCostsPending() override { return pendingFlag ? 1 : 0; }
  void SetCostsPending(int32_t pending) override { pendingFlag = pending != 0; }
  const mvuPersistentID& GetPersistentId() override { return persistentId; }
  int32_t GetClassKind() override { return 0; }
  int32_t GetBodyCategory() override { return 0; }
  int32_t GetBodyType() override { return costingKind; }
  void UseCustomCost() override { costingKind = 2; }
  void UseCalculatedCost() override;
  const CString& GetWorkingTemplatePath() override { return workingTemplatePath; }
  const CString& GetTemplatePath() override { return templatePath; }
  bool IsMaterialUserSet() override { return materialResolved; }
  void SetMaterialUserSet(bool resolved) override { materialResolved = resolved; }
  void AddCustomOperation(CustomOperationInterface* operation) override;
  bool RemoveCustomOperation(CustomOperationInterface* operation) override;
  CustomOperationList& GetCustomOperations() override { return customOperations; }
  int32_t CountCustomOperationsNamed(CString name) override;
  void EditCustomOperation(CString oldName, CString newName, double cost, double setupCost,
                           int32_t setupDistribution) override;
  void SetReferenceCost(double value) override { reportTotalCost = value; }
  double GetReferenceCost() override { return reportTotalCost; }
  CComPtr<Morvhost::IBody> GetHostBody() override { return hostBody; }
  void RecalculateCustomOperations() override;
  double TemplateLengthToMetres(double value) override { return FromTemplateLength(value); }
  double MetresToTemplateLength(double value) override { return ToTemplateLength(value); }
  const CString& GetCostingTimeText() override { return costingDateText; }
  const CString& GetName() override { return bodyName; }
  bool RebuildFeatures() override { return RebuildFromModel(); }

  // ---- SheetMetalBodyInterface ----
  std::shared_ptr<SheetMetalTemplateInterface> GetSheetMetalTemplate() override { return costingTemplate; }
  mvcTemplateInfo& GetTemplateInfo() override { return templateInfo; }
  mvcSurfaceAreaDataInterface* GetSurfaceAreaData() override { return &surfaceAreaData; }
  mvcMaterialDataInterface* GetMaterialData() override { return &materialData; }
  SheetMetalFeatureList& GetFeatures() override { return features; }
  SheetMetalCutPathList& GetCutPaths() override { return cutPaths; }
  mvcSetupCostInterface* AddTemplateSetup(int32_t setupId) override;
  void RemoveSetup(mvcSetupCostInterface* setup) override;
  void SetTemplateSetups(const SheetMetalSetupList& setups) override;
  void SetTemplateSetups2(const SheetMetalSetupList& setups) override;
  void CollectCustomOperationSetups(SheetMetalSetupList& out) override;
  mvcSetupCostInterface* AddLocalSetup() override;
  void RemoveLocalSetup(mvcSetupCostInterface* setup) override;
  void SetLocalSetups(const SheetMetalSetupList& setups) override;
  SheetMetalSetupList& GetFeatureSetups(SheetMetalSetupList& out) override;
  void GetSetupCosts(SheetMetalSetupList& out) override { out = templateSetups; }
  void GetTemplateSetupCosts(SheetMetalSetupList& out) override { out = templateSetups2; }
  void GetLocalSetupCosts(SheetMetalSetupList& out) override { out = localSetups; }
  bool HasTimes() override { return costingKind != 2; }
  double GetFlatPatternLength() override { return flatPatternLength; }
  double GetFlatPatternWidth() override { return flatPatternWidth; }
  int32_t GetFlatPatternCount() override { return flatPatternCount; }
  bool GetFlatPatternFlag() override { return flatPatternFlag; }
  void ConvertBlankUnits(int32_t from, int32_t to) override { surfaceAreaData.ConvertUnits(from, to); }
  bool IsFoldedPreviewShown() override { return foldedPreviewShown; }
  bool IsFlattenedPreviewShown() override { return flattenedPreviewShown; }
  bool IsAnyPreviewShown() override { return foldedPreviewShown || flattenedPreviewShown; }
  bool AddTrackedEntity(const mvuPersistentID& id) override;
  int32_t GetSheetStockKind() override { return sheetStockKind; }
  int32_t GetMarkUpRuleId() override { return markUpRuleId; }
  bool IsMarkUpEditedByUser() override { return markUpEditedByUser; }
  void SetMarkUpEditedByUser(bool edited) override { markUpEditedByUser = edited; }
  void SetMarkUpRuleId(int32_t id) { markUpRuleId = id; }
  mvcFeatureInterface* GetSetupFeature(const mvcSetupCostInterface* setup) override;
  void SetTimeCheckSuppressed(bool suppressed) override { timeCheckSuppressed = suppressed; }
  SheetMetalFixedCostList& GetFixedCostOperations() override { return fixedCostOperations; }
  double GetModelThickness() override;
  double GetRuleSizeMeasure(int32_t measure = 0) override;
  void RecordUnsupportedFeaturePlanes() override;
  void SetSheetStock(int32_t kind, double sizeX, double sizeY) override;
  int32_t GetSheetStock(double& sizeX, double& sizeY) override;
  void ResetSheetStock() override;
  void SetSheetMargins(double width, double length) override;
  void GetSheetMargins(double& width, double& length) override;
  bool IsQuoteOnly() override { return quoteOnly; }
  void SetQuoteOnly(bool value) override { quoteOnly = value; }
  int32_t GetNestingOrientation() override { return nestingOrientation; }
  void SetNestingOrientation(int32_t orientation) override { nestingOrientation = orientation; }
  void SetNestingResult(const SheetMetalNestingResult& result) override { nestingResult = result; }
  SheetMetalNestingResult GetNestingResult() override { return nestingResult; }
  bool ComputeNesting() override;
  // Square metres, the allowance included.
  double GetPreviewBlankArea() override;
  void MarkNestingForRecompute() override;
  void ResetNestingResult() override;
  double GetCostForQuantity(int32_t quantity) override;
  // Chosen in the costing template box; lives with the body for the session (not stored).
  bool UsesOnlineTemplate() override { return usesOnlineTemplate; }
  void SetUsesOnlineTemplate(bool uses) override { usesOnlineTemplate = uses; }
  // A manufacturer's template from the online service keeps its prices to itself: while the body uses one,
  // the costing tree neither shows nor takes costs of its features, cut paths, setups and operations.
  bool IsCustomOperationLocked() override { return usesOnlineTemplate; }
  // The cut-path switch of the costing tree: the cut paths follow the edges the user picked (kept by their
  // ids) instead of the faces the flat pattern hands over. Stored with the body; the cut-path builder
  // reads it on the next rebuild.
  bool SetAnalysisOption(const bool& edited) override {
    cutPathsEdited = edited;
    return cutPathsEdited;
  }
  bool GetAnalysisOption() override { return cutPathsEdited; }

  // ---- mvuSerializableInterface ----
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // ---- used by the cost run, the rebuild and the tests ----
  // The template the body is costed with; the working copy path is kept as it is.
  void SetCostingTemplate(std::shared_ptr<SheetMetalTemplateInterface> costing);
  // The rows of the template the body uses, each list ascending, unique and without 0.
  SheetMetalUsedData CollectUsedTemplateRows();
  // Copies of the cut paths carrying their choices (name, length, operation, user cost, pierces).
  void CopyCutPaths(SheetMetalCutPathList& out);
  // Pairs the cut paths with the copies by position and stops at the shorter list.
  void RestoreCutPathChoices(const SheetMetalCutPathList& copies);
  void UpdateCutTimeTotal();
  // The template setups the template marks to be always included, added once per row.
  void AddAlwaysIncludedSetups();
  // Brings the body's template operations in step with the template's custom operation rows; answers the
  // operations that still have their row.
  std::set<CustomOperationInterface*> MatchTemplateCustomOperations();
  // A new operation of the body for a template row, made by a rule or not; null when none can be made.
  CustomOperationInterface* CreateCustomOperationFromRow(const CustomOperationInfo& row, bool byRule, int32_t ruleId);
  // Regroups the feature setups by the operations the features and cut paths use.
  void UpdateFeatureSetups();
  const SheetMetalFeatureSetupMap& GetFeatureSetupMap() const { return featureSetups; }
  const SheetMetalFeatureSetupMap& GetCustomFeatureSetupMap() const { return customFeatureSetups; }
  const SheetMetalSetupList& GetTemplateSetups() const { return templateSetups; }
  const SheetMetalSetupList& GetTemplateSetups2() const { return templateSetups2; }
  const SheetMetalSetupList& GetLocalSetups() const { return localSetups; }
  double GetComputedValue() const { return computedValue; }
  double GetReportTotalCost() const { return reportTotalCost; }
  const std::vector<mvuPersistentID>& GetTrackedEntityIds() const { return trackedEntityIds; }
  bool AreCutPathsEdited() const { return cutPathsEdited; }
  void SetCutPathsEdited(bool edited) { cutPathsEdited = edited; }
  // The host body's cut paths and features: the walk and the flat-pattern build (forced, or when the
  // cut-list values moved), then the body takes what they found. False when the host body is gone.
  void RefreshModelData(bool force);
  // Follows a change of the host model: with costs allowed now, the template's operations are brought in
  // step, the model data refreshed and the body recalculated; otherwise only the event is raised. False
  // when the host body is gone or its flat pattern is flattened (nothing is touched then).
  bool UpdateFromModel(bool reload) override;
  // Refreshes the model data, forced also when the host body's stamp moved or entities were tracked since.
  void RefreshTemplate(bool force);
  bool RebuildFromModel();
  const std::map<CString, mvuVec3d>& GetUnsupportedFeaturePlanes() const { return unsupportedFeaturePlanes; }
  SheetMetalCutPathBuilder* GetCutPathBuilder() { return cutPathBuilder.get(); }
  MorvaneFeatureManager* GetFeatureManager() { return featureManager.get(); }
  FeatureCounter* GetFeatureCounter() { return featureCounter.get(); }

  // ---- template and material choice, template defaults (SheetMetalBodyTemplate.cpp) ----
  std::list<CString> GetAvailableTemplates() override { return GetTemplateFiles(); }
  // The ".mrvcts" files the bridge lists.
  std::list<CString> GetTemplateFiles();
  // Opens an existing file as the template; false, with nothing changed, when there is no such file.
  bool LoadTemplate(const CString& path);
  // True when the body has a template afterwards. A refused file (another kind, too new, unreadable) puts
  // back the last accepted template; a body that never had one stays without.
  bool SetTemplate(CString path, bool keepMaterial) override;
  void ApplyTemplateNumberFormat() override;
  // The form used when the model data is reloaded: the currency first, then the decimal sign.
  void ApplyReloadNumberFormat();
  CString GetMaterialClass() override { return GetMaterialClassName(); }
  CString GetMaterialClassName();
  CString GetMaterialName() override;
  int32_t GetTemplateMaterialClassId();
  void MatchMaterial(const CString& database, const CString& className, const CString& material) override;
  void MatchMaterialFrom(SheetMetalBodyInterface* other) override;
  bool IsMaterialResolved() const { return materialResolved; }
  void SetMaterialResolved(bool resolved) { materialResolved = resolved; }
  const CString& GetInitialTemplatePath() override { return initialTemplatePath; }
  bool HasTemplateBeenSet() override { return templateSetOnce; }
  void SetTemplateOriginalPath(const CString& path) override;
  CString GetTemplateOriginalPath() override;
  void ReleaseTemplate() override { costingTemplate.reset(); }
  double TemplateAreaToSquareMetres(double value) override;
  double SquareMetresToTemplateArea(double value) override;
  double TemplateMassToKilograms(double value) override;
  double OtherUnitLengthToTemplate(double value);
  double OtherUnitAreaToTemplate(double value);
  // First template, material and quantities of a new body, from the costing defaults.
  void ApplyCostingDefaults();
  // The defaults' class and material inside the current template, else its first class and material.
  void ChooseDefaultMaterial();
  // The document's template copy saved as a template file of its own and taken as the template.
  void SaveEmbeddedTemplateAs();
  // The file the document's template copy was written to when the record was read.
  void SetWorkingTemplatePath(const CString& path) { workingTemplatePath = path; }

  // ---- template custom operations (SheetMetalBodyTemplateOperations.cpp) ----
  void SyncTemplateCustomOperations();
  void SyncTemplateCustomOperation(const CustomOperationInfo& row);
  bool RowAllowsMaterialClass(const CustomOperationInfo& row);
  void AttachCustomOperationGeometry(int32_t kind, CustomOperationInterface* operation);
  CustomOperationInterface* FindTemplateCustomOperation(const CustomOperationInfo& row);

  // ---- entry points for the pane and other bodies (SheetMetalBodyEntryPoints.cpp) ----
  // Each hands the value to the task pane when this body is its configuration's active body; false when
  // it is not, or when there is no pane.
  bool ApplyCostingTemplate(CString path) override;
  void ApplyTotalQuantity(int32_t quantity) override;
  void ApplyLotSize(int32_t lotSize) override;
  void ApplyMarkUpType(int32_t type) override;
  bool ApplyMarkUpPercent(double percent) override;
  bool ApplyBlankSizeType(int32_t type) override;
  bool ApplyCustomBlankWidth(double value) override;
  bool ApplyCustomBlankLength(double value) override;
  bool ApplyCustomBlankArea(double value) override;
  bool ApplyBlankOffset(double value) override;
  bool ApplyMaterialClass(const CString& className) override;
  bool ApplyMaterial(const CString& material) override;
  bool ApplySheetThickness(double thickness) override;
  bool ApplyMaterialCost(double cost) override;
  bool ApplyPreviewShown(bool shown) override;
  bool IsSameBody(BodyInterface* other) override;
  void CopySettingsFrom(BodyInterface* other, bool templateAndOptions) override;
  bool RebuildCostingTree();
  // Options of the body's own, else of its document, else of the open assembly; none without a template.
  CostingOptionsInterface* GetCostingOptions() override;
  // Stored as the body's own options (read from the registry when none are given), then the body
  // follows the model again.
  void SetCostingOptions(CostingOptionsInterface* options) override;
  void ApplyCostingOptions(CostingOptions* options) override;
  void* GetCostingTreeItem() override;

 private:
  double ManufacturingCostOf() const;
  double MarkUpAndTotal(double manufacturing, double material);
  double MaterialCostOf();
  // The material of one part bought as whole standard sheets: the lot's sheets shared among its parts,
  // or, for a blank the sheet cannot take, the sheet's price per weight.
  double MaterialCostFromSheets(int32_t lotSize, int32_t sheetsPerLot);
  double BlankWeightOf(double templateArea);
  void CountFeatureForAutoSetup(int32_t key, mvcFeatureInterface* feature, bool perFeature);
  void CountCutPathForAutoSetup(int32_t key, mvcCutPathInterface* cutPath);
  void CountCustomFeatureSetup(int32_t type);
  void LookUpHostBody();
  void AttachManagers();
  void RegisterFeatureTypeNames();
  void RegisterCountedFeatureTypeNames();
  FeatureEntry* SelectFeatureEntry();
  void TakeNewHostFeatures();
  bool RebuildCutPathsFromFlatPattern();
  void ClearFeatureSetups();
  void DestroyOwnedObjects();
  void ReadTemplateBlock(mvuStreamReader& reader);
  // The template at `path` when it opens and this version can use it; silent, as a read is.
  static std::shared_ptr<SheetMetalTemplateInterface> OpenUsableTemplate(const CString& path);
  void WriteTemplateBlock(mvuStreamWriter& writer);
  void ReadBaseline(mvuStreamReader& reader);

  CComPtr<Morvhost::IBody> hostBody;
  std::shared_ptr<SheetMetalTemplateInterface> costingTemplate;
  mvcTemplateInfo templateInfo;
  CString workingTemplatePath;
  CString templatePath;
  mvuPersistentID persistentId;
  ModelInterface* model = nullptr;
  PartInterface* document = nullptr;
  ConfigInterface* configuration = nullptr;
  MaterialData materialData;
  SurfaceAreaData surfaceAreaData;
  SheetMetalFeatureList features;
  SheetMetalCutPathList cutPaths;
  CustomOperationList customOperations;
  CustomOperationsManager customOperationsManager;
  mvuIDGenerator setupNameGenerator{true};
  SheetMetalFixedCostList fixedCostOperations;
  bool materialResolved = false;
  double totalCost = -1.0;
  double materialCost = 0.0;
  double manufacturingCost = 0.0;
  double markUpCost = 0.0;
  double markUpPercent = 0.0;
  double discountPercent = 0.0;
  bool markUpApplied = false;
  int32_t markUpType = 0;
  Gdiplus::Bitmap* foldedPicture = nullptr;
  Gdiplus::Bitmap* flattenedPicture = nullptr;
  Gdiplus::Bitmap* nestingPicture = nullptr;
  BodyNameText bodyName{*this};
  std::unique_ptr<MorvaneFeatureManager> featureManager;
  std::unique_ptr<FeatureCounter> featureCounter;
  std::unique_ptr<SheetMetalCutPathBuilder> cutPathBuilder;
  double flatPatternLength;
  double flatPatternWidth;
  int32_t flatPatternCount = 2147483647;
  bool flatPatternFlag = false;
  std::vector<mvuPersistentID> trackedEntityIds;
  int32_t trackedEntityCount = 0;
  std::map<CString, mvuVec3d> unsupportedFeaturePlanes;
  double totalCostOverride = -1.0;
  SheetMetalFeatureSetupMap featureSetups;
  SheetMetalFeatureSetupMap customFeatureSetups;
  SheetMetalSetupList templateSetups;
  SheetMetalSetupList templateSetups2;
  SheetMetalSetupList localSetups;
  bool foldedPreviewShown = false;
  bool flattenedPreviewShown = false;
  int32_t hostBodyStamp = -1;
  bool hiddenByUser = false;
  bool initiallyVisible = false;
  bool bodyVisible = true;
  bool pendingFlag = false;
  double reportTotalCost = 0.0;
  int32_t costingKind = 0;
  mvuIDGenerator cutPathNameGenerator{true};
  CString initialTemplatePath;
  bool templateSetOnce = false;
  CString costingDateText;
  bool templateMarkUpTaken = false;
  int32_t bodyTotalQuantity = 100;
  int32_t bodyLotSize = 100;
  int32_t sheetStockKind = -1;
  double sheetSizeX = 0.0;
  double sheetSizeY = 0.0;
  double sheetMarginWidth = 0.0;
  double sheetMarginLength = 0.0;
  int32_t nestingOrientation = -1;
  bool quoteOnly = false;
  // The material is the user's pick, not the model's or the defaults'.
  bool materialPickedByUser = false;
  bool usesOnlineTemplate = false;
  SheetMetalNestingResult nestingResult;
  bool cutPathsEdited = false;
  bool cutPathsEditedLast = true;
  double computedValue = 0.0;
  double userValue = -1.0;
  bool timeCheckSuppressed = false;
  int32_t markUpRuleId = 0;
  bool markUpEditedByUser = false;

  // ---- blank measures and previews, visibility, blank texts and small accessors, pictures ----
  // (SheetMetalBodyPreviews.cpp, SheetMetalBodyAccessors.cpp, SheetMetalBodyPictures.cpp)
 public:
  // The object's bounding-box blank (folded) or flat-pattern blank (flattened) measured again: the area in
  // template units goes to the blank data, the flat pattern's extents too.
  void MeasureBoundingBoxBlank(IDispatch* object);
  void MeasureFlatPatternBlank(IDispatch* object);
  double GetBoundingBoxBlankArea() override;
  double GetFlatPatternBlankArea() override;
  // Template length units; above 1000 m nothing changes and the answer is false.
  bool PreviewBoundingBoxOffset(double offset) override;
  bool PreviewFlatPatternOffset(double offset) override;
  void ShowFoldedPreview(bool show) override;
  void ShowFlattenedPreview(bool show) override;
  bool IsHiddenByUser() const { return hiddenByUser; }
  void RestoreInitialVisibility();
  void SetHiddenByUser(bool hidden);
  void SetBodyVisible(bool visible);
  void RestoreVisibilityKeepState();
  void ReapplyVisibility();
  bool IsBodyVisible();
  void HidePreviews();
  void UpdatePreviews();
  void ReleasePreviews();
  void ReattachHostBody();
  void RefreshBlankExtents(bool deferrable) override;
  bool IsPreviewShown() override { return foldedPreviewShown || flattenedPreviewShown; }
  bool IsFlatPatternActive() override;
  // Opens the flat pattern, measures the blank in the reference face and folds the pattern again.
  void RefreshFlatPatternData();
  void RefreshBlankPreviews();
  // The blank of the last measure of the flat pattern (square metres, metres).
  const SheetMetalBlankMeasure& GetFlatBlankMeasure() const { return flatBlank; }

  CString GetTotalCostText();
  CString GetBlankSizeText();
  CString GetBlankSizeTypeName();
  bool GetPendingFlag() const { return pendingFlag; }
  void SetPendingFlag(bool pending) { pendingFlag = pending; }
  bool HasTotalCostOverride() const { return totalCostOverride > -1.0; }
  void SetTotalCostOverride(double value) { totalCostOverride = value; }
  double GetTotalCostOverride() const { return totalCostOverride; }
  bool HasUserValue() const { return userValue >= 0.0; }
  void SetUserValue(double value) { userValue = value; }
  double GetTimeValue() const { return userValue >= 0.0 ? userValue : computedValue; }
  bool HasMaterial() override;
  const CString& GetCachedBodyName() const { return bodyName; }
  // The host body's name taken afresh; the cached one without a host body or when the host fails.
  const CString& GetBodyName();
  // Asks the host body to select itself in the model.
  void SelectBodyInModel();
  // Writes named text properties of the host body in the model (its cut-list item's); nothing without a
  // model or a host body.
  void WriteBodyProperties(const std::vector<std::pair<CString, CString>>& properties);
  void SetCustomCostKind() { costingKind = 2; }
  void ClearCustomCostKind();
  void SetReportTotalCost(double value) { reportTotalCost = value; }
  void ResetModelState() { hostBodyStamp = 0; }
  bool GetFlatPatternStateFlag() override;
  // The sheet the model's sheet-metal feature measures: its thickness times the host body's area times the
  // density, in the template's mass unit.
  double GetModelWeight();
  bool IsTimeInputCheckDue() override;

  // Pictures of the host's view, each in a new bitmap file of the private temporary folder; on success the
  // path names the file.
  bool SaveFoldedBitmap(CString& path) override;
  bool SaveFlatPatternBitmap(CString& path) override;
  void CaptureFlatPattern(Morvhost::IFeature* flatPattern, CString& path);
  bool DrawNestingPreview(const RECT& frame) override;
  void GetHostFrameSize(int32_t& first, int32_t& second) override;
  RECT NestingPictureFrame();
  // The three pictures a baseline of the body keeps (folded, flattened, nesting); each null when none
  // could be taken. The caller owns them.
  struct BaselinePictures {
    Gdiplus::Bitmap* folded = nullptr;
    Gdiplus::Bitmap* flattened = nullptr;
    Gdiplus::Bitmap* nesting = nullptr;
  };
  BaselinePictures TakeBaselinePictures();
  // The document's path without its extension, "_", the body's name as one file-name component, ".docx".
  CString GetReportFileName();
  bool ReportExists() override;
  // The report of the document's report options into the bridge's report folder; both report events are
  // raised also when nothing is made. False when no report was made.
  bool GenerateReport(double value, bool flag, BodyInterface* other);
  // The report file refreshed from the sheet-metal template; `callerBody` is the machined body whose report
  // goes through this body, null for the body's own.
  bool GenerateWordReport(double value, BodyInterface* callerBody = nullptr);
  int32_t SendReport();
  // The pane's report commands: the report as the options ask, the update and the mail.
  void GenerateReportWithOptions(double value, bool closeAfterSave) override;
  void GenerateReport(double value) override;
  CString GetReportPath() override;
  bool EmailReport() override;
  void SavePictures(CString& folded, CString& flattened, CString& nesting) override;
  Gdiplus::Bitmap* GetFoldedPicture() { return foldedPicture; }
  Gdiplus::Bitmap* GetFlattenedPicture() { return flattenedPicture; }
  // The body owns the pictures it is given; those it held go.
  void SetPictures(Gdiplus::Bitmap* folded, Gdiplus::Bitmap* flattened, Gdiplus::Bitmap* nesting);

  // ---- Baseline (SheetMetalBodyBaselines.cpp) ----
  // The new baseline and its three pictures are made before the former one goes; the document hears the
  // change before and after.
  void SetBaseline() override;
  void ClearBaseline() override;
  // None until one was set. The body interface's GetBaseline answers machined and general baselines only.
  SheetMetalBaselineInterface* GetSheetMetalBaseline() const override { return baselineHolder.Get(); }
  bool GetBaselineTotal(double& total) override;

 private:
  SheetMetalPreviewDataInterface* PreviewData();
  // Calls the host body; a missing or disconnected one is looked up again by its id and called once more.
  HRESULT CallOnHostBody(const std::function<HRESULT(Morvhost::IBody*)>& call);
  // A template length in metres; 0 without a template or for another unit code.
  double PreviewOffsetToMetres(double value);
  // Measures the blank again when it never was (a new or reopened body) or the host body changed since.
  void MeasureBlankWhenStale();
  CString SaveViewPicture();

  std::unique_ptr<SheetMetalPreviewDataInterface> previewData;
  bool previewDataMade = false;
  SheetMetalBlankMeasure flatBlank;
  int32_t flatBlankStamp = -1;
  SheetMetalBodyBaseline baselineHolder;
};

}  // namespace Weldment
