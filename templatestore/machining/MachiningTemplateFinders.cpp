// Machining template: the searches that choose the mill, drill or turn cost row of a feature (by
// material, tool type, surface finish and the feature's D or H), trying the given machines in order.
// Every value is bound; sizes are rounded to six decimals first, as the searches have always compared
// them. Each search's statement is prepared once per template and kept (FinderStatements); a call
// resets it and binds every parameter again, a search over a machine list once per machine.
#include <memory>

#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "machining/FinderStatements.h"
#include "machining/MachiningRowMapping.h"
#include "machining/MachiningTemplate.h"
#include "machining/SixDecimals.h"
#include "sqlite/Query.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "sqlite/TemplateReader.h"

#include <sqlite3.h>

namespace Weldment {

namespace {

const char16_t kMillFinder[] =
    u"SELECT MillOperationCost.id, General.id, Material.id, MillOperationCost.id_stock_type, Machine.id, "
    u"General.Name, Material.Name, Machine.Name, MillOperationCost.tool_type, MillOperationCost.surface_finish, "
    u"MillOperationCost.D, MillOperationCost.Fr, MillOperationCost.S, MillOperationCost.depth, MillOperationCost.r, "
    u"MillOperationCost.tool_engagement_ratio FROM (Material JOIN Machine) JOIN MillOperationCost ON "
    u"(MillOperationCost.id_material = Material.id AND MillOperationCost.id_operation = Machine.id), Specific, "
    u"General WHERE (Material.specific_id = Specific.id AND Specific.general_id = General.id) ";
// One MAX aggregate: the other columns come from a row with the largest D, and without a matching row
// the single row is all NULL (material class id 0).
const char16_t kMillLargest[] =
    u"SELECT MillOperationCost.id, General.id, Material.id, MillOperationCost.id_stock_type, Machine.id, "
    u"General.Name, Material.Name, Machine.Name, MillOperationCost.tool_type, MillOperationCost.surface_finish, "
    u"MAX(MillOperationCost.D), MillOperationCost.Fr, MillOperationCost.S, MillOperationCost.depth, "
    u"MillOperationCost.r, MillOperationCost.tool_engagement_ratio FROM (Material JOIN Machine) JOIN "
    u"MillOperationCost ON (MillOperationCost.id_material = Material.id AND MillOperationCost.id_operation = "
    u"Machine.id), Specific, General WHERE (Material.specific_id = Specific.id AND Specific.general_id = "
    u"General.id) ";
const char16_t kDrillFinder[] =
    u"SELECT DrillOperationCost.id, General.id, Material.id, DrillOperationCost.id_stock_type, "
    u"DrillOperationCost.id_operation, General.Name, Material.Name, Machine.Name, DrillOperationCost.Tool_Type, "
    u"DrillOperationCost.D, DrillOperationCost.Fr, DrillOperationCost.S FROM (Material JOIN Machine) JOIN "
    u"DrillOperationCost ON (DrillOperationCost.id_material = Material.id AND DrillOperationCost.id_operation = "
    u"Machine.id), Specific, General WHERE (Material.specific_id = Specific.id AND Specific.general_id = "
    u"General.id) ";
const char16_t kTurnFinder[] =
    u"SELECT TurnOperationCost.id, General.id, Material.id, TurnOperationCost.id_stock_type, Machine.id, "
    u"General.Name, Material.Name, Machine.Name, TurnOperationCost.tool_type, TurnOperationCost.surface_finish, "
    u"TurnOperationCost.H, TurnOperationCost.Fr, TurnOperationCost.S, TurnOperationCost.depth, "
    u"TurnOperationCost.r FROM (Material JOIN Machine) JOIN TurnOperationCost ON (TurnOperationCost.id_material = "
    u"Material.id AND TurnOperationCost.id_operation = Machine.id), Specific, General WHERE (Material.specific_id "
    u"= Specific.id AND Specific.general_id = General.id) ";

const char16_t kMaterial[] = u" AND Material.id = @material_id ";
const char16_t kMillTool[] = u" AND MillOperationCost.Tool_Type = @tool_type ";
const char16_t kMillFinish[] = u" AND MillOperationCost.Surface_Finish = @surface_finish ";
const char16_t kMillMachine[] = u" AND MillOperationCost.id_operation = @machine_id ";
const char16_t kDrillTool[] = u" AND DrillOperationCost.Tool_Type = @tool_type ";
const char16_t kDrillMachine[] = u" AND DrillOperationCost.id_operation = @machine_id ";
const char16_t kTurnTool[] = u" AND TurnOperationCost.Tool_Type = @tool_type ";
const char16_t kTurnFinish[] = u" AND TurnOperationCost.Surface_Finish = @surface_finish ";
const char16_t kTurnMachine[] = u" AND TurnOperationCost.id_operation = @machine_id ";
const char16_t kEnd[] = u" ;";

// The values of one search; each is bound when the statement names its parameter.
struct SearchValues {
  int32_t material = 0;
  int32_t toolType = 0;
  int32_t surfaceFinish = 0;
  double size = 0.0;   // @size: the feature's D or H
  double lower = 0.0;  // @lower, @upper: range bounds
  double upper = 0.0;

