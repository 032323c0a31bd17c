// The costing data of one configuration of a host part: one costed body per solid host body (made by the
// body factory), the active body, the multibody template, the configuration's own custom operations, setups
// and weld features, quantities and markup, and the totals summed over all of it. The part's configuration
// manager owns one per host configuration and keeps it in the document's costing stream.
//
// Every body, setup, weld feature and custom operation here was made by the factory of its family and goes
// back through it, never through a plain delete.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"
#include "mvuIDGenerator.h"
#include "mvuPersistentID.h"
#include "mvuSerializableInterface.h"

namespace Weldment {

class ConfigurationOperationsHelper;
class PartInterface;
class SheetMetalTemplateInterface;
class MachiningTemplateInterface;

using HostBodyList = std::vector<CComPtr<Morvhost::IBody>>;

// Through the destroy function registered under the body's class kind (a body costed by a user-entered
// cost too); false for null or a kind without a registration.
bool DestroyBody(BodyInterface* body);

template <class Iterator>
void DestroyBodies(Iterator first, Iterator last) {
  for (; first != last; ++first) DestroyBody(*first);
}

// Some body is not excluded, has a costing kind, or is ready for costing; false for none.
template <class Iterator>
bool HasCostableBody(Iterator first, Iterator last) {
  for (; first != last; ++first) {
    BodyInterface* body = *first;
    if (!body->IsExcluded() || body->GetBodyType() != -1 || body->IsReadyForCosting()) return true;
  }
  return false;
}

class ConfigurationData : public ConfigInterface, public mvuSerializableInterface {
 public:
  // With a model, a multibody part or an assembly component without costing data gets the default
  // multibody template and quantities; the body list stays empty until SynchroniseBodies.
  ConfigurationData(int32_t id, PartInterface* model);
  // A deep copy under another id: owned objects are made again through their factories.
  ConfigurationData(const ConfigurationData& source, PartInterface* model, int32_t id);
  // The plain members only, with the source's id.
  ConfigurationData(const ConfigurationData& source, PartInterface* model);
  ConfigurationData& operator=(const ConfigurationData&) = delete;
  ~ConfigurationData() override;

  // ---- CostEntityInterface ----
  bool IsReadyForCosting(IUnknown* hostObject = nullptr) override;
  double GetTotalCost(bool calculated, CString* currencyCode) override;
  double GetMaterialCost() override { return m_materialCost; }
  double GetManufacturingCost() override { return m_manufacturingCost; }
  double GetMarkUpCost() override { return m_markupApplied ? m_markupCost : 0.0; }
  // The markup the total holds: the configuration's own when it applies one, else the sum of its bodies'
  // markups, which GetMarkUpCost leaves out.
  double GetMarkUpInTotal() const { return m_markupCost; }
  double GetMarkUpInTotal() override { return m_markupCost; }
  double GetMarkUpPercent() override;
  int32_t GetTotalQuantity() override { return m_totalQuantity; }
  int32_t GetLotSize() override { return m_lotSize; }
  int32_t GetMarkUpType() override { return m_markupType; }
  bool IsMarkUpApplied() override { return m_markupApplied; }
  void SetTotalQuantity(int32_t quantity) override { m_totalQuantity = quantity; }
  void SetLotSize(int32_t lotSize) override { m_lotSize = lotSize; }
  void SetMarkUpPercent(double value) override;
  void SetMarkUpApplied(bool applied) override { m_markupApplied = applied; }
  void SetMarkUpType(int32_t type) override { m_markupType = type; }
  void Recalculate(bool recordTotals) override;
  void ComputeCosts(bool refreshOperations = true, bool refreshSetups = true) override;
  void ClearCostingData(unsigned flags) override;
  CString* GetCostText(CString* out) override;
  ModelInterface* GetModel() override;
  PartInterface* GetPartDocument() override { return m_model; }
  double GetStockWeight(bool documentUnits, double* finishedWeight) override;
  std::shared_ptr<TemplateInterface> GetTemplate() override;
  double ToTemplateLength(double metres) override;
  double ToTemplateArea(double squareMetres) override;
  double FromTemplateLength(double value) override;
  double ToTemplateVolume(double cubicMetres) override;
  int32_t GetTemplateUnits() override;
  double GetMoldCost() override { return m_moldCost; }

