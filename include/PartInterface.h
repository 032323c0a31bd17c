// The engine's part document wrapper as the project, the pane, the automation and its own configurations
// see it. The operations keep their slot order; those the wrapper has not taken over yet answer neutrally.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "BodyInterface.h"
#include "ModelDocInterface.h"
#include "ModelInterface.h"
#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"
#include "mvuPersistentID.h"

namespace Weldment {

class BodyInterface;
class CostingOptionsInterface;
class MachiningBodyInterface;
enum ResizeErrorEnum : int32_t;
class ConfigurationData;
class CostingOptionsManager;
class ReportOptions;
class WeldFeatureManager;
class WeldmentTreeViewInterface;

class MRV_EXPORT_CLASS PartInterface : public ModelInterface {
 public:
  PartInterface* AsPart() final { return this; }
  ModelDocInterface* GetModelDocSink() override { return GetSink(); }
  // Makes the body (or none) the costed one and hands it to the current configuration's SetActiveBody.
  virtual void ActivateBody(BodyInterface* /*body*/, bool /*calculate*/) {}
  // The host document's deferral flag, and its second hold flag.
  virtual bool IsCostingDeferred(Morvhost::IModelDocument* /*document*/) { return false; }
  virtual bool IsHostFlagSet(Morvhost::IModelDocument* /*document*/) { return false; }
  virtual WeldmentTreeViewInterface* GetTreeView() { return nullptr; }
  virtual BodyInterface* GetActiveBody() { return nullptr; }
  virtual ConfigurationData* GetCurrentConfiguration() { return nullptr; }
  bool AreCostsCurrent() override { return true; }
  virtual bool GetSingleBodyFlatPatternState() { return false; }
  virtual bool IsSingleBodyAssigned() { return false; }
  // The summed volume of a weld bead's host objects; 0 when no bead has that id.
  virtual double GetWeldTotal(int32_t /*beadId*/) { return 0.0; }
  virtual void SetSkipNextRecalculation(bool /*skip*/) {}
  virtual void MarkCostsOutdated() {}
  virtual void RecalculateAllBodies(Morvhost::IModelDocument* /*document*/) {}
  virtual PartDocInterface* GetSink() { return nullptr; }
  virtual CostingOptionsManager* GetCostingOptionsManager() { return nullptr; }
  virtual void SetCostsInvalid(bool /*invalid*/) {}
  virtual ReportOptions* GetReportOptions() { return nullptr; }
  virtual std::vector<CString> GetOtherConfigurationNames() { return {}; }
  virtual WeldFeatureManager* GetWeldFeatureManager() { return nullptr; }
  virtual bool IsDataSaved() { return false; }
  virtual void SetDataSaved(bool /*saved*/) {}
  virtual void RedrawTaskpane() {}
  // New options with the defaults, not read from the registry; the caller owns them.
  virtual CostingOptionsInterface* CreateCostingOptions() { return nullptr; }
  virtual bool BodyManagerContains(const mvuPersistentID& /*id*/) { return false; }
  virtual void RequestDefaultTemplate(bool /*request*/) {}
  // The name of the cut list that holds the host body of that name (any case); empty when none does.
  virtual void FindBodyGroupName(CString& name, const CString& /*bodyName*/) { name = CString(); }
  // Made for a component of a costed assembly (false for a document the user opened).
  virtual bool IsComponentPart() { return false; }
  virtual void ReactivateConfiguration() {}
  virtual bool NeedsRecalculation() { return false; }
  // The part's override switch (a Partshelf part of an assembly): with it on, the part-level cost values
  // below are the wrapper's own; with it off, they are the current configuration's.
  virtual bool IsPartOverride() { return false; }
  // Also makes the costing mode 1, whatever the value.
  virtual void SetPartOverride(bool /*on*/) {}
  // The cost that replaces the computed part cost, with where it came from (AssemblyCostSourceEnum, 4 a
  // value copied from another instance of the part).
  virtual void SetCustomCost(double /*value*/, int32_t /*source*/) {}
  virtual double GetCustomCost(int32_t* /*source*/) { return 0.0; }
  virtual bool HasCustomCost() { return false; }
  virtual bool HasPurchasedCost() { return false; }
  // A cost the user typed; -1 is none.
  virtual void SetEnteredCost(double /*value*/) {}
  virtual double GetEnteredCost() { return 0.0; }
  virtual bool HasEnteredCost() { return false; }
  // The current configuration's own cost value, which replaces its total; -1 is none.
  virtual void SetConfigurationCostValue(double /*value*/) {}
  virtual double GetConfigurationCostValue() { return -1.0; }
  virtual bool HasConfigurationCostValue() { return false; }
  virtual double GetPropertyCost() { return 0.0; }
  // Where the assembly takes this component part's cost from: 0 the part's saved costing, 1 the
  // assembly's template, 2 a custom property, 3 the purchased components table, 4 and up a value entered.
  virtual void SetComponentCostSource(int32_t /*kind*/) {}
  // Opens or activates the part's own document in the host (in a component's referenced configuration);
  // true when the host gave the document.
  virtual bool OpenPartDocument(bool /*open*/, Morvhost::IModelDocument* /*document*/) { return false; }
  virtual bool AdoptConfiguration(ConfigInterface* /*configuration*/) { return false; }
  virtual void SetGeometryCancel(bool /*cancel*/) {}
  virtual bool CanCostNow() { return true; }
  virtual void SelectCurrentConfiguration() {}
  // The current configuration copies its templates into the folder; false without one or on a template error.
  virtual bool ExportTemplates(const CString& /*folder*/) { return false; }
  virtual bool GetComponentState() { return false; }
  // -1.0 without a host component.
  virtual double GetComponentMass(double* /*mass*/) { return -1.0; }
  // The assembly reloads a component part marked so.
  virtual void SetReloadPending(bool /*pending*/) {}
  virtual bool IsReloadPending() { return false; }
  virtual bool IsPromptRecalculation() { return false; }
  virtual void CreateCostingTree() {}
  virtual bool GetStoredMark() { return false; }
  virtual void SetStoredMark(bool /*mark*/) {}
  // 0 show, 1 show without steps, 2 finish, 3 step, 4 quit.
  virtual void PostProgress(int32_t /*kind*/) {}
  virtual void SetCheckMark(bool /*mark*/) {}
  virtual bool GetCheckMark() { return false; }
  virtual void SwitchToActiveConfiguration(bool /*keepSelection*/) {}
  virtual bool AnyBodyBlocksSave() { return false; }
  virtual void RecomputeWith(bool /*full*/, bool /*costed*/) {}
  // Suspends (1) the host's interaction around a modal prompt, and resumes it.
  virtual void HostDocumentCommand(int32_t /*command*/) {}
  virtual void HostDocumentQuery() {}
  // The part files the machined bodies take their stock from, sorted, each once.
  virtual std::list<CString>& GetStockModelFiles(std::list<CString>& files) { return files; }

