// Machining template: the cut cost rows (time per cut length of a cutting machine on one plate stock),
// their writes for the editor and the lookups of the costing. Every value is bound.
#include <memory>

#include "TemplateErrorException.h"
#include "machining/MachiningRowMapping.h"
#include "machining/MachiningTemplate.h"
#include "machining/SixDecimals.h"
#include "sqlite/Query.h"
#include "sqlite/Statement.h"
#include "sqlite/TemplateReader.h"

#include <sqlite3.h>

namespace Weldment {

namespace {

// A cut cost row is listed only when its plate, the plate's thickness, stock type and material, the
// material's library material and class, and the cutting machine all exist.
const char16_t kCutList[] =
    u"SELECT CutOperationCost.id, General.id, Material.id, Plate.id_stock_type, Plate.id_thickness, "
    u"CutOperation.id, General.name, Specific.name, Material.name, CutOperation.name, Thickness.value, "
    u"CutOperationCost.time_per_cut_length FROM General, Specific, Material, StockType, Plate, CutOperation, "
    u"Thickness, CutOperationCost WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id "
    u"AND Plate.id_material = Material.id AND Plate.id_thickness = Thickness.id AND Plate.id_stock_type = "
    u"StockType.id AND CutOperationCost.id_operation = CutOperation.id AND CutOperationCost.id_stock_type = "
    u"Plate.id_stock_type AND CutOperationCost.id_material = Plate.id_material AND CutOperationCost.id_thickness = "
    u"Plate.id_thickness ";

// Expects a query that is prepared from kCutList and fully bound, because the mapping reads that
// list's columns by position. A step that returns anything but a row, an error included, gives
// null, so callers cannot tell a failure from a missing row.
std::unique_ptr<mvmCutMachineCostInfo> FirstCutCostRow(MvcSQLite::Query& q) {
  if (q.Step() != SQLITE_ROW) return nullptr;
  auto record = std::make_unique<mvmCutMachineCostInfo>();
  RowMapping<mvmCutMachineCostInfo>::Fill(q, *record);
  return record;
}

}  // namespace

void MachiningTemplate::SetCutOperationCost(mvmCutMachineCostInfo& cost) {
  // The choice is made once and steers the statement, the id bind and the write-back, so the three
  // cannot disagree.
  const bool insert = cost.id == 0;
  MvcSQLite::Statement write;
  // The INSERT names no columns, so its placeholders must follow the table's column order. The
  // binds below go by name and may stand in another order, but both statements must keep the same
  // parameter names.
  Prepare(write,
          insert ? u"INSERT INTO CutOperationCost VALUES ( @id, @id_material, @id_stock_type, @id_thickness, "
                   u"@id_operation, @time_per_cut_length );"
                 : u"UPDATE CutOperationCost SET id_material = @id_material, id_stock_type = @id_stock_type, "
                   u"id_thickness = @id_thickness, id_operation = @id_operation, time_per_cut_length = "
                   u"@time_per_cut_length WHERE id = @id;",
          true);
  if (insert) {
    write.BindNull("@id");
  } else {
    write.BindInt("@id", cost.id);
  }
  write.BindInt("@id_material", cost.material_id);
  write.BindInt("@id_operation", cost.machine_id);
  write.BindInt("@id_stock_type", cost.stock_type_id);
  write.BindDouble("@id_thickness", cost.thickness_id);
  write.BindDouble("@time_per_cut_length", cost.time_per_cut_length);
  StepWrite(write);
  // The assigned key is stored in the record, so a second save of it takes the UPDATE branch.
  // After an update the id is already right.
  if (insert) cost.id = LastInsertId();
}

void MachiningTemplate::DeleteCutOperationCost(int32_t id) {
  MvcSQLite::Statement erase;
  Prepare(erase, u"DELETE FROM CutOperationCost WHERE id = @id;", true);
  erase.BindInt("@id", id);
  StepWrite(erase);
}

// Lists cut costs with optional filters, where an id of 0 leaves that filter out. With class 2 and
// machine 5 and the others 0, the query gains the tests on General.id and CutOperation.id and
// nothing else. Rows whose joined records are missing do not appear.
mvmReader<mvmCutMachineCostInfo> MachiningTemplate::GetCutOperationCostTable(int32_t classId, int32_t materialId,
                                                                             int32_t machineId, int32_t thicknessId) {
  CString sql = kCutList;
  // The text can be extended like this because kCutList ends inside its WHERE clause with a
  // trailing space. Each added piece ends with a space too, so the next AND or ORDER BY stays
  // separate.
  if (classId != 0) sql += u"AND General.id=@general_id ";
  if (materialId != 0) sql += u"AND Material.id=@material_id ";
  if (machineId != 0) sql += u"AND CutOperation.id=@operation_id ";
  if (thicknessId != 0) sql += u"AND CutOperationCost.id_thickness=@thickness_id ";
  sql += u"ORDER BY General.name, Material.name;";
  auto reader = std::make_unique<TemplateReader<mvmCutMachineCostInfo>>(m_frame.Working(),
                                                                                       sql.GetString());
  MvcSQLite::Query& q = reader->GetQuery();
  // These tests must mirror the ones that built the text: a parameter left in the query without
  // its bind would be NULL and the list would come back empty.
  if (classId != 0) q.BindInt("@general_id", classId);
  if (materialId != 0) q.BindInt("@material_id", materialId);
  if (machineId != 0) q.BindInt("@operation_id", machineId);
  if (thicknessId != 0) q.BindInt("@thickness_id", thicknessId);
  return reader;
}

// Sorts the material's rows by distance from the requested thickness and takes the first. For 11
// with rows at 10 and 12.5 the distances are 1 and 1.5, so the 10 row wins. There is no limit on
// the distance, and null means the material has no listed row or the step failed.
std::unique_ptr<mvmCutMachineCostInfo> MachiningTemplate::FindCutOperationCostNearestThickness(int32_t materialId,
                                                                                              double thickness) {
  MvcSQLite::Query q;
  Prepare(q, CString(kCutList) + u" AND CutOperationCost.id_material = @id_material " +
                 u" ORDER BY ABS(Thickness.value - @thickness) LIMIT 1 " + u" ;");
  // The machine is not part of the condition, so the row found can belong to whichever cutting
  // machine has the nearest thickness.
  q.BindInt("@id_material", materialId);
  q.BindDouble("@thickness", SixDecimals(thickness));
  return FirstCutCostRow(q);
}

// A non-zero material acts as a check on the cost id: if the row belongs to another material the
// result is null. Material 0 skips the check.
std::unique_ptr<mvmCutMachineCostInfo> MachiningTemplate::GetCutOperationCostById(int32_t costId, int32_t materialId) {
  CString sql = CString(kCutList) + u" AND CutOperationCost.id = @id ";
  if (materialId != 0) sql += u" AND CutOperationCost.id_material = @id_material ";
  sql += u" ;";
  MvcSQLite::Query q;
  Prepare(q, sql);
  q.BindInt("@id", costId);
  if (materialId != 0) q.BindInt("@id_material", materialId);
  return FirstCutCostRow(q);
}

// The three ids are applied unconditionally, so 0 is looked up as an id here and is not a wildcard
// as in the table query. Stock type is not tested and there is no ordering, so the caller should
// not count on which row comes first if several stock types match.
std::unique_ptr<mvmCutMachineCostInfo> MachiningTemplate::GetCutOperationCost(int32_t materialId, int32_t machineId,
                                                                              int32_t thicknessId) {
  MvcSQLite::Query q;
  Prepare(q, CString(kCutList) + u"AND CutOperationCost.id_operation = @id_operation AND "
                                 u"CutOperationCost.id_material = @id_material AND CutOperationCost.id_thickness = "
                                 u"@id_thickness;");
  q.BindInt("@id_operation", machineId);
  q.BindInt("@id_material", materialId);
  q.BindInt("@id_thickness", thicknessId);
  return FirstCutCostRow(q);
}

// Uses the same joins as kCutList, so it answers whether the table query with the same filters
// would list a row. A change to the joins there has to be repeated here. With four zeros it asks
// whether the list has a row at all.
bool MachiningTemplate::CutOperationCostRowExists(int32_t classId, int32_t materialId, int32_t machineId,
                                                  int32_t thicknessId) {
  CString sql =
      u"SELECT EXISTS( SELECT 1 FROM General, Specific, Material, StockType, Plate, CutOperation, Thickness, "
      u"CutOperationCost WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id AND "
      u"Plate.id_material = Material.id AND Plate.id_thickness = Thickness.id AND Plate.id_stock_type = StockType.id "
      u"AND CutOperationCost.id_operation = CutOperation.id AND CutOperationCost.id_stock_type = Plate.id_stock_type "
      u"AND CutOperationCOst.id_material = Plate.id_material AND CutOperationCOst.id_thickness = Plate.id_thickness ";
  if (classId != 0) sql += u"AND General.id = @general_id ";
  if (materialId != 0) sql += u"AND Material.id = @materail_id ";
  if (machineId != 0) sql += u"AND CutOperation.id = @operation_id ";
  if (thicknessId != 0) sql += u"AND Thickness.id = @thickness_id ";
  // Closes the parenthesis opened by EXISTS at the start of the text, so further filters have to
  // be added before this point.
  sql += u");";
  MvcSQLite::Query q;
  if (q.Prepare(m_frame.Working(), sql.GetString()) != SQLITE_OK) return false;
  if (classId != 0) q.BindInt("@general_id", classId);
  // The parameter name must match the spelling in the query text letter for letter, so the two
  // have to be changed together.
  if (materialId != 0) q.BindInt("@materail_id", materialId);
  if (machineId != 0) q.BindInt("@operation_id", machineId);
  if (thicknessId != 0) q.BindDouble("@thickness_id", thicknessId);
  return StepExists(q);
}

// Looks at CutOperationCost alone, without the joins, so it also counts rows that the list hides
// because their plate, thickness or machine is missing.
bool MachiningTemplate::MaterialHasCutOperationCosts(int32_t materialId) {
  // Asked for each row a material page commits: the statement is kept.
  return m_frame.ReadExistsKept(
      u"SELECT EXISTS(SELECT 1 FROM CutOperationCost WHERE CutOperationCost.id_material = @id_material);",
      [&](MvcSQLite::Statement& q) { q.BindInt("@id_material", materialId); });
}

}  // namespace Weldment
