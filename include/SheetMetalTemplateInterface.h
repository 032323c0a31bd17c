// Everything the other deliverables read and edit in one sheet-metal costing template (".mrvcts"):
// header settings, custom operations and setup costs, materials and thicknesses, prices, operations and
// their costs, and rules. The template store hands it out as a TemplateInterface; callers cast to this.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "CustomOperationInfo.h"
#include "MaterialInfo.h"
#include "SetupCostInfo.h"
#include "SheetMetalUsedData.h"
#include "SqlValue.h"
#include "TemplateInterface.h"
#include "TemplateReaderInterface.h"
#include "UnitSystemEnum.h"
#include "base/CString.h"
#include "mrvExport.h"
#include "mvcEnglishThicknessInfo.h"
#include "mvcMachineInfo.h"
#include "mvcMaterialCostKey.h"
#include "mvcMaterialFullInfo.h"
#include "mvcMetricThicknessInfo.h"
#include "mvcOperationCostKey.h"
#include "mvcOperationInfo.h"
#include "mvcRuleParametersInfo.h"
#include "mvcRuleStructureInfo.h"
#include "mvcStockTypeInfo.h"
#include "mvcTemplateInfo.h"

namespace Weldment {

// An id with a name: a material class or a template material.
using IdNamePair = std::pair<int32_t, CString>;
// Two names: a class name and its library name.
using NamePair = std::pair<CString, CString>;
// A thickness as a number, and as a gauge text.
using ThicknessTuple = std::tuple<int32_t, double>;
using GaugeTuple = std::tuple<int32_t, CString>;

// A price-table row with the actual thickness: key, class id, class name, material name, thickness
// value, actual thickness, stock type, cost.
using MaterialCostRowWithActualThickness =
    std::tuple<mvcMaterialCostKey, int32_t, CString, CString, double, double, int32_t, double>;
// A price-table row without it: key, class id, class name, material name, thickness value as text, stock
// type, cost.
using MaterialCostRow = std::tuple<mvcMaterialCostKey, int32_t, CString, CString, CString, int32_t, double>;
// An operation-cost row: key, class id, class name, material name, thickness value as text, operation
// name, value, extra cost, operation type, Unit, and a last integer no query supplies.
using OperationCostRow = std::tuple<mvcOperationCostKey, int32_t, CString, CString, CString, CString, double, double,
                                    int32_t, int32_t, int32_t>;

template <class T>
using SheetMetalReader = std::unique_ptr<TemplateReaderInterface<T>>;

class MRV_EXPORT_CLASS SheetMetalTemplateInterface : public TemplateInterface {
 public:
  // Undo, redo and save of edits.
  virtual void PushUndoPoint() = 0;
  // A new editable template on the path, or empty (a protected copy, or a failure).
  virtual std::shared_ptr<SheetMetalTemplateInterface> SaveAs(const CString& path, bool asProtectedCopy,
                                                              bool showDetailedCostingData) = 0;
  virtual int32_t GetUndoCount() = 0;
  virtual int32_t GetRedoCount() = 0;
  virtual void ClearUndoHistory() = 0;
  virtual void Undo(SqlValue* description = nullptr) = 0;
  virtual void Redo(SqlValue* description = nullptr) = 0;
  virtual const SqlValue& GetUndoDescription() = 0;
  virtual const SqlValue& GetRedoDescription() = 0;
  virtual void Save() = 0;
  virtual int32_t GetAccessState() = 0;
  virtual bool IsModified() = 0;

  // Header row.
  virtual void SetTemplateInfo(const mvcTemplateInfo& info) = 0;
  // Kind 1 cut, 4 bend, 8 hem.
  virtual void SetDefaultOperation(int32_t kind, int32_t operationId) = 0;
  virtual CString GetTemplatePath() = 0;

  // Custom operations and setup costs.
  virtual void SetCustomOperation(CustomOperationInfo& info) = 0;
  virtual void SetCustomOperationMaterialClass(const CString& materialClass, const CString& name) = 0;
  virtual void SetSetupCost(SetupCostInfo& info) = 0;
  virtual void DeleteCustomOperation(int32_t id) = 0;
  virtual void DeleteSetupCost(int32_t id) = 0;

  // Materials and thicknesses.
  virtual void SetMaterial(mvcMaterialFullInfo& info, int32_t existingId) = 0;
  virtual void RenameMaterial(int32_t id, const CString& name) = 0;
  virtual void DeleteMaterial(int32_t id) = 0;
  virtual void SetMetricThickness(ThicknessTuple& thickness) = 0;
  virtual void SetEnglishThickness(GaugeTuple& gauge) = 0;
  virtual void DeleteThickness(int32_t id) = 0;

