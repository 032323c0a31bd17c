// Engine interfaces of the sheet-metal tree, the custom operations and the welds answering every operation neutrally
// (false, 0, empty, null): the row tests' fakes derive from them and override only what a test observes.
#pragma once

#include "CostCustomOperation.h"
#include "CostingOptionsInterface.h"
#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "SheetMetalTemplateInterface.h"
#include "WeldFeatureInterface.h"
#include "WeldOperationInterface.h"
#include "mvcCutPathInterface.h"
#include "mvcFeatureInterface.h"
#include "mvcMaterialDataInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace rowtest {

using namespace Weldment;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Implements the engine interfaces with methods that keep no state, so a value passed to a setter
// is dropped and the matching getter still gives its neutral answer. Getters that return by value
// use empty braces, which become 0, false, a null pointer or an empty object according to the
// declared type. Getters that return a reference hand out a static local of their own. The custom
// operation's stubs are a template over the interface they answer, which lets the component
// operation inherit them and add only its own. The override keywords make the compiler reject a
// signature that no longer matches its interface.
class NeutralSheetMetalTemplate : public SheetMetalTemplateInterface {
 public:
  // Comes back as 0 whatever template a test has in mind, so code that branches on the type needs
  // an override to reach another branch.
  int32_t GetTemplateType() override { return {}; }
  // The result is a null pointer, not a reader without rows, so a caller has to test it before
  // reading.
  std::unique_ptr<Weldment::TemplateReaderInterface<Weldment::CustomOperationInfo>> GetCustomOperations() override { return {}; }
  // Null for any id, including one that an overridden list in a derived fake offers; a fake that
  // lists operations should answer this lookup as well.
  std::unique_ptr<Weldment::CustomOperationInfo> GetCustomOperation(int32_t id) override { return {}; }
  // False means the document kind is reported as not valid, so code that checks this first goes no
  // further unless the fake overrides it.
  bool IsValidDocType() override { return {}; }
  bool IsProtectedCopy() override { return {}; }
  bool GetShowDetailedCostingData() override { return {}; }
  // Records nothing, which agrees with the counts below: after three calls GetUndoCount still
  // returns 0.
  void PushUndoPoint() override {}
  // No file is written and no copy is made; the shared pointer is null and must not be
  // dereferenced.
  std::shared_ptr<SheetMetalTemplateInterface> SaveAs(const CString& path, bool asProtectedCopy, bool showDetailedCostingData) override { return {}; }
  int32_t GetUndoCount() override { return {}; }
  int32_t GetRedoCount() override { return {}; }
  void ClearUndoHistory() override {}
  // The default argument is repeated because C++ takes it from the static type of the call, so a
  // call through the fake's own type needs it here. A description passed in is left as it was.
  void Undo(SqlValue* description = nullptr) override {}
  void Redo(SqlValue* description = nullptr) override {}
  // A reference needs an object that outlives the call. The static is built on the first call,
  // lives to the end of the program and is shared by all instances; the redo text has a separate
  // one.
  const SqlValue& GetUndoDescription() override { static SqlValue value; return value; }
  const SqlValue& GetRedoDescription() override { static SqlValue value; return value; }
  void Save() override {}
  int32_t GetAccessState() override { return {}; }
  // Stays false after any setter, so code that saves only when something has changed will not
  // reach Save through this answer.
  bool IsModified() override { return {}; }
  void SetTemplateInfo(const mvcTemplateInfo& info) override {}
  void SetDefaultOperation(int32_t kind, int32_t operationId) override {}
  CString GetTemplatePath() override { return {}; }
  // The reference is not const, yet nothing is written back: the caller's record holds the same
  // values after the call as before.
  void SetCustomOperation(CustomOperationInfo& info) override {}
  void SetCustomOperationMaterialClass(const CString& materialClass, const CString& name) override {}
  void SetSetupCost(SetupCostInfo& info) override {}
  // Accepts any id without a sign of failure, so a test cannot tell from this call whether the
  // operation existed.
  void DeleteCustomOperation(int32_t id) override {}
  void DeleteSetupCost(int32_t id) override {}
  void SetMaterial(mvcMaterialFullInfo& info, int32_t existingId) override {}
  void RenameMaterial(int32_t id, const CString& name) override {}
  void DeleteMaterial(int32_t id) override {}
  void SetMetricThickness(ThicknessTuple& thickness) override {}
  void SetEnglishThickness(GaugeTuple& gauge) override {}
  void DeleteThickness(int32_t id) override {}
  // The value is dropped: setting 12.5 here still leaves GetOperationCostValue returning 0.
  void SetOperationCostValue(const mvcOperationCostKey& key, double value) override {}
  void UpdateOperationMachine(const mvcMachineInfo& info) override {}
  int32_t GetInputMethod() override { return {}; }
  std::unique_ptr<mvcMachineInfo> GetOperationMachine(int32_t id) override { return {}; }
  CString GetEmptyText() override { return {}; }
  void SetSetupOperation(mvcOperationInfo& info) override {}
  void SetOperation(mvcMachineInfo& info) override {}
  void DeleteOperation(int32_t id) override {}
  void SetOperationName(int32_t type, int32_t id, const CString& name) override {}
  void SetOperationSetupCost(int32_t unused, int32_t id, double setupCost) override {}
  void DeleteMaterialCost(const mvcMaterialCostKey& key) override {}
  void DeleteOperationCost(const mvcOperationCostKey& key) override {}
  // The old key would name the row to replace; here neither the old row is removed nor the new one
  // added.
  void SetMaterialCost(const MaterialCostRow& row, const mvcMaterialCostKey& oldKey) override {}
  void SetMaterialCostWithActualThickness(const MaterialCostRowWithActualThickness& row, const mvcMaterialCostKey& oldKey) override {}
  void SetOperationCost(const OperationCostRow& row, const mvcOperationCostKey& oldKey) override {}
  // The caller's record is not cleared, so it still shows whatever was in it before the call; a
  // caller that passes an uninitialised record reads it back uninitialised.
  void GetTemplateInfo(mvcTemplateInfo& info) override {}
  int32_t GetDefaultOperation(int32_t kind) override { return {}; }
  // Empty braces on an enum give the value 0, so a test that depends on a certain unit system has
  // to override this.
  UnitSystemEnum GetUnits() override { return {}; }
  // The reader is made from empty braces and is given no rows; a test that needs material classes
  // to choose from returns its own reader.
  SheetMetalReader<IdNamePair> GetMaterialClasses() override { return {}; }
  // The output text is neither set nor emptied: a caller that passes in "Steel" still has "Steel"
  // afterwards, with no sign that nothing was found.
  void GetCustomOperationMaterialClass(const CString& name, CString& materialClass) override {}
  SheetMetalReader<IdNamePair> GetMaterialsOfClass(int32_t classId) override { return {}; }
  SheetMetalReader<mvcOperationInfo> GetOperations(int32_t typeSet) override { return {}; }
  SheetMetalReader<mvcMetricThicknessInfo> GetMaterialThicknesses(int32_t materialId) override { return {}; }
  SheetMetalReader<mvcMetricThicknessInfo> GetOperationThicknesses(int32_t materialId, int32_t type, int32_t operationId) override { return {}; }
  SheetMetalReader<mvcEnglishThicknessInfo> GetOperationGauges(int32_t materialId, int32_t typeSet, int32_t operationId) override { return {}; }
  SheetMetalReader<mvcEnglishThicknessInfo> GetMaterialGauges(int32_t materialId) override { return {}; }
  SheetMetalReader<mvcStockTypeInfo> GetMaterialCostSizes(int32_t materialId, int32_t thicknessId) override { return {}; }
  std::unique_ptr<IdNamePair> GetMaterialClassOfMaterial(int32_t materialId) override { return {}; }
  SheetMetalReader<IdNamePair> GetMaterialClassesWithCosts() override { return {}; }
  SheetMetalReader<IdNamePair> GetMaterialsWithCostsOfClass(int32_t classId) override { return {}; }
  SheetMetalReader<mvcMaterialFullInfo> GetMaterialsFull(int32_t classId) override { return {}; }
  SheetMetalReader<GaugeTuple> GetGauges() override { return {}; }
  SheetMetalReader<ThicknessTuple> GetThicknesses() override { return {}; }
  SheetMetalReader<MaterialCostRowWithActualThickness> GetMaterialCostTableWithActualThickness( const mvcMaterialCostKey& key) override { return {}; }
  SheetMetalReader<MaterialCostRowWithActualThickness> GetMaterialCostTableWithActualThicknessFor( int32_t classId, int32_t materialId, int32_t thicknessId, int32_t stockType) override { return {}; }
  SheetMetalReader<MaterialCostRow> GetMaterialCostTable(const mvcMaterialCostKey& key) override { return {}; }
  SheetMetalReader<MaterialCostRow> GetMaterialCostTableFor(int32_t classId, int32_t materialId, int32_t thicknessId, int32_t stockType) override { return {}; }
  // None of the five ids is looked at, so any combination gets the same answer and a wrong
  // argument order goes unnoticed unless a fake records it.
  SheetMetalReader<OperationCostRow> GetOperationCostTable(int32_t classId, int32_t materialId, int32_t thicknessId, int32_t operationId, int32_t typeSet) override { return {}; }
  SheetMetalReader<std::tuple<int32_t>> GetStockTypes() override { return {}; }
  SheetMetalReader<OperationCostRow> GetMissingOperationCosts(int32_t classId, int32_t materialId, int32_t thicknessId, int32_t operationId, int32_t typeSet) override { return {}; }
  SheetMetalReader<int32_t> GetClassIdsOfMissingOperationCosts(int32_t, int32_t, int32_t, int32_t, int32_t) override { return {}; }
  SheetMetalReader<SetupCostInfo> GetSetupCosts() override { return {}; }
  std::unique_ptr<mvcOperationInfo> GetOperation(int32_t id) override { return {}; }
  // Gives 0 for any name, and there is no separate sign for a name that was not found.
  int32_t GetOperationIdByName(const CString& name) override { return {}; }
  std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t id) override { return {}; }
  std::unique_ptr<MaterialInfo> GetMaterial(int32_t id) override { return {}; }
  std::unique_ptr<mvcMaterialFullInfo> GetMaterialFull(int32_t id) override { return {}; }
  std::unique_ptr<mvcMaterialFullInfo> GetMaterialFullByName(const CString& className, const CString& materialName) override { return {}; }
  // A mass worked out from this is 0, for example 2.0 times 0; code that divides by the density
  // needs an override with a real value.
  double GetMaterialDensity(int32_t id) override { return {}; }
  std::unique_ptr<NamePair> GetMaterialClassAndDatabase(int32_t classId) override { return {}; }
  std::unique_ptr<mvcMetricThicknessInfo> GetMaterialThickness(int32_t materialId, int32_t thicknessId) override { return {}; }
  std::unique_ptr<mvcEnglishThicknessInfo> GetMaterialGauge(int32_t materialId, int32_t thicknessId) override { return {}; }
  // Null stands for no match and is distinct from a pair holding 0 and 0, so the caller must test
  // the pointer before using either id.
  std::unique_ptr<std::pair<int32_t, int32_t>> GetMaterialIds(const CString& libraryName, const CString& className, const CString& specificName) override { return {}; }
  int32_t GetMaterialId(const mvcMaterialFullInfo& names) override { return {}; }
  int32_t GetMaterialIdByName(const CString& className, const CString& materialName) override { return {}; }
  int32_t GetMaterialClassId(const CString& className) override { return {}; }
  int32_t GetMaterialClassIdInDatabase(const CString& libraryName, const CString& className) override { return {}; }
  double GetOperationCostValue(int32_t materialId, int32_t thicknessId, int32_t operationId) override { return {}; }
  int32_t GetOperationCostUnit(int32_t materialId, int32_t thicknessId, int32_t operationId) override { return {}; }
  double GetMaterialCostValue(int32_t materialId, int32_t thicknessId) override { return {}; }
  double GetOperationExtraCost(int32_t materialId, int32_t thicknessId, int32_t operationId) override { return {}; }
  double GetThicknessValue(int32_t id) override { return {}; }
  int32_t GetThicknessId(const CString& value) override { return {}; }
  double GetMaterialCostOfSize(double x, double y, int32_t materialId, int32_t thicknessId) override { return {}; }
  std::unique_ptr<mvcMaterialCostKey> GetMaterialCostKey(int32_t materialId, int32_t thicknessId, double x, double y) override { return {}; }
  bool MaterialCostExists(const mvcMaterialCostKey& key) override { return {}; }
  // The answers do not add up to one consistent template: no operation cost exists here, yet
  // MissingOperationCostExists further down also says that none is missing. A test that depends on
  // both must override both.
  bool OperationCostExists(const mvcOperationCostKey& key) override { return {}; }
  bool MaterialCostOfStockTypeExists(int32_t materialId, int32_t thicknessId, int32_t stockType) override { return {}; }
  bool MaterialCostByNamesExists(const CString& className, const CString& materialName, double thickness, int32_t stockType, double x, double y) override { return {}; }
  bool ClassHasMaterialCosts(int32_t classId) override { return {}; }
  bool MaterialHasCosts(int32_t materialId) override { return {}; }
  int32_t GetThicknessCount() override { return {}; }
  int32_t GetCutOperationCount() override { return {}; }
  SheetMetalReader<mvcMachineInfo> GetOperationMachines(int32_t typeSet) override { return {}; }
  bool MaterialNameExists(const mvcMaterialFullInfo& names) override { return {}; }
  bool MissingOperationCostExists(int32_t classId, int32_t materialId, int32_t thicknessId, int32_t operationId, int32_t typeSet) override { return {}; }
  SheetMetalReader<IdNamePair> GetPricedMaterials() override { return {}; }
  // Any name counts as unused, even one just passed to SetOperationName, so a check for duplicates
  // passes each time.
  bool OperationNameExists(const CString& name, int32_t type) override { return {}; }
  bool SetupCostNameExists(const CString& name) override { return {}; }
  bool CustomOperationNameExists(const CString& name) override { return {}; }
  void SetMaterialCostStockType(const mvcMaterialCostKey& key, int32_t stockType) override {}
  CString GetRuleName(int32_t ruleId) override { return {}; }
  // The buffer has size 0, so code that goes on to write it out gets no bytes, and data() may be
  // null.
  std::vector<uint8_t> ExportUsedDataToBuffer(const SheetMetalUsedData& used) override { return {}; }
  SheetMetalReader<CustomOperationInfo> GetAllCustomOperations() override { return {}; }
  SheetMetalReader<mvcOperationInfo> GetType4Operations() override { return {}; }
  // The path is not kept, so GetOriginalPath returns an empty text even directly after this call.
  void SetOriginalPath(const CString& path) override {}
  CString GetOriginalPath() override { return {}; }
  // With 0 here and 0 for the type and show values below, a test that observes markup must
  // override the three together to get a meaningful combination.
  double GetMarkupDiscount() override { return {}; }
  void SetMarkupDiscount(double value) override {}
  int32_t GetMarkupDiscountType() override { return {}; }
  void SetMarkupDiscountType(int32_t value) override {}
  int32_t GetMarkupDiscountShow() override { return {}; }
  void SetMarkupDiscountShow(int32_t value) override {}
  int32_t GetRuleId(const mvcRuleStructureInfo& rule) override { return {}; }
  std::unique_ptr<mvcRuleParametersInfo> GetRuleParameters(int32_t ruleId) override { return {}; }
  SheetMetalReader<mvcRuleStructureInfo> GetRules() override { return {}; }
  void DeleteRule(int32_t id) override {}
  void DeleteRuleParameters(int32_t ruleId) override {}
  bool RuleNameExists(const CString& name) override { return {}; }
  std::vector<CString> GetRuleNamesOfStem(const CString&) override { return {}; }
  void SetRule(mvcRuleStructureInfo& rule) override {}
  void SetRuleParameter(const mvcRuleParametersInfo& parameters) override {}
  SheetMetalReader<int32_t> GetRuleIdsOfStructure(int32_t structure) override { return {}; }
  SheetMetalReader<mvcRuleStructureInfo> GetRulesOfStructure(int32_t structure) override { return {}; }
  int32_t GetCustomOperationId(const CString& name) override { return {}; }
  int32_t GetRuleStructure(int32_t ruleId) override { return {}; }
  void SetProtectedCopy(bool value) override {}
  int32_t GetDelimiter() override { return {}; }
  // The parameters come by value, so the caller's copy cannot change; ruleId is the output and is
  // left untouched. A caller that starts with -1 still has -1, and only the false result says that
  // no rule was found.
  bool FindRuleByParameters(mvcRuleParametersInfo parameters, int32_t structure, int32_t& ruleId) override { return {}; }
  bool OperationCostByIdsExists(int32_t materialId, int32_t thicknessId, int32_t operationId) override { return {}; }
  SheetMetalReader<MaterialCostRow> GetPricedMaterialCostTableFor(int32_t, int32_t, int32_t, int32_t) override { return {}; }
  SheetMetalReader<MaterialCostRowWithActualThickness> GetPricedMaterialCostTableWithActualThicknessFor(int32_t, int32_t, int32_t, int32_t) override { return {}; }
  SheetMetalReader<mvcRuleParametersInfo> GetAllRuleParameters() override { return {}; }
  // False says that no snapshot was started, so callers take their path without one.
  // EndReadSnapshot does nothing, which makes it harmless whether or not it is called after this
  // refusal.
  bool BeginReadSnapshot() override { return false; }
  void EndReadSnapshot() override {}
  // An empty optional says there is no stamp at all, which differs from a stamp whose fields are
  // zero; two such answers compare equal, so a caller should check for a value before treating
  // them as unchanged content.
  std::optional<TemplateContentStamp> GetContentStamp() override { return std::nullopt; }
};

