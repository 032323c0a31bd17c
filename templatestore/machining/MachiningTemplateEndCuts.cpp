// End cuts of the machining template: end-cut machines and the surface speed of each library material on
// each of them.
#include "machining/MachiningTemplate.h"

#include "TemplateErrorException.h"
#include "machining/MachiningRowMapping.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

namespace {

// The ids of material and machine come from the cost row here and from the joined tables in
// kEndCutTableSelect. The joins make them equal and the column positions are the same, so one
// record mapping serves both. The text ends inside the WHERE clause, ready for further AND
// conditions.
constexpr const char16_t* kEndCutCostSelect =
    u" SELECT EndCutOperationCost.id, General.id, General.name, Specific.name, EndCutMachine.name, "
    u"EndCutOperationCost.id_specific_material, EndCutOperationCost.id_machine, EndCutOperationCost.surface_speed FROM "
    u"General, Specific, EndCutMachine, EndCutOperationCost WHERE Specific.general_id = General.id AND "
    u"EndCutOperationCost.id_machine = EndCutMachine.id AND EndCutOperationCost.id_specific_material = specific.id ";

// Keep the eight columns in step with kEndCutCostSelect, since the results of both are read into
// mvmEndCutOperationCostFullInfo.
constexpr const char16_t* kEndCutTableSelect =
    u" SELECT EndCutOperationCost.id, General.id, General.name, Specific.name, EndCutMachine.name, Specific.id, "
    u"EndCutMachine.id, EndCutOperationCost.surface_speed FROM General, Specific, EndCutMachine, EndCutOperationCost "
    u"WHERE Specific.general_id = General.id AND EndCutOperationCost.id_machine = EndCutMachine.id AND "
    u"EndCutOperationCost.id_specific_material = specific.id ";

// The parenthesis of EXISTS is left open on purpose for added conditions; whoever uses the text
// must finish it with ");". General is not joined here, so the check does not depend on the
// material's class.
constexpr const char16_t* kEndCutExists =
    u"SELECT EXISTS( SELECT 1 FROM Specific, EndCutMachine, EndCutOperationCost WHERE "
    u"EndCutOperationCost.id_specific_material = Specific.id AND EndCutOperationCost.id_machine = EndCutMachine.id ";

}  // namespace

// Both statements use the same seven parameter names, so a change to a name must be made in both.
// The INSERT has no column list and depends on the table's column order, while the UPDATE names
// its columns.
void MachiningTemplate::SetEndCutMachine(mvmCutMachineInfo& machine) {
  WriteCutMachine(
      machine,
      u"INSERT INTO EndCutMachine VALUES ( @id, @name, @machine_cost, @labor_cost,@setup_time,@load_unload_time, "
      u"@setup_distribution );",
      u"UPDATE EndCutMachine SET name = @name, machine_cost = @machine_cost, labor_cost = @labor_cost, setup_time "
      u"= @setup_time, load_unload_time = @load_unload_time, setup_distribution = @setup_distribution WHERE id = "
      u"@id;");
}

// Cost rows that still refer to a deleted machine would no longer show up in the joined lists,
// since those require the machine to exist.
void MachiningTemplate::DeleteEndCutMachine(int32_t id) {
  DeleteById(u"DELETE FROM EndCutMachine WHERE id = @id;", id);
}

std::unique_ptr<mvmCutMachineInfo> MachiningTemplate::GetEndCutMachine(int32_t id) {
  auto reader = m_frame.MakeReader<mvmCutMachineInfo>(u"SELECT * FROM EndCutMachine WHERE id = @id;");
  // The reader arrives prepared but without its value, so the id has to be bound before GetNext
  // takes the first row.
  reader->GetQuery().BindInt("@id", id);
  return reader->GetNext();
}

mvmReader<mvmCutMachineInfo> MachiningTemplate::GetEndCutMachines() {
  return m_frame.MakeReader<mvmCutMachineInfo>(u"SELECT * FROM EndCutMachine;");
}

// The stored name is trimmed and the argument is compared as given, so the caller should pass a
// name without surrounding spaces. A query that cannot be prepared counts as not existing.
bool MachiningTemplate::EndCutMachineNameExists(const CString& name) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(),
                    u"SELECT EXISTS(SELECT 1 FROM EndCutMachine WHERE TRIM(EndCutMachine.name) = @machine_name);") !=
      SQLITE_OK) {
    return false;
  }
  query.BindText("@machine_name", name);
  return StepExists(query);
}

