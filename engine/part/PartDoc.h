// The engine's wrapper of one host part document: the costing data of its configurations, kept in the
// document's "WELDMENT_STORAGE" stream; the host's notifications turned into updates, recalculations and
// saves; the progress thread of its costing passes; its costing tab in the host's feature-tree area; and
// the queries of the pane, the tree, the reports and the assembly. Host user-interface thread only, but
// for the two progress handlers, which only set the cancel flag.
#pragma once

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <set>
#include <map>
#include <vector>

#include "ConfigurationData.h"
#include "CustomOperationsManager.h"
#include "CylinderFaceManager.h"
#include "DocumentRecordStream.h"
#include "EntityListsInterface.h"
#include "HostSelection.h"
#include "MachinedCutPathBuilder.h"
#include "WeldFeatureManagerInterface.h"
#include "ModelDocInterface.h"
#include "MorvaneBodyManager.h"
#include "PartConfigurationManager.h"
#include "PartCostReport.h"
#include "PartInterface.h"
#include "StockBodyManagerInterface.h"
#include "costingDelegateDefine.h"
#include "ReportOptionsDialogInterface.h"
#include "CostingOptionsSheetInterface.h"
#include "ProgressThread.h"
#include "WeldmentTreeViewInterface.h"
#include "mvmFacingManager.h"
#include "mvmGeometricWrapper.h"
#include "mvuEventSuppressor.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/AddinInterfaces.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

class AssemblyInterface;
class MachiningBodyInterface;
class ConfigurationData;
class CostingOptions;
class CostingOptionsManager;
class ReportOptions;
class WeldmentPrj;

// The body type the body factory makes for a host body: -1 without one; sheet metal 0, structural 3,
// any other 1.
int32_t DefaultBodyTypeForHostBody(Morvhost::IBody* body);

class PartDoc : public PartInterface, public mvuSerializableInterface {
 public:
  // The format every save writes; streams of a later version are kept as they are.
  static constexpr int kStorageVersion = 20;
  // The engine texts of the two load problems (the document and the problem are put in).
  static constexpr UINT kDamagedDataText = 3710;
  static constexpr UINT kNewerDataText = 3711;

  // The sink is taken when it is a part sink; a null component makes a document of its own.
  PartDoc(ModelDocInterface* sink, CComPtr<Morvhost::IComponent> component);
  ~PartDoc() override;
  PartDoc(const PartDoc&) = delete;
  PartDoc& operator=(const PartDoc&) = delete;

  // The costing tree's maker and destroyer (the tree library's exports); none: no tree is made.
  static void SetTreeViewFunctions(CreateWeldmentTreeViewFunction create, DestroyWeldmentTreeViewFunction destroy);
  // The maker of a document's entity lists; null restores the host's entity collector.
  using EntityListsFactory = std::function<std::unique_ptr<EntityListsInterface>()>;
  static void SetEntityListsFactory(EntityListsFactory factory);
  // The maker of a document's weld bead pass; none: the part has no weld beads.
  using WeldFeaturesFactory = std::function<std::unique_ptr<WeldFeatureManagerInterface>()>;
  static void SetWeldFeaturesFactory(WeldFeaturesFactory factory);

  // ---- BaseModelInterface ----
  void Load() override;
  void AttachTreeView(ObserverInterface* observer) override;
  void DetachTreeView(ObserverInterface* observer) override;
  void Update() override;
  void Recalculate(bool rebuild) override;
  void PromptCostUpdate() override;
  void DeactivateTreeTab() override;
  void ActivateTreeTab() override;
  void RefreshAllBodies() override;
  void RestoreBodyDisplay() override;
  void RevertBodyDisplay() override;
  bool HasCost(bool currentOnly, bool includeChildren) override;
  double GetCost(int32_t configurationId, bool flag) override;
  void ForwardToActiveBody(int32_t a, int32_t b, int32_t c) override;
  int32_t GetDocType() override { return 1; }

