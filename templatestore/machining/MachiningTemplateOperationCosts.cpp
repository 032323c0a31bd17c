// Drill, mill and turn cost rows of the machining template: writing and deleting them, reading one by id,
// the editor's cost tables, and the tests for a row with (nearly) the same values.
#include "machining/MachiningTemplate.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "machining/MachiningRowMapping.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

namespace {

using MillCostReader = TemplateReader<mvmMillMachineCostInfo>;
using DrillCostReader = TemplateReader<mvmDrillMachineCostInfo>;
using TurnCostReader = TemplateReader<mvmTurnMachineCostInfo>;

// Writes, deletes, reads and compares drill, mill and turn cost rows through SQL that is put
// together from shared pieces. The table reads and all but one of the by-id reads append filters
// to a base text and hand it, with the working connection, to a reader. The writes, the existence
// tests and the remaining by-id read use statements that stay prepared, so their parameters are
// bound anew on each use. m_frame supplies the connection and runs the kept writes and tests,
// while m_finders keeps statements that are stepped and reset here.
constexpr const char16_t* kMillListText =
    u"SELECT MillOperationCost.id, General.id, Material.id, Block.id_stock_type, Machine.id, General.Name, "
    u"Material.Name, Machine.Name, MillOperationCost.tool_type, MillOperationCost.surface_finish, "
    u"MillOperationCost.D, MillOperationCost.Fr, MillOperationCost.S, MillOperationCost.depth, MillOperationCost.r, "
    u"MillOperationCost.tool_engagement_ratio, MillOperationCost.Comments FROM General, Specific, Material, "
    u"StockType, Block, Machine, MillOperationCost WHERE Material.specific_id = Specific.id AND Specific.general_id = "
    u"General.id AND Block.id_material = Material.id AND Block.id_stock_type = StockType.id AND "
    u"MillOperationCost.id_operation = Machine.id AND MillOperationCost.id_material = Block.id_material AND "
    u"MillOperationCost.id_stock_type = Block.id_stock_type ";

// Selects the same seventeen columns in the same order as the list text, so one reader type serves
// both. The stock type comes from the cost row itself and Block is not joined, so a cost row is
// found even when its material has no Block row of that stock type; the list text would leave it
// out.
constexpr const char16_t* kMillMaterialText =
    u"SELECT MillOperationCost.id, General.id, Material.id, MillOperationCost.id_stock_type, Machine.id, "
    u"General.Name, Material.Name, Machine.Name, MillOperationCost.tool_type, MillOperationCost.surface_finish, "
    u"MillOperationCost.D, MillOperationCost.Fr, MillOperationCost.S, MillOperationCost.depth, MillOperationCost.r, "
    u"MillOperationCost.tool_engagement_ratio, MillOperationCost.Comments FROM (Material JOIN Machine) JOIN "
    u"MillOperationCost ON (MillOperationCost.id_material = Material.id AND MillOperationCost.id_operation = "
    u"Machine.id), Specific, General WHERE (Material.specific_id = Specific.id AND Specific.general_id = General.id) ";

// The drill list text; the table text differs only by a blank before the comma ahead of Comments.
CString DrillListText(const char16_t* beforeComments) {
  // The text stops after column S so that the caller's piece can go in before the comma. A blank
  // gives "S , DrillOperationCost.Comments" and an empty text gives "S,
  // DrillOperationCost.Comments"; SQLite reads both alike, and both have thirteen columns.
  CString sql =
      u"SELECT DrillOperationCost.id, General.id, Material.id, Block.id_stock_type, Machine.id, General.name, "
      u"Material.name, Machine.name, DrillOperationCost.tool_type, DrillOperationCost.D, DrillOperationCost.Fr, "
      u"DrillOperationCost.S";
  sql += beforeComments;
  // The text ends inside the WHERE clause with a blank, so callers can append further AND
  // conditions directly.
  sql +=
      u", DrillOperationCost.Comments FROM General, Specific, Material, StockType, Block, Machine, DrillOperationCost "
      u"WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id AND Block.id_material = "
      u"Material.id AND Block.id_stock_type = StockType.id AND DrillOperationCost.id_operation = Machine.id AND "
      u"DrillOperationCost.id_material = Block.id_material AND DrillOperationCost.id_stock_type = "
      u"Block.id_stock_type ";
  return sql;
}

// The LEFT JOIN alone would also give material and machine pairs without a cost row, with nulls in
// the cost columns. The conditions on DrillOperationCost.id and id_material that
// GetDrillCostByIdAndMaterial appends are not true for null, so those pairs drop out again.
constexpr const char16_t* kDrillMaterialText =
    u"SELECT DrillOperationCost.id, General.id, Material.id, DrillOperationCost.id_stock_type, Machine.id, "
    u"General.name, Material.name, Machine.name, DrillOperationCost.tool_type, DrillOperationCost.D, "
    u"DrillOperationCost.Fr, DrillOperationCost.S, DrillOperationCost.Comments FROM (Material join Machine) LEFT JOIN "
    u"DrillOperationCost ON (DrillOperationCost.id_material = Material.id AND DrillOperationCost.id_operation = "
    u"Machine.id), Specific, General WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id ";

// The turn list text, or the short one without Comments (fifteen columns).
CString TurnListText(bool withComments) {
  // Turning rows are tied to their stock through Cylinder, where drill and mill rows use Block. A
  // turn cost whose material and stock type have no Cylinder row is therefore not found by this
  // text.
  CString sql =
      u"SELECT TurnOperationCost.id, General.id, Material.id, Cylinder.id_stock_type, Machine.id, General.Name, "
      u"Material.Name, Machine.Name, TurnOperationCost.tool_type, TurnOperationCost.surface_finish, "
      u"TurnOperationCost.H, TurnOperationCost.Fr, TurnOperationCost.S, TurnOperationCost.depth, "
      u"TurnOperationCost.r";
  // Comments is the last column, so leaving it out does not move the fifteen before it.
  if (withComments) sql += u", TurnOperationCost.Comments";
  sql +=
      u" FROM General, Specific, Material, StockType, Cylinder, Machine, TurnOperationCost WHERE "
      u"Material.specific_id = Specific.id AND Specific.general_id = General.id AND Cylinder.id_material = "
      u"Material.id AND Cylinder.id_stock_type = StockType.id AND TurnOperationCost.id_operation = Machine.id AND "
      u"TurnOperationCost.id_material = Cylinder.id_material AND TurnOperationCost.id_stock_type = "
      u"Cylinder.id_stock_type ";
  return sql;
}

// Appends the formatted filter when its value is not 0 (0 stands for any).
void AddFilter(CString& sql, const char16_t* format, int32_t value) {
  // Only 0 skips the filter; a negative value is written out and compared like any other. With "
  // AND General.id = %I32i " and the value 7 the text gains " AND General.id = 7 ". The value is a
  // formatted integer, so no quoting is needed.
  if (value != 0) sql += MvcSQLite::FormatStatement(format, value);
}

// The existence tests.
constexpr const char16_t* kTestPrefix = u"SELECT EXISTS( SELECT 1 FROM General, Specific, Material, StockType, ";

// Completes the FROM list that kTestPrefix leaves open after its last comma, so it has to begin
// with a table name.
constexpr const char16_t* kDrillTestJoins =
    u"Block, Machine, DrillOperationCost WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id "
    u"AND Block.id_material = Material.id AND Block.id_stock_type = StockType.id AND DrillOperationCost.id_operation = "
    u"Machine.id AND DrillOperationCost.id_material = Block.id_material AND DrillOperationCost.id_stock_type = "
    u"Block.id_stock_type ";

constexpr const char16_t* kMillTestJoins =
    u"Block, Machine, MillOperationCost WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id "
    u"AND Block.id_material = Material.id AND Block.id_stock_type = StockType.id AND MillOperationCost.id_operation = "
    u"Machine.id AND MillOperationCost.id_material = Block.id_material AND MillOperationCost.id_stock_type = "
    u"Block.id_stock_type ";

// Uses Cylinder where the drill and mill joins use Block, in line with the turn list text.
constexpr const char16_t* kTurnTestJoins =
    u"Cylinder, Machine, TurnOperationCost WHERE Material.specific_id = Specific.id AND Specific.general_id = "
    u"General.id AND Cylinder.id_material = Material.id AND Cylinder.id_stock_type = StockType.id AND "
    u"TurnOperationCost.id_operation = Machine.id AND TurnOperationCost.id_material = Cylinder.id_material AND "
    u"TurnOperationCost.id_stock_type = Cylinder.id_stock_type ";

// Holds the parts of a test that depend on the kind of operation, so that RowExists can build all
// three kinds in one way. The pointers refer to string literals and own nothing.
struct TestKind {
  const char16_t* joins;
  // Appended only when the caller gives a tool type other than 0. It must name @tool_type, because
  // RowExists binds that parameter under the same condition.
  const char16_t* toolFilter;
  const char16_t* finishFilter;  // null: the kind has no surface finish
};

// SQLite treats == and = alike, so this filter compares just as the mill and turn ones do.
constexpr TestKind kDrillTest{kDrillTestJoins, u"AND DrillOperationCost.tool_type == @tool_type ", nullptr};
constexpr TestKind kMillTest{kMillTestJoins, u"AND MillOperationCost.tool_type = @tool_type ",
                             u"AND MillOperationCost.surface_finish = @surface_finish "};
constexpr TestKind kTurnTest{kTurnTestJoins, u"AND TurnOperationCost.tool_type = @tool_type ",
                             u"AND TurnOperationCost.surface_finish = @surface_finish "};

// Pairs a parameter with the value to compare against. The permitted difference is not held here:
// it is written into the tolerance texts.
struct Tolerance {
  // The name includes the @ sign and must occur in the tolerance text used with it.
  const char* parameter;
  double value;
};

// A test of a row within the tolerances; the ids that are not 0 narrow it. False on any failure.
bool RowExists(TemplateFrame& frame, const TestKind& kind, const char16_t* tolerances, int32_t classId, int32_t materialId,
               int32_t machineId, int32_t toolType, int32_t surfaceFinish, std::initializer_list<Tolerance> values) {
  // The ids that are 0 change the text itself instead of being bound as wildcards. Five optional
  // filters give up to 32 texts for one mill or turn test and 16 for drilling, each of which can
  // be kept as a statement of its own.
  CString sql = kTestPrefix;
  sql += kind.joins;
  sql += tolerances;
  if (classId != 0) sql += u"AND General.id = @general_id ";
  if (materialId != 0) sql += u"AND Material.id = @material_id ";
  if (machineId != 0) sql += u"AND Machine.id = @operation_id ";
  if (toolType != 0) sql += kind.toolFilter;
  // The null test guards the append below. The same flag decides about the bind further down, so
  // the text and its parameters stay in step.
  const bool byFinish = kind.finishFilter != nullptr && surfaceFinish != 0;
  if (byFinish) sql += kind.finishFilter;
  // Closes the parenthesis that kTestPrefix opens after EXISTS.
  sql += u");";

  // A page tests each row it commits: the statement is kept for the next one.
  bool bound = true;
  // Each condition here must mirror the one that added the filter above. The &= does not stop at a
  // failed bind, it only remembers it. In SQLite a reset keeps earlier bindings, so after a failed
  // bind the statement could still compare with the previous row's value.
  const bool exists = frame.ReadExistsKept(sql.GetString(), [&](MvcSQLite::Statement& query) {
    if (classId != 0) bound &= query.BindInt("@general_id", classId) == SQLITE_OK;
    if (materialId != 0) bound &= query.BindInt("@material_id", materialId) == SQLITE_OK;
    if (machineId != 0) bound &= query.BindInt("@operation_id", machineId) == SQLITE_OK;
    if (toolType != 0) bound &= query.BindInt("@tool_type", toolType) == SQLITE_OK;
    if (byFinish) bound &= query.BindInt("@surface_finish", surfaceFinish) == SQLITE_OK;
    for (const Tolerance& t : values) bound &= query.BindDouble(t.parameter, t.value) == SQLITE_OK;
  });
  // Drops an answer reached with a parameter that was not bound. The caller sees false both for
  // "no such row" and for a failed test.
  return bound && exists;
}

// The range on D (H for turning), twice the tolerance wide so that it holds every row the ABS test takes,
// lets the test seek in the index that ends in that column: a copy tests each row it writes against all it
// wrote before.
constexpr const char16_t* kDrillTolerances =
    u"AND DrillOperationCost.D BETWEEN @D - 0.0002 AND @D + 0.0002 AND ABS(DrillOperationCost.D - @D) <= 0.0001 "
    u"AND ABS(DrillOperationCost.Fr - @Fr) <= 0.0001 AND ABS(DrillOperationCost.S - @S) <= 0.0001 ";
// Leaves r out, so rows that differ only in r count as the same. The engagement ratio has a wider
// tolerance than the rest: 0.500 and 0.505 match, 0.50 and 0.52 do not.
constexpr const char16_t* kMillTolerances1 =
    u"AND MillOperationCost.D BETWEEN @D - 0.0002 AND @D + 0.0002 AND ABS(MillOperationCost.D - @D) <= 0.0001 "
    u"AND ABS(MillOperationCost.Fr - @Fr) <= 0.0001 AND ABS(MillOperationCost.S - @S) <= 0.0001 AND "
    u"ABS(MillOperationCost.depth - @d) <= 0.0001 AND "
    u"ABS(MillOperationCost.tool_engagement_ratio - @toolER) <= 0.01 ";
// The same test with r added. For @D = 10 the range lets in 9.9998 to 10.0002 and the ABS test
// then keeps 9.9999 to 10.0001, so a row with D = 10.00015 is read but not matched.
constexpr const char16_t* kMillTolerances2 =
    u"AND MillOperationCost.D BETWEEN @D - 0.0002 AND @D + 0.0002 AND ABS(MillOperationCost.D - @D) <= 0.0001 "
    u"AND ABS(MillOperationCost.Fr - @Fr) <= 0.0001 AND ABS(MillOperationCost.S - @S) <= 0.0001 AND "
    u"ABS(MillOperationCost.depth - @d) <= 0.0001 AND ABS(MillOperationCost.r - @r) <= 0.0001 AND "
    u"ABS(MillOperationCost.tool_engagement_ratio - @toolER) <= 0.01 ";
// Has no condition on H and so no range to seek by; rows with quite different H can match when the
// other four values agree.
constexpr const char16_t* kTurnTolerances1 =
    u"AND ABS(TurnOperationCost.Fr - @Fr) <= 0.0001 AND ABS(TurnOperationCost.S - @S) <= 0.0001 AND "
    u"ABS(TurnOperationCost.depth - @d) <= 0.0001 AND ABS(TurnOperationCost.r - @r) <= 0.0001 ";
// The fullest of the turn tests: H, Fr, S, depth and r all have to agree.
constexpr const char16_t* kTurnTolerances2 =
    u"AND TurnOperationCost.H BETWEEN @H - 0.0002 AND @H + 0.0002 AND ABS(TurnOperationCost.H - @H) <= 0.0001 "
    u"AND ABS(TurnOperationCost.Fr - @Fr) <= 0.0001 AND ABS(TurnOperationCost.S - @S) <= 0.0001 AND "
    u"ABS(TurnOperationCost.depth - @d) <= 0.0001 AND ABS(TurnOperationCost.r - @r) <= 0.0001 ";
// Leaves out depth and r, so rows that differ in those two still match.
constexpr const char16_t* kTurnTolerances3 =
    u"AND TurnOperationCost.H BETWEEN @H - 0.0002 AND @H + 0.0002 AND ABS(TurnOperationCost.H - @H) <= 0.0001 "
    u"AND ABS(TurnOperationCost.Fr - @Fr) <= 0.0001 AND ABS(TurnOperationCost.S - @S) <= 0.0001 ";
// Compares r but not depth.
constexpr const char16_t* kTurnTolerances4 =
    u"AND TurnOperationCost.H BETWEEN @H - 0.0002 AND @H + 0.0002 AND ABS(TurnOperationCost.H - @H) <= 0.0001 "
    u"AND ABS(TurnOperationCost.Fr - @Fr) <= 0.0001 AND ABS(TurnOperationCost.S - @S) <= 0.0001 AND "
    u"ABS(TurnOperationCost.r - @r) <= 0.0001 ";

// The first row of a by-id read, or none.
template <class Reader>
auto FirstRow(sqlite3* db, const CString& sql) {
  // The reader lives only for this call; the row it hands out is returned and outlives it. A
  // TemplateErrorException from the read passes on to the caller.
  Reader reader(db, sql.GetString());
  return reader.GetNext();
}

// The result type is spelled out because plain auto could not deduce one type from both the row
// pointer and nullptr.
template <class Reader>
auto FirstRowOrNone(sqlite3* db, const CString& sql) -> decltype(FirstRow<Reader>(db, sql)) {
  // Turns only TemplateErrorException into an empty result; other exceptions still pass. The
  // caller cannot tell a missing row from a failed read.
  try {
    return FirstRow<Reader>(db, sql);
  } catch (const TemplateErrorException&) {
    return nullptr;
  }
}

// Asked for each row a material page shows or commits: the statement is kept.
bool MaterialHasCosts(TemplateFrame& frame, const char16_t* sql, int32_t materialId) {
  // Starts as false, so the answer stays false if the statement cannot be had and the binder is
  // not called.
  bool bound = false;
  const bool exists = frame.ReadExistsKept(
      sql, [&](MvcSQLite::Statement& query) { bound = query.BindInt("@id_material", materialId) == SQLITE_OK; });
  return bound && exists;
}

// The columns the mill, drill and turn cost rows have alike.
template <class Cost>
void BindSharedCostColumns(MvcSQLite::Statement& write, const Cost& cost) {
  // The parameters are bound by name, so this can run before or after the columns of one kind. A
  // statement passed in must use these names, as the insert and update texts of all three kinds
  // do.
  write.BindInt("@id_material", cost.material_id);
  write.BindInt("@id_stock_type", cost.stock_type_id);
  write.BindInt("@id_operation", cost.machine_id);
  write.BindInt("@tool_type", cost.tool_type);
  write.BindDouble("@Fr", cost.Fr);
  write.BindDouble("@S", cost.S);
  write.BindText("@Comments", cost.GetComments());
}

// The cost writes keep their statements: a paste, an import or a copy writes hundreds of rows in a row,
// and a statement prepared per row (the parse, the triggers' programs, their memory) cost more than the
// write. A new row (id 0) is inserted with a null id for the database to number.
void WriteNewOrChangedKept(TemplateFrame& frame, int32_t id, const char16_t* insertSql, const char16_t* updateSql,
                           const TemplateFrame::Binder& bind) {
  // The id chooses the text here and the binding of @id below by the same test. In the insert @id
  // is the first value, in the update it is the key in the WHERE clause.
  WriteKeptOrThrow(frame, id == 0 ? insertSql : updateSql, [&](MvcSQLite::Statement& write) {
    if (id == 0) write.BindNull("@id");
    else write.BindInt("@id", id);
    // The binder must set all the other parameters of the text each time, since a kept statement
    // still holds the values of the row written before.
    bind(write);
  });
}

}  // namespace

