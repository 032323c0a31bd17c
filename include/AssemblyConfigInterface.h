// The costing data of one configuration of an assembly as its assembly wrapper reaches it: the component
// wrappers it made from the wrapper's component walk (every level, the distinct parts, the top level), the
// changes the host's component notifications bring, its cost values and sources, its weld and assembly
// features, and its templates. The wrapper owns it through its configuration manager; it calls the wrapper
// back through AssemblyInterface.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "ComponentDocumentList.h"
#include "ModelInterface.h"
#include "mrvExport.h"

#include "base/CString.h"

namespace Morvhost {
struct IAssemblyDocument;
}
struct IUnknown;
class WeldFeatureManagerInterface;
class mvuStreamReader;
class mvuStreamWriter;

namespace Weldment {

class AssemblyInterface;
class AssemblyConfigInterface;
class AssemblyFeatureInterface;
class CostEntityInterface;
class CustomOperationInterface;
class mvcSetupCostInterface;
struct AssemblyComponentRecord;
struct AssemblySubAssemblyRecord;
class ModelInterface;
class WeldFeatureInterface;
class WeldmentTemplateInterface;

// Nested assembly wrappers: few to an assembly, so their nodes come from the heap.
using SubAssemblyList = std::list<AssemblyInterface*>;
using AssemblyFeatureList = std::vector<AssemblyFeatureInterface*>;

// Where a component's cost comes from: its own entered cost, the host's custom properties, the purchased
// components table of the template.
enum AssemblyCostSourceEnum : int32_t {
  AssemblyCostEntered = -1,
  AssemblyCostProperty = 2,
  AssemblyCostPurchasedTable = 3,
};

// Makes the costing data of one configuration of an assembly for its wrapper; the engine registers the
// maker with the configuration manager.
using AssemblyConfigFactory = std::unique_ptr<AssemblyConfigInterface> (*)(int32_t id, AssemblyInterface* owner);

class MRV_EXPORT_CLASS AssemblyConfigInterface {
 public:
  virtual ~AssemblyConfigInterface() = default;

  // ---- identity ----
  virtual int32_t GetConfigurationId() = 0;
  virtual const CString& GetName() = 0;
  virtual void SetName(const CString& name) = 0;

  // ---- component wrappers ----
  // The direct part wrappers and the direct sub-assembly wrappers of this configuration.
  virtual ComponentDocumentList& GetPartWrappers() = 0;
  virtual SubAssemblyList& GetSubAssemblies() = 0;
  // One entry per distinct part of every level (a part used several times is counted, not repeated).
  virtual ComponentDocumentList& GetDistinctParts() = 0;
  virtual ComponentDocumentList& GetTopLevelParts() = 0;
  virtual SubAssemblyList& GetTopLevelSubAssemblies() = 0;
  // The distinct parts split by cost state: costed, not costed, purchased.
  virtual void SplitComponentsByCostState(ComponentDocumentList& costed, ComponentDocumentList& uncosted,
                                          ComponentDocumentList& purchased) = 0;
  // 0 when the wrapper is not counted here.
  virtual int32_t GetInstanceCount(ModelInterface* component) = 0;
  virtual int32_t GetSubAssemblyInstanceCount(AssemblyInterface* subAssembly) = 0;
  virtual int32_t GetTopLevelPartInstanceCount(ModelInterface* part) = 0;
  virtual std::vector<ModelInterface*> GetRepeatedInstances(ModelInterface* part) = 0;
  // The part wrapper whose name equals `name` (any case); null when none.
  virtual ModelInterface* FindPartByName(const CString& name) = 0;
  virtual void RefreshComponentLists(AssemblyInterface* assembly) = 0;
  virtual void RefreshSubAssemblyLists(AssemblyInterface* assembly) = 0;
  virtual void RefreshTopLevelPartLists(AssemblyInterface* assembly) = 0;

