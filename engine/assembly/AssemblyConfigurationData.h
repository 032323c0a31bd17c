// The costing data of one configuration of an assembly: the wrappers of its components (owned here), the
// lists and instance counts derived from them, its weld features, assembly features and custom operations,
// its multibody template (with the reduced copy that travels inside the document), quantity, lot size and
// markup, the totals of the last recalculation, its own cost when it is a component one level up, and the
// component costs saved at the last save. Host user-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "AssemblyConfigInterface.h"
#include "AssemblyOperationsHelper.h"
#include "CostEntityInterface.h"
#include "mvuIDGenerator.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"
#include "base/PointerSlotTable.h"
#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

class ModelDocInterface;

namespace Weldment {

class AssemblyDoc;
class ConfigInterface;
class CustomOperationInterface;
class FeatureCounter;
class PartInterface;
class WeldmentTemplateInterface;
struct AssemblyComponentRecord;
struct AssemblySubAssemblyRecord;

// What the configuration kept of a component at the last save, by component key.
// Component keys hashed and compared as CString::MakeLower folds them, without making the folded copy:
// the roll-up looks up every instance's key, and a copy per look-up cost more than the rest of it.
// The hasher is not noexcept on purpose: the standard library's tables then keep each key's hash code
// beside it, so that a look-up compares codes before keys and a rehash hashes no key again (with a noexcept
// hasher a look-up also hashed the next key of its bucket, a third of a list refresh).
struct FoldedKeyHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view key) const;
};
struct FoldedKeyEqual {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const noexcept;
};

struct SavedPurchasedPart {
  double customCost = -1.0;
  int32_t source = -1;
  double enteredCost = -1.0;
  CString key;
  bool excluded = false;
};

struct SavedCostedPart {
  double savedTotal = 0.0;
  double configurationCostValue = -1.0;
  CString key;
  bool excluded = false;
  int32_t source = -1;
  double customCost = -1.0;
};

struct SavedPurchasedSubAssembly {
  double cost = -1.0;
  int32_t source = -1;
  CString key;
  bool excluded = false;
};

struct SavedCostedSubAssembly {
  double total = 0.0;
  CString key;
  bool excluded = false;
  double cost = -1.0;
  int32_t source = -1;
};