// --- writes ---

void MachiningTemplate::SetMillOperationCost(mvmMillMachineCostInfo& cost) {
  // Noted before the write, because the id itself is overwritten at the end. The insert text names
  // no columns, so its thirteen values must follow the order and number of the columns in
  // MillOperationCost; a column added to the table has to be added here too.
  const bool insert = cost.id == 0;
  WriteNewOrChangedKept(
      m_frame, cost.id,
      u"INSERT INTO MillOperationCost VALUES ( @id, @id_material, @id_stock_type, @id_operation, @tool_type, "
      u"@surface_finish, @D, @Fr, @S, @depth, @r, @tool_engagement_ratio, @Comments );",
      u"UPDATE MillOperationCost SET id_material = @id_material, id_stock_type = @id_stock_type, id_operation = "
      u"@id_operation, tool_type = @tool_type, surface_finish = @surface_finish, D = @D, Fr = @Fr, S = @S, depth "
      u"= @depth, r = @r, tool_engagement_ratio = @tool_engagement_ratio, Comments = @Comments WHERE id = @id;",
      [&](MvcSQLite::Statement& write) {
        // The columns that only some kinds have are bound here. The depth parameter is @depth in
        // the writes but @d in the existence tests.
        write.BindInt("@surface_finish", cost.surface_finish);
        write.BindDouble("@D", cost.D);
        write.BindDouble("@depth", cost.depth);
        write.BindDouble("@r", cost.r);
        write.BindDouble("@tool_engagement_ratio", cost.tool_engagement_ratio);
        BindSharedCostColumns(write, cost);
      });
  // Must follow the write directly, before another insert on the connection changes the last id.
  // If the database numbers the new row 57, the record leaves with id 57, and a second call with
  // it updates row 57 instead of adding a copy. An update keeps its id.
  if (insert) cost.id = LastInsertId();
}