  // ---- what the host's component notifications change ----
  virtual void RenameComponent(const CString& oldName, const CString& newName) = 0;
  // Every part wrapper whose component name contains the text is set aside, through every level.
  virtual void SetAsideComponentsByName(const CString& name) = 0;
  virtual void RestoreComponentByName(const CString& name) = 0;
  // Names of components inserted since the last rebuild; the rebuild makes their wrappers.
  virtual std::vector<CString>& GetPendingComponentNames() = 0;
  // True when the component's wrapper follows the new configuration and a recost is due.
  virtual bool ChangeComponentConfiguration(Morvhost::IAssemblyDocument* assembly, const CString& componentName,
                                            const CString& oldConfiguration, const CString& newConfiguration) = 0;
  // Queues the distinct part whose host document is the object for recosting; false when none has it.
  virtual bool SelectComponentForRecost(IUnknown* hostDocument) = 0;

  // ---- costs ----
  virtual double GetTotalCost() = 0;
  // The total cost is above 0.
  virtual bool HasTotalCost() = 0;
  // The total copied at the last write or read.
  virtual double GetSavedTotal() = 0;
  virtual double GetBodyValueSum() = 0;
  virtual bool HasEnteredCost() = 0;
  virtual bool HasPurchasedTableCost() = 0;
  virtual bool HasPropertyCost() = 0;
  // The value of one source (AssemblyCostSourceEnum).
  virtual double GetComponentCost(int32_t source) = 0;
  virtual void SetComponentCost(double value, int32_t source) = 0;
  virtual void SetPurchasedTableCost(double value) = 0;
  virtual void SetPropertyCost(double value) = 0;
  virtual void SetComponentCostFromSource(ModelInterface* component, double value, int32_t source) = 0;
  virtual double GetCustomOperationsCost(int32_t kind) = 0;
  virtual double GetWeldFeaturesCost() = 0;
  virtual double GetCustomOperationsChildValue() = 0;
  virtual double GetDistinctWeldSetupsCost() = 0;
  virtual std::list<WeldFeatureInterface*>& GetWeldFeatures() = 0;
  virtual AssemblyFeatureList& GetAssemblyFeatures() = 0;
  // How many configurations use the custom operation.
  virtual int32_t FindCustomOperation(const CString& name) = 0;
  // The weld features follow the beads the assembly's weld pass collected (none: no pass).
  virtual void SynchronizeWeldFeatures(WeldFeatureManagerInterface* beads) = 0;
  virtual void RefreshCustomOperationReferences() = 0;
  virtual void RefreshOperationsRecursively(int32_t operations, int32_t setups) = 0;
  virtual void Recalculate(int32_t flag) = 0;

  // ---- templates ----
  virtual bool ApplyTemplate(const CString& path, bool keepValues) = 0;
  virtual CString GetRequestedTemplatePath() = 0;
  virtual CString GetMiniTemplatePath() = 0;
  virtual std::list<CString> GetTemplatePaths() = 0;
  // From the Template row of the costing template; false (nothing changed) without template or row.
  virtual bool GetTemplateCurrencyInfo(CString& currency, int32_t& units, bool& showDetails) = 0;

  // ---- custom operations of the assembly (component operations and assembly operations) ----
  // Takes ownership; false, leaving the operation with the caller, for a kind an assembly keeps none of.
  virtual bool AddCustomOperation(CustomOperationInterface* /*operation*/) { return false; }
  // Unlinks and destroys an operation of the list, the document forgetting its definition when no other
  // operation carries it; false, touching nothing, for one that is not in the list.
  virtual bool RemoveCustomOperation(CustomOperationInterface* /*operation*/) { return false; }
  // Null without a list.
  virtual std::list<CustomOperationInterface*>* GetCustomOperationList() { return nullptr; }
  // Every user-defined operation named `name` (any case) takes the new name, cost, setup cost and
  // distribution; a label beginning with the old name and " - " begins with the new one.
  virtual void EditCustomOperation(const CString& /*name*/, const CString& /*newName*/, double /*cost*/,
                                   double /*setupCost*/, int32_t /*distribution*/) {}
  virtual void GetCustomOperationSetups(std::list<mvcSetupCostInterface*>& /*setups*/) {}
  // Assembly operations (kind 10) into the second list, all others into the first, in list order.
  virtual void SplitCustomOperations(std::list<CustomOperationInterface*>& /*componentOperations*/,
                                     std::list<CustomOperationInterface*>& /*assemblyOperations*/) {}