class AssemblyConfigurationData : public AssemblyConfigInterface,
                                  public CostEntityInterface,
                                  public mvuSerializableInterface {
 public:
  // The makers of component wrappers. By default a part component gets a PartDoc and a sub-assembly
  // component an AssemblyDoc whose current configuration is made from the sub-assembly's records; tests
  // hand in their own.
  using PartWrapperFactory =
      std::function<PartInterface*(ModelDocInterface* sink, const CComPtr<Morvhost::IComponent>& component)>;
  using SubAssemblyWrapperFactory = std::function<AssemblyInterface*(
      ModelDocInterface* sink, const CComPtr<Morvhost::IComponent>& component, const AssemblySubAssemblyRecord& record)>;
  static void SetPartWrapperFactory(PartWrapperFactory factory);
  static void SetSubAssemblyWrapperFactory(SubAssemblyWrapperFactory factory);
  // Whether the host marks a component's part as a Partshelf part: the Partshelf property of the host's
  // component extension, unless another answer is installed (null puts the host's back).
  using PartshelfQuery = std::function<bool(Morvhost::IComponent* component)>;
  static void SetPartshelfQuery(PartshelfQuery query);
  static bool IsPartshelfComponent(Morvhost::IComponent* component);

  AssemblyConfigurationData(int32_t configurationId, AssemblyInterface* ownerDocument);
  ~AssemblyConfigurationData() override;
  AssemblyConfigurationData(const AssemblyConfigurationData&) = delete;
  AssemblyConfigurationData& operator=(const AssemblyConfigurationData&) = delete;

  // ---- AssemblyConfigInterface ----
  int32_t GetConfigurationId() override { return m_configurationId; }
  const CString& GetName() override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  ComponentDocumentList& GetPartWrappers() override { return m_partComponents; }
  SubAssemblyList& GetSubAssemblies() override { return m_subAssemblyComponents; }
  ComponentDocumentList& GetDistinctParts() override { return m_distinctParts; }
  ComponentDocumentList& GetTopLevelParts() override { return m_topLevelParts; }
  SubAssemblyList& GetTopLevelSubAssemblies() override { return m_topLevelSubAssemblies; }
  // Costed, Partshelf, purchased (costing mode 1 or 2): every level's parts.
  void SplitComponentsByCostState(ComponentDocumentList& costed, ComponentDocumentList& partshelf,
                                  ComponentDocumentList& purchased) override;
  int32_t GetInstanceCount(ModelInterface* component) override;
  int32_t GetSubAssemblyInstanceCount(AssemblyInterface* subAssembly) override;
  int32_t GetTopLevelPartInstanceCount(ModelInterface* part) override;
  std::vector<ModelInterface*> GetRepeatedInstances(ModelInterface* part) override;
  ModelInterface* FindPartByName(const CString& key) override;
  // Kept on the component (its part look-up memo) while neither the distinct parts nor any component key
  // changed: a recalculation resolves every instance, and reading and hashing its key was most of that.
  ModelInterface* FindPartOf(ModelInterface* component) override;
  void RefreshComponentLists(AssemblyInterface* assembly) override;
  void RefreshSubAssemblyLists(AssemblyInterface* assembly) override;
  void RefreshTopLevelPartLists(AssemblyInterface* assembly) override;
  void RenameComponent(const CString& oldName, const CString& newName) override;
  void SetAsideComponentsByName(const CString& text) override;
  void RestoreComponentByName(const CString& name) override;
  std::vector<CString>& GetPendingComponentNames() override { return m_pendingComponentNames; }
  bool ChangeComponentConfiguration(Morvhost::IAssemblyDocument* assembly, const CString& componentName,
                                    const CString& oldConfiguration, const CString& newConfiguration) override;
  bool SelectComponentForRecost(IUnknown* hostDocument) override;
  double GetTotalCost() override { return m_totalCost; }
  bool HasTotalCost() override { return m_totalCost > 0.0; }
  double GetSavedTotal() override { return m_savedTotal; }
  double GetBodyValueSum() override { return m_bodyValueSum; }
  bool HasEnteredCost() override { return m_enteredCost > 0.0; }
  bool HasPurchasedTableCost() override { return m_purchasedTableCost > 0.0; }
  bool HasPropertyCost() override { return m_propertyCost > 0.0; }
  double GetComponentCost(int32_t source) override;
  void SetComponentCost(double value, int32_t source) override;
  void SetPurchasedTableCost(double value) override { m_purchasedTableCost = value; }
  void SetPropertyCost(double value) override { m_propertyCost = value; }
  void SetComponentCostFromSource(ModelInterface* component, double value, int32_t source) override;
  double GetCustomOperationsCost(int32_t kind) override;
  double GetWeldFeaturesCost() override;
  double GetCustomOperationsChildValue() override { return 0.0; }
  double GetDistinctWeldSetupsCost() override;
  std::list<WeldFeatureInterface*>& GetWeldFeatures() override { return m_weldFeatures; }
  AssemblyFeatureList& GetAssemblyFeatures() override { return m_assemblyFeatures; }
  int32_t FindCustomOperation(const CString& name) override;
  void SynchronizeWeldFeatures(WeldFeatureManagerInterface* beads) override;
  void RefreshCustomOperationReferences() override;
  void RefreshOperationsRecursively(int32_t operations, int32_t setups) override;
  void Recalculate(int32_t flag) override;
  bool ApplyTemplate(const CString& path, bool keepValues) override;
  CString GetRequestedTemplatePath() override { return m_requestedTemplatePath; }
  CString GetMiniTemplatePath() override { return m_miniTemplatePath; }
  std::list<CString> GetTemplatePaths() override;
  bool GetTemplateCurrencyInfo(CString& currency, int32_t& units, bool& showDetails) override;
  // The open template's currency code, else the one of the copy the document carries (opened for the
  // moment); false when neither can be read.
  bool GetTemplateCurrencyCode(CString& code);
  // The assembly's report file (its report options' folder and name) exists.
  bool ReportFileExists();

  // ---- CostEntityInterface ----
  bool IsReadyForCosting(IUnknown* = nullptr) override { return false; }
  double GetTotalCost(bool calculated, CString* currency) override;
  double GetMaterialCost() override { return m_materialCost; }
  double GetManufacturingCost() override { return m_manufacturingCost; }
  double GetMarkUpCost() override { return m_markUpApplied ? m_markUpCost : 0.0; }
  double GetMarkUpPercent() override;
  int32_t GetTotalQuantity() override { return m_totalQuantity; }
  int32_t GetLotSize() override { return m_lotSize; }
  int32_t GetMarkUpType() override { return m_markUpType; }
  bool IsMarkUpApplied() override { return m_markUpApplied; }
  void SetTotalQuantity(int32_t quantity) override { m_totalQuantity = quantity; }
  void SetLotSize(int32_t lotSize) override { m_lotSize = lotSize; }
  void SetMarkUpPercent(double value) override;
  void SetMarkUpApplied(bool applied) override { m_markUpApplied = applied; }
  void SetMarkUpType(int32_t type) override { m_markUpType = type; }
  void Recalculate(bool) override { Recalculate(int32_t{1}); }
  void ComputeCosts(bool refreshOperations = true, bool refreshSetups = true) override;
  void ClearCostingData(unsigned) override {}
  CString* GetCostText(CString* out) override;
  ModelInterface* GetModel() override;
  PartInterface* GetPartDocument() override { return nullptr; }
  double GetStockWeight(bool documentUnits, double* weight) override { return GetWeight(documentUnits, weight); }
  std::shared_ptr<TemplateInterface> GetTemplate() override;
  double ToTemplateLength(double) override { return -1.0; }
  double ToTemplateArea(double) override { return -1.0; }
  double FromTemplateLength(double) override { return -1.0; }
  double ToTemplateVolume(double) override { return -1.0; }
  int32_t GetTemplateUnits() override;
  double GetMoldCost() override { return 0.0; }

  // ---- the record ----
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  // Read completely into locals first: a record cut short, an unknown kind or a bad embedded template ends
  // with mvuStreamReader::mvuReadError and changes nothing here.
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // ---- outside the interface ----
  // Releases the host objects of every wrapper and empties the weld and assembly features. Custom
  // operations stay owned and counted.
  void Clear();
  double GetOperationsCost() override { return m_operationsCost; }
  double GetLastShownTotal() const { return m_lastShownTotal; }
  void SetLastShownTotal(double total) { m_lastShownTotal = total; }
  std::shared_ptr<WeldmentTemplateInterface> GetCostingTemplate() const { return m_costingTemplate; }
  CString GetCostingTemplatePath() override { return m_templatePath; }
  std::list<CustomOperationInterface*>& GetCustomOperations() { return m_customOperations; }
  // Takes ownership. Kind 6 (body operation) and kind 0 (part operation) are refused: a stored kind 0 is
  // read back as a component operation (kind 8) and nothing reads a kind 6 in an assembly.
  bool AddCustomOperation(CustomOperationInterface* operation) override;
  // ---- custom operations: AssemblyOperationsHelper does the work ----
  bool RemoveCustomOperation(CustomOperationInterface* operation) override {
    return AssemblyOperationsHelper(*this).RemoveOperation(operation);
  }
  std::list<CustomOperationInterface*>* GetCustomOperationList() override { return &m_customOperations; }
  void EditCustomOperation(const CString& name, const CString& newName, double cost, double setupCost,
                           int32_t distribution) override {
    AssemblyOperationsHelper(*this).EditOperations(name, newName, cost, setupCost, distribution);
  }
  void GetWeldSetupCosts(std::list<mvcSetupCostInterface*>& setups) override { GetDistinctWeldSetups(setups); }
  void GetCustomOperationSetups(std::list<mvcSetupCostInterface*>& setups) override {
    AssemblyOperationsHelper(*this).CollectOperationSetups(setups);
  }
  void SplitCustomOperations(std::list<CustomOperationInterface*>& componentOperations,
                             std::list<CustomOperationInterface*>& assemblyOperations) override {
    AssemblyOperationsHelper(*this).SplitOperations(componentOperations, assemblyOperations);
  }
  CString MakeNumberedName(const CString& name) { return AssemblyOperationsHelper(*this).MakeNumberedName(name); }
  const std::vector<SavedPurchasedPart>& GetSavedPurchasedParts() const { return m_savedPurchasedParts; }
  const std::vector<SavedCostedPart>& GetSavedCostedParts() const { return m_savedCostedParts; }
  const std::vector<SavedPurchasedSubAssembly>& GetSavedPurchasedSubAssemblies() const {
    return m_savedPurchasedSubAssemblies;
  }
  const std::vector<SavedCostedSubAssembly>& GetSavedCostedSubAssemblies() const { return m_savedCostedSubAssemblies; }
  const std::map<CString, bool>& GetSavedExcludedFlags() const { return m_savedExcludedFlags; }
  std::vector<ModelInterface*>& GetComponentsToRecost() { return m_componentsToRecost; }
  const ComponentDocumentList& GetRemovedParts() const { return m_removedParts; }
  const SubAssemblyList& GetRemovedSubAssemblies() const { return m_removedSubAssemblies; }

  // ---- the roll-up ----
  void RefreshOperations(bool operations, bool setups);
  // Recomputed for a parent that does not roll up by level: parts and sub-assemblies only.
  void ComputeCostsFlat();
  // Recomputed for a parent that rolls up by level, as its component `sub`.
  void ComputeCostsAsComponent(AssemblyInterface* sub, bool addOwnOperations, bool ignoreOverrides);
  void SumComponentCostsFlat();
  void SumComponentCostsByLevel();
  double GetManufacturedComponentsCost() const { return m_manufacturedComponentsCost; }
  double GetCalculatedShare() override { return m_manufacturedComponentsCost; }
  double GetPurchasedShare() override { return m_purchasedComponentsCost; }
  double GetPartshelfShare() override { return m_partshelfPartsCost; }
  double GetComparisonTotal() override { return GetPreviousAnnouncedTotal(); }
  double GetPurchasedComponentsCost() const { return m_purchasedComponentsCost; }
  double GetPartshelfPartsCost() const { return m_partshelfPartsCost; }
  double GetMarkUpCostRaw() const { return m_markUpCost; }
  // The cost per assembly with the setups spread over another quantity; nothing stored changes.
  double GetTotalCostForQuantity(int32_t quantity) override;
  CostEntityInterface* AsCostEntity() override { return this; }
  // The summed stock weight of the distinct parts by instance; their summed mass through `weight`.
  double GetWeight(bool documentUnits, double* weight);
  double GetLastRecalculatedTotal() const { return m_lastRecalculatedTotal; }
  CString GetCostTimeStamp() override { return m_costTimeStamp; }
  // True when the referenced sheet-metal or machining template changed.
  bool SetCostingTemplate(const CString& path, bool quiet) override;

  // ---- cost sources ----
  void RefreshPartComponentCosts();
  void RefreshSubAssemblyComponentCosts();
  double PropertyCostOf(ModelInterface* component);
  double PartPropertyCostOf(PartInterface* part);
  double PurchasedTableCostOf(ModelInterface* component);
  // Rows of purchased-components tables read so far (a refresh reads the table once).
  uint64_t GetPurchasedRowsRead() const { return m_purchasedRowsRead; }

  // ---- component lists ----
  void CollectPartsForCosting(AssemblyInterface* model, std::vector<ModelInterface*>& out);
  void SplitDistinctPartsByCostState(ComponentDocumentList& costed, ComponentDocumentList& purchased,
                                     ComponentDocumentList& partshelf);
  // Takes the part out of the distinct parts; another instance of it takes over its cost and count.
  void RemovePartComponent(ModelInterface* part);

  // ---- component wrappers ----
  void CreateComponents(const std::vector<AssemblyComponentRecord>& parts,
                        const std::vector<AssemblySubAssemblyRecord>& subAssemblies) override;
  AssemblyInterface* GetOwnerAssembly() override { return m_ownerDocument; }
  std::shared_ptr<WeldmentTemplateInterface> GetTemplatePointer() override { return m_costingTemplate; }
  void ApplyTemplateToComponents(const CString& path, bool keepValues) override {
    PropagateCostingTemplate(path, keepValues);
  }
  bool IsAssemblyTemplateValid() override { return m_templateAccepted && m_costingTemplate != nullptr; }
  void SynchronizeComponents(const std::vector<AssemblyComponentRecord>& parts,
                             const std::vector<AssemblySubAssemblyRecord>& subAssemblies);
  void RemoveMissingComponents(const std::vector<AssemblyComponentRecord>& parts,
                               const std::vector<AssemblySubAssemblyRecord>& subAssemblies);
  void AddNewComponents(const std::vector<AssemblyComponentRecord>& parts,
                        const std::vector<AssemblySubAssemblyRecord>& subAssemblies);
  void DropClosingDocument(ModelDocInterface* sink);
  void PrepareComponentsForRecost(bool full, bool saved);
  void ValidateOperations(bool);

  // ---- renames ----
  void RenamePartKeys(IUnknown* hostObject, const CString& oldKey, const CString& newKey);
  void RenameSubAssemblyTexts(IUnknown* hostObject, const CString& oldName, const CString& newName);
  void RenameChildComponents(Morvhost::IFeature* feature, const CString& oldKey, const CString& newKey);

  // ---- cost sources ----
  void RestoreSavedPartCost(ModelInterface* part);
  void RestoreSavedSubAssemblyCost(AssemblyInterface* assembly);
  // The price of the row of this configuration's template whose component and configuration match the
  // part's key (any case): costing mode 1 and that price with source 3. Nothing without a match.
  void ApplyPurchasedTablePrice(PartInterface* part);
  std::vector<CString> GetCostPropertyNames();

  // ---- what the assembly's full recompute asks of its configuration ----
  // A component part costed from its own saved data whose template file is gone makes this configuration
  // open its requested template again; every sub-assembly of the current assembly takes that assembly's
  // requested template (one costed from its saved data keeps its own).
  void ReapplyCostingTemplate();
  // Every sub-assembly wrapper of the current assembly, at every level, refreshes its weld features.
  void RefreshSubAssemblyWeldFeatures();

  // ---- weld beads and the component lists the configuration keeps wrappers in ----
  // Appends the weld setups of its weld features, each shared setup once.
  void GetDistinctWeldSetups(std::list<mvcSetupCostInterface*>& setups);
  // The wrapper whose host component is named `name` comes out of `pending` and is forgotten here; one
  // whose document is its own again is re-attached to it. It goes to `target` while its component is not
  // suppressed, else back to `pending`, so that it always has an owner. False when none is named so.
  bool TakePendingPart(const CString& name, ComponentDocumentList& pending, ComponentDocumentList& target);
  bool TakePendingAssembly(const CString& name, SubAssemblyList& pending, SubAssemblyList& target);
  // Takes the wrapper out of every list and count of this configuration; the caller owns it afterwards.
  void ForgetComponent(ModelInterface* component);

  // ---- the multibody template chosen, converted to, handed down and copied ----
  // Cleared when the chosen template was too new to be used.
  bool IsTemplateAccepted() const { return m_templateAccepted; }
  // Opens the file as the template without messages, conversions or copies; false when it is not there.
  bool SetTemplateQuietly(const CString& path);
  // Every part and sub-assembly of every level whose costing mode is not 2 takes the template.
  void PropagateCostingTemplate(const CString& path, bool flag);
  // The template's units, decimal separator and currency become the engine's.
  void ApplyTemplateNumberFormat();
  // The default template, quantity and lot size of a new configuration.
  void ApplyCostingDefaults();
  // The parts and sub-assemblies of every level below this configuration, from its own wrappers.
  void CollectComponentsOfEveryLevel(ComponentDocumentList& parts, SubAssemblyList* subAssemblies);
  // The template copies' way back: the copy now in use.
  void UseCopiedTemplate(std::shared_ptr<WeldmentTemplateInterface> opened, const CString& path);
  bool HasCostingTemplate() const { return m_costingTemplate != nullptr; }

 private:
  static PartWrapperFactory& PartMaker();
  static PartshelfQuery& PartshelfAnswer();
  static SubAssemblyWrapperFactory& SubAssemblyMaker();
  void QueuePendingComponents();
  void CreatePartWrapper(ModelDocInterface* sink, const AssemblyComponentRecord& record, bool fromSaved);
  void CreateSubAssemblyWrapper(ModelDocInterface* sink, const AssemblySubAssemblyRecord& record);
  // Puts a wrapper whose document closed among the removed ones, or destroys it.
  void SetAsidePart(ModelInterface* part);
  void DestroyPart(ModelInterface* part, bool removeFromRollUp);
  void ReadTemplatePathOnRead();
  void WriteSavedComponentCosts(mvuStreamWriter& writer, bool subAssemblies);
  double CustomOperationSetupsCost() const;
  void ZeroRollUp();
  void FormShareSum();
  // A purchased configuration takes its entered, property or table price as its total; false without one.
  bool TakePurchasedTotal(AssemblyInterface* document);
  void AddConfigurationShares(ConfigInterface* configuration);
  // A part configuration's figures as the roll-up adds them. `rest` is what the part's total holds besides
  // the shares (its setups, mold costs and its bodies' own markups, less its operations, which the total
  // leaves out), worked out once when the figures are read.
  struct ConfigurationShares {
    double material = 0, manufacturing = 0, markUp = 0, operations = 0, entered = 0, overridden = 0, rest = 0;
  };
  ConfigurationShares ReadShares(ConfigInterface* configuration);
  // The part counts in the assembly exactly what it costs: its shares, and its rest to the total.
  void AddShares(const ConfigurationShares& shares) {
    m_materialCost += shares.material;
    m_manufacturingCost += shares.manufacturing;
    m_markUpCost += shares.markUp;
    m_operationsCost += shares.operations;
    m_enteredUnitCostsSum += shares.entered;
    m_overriddenTotalsSum += shares.overridden;
    m_totalCost += shares.rest;
  }
  // What a pass over the wrappers read of each part configuration, read once per configuration.
  struct PartFigures {
    ConfigInterface* configuration = nullptr;
    bool overridden = false;
    double totalOverride = 0;
    ConfigurationShares shares;
    bool bodyValueRead = false;
    double bodyValue = 0;
  };
  // Sized once a pass by the distinct parts: a pass allocates nothing per part configuration.
  using PassFigures = mrv::PointerSlotTable<ConfigInterface, PartFigures>;
  // What a pass read of a part wrapper standing for the instances of its part, with the figures it added.
  struct KeptRepresentative {
    int32_t mode = 0;
    bool partshelf = false;
    PartFigures figures;
  };
  using PassRepresentatives = mrv::PointerSlotTable<ModelInterface, KeptRepresentative>;
  // Kept in the pass's table, or without one (no part met twice) read afresh into `single`. A pass asks
  // for every instance: the kept figures are found in place, only a configuration not yet met is read.
  PartFigures& FiguresOf(ConfigInterface* configuration, PassFigures* figures, PartFigures& single) {
    if (figures)
      if (PartFigures* kept = figures->Find(configuration)) return *kept;
    return ReadFigures(configuration, figures, single);
  }
  PartFigures& ReadFigures(ConfigInterface* configuration, PassFigures* figures, PartFigures& single);
  void ReadFiguresInto(PartFigures& read, ConfigInterface* configuration);
  // What a purchased representative (costing mode other than 0 and 2) adds to the total.
  void AddPurchasedPartCost(AssemblyInterface* current, ModelInterface* representative, bool partshelf,
                            uint32_t processPartshelf);
  // What a representative marked as a repeated instance adds: the figures of its part's first instance.
  void AddMarkedRepresentativeCost(AssemblyInterface* current, ModelInterface* representative);
  // FindPartOf for a wrapper that is a part: the part its look-up memo names while the memo is current,
  // else the look-up, which makes the memo. The roll-up asks for every instance and nearly always finds the
  // memo current.
  ModelInterface* FindPartOfPart(ModelInterface* part) {
    const ModelInterface::PartLookupMemo& memo = part->m_partLookupMemo;
    if (!m_distinctParts.empty() && memo.partsStamp == m_partsStamp &&
        memo.keysStamp == ModelInterface::ComponentKeysStamp())
      return memo.found;
    return LookUpPartOfPart(part);
  }
  ModelInterface* LookUpPartOfPart(ModelInterface* part);
  void AddPartCostsAndBodyValues();
  void AddSubAssemblyCosts();
  void StartComponentSums();
  void AddPartShare(ModelInterface* part, double count, bool partshelfAsPurchased, uint32_t processPartshelf);
  // The distinct parts by their key folded to lower case, so that the roll-up finds a part's first
  // instance without a walk over the list; rebuilt when stale, when a lookup misses or when it finds a key that changed.
  void RebuildDistinctIndex();
  // Marks the index stale and moves the stamp the look-up memos were made in: called on every change of
  // the distinct parts (only the configuration's own members change them).
  void DistinctPartsChanged();
  // The current assembly's purchased-components table by folded key, read once for a whole refresh.
  struct PurchasedPriceTable {
    double missing = 0.0;  // the answer without assembly, configuration, template or rows
    bool ready = false;
    std::unordered_map<std::u16string, double, FoldedKeyHash, FoldedKeyEqual> prices;
  };
  // Kept between refreshes and read again only when the template or its content stamp changed.
  const PurchasedPriceTable& ReadPurchasedPrices();
  double LookUpPurchasedPrice(const PurchasedPriceTable& table, ModelInterface* component) {
    return table.ready ? LookUpListedPrice(table, component) : table.missing;
  }
  double LookUpListedPrice(const PurchasedPriceTable& table, ModelInterface* component);

  int32_t m_configurationId;
  CString m_name;
  ComponentDocumentList m_partComponents;
  SubAssemblyList m_subAssemblyComponents;
  ComponentDocumentList m_distinctParts;
  ComponentDocumentList m_topLevelParts;
  SubAssemblyList m_topLevelSubAssemblies;
  // The first instance of each key and, after a refresh of the lists, the number of its instances.
  struct DistinctEntry {
    ModelInterface* part;
    uint32_t count;
  };
  std::unordered_map<std::u16string, DistinctEntry, FoldedKeyHash, FoldedKeyEqual> m_distinctIndex;
  // Reused for the keys the look-ups read, so that a look-up allocates nothing.
  CString m_keyScratch;
  // Set whenever an entry leaves the distinct parts: the index may then name a destroyed wrapper.
  bool m_distinctIndexStale = false;
  // Whether the last refresh of the lists met a part a second time. Only a hint for the roll-up, which keeps
  // each part configuration's figures for its other instances when it is set; unset, a part added since is
  // read once per instance, to the same figures.
  bool m_partsRepeat = true;
  // Unique among all configurations, so that a memo made for another configuration is never taken.
  static uint64_t NextPartsStamp();
  uint64_t m_partsStamp = NextPartsStamp();
  CString m_lookupKey;
  const PurchasedPriceTable* m_refreshPrices = nullptr;
  // The cost property names, read once for a whole refresh of the components' prices.
  const std::vector<CString>* m_refreshPropertyNames = nullptr;
  uint64_t m_purchasedRowsRead = 0;
  PurchasedPriceTable m_keptPrices;
  // Expired, or another template, when the kept table was not read from the current one.
  std::weak_ptr<WeldmentTemplateInterface> m_keptPricesSource;
  TemplateContentStamp m_keptPricesStamp;
  std::unordered_map<ModelInterface*, uint32_t> m_partInstanceCounts;
  std::unordered_map<ModelInterface*, uint32_t> m_topLevelPartCounts;
  std::map<AssemblyInterface*, uint32_t> m_subAssemblyCounts;
  AssemblyInterface* m_ownerDocument;
  std::shared_ptr<WeldmentTemplateInterface> m_costingTemplate;
  CString m_templatePath;
  bool m_templateAccepted = false;
  CString m_miniTemplatePath;
  CString m_machiningTemplatePath;
  CString m_sheetMetalTemplatePath;
  double m_purchasedComponentsCost = 0.0;
  double m_partshelfPartsCost = 0.0;
  double m_manufacturedComponentsCost = 0.0;
  double m_totalCost = 0.0;
  double m_materialCost = 0.0;
  double m_manufacturingCost = 0.0;
  double m_markUpCost = 0.0;
  double m_operationsCost = 0.0;
  double m_overriddenTotalsSum = 0.0;
  double m_enteredUnitCostsSum = 0.0;
  int32_t m_totalQuantity = 1;
  int32_t m_lotSize = 1;
  double m_markUpPercent = 0.0;
  double m_markUpValue = 0.0;
  bool m_markUpApplied = false;
  int32_t m_markUpType = 0;
  double m_lastShownTotal = 0.0;
  double m_lastRecalculatedTotal = 0.0;
  double m_propertyCost = -1.0;
  double m_enteredCost = -1.0;
  double m_purchasedTableCost = -1.0;
  double m_savedTotal = 0.0;
  double m_bodyValueSum = 0.0;
  CString m_requestedTemplatePath;
  mvuIDGenerator m_operationNames{true};
  mvuIDGenerator m_weldNames{true};
  std::unique_ptr<FeatureCounter> m_featureCounter;
  CString m_costTimeStamp;
  std::vector<ModelInterface*> m_componentsToRecost;
  std::vector<CString> m_pendingComponentNames;
  ComponentDocumentList m_removedParts;
  SubAssemblyList m_removedSubAssemblies;
  std::list<WeldFeatureInterface*> m_weldFeatures;
  AssemblyFeatureList m_assemblyFeatures;
  std::list<CustomOperationInterface*> m_customOperations;
  std::vector<SavedPurchasedPart> m_savedPurchasedParts;
  std::vector<SavedCostedPart> m_savedCostedParts;
  std::vector<SavedPurchasedSubAssembly> m_savedPurchasedSubAssemblies;
  std::vector<SavedCostedSubAssembly> m_savedCostedSubAssemblies;
  std::map<CString, bool> m_savedExcludedFlags;
};