  virtual void SetOperationCostValue(const mvcOperationCostKey& key, double value) = 0;
  virtual void UpdateOperationMachine(const mvcMachineInfo& info) = 0;
  virtual int32_t GetInputMethod() = 0;
  virtual std::unique_ptr<mvcMachineInfo> GetOperationMachine(int32_t id) = 0;
  virtual CString GetEmptyText() = 0;
  virtual void SetSetupOperation(mvcOperationInfo& info) = 0;
  virtual void SetOperation(mvcMachineInfo& info) = 0;
  virtual void DeleteOperation(int32_t id) = 0;
  virtual void SetOperationName(int32_t type, int32_t id, const CString& name) = 0;
  virtual void SetOperationSetupCost(int32_t unused, int32_t id, double setupCost) = 0;

  virtual void DeleteMaterialCost(const mvcMaterialCostKey& key) = 0;
  virtual void DeleteOperationCost(const mvcOperationCostKey& key) = 0;
  virtual void SetMaterialCost(const MaterialCostRow& row, const mvcMaterialCostKey& oldKey) = 0;
  virtual void SetMaterialCostWithActualThickness(const MaterialCostRowWithActualThickness& row,
                                                  const mvcMaterialCostKey& oldKey) = 0;
  virtual void SetOperationCost(const OperationCostRow& row, const mvcOperationCostKey& oldKey) = 0;

  virtual void GetTemplateInfo(mvcTemplateInfo& info) = 0;
  int32_t GetTemplateVersion() override {
    mvcTemplateInfo info;
    GetTemplateInfo(info);
    return info.version;
  }
  virtual int32_t GetDefaultOperation(int32_t kind) = 0;
  virtual UnitSystemEnum GetUnits() = 0;
  virtual SheetMetalReader<IdNamePair> GetMaterialClasses() = 0;
  virtual void GetCustomOperationMaterialClass(const CString& name, CString& materialClass) = 0;
  virtual SheetMetalReader<IdNamePair> GetMaterialsOfClass(int32_t classId) = 0;
  virtual SheetMetalReader<mvcOperationInfo> GetOperations(int32_t typeSet) = 0;
  virtual SheetMetalReader<mvcMetricThicknessInfo> GetMaterialThicknesses(int32_t materialId) = 0;
  virtual SheetMetalReader<mvcMetricThicknessInfo> GetOperationThicknesses(int32_t materialId, int32_t type,
                                                                           int32_t operationId) = 0;
  virtual SheetMetalReader<mvcEnglishThicknessInfo> GetOperationGauges(int32_t materialId, int32_t typeSet,
                                                                       int32_t operationId) = 0;
  virtual SheetMetalReader<mvcEnglishThicknessInfo> GetMaterialGauges(int32_t materialId) = 0;
  virtual SheetMetalReader<mvcStockTypeInfo> GetMaterialCostSizes(int32_t materialId, int32_t thicknessId) = 0;
  virtual std::unique_ptr<IdNamePair> GetMaterialClassOfMaterial(int32_t materialId) = 0;
  virtual SheetMetalReader<IdNamePair> GetMaterialClassesWithCosts() = 0;
  virtual SheetMetalReader<IdNamePair> GetMaterialsWithCostsOfClass(int32_t classId) = 0;
  virtual SheetMetalReader<mvcMaterialFullInfo> GetMaterialsFull(int32_t classId) = 0;
  virtual SheetMetalReader<GaugeTuple> GetGauges() = 0;
  virtual SheetMetalReader<ThicknessTuple> GetThicknesses() = 0;

