// Machining template: the searches that choose the mill, drill or turn cost row of a feature (by
// material, tool type, surface finish and the feature's D or H), trying the given machines in order.
// Every value is bound; sizes are rounded to six decimals first, as the searches have always compared
// them. Each search's statement is prepared once per template and kept (FinderStatements) with the
// places of its parameters; a call resets it and binds every parameter again by place, a search over a
// machine list once per machine. The range readers borrow their kept statement and give it back reset.
// The texts are statics (KEPT_TEXT), so a call builds no SQL.
#include <cmath>
#include <memory>

#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "machining/FinderStatements.h"
#include "machining/KeptStatementReader.h"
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
const char16_t kMillOfMachine[] = u" AND MillOperationCost.id_operation = @machine_id ";
const char16_t kDrillTool[] = u" AND DrillOperationCost.Tool_Type = @tool_type ";
const char16_t kDrillOfMachine[] = u" AND DrillOperationCost.id_operation = @machine_id ";
const char16_t kTurnTool[] = u" AND TurnOperationCost.Tool_Type = @tool_type ";
const char16_t kTurnFinish[] = u" AND TurnOperationCost.Surface_Finish = @surface_finish ";
const char16_t kTurnOfMachine[] = u" AND TurnOperationCost.id_operation = @machine_id ";
const char16_t kEnd[] = u" ;";

// The values of one search; each is bound when the statement names its parameter.
struct SearchValues {
  int32_t material = 0;
  int32_t toolType = 0;
  int32_t surfaceFinish = 0;
  double size = 0.0;   // @size: the feature's D or H
  double lower = 0.0;  // @lower, @upper: range bounds
  double upper = 0.0;
  int32_t machine = 0;  // @machine_id of a search machine by machine through NearestRow

  bool Bind(KeptStatement& k) const {
    sqlite3_stmt* handle = k.query.GetHandle();
    const MvcSQLite::SQLiteEntryPoints& api = MvcSQLite::SQLite();
    auto bindInt = [&](int at, int32_t value) { return at == 0 || api.sqlite3_bind_int(handle, at, value) == SQLITE_OK; };
    auto bindSize = [&](int at, double value) {
      return at == 0 || api.sqlite3_bind_double(handle, at, SixDecimals(value)) == SQLITE_OK;
    };
    return bindInt(k.at.material, material) && bindInt(k.at.toolType, toolType) &&
           bindInt(k.at.surfaceFinish, surfaceFinish) && bindSize(k.at.size, size) && bindSize(k.at.lower, lower) &&
           bindSize(k.at.upper, upper) && bindInt(k.at.machine, machine);
  }
  // A machine list search's round: every value and that machine, bound once each. Its statement names
  // its machine; one that does not is refused, as binding by a name the statement lacks is.
  bool BindWithMachine(KeptStatement& k, int32_t machineId) const {
    if (k.at.machine == 0) return false;
    SearchValues round = *this;
    round.machine = machineId;
    return round.Bind(k);
  }
};

// How a machine list search treats a machine whose statement fails: milling and turning give up,
// drilling goes on with the next machine.
enum class OnFailure { Stop, NextMachine };

// A found row into its record, its columns read under one hold of the connection's lock: taking the
// lock for each column cost a found row more than the rest of its reading. The records are made
// default-initialised (make_unique_for_overwrite): every field has its own initializer, and zeroing the
// whole record first, as value-initialising does, was work thrown away.
template <class T>
void FillFoundRow(const MvcSQLite::Query& q, T& record) {
  const MvcSQLite::Query::RowLock lock(q);
  RowMapping<T>::Fill(q, record);
}

// The first row of a prepared and bound query, or none.
template <class T>
std::unique_ptr<T> FirstFinderRow(MvcSQLite::Query& q) {
  if (q.Step() != SQLITE_ROW) return nullptr;
  auto record = std::make_unique_for_overwrite<T>();
  FillFoundRow(q, *record);
  return record;
}

