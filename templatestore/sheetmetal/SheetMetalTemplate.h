// One sheet-metal costing template, opened from a file or new: the sheet-metal kind's queries and
// writes over the common template frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "SheetMetalTemplateInterface.h"
#include "FramedTemplate.h"
#include "TemplateFrame.h"
#include "TemplateKindInfo.h"
#include "machining/FinderStatements.h"
#include "base/CString.h"
#include "sqlite/Statement.h"
#include "sqlite/TemplateReader.h"

// Declares the sheet-metal implementation of a costing template, answering its queries and writes
// from an SQLite-backed file through the inherited m_frame. Single results come back as values or
// owning pointers and row sets as SheetMetalReader objects, while writes go through the private
// Write and WriteKept. KeptValue and KeptRow serve short lookups that are asked again and again,
// so their statements outlive a call. Public methods override the interface, so a changed
// signature must change in SheetMetalTemplateInterface too, or this class stops compiling.
class TemplateManagerInterface;

namespace Weldment {

// The base is instantiated with the sheet-metal interface, so callers can hold this object through
// SheetMetalTemplateInterface while the shared file handling stays in the frame. The four bodies
// written inline below hold no logic of their own: one returns an empty string and three forward
// to m_frame.
class SheetMetalTemplate : public FramedTemplate<SheetMetalTemplateInterface> {
 public:
  // Kind code 0, doc_type 1, schema version 6, create script 113, upgrades 128 to 144.
  static const TemplateKindInfo& Kind();

  // A new template (nothing on disk until SaveAs).
  explicit SheetMetalTemplate(TemplateManagerInterface* manager);
  // A template file, opened to read (mode 0) or to edit (mode 1); TemplateErrorException when it cannot be.
  SheetMetalTemplate(TemplateManagerInterface* manager, const CString& path, int32_t openMode);

  bool IsProtectedCopy() override;
  bool GetShowDetailedCostingData() override;
  // The two flags are adjacent bools, so swapping them compiles silently: SaveAs(path, true,
  // false) asks for a protected copy without detailed costing data, not the reverse. The result is
  // a shared pointer to a template, which the caller must keep if it wants to go on with the saved
  // one.
  std::shared_ptr<SheetMetalTemplateInterface> SaveAs(const CString& path, bool asProtectedCopy,
                                                      bool showDetailedCostingData) override;

  void SetTemplateInfo(const mvcTemplateInfo& info) override;
  void SetDefaultOperation(int32_t kind, int32_t operationId) override;
  CString GetTemplatePath() override;

  // The info is a non-const reference, unlike in SetTemplateInfo, so the call may write to the
  // caller's object; pass a named variable, since a temporary does not bind.
  void SetCustomOperation(CustomOperationInfo& info) override;
  // Material class first, operation name second, the reverse of GetCustomOperationMaterialClass.
  // Both are const CString references, so a call with the arguments swapped still compiles and
  // would look up the class text as a name.
  void SetCustomOperationMaterialClass(const CString& materialClass, const CString& name) override;
  void SetSetupCost(SetupCostInfo& info) override;
  void DeleteCustomOperation(int32_t id) override;
  void DeleteSetupCost(int32_t id) override;

  // The id of an existing material travels apart from the info, so the caller states it explicitly
  // even when the info structure is filled from elsewhere.
  void SetMaterial(mvcMaterialFullInfo& info, int32_t existingId) override;
  void RenameMaterial(int32_t id, const CString& name) override;
  void DeleteMaterial(int32_t id) override;
  void SetMetricThickness(ThicknessTuple& thickness) override;
  void SetEnglishThickness(GaugeTuple& gauge) override;
  // Metric thicknesses and gauges have separate setters but share this one delete, which takes
  // nothing but an id; the caller does not say which unit system the entry belongs to.
  void DeleteThickness(int32_t id) override;

  void SetOperationCostValue(const mvcOperationCostKey& key, double value) override;
  // Takes the same mvcMachineInfo type as SetOperation, but by const reference, so this call
  // cannot hand anything back through the argument.
  void UpdateOperationMachine(const mvcMachineInfo& info) override;
  int32_t GetInputMethod() override;
  std::unique_ptr<mvcMachineInfo> GetOperationMachine(int32_t id) override;
  CString GetEmptyText() override { return CString(); }
  void SetSetupOperation(mvcOperationInfo& info) override;
  void SetOperation(mvcMachineInfo& info) override;
  void DeleteOperation(int32_t id) override;
  void SetOperationName(int32_t type, int32_t id, const CString& name) override;
  // The first argument has no meaning for the result according to its name; the id is the second
  // one. SetOperationSetupCost(0, 12, 5.0) addresses operation 12.
  void SetOperationSetupCost(int32_t unused, int32_t id, double setupCost) override;