void MachiningTemplate::DeleteMillOperationCost(int32_t id) {
  // The three cost tables number their rows apart, so the same id can stand for a mill, a drill
  // and a turn row. The table in the text decides which one goes.
  DeleteById(u"DELETE FROM MillOperationCost WHERE id = @id;", id);
}

void MachiningTemplate::SetDrillOperationCost(mvmDrillMachineCostInfo& cost) {
  // Works as in SetMillOperationCost, with nine values in the insert, as a drill row has no
  // surface finish, depth, r or engagement ratio.
  const bool insert = cost.id == 0;
  WriteNewOrChangedKept(
      m_frame, cost.id,
      u"INSERT INTO DrillOperationCost VALUES ( @id, @id_material, @id_stock_type, @id_operation, @tool_type, @D, "
      u"@Fr, @S, @Comments );",
      u"UPDATE DrillOperationCost SET id_material = @id_material, id_stock_type = @id_stock_type, id_operation = "
      u"@id_operation, tool_type = @tool_type, D = @D, Fr = @Fr, S = @S, Comments = @Comments WHERE id = @id;",
      [&](MvcSQLite::Statement& write) {
        write.BindDouble("@D", cost.D);
        BindSharedCostColumns(write, cost);
      });
  if (insert) cost.id = LastInsertId();
}