  bool Bind(MvcSQLite::Query& q) const {
    return BindInt(q, "@material_id", material) && BindInt(q, "@tool_type", toolType) &&
           BindInt(q, "@surface_finish", surfaceFinish) && BindSize(q, "@size", size) && BindSize(q, "@lower", lower) &&
           BindSize(q, "@upper", upper);
  }

  static bool HasParameter(const MvcSQLite::Query& q, const char* name) {
    return MvcSQLite::SQLite().sqlite3_bind_parameter_index(q.GetHandle(), name) > 0;
  }
  static bool BindInt(MvcSQLite::Query& q, const char* name, int32_t value) {
    return !HasParameter(q, name) || q.BindInt(name, value) == SQLITE_OK;
  }
  static bool BindSize(MvcSQLite::Query& q, const char* name, double value) {
    return !HasParameter(q, name) || q.BindDouble(name, SixDecimals(value)) == SQLITE_OK;
  }
};

// How a machine list search treats a machine whose statement fails: milling and turning give up,
// drilling goes on with the next machine.
enum class OnFailure { Stop, NextMachine };

// The first row of a prepared and bound query, or none.
template <class T>
std::unique_ptr<T> FirstRow(MvcSQLite::Query& q) {
  if (q.Step() != SQLITE_ROW) return nullptr;
  auto record = std::make_unique<T>();
  RowMapping<T>::Fill(q, *record);
  return record;
}

// One statement, its first row; none when it does not prepare or nothing matches.
template <class T>
std::unique_ptr<T> FindOne(FinderStatements& statements, sqlite3* db, const CString& sql, const SearchValues& values) {
  MvcSQLite::Query* q = statements.Get(db, sql);
  if (!q || !values.Bind(*q)) return nullptr;
  std::unique_ptr<T> record = FirstRow<T>(*q);
  q->Reset();
  return record;
}

// The machines in list order; the first whose statement gives a row decides. With the class check a
// row without a material class (the all-NULL row of an aggregate) counts as no row.
template <class T>
std::unique_ptr<T> FirstMachineRow(MvcSQLite::Query& q, SearchValues values, const mvmMachineList& machines,
                                   bool classCheck, OnFailure onFailure) {
  for (const int32_t machine : machines) {
    q.Reset();
    if (!values.Bind(q) || q.BindInt("@machine_id", machine) != SQLITE_OK) {
      if (onFailure == OnFailure::Stop) return nullptr;
      continue;
    }
    const int rc = q.Step();
    if (rc == SQLITE_ROW) {
      auto record = std::make_unique<T>();
      RowMapping<T>::Fill(q, *record);
      if (classCheck && record->general_id == 0) continue;
      return record;
    }
    if (rc != SQLITE_DONE && onFailure == OnFailure::Stop) return nullptr;
  }
  return nullptr;
}

// The statement is prepared once for the whole list; none when it does not prepare.
template <class T>
std::unique_ptr<T> SearchMachines(FinderStatements& statements, sqlite3* db, const CString& sql, SearchValues values,
                                  const mvmMachineList& machines, bool classCheck, OnFailure onFailure) {
  if (machines.empty()) return nullptr;
  MvcSQLite::Query* q = statements.Get(db, sql);
  if (!q) return nullptr;
  std::unique_ptr<T> record = FirstMachineRow<T>(*q, values, machines, classCheck, onFailure);
  q->Reset();
  return record;
}

// A reader over every row of the statement; none when it does not prepare.
template <class T>
mvmReader<T> ReadAll(sqlite3* db, const CString& sql, const SearchValues& values) {
  try {
    auto reader = std::make_unique<TemplateReader<T>>(db, sql.GetString());
    if (!values.Bind(reader->GetQuery())) return nullptr;
    return reader;
  } catch (const TemplateErrorException&) {
    return nullptr;
  }
}

// The reader of a search that cannot match (a tool type the search does not know).
template <class T>
class NoRowReader : public TemplateReaderInterface<T> {
 public:
  void Reset() override {}
  std::unique_ptr<T> GetNext() override { return nullptr; }
  bool ReadNext(T&) override { return false; }
  void Step() override { throw TemplateErrorException("no further row"); }
};

bool IsSet(int32_t a, int32_t b) { return a != 0 && b != 0; }
bool IsSet(int32_t a, int32_t b, int32_t c) { return a != 0 && b != 0 && c != 0; }

CString MillBase(const char16_t* text) { return CString(text) + kMaterial + kMillTool + kMillFinish; }
CString TurnBase() { return CString(kTurnFinder) + kMaterial + kTurnTool + kTurnFinish; }
CString DrillBase() { return CString(kDrillFinder) + kMaterial + kDrillTool; }

}  // namespace

// --- milling ---

mvmReader<mvmMillMachineCostInfo> MachiningTemplate::GetMillCostsInDiameterRange(int32_t materialId, int32_t toolType,
                                                                                 int32_t surfaceFinish, double lowestD,
                                                                                 double highestD) {
  if (!IsSet(toolType, materialId, surfaceFinish) || lowestD < 0 || highestD < 0) return nullptr;
  if (toolType != 1 && toolType != 2) return std::make_unique<NoRowReader<mvmMillMachineCostInfo>>();
  const CString sql =
      MillBase(kMillFinder) + u" AND MillOperationCost.D >= @lower " + u" AND MillOperationCost.D <= @upper " + kEnd;
  return ReadAll<mvmMillMachineCostInfo>(m_frame.Working(), sql,
                                         {materialId, toolType, surfaceFinish, 0.0, lowestD, highestD});
}

std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostSmallestDiameter(int32_t materialId,
                                                                                        int32_t toolType,
                                                                                        int32_t surfaceFinish, double D,
                                                                                        mvmMachineList machines) {
  if (!IsSet(toolType, materialId, surfaceFinish) || D < 0) return nullptr;
  const CString sql = MillBase(kMillFinder) + kMillMachine + u" AND MillOperationCost.D > 0.0 " +
                      u" ORDER BY MillOperationCost.D  LIMIT 1 " + kEnd;
  return SearchMachines<mvmMillMachineCostInfo>(
      m_finders, m_frame.Working(), sql, {materialId, toolType, surfaceFinish}, machines, false, OnFailure::Stop);
}

std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCost(int32_t materialId, int32_t toolType,
                                                                        int32_t surfaceFinish) {
  const CString sql = CString(kMillFinder) + kMaterial + kMillTool +
                      u" AND MillOperationCost.Surface_Finish = @surface_finish LIMIT 1" + kEnd;
  MvcSQLite::Query* q = m_finders.Get(m_frame.Working(), sql);
  if (!q) {
    ThrowTemplateError(("a statement could not be prepared (" + sql.ToUtf8() + ")").c_str(), m_frame.GetTemplatePath());
  }
  SearchValues{materialId, toolType, surfaceFinish}.Bind(*q);
  std::unique_ptr<mvmMillMachineCostInfo> record = FirstRow<mvmMillMachineCostInfo>(*q);
  q->Reset();
  return record;
}

std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostInDiameterRange(int32_t materialId,
                                                                                       int32_t toolType,
                                                                                       int32_t surfaceFinish, double D,
                                                                                       mvmMachineList machines,
                                                                                       bool withoutLowerBound) {
  if (!IsSet(toolType, materialId, surfaceFinish) || D < 0) return nullptr;
  CString sql;
  if (toolType == 3) {
    // Whatever the feature's D, the machine's largest tool.
    sql = MillBase(kMillLargest) + kMillMachine + kEnd;
  } else {
    sql = MillBase(kMillFinder) + kMillMachine;
    if (D > 0) {
      // A roughing (finish 1) tool must be above nine tenths of the feature's D, unless the caller
      // repeats a failed search without that bound.
      if (surfaceFinish == 1 && !withoutLowerBound) sql += u" AND MillOperationCost.D > @lower ";
      sql += u" AND MillOperationCost.D <= @size ";
      sql += u" ORDER BY MillOperationCost.D DESC LIMIT 1 ";
    } else {
      sql += u" ORDER BY ABS(MillOperationCost.D - @size) LIMIT 1 ";
    }
    sql += kEnd;
  }
  return SearchMachines<mvmMillMachineCostInfo>(m_finders, m_frame.Working(), sql,
                                                {materialId, toolType, surfaceFinish, D, D - D * 0.1}, machines, true,
                                                OnFailure::Stop);
}

std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostNearestDiameter(int32_t materialId,
                                                                                       int32_t toolType,
                                                                                       int32_t surfaceFinish, double D,
                                                                                       bool nearest) {
  if (!IsSet(toolType, materialId, surfaceFinish) || D < 0) return nullptr;
  const SearchValues values{materialId, toolType, surfaceFinish, D};
  if (toolType == 3) {
    auto record = FindOne<mvmMillMachineCostInfo>(m_finders, m_frame.Working(), MillBase(kMillLargest) + kEnd, values);
    return record && record->general_id != 0 ? std::move(record) : nullptr;
  }
  const CString sql = MillBase(kMillFinder) +
                      (nearest ? u" ORDER BY ABS(MillOperationCost.D - @size) LIMIT 1 "
                               : u" ORDER BY ABS(MillOperationCost.D - @size) DESC LIMIT 1") +
                      kEnd;
  return FindOne<mvmMillMachineCostInfo>(m_finders, m_frame.Working(), sql, values);
}

std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostLargestDiameter(int32_t materialId,
                                                                                       int32_t toolType,
                                                                                       int32_t surfaceFinish, double D,
                                                                                       mvmMachineList machines) {
  if (!IsSet(toolType, materialId, surfaceFinish) || D < 0) return nullptr;
  const CString sql = MillBase(kMillLargest) + kMillMachine + u" AND MillOperationCost.D > 0.0 " +
                      u" ORDER BY MillOperationCost.D DESC LIMIT 1 " + kEnd;
  return SearchMachines<mvmMillMachineCostInfo>(m_finders, m_frame.Working(), sql,
                                                {materialId, toolType, surfaceFinish}, machines, true, OnFailure::Stop);
}

std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostAdjacentDiameter(int32_t materialId,
                                                                                        int32_t toolType,
                                                                                        int32_t surfaceFinish, double D,
                                                                                        bool below, bool above) {
  if (!IsSet(toolType, materialId, surfaceFinish) || D < 0) return nullptr;
  if (toolType != 1 && toolType != 2) return nullptr;
  CString sql = MillBase(kMillFinder);
  if (below) {
    sql += u" AND MillOperationCost.D < @size ORDER BY MillOperationCost.D DESC LIMIT 1 ";
  } else if (above) {
    sql += u" AND MillOperationCost.D > @size ORDER BY MillOperationCost.D  LIMIT 1 ";
  }
  return FindOne<mvmMillMachineCostInfo>(m_finders, m_frame.Working(), sql + kEnd,
                                         {materialId, toolType, surfaceFinish, D});
}

// --- turning ---

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCost(int32_t materialId, int32_t toolType,
                                                                        int32_t surfaceFinish, double,
                                                                        mvmMachineList machines) {
  if (!IsSet(toolType, materialId, surfaceFinish)) return nullptr;
  return SearchMachines<mvmTurnMachineCostInfo>(m_finders, m_frame.Working(), TurnBase() + kTurnMachine + kEnd,
                                                {materialId, toolType, surfaceFinish}, machines, true, OnFailure::Stop);
}

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostOfMaterial(int32_t materialId, int32_t toolType,
                                                                                  int32_t surfaceFinish, double) {
  if (!IsSet(toolType, materialId, surfaceFinish)) return nullptr;
  return FindOne<mvmTurnMachineCostInfo>(m_finders, m_frame.Working(), TurnBase() + kEnd,
                                         {materialId, toolType, surfaceFinish});
}

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostLargestH(int32_t materialId, int32_t toolType,
                                                                                int32_t surfaceFinish, double,
                                                                                mvmMachineList machines) {
  if (!IsSet(toolType, materialId, surfaceFinish)) return nullptr;
  const CString sql = TurnBase() + kTurnMachine + u" AND TurnOperationCost.H > 0.0 " +
                      u" ORDER BY TurnOperationCost.H DESC LIMIT 1 " + kEnd;
  return SearchMachines<mvmTurnMachineCostInfo>(
      m_finders, m_frame.Working(), sql, {materialId, toolType, surfaceFinish}, machines, false, OnFailure::Stop);
}

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostSmallestH(int32_t materialId, int32_t toolType,
                                                                                 int32_t surfaceFinish, double,
                                                                                 mvmMachineList machines) {
  if (!IsSet(toolType, materialId, surfaceFinish)) return nullptr;
  const CString sql = TurnBase() + kTurnMachine + u" AND TurnOperationCost.H > 0.0 " +
                      u" ORDER BY TurnOperationCost.H ASC LIMIT 1 " + kEnd;
  return SearchMachines<mvmTurnMachineCostInfo>(
      m_finders, m_frame.Working(), sql, {materialId, toolType, surfaceFinish}, machines, false, OnFailure::Stop);
}

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostAdjacentH(int32_t materialId, int32_t toolType,
                                                                                 int32_t surfaceFinish, double H,
                                                                                 bool below, bool above) {
  if (!IsSet(toolType, materialId, surfaceFinish)) return nullptr;
  CString sql = TurnBase();
  if (below) {
    sql += u" AND TurnOperationCost.H  < @size ORDER BY TurnOperationCost.H DESC LIMIT 1 ";
  } else if (above) {
    sql += u" AND TurnOperationCost.H > @size ORDER BY TurnOperationCost.H ASC LIMIT 1 ";
  }
  return FindOne<mvmTurnMachineCostInfo>(m_finders, m_frame.Working(), sql + kEnd,
                                         {materialId, toolType, surfaceFinish, H});
}

mvmReader<mvmTurnMachineCostInfo> MachiningTemplate::GetTurnCostsInRange(int32_t materialId, int32_t toolType,
                                                                         int32_t surfaceFinish, double lowestH,
                                                                         double highestH) {
  if (!IsSet(toolType, materialId) || lowestH < 0 || highestH < 0) return nullptr;
  const CString sql =
      TurnBase() + u" AND TurnOperationCost.H >= @lower " + u" AND TurnOperationCost.H <= @upper " + kEnd;
  return ReadAll<mvmTurnMachineCostInfo>(m_frame.Working(), sql,
                                         {materialId, toolType, surfaceFinish, 0.0, lowestH, highestH});
}

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostNextDepth(int32_t materialId, int32_t toolType,
                                                                                 int32_t surfaceFinish, double H,
                                                                                 mvmMachineList machines) {
  if (!IsSet(toolType, materialId, surfaceFinish) || H < 0) return nullptr;
  const CString sql = TurnBase() + kTurnMachine + u" AND TurnOperationCost.H > @size " +
                      u" ORDER BY TurnOperationCost.H ASC LIMIT 1 " + kEnd;
  return SearchMachines<mvmTurnMachineCostInfo>(
      m_finders, m_frame.Working(), sql, {materialId, toolType, surfaceFinish, H}, machines, false, OnFailure::Stop);
}

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostLargestDepthAbove(
    int32_t materialId, int32_t toolType, int32_t surfaceFinish, double H, mvmMachineList machines) {
  return FindTurnCostLargestH(materialId, toolType, surfaceFinish, H, std::move(machines));
}

// --- drilling ---

std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostInDiameterRange(int32_t materialId,
                                                                                         int32_t toolType, double D,
                                                                                         mvmMachineList machines) {
  return FindDrillCostInRange(materialId, toolType, D, std::move(machines), false);
}

std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostNearestDiameter(int32_t materialId,
                                                                                         int32_t toolType, double D) {
  if (!IsSet(toolType, materialId) || D < 0) return nullptr;
  const CString sql = DrillBase() + u" ORDER BY ABS(DrillOperationCost.D - @size) LIMIT 1 " + kEnd;
  return FindOne<mvmDrillMachineCostInfo>(m_finders, m_frame.Working(), sql, {materialId, toolType, 0, D});
}

std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostSecondInDiameterRange(
    int32_t materialId, int32_t toolType, double D, mvmMachineList machines) {
  return FindDrillCostInRange(materialId, toolType, D, std::move(machines), true);
}

// The row within a tenth below D (the second such with skipFirst); the nearest D when D is 0.
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostInRange(int32_t materialId, int32_t toolType,
                                                                                 double D, mvmMachineList machines,
                                                                                 bool skipFirst) {
  if (!IsSet(toolType, materialId) || D < 0) return nullptr;
  CString sql = DrillBase() + kDrillMachine;
  if (D > 0) {
    sql += u" AND DrillOperationCost.D > @lower  AND DrillOperationCost.D <= @size ";
    sql += skipFirst ? u" ORDER BY DrillOperationCost.D DESC LIMIT 1 OFFSET 1 "
                     : u" ORDER BY DrillOperationCost.D DESC LIMIT 1 ";
  } else {
    sql += u" ORDER BY ABS(DrillOperationCost.D - @size) LIMIT 1 ";
  }
  return SearchMachines<mvmDrillMachineCostInfo>(m_finders, m_frame.Working(), sql + kEnd,
                                                 {materialId, toolType, 0, D, D - D * 0.1}, machines, true,
                                                 OnFailure::NextMachine);
}

std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostAboveDiameter(int32_t materialId,
                                                                                       int32_t toolType, double D,
                                                                                       bool smallest) {
  if (materialId == 0 || D < 0) return nullptr;
  const CString sql =
      DrillBase() + u" AND DrillOperationCost.D > @size " +
      (smallest ? u" ORDER BY DrillOperationCost.D ASC LIMIT 1 " : u" ORDER BY DrillOperationCost.D DESC LIMIT 1 ") +
      kEnd;
  return FindOne<mvmDrillMachineCostInfo>(m_finders, m_frame.Working(), sql, {materialId, toolType, 0, D});
}

std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostLargestDiameter(int32_t materialId,
                                                                                         int32_t toolType, double D,
                                                                                         mvmMachineList machines) {
  if (!IsSet(toolType, materialId) || D < 0) return nullptr;
  const CString sql = DrillBase() + kDrillMachine + u" AND DrillOperationCost.D > 0.0 " +
                      u" ORDER BY DrillOperationCost.D DESC LIMIT 1 " + kEnd;
  return SearchMachines<mvmDrillMachineCostInfo>(m_finders, m_frame.Working(), sql, {materialId, toolType}, machines,
                                                 false, OnFailure::NextMachine);
}

mvmReader<mvmDrillMachineCostInfo> MachiningTemplate::GetDrillCostsInDiameterRange(int32_t materialId, int32_t toolType,
                                                                                   double lowestD, double highestD) {
  if (materialId == 0 || lowestD < 0 || highestD < 0) return nullptr;
  const CString sql =
      DrillBase() + u" AND DrillOperationCost.D >= @lower " + u" AND DrillOperationCost.D <= @upper " + kEnd;
  return ReadAll<mvmDrillMachineCostInfo>(m_frame.Working(), sql, {materialId, toolType, 0, 0.0, lowestD, highestD});
}

std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostBelowDiameter(int32_t materialId,
                                                                                       int32_t toolType, double D,
                                                                                       bool smallest) {
  if (materialId == 0 || D < 0) return nullptr;
  const CString sql =
      DrillBase() + u" AND DrillOperationCost.D < @size " +
      (smallest ? u" ORDER BY DrillOperationCost.D ASC LIMIT 1 " : u" ORDER BY DrillOperationCost.D DESC LIMIT 1 ") +
      kEnd;
  return FindOne<mvmDrillMachineCostInfo>(m_finders, m_frame.Working(), sql, {materialId, toolType, 0, D});
}

}  // namespace Weldment