  // ---- ConfigInterface ----
  void WriteBodySummary(mvuStreamWriter& writer) override;
  void ReadBodySummary(mvuStreamReader& reader) override;
  BodyInterface* FindBodyByName(CString name) override;
  int32_t GetId() override { return m_id; }
  BodyInterface* GetActiveBody() override { return m_activeBody; }
  BodyList& GetBodies() override { return m_bodies; }
  WeldFeatureList& GetWeldFeatures() override { return m_weldFeatures; }
  void Reset() override;
  void ApplyTemplateNumberFormat() override;
  bool ApplyTemplate(CString path, bool forceBodies, bool extract) override;
  std::shared_ptr<WeldmentTemplateInterface> GetWeldmentTemplate() override { return m_weldmentTemplate; }
  double GetCustomOperationsCost() override;
  void AddCustomOperation(CustomOperationInterface* operation) override;
  void RemoveCustomOperation(CustomOperationInterface* operation) override;
  CustomOperations& GetCustomOperations() override { return m_customOperations; }
  int32_t CountCustomOperationsNamed(CString name) override;
  void EditCustomOperation(CString oldName, CString newName, double cost, double setupCost,
                           int32_t setupDistribution) override;
  void RefreshSubTemplates(int32_t value) override;
  void AddTemplateSetup(int32_t setupId) override;
  void RemoveSetup(mvcSetupCostInterface* setup) override;
  void GetTemplateSetups(SetupCostList& out) override;
  void GetTemplateDefinedSetups(SetupCostList& out) override;
  void CollectCustomOperationSetups(SetupCostList& out) override;
  mvcSetupCostInterface* AddLocalSetup() override;
  void GetLocalSetups(SetupCostList& out) override;
  void RemoveLocalSetup(mvcSetupCostInterface* setup) override;
  void SetPreviousTotal(double total) override { m_previousTotal = total; }
  double GetPreviousTotal() override { return m_previousTotal; }
  double GetLastTotal() override { return m_lastTotal; }
  void SetLastTotal(double total) override { m_lastTotal = total; }
  bool MultibodyReportExists() override;
  Gdiplus::Bitmap* GetPicture() override { return m_picture; }
  bool IsTemplateChangedOnDisk() override;
  void UpdateBodies() override;
  bool IsTemplateAccepted() override { return m_templateAccepted; }
  CString GetTemplatePath() override { return m_templatePath; }
  int32_t GetBodyCount() override;
  bool HasCost() override { return m_totalCost > 0; }
  BodyInterface* ChangeBodyType(BodyInterface* body, int32_t kind) override;
  BodyInterface* ReplaceBodyOfHostBody(Morvhost::IBody* hostBody, int32_t kind) override;
  void SetMarker(bool marker) override { m_marker = marker; }
  bool GetMarker() override { return m_marker; }
  CString GetCostingTimeText() override { return m_costingTimeText; }
  void CollectWeldSetups(SetupCostList& setups) override;
  bool IsBodyIncluded(BodyInterface* body) override;
  double GetOperationsCost() override { return m_operationsCost; }
  void SetCostOverride(double value, int32_t kind) override;
  double GetCostOverride(int32_t* kind) override;
  bool HasCostOverride() override { return m_costOverride > 0; }
  void SetTotalCostOverride(double value) override { m_totalCostOverride = value; }
  double GetTotalCostOverride() override { return m_totalCostOverride; }
  bool HasTotalCostOverride() override { return m_totalCostOverride > -1; }
  void SetComponentCostOverride(double value) override { m_componentCostOverride = value; }
  double GetComponentCostOverride() override { return m_componentCostOverride; }
  bool HasComponentCostOverride() override { return m_componentCostOverride > -1; }
  bool HasKind3CostOverride() override { return m_kind3CostOverride > 0; }
  double GetSavedTotal(CString* currencyCode) override;
  double GetKind2CostOverride() override { return m_kind2CostOverride; }
  CString& GetWorkingTemplatePath() override { return m_workingTemplatePath; }
  CString GetStoredTemplatePath() override { return m_storedTemplatePath; }
  double GetImportedCost() override;
  double GetCustomCostSum() override;
  double GetEnteredUnitCostsSum() override;
  double GetOverriddenTotalsSum() override;
  double GetBodyValueSum() override;
  bool ExtractTemplatesTo(CString folder) override;
  double TakeTotalSnapshot() override;
  void RefreshBodies() override;
  double GetCustomBodiesCost() override { return m_customBodiesCost; }
  // The total is material, manufacturing, markup, mold and this: the setups and the bodies given a cost.
  double GetConfigurationCost() override {
    return m_totalCost - m_materialCost - m_manufacturingCost - m_markupCost - m_moldCost;
  }
  void RemeasureCustomOperations() override;
  void DestroyCustomOperations() override;
  double GetTotalCostForQuantity(int32_t quantity) override;