class NeutralMaterialData : public mvcMaterialDataInterface {
 public:
  // Returns the same stream it was given, so calls can be chained. Nothing is written here and
  // nothing consumed in Read, which keeps the pair in step; a fake that overrides one has to
  // override the other to match.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  // The method is const but returns a reference, so an override must refer to a member or a static
  // and not to a text built inside the call.
  const CString& GetMaterialDatabaseName() const override { static CString value; return value; }
  int32_t GetMaterialClassId() const override { return {}; }
  int32_t GetMaterialId() const override { return {}; }
  void SetMaterialClassId(int32_t id) override {}
  void SetMaterialId(int32_t id) override {}
  // HasUserMaterialCost stays false after this, so the cost passed in is not seen as a user's
  // choice.
  void SetUserMaterialCost(double cost) override {}
  void SetThicknessId(int32_t id) override {}
  int32_t GetThicknessId() const override { return {}; }
  bool HasUserMaterialCost() const override { return {}; }
  double GetUserMaterialCost() const override { return {}; }
  void Reset() override {}
  double GetMaterialCost() const override { return {}; }
  // Selects nothing: after asking for a thickness of 1.5, GetThicknessId and GetThickness still
  // return 0.
  void SelectNearestThickness(double thickness) override {}
  // The three texts are outputs and are left as the caller passed them; start with empty texts if
  // the test compares them.
  void GetMaterialNames(CString& className, CString& materialName, CString& databaseName) override {}
  // Says that nothing is missing although the ids are 0 and the names empty. The three narrower
  // checks below agree with it, so a fake that turns one of them on should turn this one on too.
  bool HasMissingData() const override { return {}; }
  bool IsMaterialClassMissing() const override { return {}; }
  bool IsMaterialMissing() const override { return {}; }
  bool IsThicknessMissing() const override { return {}; }
  double GetDensity() const override { return {}; }
  double GetThickness() const override { return {}; }
  const CString& GetMaterialClassName() const override { static CString value; return value; }
  const CString& GetMaterialName() const override { static CString value; return value; }
  void SetMaterialClassName(const CString& name) override {}
  void SetMaterialName(const CString& name) override {}
  // The metric and gauge values are separate answers and do not follow GetThickness; a fake that
  // gives a thickness has to set the ones its test reads.
  double GetMetricThickness() const override { return {}; }
  double GetGaugeThickness() const override { return {}; }
  const CString& GetGaugeName() const override { static CString value; return value; }
  void SetMetricThickness(double value) override {}
  void SetGaugeThickness(double value) override {}
  void SetGaugeName(const CString& name) override {}
  void UpdateFromTemplate() override {}
};