  // ---- ModelInterface ----
  void Recompute(bool full) override;
  ConfigInterface* GetConfiguration(int32_t index) override;
  CString& GetName(CString& name) override;
  bool ApplyTemplate(const CString& path, bool keepValues, bool recalculate) override;
  // No assembly operation (kind 9) in a part.
  CustomOperationInterface* CreateCustomOperation(int32_t kind, CostEntityInterface* owner) override;
  int32_t NextCustomOperationNumber(const CString& prefix) override;
  // The geometry of the part's visible solid bodies that automatic custom operations cover.
  std::vector<CComPtr<IUnknown>> GetAllFaces() override;
  std::vector<CComPtr<IUnknown>> GetAllEdges() override;
  std::vector<CComPtr<IUnknown>> GetAllFacesAndEdges() override;
  std::vector<CComPtr<IUnknown>> GetAllSolidBodies() override;
  std::vector<CustomOperationInfo> GetCustomOperations() override { return m_definitions.GetDefinitions(); }
  bool AddCustomOperationDefinition(const CString& name, double value, int32_t kind, double secondValue,
                                    int32_t distribution, int32_t unitType) override;
  // The part's configurations and their bodies follow an accepted edit.
  void ReleaseCustomOperationDefinition(const CString& name) override;
  bool UpdateCustomOperationDefinition(const CString& oldName, const CString& newName, double value, int32_t kind,
                                       double secondValue, int32_t distribution, int32_t unitType) override;
  void SelectHostEntities(const std::vector<CComPtr<IUnknown>>& objects) override;
  void SelectHostEntityList(const std::vector<CComPtr<IUnknown>>& objects) override;
  void SelectFeature(IUnknown* feature, int32_t append, int32_t option) override;
  void ClearHostSelection() override;
  // The faces selected in the host document, after the selection is cleared unless they are appended (a
  // feature's faces, as its body selects them for it).
  void SelectHostFaces(const std::vector<IDispatch*>& faces, bool append);
  void SelectEntityCollection1() override { SelectEntityCollection(1); }
  void SelectEntityCollection2() override { SelectEntityCollection(2); }
  void SelectEntityCollection3() override { SelectEntityCollection(3); }
  std::vector<CComPtr<IUnknown>> CollectHostEntities() override;
  std::vector<CComPtr<IDispatch>> CollectHostDispatches() override;
  std::vector<CComPtr<IUnknown>> GetEntityCollection1() override { return GetEntityCollection(1); }
  std::vector<CComPtr<IUnknown>> GetEntityCollection2() override { return GetEntityCollection(2); }
  std::vector<CComPtr<IUnknown>> GetEntityCollection3() override { return GetEntityCollection(3); }
  std::vector<CComPtr<IUnknown>> GetEntityCollection4() override { return GetEntityCollection(4); }
  Morvhost::IComponent* GetHostComponent() override;
  double MeasureEntitiesPrimary(const std::vector<CComPtr<IDispatch>>& entities) override;
  double MeasureEntities(const std::list<CComPtr<IDispatch>>& entities) override;
  double MeasureEntitiesSecondary(const std::vector<CComPtr<IDispatch>>& entities) override;
  void GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) override;
  void GetPersistentID(mvuPersistentID& id, IUnknown* object) override;
  bool RefreshHostStamp(Morvhost::IModelDocument* document) override;
  void GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) override;
  int32_t GetCostingMode() override { return m_costingMode; }
  void SetCostingMode(int32_t mode) override { m_costingMode = mode; }
  void SetCancelRequested(bool requested) override { m_cancelRequested = requested; }
  void OnDocumentReloaded(Morvhost::IModelDocument* document) override;
  // In pairs, nested: a resume gives back what its suppress found, so a pass that holds a notification
  // inside a recalculation holding all of them leaves it held (the host's echo of the recalculation's own
  // rebuild would queue a second costing). A resume without a suppress before it resumes.
  void ResumeNotification(int32_t id) override;
  void SuppressNotification(int32_t id) override;
  void AttachSink(ModelDocInterface* sink) override;
  void ReleaseHostObjects() override;
  void GetTemplateCurrencyInfo(CString& currency, int32_t& units, bool* showDetails) override;
  bool HasStoredCostingData() override;
  CString GetComponentName() override { return m_componentName; }
  void RefreshHostDocument(Morvhost::IModelDocument* document) override;
  bool GetComponentFlag() override { return m_componentFlag; }
  double GetSavedTotal(int32_t id) override;
  CString& GetConfigurationTemplatePath(CString& path) override;
  CString& GetMiniTemplatePath(CString& path) override;
  bool IsTemplateMissing() override;
  bool IsCancelRequested() override { return m_cancelRequested; }
  bool HasConfigurationCost() override;
  void SetAssemblyOption(bool option) override { m_assemblyOption = option; }
  bool GetAssemblyOption() override { return m_assemblyOption; }
  bool GetAssemblyMark() override { return m_assemblyMark; }
  bool GetInstanceMark() override { return m_instanceMark; }
  // With propagate, every instance of the part the assembly keeps takes the mark too.
  void SetInstanceMark(bool value, bool propagate) override;
  void ReadCostFromProperties(const std::vector<CString>& names, double* cost) override;

  // ---- PartInterface ----
  void ActivateBody(BodyInterface* body, bool calculate) override;
  bool IsCostingDeferred(Morvhost::IModelDocument* document) override;
  bool IsHostFlagSet(Morvhost::IModelDocument* document) override;
  WeldmentTreeViewInterface* GetTreeView() override { return m_costingTree.get(); }
  BodyInterface* GetActiveBody() override;
  ConfigurationData* GetCurrentConfiguration() override { return m_configurations.GetCurrentConfiguration(); }
  bool AreCostsCurrent() override { return m_costsCurrent; }
  bool GetSingleBodyFlatPatternState() override;
  bool IsSingleBodyAssigned() override;
  double GetWeldTotal(int32_t beadId) override;
  void SetSkipNextRecalculation(bool skip) override { m_skipNextRecalculation = skip; }
  void MarkCostsOutdated() override { m_costsCurrent = false; }
  void RecalculateAllBodies(Morvhost::IModelDocument* document) override;
  PartDocInterface* GetSink() override { return m_sink; }
  CostingOptionsManager* GetCostingOptionsManager() override { return m_optionsManager; }
  void SetCostsInvalid(bool invalid) override;
  ReportOptions* GetReportOptions() override { return m_reportOptions.get(); }
  std::vector<CString> GetOtherConfigurationNames() override;
  bool IsDataSaved() override { return m_dataSaved; }
  void SetDataSaved(bool saved) override { m_dataSaved = saved; }
  void RedrawTaskpane() override;
  CostingOptionsInterface* CreateCostingOptions() override;
  bool BodyManagerContains(const mvuPersistentID& id) override { return m_bodyManager.ContainsBody(id); }
  void RequestDefaultTemplate(bool request) override { m_defaultTemplatePending = request; }
  void FindBodyGroupName(CString& name, const CString& bodyName) override {
    m_bodyManager.FindCutListNameOfBody(name, bodyName);
  }
  bool IsComponentPart() override { return m_isComponentPart; }
  // Each object replaced by its counterpart in the assembly, as the host component gives it; objects
  // without one, and every object when there is no host component, stay.
  void MapToAssemblyContext(std::vector<CComPtr<IUnknown>>& objects);
  void ReactivateConfiguration() override;
  bool NeedsRecalculation() override;
  bool OpenPartDocument(bool open, Morvhost::IModelDocument* document) override;
  bool AdoptConfiguration(ConfigInterface* configuration) override;
  bool CanCostNow() override;
  void SelectCurrentConfiguration() override;
  bool ExportTemplates(const CString& folder) override;
  bool GetComponentState() override;
  double GetComponentMass(double* mass) override;
  void SetReloadPending(bool pending) override { m_reloadPending = pending; }
  bool IsReloadPending() override { return m_reloadPending; }
  bool IsPromptRecalculation() override { return m_promptRecalculation; }
  void CreateCostingTree() override;
  bool GetStoredMark() override { return m_partSwitch; }
  void SetStoredMark(bool mark) override { m_partSwitch = mark; }
  void PostProgress(int32_t kind) override;
  void SetCheckMark(bool mark) override { m_checkMark = mark; }
  bool GetCheckMark() override { return m_checkMark; }
  void SwitchToActiveConfiguration(bool keepSelection) override;
  bool AnyBodyBlocksSave() override;
  void RecomputeWith(bool full, bool costed) override;
  void HostDocumentCommand(int32_t command) override;
  void HostDocumentQuery() override;
  std::list<CString>& GetStockModelFiles(std::list<CString>& files) override;
  std::vector<CString> GetSavedCostingDataNames() override;
  bool ShowCostingOptions() override { return ShowCostingOptionsSheet(); }
  // Packs the saved part with its templates, the chosen extra file and its stock files into one archive.
  void PackAndGo() override;
  std::list<CString>& GetTemplateNames(std::list<CString>& names) override;
  bool HasCostingData() override { return m_hasCostingData; }
  bool IsLegacyBodyData() override { return m_legacyBodyData; }
  void SetLegacyBodyData(bool legacy) override { m_legacyBodyData = legacy; }
  // Set while a body of the current configuration failed its update; the next full update clears it.
  void SetBodyUpdatePending(bool pending) override { m_bodyUpdatePending = pending; }
  bool IsBodyUpdatePending() const { return m_bodyUpdatePending; }
  void SetHasCostingData(bool has) override { m_hasCostingData = has; }
  bool IsSingleBody() override { return m_singleBody; }
  void SetGeometryCancel(bool cancel) override { m_geometryCancel = cancel; }
  bool ShouldCostNow() override { return CanCostNow(); }

  // ---- the part's cost sources and part-level cost values ----
  bool IsPartOverride() override { return m_partOverride; }
  void SetPartOverride(bool on) override;
  void SetCustomCost(double value, int32_t source) override;
  double GetCustomCost(int32_t* source) override;
  bool HasCustomCost() override;
  bool HasPurchasedCost() override;
  void SetAssemblyMark(bool mark) override { m_assemblyMark = mark; }
  void SetEnteredCost(double value) override;
  double GetEnteredCost() override;
  bool HasEnteredCost() override;
  void SetConfigurationCostValue(double value) override;
  double GetConfigurationCostValue() override;
  bool HasConfigurationCostValue() override;
  double GetPropertyCost() override;
  void SetComponentCostSource(int32_t kind) override;
  CComPtr<Morvhost::IBody> GetHostBodyByPersistentId(const mvuPersistentID& id) override;
  mvuPersistentID GetPersistentIdOfHostBody(Morvhost::IBody* body) override;
  // Whether the body is in a structural cut list, and the name of the structural cut list holding a body
  // of that name: the body manager's answers.
  bool IsStructuralMemberBody(const mvuPersistentID& id) override { return m_bodyManager.ContainsBody(id); }
  void FindCutListNameOfBody(CString& name, const CString& bodyName) override {
    m_bodyManager.FindCutListNameOfBody(name, bodyName);
  }

  // ---- the record of the costing data (records 2 to 7 of the stream) ----
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // ---- outside the interfaces ----
  // The key the assembly knows a component part by (component path and configuration); GetName gives it.
  void SetKeyText(const CString& key) {
    m_keyText = key;
    NoteComponentKeyChanged();
  }
  void SetComponentKey(const CString& key) override { SetKeyText(key); }
  void SetSwitch1(bool value) override { m_switch1 = value; }
  bool GetSwitch1() override { return m_switch1; }
  // Updates at once when nothing queues updates and a view is attached, else queues the update.
  void RequestUpdate(const CString& reason);
  // A "tree rebuilt" notice that was held back, handled as the host's own.
  void TakeTreeRebuilt() { OnNotification58(); }
  bool RecomputeCurrentConfiguration(bool rebuild, bool costed);
  void ActivateActiveConfiguration();
  void CloseCostingTab();
  void CloseCostingTree();
  // The handler of the host's save notification (9).
  void SaveCostingData();
  // The host document's ready gate; false without a host document.
  bool IsHostDocumentReady();
  bool IsActiveInHost();
  // The save-blocked message until its box is ticked; always 1.
  int ShowSaveBlockedMessage();
  bool IsTreeTabOpen() const { return m_treeTabOpen; }
  bool IsObserverAttached() const { return m_observerAttached; }
  bool IsCostsInvalid() const { return m_costsInvalid; }
  bool IsLoaded() const { return m_loaded; }
  bool IsSkipNextRecalculation() const { return m_skipNextRecalculation; }
  // The stored costing data could not be read (damaged, or written by a later version): saves keep the
  // stored stream as it is until the part is costed again.
  bool IsStoredDataKept() const { return m_keepStoredData; }
  const mvuEventSuppressor& GetSuppressor() const { return m_suppressor; }
  ConfigurationManager& GetConfigurationManager() { return m_configurations; }
  // The pass over the document's cut lists; bodies describe themselves through it.
  MorvaneBodyManager& GetBodyManager() { return m_bodyManager; }
  CustomOperationsManager& GetOperationDefinitions() { return m_definitions; }
  int32_t GetModelChangeStamp() const { return m_modelChangeStamp; }
  // The plate layout is active: the machined body last given a stock type holds plate stock.
  bool IsPlateLayout() const { return m_plateLayout; }
  void SetPlateLayout(bool plate) { m_plateLayout = plate; }
  // The first solid body of the part whose name is exactly `name` (case counts), with a reference; null
  // when none is.
  CComPtr<Morvhost::IBody>& FindBodyByName(CComPtr<Morvhost::IBody>& body, const CString& name);
  // The material and material database of the host part's active configuration; both stay as they were
  // when the host has none. The host answers the same for every `kind`.
  void GetHostMaterial(int32_t kind, CString& material, CString& database);
  // The live cost property texts of a configuration (and of one of its bodies) for the host's property
  // queries: the configuration manager's property text; `value` takes the figure behind a cost text.
  CString& GetCustomPropertyValue(CString& text, int32_t configurationId, int32_t kind, double* value);
  CString GetCustomPropertyText(int32_t configurationId, int32_t kind, double* value) override {
    CString text;
    return GetCustomPropertyValue(text, configurationId, kind, value);
  }
  CString& GetBodyCustomPropertyValue(CString& text, int32_t configurationId, const CString& bodyName, int32_t kind);
  // The analyses the machined bodies of this document share; they live and go with the document.
  mvmGeometricWrapper& GetGeometricWrapper() { return m_geometricWrapper; }
  mvmFacingManager& GetFacingManager() { return m_facingManager; }
  CylinderFaceManager& GetCylinderFaceManager() { return m_cylinderFaceManager; }
  // The outline of a plate-stock machined body; one body at a time sets itself as owner and builds.
  MachinedCutPathBuilder& GetCutPathBuilder() { return m_cutPathBuilder; }
  // The model passes that drop what they collected when the document reloads: facing, cylinder faces, bodies.
  const std::vector<MorvaneDataManager*>& GetDataManagers() const { return m_dataManagers; }

  // ---- a component wrapper the assembly set aside and takes back ----
  // Set by the assembly configuration on a wrapper whose document name it found among those it holds.
  bool IsNameMatched() const override { return m_nameMatched; }
  void SetNameMatched(bool matched) { m_nameMatched = matched; }
  // The wrapper let go of its host objects and what it computed from them (its component went suppressed
  // or lightweight); the costing data it read stays in the document.
  void ResetCostingState() override;
  bool NeedsReattach() const override { return m_reattachNeeded; }
  // Binds the wrapper's passes to the document again when it is the wrapper's own, and reads its stored
  // costing data back; false, changing nothing, for any other document.
  bool ReattachModel(Morvhost::IModelDocument* document) override;

 protected:
  // The one way to the progress thread; tests see the messages here.
  virtual bool PostProgressMessage(UINT message);
  // Notes the totals of the current configuration and its bodies, then raises CostsRecalculated.
  void RaiseCostsAnnounced() override;

 private:
  // ---- notifications ----
  void SubscribeDocumentEvents(bool subscribe);
  void OnNotification50(int32_t value);
  void iOnItemDeleted(const CString& name);
  void OnNotification30();
  void iOnConfigurationChanged();
  void OnNotification20();
  void OnNotification24(IUnknown* object);
  void OnNotification25(IUnknown* object);
  void OnNotification5();
  void OnNotification42();
  void OnNotification58();
  void OnNotification6();
  void OnNotification26(IUnknown* object);
  void OnNotification17();
  // The names of the bodies of the document's current selection.
  std::vector<CString> SelectedBodyNames();
  void OnNotification70(IUnknown* object);
  void OnNotification65();
  void OnNotification34();
  void OnProgressCancelled();
  void OnProgressFinished();
  void OnTreeTabEvent();
  void OnTreeTabSecondEvent() {}

  // ---- storage ----
  // Reads one named stream: true when the stream was there.
  bool LoadFromStream(const CString& name);
  void ReportLoadProblem(UINT textId, const CString& problem);
  void ForgetReadData();

  // ---- host objects ----
  // The host document pair: the measuring object of the host document and its entity lists.
  void BindHostDocumentPair();
  void SelectEntityCollection(int number);
  // The collector's objects as the part document holds them.
  std::vector<CComPtr<IUnknown>> CollectEntities(int number);
  // For a component part, in the assembly's context.
  std::vector<CComPtr<IUnknown>> GetEntityCollection(int number);

  // ---- configurations and passes ----
  int32_t GetActiveConfigurationId();
  std::set<int32_t> GetHostConfigurationIds();
  void SynchroniseConfigurations();
  // The component rule: activates the referenced configuration; answers the name to restore.
  CString ActivateReferencedConfiguration();
  void RestoreConfiguration(const CString& name);
  // The body manager's walk (of the weldment cut lists only, or of every kind) and its bodies to cost.
  void ScanModel(HostBodyList& bodies, bool weldmentOnly = false);
  // The body manager's structural-member pass with the notifications its temporary members raise held back.
  void RunStructuralMemberPass();
  // Two or more bodies: a multibody part; one: single unless a cut list holds more.
  void SetSingleBodyFromCostedCount(size_t count);
  void CalculateBodies(ConfigurationData& configuration, bool withProgress);
  // The configuration's weld features brought in step with the beads the weld pass finds now.
  void SynchroniseWeldFeatures(ConfigurationData& configuration);

  // ---- host ----
  CComPtr<Morvhost::IModelDocument> HostDocument() const { return m_hostDocument; }
  bool HostModesFlag(HRESULT (Morvhost::IModelDocModes::*query)(VARIANT_BOOL*));
  // Copies of the configurations that other component wrappers of the same part file hold and this one
  // lacks; answers their ids.
  std::set<int32_t> BorrowSiblingConfigurations(AssemblyInterface& assembly);
  bool HasViewObject();
  CString GetHostDocumentTitle();
  CString DocumentName();
  HMODULE EngineResources() const;

  CString m_keyText;
  PartDocInterface* m_sink = nullptr;
  MorvaneBodyManager m_bodyManager;
  ConfigurationManager m_configurations;
  std::vector<MorvaneDataManager*> m_dataManagers;
  std::shared_ptr<WeldmentTreeViewInterface> m_costingTree;
  CylinderFaceManager m_cylinderFaceManager;
  mvmFacingManager m_facingManager;
  mvmGeometricWrapper m_geometricWrapper;
  MachinedCutPathBuilder m_cutPathBuilder;
  // The host document again, with the measure object its extension made for it.
  HostModelHolder m_hostModel;
  std::unique_ptr<EntityListsInterface> m_entityLists;
  CComPtr<Morvhost::IModelDocument> m_hostDocument;
  mvuEventSuppressor m_suppressor;
  std::map<int32_t, std::vector<bool>> m_heldBeforeSuppress;  // per notification, one entry a pending suppress
  bool m_skipNextRecalculation = false;
  bool m_loaded = false;
  bool m_beingRecalculated = false;
  bool m_costsCurrent = true;
  bool m_promptRecalculation = false;
  bool m_treeTabOpen = false;
  bool m_costsInvalid = false;
  // Set by the progress thread's cancel handler, read here between bodies.
  std::atomic<bool> m_cancelRequested{false};
  // The recogniser's own stop switch; it reads it, like the cancel flag, between features.
  std::atomic<bool> m_geometryCancel{false};
  bool m_observerAttached = false;
  CustomOperationsManager m_definitions;
  // Started by the first progress message: most wrappers (an assembly's parts, a document only loaded)
  // never show progress, and a thread started with each wrapper ran beside its load on the same core.
  ProgressThread* StartedProgressThread();
  std::unique_ptr<ProgressThread> m_progressThread;
  HMODULE m_progressResources = nullptr;
  // Quit before any message started the thread: later messages are dropped, as by an ended thread.
  bool m_progressQuit = false;
  CostingOptionsManager* m_optionsManager = nullptr;
  std::unique_ptr<ReportOptions> m_reportOptions;
  std::unique_ptr<WeldFeatureManagerInterface> m_weldFeatures;
  bool m_dataSaved = false;
  // The memory the last save's record was written into, for the next save of this document.
  DocumentRecordMemory m_recordMemory;
  bool m_defaultTemplatePending = false;
  bool m_singleBody = true;
  bool m_hasCostingData = false;
  bool m_legacyBodyData = false;
  bool m_bodyUpdatePending = false;
  CComPtr<Morvhost::IComponent> m_hostComponent;
  bool m_isComponentPart = false;
  int32_t m_costingMode = 0;
  int32_t m_modelChangeStamp = -1;
  CString m_componentName;
  bool m_componentFlag = false;
  bool m_partSwitch = false;
  bool m_switch1 = false;
  bool m_keepStoredData = false;
  bool m_plateLayout = false;
  bool m_reloadPending = false;
  bool m_checkMark = false;
  bool m_assemblyOption = false;
  // The part-level cost values, the wrapper's own while the override switch is on.
  bool m_partOverride = false;
  double m_customCost = -1.0;
  int32_t m_customCostSource = -1;
  double m_purchasedCost = 0.0;
  double m_propertyCost = -1.0;
  double m_enteredCost = -1.0;
  bool m_instanceMark = false;
  bool m_coveredByAssembly = false;
  bool m_assemblyMark = false;
  bool m_nameMatched = false;
  bool m_reattachNeeded = false;


  // ---- reports, baseline and costing entry points (PartDocReports.cpp) ----
 public:
  // The maker of a document's report builder and of the report options dialog; none: no report is made
  // and the dialog is not shown.
  using ReportBuilderFactory = std::function<std::unique_ptr<PartCostReport>()>;
  static void SetReportBuilderFactory(ReportBuilderFactory factory);
  using ReportOptionsDialogFactory =
      std::function<std::unique_ptr<ReportOptionsDialogInterface>(ReportOptions& options, HMODULE resources)>;
  static void SetReportOptionsDialogFactory(ReportOptionsDialogFactory factory);
  void ShowReportOptions(double value) override;
  void PublishReport(double value, bool quiet) override;
  void PublishMultibodyReport(double value) override;
  void GetMultibodyReportName(CString& name) override;
  CString GetMultibodyReportPath() override;
  bool GetReportData() override;
  bool SendReport() override;
  bool HasReport() override;
  void UpdateReport(double value) override;
  bool MailReport() override;
  void SetBaseline() override;
  void DeleteBaseline() override { m_configurations.ClearBaseline(); }
  MultiBodyBaseline* GetBaseline() { return m_configurations.GetBaseline(); }
  bool GetBaselineTotal(double& total) override;
  bool StartCosting(const CString& templatePath) override;
  bool ApplyTotalQuantity(int32_t quantity) override;
  bool ApplyLotSize(int32_t lotSize) override;
  bool ApplyMarkUpType(int32_t type) override;
  bool ApplyMarkUpPercent(double percent) override;
  void UpdateCostBreakdown() override;
  // The markup type for the pane's page of `pageKind`; false without a pane or when its page refuses it.
  bool ApplyMarkUpType(int32_t type, int32_t pageKind, bool asUserEntry);
  // The part's own document refreshes its costing sensors after each recalculation; a component's part
  // is costed for its assembly, which refreshes its own.
  bool UpdatesSensors() override { return !m_isComponentPart; }
  bool HasCostLockedBody() override;
  bool HasBodyWithoutCost() override;
  bool IsQuoteOnly() override;
  bool IsCoveredByAssembly() override { return m_coveredByAssembly; }
  void SetCoveredByAssembly(bool covered) override { m_coveredByAssembly = covered; }
  std::weak_ptr<const void> GetLifetimeToken() override { return m_lifetime; }
  CostingOptionsInterface* GetCostingOptions() override;
  void SetCostingOptions(CostingOptionsInterface* options) override;
  void SaveCostingOptionsAsDefaults(const CostingOptionsInterface& options, BodyInterface* body) override;

 private:
  const std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
  // The host document's path as the sink gives it, else as the host does; empty for an unsaved part.
  CString ReportDocumentPath();
  // Made on first use and kept for the wrapper's life; null without a maker.
  PartCostReport* ReportBuilder();
  // The body whose report the part's report commands write: the active body of a part costed as one body,
  // null for a multibody part.
  BodyInterface* ReportedBody();
  // A report message of the engine's resources, with a detail line.
  void TellReportNotWritten(UINT text, const CString& detail);
  std::unique_ptr<PartCostReport> m_reportBuilder;

  // ---- costing options entry points (PartDocCostingOptions.cpp) ----
 public:
  // The maker of the "Costing Options" sheet, for a body or (null body) for the document; none: the sheet
  // is not shown.
  using CostingOptionsSheetFactory = std::function<std::unique_ptr<CostingOptionsSheetInterface>(
      const CString& caption, BodyInterface* body, HMODULE resources)>;
  static void SetCostingOptionsSheetFactory(CostingOptionsSheetFactory factory);
  // The sheet as the installed maker makes it (an assembly's sheet too); null without a maker.
  static std::unique_ptr<CostingOptionsSheetInterface> MakeCostingOptionsSheet(const CString& caption,
                                                                                BodyInterface* body,
                                                                                HMODULE resources);
  // The document's set in the units of the current template, else, for a component part, the current
  // assembly's; null without either.
  CostingOptions* GetDocumentOptions();
  // Null: the user's registry set, with its volume features reset. True when a body was costed again.
  bool ApplyDocumentOptions(CostingOptions* options);
  void LoadCostingOptionsFromRegistry(CostingOptions& options);
  // Saves the values of the body's kind (every value without a body) as the user's registry set.
  void SaveCostingOptionsForBody(const CostingOptions& options, BodyInterface* body);
  // True when the sheet was shown and its OK applied.
  bool ShowCostingOptionsSheet();

 private:
  // The bodies whose own set differs from `options` take it and cost again.
  bool UpdateBodyOptions(const BodyList& bodies, const CostingOptions& options, int unitSystem);
};

}  // namespace Weldment