  // ---- the record (stored form of the configuration) ----
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  void ReadBodySummaryVersion6(mvuStreamReader& reader);
  double ReadLegacyMachiningRecord(mvuStreamReader& reader);
  double ReadLegacySheetMetalRecord(mvuStreamReader& reader);
  CString& GetBodySummaryText(CString& out, mvuStreamReader& reader, CString bodyName,
                              Morvhost::IModelDocument* hostDocument, int32_t kind);
  void ExtractTemplates(CString folder);
  // The multibody template of the current configuration of the project's active assembly; empty when there
  // is none.
  MRV_EXPORT static std::shared_ptr<WeldmentTemplateInterface> GetAssemblyWeldmentTemplate();
  void ExportBodyTemplate(BodyInterface* body, CString folder, bool componentWithFolder);
  std::list<BodyInterface*> CollectBodiesWithMissingTemplate();
  void ReadWeldFeatures(mvuStreamReader& reader);

  // ---- bodies ----
  BodyInterface* AddBodyForHostBody(Morvhost::IBody* hostBody, int32_t kind = -1);
  void SynchroniseBodies(const HostBodyList& hostBodies);
  bool RemoveBody(BodyInterface* body);
  void SetActiveBody(BodyInterface* body);
  void RefreshBodyNameFilter(IUnknown* hostObject);
  void CopyBodySettingsFrom(const ConfigurationData& other);
  void ResetBodyFlags();
  const std::vector<BodyInterface*>& GetReplacedBodies() const { return m_replacedBodies; }
  // How many same-object questions the host was asked so far (for measuring the synchronisation).
  long SameObjectQueries() const { return m_sameObjectQueries; }

  // ---- costs ----
  void RebuildTemplateDefinedSetups();
  // The host weld features the document's weld pass collected: (kind, host feature id).
  struct WeldRecord {
    int32_t kind;
    long hostFeatureId;
  };
  void SynchroniseWeldFeatures(const std::vector<WeldRecord>& records);

  // ---- multibody template ----
  void ApplyDefaultTemplate();
  void ResolveTemplateOnRead(int32_t version);
  bool GetCurrencyCode(CString& code);
  void ApplySubTemplateToBody(BodyInterface* body, const CString& oldPath, const CString& newPath, bool force);
  // A path taken from a document is opened or watched only when it names a template file inside the
  // configured template folders (the bridge's template folders and the data folder's templates).
  static bool IsInTemplateFolders(const CString& path);