  virtual SheetMetalReader<MaterialCostRowWithActualThickness> GetMaterialCostTableWithActualThickness(
      const mvcMaterialCostKey& key) = 0;
  virtual SheetMetalReader<MaterialCostRowWithActualThickness> GetMaterialCostTableWithActualThicknessFor(
      int32_t classId, int32_t materialId, int32_t thicknessId, int32_t stockType) = 0;
  virtual SheetMetalReader<MaterialCostRow> GetMaterialCostTable(const mvcMaterialCostKey& key) = 0;
  virtual SheetMetalReader<MaterialCostRow> GetMaterialCostTableFor(int32_t classId, int32_t materialId,
                                                                    int32_t thicknessId, int32_t stockType) = 0;
  virtual SheetMetalReader<OperationCostRow> GetOperationCostTable(int32_t classId, int32_t materialId,
                                                                   int32_t thicknessId, int32_t operationId,
                                                                   int32_t typeSet) = 0;
  virtual SheetMetalReader<std::tuple<int32_t>> GetStockTypes() = 0;
  virtual SheetMetalReader<OperationCostRow> GetMissingOperationCosts(int32_t classId, int32_t materialId,
                                                                      int32_t thicknessId, int32_t operationId,
                                                                      int32_t typeSet) = 0;
  // The ids of the classes that GetMissingOperationCosts would name, each once.
  virtual SheetMetalReader<int32_t> GetClassIdsOfMissingOperationCosts(int32_t classId, int32_t materialId,
                                                                       int32_t thicknessId, int32_t operationId,
                                                                       int32_t typeSet) = 0;
  virtual SheetMetalReader<SetupCostInfo> GetSetupCosts() = 0;
  virtual std::unique_ptr<mvcOperationInfo> GetOperation(int32_t id) = 0;
  virtual int32_t GetOperationIdByName(const CString& name) = 0;
  virtual std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t id) = 0;

  virtual std::unique_ptr<MaterialInfo> GetMaterial(int32_t id) = 0;
  virtual std::unique_ptr<mvcMaterialFullInfo> GetMaterialFull(int32_t id) = 0;
  virtual std::unique_ptr<mvcMaterialFullInfo> GetMaterialFullByName(const CString& className,
                                                                     const CString& materialName) = 0;
  virtual double GetMaterialDensity(int32_t id) = 0;
  virtual std::unique_ptr<NamePair> GetMaterialClassAndDatabase(int32_t classId) = 0;
  virtual std::unique_ptr<mvcMetricThicknessInfo> GetMaterialThickness(int32_t materialId, int32_t thicknessId) = 0;
  virtual std::unique_ptr<mvcEnglishThicknessInfo> GetMaterialGauge(int32_t materialId, int32_t thicknessId) = 0;
  // (class id, material id); (0, 0) when there is none.
  virtual std::unique_ptr<std::pair<int32_t, int32_t>> GetMaterialIds(const CString& libraryName,
                                                                      const CString& className,
                                                                      const CString& specificName) = 0;
  virtual int32_t GetMaterialId(const mvcMaterialFullInfo& names) = 0;
  virtual int32_t GetMaterialIdByName(const CString& className, const CString& materialName) = 0;
  virtual int32_t GetMaterialClassId(const CString& className) = 0;
  virtual int32_t GetMaterialClassIdInDatabase(const CString& libraryName, const CString& className) = 0;

  virtual double GetOperationCostValue(int32_t materialId, int32_t thicknessId, int32_t operationId) = 0;
  virtual int32_t GetOperationCostUnit(int32_t materialId, int32_t thicknessId, int32_t operationId) = 0;
  virtual double GetMaterialCostValue(int32_t materialId, int32_t thicknessId) = 0;
  virtual double GetOperationExtraCost(int32_t materialId, int32_t thicknessId, int32_t operationId) = 0;
  virtual double GetThicknessValue(int32_t id) = 0;
  virtual int32_t GetThicknessId(const CString& value) = 0;
  virtual double GetMaterialCostOfSize(double x, double y, int32_t materialId, int32_t thicknessId) = 0;
  virtual std::unique_ptr<mvcMaterialCostKey> GetMaterialCostKey(int32_t materialId, int32_t thicknessId, double x,
                                                                 double y) = 0;
  virtual bool MaterialCostExists(const mvcMaterialCostKey& key) = 0;
  virtual bool OperationCostExists(const mvcOperationCostKey& key) = 0;
  virtual bool MaterialCostOfStockTypeExists(int32_t materialId, int32_t thicknessId, int32_t stockType) = 0;
  virtual bool MaterialCostByNamesExists(const CString& className, const CString& materialName, double thickness,
                                         int32_t stockType, double x, double y) = 0;
  virtual bool ClassHasMaterialCosts(int32_t classId) = 0;
  virtual bool MaterialHasCosts(int32_t materialId) = 0;

