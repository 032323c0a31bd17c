// The engine's wrapper of one host assembly document: the costing data of its configurations, the part and
// sub-assembly components found by walking the host's component tree, the host's component notifications
// turned into updates or deferred events, the progress thread used while all parts are costed, and the
// queries of the pane, the trees, the reports and its own configuration data. A top-level wrapper follows
// the document the user opened; a nested one stands for a sub-assembly component and follows only what its
// own component changes. Host user-interface thread only, but for the progress handlers, which only set a
// flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "AssemblyConfigurationManager.h"
#include "AssemblyCostAll.h"
#include "AssemblyFeatureManager.h"
#include "AssemblyInterface.h"
#include "CustomOperationsManager.h"
#include "EntityListsInterface.h"
#include "ModelDocInterface.h"
#include "ProgressThread.h"
#include "WeldFeatureManagerInterface.h"
#include "WeldmentTreeViewInterface.h"
#include "mvuEventSuppressor.h"

#include "base/CString.h"
#include "base/UnitKeySort.h"
#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

class CostingOptions;
class CostReport;
class ReportOptions;
class PostEvent;

// One part component found by the walk.
struct AssemblyComponentRecord {
  CComPtr<Morvhost::IModelDocument> modelDocument;  // null when the host has not loaded it
  CComPtr<Morvhost::IComponent> component;
  CString name;  // as the host gives it: a nested component's name holds its parents' names
  CString selectionName;
  CString path;  // root name, then "\" and each enclosing sub-assembly's short name
  CString referencedConfiguration;
  bool flag1 = false;
  bool suppressed = false;
  bool lightweight = false;
  bool flag4 = false;
  // A resolved component whose document could not be opened (its file is missing).
  bool unavailable = false;
};

// One sub-assembly component found by the walk, with its own parts and sub-assemblies in host order.
struct AssemblySubAssemblyRecord {
  CComPtr<Morvhost::IModelDocument> modelDocument;
  CComPtr<Morvhost::IComponent> component;
  CString name;
  CString selectionName;
  CString path;
  CString referencedConfiguration;
  bool flag1 = false;
  bool flag2 = false;
  bool flag3 = false;
  std::vector<AssemblyComponentRecord> parts;
  std::vector<AssemblySubAssemblyRecord> subAssemblies;
};

// The host's answers the walk needs that its object model gives through properties of its own: whether a
// component is excluded from costing, whether it comes from the host's library, and whether an assembly
// document keeps its components out of reach. The host's own answers (AssemblyHostQueries) unless another
// set is installed.
class AssemblyHostQueriesInterface {
 public:
  virtual ~AssemblyHostQueriesInterface() = default;
  virtual bool IsComponentExcluded(Morvhost::IComponent* component) = 0;
  virtual bool IsLibraryComponent(Morvhost::IComponent* component) = 0;
  virtual bool AreComponentsNotAvailable(Morvhost::IModelDocument* assembly) = 0;
};

class AssemblyDoc : public AssemblyInterface {
 public:
  // The notifications the wrapper holds back while it changes the model itself, in registration order.
  static constexpr int kRegisteredNotifications[] = {81, 5, 42, 50, 14, 15};
  // The engine text shown once per walk that met components whose documents could not be opened.
  static constexpr UINT kMissingComponentsText = 3720;

  // A null component makes the wrapper of a document of its own (top level); a component makes a nested one.
  AssemblyDoc(ModelDocInterface* sink, const CComPtr<Morvhost::IComponent>& component);
  ~AssemblyDoc() override;
  AssemblyDoc(const AssemblyDoc&) = delete;
  AssemblyDoc& operator=(const AssemblyDoc&) = delete;

  // Null puts the host's own answers back.
  static void SetHostQueries(std::shared_ptr<AssemblyHostQueriesInterface> queries);
  static const std::shared_ptr<AssemblyHostQueriesInterface>& HostQueries();
  using EntityListsFactory = std::function<std::unique_ptr<EntityListsInterface>()>;
  static void SetEntityListsFactory(EntityListsFactory factory);
  // The costing tree is made by the tree library when all components are costed; tests hand in theirs.
  void AdoptCostingTree(std::shared_ptr<WeldmentTreeViewInterface> tree) { m_costingTree = std::move(tree); }