void MachiningTemplate::DeleteDrillOperationCost(int32_t id) {
  DeleteById(u"DELETE FROM DrillOperationCost WHERE id = @id;", id);
}

void MachiningTemplate::SetTurnOperationCost(mvmTurnMachineCostInfo& cost) {
  // The insert gives twelve values in the table's column order. H stands where the mill row has D,
  // and there is no engagement ratio.
  const bool insert = cost.id == 0;
  WriteNewOrChangedKept(
      m_frame, cost.id,
      u"INSERT INTO TurnOperationCost VALUES ( @id, @id_material, @id_stock_type, @id_operation, @tool_type, "
      u"@surface_finish, @H, @Fr, @S, @depth, @r, @Comments );",
      u"UPDATE TurnOperationCost SET id_material = @id_material, id_stock_type = @id_stock_type, id_operation = "
      u"@id_operation, tool_type = @tool_type, surface_finish = @surface_finish, H = @H, Fr = @Fr, S = @S, depth "
      u"= @depth, r = @r, Comments = @Comments WHERE id = @id;",
      [&](MvcSQLite::Statement& write) {
        write.BindInt("@surface_finish", cost.surface_finish);
        write.BindDouble("@H", cost.H);
        write.BindDouble("@depth", cost.depth);
        write.BindDouble("@r", cost.r);
        BindSharedCostColumns(write, cost);
      });
  if (insert) cost.id = LastInsertId();
}

