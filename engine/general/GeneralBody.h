// The shared costed body of cast, plastic, weldment and 3D-printed parts: the link to the host body and
// its configuration, the machining template with its embedded copy, the stock material, the figures with
// their user overrides, markup, quantity, lot size and shop rate, custom operations, setup groups and
// setups, the template rules' results, and the record that keeps all of it in the document.
//
// The concrete kinds supply the body type, the per-part extra cost and the cost run.
//
// Stored record (v is the archive version, 20 when written by this version; every item is written, gated
// ones are read only when their version holds them):
//   1 name STR | 2 template path STR | 3 template copy INT n, n BYTES (0 none)
//   4 stock material record | 5 name generator record
//   6 custom operations INT n; n x (INT kind, record)
//   7 setup groups INT n; n x record | 8 custom setup groups INT n; n x record
//   9 local setups INT n; n x (INT kind, record) | 10 template setups, the same form
//   11 picture 1 PIC, picture 2 PIC
//   12 totalCost, materialCost, manufacturingCost, markUpCost, setupTime, totalCostOverride,
//      setupTimeOverride, markUpValue, materialMarkUpValue DBL
//   13 markUpType INT | 14 markUpApplied, hiddenByUser, materialValid BOOL
//   15 templateShopRate, customShopRate DBL | 16 templateOverridesShopRate BOOL
//   17 customShopRateSwitch INT | 18 userModified BOOL | 19 cutListName STR | 20 cutListItemId PID
//   21 cutListCount INT | 22 bodyKind INT | 23 baseline BOOL, then from version 14 the baseline's record (older baselines are refused)
//   24 bodyQuantity INT, bodyLotSize INT (v >= 10)
//   25 rule records INT n; n x (STR name, BOOL, INT m, m x STR operation name) (v >= 12)
//   26 rule cost operations INT n; n x record, markUpRuleId INT, markUpSetByUser BOOL (v >= 14)
//   27 material picked by the user BOOL (v >= 20)
//   then the concrete kind's own tail.
// Elements of the lists carry no length: an element nobody can read ends the read with
// mvuStreamReader::mvuReadError, and nothing read so far stays with the body.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "BaselineBodyValuesInterface.h"
#include "BodyNames.h"
#include "CustomOperationInfo.h"
#include "GeneralBaseline.h"
#include "GeneralBodyInterface.h"
#include "TemplateRuleSnapshot.h"
#include "mvmStockMaterial.h"
#include "mvuIDGenerator.h"
#include "mvuPersistentID.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"

class mvuStreamReader;
class mvuStreamWriter;