  void DeleteMaterialCost(const mvcMaterialCostKey& key) override;
  void DeleteOperationCost(const mvcOperationCostKey& key) override;
  // The new row and the old key are separate arguments, so an edit can change the columns that
  // identify a row and still name the row it started from.
  void SetMaterialCost(const MaterialCostRow& row, const mvcMaterialCostKey& oldKey) override;
  void SetMaterialCostWithActualThickness(const MaterialCostRowWithActualThickness& row,
                                          const mvcMaterialCostKey& oldKey) override;
  void SetOperationCost(const OperationCostRow& row, const mvcOperationCostKey& oldKey) override;

  void GetTemplateInfo(mvcTemplateInfo& info) override;
  int32_t GetDefaultOperation(int32_t kind) override;
  UnitSystemEnum GetUnits() override;
  SheetMetalReader<IdNamePair> GetMaterialClasses() override;
  // The answer is returned through the second argument, because the function itself returns void;
  // a caller gets no separate sign of whether the name was found.
  void GetCustomOperationMaterialClass(const CString& name, CString& materialClass) override;
  SheetMetalReader<IdNamePair> GetMaterialsOfClass(int32_t classId) override;
  SheetMetalReader<mvcOperationInfo> GetOperations(int32_t typeSet) override;
  SheetMetalReader<mvcMetricThicknessInfo> GetMaterialThicknesses(int32_t materialId) override;
  // The operation id comes last here and in GetOperationGauges, after the type argument, whereas
  // GetOperationCostTable takes the operation id before it. All are int32_t, so the compiler does
  // not catch a mix-up.
  SheetMetalReader<mvcMetricThicknessInfo> GetOperationThicknesses(int32_t materialId, int32_t type,
                                                                   int32_t operationId) override;
  SheetMetalReader<mvcEnglishThicknessInfo> GetOperationGauges(int32_t materialId, int32_t typeSet,
                                                               int32_t operationId) override;
  SheetMetalReader<mvcEnglishThicknessInfo> GetMaterialGauges(int32_t materialId) override;
  SheetMetalReader<mvcStockTypeInfo> GetMaterialCostSizes(int32_t materialId, int32_t thicknessId) override;
  std::unique_ptr<IdNamePair> GetMaterialClassOfMaterial(int32_t materialId) override;
  SheetMetalReader<IdNamePair> GetMaterialClassesWithCosts() override;
  SheetMetalReader<IdNamePair> GetMaterialsWithCostsOfClass(int32_t classId) override;
  SheetMetalReader<mvcMaterialFullInfo> GetMaterialsFull(int32_t classId) override;
  SheetMetalReader<GaugeTuple> GetGauges() override;
  SheetMetalReader<ThicknessTuple> GetThicknesses() override;

  SheetMetalReader<MaterialCostRowWithActualThickness> GetMaterialCostTableWithActualThickness(
      const mvcMaterialCostKey& key) override;
  // Same row type as the key-based variant, but filtered by four separate ids in the order class,
  // material, thickness, stock type. Keep that order in step with GetMaterialCostTableFor, which
  // takes the same four.
  SheetMetalReader<MaterialCostRowWithActualThickness> GetMaterialCostTableWithActualThicknessFor(
      int32_t classId, int32_t materialId, int32_t thicknessId, int32_t stockType) override;
  SheetMetalReader<MaterialCostRow> GetMaterialCostTable(const mvcMaterialCostKey& key) override;
  SheetMetalReader<MaterialCostRow> GetMaterialCostTableFor(int32_t classId, int32_t materialId, int32_t thicknessId,
                                                            int32_t stockType) override;
  SheetMetalReader<OperationCostRow> GetOperationCostTable(int32_t classId, int32_t materialId, int32_t thicknessId,
                                                           int32_t operationId, int32_t typeSet) override;
  // Each row is a one-element tuple, not a bare int32_t as in GetRuleIdsOfStructure, so read the
  // value with std::get<0>.
  SheetMetalReader<std::tuple<int32_t>> GetStockTypes() override;
  // Shares its five filter arguments, in the same order, with GetClassIdsOfMissingOperationCosts
  // and MissingOperationCostExists. Pass identical values to all three when their answers are to
  // be compared, and change their filters together.
  SheetMetalReader<OperationCostRow> GetMissingOperationCosts(int32_t classId, int32_t materialId, int32_t thicknessId,
                                                              int32_t operationId, int32_t typeSet) override;
  SheetMetalReader<int32_t> GetClassIdsOfMissingOperationCosts(int32_t classId, int32_t materialId, int32_t thicknessId,
                                                               int32_t operationId, int32_t typeSet) override;
  SheetMetalReader<SetupCostInfo> GetSetupCosts() override;
  std::unique_ptr<mvcOperationInfo> GetOperation(int32_t id) override;
  int32_t GetOperationIdByName(const CString& name) override;
  std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t id) override;