// The default is a column of the Template table, read without a row condition, which presumes that
// the table holds a single row.
int32_t MachiningTemplate::GetEndCutDefaultMachineId() {
  static const CString sql = u"SELECT endcut_default_machine_id FROM Template;";
  return ReadInt(sql);
}

void MachiningTemplate::SetEndCutDefaultMachineId(int32_t id) {
  // There is no WHERE clause, so the value is set in each row Template has; with no row, nothing
  // is stored. The id is formatted as a 32-bit integer and needs no quoting.
  RunFormattedWrite(MvcSQLite::FormatStatement(u"UPDATE Template SET endcut_default_machine_id = %I32i;", id));
}

void MachiningTemplate::SetEndCutOperationCost(mvmEndCutOperationCostFullInfo& cost) {
  MvcSQLite::Statement write;
  // Id 0 selects the insert. Both statements share the three parameters bound after the branch,
  // and just the id is bound inside it, as the key to update or as NULL so that SQLite assigns
  // one.
  if (cost.id != 0) {
    Prepare(write,
            u"UPDATE EndCutOperationCost SET id_specific_material = @id_specific_material, id_machine = @id_machine, "
            u"surface_speed = @surface_speed WHERE id = @id;",
            true);
    write.BindInt("@id", cost.id);
  } else {
    Prepare(write,
            u"INSERT INTO EndCutOperationCost VALUES ( @id, @id_specific_material, @id_machine, @surface_speed ); ",
            true);
    write.BindNull("@id");
  }
  write.BindInt("@id_specific_material", cost.specific_id);
  write.BindInt("@id_machine", cost.machine_id);
  write.BindDouble("@surface_speed", cost.surface_speed);
  StepWrite(write);
  // Runs after the write because the key does not exist before it. Callers holding a copy of the
  // record made earlier still see 0.
  if (cost.id == 0) cost.id = LastInsertId();
}

void MachiningTemplate::DeleteEndCutOperationCost(int32_t id) {
  DeleteById(u"DELETE FROM EndCutOperationCost WHERE id = @id;", id);
}

std::unique_ptr<mvmEndCutOperationCostInfo> MachiningTemplate::GetEndCutOperationCost(int32_t machineId,
                                                                                      int32_t specificId) {
  // Read for every end cut of a costing: the statement is kept.
  static const CString sql =
      u"SELECT id, id_specific_material, id_machine, surface_speed FROM EndCutOperationCost WHERE id_machine = "
      u"@machineId AND id_specific_material = @specificMaterialId;";
  // Both parameters are bound on each call, so no value from an earlier lookup can remain in the
  // kept statement. Zero is not a wildcard here but is looked up like other ids.
  return KeptRecord<mvmEndCutOperationCostInfo, RowMapping<mvmEndCutOperationCostInfo>>(
      sql, [&](MvcSQLite::Query& q) {
        q.BindInt("@machineId", machineId);
        q.BindInt("@specificMaterialId", specificId);
      });
}

// The machine is not tested and no order is given, so with speeds on several machines the caller
// gets one of them and must look at its machine id. Use GetEndCutOperationCost when the machine
// matters.
std::unique_ptr<mvmEndCutOperationCostInfo> MachiningTemplate::GetEndCutOperationCostOfMaterial(int32_t specificId) {
  auto reader = m_frame.MakeReader<mvmEndCutOperationCostInfo>(
      u"SELECT id, id_specific_material, id_machine, surface_speed FROM EndCutOperationCost WHERE "
      u"id_specific_material = @id;");
  reader->GetQuery().BindInt("@id", specificId);
  return reader->GetNext();
}

std::unique_ptr<mvmEndCutOperationCostFullInfo> MachiningTemplate::GetEndCutOperationCostFull(int32_t id) {
  CString sql = kEndCutCostSelect;
  sql += MvcSQLite::FormatStatement(u" AND EndCutOperationCost.id=%I32i ", id);
  sql += u" ;";
  // A TemplateErrorException from preparing or reading is turned into null, so the caller cannot
  // tell a failed query from one without a result. Other exceptions still pass through.
  try {
    return m_frame.MakeReader<mvmEndCutOperationCostFullInfo>(sql)->GetNext();
  } catch (const TemplateErrorException&) {
    return nullptr;
  }
}