  CString MakeUniqueName(CString name);
  // ---- custom operations of the configuration itself ----
  // Nothing for null; the assembly operation deletes itself, every other kind goes back to its factory.
  static void DestroyCustomOperation(CustomOperationInterface* operation);
  // No operation has both that template row and that kind (true once the operations helper is gone).
  bool IsTemplateRowUnused(int32_t rowId, int32_t kind);
  // The operations brought in step with the multibody template's rows; the document asks for it after a
  // template change.
  void SyncCustomOperationsWithTemplate();
  // Numbers the display texts of automatic operations whose row changed its kind.
  mvuIDGenerator& GetOperationNames() { return m_operationNames; }
  ConfigurationOperationsHelper* GetOperationsHelper() { return m_operationsHelper.get(); }
  void SetRecalculationSuspended(bool suspended) { m_recalculationSuspended = suspended; }
  bool IsRecalculationSuspended() const { return m_recalculationSuspended; }

 private:

  // The steady state of SynchroniseWeldFeatures; false, with nothing done, when the features are not
  // the listed beads one each in the listed order.
  bool RefreshListedWeldFeatures(const std::vector<WeldRecord>& records);
  void CopyPlainMembers(const ConfigurationData& source);
  void CopyOwnedObjects(const ConfigurationData& source);
  void DestroySetups();
  void AggregateBodyCosts();
  void AggregateCustomBodies();
  void MarkUnsoundBodies();
  // `app` is the host application when the caller has it already (a pass asks once, not per query).
  bool IsSameHostObject(IUnknown* first, IUnknown* second, Morvhost::IMorvApp* app = nullptr);
  CComPtr<Morvhost::IMorvApp> HostApplication();
  void DestroyBodyList(std::list<BodyInterface*>& bodies);
  void UpdateBodyLoop(bool clearFirst);
  CString SubTemplatePath(bool machining);

  int32_t m_id;
  PartInterface* m_model;  // not owned; null for a configuration read from stored bytes only
  BodyList m_bodies;
  std::shared_ptr<WeldmentTemplateInterface> m_weldmentTemplate;
  BodyInterface* m_activeBody = nullptr;  // one of m_bodies or null
  CustomOperations m_customOperations;
  WeldFeatureList m_weldFeatures;
  Gdiplus::Bitmap* m_picture = nullptr;  // owned
  double m_totalCost = 0.0;
  double m_customBodiesCost = 0.0;
  double m_materialCost = 0.0;
  double m_manufacturingCost = 0.0;
  double m_markupCost = 0.0;
  double m_moldCost = 0.0;
  double m_costOverride = 0.0;
  double m_kind3CostOverride = 0.0;
  double m_componentCostOverride = -1.0;
  double m_totalCostOverride = -1.0;
  double m_kind2CostOverride = -1.0;  // not stored
  double m_operationsCost = 0.0;
  int32_t m_totalQuantity = 100;
  int32_t m_lotSize = 100;
  double m_markupValue0 = 0.0;
  double m_markupValue1 = 0.0;
  bool m_markupApplied = false;
  bool m_activeBodyPreviewShown = true;
  int32_t m_markupType = 0;
  int32_t m_costOverrideKind = -1;  // not stored
  double m_previousTotal = 0.0;
  double m_lastTotal = 0.0;
  double m_savedTotal = 0.0;
  CString m_machiningTemplatePath;
  CString m_sheetMetalTemplatePath;
  mvuIDGenerator m_setupNames{true};
  SetupCostList m_templateSetups;
  SetupCostList m_templateDefinedSetups;
  SetupCostList m_localSetups;
  CString m_workingTemplatePath;
  mvuIDGenerator m_operationNames{true};
  CString m_storedTemplatePath;
  CString m_templatePath;
  bool m_templateAccepted = false;
  int32_t m_summaryBodyCount = -1;
  bool m_marker = false;  // not stored
  std::vector<BodyInterface*> m_replacedBodies;  // owned; alive until Reset
  CString m_costingTimeText;
  std::map<CString, int> m_bodyNameFilter;
  bool m_recalculationSuspended = false;
  std::unique_ptr<ConfigurationOperationsHelper> m_operationsHelper;
  long m_sameObjectQueries = 0;  // not stored
  std::vector<long> m_weldIdSlots;  // not stored: RefreshListedWeldFeatures' table, kept between scans
};

}  // namespace Weldment