  std::unique_ptr<MaterialInfo> GetMaterial(int32_t id) override;
  std::unique_ptr<mvcMaterialFullInfo> GetMaterialFull(int32_t id) override;
  std::unique_ptr<mvcMaterialFullInfo> GetMaterialFullByName(const CString& className,
                                                             const CString& materialName) override;
  double GetMaterialDensity(int32_t id) override;
  std::unique_ptr<NamePair> GetMaterialClassAndDatabase(int32_t classId) override;
  std::unique_ptr<mvcMetricThicknessInfo> GetMaterialThickness(int32_t materialId, int32_t thicknessId) override;
  std::unique_ptr<mvcEnglishThicknessInfo> GetMaterialGauge(int32_t materialId, int32_t thicknessId) override;
  // The pair holds two plain int32_t ids, so the type does not tell which is which; check the
  // order before unpacking. Being a pointer, the result must be tested before it is dereferenced.
  std::unique_ptr<std::pair<int32_t, int32_t>> GetMaterialIds(const CString& libraryName, const CString& className,
                                                              const CString& specificName) override;
  int32_t GetMaterialId(const mvcMaterialFullInfo& names) override;
  int32_t GetMaterialIdByName(const CString& className, const CString& materialName) override;
  int32_t GetMaterialClassId(const CString& className) override;
  int32_t GetMaterialClassIdInDatabase(const CString& libraryName, const CString& className) override;

  // Returns a bare double, so the type alone cannot separate a stored cost from an absent one.
  // OperationCostByIdsExists takes the same three ids in the same order and answers that question.
  double GetOperationCostValue(int32_t materialId, int32_t thicknessId, int32_t operationId) override;
  int32_t GetOperationCostUnit(int32_t materialId, int32_t thicknessId, int32_t operationId) override;
  double GetMaterialCostValue(int32_t materialId, int32_t thicknessId) override;
  double GetOperationExtraCost(int32_t materialId, int32_t thicknessId, int32_t operationId) override;
  double GetThicknessValue(int32_t id) override;
  int32_t GetThicknessId(const CString& value) override;
  // Sizes come before ids here, but after them in GetMaterialCostKey. Numbers convert implicitly,
  // so GetMaterialCostOfSize(3, 7, 48.0, 96.0) can compile with 3 and 7 taken as sizes and 48 and
  // 96 as ids.
  double GetMaterialCostOfSize(double x, double y, int32_t materialId, int32_t thicknessId) override;
  std::unique_ptr<mvcMaterialCostKey> GetMaterialCostKey(int32_t materialId, int32_t thicknessId, double x,
                                                         double y) override;
  bool MaterialCostExists(const mvcMaterialCostKey& key) override;
  bool OperationCostExists(const mvcOperationCostKey& key) override;
  bool MaterialCostOfStockTypeExists(int32_t materialId, int32_t thicknessId, int32_t stockType) override;
  // Thickness is a measured value here, not an id as in MaterialCostOfStockTypeExists. An int32_t
  // id would convert to double without an error and be compared as a measure.
  bool MaterialCostByNamesExists(const CString& className, const CString& materialName, double thickness,
                                 int32_t stockType, double x, double y) override;
  bool ClassHasMaterialCosts(int32_t classId) override;
  bool MaterialHasCosts(int32_t materialId) override;

  int32_t GetThicknessCount() override;
  int32_t GetCutOperationCount() override;
  SheetMetalReader<mvcMachineInfo> GetOperationMachines(int32_t typeSet) override;
  bool MaterialNameExists(const mvcMaterialFullInfo& names) override;
  bool MissingOperationCostExists(int32_t classId, int32_t materialId, int32_t thicknessId, int32_t operationId,
                                  int32_t typeSet) override;
  SheetMetalReader<IdNamePair> GetPricedMaterials() override;
  bool OperationNameExists(const CString& name, int32_t type) override;
  bool SetupCostNameExists(const CString& name) override;
  bool CustomOperationNameExists(const CString& name) override;
  void SetMaterialCostStockType(const mvcMaterialCostKey& key, int32_t stockType) override;
  CString GetRuleName(int32_t ruleId) override;
  // The bytes are returned by value, so the buffer belongs to the caller and does not depend on
  // this template staying open.
  std::vector<uint8_t> ExportUsedDataToBuffer(const SheetMetalUsedData& used) override;
  SheetMetalReader<CustomOperationInfo> GetAllCustomOperations() override;
  SheetMetalReader<mvcOperationInfo> GetType4Operations() override;

