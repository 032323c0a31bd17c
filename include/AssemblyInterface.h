// The engine's assembly document wrapper as the project, its deferred events, the pane, the trees, the
// reports, the automation and its own configuration data see it. Its record (Write/Read) is the assembly's
// costing data in the host document. The operations keep their slot order; those a wrapper has not taken
// over answer neutrally.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "AssemblyConfigInterface.h"
#include "ModelInterface.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

class AssemblyBaseline;
class ReportOptions;
class WeldFeatureManager;
class WeldFeatureInterface;
class WeldmentTreeViewInterface;

class MRV_EXPORT_CLASS AssemblyInterface : public ModelInterface, public mvuSerializableInterface {
 public:
  AssemblyInterface* AsAssembly() final { return this; }
  // The host document's second hold flag; false without a host document.
  virtual bool IsHostFlagSet() { return false; }
  virtual AssemblyConfigInterface* GetCurrentConfiguration() { return nullptr; }
  virtual void SetBaseline() {}
  virtual void DeleteBaseline() {}
  virtual AssemblyBaseline* GetBaseline() { return nullptr; }
  // The total of the assembly's baseline; false (and `total` untouched) without one.
  virtual bool GetBaselineTotal(double& /*total*/) { return false; }
  // The part wrappers of every level into `parts`; the sub-assembly wrappers of every level into
  // `subAssemblies` when given.
  virtual void CollectComponentDocuments(ComponentDocumentList& /*parts*/, SubAssemblyList* /*subAssemblies*/) {}
  virtual void CollectAllConfigurationsComponentDocuments(ComponentDocumentList& /*parts*/,
                                                          SubAssemblyList* /*subAssemblies*/) {}
  virtual void CollectComponentsByKind(ComponentDocumentList& /*costed*/, ComponentDocumentList& /*uncosted*/,
                                       ComponentDocumentList& /*purchased*/, bool /*sort*/) {}
  virtual void GetAllComponents(ComponentDocumentList& /*components*/) {}
  virtual void SelectComponent(ModelInterface* /*component*/) {}
  virtual void SelectComponentByDisplayName(const CString& /*text*/) {}
  virtual void ClearSelection() {}
  virtual void CostAllComponents() {}
  virtual bool IsCostingDeferred() { return false; }
  virtual WeldFeatureManager* GetWeldFeatureManager() { return nullptr; }
  virtual std::list<WeldFeatureInterface*>& GetWeldFeatures() = 0;
  virtual int32_t GetComponentQuantity(ModelInterface* /*component*/) { return 0; }
  // True for a nested wrapper (a sub-assembly component of a costed assembly).
  virtual bool IsComponentAssembly() { return false; }
  virtual void Rebuild() = 0;
  virtual WeldmentTreeViewInterface* GetTreeView() { return nullptr; }
  virtual void ShowCostingOptions() {}
  virtual void SetExclusionFlag(bool /*excluded*/) {}
  virtual bool GetExclusionFlag() { return false; }
  virtual bool ShowComponentsByDisplayName(const std::vector<CString>& /*texts*/, bool /*show*/) { return false; }
  virtual void RebuildAndRecost() = 0;
  virtual bool ComponentsNeedRecalculation(const ComponentDocumentList& /*components*/) { return false; }
  virtual AssemblyFeatureList& GetAssemblyFeatures() = 0;
  virtual std::vector<ModelInterface*> GetRepeatedInstances(ModelInterface* /*part*/) { return {}; }
  virtual void Recost() = 0;
  virtual void RefreshAll() = 0;
  virtual bool IsComponentWalkSkipped() { return false; }
  virtual bool IsSaved() { return false; }
  virtual void SelectEntities(int32_t /*a*/, int32_t /*b*/) {}
  // The last walk met a configuration that does not expose its components.
  virtual bool HasConfigurationFlag() { return false; }
  virtual uint32_t GetProjectValue() { return 0; }
  virtual void SetProjectValue(uint32_t /*value*/) {}
  virtual CString GetDefaultReportName() { return CString(); }
  virtual void PublishReport(int32_t /*kind*/) {}
  virtual ReportOptions* GetReportOptions() { return nullptr; }
  // Stable; part wrappers by name ignoring case; any pair with another wrapper counts as in order.
  virtual void SortComponentsByName(ComponentDocumentList& /*components*/) {}
  virtual void SetShownTotal(double /*total*/) {}
  // The argument's reference is released.
  virtual void MarkHostObject(IUnknown* /*object*/) {}
  virtual bool IsHostObjectMarked(IUnknown* /*object*/) { return false; }
  virtual void RefreshTreeItems(int32_t /*a*/, int32_t /*b*/, int32_t /*c*/) {}
  virtual void RefreshView() = 0;
  virtual void CollectDirectComponentDocuments(ComponentDocumentList& /*parts*/, SubAssemblyList* /*subAssemblies*/) {}
  virtual void CollectOverriddenParts(ComponentDocumentList& /*parts*/) {}
  // Opens the assembly's own document in the host; true when the host gave one.
  virtual bool OpenAsDocument(bool /*open*/) { return false; }
  virtual bool SetRollUpByLevel(bool value) { return value; }
  virtual bool IsRollUpByLevel() { return false; }
  virtual bool SetHideFlag(bool value) { return !value; }
  virtual bool IsHideFlagClear() { return false; }
  virtual void ShowInTree() {}
  virtual double GetOperationsCost(int32_t /*kind*/) { return 0.0; }
  virtual void SelectSubAssemblyByName(const CString& /*name*/) {}
  virtual void SetOwnValuesFlag(bool /*flag*/) {}
  virtual bool GetOwnValuesFlag() { return false; }
  virtual int32_t GetSubAssemblyInstanceCount(AssemblyInterface* /*subAssembly*/) { return 0; }
  virtual int32_t GetTopLevelPartInstanceCount(ModelInterface* /*part*/) { return 0; }
  virtual SubAssemblyList GetTopLevelSubAssemblies() { return {}; }
  virtual ComponentDocumentList GetTopLevelParts() { return {}; }
  virtual void RefreshSubAssemblyLists(AssemblyInterface* /*assembly*/) {}
  virtual void RefreshTopLevelPartLists(AssemblyInterface* /*assembly*/) {}
  virtual void SetComponentCost(double /*value*/, int32_t /*source*/) {}
  // By source (AssemblyCostSourceEnum); 0 for any other source.
  virtual double GetComponentCost(int32_t /*source*/) { return 0.0; }
  virtual bool HasEnteredCost() { return false; }
  virtual bool HasPurchasedTableCost() { return false; }
  // Through every level: `marked` when a part of that name carries the assembly option, else `unmarked`.
  virtual void FindPartMarks(ModelInterface* /*part*/, bool& /*marked*/, bool& /*unmarked*/) {}
  virtual void SetRecordSwitch1(bool /*value*/) {}
  virtual bool GetRecordSwitch1() { return false; }
  virtual bool HasPropertyCost() { return false; }
  virtual void SetDisplayName(const CString& /*name*/) {}
  virtual void SelectComponentByName(const CString& /*name*/) {}
  virtual double GetRolledUpValue() { return -1.0; }
  virtual void SetComponentText(const CString& /*text*/) {}
  virtual void RefreshWeldFeatures() {}
  // The current assembly's wrapper of the part when it has a configuration; else the argument.
  virtual ModelInterface* ResolvePartWrapper(ModelInterface* part) { return part; }
  virtual void SetAssemblyOptionOnComponents(AssemblyInterface* /*assembly*/, bool /*option*/) {}
  virtual void RefreshComponentLists(AssemblyInterface* /*assembly*/) {}
  virtual void ReloadFromHostDocument(Morvhost::IModelDocument* /*document*/) {}
  // Reads the stored costing data once and makes the component wrappers of the current configuration from
  // the walk's records (a nested wrapper gets those of the sub-assembly record that made it).
  virtual void LoadCostingData(const std::vector<AssemblyComponentRecord>& /*parts*/,
                               const std::vector<AssemblySubAssemblyRecord>& /*subAssemblies*/) {}
  // Set when stored configurations were read.
  virtual void SetHasCostingData(bool /*has*/) {}
  virtual bool HasCostingData() { return false; }
  virtual bool GetRecordSwitch2() { return false; }
  virtual void SetRecordSwitch2(bool /*value*/) {}
  virtual void SetComponentCostFromSource(ModelInterface* /*component*/, double /*value*/, int32_t /*source*/) {}
  virtual void ApplyPageValueToPart(const CString& /*name*/, double /*value*/) {}
  // The selected host components, else those of every part record; each with a reference.
  virtual std::vector<CComPtr<IUnknown>> GetSelectedOrAllComponents(int32_t /*a*/, int32_t /*b*/) { return {}; }
  virtual void SetPurchasedTableCost(double /*value*/) {}
  virtual void SetPropertyCost(double /*value*/) {}
  virtual void FilterCostableParts(ComponentDocumentList& /*parts*/) {}
  virtual void RecostCurrentConfiguration() = 0;
  // The keys of the parts the host excludes from costing, as the last component walk met them (an
  // excluded part has no wrapper); each name once.
  virtual std::vector<CString> GetExcludedPartNames() { return {}; }
  // Instances of the parts named as this one (any case) over every level: a sub-assembly's count times
  // the instances inside it.
  virtual int32_t CountInstancesByName(ModelInterface* /*part*/) { return 0; }
  // How nested parts are counted: every instance of a part shares one cost (same parts), and nested
  // parts are grouped with the top-level ones (nested parts).
  virtual bool IsGroupingSameParts() { return false; }
  virtual bool IsGroupingNestedParts() { return false; }
  // The task pane's current page is handed the name and the flag once for every part wrapper of that name.
  virtual void ShowPartInPane(const CString& /*name*/, bool /*partshelf*/) {}
  // "Show in Task Pane" of a component row: the assembly is marked for its next update, its page shows
  // (AssemblyChanged) and the part named `name` is selected there (ShowPartInPane); an empty name shows
  // the page only.
  virtual void ShowInPane(const CString& /*name*/, bool /*partshelf*/) {}
  // Marks the assembly for a recalculation on its next update (0 clears the mark).
  virtual void SetUpdatePending(int32_t /*pending*/) {}
  virtual int32_t GetUpdatePending() { return 0; }