  // ---- cost values an assembly keeps on a component part ----
  // The component key the assembly knows the part by (name, " [", configuration, "]").
  virtual void SetComponentKey(const CString& /*key*/) {}
  virtual void SetSwitch1(bool /*value*/) {}
  virtual bool GetSwitch1() { return false; }

  // ---- what the configurations ask of their document ----
  virtual bool HasCostingData() { return false; }
  virtual void SetHasCostingData(bool) {}
  // Stored records older than version 11 held bodies; set by the configuration manager as it reads them.
  virtual bool IsLegacyBodyData() { return false; }
  virtual void SetLegacyBodyData(bool) {}
  // Quantities are kept per body.
  virtual bool IsSingleBody() { return false; }
  // The one rule on whether costs are computed now or deferred: always for assembly components and
  // multibody parts, otherwise once the project holds costing data (stored data was read or costing was
  // started, WeldmentPrjInterface::IsDataLoaded). Bodies and configurations ask only this; while it is
  // false they raise CostsChanged and keep their figures.
  virtual bool ShouldCostNow() { return false; }
  // Empty when the id does not resolve.
  virtual CComPtr<Morvhost::IBody> GetHostBodyByPersistentId(const mvuPersistentID&) { return {}; }
  virtual mvuPersistentID GetPersistentIdOfHostBody(Morvhost::IBody*) { return {}; }
  virtual bool IsStructuralMemberBody(const mvuPersistentID&) { return false; }
  // "" when the body is in no cut list.
  virtual void FindCutListNameOfBody(CString& name, const CString& /*bodyName*/) { name = CString(); }
  virtual void SetBodyUpdatePending(bool) {}
  // Whether the host's costing sensors are refreshed after a recalculation.
  virtual bool UpdatesSensors() { return false; }
  virtual CString GetMultibodyReportPath() { return CString(); }
  // Every face, every edge, the faces and edges together, and the solid bodies themselves of the part's
  // visible solid bodies, each with a reference; a component's part gives them as the assembly sees them.
  virtual std::vector<CComPtr<IUnknown>> GetAllFaces() { return {}; }
  virtual std::vector<CComPtr<IUnknown>> GetAllEdges() { return {}; }
  virtual std::vector<CComPtr<IUnknown>> GetAllFacesAndEdges() { return {}; }
  virtual std::vector<CComPtr<IUnknown>> GetAllSolidBodies() { return {}; }