class NeutralCostingOptions : public CostingOptionsInterface {
 public:
  int GetRemovedMaterialProcessingType() const override { return {}; }
  // The plain int arrives by const reference because the interface declares it so; taking it by
  // value would be a different signature and override would not compile.
  void SetRemovedMaterialProcessingType(const int& value) override {}
  void SetVolumeFeatureCalculationType(const int& value) override {}
  int GetVolumeFeatureCalculationType() const override { return {}; }
  int GetDefaultMachiningOperationTool() const override { return {}; }
  void SetDefaultMachiningOperationTool(const int& value) override {}
  // The kind is ignored, so a test with different costs per kind must tell them apart in its own
  // override.
  double GetCostPerVolume(int kind) const override { return {}; }
  void SetCostPerVolume(const double& value, int kind) override {}
  int GetSlotFeatureRecognitionType() const override { return {}; }
  void SetSlotFeatureRecognitionType(const int& value) override {}
  void SetDefaultFinishingOperation(const int& value) override {}
  int GetDefaultFinishingOperation() const override { return {}; }
  void SetUseOffsetBasedFinishing(const int& value) override {}
  int GetUseOffsetBasedFinishing() const override { return {}; }
  void SetFinishingOffset(const double& value, int kind) override {}
  double GetFinishingOffset(int kind) const override { return {}; }
  // Returns void and is const, unlike Write in the other classes here, so there is no stream to
  // chain from it.
  void Write(mvuStreamWriter& writer) const override {}
  void Read(mvuStreamReader& reader) override {}
  void SetUnitSystem(int unitSystem) override {}
  int GetUnitSystem() const override { return {}; }
  // The getter gives an unsigned char and the setter takes a bool; after
  // SetSimpleCostingChanged(true) the answer is still 0.
  unsigned char GetSimpleCostingChanged() const override { return {}; }
  void SetSimpleCostingChanged(bool changed) override {}
  unsigned char GetSlotRecognitionChanged() const override { return {}; }
  void SetSlotRecognitionChanged(bool changed) override {}
  void SetCustomHemCost(const double& value) override {}
  void SetCustomBendCost(const double& value) override {}
  void SetCustomLibraryFeatureCost(const double& value) override {}
  double GetCustomHemCost() const override { return {}; }
  double GetCustomBendCost() const override { return {}; }
  double GetCustomLibraryFeatureCost() const override { return {}; }
  // The use flag and the cost are separate answers: overriding GetCustomBendCost alone leaves the
  // flag at 0, so code that checks the flag first ignores the cost.
  int GetUseCustomBendCost() const override { return {}; }
  void SetUseCustomBendCost(const int& value) override {}
  int GetUseCustomHemCost() const override { return {}; }
  void SetUseCustomHemCost(const int& value) override {}
  int GetUseCustomLibraryFeatureCost() const override { return {}; }
  void SetUseCustomLibraryFeatureCost(const int& value) override {}
  // False even when an object is compared with itself, so code that looks for changed options sees
  // a change each time. CopyValuesFrom does not alter this: copy, then compare, and the answer is
  // still false.
  bool IsEqual(const CostingOptionsInterface& other) const override { return {}; }
  void CopyValuesFrom(const CostingOptionsInterface& other) override {}
  int GetShowUndeterminedSlotsInNCAFolder() const override { return {}; }
  void SetShowUndeterminedSlotsInNCAFolder(const int& value) override {}
  int GetPocketFeatureRecognitionType() const override { return {}; }
  void SetPocketFeatureRecognitionType(const int& value) override {}
  unsigned char GetPocketRecognitionChanged() const override { return {}; }
  void SetPocketRecognitionChanged(bool changed) override {}
  int GetHoleMillingOption() const override { return {}; }
};