  // ---- the record in the assembly's costing data, and what its manager and wrapper need around it ----
  // The configuration's own record; a record that cannot be read whole is a read error.
  virtual mvuStreamWriter& Write(mvuStreamWriter& writer) = 0;
  virtual mvuStreamReader& Read(mvuStreamReader& reader) = 0;
  virtual double GetMaterialCost() = 0;
  virtual double GetManufacturingCost() = 0;
  virtual double GetOperationsCost() = 0;
  virtual CString GetCostingTemplatePath() = 0;
  // Date and time of the last recalculation.
  virtual CString GetCostTimeStamp() = 0;
  virtual bool SetCostingTemplate(const CString& path, bool quiet) = 0;
  // The component wrappers, made from the wrapper's walk after the record was read.
  virtual void CreateComponents(const std::vector<AssemblyComponentRecord>& parts,
                                const std::vector<AssemblySubAssemblyRecord>& subAssemblies) = 0;

  // ---- what the reports read ----
  // The assembly wrapper the configuration belongs to; null for one without.
  virtual AssemblyInterface* GetOwnerAssembly() { return nullptr; }
  // The configuration as the entity that is costed (quantities, weight, markup, template); null for one
  // that is not costed as an entity.
  virtual CostEntityInterface* AsCostEntity() { return nullptr; }
  // The cost per assembly were `quantity` assemblies ordered (the setups spread over it); nothing stored
  // changes. 0 for a configuration that cannot price another quantity.
  virtual double GetTotalCostForQuantity(int32_t /*quantity*/) { return 0.0; }

  // ---- what the task pane's multibody template boxes need ----
  // The multibody template the configuration prices with; null without one.
  virtual std::shared_ptr<WeldmentTemplateInterface> GetTemplatePointer() { return nullptr; }
  // Gives `path` to every component model of every level whose costing mode is not 2 (own data).
  virtual void ApplyTemplateToComponents(const CString& /*path*/, bool /*keepValues*/) {}
  // The last ApplyTemplate was taken and left a template in use.
  virtual bool IsAssemblyTemplateValid() { return false; }

  // ---- what the dashboard shows ----
  // The shares of the total as the last recalculation summed them, each with its instances: the parts
  // costed here, the purchased components and the Partshelf parts; with the assembly operations (setup
  // figure) and the markup they make up the total.
  virtual double GetCalculatedShare() { return 0.0; }
  virtual double GetPurchasedShare() { return 0.0; }
  virtual double GetPartshelfShare() { return 0.0; }
  virtual double GetMarkUpCost() { return 0.0; }
  virtual bool IsMarkUpApplied() { return false; }
  // The total before the last change the assembly announced; below 0 when there is none.
  virtual double GetComparisonTotal() { return -1.0; }

  // ---- what the assembly trees list under setup costs ----
  // The setup costs of the weld beads, one per name, appended.
  virtual void GetWeldSetupCosts(std::list<mvcSetupCostInterface*>& /*setups*/) {}

  // FindPartByName of the component's own key. A configuration may keep what it found on the component,
  // so that the next look-up of the same component reads no key.
  virtual ModelInterface* FindPartOf(ModelInterface* component) {
    if (!component) return nullptr;
    CString key;
    return FindPartByName(component->GetName(key));
  }
};

}  // namespace Weldment