void MachiningTemplate::DeleteTurnOperationCost(int32_t id) {
  DeleteById(u"DELETE FROM TurnOperationCost WHERE id = @id;", id);
}

// --- the editor's cost tables ---

mvmReader<mvmMillMachineCostInfo> MachiningTemplate::GetMillOperationCostTable(int32_t classId, int32_t materialId,
                                                                               int32_t machineId, int32_t toolType,
                                                                               int32_t surfaceFinish) {
  // An argument of 0 leaves its filter out, so five zeros list every mill row the joins can reach.
  // The text has no ORDER BY, so callers must not rely on the order of the rows.
  CString sql = kMillListText;
  AddFilter(sql, u" AND General.id = %I32i ", classId);
  AddFilter(sql, u" AND Material.id = %I32i ", materialId);
  AddFilter(sql, u" AND Machine.id = %I32i ", machineId);
  // Column names are not case-sensitive in SQLite, so Tool_Type is the tool_type column of the
  // list text.
  AddFilter(sql, u" AND MillOperationCost.Tool_Type = %I32i ", toolType);
  AddFilter(sql, u" AND MillOperationCost.Surface_Finish = %I32i ", surfaceFinish);
  sql += u" ;";
  // The reader works on the template's working connection, which has to stay open for as long as
  // the caller reads rows.
  return std::make_unique<MillCostReader>(m_frame.Working(), sql.GetString());
}