  virtual int32_t GetThicknessCount() = 0;
  virtual int32_t GetCutOperationCount() = 0;
  virtual SheetMetalReader<mvcMachineInfo> GetOperationMachines(int32_t typeSet) = 0;
  virtual bool MaterialNameExists(const mvcMaterialFullInfo& names) = 0;
  virtual bool MissingOperationCostExists(int32_t classId, int32_t materialId, int32_t thicknessId, int32_t operationId,
                                          int32_t typeSet) = 0;
  virtual SheetMetalReader<IdNamePair> GetPricedMaterials() = 0;
  virtual bool OperationNameExists(const CString& name, int32_t type) = 0;
  virtual bool SetupCostNameExists(const CString& name) = 0;
  virtual bool CustomOperationNameExists(const CString& name) = 0;
  virtual void SetMaterialCostStockType(const mvcMaterialCostKey& key, int32_t stockType) = 0;
  virtual CString GetRuleName(int32_t ruleId) = 0;
  // The template reduced to the rows a costed part uses, as the bytes of an SQLite file; empty when no
  // copy could be made.
  virtual std::vector<uint8_t> ExportUsedDataToBuffer(const SheetMetalUsedData& used) = 0;
  virtual SheetMetalReader<CustomOperationInfo> GetAllCustomOperations() = 0;
  virtual SheetMetalReader<mvcOperationInfo> GetType4Operations() = 0;
  virtual void SetOriginalPath(const CString& path) = 0;
  virtual CString GetOriginalPath() = 0;

  virtual double GetMarkupDiscount() = 0;
  virtual void SetMarkupDiscount(double value) = 0;
  virtual int32_t GetMarkupDiscountType() = 0;
  virtual void SetMarkupDiscountType(int32_t value) = 0;
  virtual int32_t GetMarkupDiscountShow() = 0;
  virtual void SetMarkupDiscountShow(int32_t value) = 0;
  virtual int32_t GetRuleId(const mvcRuleStructureInfo& rule) = 0;
  virtual std::unique_ptr<mvcRuleParametersInfo> GetRuleParameters(int32_t ruleId) = 0;
  virtual SheetMetalReader<mvcRuleStructureInfo> GetRules() = 0;
  virtual void DeleteRule(int32_t id) = 0;
  virtual void DeleteRuleParameters(int32_t ruleId) = 0;
  virtual bool RuleNameExists(const CString& name) = 0;
  // The rule names that begin with the stem and a space, as numbered copies of a pasted rule are named.
  virtual std::vector<CString> GetRuleNamesOfStem(const CString& stem) = 0;
  virtual void SetRule(mvcRuleStructureInfo& rule) = 0;
  virtual void SetRuleParameter(const mvcRuleParametersInfo& parameters) = 0;
  virtual SheetMetalReader<int32_t> GetRuleIdsOfStructure(int32_t structure) = 0;
  virtual SheetMetalReader<mvcRuleStructureInfo> GetRulesOfStructure(int32_t structure) = 0;
  virtual int32_t GetCustomOperationId(const CString& name) = 0;
  virtual int32_t GetRuleStructure(int32_t ruleId) = 0;
  virtual void SetProtectedCopy(bool value) = 0;
  virtual int32_t GetDelimiter() = 0;
  virtual bool FindRuleByParameters(mvcRuleParametersInfo parameters, int32_t structure, int32_t& ruleId) = 0;
  virtual bool OperationCostByIdsExists(int32_t materialId, int32_t thicknessId, int32_t operationId) = 0;
  // The price table's priced rows only, in its order: the editor lists these, and the table itself holds every
  // material at every thickness.
  virtual SheetMetalReader<MaterialCostRow> GetPricedMaterialCostTableFor(int32_t classId, int32_t materialId,
                                                                          int32_t thicknessId, int32_t stockType) = 0;
  virtual SheetMetalReader<MaterialCostRowWithActualThickness> GetPricedMaterialCostTableWithActualThicknessFor(
      int32_t classId, int32_t materialId, int32_t thicknessId, int32_t stockType) = 0;
  // Every rule's parameter rows in one read, by row id: the order in which GetRuleParameters finds a rule's
  // first row. A rule pass needs the values of every rule.
  virtual SheetMetalReader<mvcRuleParametersInfo> GetAllRuleParameters() = 0;
  // A template read in place takes the file's shared lock for each statement; between these two calls it
  // takes it once. A template read from its working copy, and a second begin before the end, change
  // nothing. True when this call began the snapshot: its caller ends it.
  virtual bool BeginReadSnapshot() = 0;
  virtual void EndReadSnapshot() = 0;
  // Differs from every earlier answer once the template's rows may have changed (its own writes, undo and
  // redo, another program's commits to a file read in place), so that a reader may keep what it found.
  // Nothing when the template cannot tell: a reader then keeps nothing. TemplateErrorException when the
  // template cannot be asked.
  virtual std::optional<TemplateContentStamp> GetContentStamp() = 0;
};

}  // namespace Weldment