  // Event lists, in their declaration order, each raised with the wrapper.
  // The costing tree rebuilds itself from scratch on it.
  costingDelegateDefine::delegate<void(AssemblyInterface*)> RebuildRequired;
  costingDelegateDefine::delegate<void(AssemblyInterface*)> BaselineSetting;
  costingDelegateDefine::delegate<void(AssemblyInterface*)> BaselineSet;
  // The costs shown are no longer current.
  costingDelegateDefine::delegate<void(AssemblyInterface*)> CostsOutdated;
  costingDelegateDefine::delegate<void(AssemblyInterface*)> CostsRecalculated;
  costingDelegateDefine::delegate<void(AssemblyInterface*)> SixthAssemblyEvent;
  // Raised by the costing tree after it changed what the assembly shows; its listeners (the pane among
  // them) refresh from the assembly.
  costingDelegateDefine::delegate<void(AssemblyInterface*)> AssemblyChanged;

  // ---- what the task pane's pages need ----
  // Before a multibody template is applied: the costing tree stops redrawing until it is rebuilt.
  virtual void PrepareTemplateChange() {}
  // Selects the named components in the host and shows them as excluded (`included` false) or costed.
  virtual void MarkInHost(const std::vector<CString>& /*names*/, bool /*included*/) {}
  // The report options, then the assembly's report with the given comparison cost.
  virtual void ShowReportOptions(double /*quantity*/) {}
  // The dashboard's update and send commands work on the report the report options name: whether it was
  // written, write it again with the given comparison cost, mail it.
  virtual bool HasReport() { return false; }
  virtual void UpdateReport(double /*quantity*/) {}
  virtual bool MailReport() { return false; }
  // Packs the assembly with its components, templates, stock models and report after a dialog.
  virtual void PackAndGo() {}

  // ---- what the nested assembly tree asks ----
  // Every level of sub-assemblies is listed under the assembly, not only those shown nested themselves.
  virtual bool ExpandsAllLevels() { return false; }
  virtual void SetExpandsAllLevels(bool /*expand*/) {}
  // Parts-shelf parts inside sub-assemblies are listed too (with the parts-shelf switch on).
  virtual bool ShowsPartshelfInSubassemblies() { return false; }
  virtual void SetShowsPartshelfInSubassemblies(bool /*show*/) {}
  // A sub-assembly of a sub-assembly is listed in the nested tree only while this is set.
  virtual bool IsShownAsComponent() { return false; }
  virtual void SetShownAsComponent(bool /*shown*/) {}
};

}  // namespace Weldment
