// Engine interfaces answering every operation neutrally (false, 0, empty, null): the row tests' fakes
// derive from them and override only what a test observes.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "MachiningBodyInterface.h"
#include "NeutralBody.h"
#include "NeutralEngine.h"
#include "PartInterface.h"
#include "WeldmentPrjInterface.h"
#include "WeldmentTemplateInterface.h"

namespace rowtest {

using namespace Weldment;

// The base is a parameter so that the neutral answers can be laid over an interface derived from
// BodyInterface as well. NeutralMachiningBodyOf below passes its own base through here.
template <class Base = BodyInterface>
using NeutralBodyOf = NeutralCostEntityOf<Base>;

using NeutralBody = NeutralBodyOf<>;

// Adds the machining answers on top of the body answers for whichever interface is given as Base.
// The override keywords require Base to declare these virtuals, so it has to be
// MachiningBodyInterface or something derived from it. ProcessBody, for example, starts from
// GeneralBodyInterface and puts NeutralGeneralBodyOf on top, which keeps everything in one
// inheritance chain with a single copy of the interface.
template <class Base = MachiningBodyInterface>
class NeutralMachiningBodyOf : public NeutralBodyOf<Base> {
 public:
  CString GetSetupGroupNameOf(const mvcSetupCostInterface*) override { return CString(); }
  void RemoveFeatureFromSetupGroups(const mvcSetupCostInterface*) override {}
  mvmStockMaterial* GetStockMaterial() override { return nullptr; }
  // The feature getters return references to members, so each body has lists of its own. A test
  // can fill a list through the getter without affecting another body, and the reference is valid
  // as long as the body lives.
  LibraryFeatureList& GetLibraryFeatures() override { return libraryFeatures; }
  MillingFeatureList& GetMillFeatures() override { return millFeatures; }
  HoleFeatureList& GetHoleFeatures() override { return holes; }
  FaceFeatureList& GetFaceFeatures() override { return faces; }
  ChamferFeatureList& GetChamferFeatures() override { return chamfers; }
  PatternedHoleList& GetPatternedHoles() override { return patterns; }
  CutPathFeatureList& GetCutPathFeatures() override { return cutPaths; }
  FilletFeatureList& GetFilletFeatures() override { return fillets; }
  OtherFeatureList& GetOtherFeatures() override { return others; }
  GrooveFeatureList& GetGrooveFeatures() override { return grooves; }
  EndProfileFeatureList& GetEndProfileFeatures() override { return endProfiles; }
  VolumeFeatureList& GetVolumeFeatures() override { return volumes; }
  double GetShopRate() override { return 0; }
  bool IsShopRateApplied() override { return false; }
  int32_t GetStockType() override { return 0; }
  // An empty pointer, so code that needs a template takes its no-template path unless the fake
  // overrides this, as ProcessBody does.
  std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() override { return {}; }
  // Hands back the caller's own vector without clearing it: a vector that arrives with two ids
  // leaves with the same two. The result is empty only if the caller passed an empty one.
  std::vector<int32_t>& GetRequiredMachines(std::vector<int32_t>& out, bool) override { return out; }
  EndCutFeatureList& GetEndCutFeatures() override { return endCuts; }
  FixedCostOperationList& GetFixedCostOperations() override { return fixedCosts; }
  void SelectFeatureByName(const CString&, bool) override {}