// One statement, its first row; none when it does not prepare or nothing matches.
template <class T>
std::unique_ptr<T> FindOne(FinderStatements& statements, sqlite3* db, const CString& sql, const SearchValues& values) {
  KeptStatement* k = statements.Get(db, sql);
  if (!k || !values.Bind(*k)) return nullptr;
  std::unique_ptr<T> record = FirstFinderRow<T>(k->query);
  k->query.Reset();
  return record;
}

// One statement's first row into `record` (none when nothing matches); false when the statement does not
// prepare, does not bind or fails, which ends the whole search as a failing single query would.
template <class T>
bool FinderSeek(FinderStatements& statements, sqlite3* db, const CString& sql, const SearchValues& values,
          std::unique_ptr<T>& record) {
  KeptStatement* k = statements.Get(db, sql);
  if (!k || !values.Bind(*k)) return false;
  const int rc = k->query.Step();
  if (rc == SQLITE_ROW) {
    record = std::make_unique_for_overwrite<T>();
    FillFoundRow(k->query, *record);
  }
  k->query.Reset();
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The texts of a search by nearest size: rows without a size, the nearest at or below and above, the
// smallest and the largest. Each orders one group of equal sizes by id, as an index on the size
// delivers them.
struct NearestTexts {
  const CString& noSize;
  const CString& atOrBelow;
  const CString& above;
  const CString& smallest;
  const CString& largest;
};

// The row "ORDER BY ABS(size - @size) [DESC] LIMIT 1" gives, from two or three index seeks in place of
// sorting every row of the material. That query meets the rows in index order (the size ascending, ids
// ascending within a size) and keeps the first of equal distances, so: nearest, a row without a size
// comes first (its distance is NULL, which sorts first), then the nearer of the nearest at or below and
// the nearest above, the one below on an equal distance; farthest, the farther of the smallest and the
// largest, the smallest on an equal distance, and a row without a size only when no row has one.
template <class T>
std::unique_ptr<T> NearestRow(FinderStatements& statements, sqlite3* db, const NearestTexts& texts,
                           const SearchValues& values, bool nearest, double T::*size) {
  const double x = SixDecimals(values.size);
  std::unique_ptr<T> first, second;
  if (nearest) {
    if (!FinderSeek(statements, db, texts.noSize, values, first)) return nullptr;
    if (first) return first;
    if (!FinderSeek(statements, db, texts.atOrBelow, values, first) || !FinderSeek(statements, db, texts.above, values, second))
      return nullptr;
    if (!first || !second) return first ? std::move(first) : std::move(second);
    return std::fabs((*second).*size - x) < std::fabs((*first).*size - x) ? std::move(second) : std::move(first);
  }
  if (!FinderSeek(statements, db, texts.smallest, values, first) || !FinderSeek(statements, db, texts.largest, values, second))
    return nullptr;
  if (!first && !second) {
    if (!FinderSeek(statements, db, texts.noSize, values, first)) return nullptr;
    return first;
  }
  if (!first || !second) return first ? std::move(first) : std::move(second);
  return std::fabs((*second).*size - x) > std::fabs((*first).*size - x) ? std::move(second) : std::move(first);
}

// The machines in list order; the first whose statement gives a row decides. With the class check a
// row without a material class (the all-NULL row of an aggregate) counts as no row.
template <class T>
std::unique_ptr<T> FirstMachineRow(KeptStatement& k, const SearchValues& values, const mvmMachineList& machines,
                                   bool classCheck, OnFailure onFailure) {
  MvcSQLite::Query& q = k.query;
  // A row the class check turns down leaves its record to the next machine's row, which overwrites
  // every field.
  std::unique_ptr<T> record;
  // FinderStatements::Get gives the statement reset: only a later machine's round resets it.
  bool first = true;
  for (const int32_t machine : machines) {
    if (!first) q.Reset();
    first = false;
    if (!values.BindWithMachine(k, machine)) {
      if (onFailure == OnFailure::Stop) return nullptr;
      continue;
    }
    const int rc = q.Step();
    if (rc == SQLITE_ROW) {
      if (!record) record = std::make_unique_for_overwrite<T>();
      FillFoundRow(q, *record);
      if (classCheck && record->general_id == 0) continue;
      return record;
    }
    if (rc != SQLITE_DONE && onFailure == OnFailure::Stop) return nullptr;
  }
  return nullptr;
}

// The statement is prepared once for the whole list; none when it does not prepare.
template <class T>
std::unique_ptr<T> SearchMachines(FinderStatements& statements, sqlite3* db, const CString& sql,
                                  const SearchValues& values, const mvmMachineList& machines, bool classCheck,
                                  OnFailure onFailure) {
  if (machines.empty()) return nullptr;
  KeptStatement* k = statements.Get(db, sql);
  if (!k) return nullptr;
  std::unique_ptr<T> record = FirstMachineRow<T>(*k, values, machines, classCheck, onFailure);
  k->query.Reset();
  return record;
}

// A reader over every row of the statement; none when it does not prepare.
template <class T>
mvmReader<T> ReadAll(FinderStatements& statements, sqlite3* db, const CString& sql, const SearchValues& values) {
  std::shared_ptr<KeptStatement> kept = statements.Lend(db, sql);
  if (!kept) return nullptr;
  auto reader = std::make_unique<KeptStatementReader<T>>(kept);
  if (!values.Bind(*kept)) return nullptr;
  return reader;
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

// A statement text built once, on first use, and kept for the program's life: FinderStatements knows
// its statements by the text's address.
#define KEPT_TEXT(text)                      \
  ([]() -> const CString& {                  \
    static const CString kept_text = (text); \
    return kept_text;                        \
  }())

}  // namespace

// --- milling ---

mvmReader<mvmMillMachineCostInfo> MachiningTemplate::GetMillCostsInDiameterRange(int32_t materialId, int32_t toolType,
                                                                                 int32_t surfaceFinish, double lowestD,
                                                                                 double highestD) {
  if (!IsSet(toolType, materialId, surfaceFinish) || lowestD < 0 || highestD < 0) return nullptr;
  if (toolType != 1 && toolType != 2) return std::make_unique<NoRowReader<mvmMillMachineCostInfo>>();
  const CString& sql = KEPT_TEXT(MillBase(kMillFinder) + u" AND MillOperationCost.D >= @lower " +
                                 u" AND MillOperationCost.D <= @upper " + kEnd);
  return ReadAll<mvmMillMachineCostInfo>(m_finders, m_frame.Working(), sql,
                                         {materialId, toolType, surfaceFinish, 0.0, lowestD, highestD});
}

std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostSmallestDiameter(int32_t materialId,
                                                                                        int32_t toolType,
                                                                                        int32_t surfaceFinish, double D,
                                                                                        mvmMachineList machines) {
  if (!IsSet(toolType, materialId, surfaceFinish) || D < 0) return nullptr;
  const CString& sql = KEPT_TEXT(MillBase(kMillFinder) + kMillOfMachine + u" AND MillOperationCost.D > 0.0 " +
                                 u" ORDER BY MillOperationCost.D  LIMIT 1 " + kEnd);
  return SearchMachines<mvmMillMachineCostInfo>(
      m_finders, m_frame.Working(), sql, {materialId, toolType, surfaceFinish}, machines, false, OnFailure::Stop);
}

std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCost(int32_t materialId, int32_t toolType,
                                                                        int32_t surfaceFinish) {
  const CString& sql = KEPT_TEXT(CString(kMillFinder) + kMaterial + kMillTool +
                                 u" AND MillOperationCost.Surface_Finish = @surface_finish LIMIT 1" + kEnd);
  KeptStatement* k = m_finders.Get(m_frame.Working(), sql);
  if (!k) {
    ThrowTemplateError(("a statement could not be prepared (" + sql.ToUtf8() + ")").c_str(), m_frame.GetTemplatePath());
  }
  SearchValues{materialId, toolType, surfaceFinish}.Bind(*k);
  std::unique_ptr<mvmMillMachineCostInfo> record = FirstFinderRow<mvmMillMachineCostInfo>(k->query);
  k->query.Reset();
  return record;
}

std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostInDiameterRange(int32_t materialId,
                                                                                       int32_t toolType,
                                                                                       int32_t surfaceFinish, double D,
                                                                                       mvmMachineList machines,
                                                                                       bool withoutLowerBound) {
  if (!IsSet(toolType, materialId, surfaceFinish) || D < 0) return nullptr;
  const CString* sql;
  if (toolType == 3) {
    // Whatever the feature's D, the machine's largest tool.
    sql = &KEPT_TEXT(MillBase(kMillLargest) + kMillOfMachine + kEnd);
  } else if (D > 0) {
    // A roughing (finish 1) tool must be above nine tenths of the feature's D, unless the caller
    // repeats a failed search without that bound.
    if (surfaceFinish == 1 && !withoutLowerBound) {
      sql = &KEPT_TEXT(MillBase(kMillFinder) + kMillOfMachine + u" AND MillOperationCost.D > @lower " +
                       u" AND MillOperationCost.D <= @size " + u" ORDER BY MillOperationCost.D DESC LIMIT 1 " + kEnd);
    } else {
      sql = &KEPT_TEXT(MillBase(kMillFinder) + kMillOfMachine + u" AND MillOperationCost.D <= @size " +
                       u" ORDER BY MillOperationCost.D DESC LIMIT 1 " + kEnd);
    }
  } else {
    sql = &KEPT_TEXT(MillBase(kMillFinder) + kMillOfMachine + u" ORDER BY ABS(MillOperationCost.D - @size) LIMIT 1 " +
                     kEnd);
  }
  return SearchMachines<mvmMillMachineCostInfo>(m_finders, m_frame.Working(), *sql,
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
    auto record =
        FindOne<mvmMillMachineCostInfo>(m_finders, m_frame.Working(), KEPT_TEXT(MillBase(kMillLargest) + kEnd), values);
    return record && record->general_id != 0 ? std::move(record) : nullptr;
  }
  static const NearestTexts texts{
      KEPT_TEXT(MillBase(kMillFinder) + u" AND MillOperationCost.D IS NULL ORDER BY MillOperationCost.id LIMIT 1 " +
                kEnd),
      KEPT_TEXT(MillBase(kMillFinder) +
                u" AND MillOperationCost.D <= @size ORDER BY MillOperationCost.D DESC, MillOperationCost.id LIMIT 1 " +
                kEnd),
      KEPT_TEXT(MillBase(kMillFinder) +
                u" AND MillOperationCost.D > @size ORDER BY MillOperationCost.D, MillOperationCost.id LIMIT 1 " + kEnd),
      KEPT_TEXT(MillBase(kMillFinder) +
                u" AND MillOperationCost.D IS NOT NULL ORDER BY MillOperationCost.D, MillOperationCost.id LIMIT 1 " +
                kEnd),
      KEPT_TEXT(MillBase(kMillFinder) +
                u" AND MillOperationCost.D IS NOT NULL ORDER BY MillOperationCost.D DESC, MillOperationCost.id LIMIT 1 " +
                kEnd)};
  return NearestRow<mvmMillMachineCostInfo>(m_finders, m_frame.Working(), texts, values, nearest,
                                         &mvmMillMachineCostInfo::D);
}

std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostLargestDiameter(int32_t materialId,
                                                                                       int32_t toolType,
                                                                                       int32_t surfaceFinish, double D,
                                                                                       mvmMachineList machines) {
  if (!IsSet(toolType, materialId, surfaceFinish) || D < 0) return nullptr;
  const CString& sql = KEPT_TEXT(MillBase(kMillLargest) + kMillOfMachine + u" AND MillOperationCost.D > 0.0 " +
                                 u" ORDER BY MillOperationCost.D DESC LIMIT 1 " + kEnd);
  return SearchMachines<mvmMillMachineCostInfo>(m_finders, m_frame.Working(), sql,
                                                {materialId, toolType, surfaceFinish}, machines, true, OnFailure::Stop);
}

std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::FindMillCostAdjacentDiameter(int32_t materialId,
                                                                                        int32_t toolType,
                                                                                        int32_t surfaceFinish, double D,
                                                                                        bool below, bool above) {
  if (!IsSet(toolType, materialId, surfaceFinish) || D < 0) return nullptr;
  if (toolType != 1 && toolType != 2) return nullptr;
  const CString* sql;
  if (below) {
    sql = &KEPT_TEXT(MillBase(kMillFinder) + u" AND MillOperationCost.D < @size ORDER BY MillOperationCost.D DESC LIMIT 1 " +
                     kEnd);
  } else if (above) {
    sql = &KEPT_TEXT(MillBase(kMillFinder) + u" AND MillOperationCost.D > @size ORDER BY MillOperationCost.D  LIMIT 1 " +
                     kEnd);
  } else {
    sql = &KEPT_TEXT(MillBase(kMillFinder) + kEnd);
  }
  return FindOne<mvmMillMachineCostInfo>(m_finders, m_frame.Working(), *sql, {materialId, toolType, surfaceFinish, D});
}

// --- turning ---

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCost(int32_t materialId, int32_t toolType,
                                                                        int32_t surfaceFinish, double,
                                                                        mvmMachineList machines) {
  if (!IsSet(toolType, materialId, surfaceFinish)) return nullptr;
  return SearchMachines<mvmTurnMachineCostInfo>(m_finders, m_frame.Working(), KEPT_TEXT(TurnBase() + kTurnOfMachine + kEnd),
                                                {materialId, toolType, surfaceFinish}, machines, true, OnFailure::Stop);
}

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostOfMaterial(int32_t materialId, int32_t toolType,
                                                                                  int32_t surfaceFinish, double) {
  if (!IsSet(toolType, materialId, surfaceFinish)) return nullptr;
  return FindOne<mvmTurnMachineCostInfo>(m_finders, m_frame.Working(), KEPT_TEXT(TurnBase() + kEnd),
                                         {materialId, toolType, surfaceFinish});
}

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostLargestH(int32_t materialId, int32_t toolType,
                                                                                int32_t surfaceFinish, double,
                                                                                mvmMachineList machines) {
  if (!IsSet(toolType, materialId, surfaceFinish)) return nullptr;
  const CString& sql = KEPT_TEXT(TurnBase() + kTurnOfMachine + u" AND TurnOperationCost.H > 0.0 " +
                                 u" ORDER BY TurnOperationCost.H DESC LIMIT 1 " + kEnd);
  return SearchMachines<mvmTurnMachineCostInfo>(
      m_finders, m_frame.Working(), sql, {materialId, toolType, surfaceFinish}, machines, false, OnFailure::Stop);
}

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostSmallestH(int32_t materialId, int32_t toolType,
                                                                                 int32_t surfaceFinish, double,
                                                                                 mvmMachineList machines) {
  if (!IsSet(toolType, materialId, surfaceFinish)) return nullptr;
  const CString& sql = KEPT_TEXT(TurnBase() + kTurnOfMachine + u" AND TurnOperationCost.H > 0.0 " +
                                 u" ORDER BY TurnOperationCost.H ASC LIMIT 1 " + kEnd);
  return SearchMachines<mvmTurnMachineCostInfo>(
      m_finders, m_frame.Working(), sql, {materialId, toolType, surfaceFinish}, machines, false, OnFailure::Stop);
}

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostAdjacentH(int32_t materialId, int32_t toolType,
                                                                                 int32_t surfaceFinish, double H,
                                                                                 bool below, bool above) {
  if (!IsSet(toolType, materialId, surfaceFinish)) return nullptr;
  const CString* sql;
  if (below) {
    sql = &KEPT_TEXT(TurnBase() + u" AND TurnOperationCost.H  < @size ORDER BY TurnOperationCost.H DESC LIMIT 1 " + kEnd);
  } else if (above) {
    sql = &KEPT_TEXT(TurnBase() + u" AND TurnOperationCost.H > @size ORDER BY TurnOperationCost.H ASC LIMIT 1 " + kEnd);
  } else {
    sql = &KEPT_TEXT(TurnBase() + kEnd);
  }
  return FindOne<mvmTurnMachineCostInfo>(m_finders, m_frame.Working(), *sql, {materialId, toolType, surfaceFinish, H});
}

mvmReader<mvmTurnMachineCostInfo> MachiningTemplate::GetTurnCostsInRange(int32_t materialId, int32_t toolType,
                                                                         int32_t surfaceFinish, double lowestH,
                                                                         double highestH) {
  if (!IsSet(toolType, materialId) || lowestH < 0 || highestH < 0) return nullptr;
  const CString& sql =
      KEPT_TEXT(TurnBase() + u" AND TurnOperationCost.H >= @lower " + u" AND TurnOperationCost.H <= @upper " + kEnd);
  return ReadAll<mvmTurnMachineCostInfo>(m_finders, m_frame.Working(), sql,
                                         {materialId, toolType, surfaceFinish, 0.0, lowestH, highestH});
}

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::FindTurnCostNextDepth(int32_t materialId, int32_t toolType,
                                                                                 int32_t surfaceFinish, double H,
                                                                                 mvmMachineList machines) {
  if (!IsSet(toolType, materialId, surfaceFinish) || H < 0) return nullptr;
  const CString& sql = KEPT_TEXT(TurnBase() + kTurnOfMachine + u" AND TurnOperationCost.H > @size " +
                                 u" ORDER BY TurnOperationCost.H ASC LIMIT 1 " + kEnd);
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
  static const NearestTexts texts{
      KEPT_TEXT(DrillBase() + u" AND DrillOperationCost.D IS NULL ORDER BY DrillOperationCost.id LIMIT 1 " + kEnd),
      KEPT_TEXT(DrillBase() +
                u" AND DrillOperationCost.D <= @size ORDER BY DrillOperationCost.D DESC, DrillOperationCost.id LIMIT 1 " +
                kEnd),
      KEPT_TEXT(DrillBase() +
                u" AND DrillOperationCost.D > @size ORDER BY DrillOperationCost.D, DrillOperationCost.id LIMIT 1 " + kEnd),
      KEPT_TEXT(DrillBase() +
                u" AND DrillOperationCost.D IS NOT NULL ORDER BY DrillOperationCost.D, DrillOperationCost.id LIMIT 1 " +
                kEnd),
      KEPT_TEXT(
          DrillBase() +
          u" AND DrillOperationCost.D IS NOT NULL ORDER BY DrillOperationCost.D DESC, DrillOperationCost.id LIMIT 1 " +
          kEnd)};
  return NearestRow<mvmDrillMachineCostInfo>(m_finders, m_frame.Working(), texts, {materialId, toolType, 0, D}, true,
                                          &mvmDrillMachineCostInfo::D);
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
  const CString* sql;
  if (D > 0 && skipFirst) {
    sql = &KEPT_TEXT(DrillBase() + kDrillOfMachine + u" AND DrillOperationCost.D > @lower  AND DrillOperationCost.D <= @size " +
                     u" ORDER BY DrillOperationCost.D DESC LIMIT 1 OFFSET 1 " + kEnd);
  } else if (D > 0) {
    sql = &KEPT_TEXT(DrillBase() + kDrillOfMachine + u" AND DrillOperationCost.D > @lower  AND DrillOperationCost.D <= @size " +
                     u" ORDER BY DrillOperationCost.D DESC LIMIT 1 " + kEnd);
  } else if (D == 0.0) {
    return NearestDrillRowOfMachines(materialId, toolType, machines);
  } else {
    // Not a number: bound as NULL, every distance is NULL and the sorting query's first row decides.
    sql = &KEPT_TEXT(DrillBase() + kDrillOfMachine + u" ORDER BY ABS(DrillOperationCost.D - @size) LIMIT 1 " + kEnd);
  }
  return SearchMachines<mvmDrillMachineCostInfo>(m_finders, m_frame.Working(), *sql,
                                                 {materialId, toolType, 0, D, D - D * 0.1}, machines, true,
                                                 OnFailure::NextMachine);
}

// The row of "ORDER BY ABS(D - 0) LIMIT 1" on each machine in list order, the first that gives one with a
// material class: a hole step without a diameter asks this of every machine, and the sorting query read
// and sorted every row of the machine's material and tool type.
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::NearestDrillRowOfMachines(int32_t materialId,
                                                                                      int32_t toolType,
                                                                                      const mvmMachineList& machines) {
  const CString& atOrBelow = KEPT_TEXT(
      DrillBase() + kDrillOfMachine +
      u" AND DrillOperationCost.D <= @size ORDER BY DrillOperationCost.D DESC, DrillOperationCost.id LIMIT 1 " + kEnd);
  const CString& above = KEPT_TEXT(DrillBase() + kDrillOfMachine +
                                   u" AND DrillOperationCost.D > @size ORDER BY DrillOperationCost.D, DrillOperationCost.id LIMIT 1 " +
                                   kEnd);
  // The farthest row is never asked for here.
  const NearestTexts texts{KEPT_TEXT(DrillBase() + kDrillOfMachine +
                                     u" AND DrillOperationCost.D IS NULL ORDER BY DrillOperationCost.id LIMIT 1 " + kEnd),
                           atOrBelow, above, atOrBelow, above};
  for (const int32_t machine : machines) {
    SearchValues values{materialId, toolType, 0, 0.0};
    values.machine = machine;
    std::unique_ptr<mvmDrillMachineCostInfo> row = NearestRow<mvmDrillMachineCostInfo>(
        m_finders, m_frame.Working(), texts, values, true, &mvmDrillMachineCostInfo::D);
    if (row && row->general_id != 0) return row;
  }
  return nullptr;
}

std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostAboveDiameter(int32_t materialId,
                                                                                       int32_t toolType, double D,
                                                                                       bool smallest) {
  if (materialId == 0 || D < 0) return nullptr;
  const CString& sql =
      smallest ? KEPT_TEXT(DrillBase() + u" AND DrillOperationCost.D > @size " +
                           u" ORDER BY DrillOperationCost.D ASC LIMIT 1 " + kEnd)
               : KEPT_TEXT(DrillBase() + u" AND DrillOperationCost.D > @size " +
                           u" ORDER BY DrillOperationCost.D DESC LIMIT 1 " + kEnd);
  return FindOne<mvmDrillMachineCostInfo>(m_finders, m_frame.Working(), sql, {materialId, toolType, 0, D});
}

std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostLargestDiameter(int32_t materialId,
                                                                                         int32_t toolType, double D,
                                                                                         mvmMachineList machines) {
  if (!IsSet(toolType, materialId) || D < 0) return nullptr;
  const CString& sql = KEPT_TEXT(DrillBase() + kDrillOfMachine + u" AND DrillOperationCost.D > 0.0 " +
                                 u" ORDER BY DrillOperationCost.D DESC LIMIT 1 " + kEnd);
  return SearchMachines<mvmDrillMachineCostInfo>(m_finders, m_frame.Working(), sql, {materialId, toolType}, machines,
                                                 false, OnFailure::NextMachine);
}

mvmReader<mvmDrillMachineCostInfo> MachiningTemplate::GetDrillCostsInDiameterRange(int32_t materialId, int32_t toolType,
                                                                                   double lowestD, double highestD) {
  if (materialId == 0 || lowestD < 0 || highestD < 0) return nullptr;
  const CString& sql = KEPT_TEXT(DrillBase() + u" AND DrillOperationCost.D >= @lower " +
                                 u" AND DrillOperationCost.D <= @upper " + kEnd);
  return ReadAll<mvmDrillMachineCostInfo>(m_finders, m_frame.Working(), sql,
                                          {materialId, toolType, 0, 0.0, lowestD, highestD});
}

std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::FindDrillCostBelowDiameter(int32_t materialId,
                                                                                       int32_t toolType, double D,
                                                                                       bool smallest) {
  if (materialId == 0 || D < 0) return nullptr;
  const CString& sql =
      smallest ? KEPT_TEXT(DrillBase() + u" AND DrillOperationCost.D < @size " +
                           u" ORDER BY DrillOperationCost.D ASC LIMIT 1 " + kEnd)
               : KEPT_TEXT(DrillBase() + u" AND DrillOperationCost.D < @size " +
                           u" ORDER BY DrillOperationCost.D DESC LIMIT 1 " + kEnd);
  return FindOne<mvmDrillMachineCostInfo>(m_finders, m_frame.Working(), sql, {materialId, toolType, 0, D});
}

#undef KEPT_TEXT

}  // namespace Weldment