  // ---- reports, baseline and costing entry points ----
  // The report options dialog; on OK the active body's report, or the part's without one.
  virtual void ShowReportOptions(double /*value*/) {}
  // Both raise ReportStarting and ReportFinished, also when nothing is written.
  virtual void PublishReport(double /*value*/, bool /*quiet*/) {}
  virtual void PublishMultibodyReport(double /*value*/) {}
  // Empty for a part never saved.
  virtual void GetMultibodyReportName(CString& name) { name = CString(); }
  virtual bool GetReportData() { return false; }
  // Raises BaselineSetting and BaselineSet, also without a current configuration.
  virtual void SetBaseline() {}
  virtual void DeleteBaseline() {}
  // Only a multibody template starts costing here; false for any other path.
  virtual bool StartCosting(const CString& /*templatePath*/) { return false; }
  // Handed to the pane's multibody page; false when no pane took it.
  virtual bool ApplyTotalQuantity(int32_t /*quantity*/) { return false; }
  virtual bool ApplyLotSize(int32_t /*lotSize*/) { return false; }
  virtual bool ApplyMarkUpType(int32_t /*type*/) { return false; }
  virtual bool ApplyMarkUpPercent(double /*percent*/) { return false; }
  virtual void UpdateCostBreakdown() {}
  // The active body's online-template flag (false without an active body).
  virtual bool UsesOnlineTemplate() {
    BodyInterface* body = GetActiveBody();
    return body && body->UsesOnlineTemplate();
  }
  virtual void SetUsesOnlineTemplate(bool uses) {
    if (BodyInterface* body = GetActiveBody()) body->SetUsesOnlineTemplate(uses);
  }
  // One body of the current configuration keeps its custom operations' costs locked.
  virtual bool HasCostLockedBody() { return false; }

  // Event lists, in their declaration order; the lists without a name are raised by no operation of the
  // part wrapper.
  costingDelegateDefine::delegate<void(PartInterface*)> FirstPartEvent;
  costingDelegateDefine::delegate<void(PartInterface*)> SecondPartEvent;
  costingDelegateDefine::delegate<void(PartInterface*)> ThirdPartEvent;
  costingDelegateDefine::delegate<void(PartInterface*)> BodiesChanged;
  costingDelegateDefine::delegate<void(PartInterface*)> CostsRecalculated;
  costingDelegateDefine::delegate<void(PartInterface*)> DocumentChanged;
  costingDelegateDefine::delegate<void(PartInterface*)> SeventhPartEvent;
  costingDelegateDefine::delegate<void(PartInterface*)> BaselineSetting;
  costingDelegateDefine::delegate<void(PartInterface*)> BaselineSet;
  costingDelegateDefine::delegate<void(PartInterface*)> ActiveBodyChanged;
  // A stock preview's news: a processed drag, with the body whose stock it changed, and a drag it
  // refused, with the side. The task pane subscribes to both.
  costingDelegateDefine::delegate<void(MachiningBodyInterface*)> MachiningBodyChanged;
  costingDelegateDefine::delegate<void(ResizeErrorEnum)> StockResizeError;
  costingDelegateDefine::delegate<void()> NoActiveBody;

  // Mails the multibody report document of the part; false when there is none to mail.
  virtual bool SendReport() { return false; }
  // The dashboard's update and send commands work on the report the report options name (the body's on a
  // part costed as one body, the part's otherwise): whether it was written, refresh it, mail it.
  virtual bool HasReport() { return false; }
  virtual void UpdateReport(double /*value*/) {}
  virtual bool MailReport() { return false; }
  // The names of the part's solid bodies other than the costed one: what a machined body can take as its
  // custom stock (source 0).
  virtual std::vector<CString> GetSavedCostingDataNames() { return {}; }
  // Shows the part's costing options; true when they were shown and accepted.
  virtual bool ShowCostingOptions() { return false; }
  // Packs the part with its templates, stock models and last report into an archive after a dialog.
  virtual void PackAndGo() {}
  // The total of the part's baseline; false (and `total` untouched) when the part has none.
  virtual bool GetBaselineTotal(double& /*total*/) { return false; }

  // ---- what the assembly trees ask of a component part ----
  // A body of the current configuration is neither excluded nor given a user cost and has no cost computed.
  virtual bool HasBodyWithoutCost() { return false; }

  // ---- what an automation object keeps of its part ----
  // Expires when the wrapper is deleted, so that an object kept past the document's close can tell without
  // touching the part; already expired here.
  virtual std::weak_ptr<const void> GetLifetimeToken() { return {}; }

  // A body of the current configuration is quote-only (SheetMetalBodyInterface::IsQuoteOnly).
  virtual bool IsQuoteOnly() { return false; }

  // ---- the part's costing options, as the template overrides object reaches them ----
  // The document's own set in its template's units (null when it has none); the part keeps it.
  virtual CostingOptionsInterface* GetCostingOptions() { return nullptr; }
  // The set (copied) becomes the document's and its bodies follow it; null returns the document to the
  // user's saved set. A set the engine did not make is refused.
  virtual void SetCostingOptions(CostingOptionsInterface* /*options*/) {}
  // The user's saved set for new work: the sections of the body's category (all without a body).
  virtual void SaveCostingOptionsAsDefaults(const CostingOptionsInterface& /*options*/, BodyInterface* /*body*/) {}
};

}  // namespace Weldment