class NeutralSheetMetalFeature : public mvcFeatureInterface {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  int32_t GetFeatureType() const override { return {}; }
  // Null by default, so row code that goes from the feature to its body needs a fake that returns
  // one.
  SheetMetalBodyInterface* GetBody() override { return {}; }
  void SetUserCost(double cost) override {}
  double GetUserCost() const override { return {}; }
  // The flag separates a user cost of 0 from no user cost at all; a fake that overrides
  // GetUserCost should override this with it, or the cost may be passed over.
  bool HasUserCost() const override { return {}; }
  void SetOperationId(int32_t id) override {}
  int32_t GetOperationId() const override { return {}; }
  void SetName(const CString& name) override {}
  const CString& GetName() const override { static CString value; return value; }
  const CString& GetHostFeatureName() const override { static CString value; return value; }
  int32_t GetCount() const override { return {}; }
  const CString& GetCostText() const override { static CString value; return value; }
  double GetCost() const override { return {}; }
  const CString& GetOperationName() const override { static CString value; return value; }
  // False here and false from IsCostMissing below: the feature is neither costed nor reported as
  // lacking a cost. A test of either state overrides the one it needs.
  bool IsCosted() const override { return {}; }
  void Select(bool append) override {}
  // The flags are ignored, so a fake that wants to show which parts were reset has to log them
  // itself.
  void Reset(uint32_t flags) override {}
  // Reports that the host feature was not found again, which a caller may treat as a lost feature;
  // override it where the rebinding is expected to succeed.
  bool RebindHostFeature() override { return {}; }
  void Update() override {}
  void RequestRecalculate() override {}
  void RecordInBody() override {}
  bool IsRecordedInBody() const override { return {}; }
  mvuPersistentID GetPersistentId() const override { return {}; }
  bool IsCostMissing() const override { return {}; }
  bool IsLibraryFeaturePunch() override { return {}; }
  void SetCustomCostRule(int32_t rule) override {}
  bool UsesCustomCost() const override { return {}; }
  // HasUserSelectedOperation stays false after this call, so the effect of a menu pick can be seen
  // only in a fake that logs or stores it.
  void SetUserSelectedOperation(bool selected) override {}
  bool HasUserSelectedOperation() const override { return {}; }
  bool IsOperationSetByRule() const override { return {}; }
};

