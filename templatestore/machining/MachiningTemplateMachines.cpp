// Machines of the machining template: the drilling, milling and turning machines (Machine) and the
// cutting machines (CutOperation), with the tests the editor asks before it names or removes one.
#include "machining/MachiningTemplate.h"

#include <memory>
#include <type_traits>
#include <utility>

#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "machining/MachiningRowMapping.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

namespace {

// "SELECT * FROM Machine": the record holds orientation time before setup time. A query of fewer
// columns leaves the rest 0 (the reader gives 0 past the last column).
struct MachineMap {
  static void Fill(const MvcSQLite::Query& q, mvmMachineInfo& v) {
    v.id = q.GetInt(0);
    v.operation_type = q.GetInt(1);
    v.name = q.GetText(2);
    v.machine_cost = q.GetDouble(3);
    v.labor_cost = q.GetDouble(4);
    v.max_rpm = q.GetDouble(5);
    v.orientation_time = q.GetDouble(7);
    v.setup_time = q.GetDouble(6);
    v.setup_distribution = q.GetInt(8);
  }
};

using MachineReader = TemplateReader<mvmMachineInfo, MachineMap>;

// Cutting machines are read and written by column name: the table declares load_unload_time before
// setup_time, the record the other way round, and a positional insert would store each time in the
// other's column.
constexpr const char16_t* kCutMachineColumns =
    u"SELECT id, name, machine_cost, labor_cost, setup_time, load_unload_time, setup_distribution FROM CutOperation";

// The machines with a cost row of one kind, of one material or (0) of all.
CString MachinesOfMaterial(const char16_t* costTable, int32_t materialId) {
  CString sql = MvcSQLite::FormatStatement(
      u"SELECT DISTINCT Machine.id, Machine.Name FROM (Material JOIN Machine) JOIN %s ON (%s.id_material = Material.id "
      u"AND %s.id_operation = Machine.id), Specific, General WHERE (Material.specific_id = Specific.id AND "
      u"Specific.general_id = General.id) ",
      costTable, costTable, costTable);
  if (materialId != 0) sql += MvcSQLite::FormatStatement(u" AND Material.id = %I32i ", materialId);
  sql += u" ;";
  return sql;
}

// An EXISTS test with one bound value; false on any failure.
template <class Value>
bool ExistsTest(sqlite3* db, const char16_t* sql, const char* parameter, const Value& value) {
  MvcSQLite::Query query;
  if (query.Prepare(db, sql) != SQLITE_OK) return false;
  int rc;
  if constexpr (std::is_same_v<Value, CString>) {
    rc = query.BindText(parameter, value);
  } else {
    rc = query.BindInt(parameter, value);
  }
  return rc == SQLITE_OK && query.Step() == SQLITE_ROW && query.GetInt(0) == 1;
}

}  // namespace

void MachiningTemplate::SetCutOperation(mvmCutMachineInfo& machine) {
  WriteCutMachine(
      machine,
      u"INSERT INTO CutOperation ( id, name, machine_cost, labor_cost, setup_time, load_unload_time, "
      u"setup_distribution ) VALUES ( @id, @name, @machine_cost, @labor_cost, @setup_time, @load_unload_time, "
      u"@setup_distribution );",
      u"UPDATE CutOperation SET name = @name, machine_cost = @machine_cost, labor_cost = @labor_cost, setup_time "
      u"= @setup_time, load_unload_time = @load_unload_time, setup_distribution = @setup_distribution WHERE id = "
      u"@id;");
}

// Cut operations and end-cut machines are rows of the same fields.
void MachiningTemplate::WriteCutMachine(mvmCutMachineInfo& machine, const char16_t* insertSql,
                                        const char16_t* updateSql) {
  const bool insert = machine.id == 0;
  MvcSQLite::Statement write;
  PrepareNewOrChanged(write, machine.id, insertSql, updateSql);
  write.BindText("@name", machine.name);
  write.BindDouble("@machine_cost", machine.machine_cost);
  write.BindDouble("@labor_cost", machine.labor_cost);
  write.BindDouble("@setup_time", machine.setup_time);
  write.BindDouble("@load_unload_time", machine.load_unload_time);
  write.BindInt("@setup_distribution", machine.setup_distribution);
  StepWrite(write);
  if (insert) machine.id = LastInsertId();
}

void MachiningTemplate::SetMachine(mvmMachineInfo& machine) {
  const bool insert = machine.id == 0;
  MvcSQLite::Statement write;
  PrepareNewOrChanged(
      write, machine.id,
      u"INSERT INTO Machine VALUES ( @id, @operation_type, @name, @machine_cost,@labor_cost, @max_rpm, "
      u"@setup_time, @orientation_time, @setup_distribution ); ",
      u"UPDATE Machine SET name = @name, machine_cost = @machine_cost, labor_cost = @labor_cost, operation_type = "
      u"@operation_type, max_rpm = @max_rpm, setup_time = @setup_time, orientation_time = @orientation_time, "
      u"setup_distribution = @setup_distribution WHERE id = @id;");
  write.BindInt("@operation_type", machine.operation_type);
  write.BindText("@name", machine.name);
  write.BindDouble("@machine_cost", machine.machine_cost);
  write.BindDouble("@labor_cost", machine.labor_cost);
  write.BindDouble("@max_rpm", machine.max_rpm);
  write.BindDouble("@setup_time", machine.setup_time);
  write.BindDouble("@orientation_time", machine.orientation_time);
  write.BindInt("@setup_distribution", machine.setup_distribution);
  StepWrite(write);
  if (insert) machine.id = LastInsertId();
}