 private:
  // Private, so derived fakes reach the lists through the public getters too. They start empty and
  // nothing in this class adds to them.
  LibraryFeatureList libraryFeatures;
  MillingFeatureList millFeatures;
  HoleFeatureList holes;
  FaceFeatureList faces;
  ChamferFeatureList chamfers;
  PatternedHoleList patterns;
  CutPathFeatureList cutPaths;
  FilletFeatureList fillets;
  OtherFeatureList others;
  GrooveFeatureList grooves;
  EndProfileFeatureList endProfiles;
  VolumeFeatureList volumes;
  EndCutFeatureList endCuts;
  FixedCostOperationList fixedCosts;
};

using NeutralMachiningBody = NeutralMachiningBodyOf<>;

// A configuration without bodies, operations, setups or cost. Setters discard their argument and
// the matching getters keep their fixed answer, so a test that needs a value to survive a set and
// get must override both sides.
class NeutralConfig : public NeutralCostEntityOf<ConfigInterface> {
 public:
  void WriteBodySummary(mvuStreamWriter&) override {  }
  void ReadBodySummary(mvuStreamReader&) override {  }
  BodyInterface* FindBodyByName(CString) override { return nullptr; }
  int32_t GetId() override { return 0; }
  BodyInterface* GetActiveBody() override { return nullptr; }
  // The reference needs an object to refer to, and here that is a function-local static. It is one
  // list for every NeutralConfig in the program, so a body added through it in one test is still
  // there in the next. A fake that needs bodies should override this with a member list.
  BodyList& GetBodies() override { static BodyList value; return value; }
  WeldFeatureList& GetWeldFeatures() override { static WeldFeatureList value; return value; }
  void Reset() override {  }
  void ApplyTemplateNumberFormat() override {  }
  bool ApplyTemplate(CString, bool, bool) override { return false; }
  std::shared_ptr<WeldmentTemplateInterface> GetWeldmentTemplate() override { return {}; }
  double GetCustomOperationsCost() override { return 0; }
  // The pointer is neither stored nor deleted, so ownership stays with the caller, and
  // GetCustomOperations does not show the operation afterwards.
  void AddCustomOperation(CustomOperationInterface*) override {  }
  void RemoveCustomOperation(CustomOperationInterface*) override {  }
  CustomOperations& GetCustomOperations() override { static CustomOperations value; return value; }
  // Zero for any name, so a check for duplicate names finds each name free, even one just passed
  // to AddCustomOperation.
  int32_t CountCustomOperationsNamed(CString) override { return 0; }
  void EditCustomOperation(CString, CString, double, double, int32_t) override {  }
  void RefreshSubTemplates(int32_t) override {  }
  void AddTemplateSetup(int32_t) override {  }
  void RemoveSetup(mvcSetupCostInterface*) override {  }
  // The setup collectors leave the list as they found it. They append nothing and clear nothing,
  // so a caller that reuses a list still sees its earlier entries.
  void GetTemplateSetups(SetupCostList&) override {  }
  void GetTemplateDefinedSetups(SetupCostList&) override {  }
  void CollectCustomOperationSetups(SetupCostList&) override {  }
  // Null means that no local setup was created. Code under test that uses the new setup at once
  // needs a fake that returns a real one.
  mvcSetupCostInterface* AddLocalSetup() override { return nullptr; }
  void GetLocalSetups(SetupCostList&) override {  }
  void RemoveLocalSetup(mvcSetupCostInterface*) override {  }
  void SetPreviousTotal(double) override {  }
  double GetPreviousTotal() override { return 0; }
  double GetLastTotal() override { return 0; }
  void SetLastTotal(double) override {  }
  bool MultibodyReportExists() override { return false; }
  Gdiplus::Bitmap* GetPicture() override { return nullptr; }
  bool IsTemplateChangedOnDisk() override { return false; }
  void UpdateBodies() override {  }
  bool IsTemplateAccepted() override { return false; }
  CString GetTemplatePath() override { return {}; }
  // Fixed, and not derived from GetBodies: a fake that supplies two bodies must override this as
  // well, or the count and the list disagree.
  int32_t GetBodyCount() override { return 0; }
  bool HasCost() override { return false; }
  // Returns null and not the body passed in, so a caller that replaces its pointer with the result
  // ends up without a body.
  BodyInterface* ChangeBodyType(BodyInterface*, int32_t) override { return nullptr; }
  BodyInterface* ReplaceBodyOfHostBody(Morvhost::IBody*, int32_t) override { return nullptr; }
  void SetMarker(bool) override {  }
  // Still false after SetMarker(true), because the setter keeps nothing.
  bool GetMarker() override { return false; }
  CString GetCostingTimeText() override { return {}; }
  void CollectWeldSetups(SetupCostList&) override {  }
  bool IsBodyIncluded(BodyInterface*) override { return false; }
  double GetOperationsCost() override { return 0; }
  void SetCostOverride(double, int32_t) override {  }
  // The optional output is left unwritten, as in GetSavedTotal below, so a caller that reads it
  // sees whatever it held before the call.
  double GetCostOverride(int32_t*) override { return 0; }
  // The Has functions answer false beside amounts of 0, so the zeros read as "no override" and not
  // as a cost overridden to zero. A fake that returns an amount should override its Has function
  // too.
  bool HasCostOverride() override { return false; }
  void SetTotalCostOverride(double) override {  }
  double GetTotalCostOverride() override { return 0; }
  bool HasTotalCostOverride() override { return false; }
  void SetComponentCostOverride(double) override {  }
  double GetComponentCostOverride() override { return 0; }
  bool HasComponentCostOverride() override { return false; }
  bool HasKind3CostOverride() override { return false; }
  double GetSavedTotal(CString*) override { return 0; }
  double GetKind2CostOverride() override { return 0; }
  // A writable reference to a static string: a path assigned through it is seen by every later
  // NeutralConfig that does not override this. It is also unconnected to GetTemplatePath and
  // GetStoredTemplatePath, which stay empty.
  CString& GetWorkingTemplatePath() override { static CString value; return value; }
  CString GetStoredTemplatePath() override { return {}; }
  double GetImportedCost() override { return 0; }
  double GetCustomCostSum() override { return 0; }
  bool ExtractTemplatesTo(CString) override { return false; }
  double TakeTotalSnapshot() override { return 0; }
  void RefreshBodies() override {  }
  double GetCustomBodiesCost() override { return 0; }
  void RemeasureCustomOperations() override {  }
  void DestroyCustomOperations() override {  }
  double GetTotalCostForQuantity(int32_t) override { return 0; }
};

// Derives straight from its interface and not through NeutralCostEntityOf, so it answers the
// stream and cost functions itself. The reference getters return statics here as well, shared by
// all objects of the class.
class NeutralAssemblyConfig : public AssemblyConfigInterface {
 public:
  int32_t GetConfigurationId() override { return 0; }
  // Remains empty whatever SetName receives, because the setter does not touch this static.
  const CString& GetName() override { static CString value; return value; }
  void SetName(const CString&) override {  }
  // Each of these getters has a static of its own. A part added to the wrappers does not appear
  // among the distinct or top-level parts, so a fake has to fill every list that its test reads.
  ComponentDocumentList& GetPartWrappers() override { static ComponentDocumentList value; return value; }
  SubAssemblyList& GetSubAssemblies() override { static SubAssemblyList value; return value; }
  ComponentDocumentList& GetDistinctParts() override { static ComponentDocumentList value; return value; }
  ComponentDocumentList& GetTopLevelParts() override { static ComponentDocumentList value; return value; }
  SubAssemblyList& GetTopLevelSubAssemblies() override { static SubAssemblyList value; return value; }
  // None of the three lists is changed, so a caller gets an empty split only from lists that were
  // empty before.
  void SplitComponentsByCostState(ComponentDocumentList&, ComponentDocumentList&, ComponentDocumentList&) override {  }
  // Zero even for a component that a fake has put in a list. A row that shows or multiplies by the
  // count needs an override, because 0 times any cost is 0.
  int32_t GetInstanceCount(ModelInterface*) override { return 0; }
  int32_t GetSubAssemblyInstanceCount(AssemblyInterface*) override { return 0; }
  int32_t GetTopLevelPartInstanceCount(ModelInterface*) override { return 0; }
  std::vector<ModelInterface*> GetRepeatedInstances(ModelInterface*) override { return {}; }
  ModelInterface* FindPartByName(const CString&) override { return nullptr; }
  void RefreshComponentLists(AssemblyInterface*) override {  }
  void RefreshSubAssemblyLists(AssemblyInterface*) override {  }
  void RefreshTopLevelPartLists(AssemblyInterface*) override {  }
  void RenameComponent(const CString&, const CString&) override {  }
  void SetAsideComponentsByName(const CString&) override {  }
  void RestoreComponentByName(const CString&) override {  }
  std::vector<CString>& GetPendingComponentNames() override { static std::vector<CString> value; return value; }
  bool ChangeComponentConfiguration(Morvhost::IAssemblyDocument*, const CString&, const CString&, const CString&) override { return false; }
  bool SelectComponentForRecost(IUnknown*) override { return false; }
  double GetTotalCost() override { return 0; }
  // Goes with the zero total above: the configuration counts as not costed, as opposed to costed
  // at zero.
  bool HasTotalCost() override { return false; }
  double GetSavedTotal() override { return 0; }
  double GetBodyValueSum() override { return 0; }
  bool HasEnteredCost() override { return false; }
  bool HasPurchasedTableCost() override { return false; }
  bool HasPropertyCost() override { return false; }
  // Stays 0 after SetComponentCost, and HasEnteredCost stays false, so a test of an entered cost
  // has to log the setter or store its value.
  double GetComponentCost(int32_t) override { return 0; }
  void SetComponentCost(double, int32_t) override {  }
  void SetPurchasedTableCost(double) override {  }
  void SetPropertyCost(double) override {  }
  void SetComponentCostFromSource(ModelInterface*, double, int32_t) override {  }
  double GetCustomOperationsCost(int32_t) override { return 0; }
  double GetWeldFeaturesCost() override { return 0; }
  double GetCustomOperationsChildValue() override { return 0; }
  double GetDistinctWeldSetupsCost() override { return 0; }
  std::list<WeldFeatureInterface*>& GetWeldFeatures() override { static std::list<WeldFeatureInterface*> value; return value; }
  AssemblyFeatureList& GetAssemblyFeatures() override { static AssemblyFeatureList value; return value; }
  int32_t FindCustomOperation(const CString&) override { return 0; }
  void SynchronizeWeldFeatures(WeldFeatureManagerInterface*) override {  }
  void RefreshCustomOperationReferences() override {  }
  void RefreshOperationsRecursively(int32_t, int32_t) override {  }
  void Recalculate(int32_t) override {  }
  bool ApplyTemplate(const CString&, bool) override { return false; }
  CString GetRequestedTemplatePath() override { return {}; }
  CString GetMiniTemplatePath() override { return {}; }
  std::list<CString> GetTemplatePaths() override { return {}; }
  // False, with the three outputs untouched. The caller must give them values beforehand if it
  // reads them regardless of the result.
  bool GetTemplateCurrencyInfo(CString&, int32_t&, bool&) override { return false; }
  // Writes nothing and returns the same stream so that chained calls go on. Read consumes nothing
  // either, so the two stay in step and data stored after this object is still read from the right
  // position.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  double GetMaterialCost() override { return 0; }
  double GetManufacturingCost() override { return 0; }
  double GetOperationsCost() override { return 0; }
  CString GetCostingTemplatePath() override { return {}; }
  CString GetCostTimeStamp() override { return {}; }
  bool SetCostingTemplate(const CString&, bool) override { return false; }
  // The records are ignored, so the component lists are no longer afterwards than they were
  // before.
  void CreateComponents(const std::vector<AssemblyComponentRecord>&, const std::vector<AssemblySubAssemblyRecord>&) override {  }
};

// A part without cost, whichever flags HasCost gets. Its type is a plain 0, so a fake for code
// that branches on the document type has to override GetDocType.
class NeutralPart : public PartInterface {
 public:
  void Update() override {  }
  void Recalculate(bool) override {  }
  bool HasCost(bool, bool) override { return false; }
  int32_t GetDocType() override { return 0; }
};

// An assembly on which every refresh, rebuild and costing call does nothing. The calls do not lead
// to one another: a fake that logs only Recalculate sees nothing when RebuildAndRecost runs, so
// each call a test watches needs its own override.
class NeutralAssembly : public AssemblyInterface {
 public:
  void Update() override {  }
  void Recalculate(bool) override {  }
  bool HasCost(bool, bool) override { return false; }
  int32_t GetDocType() override { return 0; }
  // A different static from the one in NeutralAssemblyConfig. A weld feature added to the assembly
  // is not visible through its configuration, nor the other way round.
  std::list<WeldFeatureInterface*>& GetWeldFeatures() override { static std::list<WeldFeatureInterface*> value; return value; }
  void Rebuild() override {  }
  void RebuildAndRecost() override {  }
  AssemblyFeatureList& GetAssemblyFeatures() override { static AssemblyFeatureList value; return value; }
  void Recost() override {  }
  void RefreshAll() override {  }
  void RefreshView() override {  }
  void RecostCurrentConfiguration() override {  }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
};

using NeutralProject = ::NeutralEngine;

// A template without content. Lookups return null pointers, name checks return false, and setters
// and deletes are ignored, so nothing a test stores here can be read back.
class NeutralWeldmentTemplate : public WeldmentTemplateInterface {
 public:
  int32_t GetTemplateType() override { return 0; }
  // A null pointer and not a reader with no rows. Code that loops over the rows must test the
  // pointer first; a fake for code that does not should return an empty reader, such as the
  // VectorReader that ProcessTemplate uses.
  std::unique_ptr<Weldment::TemplateReaderInterface<Weldment::CustomOperationInfo>> GetCustomOperations() override { return {}; }
  std::unique_ptr<Weldment::CustomOperationInfo> GetCustomOperation(int32_t) override { return {}; }
  bool IsValidDocType() override { return false; }
  bool IsProtectedCopy() override { return false; }
  bool GetShowDetailedCostingData() override { return false; }
  std::vector<uint8_t> ExportUsedDataToBuffer(const WeldmentUsedData&) override { return {}; }
  // No copy is made and null comes back, so a caller that goes on with the saved template needs an
  // override.
  std::shared_ptr<WeldmentTemplateInterface> SaveAs(const CString&, bool, bool) override { return {}; }
  void PushUndoPoint() override {  }
  // Stays 0 after PushUndoPoint, so undo and redo always look unavailable.
  int32_t GetUndoCount() override { return 0; }
  int32_t GetRedoCount() override { return 0; }
  void ClearUndoHistory() override {  }
  // The output value is left as the caller passed it, here and in Redo.
  void Undo(SqlValue*) override {  }
  void Redo(SqlValue*) override {  }
  // A reference to a default SqlValue that lives as long as the program, so a caller may keep it.
  // Being const, it gives no way to change the value that other templates share.
  const SqlValue& GetUndoDescription() override { static SqlValue value; return value; }
  const SqlValue& GetRedoDescription() override { static SqlValue value; return value; }
  void Save() override {  }
  int32_t GetAccessState() override { return 0; }
  bool IsModified() override { return false; }
  void SetTemplateInfo(const WeldmentTemplateInfo&) override {  }
  // Null even after SetTemplateInfo, so the caller has to test the result before reading a field.
  std::unique_ptr<WeldmentTemplateInfo> GetTemplateInfo() override { return {}; }
  void SetSheetMetalTemplate(const CString&) override {  }
  void SetMachiningTemplate(const CString&) override {  }
  void SetWeldmentSetUpCost(WeldmentSetUpCostInfo&) override {  }
  void SetCustomOperation(CustomOperationInfo&) override {  }
  void SetWeldBead(WeldmentBeadInfo&) override {  }
  void DeleteCustomOperation(int32_t) override {  }
  bool CustomOperationNameExists(const CString&) override { return false; }
  void DeleteWeldBead(int32_t) override {  }
  void DeleteWeldmentSetUpCost(int32_t) override {  }
  WeldmentReader<ProcessInfo> GetProcesses() override { return {}; }
  // The record comes in by writable reference but is not modified, so a caller that expects a new
  // id in it finds the old one. The other setters that take a record this way behave the same.
  void SetProcess(ProcessInfo&) override {  }
  void DeleteProcess(int32_t) override {  }
  std::unique_ptr<ProcessInfo> GetProcess(int32_t) override { return {}; }
  bool ProcessNameExists(const CString&) override { return false; }
  bool WeldMethodExists(const CString&) override { return false; }
  void SetDefaultMethodId(int32_t) override {  }
  int32_t GetDefaultMethodId() override { return 0; }
  std::unique_ptr<WeldmentSetUpCostInfo> GetWeldmentSetUpCost(int32_t) override { return {}; }
  WeldmentReader<SetupCostInfo> GetSetupCosts() override { return {}; }
  std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t) override { return {}; }
  WeldmentReader<WeldmentSetUpCostInfo> GetWeldmentSetUpCosts() override { return {}; }
  WeldmentReader<WeldmentBeadInfo> GetWeldBeads(const CString&, const CString&, int32_t) override { return {}; }
  std::unique_ptr<WeldmentBeadInfo> GetWeldBead(int32_t) override { return {}; }
  bool WeldBeadExists(const CString&, const CString&, int32_t, double) override { return false; }
  WeldmentReader<WeldmentBeadInfo> GetWeldBeadsOfCategory(const CString&) override { return {}; }
  // No bead is found for any size or flag, so code under test follows its path for a missing bead.
  std::unique_ptr<WeldmentBeadInfo> FindWeldBead(const CString&, const CString&, int32_t, double, bool) override { return {}; }
  std::unique_ptr<WeldmentBeadInfo> FindWeldBeadOfType(const CString&, int32_t, double, bool) override { return {}; }
  CString GetWeldBeadCategoryOfType(const CString&) override { return {}; }
  CString GetWeldBeadCategoryOfMethod(int32_t) override { return {}; }
  CString GetWeldMethodName(int32_t) override { return {}; }
  // Zero for any name, while GetWeldMethodName gives an empty string for any id, so a name does
  // not survive the trip to an id and back.
  int32_t GetWeldMethodId(const CString&) override { return 0; }
  // Empty, like the machining template below, even after a path was set with
  // SetSheetMetalTemplate. Rows that read a sub-template need a fake that supplies one.
  std::shared_ptr<SheetMetalTemplateInterface> GetSheetMetalTemplate() override { return {}; }
  std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() override { return {}; }
  CString GetTemplatePath() override { return {}; }
  void SetOriginalPath(const CString&) override {  }
  CString GetOriginalPath() override { return {}; }
  void SetSecondOriginalPath(const CString&) override {  }
  CString GetSecondOriginalPath() override { return {}; }
  void SetDefaultFilletBeadId(int32_t) override {  }
  int32_t GetDefaultFilletBeadId() override { return 0; }
  WeldmentReader<FilletBeadOperationInfo> GetFilletBeadCosts() override { return {}; }
  void SetFilletBeadCost(FilletBeadOperationInfo&) override {  }
  void DeleteFilletBeadCost(int32_t) override {  }
  bool FilletBeadWeldTypeExists(const CString&) override { return false; }
  std::unique_ptr<FilletBeadOperationInfo> GetFilletBeadCost(int32_t) override { return {}; }
  void SetPurchasedComponent(PurchasedComponentInfo&) override {  }
  void DeletePurchasedComponent(int32_t) override {  }
  WeldmentReader<PurchasedComponentInfo> GetPurchasedComponents() override { return {}; }
  // False for any pair of strings, including those of a component just passed to
  // SetPurchasedComponent.
  bool PurchasedComponentExists(const CString&, const CString&) override { return false; }
  // No rows, so nothing that changes.
  TemplateContentStamp GetContentStamp() override { return {}; }
};

}  // namespace rowtest