// ---- component lists: the configuration's wrappers sorted, matched and let go ----
// The setup costs of every setup of every operation; 0 for none.
double SumOperationSetupCosts(const std::list<CustomOperationInterface*>& operations);
// A wrapper whose component is suppressed or lightweight (states 0, 1, 4) drops its costing state and goes
// to `kept`: true. Otherwise nothing changes and the caller still owns it: false.
bool KeepLoadedComponent(ModelInterface* component, ComponentDocumentList& kept);
// Deletes every wrapper of the list, which is left empty; with a document, its current configuration
// forgets each one first.
void DestroyComponentWrappers(ComponentDocumentList& components, AssemblyInterface* document);
// The first wrapper whose host component is named `name` (any case); with `shortNames` only the part after
// the last "/" counts. An empty name finds none.
ModelInterface* FindComponentByName(const ComponentDocumentList& components, const CString& name, bool shortNames);
// Wrappers not yet matched by name and not costed by their own values (mode 1): those whose template is
// missing to `missing`, the others to `present`.
void SplitComponents(const ComponentDocumentList& components, ComponentDocumentList& missing,
                     ComponentDocumentList& present);
// The first wrapper matched by name whose document name equals the wrapper's, any case.
ModelInterface* FindMatchingComponent(const ComponentDocumentList& components, ModelInterface* component);
// The id is not 0 and is the one the host object answers as a host feature.
bool IsSameHostFeatureId(long featureId, IUnknown* hostObject);
template <class Entity>
bool IsSameHostFeature(Entity* entity, IUnknown* hostObject) {
  return entity && IsSameHostFeatureId(static_cast<long>(entity->GetHostFeatureId()), hostObject);
}

// The hook by which the assembly wrapper makes the costing data of one of its configurations.
std::unique_ptr<AssemblyConfigInterface> CreateAssemblyConfigurationData(int32_t configurationId,
                                                                         AssemblyInterface* ownerDocument);

}  // namespace Weldment