void MachiningTemplate::DeleteMachine(int32_t id) {
  DeleteById(u"DELETE FROM Machine WHERE id = @id;", id);
}

void MachiningTemplate::DeleteCutOperation(int32_t id) {
  DeleteById(u"DELETE FROM CutOperation WHERE id = @id;", id);
  // The default must not keep naming a machine that is gone; 0 is "no default", as in a new template.
  // Both writes join the same change, so an undo brings the machine back as the default too.
  MvcSQLite::Statement clearDefault;
  Prepare(clearDefault, u"UPDATE Template SET default_cut_id = 0 WHERE default_cut_id = @id;", true);
  clearDefault.BindInt("@id", id);
  StepWrite(clearDefault);
}

mvmReader<mvmCutMachineInfo> MachiningTemplate::GetCutOperations() {
  return m_frame.MakeReader<mvmCutMachineInfo>((CString(kCutMachineColumns) + u";").GetString());
}

mvmReader<mvmMachineInfo> MachiningTemplate::GetMachinesOfType(int32_t bit) {
  auto reader = std::make_unique<MachineReader>(
      m_frame.Working(),
      u"SELECT id, operation_type, name, machine_cost, labor_cost, max_rpm FROM Machine WHERE operation_type & ( 1 << "
      u"@mask );");
  if (reader->GetQuery().BindInt("@mask", bit) != SQLITE_OK) {
    ThrowTemplateError("cannot list the machines of a kind", m_frame.GetTemplatePath());
  }
  return reader;
}

mvmReader<mvmMachineInfo> MachiningTemplate::GetMachines() {
  return std::make_unique<MachineReader>(m_frame.Working(), u"SELECT * FROM Machine;");
}

std::unique_ptr<mvmCutMachineInfo> MachiningTemplate::GetCutOperation(int32_t id) {
  auto reader = m_frame.MakeReader<mvmCutMachineInfo>((CString(kCutMachineColumns) + u" WHERE id = @id;").GetString());
  reader->GetQuery().BindInt("@id", id);
  return reader->GetNext();
}

std::unique_ptr<mvmMachineInfo> MachiningTemplate::GetMachine(int32_t id) {
  if (id == 0) return nullptr;
  // Every costing run reads the rows of the machines it prices on: the statement is kept.
  static const CString sql = u"SELECT * FROM Machine WHERE id = @id;";
  return KeptRecord<mvmMachineInfo, MachineMap>(sql, [id](MvcSQLite::Query& q) { q.BindInt("@id", id); });
}

mvmIdNameReader MachiningTemplate::GetMillMachinesOfMaterial(int32_t materialId) {
  try {
    return m_frame.MakeReader<std::pair<int32_t, CString>>(MachinesOfMaterial(u"MillOperationCost", materialId));
  } catch (const TemplateErrorException&) {
    return nullptr;
  }
}

mvmIdNameReader MachiningTemplate::GetTurnMachinesOfMaterial(int32_t materialId) {
  return m_frame.MakeReader<std::pair<int32_t, CString>>(MachinesOfMaterial(u"TurnOperationCost", materialId));
}

mvmIdNameReader MachiningTemplate::GetDrillMachinesOfMaterial(int32_t materialId) {
  try {
    return m_frame.MakeReader<std::pair<int32_t, CString>>(MachinesOfMaterial(u"DrillOperationCost", materialId));
  } catch (const TemplateErrorException&) {
    return nullptr;
  }
}

// The stored name is trimmed, the argument is not.
bool MachiningTemplate::CutOperationNameExists(const CString& name) {
  return ExistsTest(m_frame.Working(),
                    u"SELECT EXISTS(SELECT 1 FROM CutOperation WHERE TRIM(CutOperation.name) = @operation_name);",
                    "@operation_name", name);
}

bool MachiningTemplate::MachineNameExists(const CString& name) {
  return ExistsTest(m_frame.Working(),
                    u"SELECT EXISTS(SELECT 1 FROM Machine WHERE TRIM(Machine.name) = @operation_name);",
                    "@operation_name", name);
}

bool MachiningTemplate::MachineHasDrillCosts(int32_t machineId) {
  return ExistsTest(m_frame.Working(),
                    u"SELECT EXISTS(SELECT 1 FROM DrillOperationCost WHERE id_operation = @id_machine);",
                    "@id_machine", machineId);
}

bool MachiningTemplate::MachineHasMillCosts(int32_t machineId) {
  return ExistsTest(m_frame.Working(), u"SELECT EXISTS(SELECT 1 FROM MillOperationCost WHERE id_operation = @id_machine);",
                    "@id_machine", machineId);
}

bool MachiningTemplate::MachineHasTurnCosts(int32_t machineId) {
  return ExistsTest(m_frame.Working(), u"SELECT EXISTS(SELECT 1 FROM TurnOperationCost WHERE id_operation = @id_machine);",
                    "@id_machine", machineId);
}

}  // namespace Weldment