// Derives from the cut path interface alone, so the methods that look like the feature's are
// written out again and a change to one class does not reach the other.
class NeutralCutPath : public mvcCutPathInterface {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  int32_t GetFeatureType() const override { return {}; }
  SheetMetalBodyInterface* GetBody() override { return {}; }
  void SetUserCost(double cost) override {}
  double GetUserCost() const override { return {}; }
  bool HasUserCost() const override { return {}; }
  void SetOperationId(int32_t id) override {}
  int32_t GetOperationId() const override { return {}; }
  void SetName(const CString& name) override {}
  const CString& GetName() const override { static CString value; return value; }
  const CString& GetCostText() const override { static CString value; return value; }
  double GetCost() const override { return {}; }
  const CString& GetOperationName() const override { static CString value; return value; }
  void Select(bool keepSelection) override {}
  double GetCutTime() const override { return {}; }
  void Reset(uint32_t flags) override {}
  bool RebindHostEntities() override { return {}; }
  void Update() override {}
  void RequestRecalculate() override {}
  bool IsCostMissing() const override { return {}; }
  // The set holds raw COM pointers. Nothing is stored, so no reference is added or released. The
  // answer is false even for an empty set.
  bool HasSameEntities(const std::set<IUnknown*>& entities) override { return {}; }
  void SetCutLength(double metres) override {}
  void ConvertCutLengthFromTemplate() override {}
  // Does not follow SetCutLength: after setting 0.25 metres it still returns 0, so a test of
  // lengths must keep the value in its fake.
  double GetCutLength() const override { return {}; }
  // False in both directions, even though both lengths read as 0 and a real comparison of equal
  // lengths would be true. Code that looks for the shortest path this way finds no path that
  // qualifies.
  bool IsNotLongerThan(const mvcCutPathInterface& other) const override { return {}; }
  void ClearExtraCost() override {}
  void ClearCutTime() override {}
  void SetHostBodies(const std::set<IUnknown*>& faces) override {}
  // The count is not kept, and GetPierceCount returns 0 after any call.
  void SetPierceCount(const int32_t& count) override {}
  int32_t GetPierceCount() const override { return {}; }
};