mvmReader<mvmDrillMachineCostInfo> MachiningTemplate::GetDrillOperationCostTable(int32_t classId, int32_t materialId,
                                                                                 int32_t machineId, int32_t toolType) {
  CString sql = DrillListText(u" ");
  AddFilter(sql, u"AND General.id=%I32i ", classId);
  AddFilter(sql, u"AND Material.id=%I32i ", materialId);
  AddFilter(sql, u"AND DrillOperationCost.tool_type=%I32i ", toolType);
  AddFilter(sql, u"AND Machine.id=%I32i ", machineId);
  // The filters have to be complete before this point, as SQL takes no AND after ORDER BY. Rows
  // are sorted by class name, then by material name; rows equal in both come in no fixed order.
  sql += u"ORDER BY General.name, Material.name;";
  sql += u" ;";
  return std::make_unique<DrillCostReader>(m_frame.Working(), sql.GetString());
}

mvmReader<mvmTurnMachineCostInfo> MachiningTemplate::GetTurnOperationCostTable(int32_t classId, int32_t materialId,
                                                                               int32_t machineId, int32_t toolType,
                                                                               int32_t surfaceFinish) {
  // Asks for the text with Comments, so the table has sixteen columns. As in the mill table, 0
  // means any and no order is set.
  CString sql = TurnListText(true);
  AddFilter(sql, u" AND General.id = %I32i ", classId);
  AddFilter(sql, u" AND Material.id = %I32i ", materialId);
  AddFilter(sql, u" AND Machine.id = %I32i ", machineId);
  AddFilter(sql, u" AND TurnOperationCost.Tool_Type = %I32i ", toolType);
  AddFilter(sql, u" AND TurnOperationCost.Surface_Finish = %I32i ", surfaceFinish);
  sql += u" ;";
  return std::make_unique<TurnCostReader>(m_frame.Working(), sql.GetString());
}

// --- one row by id ---

std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::GetMillCostByIdAndMaterial(int32_t costId,
                                                                                      int32_t materialId) {
  // Both ids have to match: a cost id that belongs to another material gives null. A failed read
  // gives null as well, unlike in GetMillCostById.
  CString sql = kMillMaterialText;
  sql += MvcSQLite::FormatStatement(u" AND MillOperationCost.id = %I32i ", costId);
  sql += MvcSQLite::FormatStatement(u" AND MillOperationCost.id_material = %I32i ", materialId);
  sql += u" ;";
  return FirstRowOrNone<MillCostReader>(m_frame.Working(), sql);
}

std::unique_ptr<mvmMillMachineCostInfo> MachiningTemplate::GetMillCostById(int32_t costId) {
  // Uses the list text, so the row is found only if its material and stock type have a Block row.
  // A TemplateErrorException from the read reaches the caller.
  CString sql = kMillListText;
  sql += MvcSQLite::FormatStatement(u" AND MillOperationCost.id = %I32i ", costId);
  sql += u" ;";
  return FirstRow<MillCostReader>(m_frame.Working(), sql);
}