// An id of 0 leaves its filter out. Class 3 and machine 2 with material 0 append "AND General.id=3
// AND EndCutMachine.id=2 " before the ordering. The values are integers written into the text, so
// there is nothing to bind afterwards.
mvmReader<mvmEndCutOperationCostFullInfo> MachiningTemplate::GetEndCutOperationCostTable(int32_t classId,
                                                                                         int32_t specificId,
                                                                                         int32_t machineId) {
  CString sql = kEndCutTableSelect;
  if (classId != 0) sql += MvcSQLite::FormatStatement(u"AND General.id=%I32i ", classId);
  if (specificId != 0) sql += MvcSQLite::FormatStatement(u"AND Specific.id=%I32i ", specificId);
  if (machineId != 0) sql += MvcSQLite::FormatStatement(u"AND EndCutMachine.id=%I32i ", machineId);
  sql += u"ORDER BY General.name, Specific.name;";
  return m_frame.MakeReader<mvmEndCutOperationCostFullInfo>(sql);
}

bool MachiningTemplate::EndCutOperationCostRowExists(int32_t specificId, int32_t machineId, double surfaceSpeed) {
  CString sql = kEndCutExists;
  // Speeds are compared with a tolerance because stored and entered doubles may differ in their
  // last digits. Against 120, a stored 120.00005 counts as the same and 120.001 does not.
  sql += u"AND ABS(EndCutOperationCost.surface_speed - @surfaceSpeed) <= 0.0001 ";
  if (specificId != 0) sql += u"AND EndCutOperationCost.id_specific_material = @material_id ";
  if (machineId != 0) sql += u"AND EndCutMachine.id = @machine_id ";
  sql += u");";
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(), sql.GetString()) != SQLITE_OK) return false;
  query.BindDouble("@surfaceSpeed", surfaceSpeed);
  // Binds follow the same zero tests as the text above, so a filter that was left out has no
  // parameter to set.
  if (specificId != 0) query.BindInt("@material_id", specificId);
  if (machineId != 0) query.BindInt("@machine_id", machineId);
  return StepExists(query);
}

// The same check without the speed, for asking whether a material and machine pair is already
// taken whatever its speed. With both ids 0 it asks whether there is a cost row with an existing
// material and machine.
bool MachiningTemplate::EndCutOperationCostExists(int32_t specificId, int32_t machineId) {
  CString sql = kEndCutExists;
  if (specificId != 0) sql += u"AND EndCutOperationCost.id_specific_material = @material_id ";
  if (machineId != 0) sql += u"AND EndCutMachine.id = @machine_id ";
  sql += u");";
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(), sql.GetString()) != SQLITE_OK) return false;
  if (specificId != 0) query.BindInt("@material_id", specificId);
  if (machineId != 0) query.BindInt("@machine_id", machineId);
  return StepExists(query);
}

mvmIdNameReader MachiningTemplate::GetEndCutMaterialClasses() {
  // DISTINCT is needed because the join yields a class once per cost row of its materials. The
  // CASE ranks library 1 first, library 2 last and the others between them, so libraries 1, 2 and
  // 3 come out as 1, 3, 2. Classes within one library have no defined order.
  return m_frame.MakeReader<std::pair<int32_t, CString>>(
      u"SELECT DISTINCT General.id, General.name FROM MaterialDb, General, Specific, EndCutOperationCost WHERE "
      u"General.material_db_id = MaterialDb.id AND Specific.general_id = General.id  AND "
      u"EndCutOperationCost.id_specific_material = Specific.id  ORDER BY CASE MaterialDb.id WHEN 1 THEN 1 WHEN 2 THEN "
      u"3 ELSE 2 END; ");
}

// The join on the cost table limits the list to materials that have an end cut speed, so a class
// without one gives an empty reader.
mvmIdNameReader MachiningTemplate::GetEndCutSpecificsOfClass(int32_t classId) {
  auto reader = m_frame.MakeReader<std::pair<int32_t, CString>>(
      u"SELECT Specific.id, Specific.name FROM Specific, EndCutOperationCost WHERE Specific.general_id = @general_id "
      u"AND EndCutOperationCost.id_specific_material = Specific.id; ");
  reader->GetQuery().BindInt("@general_id", classId);
  return reader;
}

}  // namespace Weldment