namespace Weldment {

class ConfigInterface;
struct MachiningUsedData;
class GeneralCostReport;
class PartDoc;
struct BodyCostSummary;
class WeldmentTaskpaneInterface;

class MRV_EXPORT_CLASS GeneralBody : public GeneralBodyInterface,
                                     public mvuSerializableInterface,
                                     public BaselineBodyValuesInterface {
 public:
  GeneralBody(ConfigInterface* configuration, const mvuPersistentID& id);
  // Template setups and rule cost operations stay with the source.
  GeneralBody(const GeneralBody& source, ConfigInterface* configuration, const mvuPersistentID& id);
  ~GeneralBody() override;
  GeneralBody(const GeneralBody&) = delete;
  GeneralBody& operator=(const GeneralBody&) = delete;

  // ---- mvuSerializableInterface ----
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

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
  void Recalculate(bool /*rebuildFeatures*/) override {}
  void ComputeCosts(bool /*refreshOperations*/ = true, bool /*refreshSetups*/ = true) override {}
  void ClearCostingData(unsigned /*flags*/) override {}
  CString* GetCostText(CString* out) override;
  ModelInterface* GetModel() override;
  PartInterface* GetPartDocument() override;
  // The weight of the body in the template's mass unit (pounds for inch templates).
  double GetStockWeight(bool documentUnits, double* out) override;
  std::shared_ptr<TemplateInterface> GetTemplate() override;
  double ToTemplateLength(double metres) override;
  // The inverse of ToTemplateLength: a length the pane shows in the template's unit, in metres. (Without it
  // a wall thickness typed as 2 mm was kept as 2 m and shown again as 2000.)
  double TemplateLengthToMetres(double value) override { return FromTemplateLength(value); }
  double ToTemplateArea(double squareMetres) override;
  double FromTemplateLength(double value) override;
  double ToTemplateVolume(double cubicMetres) override;
  int32_t GetTemplateUnits() override;
  double GetMoldCost() override { return 0.0; }

  // ---- BodyInterface ----
  // A model material the template does not offer for the body's kind (the body is then not costed), a
  // material the template holds without a price, and the machined features no template row priced.
  PricingState GetPricingState() override;
  bool IsMaterialPickedByUser() override { return materialPickedByUser; }
  void SetMaterialPickedByUser(bool picked) override { materialPickedByUser = picked; }
  // The setup groups' setups and handling, the process's setup among them, which the manufacturing holds.
  double GetSetupCostShare() override;
  bool HasBeenCosted() override { return totalCost >= 0.0 || IsTotalCostOverridden(); }
  ConfigInterface* GetConfiguration() override { return configuration; }
  // The costing options stored for this body, else the part's, in the template's units; null without
  // part, template or options manager.
  CostingOptionsInterface* GetCostingOptions() override;
  // Takes over another body's settings when it replaces it: nothing across body categories; the
  // material, template, total override and the total to carry into the next run, and for a body of the
  // same kind its costing options.
  void CopySettingsFrom(BodyInterface* other, bool sameKind) override;
  // Finds the material by class and name in the template's table of the body's kind; two empty texts keep
  // a material already chosen. Without a template only answers whether the body has a material.
  bool SetMaterial(const CString& materialClass, const CString& material, bool flag);
  bool IsMaterialValid() const { return materialValid; }
  // The costing defaults' material of the body's kind when the template has it, else the first material
  // of the first class the template keeps for the kind. Nothing without template.
  void ApplyDefaultMaterial();
  // The costing defaults' material class and name for the body's kind; empty without defaults.
  void DefaultMaterialNames(CString& materialClass, CString& material);
  bool HasMaterial() override { return stockMaterial.GetClassId() != 0 && stockMaterial.GetMaterialId() != 0; }
  void ApplyTemplateNumberFormat() override;
  bool HasTotalCost() override { return totalCost > 0.0; }
  // The total the user entered is the body's custom cost: GetTotalCost already answers it, and the
  // configuration's sums must take it in place of the calculated shares, or the part's total ignores it.
  bool HasCustomCost() override { return IsTotalCostOverridden(); }
  double GetCustomCost() override { return totalCostOverride; }
  // A cost the user enters for the body (the costing tree's value, the configuration's reset with -1).
  void SetCustomCost(double value, bool /*resetImport*/) override { SetTotalCostOverride(value); }
  const CString& GetName() override { return name; }
  const CString& GetCutListItemName() override { return cutListName; }
  const mvuPersistentID& GetPersistentId() override { return persistentId; }
  int32_t GetBodyCategory() override { return bodyCategory; }
  int32_t GetBodyType() override { return bodyKind; }
  // The report commands, as the machined body's (GeneralBodyReports.cpp).
  bool ReportExists() override;
  void GenerateReportWithOptions(double value, bool closeAfterSave) override;
  void GenerateReport(double value) override;
  CString GetReportPath() override;
  bool EmailReport() override;
  const CString& GetWorkingTemplatePath() override { return embeddedTemplatePath; }
  const CString& GetTemplatePath() override { return templatePath; }
  // "" keeps the template; the same path again keeps it too. A moved file is looked for by name in the
  // templates folder. A template this build cannot use or that is too new is refused with a message and
  // the one in use stays; without one, the last accepted template (never the refused file itself), else
  // the project's first usable one, else the carried copy saved as a file. True only when the asked
  // template was taken.
  bool SetTemplate(CString path, bool keepMaterial) override;
  void AddCustomOperation(CustomOperationInterface* operation) override;
  bool RemoveCustomOperation(CustomOperationInterface* operation) override;
  CustomOperationList& GetCustomOperations() override { return customOperations; }
  // Looked up again when missing: by persistent id, else by the display name (the body then takes the id
  // the part reports for it).
  CComPtr<Morvhost::IBody> GetHostBody() override;
  void RestoreHostVisibility() override { SetHostVisible(initiallyShown, false); }
  // Shows or hides the host body and the other bodies of its cut-list item.
  void SetHostVisible(bool visible, bool partnersShown) override;
  void ApplyInitialVisibility() override;
  void ApplyCurrentVisibility() override;
  void ApplyTotalQuantity(int32_t quantity) override;
  void ApplyLotSize(int32_t lotSize) override;
  void ApplyMarkUpType(int32_t type) override;
  double GetHostBodyVolume() override { return GetVolume(); }
  Gdiplus::Bitmap* GetPictureA() override { return picture1; }
  Gdiplus::Bitmap* GetPictureB() override { return picture2; }
  int32_t GetBodyCount() override { return cutListCount; }
  int32_t GetMemberKind() override { return memberKind; }

  // ---- MachiningBodyInterface ----
  void GetSetupGroups(SetupGroupList& out) override { out = setupGroups; }
  void GetCustomSetupGroups(CustomSetupGroupList& out) override { out = customSetupGroups; }
  CString GetSetupGroupNameOf(const mvcSetupCostInterface* setup) override;
  void RemoveFeatureFromSetupGroups(const mvcSetupCostInterface* setup) override;
  bool DeleteSetupGroup(const CString& name) override;
  mvmStockMaterial* GetStockMaterial() override { return &stockMaterial; }
  LibraryFeatureList& GetLibraryFeatures() override { return noLibraryFeatures; }
  MillingFeatureList& GetMillFeatures() override { return noMillFeatures; }
  HoleFeatureList& GetHoleFeatures() override { return noHoleFeatures; }
  FaceFeatureList& GetFaceFeatures() override { return noFaceFeatures; }
  ChamferFeatureList& GetChamferFeatures() override { return noChamferFeatures; }
  PatternedHoleList& GetPatternedHoles() override { return noPatternedHoles; }
  CutPathFeatureList& GetCutPathFeatures() override { return noCutPathFeatures; }
  FilletFeatureList& GetFilletFeatures() override { return noFilletFeatures; }
  OtherFeatureList& GetOtherFeatures() override { return noOtherFeatures; }
  GrooveFeatureList& GetGrooveFeatures() override { return noGrooveFeatures; }
  EndProfileFeatureList& GetEndProfileFeatures() override { return noEndProfileFeatures; }
  VolumeFeatureList& GetVolumeFeatures() override { return noVolumeFeatures; }
  EndCutFeatureList& GetEndCutFeatures() override { return noEndCutFeatures; }
  double GetShopRate() override { return HasCustomShopRate() ? customShopRate : templateShopRate; }
  bool IsShopRateApplied() override;
  bool HasCustomShopRate() override { return customShopRate >= 0.0; }
  void SetCustomShopRate(double rate) override { customShopRate = rate; }
  bool SetShopRateApplied(bool applied) override;
  void SetPictureA(Gdiplus::Bitmap* picture) override;
  void SetPictureB(Gdiplus::Bitmap* picture) override;
  int32_t GetStockType() override { return -1; }
  void SetMarkUpRuleId(int32_t id) override { markUpRuleId = id; }
  int32_t GetMarkUpRuleId() override { return markUpRuleId; }
  std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() override { return templ; }
  int32_t GetTemplateLengthUnit() override { return GetTemplateUnits() == 1 ? 0 : 3; }
  std::vector<int32_t>& GetRequiredMachines(std::vector<int32_t>& out, bool /*refresh*/) override { return out; }
  FixedCostOperationList& GetFixedCostOperations() override { return ruleCostOperations; }
  void ClearFixedCostOperations() override;
  // The body's feature of that name, through its kind's feature lists (a weldment member's holes, milling
  // features, volumes and end cuts; the other kinds keep none), selected in the host; nothing when none.
  void SelectFeatureByName(const CString& name, bool append) override;
  // Task-pane forwarders: only the body the pane shows hands the value on, as a user entry.
  bool SetCurrentMaterialClass(const CString& className) override;
  bool SetCurrentMaterial(const CString& materialName) override;
  // A costing template chosen by path, through the pane while this is its body (as the machined body's).
  bool ApplyCostingTemplate(CString path) override;
  bool ApplyShopRateApplied(bool applied) override;
  bool SetShopRate(double rate) override;
  bool ApplyMarkUpPercent(double value) override;
  bool ResetShopRate() override;

  // ---- GeneralBodyInterface ----
  int32_t GetBodyKind() override { return bodyKind; }
  void SetCustomCostKind() override { bodyKind = 2; }
  bool IsTotalCostOverridden() override { return totalCostOverride > -1.0; }
  void SetTotalCostOverride(double value) override { totalCostOverride = value; }
  double GetTotalCostOverride() override { return totalCostOverride; }
  bool IsSetupTimeOverridden() override { return setupTimeOverride >= 0.0; }
  void SetSetupTimeOverride(double minutes) override { setupTimeOverride = minutes; }
  double GetSetupTime() override { return IsSetupTimeOverridden() ? setupTimeOverride : setupTime; }
  void SetPreviousTotalCost(double value) override { previousTotalCost = value; }
  double GetPreviousTotalCost() override { return previousTotalCost; }
  double GetTotalCostForQuantity(int32_t quantity) override;
  double GetVolume() override;
  double ToTemplateLengthUnits(double metres) override;
  double FromTemplateLengthUnits(double value) override;
  bool IsTemplateAccepted() override { return templateAccepted; }
  bool IsHiddenByUser() override { return hiddenByUser; }
  void SetHiddenByUser(bool hidden) override;
  // Left out of costing is the stored hidden-by-user mark: the body is hidden in the host while it is out.
  bool IsExcluded() override { return hiddenByUser; }
  void SetExcluded(bool excluded) override { SetHiddenByUser(excluded); }
  const CString& GetDisplayName() override;
  bool IsUserModified() override { return userModified; }
  void SetUserModified() override { userModified = true; }
  bool IsMarkUpSetByUser() override { return markUpSetByUser; }
  void SetMarkUpSetByUser(bool byUser) override { markUpSetByUser = byUser; }
  std::vector<GeneralRuleRecord>& GetRuleRecords() override { return ruleRecords; }
  std::vector<int32_t>& GetSelectedIds(std::vector<int32_t>& out, bool replace) override;
  bool IsPartBusy() override;

  // ---- Custom operations kept in step with the template ----
  // Definition names are compared ignoring case.
  int32_t CountCustomOperationsNamed(CString name) override;
  // The user's own operations of that definition take the edited one; "old - rest" display names follow.
  void EditCustomOperation(CString oldName, CString newName, double cost, double setupCost,
                           int32_t setupDistribution) override;
  // Automatic operations find their geometry again; every operation refreshes its setups.
  void RefreshCustomOperations();
  void RecalculateCustomOperations() override { RefreshCustomOperations(); }
  // Each custom-operation row of the template merged into the operations, then the template's operations
  // whose row is gone (or no longer always included, for the automatic ones) removed. Nothing without
  // template. Every candidate made on the way that the body did not take is destroyed.
  void MergeTemplateCustomOperations();
  // Markup off, rule results dropped, the template's operations applied afresh, the rest of the
  // template's operations and (but for structural bodies) every setup group gone.
  virtual void ResetToTemplateDefaults(int32_t reason);
  // The refresh of the operations and setups that opens every cost run: with `resetCustomOperations` the
  // operations recompute first; the setups are grouped again and template setups whose row is gone go.
  virtual void CalculateCosts(bool resetCustomOperations);

  // The host body taken again: with the part ready for costing the host body is looked up afresh (false
  // when it is gone) and, when asked, the template's operations merged; otherwise the operations are
  // merged and refreshed and the answer is false.
  virtual bool UpdateFromHost(bool mergeTemplateOperations);
  // The configuration's and the part's body update (a cost-now, a body made active) is this body's update
  // from the host: without it a general body was never read from its host body nor costed in a session.
  bool Update(bool mergeTemplateOperations) override { return UpdateFromHost(mergeTemplateOperations); }
  // Writes a named text property of the body: on its cut-list item, else on the active configuration; the
  // part hears nothing of the change. Nothing without part or host body.
  void WriteCustomProperty(const CString& propertyName, const CString& text);
  // Opens the file as the body's template (no checks beyond the store's own); false without template
  // manager or file.
  bool OpenTemplate(const CString& path);
  // The machining template files the project knows.
  std::list<CString> GetAvailableTemplates() override;
  // Without template: the copy the body carries saved as a template file of the user's (asked first
  // unless a host command runs) and opened; the template defaults applied when none opens. False when the
  // saved copy cannot be opened.
  bool RestoreEmbeddedTemplate();
  // Selects the cut-list item the body is in, else the host body, adding it to the host's selection.
  void SelectInHost();
  // Takes the host body's current state value; answers whether it changed.
  bool RefreshHostBodyStamp();
  // The host's check finds no fault in the host body and its geometry is there; the body is not mended.
  // False without host body.
  bool IsHostBodyValid() override;
  // The host model's view saved as a new picture file of the private temporary folder (its own unique
  // name, never an existing file); `path` takes it when the host saved it, else stays as it was.
  void SetBaseline() override;
  void ClearBaseline() override;
  MachiningBaselineInterface* GetBaseline() override { return baseline.get(); }
  bool GetBaselineTotal(double& total) override {
    if (!baseline) return false;
    total = baseline->GetTotalCost();
    return true;
  }
  // ---- values the baseline keeps: a general body has no stock kind, option, box or reference ----
  int32_t GetCostingKind() const override { return -1; }
  int32_t GetCostingOption() override { return 0; }
  void GetStockBox(double&, double&, double&, double&) override {}
  CString GetReferenceName() override { return CString(); }
  void TakeScreenshotWithPreview(CString* path) override;
  void TakeScreenshotWithoutPreview(CString* path) override;

  // ---- Setup groups and setups ----
  bool RenameSetupGroup(const CString& oldName, const CString& newName) override;
  bool RenameCustomSetupGroup(const CString& oldName, const CString& newName);
  mvmCustomSetupGroup* FindCustomSetupGroupOf(const mvcSetupCostInterface* setup);
  void AddToCustomSetupGroup(const CString& groupName, mvcSetupCostInterface* setup, bool byUser);
  void AddTemplateSetup(int32_t setupId) override;
  // A template setup goes through its factory; any other setup is taken as a local one.
  void RemoveSetup(mvcSetupCostInterface* setup) override;
  mvcSetupCostInterface* AddLocalSetup() override;
  void RemoveLocalSetup(mvcSetupCostInterface* setup) override;
  // The setup group a process setup of machine `machineId` (kind 6 for cutting) joins, made when none
  // takes it; the groups holding it already follow a changed machine.
  void PlaceProcessSetup(mvcSetupCostInterface* setup, int32_t machineId, int32_t kind);

  // ---- Template rules ----
  // Drops what rules that changed or went made, in the order operations, markup, costs.
  void RevalidateRules();
  // Every rule of the template applied, structure by structure.
  void ApplyRules();
  // The largest size the size rules compare: 0 for a general body (it keeps no stock size).
  virtual double GetLargestSize() { return 0.0; }

  // The total per part from the cost run's shares: sets the material cost and, where a markup applies,
  // the markup cost; takes the template's markup over once for costing not yet stored with the part.
  double ComputeTotalCost(double manufacturing, double material, double perPartExtra);
  // The sum of the setup groups' handling times and the user setups' times, in minutes.
  double SumSetupTime();

  // Test and cost-run access to the template in use.
  void UseTemplate(std::shared_ptr<MachiningTemplateInterface> machiningTemplate, const CString& path);
  void SetTotalCost(double total) { totalCost = total; }
  void SetCarriedTotalCost(double total) { carriedTotalCost = total; }
  const CString& GetEmbeddedTemplatePath() const { return embeddedTemplatePath; }
  bool IsCopy() const { return isCopy; }
  SetupCostList& GetTemplateSetupList() { return templateSetups; }
  SetupCostList& GetLocalSetupList() { return localSetups; }
  SetupGroupList& GetSetupGroupList() { return setupGroups; }
  // The costing tree's setup rows: the groups the body's manufacturing cost sums (its process's setup
  // among them).
  void GetSetupGroupLists(std::list<mvmBaseSetupGroupInterface*>& setupGroupsOut,
                          std::list<mvmBaseSetupGroupInterface*>& otherGroups,
                          std::list<mvmCustomSetupGroupInterface*>& customGroups) override;
  CustomSetupGroupList& GetCustomSetupGroupList() { return customSetupGroups; }

 protected:
  // The rows of the template the stored copy keeps: the material and the custom operations' rows in
  // ascending order, each once; kinds add their own.
  virtual void FillUsedTemplateRows(MachiningUsedData& usage);
  // The concrete kind's record after the shared one, written and read with the same archive.
  virtual void WriteTail(mvuStreamWriter& /*writer*/) {}
  virtual void ReadTail(mvuStreamReader& /*reader*/) {}
  // The shared pieces the concrete kinds' cost runs and records use.
  PartDoc* GetPartDoc() const { return part; }
  // The general part of the report summary: material names, template, quantities and figures; the fields a
  // derived body sets first (material and machine ids) are left as they are.
  virtual void GetCostSummary(BodyCostSummary& out);
  double CachedVolume() const { return cachedVolume; }
  int32_t& BodyLotSize() { return bodyLotSize; }
  void SetPreviousTotal(double value) { previousTotalCost = value; }
  void SetTemplateShopRate(double rate, bool overrides) {
    templateShopRate = rate;
    templateOverridesShopRate = overrides;
  }
  void SetManufacturingCost(double cost) { manufacturingCost = cost; }
  double TakeCarriedTotalCost();
  std::vector<int32_t>& SelectedIds() { return selectedIds; }
  mvuIDGenerator& NameGenerator() { return idGenerator; }
  std::map<int32_t, bool>& EnabledKinds() { return enabledKinds; }
  void SetBodyKind(int32_t kind) { bodyKind = kind; }
  void SetSetupTime(double minutes) { setupTime = minutes; }
  void SetFigures(double total, double manufacturing) {
    totalCost = total;
    manufacturingCost = manufacturing;
  }
  // The mold share per part for the quantity what-if, and the process feature's setup costs; molded
  // kinds answer them.
  virtual double ProcessSetupCost() { return 0.0; }
  virtual double ProcessSetupCostForQuantity(int32_t /*quantity*/) { return 0.0; }
  virtual double MoldCostForQuantity(int32_t /*quantity*/) { return 0.0; }
  // The process feature's setup time in minutes; 0 without one.
  virtual double ProcessSetupMinutes() { return 0.0; }

 private:
  void ReadTemplateItems(mvuStreamReader& reader);
  void WriteTemplateCopy(mvuStreamWriter& writer);
  void ReadLists(mvuStreamReader& reader);
  void ReadRuleRecords(mvuStreamReader& reader);
  void ReadRuleCostOperations(mvuStreamReader& reader);
  // A baseline of a record older than version 14: a whole body record read through a temporary body
  // (GeneralBodyOldBaseline.cpp).
  void ReadOldBaseline(mvuStreamReader& reader);
  void ReleaseLists();
  void ShowHostBody(bool shown);
  bool HasNoActiveBody();
  WeldmentTaskpaneInterface* GetPaneForForwarding();
  void ReadCutListData();
  // Operations made from template rows: the part's kind, the factory standing in without part.
  CustomOperationInterface* CreateTemplateOperation(int32_t kind);
  void FillFromTemplateRow(CustomOperationInterface* operation, const CustomOperationInfo& row);
  void LinkOperationGeometry(CustomOperationInterface* operation);
  void MergeTemplateRow(const CustomOperationInfo& row);
  bool RowAppliesToMaterial(const CustomOperationInfo& row);
  void PlaceInAutomaticCustomGroup(mvcSetupCostInterface* setup, const CString& sourceName);
  void GroupSetups(const SetupCostList& setups);
  void ClearMarkUp();
  // Rules: the template's rules of a structure, the condition of a rule on this body, and one pass each.
  bool RuleConditionHolds(int32_t structure, const std::vector<CString>& parameters);
  void RevalidateOperationRules(int32_t structure);
  void RevalidateMarkUpRules(int32_t structure);
  void RevalidateCostRules(int32_t structure, bool percentage);
  void ApplyOperationRule(int32_t ruleId, const std::vector<CString>& parameters, int32_t structure);
  void CaptureHostView(CString* path);
  void ApplyMarkUpRule(int32_t ruleId, const std::vector<CString>& parameters, int32_t structure);
  void ApplyCostRule(int32_t ruleId, const std::vector<CString>& parameters, int32_t structure, bool percentage);
  double RuleCostAmount(const std::vector<CString>& parameters, bool percentage);
  // Inside a pass (RevalidateRules, ApplyRules) the rule rows come from its snapshot.
  TemplateRuleSnapshot* PassRules() const { return rulePass.For(templ.get()); }

  std::map<int32_t, bool> enabledKinds{{1, true}, {2, true}, {7, true}};
  CString lastCalculated;
  BodyNameText name{*this};
  mvuPersistentID persistentId;
  CComPtr<Morvhost::IBody> hostBody;
  ConfigInterface* configuration = nullptr;
  PartDoc* part = nullptr;
  // The report builder of the refresh and mail commands, made on first use.
  GeneralCostReport* reportBuilder = nullptr;
  // Not copied with the body: a copy starts without a baseline.
  std::unique_ptr<GeneralBaseline> baseline;
  int32_t bodyCategory = 1;
  int32_t bodyKind = -1;
  std::shared_ptr<MachiningTemplateInterface> templ;
  TemplateRulePassSlot rulePass;
  CString templatePath;
  CString embeddedTemplatePath;
  CString fallbackTemplatePath;
  bool templateAccepted = false;
  CString spareText2;
  CustomOperationList customOperations;
  double totalCost = -1.0;
  double materialCost = 0.0;
  double manufacturingCost = 0.0;
  double markUpCost = 0.0;
  double setupTime = 0.0;
  double setupTimeOverride = -1.0;
  double totalCostOverride = -1.0;
  double previousTotalCost = 0.0;
  double carriedTotalCost = 0.0;
  double templateShopRate = 0.0;
  double customShopRate = -1.0;
  bool materialValid = false;
  // The stock material is the user's pick, not the model's or the defaults'.
  bool materialPickedByUser = false;
  int32_t hostBodyStamp = 0;
  int32_t customShopRateSwitch = -1;
  int32_t markUpType = 0;
  double markUpValue = 0.0;
  double materialMarkUpValue = 0.0;
  bool templateOverridesShopRate = false;
  mvuIDGenerator idGenerator{true};
  mvmStockMaterial stockMaterial;
  std::vector<int32_t> selectedIds;
  CString cutListName;
  mvuPersistentID cutListItemId;
  int32_t cutListCount = 1;
  // 1 a gusset, 2 an end cap, 0 any other body: read from the host with the cut-list facts, never stored.
  int32_t memberKind = 0;
  CustomSetupGroupList customSetupGroups;
  SetupGroupList setupGroups;
  SetupCostList localSetups;
  SetupCostList templateSetups;
  bool isCopy = false;
  int32_t bodyQuantity = 100;
  int32_t bodyLotSize = 100;
  double cachedVolume = -1.0;
  int32_t markUpRuleId = 0;
  FixedCostOperationList ruleCostOperations;
  std::vector<GeneralRuleRecord> ruleRecords;
  bool initiallyShown = true;
  bool shown = false;
  bool hiddenByUser = false;
  bool markUpApplied = false;
  bool userModified = false;
  bool templateMarkUpApplied = false;
  Gdiplus::Bitmap* picture1 = nullptr;
  Gdiplus::Bitmap* picture2 = nullptr;
  bool markUpSetByUser = false;
  // The temporary template file the last read made; removed when that read fails.
  CString readTemplateCopy;

  LibraryFeatureList noLibraryFeatures;
  MillingFeatureList noMillFeatures;
  HoleFeatureList noHoleFeatures;
  FaceFeatureList noFaceFeatures;
  ChamferFeatureList noChamferFeatures;
  PatternedHoleList noPatternedHoles;
  CutPathFeatureList noCutPathFeatures;
  FilletFeatureList noFilletFeatures;
  OtherFeatureList noOtherFeatures;
  GrooveFeatureList noGrooveFeatures;
  EndProfileFeatureList noEndProfileFeatures;
  VolumeFeatureList noVolumeFeatures;
  EndCutFeatureList noEndCutFeatures;
};

}  // namespace Weldment