// Every hole and volume operation with a chosen drilling row reads it on each recalculation: the statement
// is kept, as the finders' are, and bound, instead of a text made and prepared for each read.
std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::GetDrillCostByIdAndMaterial(int32_t costId,
                                                                                        int32_t materialId) {
  // Built once, on the first call, and then unchanged, so each call passes the same object to
  // m_finders. The ids are parameters and not part of the text, which lets one statement serve
  // every cost and material.
  static const CString sql = CString(kDrillMaterialText) +
                             u" AND DrillOperationCost.id = @cost_id AND DrillOperationCost.id_material = @material_id ;";
  KeptStatement* k = m_finders.Get(m_frame.Working(), sql);
  // The cost id is bound by name and the material by the position stored with the kept statement,
  // which saves a name lookup. With no statement or a failed bind the result is null, and nothing
  // has been stepped yet that would need a reset.
  if (!k || k->query.BindInt("@cost_id", costId) != SQLITE_OK ||
      MvcSQLite::SQLite().sqlite3_bind_int(k->query.GetHandle(), k->at.material, materialId) != SQLITE_OK)
    return nullptr;
  std::unique_ptr<mvmDrillMachineCostInfo> row;
  // Any result other than a row, be it "done" or an error, leaves the pointer empty.
  if (k->query.Step() == SQLITE_ROW) {
    row = std::make_unique<mvmDrillMachineCostInfo>();
    // The lock lasts to the end of this block, so it covers the filling of the record and is gone
    // before the reset below.
    const MvcSQLite::Query::RowLock lock(k->query);
    RowMapping<mvmDrillMachineCostInfo>::Fill(k->query, *row);
  }
  // Needed after each step: SQLite refuses to bind a statement that is still in the middle of its
  // rows, and an open one keeps its read going. It must come after Fill, because the column values
  // are no longer valid once the statement is reset.
  k->query.Reset();
  return row;
}

std::unique_ptr<mvmDrillMachineCostInfo> MachiningTemplate::GetDrillCostById(int32_t costId) {
  // The empty piece gives the text without the blank before the comma; the table read passes a
  // blank.
  CString sql = DrillListText(u"");
  sql += MvcSQLite::FormatStatement(u" AND DrillOperationCost.id=%I32i ", costId);
  sql += u" ;";
  return FirstRow<DrillCostReader>(m_frame.Working(), sql);
}

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::GetTurnCostByIdAndMaterial(int32_t costId,
                                                                                      int32_t materialId) {
  // Uses the fifteen-column text, so the comments are not read for this row; GetTurnCostById does
  // read them. The read goes through FirstRow, so a TemplateErrorException is not turned into null
  // as it is for milling.
  CString sql = TurnListText(false);
  sql += MvcSQLite::FormatStatement(u" AND TurnOperationCost.id=%I32i ", costId);
  sql += MvcSQLite::FormatStatement(u" AND TurnOperationCost.id_material = %I32i ", materialId);
  sql += u" ;";
  return FirstRow<TurnCostReader>(m_frame.Working(), sql);
}

std::unique_ptr<mvmTurnMachineCostInfo> MachiningTemplate::GetTurnCostById(int32_t costId) {
  // Finds the row whatever its material is, but still through the Cylinder join of the list text.
  CString sql = TurnListText(true);
  sql += MvcSQLite::FormatStatement(u" AND TurnOperationCost.id=%I32i ", costId);
  sql += u" ;";
  return FirstRow<TurnCostReader>(m_frame.Working(), sql);
}

// --- tests ---

bool MachiningTemplate::MillOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId,
                                                   int32_t toolType, int32_t surfaceFinish, double D, double Fr,
                                                   double S, double depth, double toolEngagementRatio) {
  // Takes no r and so cannot tell apart two rows that differ only there;
  // MillOperationCostRowExists2 can.
  return RowExists(m_frame, kMillTest, kMillTolerances1, classId, materialId, machineId, toolType,
                   surfaceFinish, {{"@D", D}, {"@Fr", Fr}, {"@S", S}, {"@d", depth}, {"@toolER", toolEngagementRatio}});
}

bool MachiningTemplate::MillOperationCostRowExists2(int32_t classId, int32_t materialId, int32_t machineId,
                                                    int32_t toolType, int32_t surfaceFinish, double D, double Fr,
                                                    double S, double depth, double r, double toolEngagementRatio) {
  // The six doubles have one type, so a swapped pair compiles and merely compares the wrong
  // columns. Here r comes before the engagement ratio.
  return RowExists(m_frame, kMillTest, kMillTolerances2, classId, materialId, machineId, toolType,
                   surfaceFinish,
                   {{"@D", D}, {"@Fr", Fr}, {"@S", S}, {"@d", depth}, {"@r", r}, {"@toolER", toolEngagementRatio}});
}

bool MachiningTemplate::DrillOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId,
                                                    int32_t toolType, double D, double Fr, double S) {
  // Passes 0 as the surface finish; drilling has no finish filter, so the value has no effect.
  return RowExists(m_frame, kDrillTest, kDrillTolerances, classId, materialId, machineId, toolType, 0,
                   {{"@D", D}, {"@Fr", Fr}, {"@S", S}});
}

bool MachiningTemplate::TurnOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId,
                                                   int32_t toolType, int32_t surfaceFinish, double H, double Fr,
                                                   double S, double depth, double r) {
  // H stands last in the list although it is the first of the doubles; the values are bound by
  // name, so their order here does not matter.
  return RowExists(m_frame, kTurnTest, kTurnTolerances2, classId, materialId, machineId, toolType,
                   surfaceFinish, {{"@Fr", Fr}, {"@S", S}, {"@d", depth}, {"@r", r}, {"@H", H}});
}