class NeutralCostCustomOperation : public CostCustomOperationInterface {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  void SetId(int32_t id) override {}
  int32_t GetId() const override { return {}; }
  void SetName(const CString& name) override {}
  // Returned by value, so no static is needed here and an override may build its text on the spot.
  CString GetDisplayText() const override { return {}; }
  void SetCost(double cost) override {}
  double GetCost() const override { return {}; }
  // Remains false after SetCostOverride, so code that shows overridden costs differently takes the
  // ordinary branch.
  bool IsCostOverridden() const override { return {}; }
  bool HasText() const override { return {}; }
  void SetCostOverride(double cost) override {}
  void SetText(const CString& text) override {}
  CostEntityInterface* GetOwner() const override { return {}; }
  // The pointer is not kept, so GetOwner returns null afterwards and the owner may be destroyed
  // before this object.
  void SetOwner(CostEntityInterface* owner) override {}
  CString GetCostText() override { return {}; }
  void ShowSelection(bool append) override {}
};

// Base is the interface to answer. Passing one that extends CustomOperationInterface reuses these
// stubs for it, and the class fails to compile if Base lacks one of the overridden methods. The
// default lets the plain case be written with empty angle brackets.
template <class Base = CustomOperationInterface>
class NeutralCustomOperationOf : public Base {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  // Takes nothing from the stream for either value of withSetupMode, so a test that reads further
  // data after it finds the stream where it was.
  void ReadDefinition(mvuStreamReader& reader, bool withSetupMode) override {}
  int32_t GetKind() const override { return {}; }
  CostEntityInterface* GetOwner() const override { return {}; }
  // An empty list of pointers, so a loop over it runs zero times. A fake that fills it must keep
  // the setup costs alive itself, since the list only points to them.
  std::list<mvcSetupCostInterface*> GetSetupCosts() const override { return {}; }
  void SetRate(double rate) override {}
  double GetRate() const override { return {}; }
  bool IsUserDefined() const override { return {}; }
  // Takes no argument and leaves no trace: IsUserDefined is still false afterwards.
  void SetUserDefined() override {}
  void SetName(const CString& name) override {}
  const CString& GetName() const override { static CString value; return value; }
  void SetCostOverride(double cost) override {}
  bool IsCostOverridden() const override { return {}; }
  double GetSetupCostValue() const override { return {}; }
  void SetSetupCostValue(double value) override {}
  int32_t GetSetupDistribution() const override { return {}; }
  void SetSetupDistribution(int32_t distribution) override {}
  int32_t GetTemplateOperationId() const override { return {}; }
  void SetTemplateOperationId(int32_t id) override {}
  void SetDescription(const CString& description) override {}
  const CString& GetDescription() const override { static CString value; return value; }
  CString GetCostText() override { return {}; }
  double GetCost() override { return {}; }
  void ShowSelection(bool append) override {}
  void UpdateSetupCosts() override {}
  bool ResolveSelection() override { return {}; }
  // Separate from GetSetupCosts: a fake that fills one of the two lists should fill the other to
  // match, if the code under test reads both.
  std::list<int32_t> GetSetupIds() const override { return {}; }
  bool IsAlwaysIncluded() const override { return {}; }
  void SetAlwaysIncluded(bool included) override {}
  // A rule id of 0 and false here go together; a fake that supplies a rule id has to override this
  // as well before the rule counts as applied.
  bool IsRuleApplied() const override { return {}; }
  void SetRuleApplied(bool applied) override {}
  void SetRuleId(int32_t id) override {}
  int32_t GetRuleId() const override { return {}; }
};