  // The key by which the configuration data and the pane know a part configuration: the short name (cut
  // before its instance suffix when asked), " [", the configuration, "]".
  static CString MakeComponentKey(const CString& name, const CString& configuration, bool cutInstance);

  // ---- BaseModelInterface ----
  void Load() override;
  void AttachTreeView(ObserverInterface* observer) override;
  void DetachTreeView(ObserverInterface* observer) override;
  void Update() override;
  void Recalculate(bool rescan) override;
  void DeactivateTreeTab() override;
  void ActivateTreeTab() override;
  void RestoreBodyDisplay() override;
  bool HasCost(bool currentOnly, bool includeChildren) override;
  double GetCost(int32_t configurationId, bool flag) override;
  int32_t GetDocType() override { return 2; }

  // ---- ModelInterface ----
  void Recompute(bool full) override;
  ConfigInterface* GetConfiguration(int32_t) override { return nullptr; }
  CString& GetName(CString& name) override { return name = m_displayName; }
  bool GetAssemblyMark() override { return false; }
  bool GetInstanceMark() override { return m_instanceMark; }
  void SetInstanceMark(bool value, bool) override { m_instanceMark = value; }
  bool ApplyTemplate(const CString& path, bool keepValues, bool recalculate) override;
  // ---- the custom operations of the assembly and the document's definitions of them ----
  int32_t NextCustomOperationNumber(const CString& prefix) override;
  CustomOperationInterface* CreateCustomOperation(int32_t kind, CostEntityInterface* owner) override;
  std::vector<CustomOperationInfo> GetCustomOperations() override;
  bool AddCustomOperationDefinition(const CString& name, double value, int32_t kind, double secondValue,
                                    int32_t distribution, int32_t unitType) override;
  bool UpdateCustomOperationDefinition(const CString& oldName, const CString& newName, double value, int32_t kind,
                                       double secondValue, int32_t distribution, int32_t unitType) override;
  void ReleaseCustomOperationDefinition(const CString& name) override;
  // The host's persistent ids of the components an operation keeps, so that they come back on reopening.
  void GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) override;
  void GetPersistentID(mvuPersistentID& id, IUnknown* object) override;
  void SelectHostEntities(const std::vector<CComPtr<IUnknown>>& objects) override;
  void SelectFeature(IUnknown* feature, int32_t append, int32_t option) override;
  void ClearHostSelection() override;
  void SelectEntityCollection1() override { SelectEntityCollection(1); }
  void SelectEntityCollection2() override { SelectEntityCollection(2); }
  void SelectEntityCollection3() override { SelectEntityCollection(3); }
  std::vector<CComPtr<IUnknown>> CollectHostEntities() override;
  std::vector<CComPtr<IUnknown>> GetEntityCollection1() override { return GetEntityCollection(1); }
  std::vector<CComPtr<IUnknown>> GetEntityCollection2() override { return GetEntityCollection(2); }
  std::vector<CComPtr<IUnknown>> GetEntityCollection3() override { return GetEntityCollection(3); }
  std::vector<CComPtr<IUnknown>> GetEntityCollection4() override { return GetEntityCollection(4); }
  Morvhost::IComponent* GetHostComponent() override;
  bool RefreshHostStamp(Morvhost::IModelDocument* document) override;
  void GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) override;
  int32_t GetCostingMode() override { return m_costingMode; }
  void SetCostingMode(int32_t mode) override { m_costingMode = mode; }
  void SetCancelRequested(bool requested) override { m_cancelRequested = requested; }
  void OnDocumentReloaded(Morvhost::IModelDocument* document) override;
  void ResumeNotification(int32_t id) override { m_suppressor.Resume(id); }
  void SuppressNotification(int32_t id) override { m_suppressor.Suppress(id); }
  void AttachSink(ModelDocInterface* sink) override;
  void ReleaseHostObjects() override;
  bool HasStoredCostingData() override;
  void GetTemplateCurrencyInfo(CString& currency, int32_t& units, bool* showDetails) override;
  void RefreshHostDocument(Morvhost::IModelDocument* document) override;
  CString GetComponentName() override { return m_componentName; }
  double GetSavedTotal(int32_t id) override;
  CString& GetConfigurationTemplatePath(CString& path) override;
  CString& GetMiniTemplatePath(CString& path) override;
  bool IsCancelRequested() override { return m_cancelRequested; }
  bool HasConfigurationCost() override;
  void SetAssemblyOption(bool option) override { m_switch2 = option; }
  bool GetAssemblyOption() override { return m_switch2; }
  CString& GetRootComponentName(CString& name) override { return name = m_rootComponentName; }

  // ---- AssemblyInterface ----
  bool IsHostFlagSet() override;
  AssemblyConfigInterface* GetCurrentConfiguration() override { return m_configurations.GetCurrent(); }
  void SetBaseline() override;
  // The baseline the configuration manager keeps; null when none is set.
  AssemblyBaseline* GetBaseline() override;
  bool GetBaselineTotal(double& total) override;
  void CollectComponentDocuments(ComponentDocumentList& parts, SubAssemblyList* subAssemblies) override;
  void CollectAllConfigurationsComponentDocuments(ComponentDocumentList& parts, SubAssemblyList* subAssemblies) override;
  void CollectComponentsByKind(ComponentDocumentList& costed, ComponentDocumentList& uncosted,
                               ComponentDocumentList& purchased, bool sort) override;
  void GetAllComponents(ComponentDocumentList& components) override;
  void SelectComponent(ModelInterface* component) override;
  void SelectComponentByDisplayName(const CString& text) override;
  void ClearSelection() override;
  bool IsCostingDeferred() override;
  std::list<WeldFeatureInterface*>& GetWeldFeatures() override;
  int32_t GetComponentQuantity(ModelInterface* component) override;
  bool IsComponentAssembly() override { return m_isNested; }
  void Rebuild() override;
  WeldmentTreeViewInterface* GetTreeView() override { return m_costingTree.get(); }
  void SetExclusionFlag(bool excluded) override { m_exclusionFlag = excluded; }
  bool GetExclusionFlag() override { return m_exclusionFlag; }
  bool ShowComponentsByDisplayName(const std::vector<CString>& texts, bool show) override;
  void RebuildAndRecost() override;
  void PrepareTemplateChange() override;
  void MarkInHost(const std::vector<CString>& names, bool included) override;
  bool ComponentsNeedRecalculation(const ComponentDocumentList& components) override;
  AssemblyFeatureList& GetAssemblyFeatures() override;
  std::vector<ModelInterface*> GetRepeatedInstances(ModelInterface* part) override;
  void Recost() override;
  void RefreshAll() override;
  bool IsComponentWalkSkipped() override { return m_componentsNotWalked; }
  bool IsSaved() override { return m_saved; }
  bool HasConfigurationFlag() override { return m_componentsUnavailable; }
  uint32_t GetProjectValue() override { return m_processPartshelf; }
  void SetProjectValue(uint32_t value) override { m_processPartshelf = value; }
  ReportOptions* GetReportOptions() override { return m_reportOptions.get(); }
  void SortComponentsByName(ComponentDocumentList& components) override;
  void SetShownTotal(double total) override { m_lastShownTotal = total; }
  void MarkHostObject(IUnknown* object) override;
  bool IsHostObjectMarked(IUnknown* object) override;
  void RefreshTreeItems(int32_t a, int32_t b, int32_t c) override;
  void RefreshView() override;
  void CollectDirectComponentDocuments(ComponentDocumentList& parts, SubAssemblyList* subAssemblies) override;
  void CollectOverriddenParts(ComponentDocumentList& parts) override;
  bool OpenAsDocument(bool open) override;
  void SelectEntities(int32_t a, int32_t b) override;
  bool SetRollUpByLevel(bool value) override;
  bool IsRollUpByLevel() override { return m_rollUpByLevel == 1; }
  bool SetHideFlag(bool value) override;
  bool IsHideFlagClear() override { return m_hideFlag == 0; }
  bool ExpandsAllLevels() override { return m_expandsAllLevels; }
  void SetExpandsAllLevels(bool expand) override { m_expandsAllLevels = expand; }
  bool ShowsPartshelfInSubassemblies() override { return m_partshelfInSubassemblies; }
  void SetShowsPartshelfInSubassemblies(bool show) override { m_partshelfInSubassemblies = show; }
  bool IsShownAsComponent() override { return m_shownAsComponent; }
  void SetShownAsComponent(bool shown) override { m_shownAsComponent = shown; }
  double GetOperationsCost(int32_t kind) override;
  void SelectSubAssemblyByName(const CString& name) override;
  void SetOwnValuesFlag(bool flag) override { m_ownValuesFlag = flag; }
  bool GetOwnValuesFlag() override { return m_ownValuesFlag; }
  int32_t GetSubAssemblyInstanceCount(AssemblyInterface* subAssembly) override;
  int32_t GetTopLevelPartInstanceCount(ModelInterface* part) override;
  SubAssemblyList GetTopLevelSubAssemblies() override;
  ComponentDocumentList GetTopLevelParts() override;
  void RefreshSubAssemblyLists(AssemblyInterface* assembly) override;
  void RefreshTopLevelPartLists(AssemblyInterface* assembly) override;
  void SetComponentCost(double value, int32_t source) override;
  double GetComponentCost(int32_t source) override;
  bool HasEnteredCost() override;
  bool HasPurchasedTableCost() override;
  void FindPartMarks(ModelInterface* part, bool& marked, bool& unmarked) override;
  void SetRecordSwitch1(bool value) override { m_recordSwitch1 = value; }
  bool GetRecordSwitch1() override { return m_recordSwitch1; }
  bool HasPropertyCost() override;
  void SetDisplayName(const CString& name) override { m_displayName = name; }
  void SelectComponentByName(const CString& name) override;
  double GetRolledUpValue() override { return m_configurations.GetBodyValueSum(); }
  void SetComponentText(const CString& text) override { m_componentName = text; }
  ModelInterface* ResolvePartWrapper(ModelInterface* part) override;
  // ResolvePartWrapper in two steps: the configuration it looks parts up in (the current assembly's current
  // one), then the look-up, so that a pass over every wrapper finds that configuration once.
  AssemblyConfigInterface* PartResolvingConfiguration();
  ModelInterface* ResolvePartWrapperIn(AssemblyConfigInterface* configuration, ModelInterface* part);
  // The part interface of a found part wrapper that stands for its instances (it has a current
  // configuration); null when the instance stands for itself.
  static PartInterface* CostedPartOf(ModelInterface* found);
  void SetAssemblyOptionOnComponents(AssemblyInterface* assembly, bool option) override;
  void RefreshComponentLists(AssemblyInterface* assembly) override;
  bool GetRecordSwitch2() override { return m_recordSwitch2; }
  void SetRecordSwitch2(bool value) override { m_recordSwitch2 = value; }
  void SetComponentCostFromSource(ModelInterface* component, double value, int32_t source) override;
  void ApplyPageValueToPart(const CString& name, double value) override;
  std::vector<CComPtr<IUnknown>> GetSelectedOrAllComponents(int32_t a, int32_t b) override;
  void SetPurchasedTableCost(double value) override;
  void SetPropertyCost(double value) override;
  void FilterCostableParts(ComponentDocumentList& parts) override;
  void RecostCurrentConfiguration() override;
  void RefreshWeldFeatures() override;
  bool IsCoveredByAssembly() override { return m_coveredByAssembly; }
  void SetCoveredByAssembly(bool covered) override { m_coveredByAssembly = covered; }
  int32_t CountInstancesByName(ModelInterface* part) override;
  // The record's switches: the second makes every instance of a part share one cost, the first groups
  // nested parts with the top-level ones.
  bool IsGroupingSameParts() override { return m_recordSwitch2; }
  bool IsGroupingNestedParts() override { return m_recordSwitch1; }
  void ShowPartInPane(const CString& name, bool partshelf) override;
  void ShowInPane(const CString& name, bool partshelf) override;
  void SetUpdatePending(int32_t pending) override { m_updatePending = pending; }
  int32_t GetUpdatePending() override { return m_updatePending; }

  // The assembly record in "WELDMENT_STORAGE", after the version: configurations, custom operation
  // definitions, document options, then (version 14 on) roll-up by level, hide flag and the two switches.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // ---- the costing data in the document ----
  void LoadCostingData(const std::vector<AssemblyComponentRecord>& parts,
                       const std::vector<AssemblySubAssemblyRecord>& subAssemblies) override;
  void ReloadFromHostDocument(Morvhost::IModelDocument* document) override;
  // The configuration data of the host's active configuration becomes current (made when missing); those of
  // configurations the host no longer has go. Answers the id.
  int32_t SelectActiveConfiguration();
  // The costing options the options manager keeps for this document in the current template's units; null
  // without a current configuration.
  CostingOptions* GetDocumentOptions();
  // The "Costing Options" sheet over this document's options; accepted, the edited set becomes the
  // document's and reaches its parts' bodies.
  void ShowCostingOptions() override;
  // The costing tree brings this assembly's row into view.
  void ShowInTree() override;
  // Shows in the host the part components the user marked (instance mark and component flag set).
  void ShowFlaggedComponentParts();
  // Sets `found` when a part of the list is not marked, needs recalculating and has no configuration
  // cost; never clears it.
  static void HasUncostedPart(const ComponentDocumentList& components, bool& found);
  // Every configuration drops what it derived from the host: host objects, weld and assembly features.
  void ResetConfigurations() { m_configurations.ResetConfigurations(); }
  // Set when the model changed under the costs (Update); the next recalculation refreshes the costing
  // sensors of the host document and clears it.
  bool IsDataChanged() const { return m_dataChanged; }
  void SetDataChanged(bool changed) { m_dataChanged = changed; }
  void SetHasCostingData(bool has) override { m_hasCostingData = has; }
  bool HasCostingData() override { return m_hasCostingData; }
  void DeleteBaseline() override { m_configurations.DeleteBaseline(); }
  // The stored costing data could not be read (damaged, or written by a later version): saves keep the
  // stored stream as it is until the assembly is costed again.
  bool IsStoredDataKept() const { return m_keepStoredData; }
  CustomOperationsManager& GetOperationDefinitions() { return m_definitions; }

  // ---- the update rules of the handlers ----
  // Updates at once when nothing queues updates and a view is attached, else queues an update event.
  void RequestUpdate(const CString& reason);
  // Updates first when updates are not queued and a view is attached; posts the event in either case.
  void PostComponentEvent(PostEvent* event, ModelDocInterface* target = nullptr);
  // The queued kinds (1, 3-7) or the immediate update with its follow-up event (3-8).
  void PostAssemblyEvent(const CString& reason, int32_t kind, ModelDocInterface* sink = nullptr);

  // ---- the component walk ----
  // Always true.
  bool ScanComponents();
  // The part records of the top level; gives the children whose document type is above 1, which
  // CollectTopLevelSubAssemblies walks next without asking the host for the root's children again.
  std::vector<CComPtr<Morvhost::IComponent>> CollectTopLevelParts(const CString& configurationName);
  void CollectTopLevelSubAssemblies(const std::vector<CComPtr<Morvhost::IComponent>>& children);
  const std::vector<AssemblyComponentRecord>& GetPartRecords() const { return m_partRecords; }
  const std::vector<AssemblySubAssemblyRecord>& GetSubAssemblyRecords() const { return m_subAssemblyRecords; }
  std::vector<CString> GetExcludedPartNames() override { return m_excludedPartNames; }
  // The host components of every part record whose key (cut) equals the text, any case.
  std::vector<CComPtr<Morvhost::IComponent>> CollectComponentsByDisplayName(const CString& text);
  void ApplyComponentState(const CString& text);

  // ---- the host's notifications ----
  void OnNotification62(int32_t value);
  void OnNotification24();
  void iOnConfigurationChanged();
  void iOnConfigurationNameChanged(const CString& oldName, const CString& newName);
  void OnNotification81(IUnknown* object);
  void OnNotification15(IUnknown* object, int32_t value);
  void OnNotification86();
  void SaveCostingData();
  void OnNotification25(IUnknown* component, const CString& name, int16_t oldState, int16_t newState);
  void OnComponentAdded(const CString& name);
  void OnComponentDeleted(const CString& name);
  void OnNotification42() {}
  void OnNotification36();
  void OnComponentConfigurationChanged(const CString& name, const CString& oldConfiguration,
                                       const CString& newConfiguration);
  void OnComponentRename(const CString& oldName, const CString& newName);

  // ---- outside the interfaces ----
  bool IsHostDocumentReady();
  bool QueryConfigurationFlag();
  void CloseCostingTab();
  AssemblyConfigurationManager& GetConfigurationManager() { return m_configurations; }
  AssemblyFeatureManager& GetFeatureManager() { return m_features; }
  const mvuEventSuppressor& GetSuppressor() const { return m_suppressor; }
  bool IsNested() const { return m_isNested; }
  bool IsTreeAttached() const { return m_treeAttached; }
  bool AreCostsCurrent() override { return m_costsCurrent; }
  // The live cost property text of a configuration for the host's property queries; `value` takes the
  // figure behind a cost text.
  CString GetCustomPropertyText(int32_t configurationId, int32_t kind, double* value) override {
    return m_configurations.GetPropertyText(configurationId, kind, value);
  }
  bool IsLoaded() const { return m_loading; }
  bool IsTreeTabOpen() const { return m_treeTabOpen; }
  void SetTreeTabOpen(bool open) { m_treeTabOpen = open; }
  double GetShownTotal() const { return m_lastShownTotal; }
  // Where the report of the report options goes: their folder and file name with the format's extension;
  // empty while they name no absolute folder or no name.
  CString GetReportFilePath();
  AssemblyDocInterface* GetSink() const { return m_sink; }
  ModelDocInterface* GetModelDocSink() override { return m_sink; }
  CString GetDocumentTitle() const { return m_documentTitle; }

  // ---- reports and pack and go ----
  // The assembly report builder comes from the report library; without a maker there is none.
  using CostReportFactory = std::function<std::shared_ptr<CostReport>()>;
  static void SetCostReportFactory(CostReportFactory factory);
  // Made and set up on first use; null without a maker.
  CostReport* GetCostReport();
  // The report options dialog: true on OK, with the options changed. None: the dialog is never answered.
  using ReportOptionsAsker = std::function<bool(ReportOptions& options, const CString& fileName,
                                                const CString& documentPath, const CString& kindText)>;
  static void SetReportOptionsAsker(ReportOptionsAsker asker);
  void ShowReportOptions(double quantity) override;
  using AssemblyInterface::PublishReport;
  void PublishReport(double quantity, bool hidden);
  bool HasReport() override;
  void UpdateReport(double quantity) override;
  bool MailReport() override;
  CString GetDefaultReportName() override;
  void PackAndGo() override;
  // The template files of the current configuration, appended, sorted and unique.
  std::list<CString>& GetTemplateNames(std::list<CString>& names) override;
  // Of every part and sub-assembly wrapper at every level and of this assembly: sorted, unique.
  std::list<CString> CollectPackTemplateFiles();
  // Of every component part costed here or as a component (modes 0 and 2): sorted, unique.
  std::list<CString> CollectStockModelFiles();

  // ---- the weld beads between its members ----
  // The maker of an assembly's weld bead pass; none: the engine's own pass.
  using WeldBeadPassFactory = std::function<std::unique_ptr<WeldFeatureManagerInterface>()>;
  static void SetWeldBeadPassFactory(WeldBeadPassFactory factory);
  // The pass over the assembly document's weld beads, made and attached on first use; null without a
  // host document.
  WeldFeatureManagerInterface* GetWeldBeadPass();

  // ---- update, recompute and the document's costing options (the costing tab is made by CreateCostingTree) ----
  // Costs the component parts' bodies with the document's options (the user's when null); the assembly
  // is recalculated only when a body's options changed.
  void ApplyDocumentOptions(CostingOptions* options);
  // The host document's change counter becomes the model change stamp; nothing without a sink.
  void UpdateChangeStamp();
  // Every part wrapper of the list with a sink re-reads its host document's change counter.
  void RefreshPartChangeStamps(const ComponentDocumentList& parts);
  // Deferred by the host, or held by its second flag: never costed then.
  bool IsHostDocumentHeld();

 private:
  // The recompute steps inside the caller's suppression (Recalculate holds its own around them).
  void RunRecomputeSteps(bool full);
  // The configuration's wrappers follow the last walk, but only when that walk saw the components: a
  // configuration that keeps them out of reach walks empty, which must not remove every wrapper.
  void SynchronizeWithWalk(AssemblyConfigInterface* configuration);
  // The end both recost variants share: the configuration (when there is one) is costed, then the views hear
  // of the new costs.
  void FinishRecost(AssemblyConfigInterface* configuration);

 protected:
  // The one way to the progress thread; tests see the messages here.
  virtual bool PostProgressMessage(UINT message);
  // Notes the current configuration's total, then raises CostsRecalculated.
  void RaiseCostsAnnounced() override;

 private:
  void Subscribe(bool add);
  void OnProgressCancelled();
  void OnProgressFinished();
  void OnProgressLinkClicked();

  // The stored costing data: true when a whole record was read.
  bool LoadFromStream(Morvhost::IModelDocument* document);
  void ForgetReadData();
  void ReportLoadProblem(UINT textId, const CString& problem);
  CString StorageDocumentName();

  // The walk.
  struct RootComponent {
    CComPtr<Morvhost::IComponent> root;
    long childCount = 0;
    CString rootName;
  };
  RootComponent ReadRootComponent(const CString& configurationName);
  struct ComponentFacts;
  ComponentFacts ReadComponentFacts(Morvhost::IComponent* component, const CString& parentSelection,
                                    const CString& assemblyName);
  // The component's document type (as its facts read it), for the caller's pass over sub-assemblies.
  long AddPartRecord(Morvhost::IComponent* component, const CString& parentSelection, const CString& assemblyName,
                     const CString& path);
  void AddSubAssemblyRecords(Morvhost::IComponent* component, const CString& parentSelection,
                             const CString& assemblyName, const CString& path, AssemblySubAssemblyRecord* parent,
                             std::vector<CString>& documentStack);
  bool IsComponentExcludedByName(const CString& name);
  bool IsHostExcludedComponent(Morvhost::IComponent* component);
  void NoteExcludedPart(const CString& name);
  // An excluded part's host component, kept so that the host can be told to cost it again (it has no record).
  void NoteExcludedComponent(const CString& key, const CString& selectionName, Morvhost::IComponent* component);
  std::vector<CComPtr<IUnknown>> GetEntityCollection(int number);
  void SelectEntityCollection(int number);
  void ReportMissingComponents();
  void SelectBySelectionName(const CString& selectionName, Morvhost::IComponent* component);

  CComPtr<Morvhost::IModelDocument> HostDocument() const;
  // The sink of the project's current assembly for a nested wrapper, else the wrapper's own.
  ModelDocInterface* TargetSink();
  bool ShouldQueue();
  void PostToQueue(ModelDocInterface* sink, PostEvent* event);

  AssemblyDocInterface* m_sink = nullptr;
  AssemblyConfigurationManager m_configurations;
  std::vector<AssemblyComponentRecord> m_partRecords;
  std::vector<AssemblySubAssemblyRecord> m_subAssemblyRecords;
  AssemblyFeatureManager m_features;
  FeatureGroup* m_featureResult = nullptr;
  CString m_rootComponentName;
  CString m_documentTitle;
  bool m_componentsUnavailable = false;
  mvuEventSuppressor m_suppressor;
  bool m_treeAttached = false;
  bool m_loading = false;
  bool m_exclusionFlag = false;
  std::unique_ptr<ProgressThread> m_progressThread;
  std::atomic<bool> m_cancelRequested{false};
  bool m_treeTabOpen = false;
  CComPtr<Morvhost::IComponent> m_hostComponent;
  bool m_isNested = false;
  std::shared_ptr<WeldmentTreeViewInterface> m_costingTree;
  std::unique_ptr<EntityListsInterface> m_entityLists;
  int32_t m_modelChangeStamp = -1;
  bool m_saved = false;
  CString m_componentName;
  bool m_componentsNotWalked = false;
  uint32_t m_processPartshelf = 0;
  std::unique_ptr<ReportOptions> m_reportOptions;
  double m_lastShownTotal = 0.0;
  bool m_costsCurrent = true;
  bool m_dataChanged = false;
  // Marked host objects, compared through the host's same-object query.
  std::vector<std::pair<CComPtr<IUnknown>, bool>> m_componentFlags;
  bool m_instanceMark = false;
  bool m_coveredByAssembly = false;
  int32_t m_updatePending = 0;
  int32_t m_rollUpByLevel = 0;
  int32_t m_hideFlag = 1;
  bool m_expandsAllLevels = false;
  bool m_partshelfInSubassemblies = false;
  // A sub-assembly component is listed as one until told otherwise.
  bool m_shownAsComponent = false;
  bool m_ownValuesFlag = false;
  int32_t m_costingMode = 0;
  CString m_displayName;
  bool m_recordSwitch1 = false;
  bool m_switch2 = false;
  bool m_recordSwitch2 = false;
  // Resolved components whose documents the last walk could not open.
  std::vector<CString> m_missingComponents;
  // Parts the last walk met excluded from costing, each name once.
  std::vector<CString> m_excludedPartNames;
  struct ExcludedComponent {
    CString key;
    CString selectionName;
    CComPtr<Morvhost::IComponent> component;
  };
  std::vector<ExcludedComponent> m_excludedComponents;
  CustomOperationsManager m_definitions;
  // SortComponentsByName's buffers, kept between sorts: a large assembly's lists are sorted on every
  // refresh, and buffers made afresh each time came as newly mapped pages to be faulted in and cleared.
  struct NameSortSpace {
    std::vector<ModelInterface*> entries;
    std::u16string names;
    std::vector<uint32_t> starts;
    std::vector<char> isPart;
    std::vector<mrv::UnitKey> keys;
    mrv::UnitKeySortSpace sort;
  };
  NameSortSpace m_nameSortSpace;
  bool m_hasCostingData = false;
  bool m_keepStoredData = false;

  // ---- costing all components, the costing tab and the progress dialog's handlers ----
 public:
  // Costs every part to cost, one progress step each, on this (the user-interface) thread.
  void CostAllComponents() override;
  // The costing tab with the costing tree in it, made when the pane shows and the tab is not open yet.
  void CreateCostingTree();
  void CloseTreeTab();
  void OnTreeTabEvent();
  // The tree library's functions; without them the tab holds no tree.
  static void SetAssemblyTreeViewFunctions(CreateAssemblyTreeViewFunction create, DestroyAssemblyTreeViewFunction destroy);
  AssemblyCostAll& GetCostAll() { return m_costAll; }
  // The dialog of a run lives on this thread.
  ProgressThread* GetProgressThread() const { return m_progressThread.get(); }

 private:
  void OnTreeTabSecondEvent() {}
  void ReleaseTreeTabEvents(FeatureTreeView& tab);
  // The work the progress handlers hand to this thread.
  void MarkSkippedPart(ModelInterface* part);
  void FinishCostAll();

  AssemblyCostAll m_costAll;

  std::unique_ptr<WeldFeatureManagerInterface> m_weldBeadPass;

  // ---- reports ----
  CString DocumentPath();
  std::shared_ptr<CostReport> m_costReport;
};

}  // namespace Weldment