bool MachiningTemplate::TurnOperationCostRowExists2(int32_t classId, int32_t materialId, int32_t machineId,
                                                    int32_t toolType, int32_t surfaceFinish, double Fr, double S,
                                                    double depth, double r) {
  // The parameter types are the same as those of TurnOperationCostRowExists4, but the four doubles
  // mean Fr, S, depth and r here and H, Fr, S and r there. The compiler does not notice a call to
  // the wrong one.
  return RowExists(m_frame, kTurnTest, kTurnTolerances1, classId, materialId, machineId, toolType,
                   surfaceFinish, {{"@Fr", Fr}, {"@S", S}, {"@d", depth}, {"@r", r}});
}

bool MachiningTemplate::TurnOperationCostRowExists3(int32_t classId, int32_t materialId, int32_t machineId,
                                                    int32_t toolType, int32_t surfaceFinish, double H, double Fr,
                                                    double S) {
  // The loosest test that still looks at H: a row matches whatever its depth and r are.
  return RowExists(m_frame, kTurnTest, kTurnTolerances3, classId, materialId, machineId, toolType,
                   surfaceFinish, {{"@Fr", Fr}, {"@S", S}, {"@H", H}});
}

bool MachiningTemplate::TurnOperationCostRowExists4(int32_t classId, int32_t materialId, int32_t machineId,
                                                    int32_t toolType, int32_t surfaceFinish, double H, double Fr,
                                                    double S, double r) {
  // Ignores depth only, so two passes that differ just in depth count as one row.
  return RowExists(m_frame, kTurnTest, kTurnTolerances4, classId, materialId, machineId, toolType,
                   surfaceFinish, {{"@Fr", Fr}, {"@S", S}, {"@r", r}, {"@H", H}});
}

bool MachiningTemplate::MaterialHasMillOperationCosts(int32_t materialId) {
  // Looks at the cost table alone, without the joins of the list texts. It can therefore be true
  // for a material whose cost table shows nothing, for want of a Block row.
  return MaterialHasCosts(
      m_frame,
      u"SELECT EXISTS(SELECT 1 FROM MillOperationCost WHERE MillOperationCost.id_material = @id_material);", materialId);
}

bool MachiningTemplate::MaterialHasDrillOperationCosts(int32_t materialId) {
  return MaterialHasCosts(
      m_frame,
      u"SELECT EXISTS(SELECT 1 FROM DrillOperationCost WHERE DrillOperationCost.id_material = @id_material);",
      materialId);
}

bool MachiningTemplate::MaterialHasTurnOperationCosts(int32_t materialId) {
  return MaterialHasCosts(
      m_frame,
      u"SELECT EXISTS(SELECT 1 FROM TurnOperationCost WHERE TurnOperationCost.id_material = @id_material);",
      materialId);
}

// The stock page asks this for every row it commits or shows: one statement kept by its text's address, where
// the five questions apart were five statements, each found again by its whole text.
bool MachiningTemplate::MaterialHasAnyOperationCosts(int32_t materialId) {
  // The name @id_material occurs five times but is one parameter in SQLite, so a single bind
  // serves all five tables. Besides mill, drill and turn the question covers cut and library
  // feature costs. A new cost table that refers to materials needs its own EXISTS here.
  static const CString sql =
      u"SELECT EXISTS(SELECT 1 FROM MillOperationCost WHERE MillOperationCost.id_material = @id_material) OR "
      u"EXISTS(SELECT 1 FROM DrillOperationCost WHERE DrillOperationCost.id_material = @id_material) OR "
      u"EXISTS(SELECT 1 FROM TurnOperationCost WHERE TurnOperationCost.id_material = @id_material) OR "
      u"EXISTS(SELECT 1 FROM CutOperationCost WHERE CutOperationCost.id_material = @id_material) OR "
      u"EXISTS(SELECT 1 FROM LibraryFeatureCost WHERE LibraryFeatureCost.id_material = @id_material);";
  KeptStatement* kept = m_finders.Get(m_frame.Working(), sql);
  // False also means that the question could not be asked, so callers cannot tell a failure from a
  // material without costs.
  if (!kept) return false;
  // The order matters: the step runs only after a good bind, and column 0 is read only when a row
  // is there. The SQL OR gives 1 or 0.
  const bool exists = kept->query.BindInt("@id_material", materialId) == SQLITE_OK &&
                      kept->query.Step() == SQLITE_ROW && kept->query.GetInt(0) == 1;
  // Runs after a failed bind or step too, so the next call finds the statement ready to bind. The
  // answer is taken before it, because a reset discards the row.
  kept->query.Reset();
  return exists;
}

}  // namespace Weldment