// The shared answers come from the template, made with the component interface as its base, so
// this class holds only what is particular to components. Changing a shared stub therefore changes
// this class too.
class NeutralComponentOperation : public NeutralCustomOperationOf<ComponentCustomOperationInterface> {
 public:
  void SetUnitType(int32_t unitType) override {}
  int32_t GetUnitType() const override { return {}; }
  void SetComponents(const HostComponentList& components) override {}
  void AddComponents(const HostComponentList& components) override {}
  // Stays 0 after SetComponents or AddComponents, so code that divides a cost by the number of
  // components needs an override with a count above 0.
  int32_t GetPartComponentCount() const override { return {}; }
  void SetTimeSeconds(double seconds) override {}
  double GetTimeSeconds() const override { return {}; }
  // Both the rate and the note of who set it are dropped; a test that cares about the difference
  // has to log setByUser.
  void SetHourlyRate(double rate, bool setByUser) override {}
  // With the time also 0, a cost of time multiplied by rate comes out as 0; overriding only one of
  // the two still gives 0.
  double GetHourlyRate() const override { return {}; }
};

class NeutralWeldBase : public WeldFeatureInterface {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  // Not const, unlike GetKind of the custom operations above, so an override in a fake must leave
  // const off too.
  int32_t GetKind() override { return {}; }
};