  double GetMarkupDiscount() override;
  void SetMarkupDiscount(double value) override;
  int32_t GetMarkupDiscountType() override;
  void SetMarkupDiscountType(int32_t value) override;
  int32_t GetMarkupDiscountShow() override;
  void SetMarkupDiscountShow(int32_t value) override;
  int32_t GetRuleId(const mvcRuleStructureInfo& rule) override;
  std::unique_ptr<mvcRuleParametersInfo> GetRuleParameters(int32_t ruleId) override;
  SheetMetalReader<mvcRuleStructureInfo> GetRules() override;
  void DeleteRule(int32_t id) override;
  void DeleteRuleParameters(int32_t ruleId) override;
  bool RuleNameExists(const CString& name) override;
  // Gives a complete vector instead of a reader, so the caller can go on to write rules while
  // walking the names.
  std::vector<CString> GetRuleNamesOfStem(const CString& stem) override;
  void SetRule(mvcRuleStructureInfo& rule) override;
  void SetRuleParameter(const mvcRuleParametersInfo& parameters) override;
  SheetMetalReader<int32_t> GetRuleIdsOfStructure(int32_t structure) override;
  SheetMetalReader<mvcRuleStructureInfo> GetRulesOfStructure(int32_t structure) override;
  int32_t GetCustomOperationId(const CString& name) override;
  int32_t GetRuleStructure(int32_t ruleId) override;
  void SetProtectedCopy(bool value) override;
  int32_t GetDelimiter() override;
  // The parameters are taken by value, so whatever the search does to them leaves the caller's
  // copy alone. The match comes back through ruleId; use it after a true result.
  bool FindRuleByParameters(mvcRuleParametersInfo parameters, int32_t structure, int32_t& ruleId) override;
  bool OperationCostByIdsExists(int32_t materialId, int32_t thicknessId, int32_t operationId) override;
  // Takes the same filter and gives the same row type as GetMaterialCostTableFor, so the two can
  // be exchanged at a call site without other changes.
  SheetMetalReader<MaterialCostRow> GetPricedMaterialCostTableFor(int32_t classId, int32_t materialId,
                                                                  int32_t thicknessId, int32_t stockType) override;
  SheetMetalReader<MaterialCostRowWithActualThickness> GetPricedMaterialCostTableWithActualThicknessFor(
      int32_t classId, int32_t materialId, int32_t thicknessId, int32_t stockType) override;
  SheetMetalReader<mvcRuleParametersInfo> GetAllRuleParameters() override;
  // The snapshot belongs to the frame, not to this class. Check the bool before relying on a
  // consistent view across several queries, and pair a successful begin with EndReadSnapshot.
  bool BeginReadSnapshot() override { return m_frame.BeginReadSnapshot(); }
  void EndReadSnapshot() override { m_frame.EndReadSnapshot(); }
  // The optional may be empty, so test it before comparing stamps; two empty optionals compare
  // equal, which does not show that the content is unchanged.
  std::optional<TemplateContentStamp> GetContentStamp() override { return m_frame.ContentStamp(); }

 private:
  using Binder = TemplateFrame::Binder;

  // A recorded write that must complete: TemplateErrorException when it does not prepare,
  // TemplateBusyException when it does not step to its end (the change is then not recorded).
  void Write(const char16_t* sql, const Binder& bind);
  // Write on a statement the frame keeps prepared, for the writes a page makes row by row.
  void WriteKept(const char16_t* sql, const Binder& bind);
  // Column 0 of the first row, or the fallback, from a statement kept between calls (the costing asks
  // these per feature); the text is a static. TemplateErrorException when it does not prepare.
  template <class T, class Bind>
  T KeptValue(const CString& sql, T fallback, const Bind& bind);
  // The first row into `row` from such a statement; false, and `row` untouched, when there is none.
  template <class T, class Bind>
  bool KeptRow(const CString& sql, T& row, const Bind& bind);

  // As a member of the derived class it is destroyed before the base part that holds m_frame.
  // SQLite wants statements finalized before their connection closes, so moving this into
  // longer-lived storage would break that order.
  FinderStatements m_lookups;
};

}  // namespace Weldment