class NeutralWeldOperationBase : public WeldOperationInterface {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  double GetCost() const override { return {}; }
  double GetUserCost() const override { return {}; }
  // GetUserCost returns 0 afterwards, whatever was passed in, so a fake has to store or log the
  // cost to show that it arrived.
  void SetUserCost(double cost) override {}
  double GetQuantity() const override { return {}; }
  double GetWeldSize() const override { return {}; }
  // The name, bead category and bead type have one static each, so the references they return
  // refer to different objects even though the texts are equal.
  const CString& GetName() const override { static CString value; return value; }
  const CString& GetBeadCategory() const override { static CString value; return value; }
  const CString& GetBeadType() const override { static CString value; return value; }
  int32_t GetHostIndex() const override { return {}; }
  void Reset() override {}
  void Recalculate() override {}
  void Rebind() override {}
  const CString& GetCostText() const override { static CString value; return value; }
  // Null by default, so code that goes from the operation to its weld must check for it or be
  // given a fake that returns one.
  WeldFeatureInterface* GetFeature() const override { return {}; }
  int32_t GetBeadId() const override { return {}; }
  // The length is not added up: after AddLength(2.0) and AddLength(3.0), GetQuantity is still 0
  // and not 5.
  void AddLength(double length) override {}
  bool IsSizeMismatch() const override { return {}; }
};

#pragma GCC diagnostic pop

}  // namespace rowtest
