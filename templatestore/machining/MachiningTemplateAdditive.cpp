// Additive manufacturing data of the machining template: additive materials with their cooling time and
// cost, additive machines, the template-wide additive figures and stock types, and the default machine.
#include "machining/MachiningTemplate.h"

#include "TemplateErrorException.h"
#include "machining/MachiningRowMapping.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

namespace {

// The eleven columns and joins every additive material read shares; filters follow.
constexpr const char16_t* kAdditiveMaterialSelect =
    u"SELECT General.id, Specific.id, AdditiveMfgMaterial.id_material, AdditiveMfgMaterial.custom_material, "
    u"AdditiveMfgMaterial.cooling_time_per_layer, AdditiveMfgMaterial.cost, MaterialDb.name, General.name, "
    u"Specific.name, Specific.mv_id, Specific.density FROM General, Specific, AdditiveMfgMaterial, MaterialDb WHERE "
    u"Specific.general_id = General.id AND General.material_db_id = MaterialDb.id AND AdditiveMfgMaterial.id_material "
    u"= Specific.id ";

// The positions follow the column list of kAdditiveMaterialSelect, so a column added or moved
// there has to be matched here in the same change. Columns 1 and 2 hold the same number in a row,
// because the join demands id_material = Specific.id.
struct AdditiveMaterialMap {
  static void Fill(const MvcSQLite::Query& q, mvmAdditiveMfgFullMaterialInfo& v) {
    // Both id and material_id take the library material id, as the additive row is keyed by it.
    // ResolveLibraryMaterial later takes an id of 0 as the mark of a new record.
    v.id = q.GetInt(2);
    v.general_id = q.GetInt(0);
    v.specific_id = q.GetInt(1);
    // The name is the custom one stored with the additive row; the library's own name for the same
    // material goes to specific_name. BindAdditiveMaterial writes the former back as
    // custom_material.
    v.name = q.GetText(3);
    v.specific_name = q.GetText(8);
    v.mv_id = q.GetInt(9);
    v.density = q.GetDouble(10);
    v.general_name = q.GetText(7);
    v.material_db_name = q.GetText(6);
    v.material_id = q.GetInt(2);
    v.cooling_time_per_layer = q.GetDouble(4);
    v.cost = q.GetDouble(5);
  }
};

// "SELECT * FROM AdditiveMfgMachine": id, name, bounding box x/y/z, feed rate, layer height, machine cost,
// labor cost, load/unload time, operation setup time, setup distribution.
struct AdditiveMachineMap {
  // The statements select *, so these positions are the table's own column order. A column
  // inserted in the middle of AdditiveMfgMachine would shift the fields after it without any
  // error, and the INSERT in SetAdditiveMfgMachine depends on the same order.
  static void Fill(const MvcSQLite::Query& q, AdditiveMachineInfo& v) {
    v.id = q.GetInt(0);
    v.name = q.GetText(1);
    v.boundingbox_x = q.GetDouble(2);
    v.boundingbox_y = q.GetDouble(3);
    v.boundingbox_z = q.GetDouble(4);
    v.feed_rate = q.GetDouble(5);
    v.layer_height = q.GetDouble(6);
    v.machine_cost = q.GetDouble(7);
    v.labor_cost = q.GetDouble(8);
    v.load_unload_time = q.GetDouble(9);
    v.operation_setup_time = q.GetDouble(10);
    v.setup_distribution = q.GetInt(11);
  }
};

// Filled from SELECT * as well, so the order of the three fields must stay that of the columns in
// AdditiveStockData.
struct AdditiveStockDataMap {
  static void Fill(const MvcSQLite::Query& q, mvmAdditiveStockData& v) {
    v.structural_material_cost = q.GetDouble(0);
    v.percent_infill = q.GetDouble(1);
    v.wall_thickness = q.GetDouble(2);
  }
};

// Maps the row id and the stock type number that GetAdditiveStockTypeId translates between.
struct AdditiveStockTypeMap {
  static void Fill(const MvcSQLite::Query& q, mvmAdditiveStockTypeInfo& v) {
    v.id = q.GetInt(0);
    v.stock_type = q.GetInt(1);
  }
};

// The first field is left to the caller.
struct AdditiveStockMaterialMap {
  // The positions belong to the short select in GetAdditiveMfgMaterialCost, not to the
  // eleven-column one, so the two maps can't be exchanged.
  static void Fill(const MvcSQLite::Query& q, mvmAdditiveStockMaterialInfo& v) {
    v.material_id = q.GetInt(0);
    v.cooling_time_per_layer = q.GetDouble(1);
    v.cost = q.GetDouble(2);
  }
};

// Pairs a record type with the map that fills it. T can't be deduced from the arguments, so each
// caller names both, and the map must fit the columns of the statement passed with it.
template <class T, class Map>
std::unique_ptr<TemplateReader<T, Map>> MakeReader(sqlite3* db, const CString& sql) {
  return std::make_unique<TemplateReader<T, Map>>(db, sql.GetString());
}

// There is no column list, so the four values go in by table order, and a new column in
// AdditiveMfgMaterial would make this statement fail to prepare.
constexpr const char16_t* kAdditiveMaterialInsert =
    u"INSERT INTO AdditiveMfgMaterial VALUES(  @id_material, @custom_material, @cooling_time_per_layer, @cost );";

// Steps 1 and 2 of adding: the library material is imported when no additive row names it yet. A new
// record learns its library material id either way; otherwise a second custom name of a library material
// would be stored under id 0, where no list or lookup ever finds it.
void ResolveLibraryMaterial(MachiningTemplateInterface& t, mvmAdditiveMfgFullMaterialInfo& material,
                            int32_t oldSpecificId) {
  // The lookup goes by the description in the record, not by its specific_id field, which may
  // still be 0 for a new record.
  const int32_t specificId = t.GetSpecificId(material);
  if (!t.MaterialOfTypeExists(specificId, 6)) {
    // Importing takes the id of the material being replaced: 0 when adding, the old record's
    // specific_id when updating. It has to happen before the additive row is written, since that
    // row is keyed by the library id.
    t.SetMaterial(material, oldSpecificId, 6);
  } else if (material.id == 0) {
    // Example: a new record with id 0 describes library material 12, which already has an additive
    // row. Nothing is imported, specific_id becomes 12, and the caller's row is stored under 12.
    material.specific_id = specificId;
  }
}

// Shared by the insert and the update, which therefore have to use the same four parameter names.
// The key comes from specific_id, so ResolveLibraryMaterial must have run on the record first.
void BindAdditiveMaterial(MvcSQLite::Statement& write, const mvmAdditiveMfgFullMaterialInfo& material) {
  write.BindInt("@id_material", material.specific_id);
  write.BindText("@custom_material", material.name);
  write.BindDouble("@cooling_time_per_layer", material.cooling_time_per_layer);
  write.BindDouble("@cost", material.cost);
}

}  // namespace

// --- materials ---

void MachiningTemplate::AddAdditiveMfgMaterial(mvmAdditiveMfgFullMaterialInfo& material) {
  // The record is changed here as well as read: after the call it carries the library id its row
  // was stored under.
  ResolveLibraryMaterial(*this, material, 0);
  MvcSQLite::Statement insert;
  Prepare(insert, kAdditiveMaterialInsert, true);
  BindAdditiveMaterial(insert, material);
  StepWrite(insert);
}

// The UPDATE rewrites every additive row of the old library material; with two custom names of one
// library material they would both take the same key, which the table refuses (the write then throws
// and neither row changes).
void MachiningTemplate::UpdateAdditiveMfgMaterial(const mvmAdditiveMfgFullMaterialInfo& oldMaterial,
                                                  mvmAdditiveMfgFullMaterialInfo& newMaterial) {
  // The new record is resolved before the old row is looked for, so the row can move to another
  // library material in one write.
  ResolveLibraryMaterial(*this, newMaterial, oldMaterial.specific_id);
  MvcSQLite::Statement write;
  // An old id of 0 means there was no row to change, so the call becomes an insert. The same
  // happens when the old row no longer exists, which makes an update of a deleted material add it
  // again.
  if (oldMaterial.specific_id != 0 && AdditiveMfgMaterialExists({oldMaterial.specific_id, 0})) {
    Prepare(write,
            u"UPDATE AdditiveMfgMaterial SET id_material = @id_material, custom_material = @custom_material, "
            u"cooling_time_per_layer = @cooling_time_per_layer, cost = @cost WHERE AdditiveMfgMaterial.id_material = "
            u"@old_id_material; ",
            true);
    // The old key needs a parameter of its own, because id_material occurs twice with different
    // values. Moving a row from material 12 to 15 binds 12 here and 15 as @id_material.
    write.BindInt("@old_id_material", oldMaterial.specific_id);
  } else {
    Prepare(write, kAdditiveMaterialInsert, true);
  }
  BindAdditiveMaterial(write, newMaterial);
  StepWrite(write);
}

// Zero for either id means no filter on it, so two zeros list the additive materials of all
// classes. Rows come in rowid order, which keeps the list stable between reads.
mvmReader<mvmAdditiveMfgFullMaterialInfo> MachiningTemplate::GetAdditiveMfgMaterials(int32_t classId,
                                                                                     int32_t specificId) {
  CString sql = kAdditiveMaterialSelect;
  if (classId != 0) sql += u" AND General.id = @general_id ";
  if (specificId != 0) sql += u" AND Specific.id = @specific_id ";
  sql += u" ORDER BY AdditiveMfgMaterial.rowid";
  auto reader = MakeReader<mvmAdditiveMfgFullMaterialInfo, AdditiveMaterialMap>(m_frame.Working(), sql);
  // These conditions repeat the ones that built the text, so a value is bound exactly when its
  // placeholder is present.
  if (classId != 0) reader->GetQuery().BindInt("@general_id", classId);
  if (specificId != 0) reader->GetQuery().BindInt("@specific_id", specificId);
  return reader;
}

// Looks up by the library's class and material names, not by the custom name. Several custom rows
// can share one library material; the ORDER BY then makes the row with the lowest rowid the
// answer.
std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> MachiningTemplate::GetAdditiveMfgMaterial(const CString& className,
                                                                                          const CString& specificName) {
  CString sql = kAdditiveMaterialSelect;
  sql += u"AND General.name = @general_name AND Specific.name = @specific_name ORDER BY AdditiveMfgMaterial.rowid;";
  auto reader = MakeReader<mvmAdditiveMfgFullMaterialInfo, AdditiveMaterialMap>(m_frame.Working(), sql);
  reader->GetQuery().BindText("@general_name", className);
  reader->GetQuery().BindText("@specific_name", specificName);
  return reader->GetNext();
}

// Both ids are always compared here, so 0 is an ordinary value that has to match and not a
// wildcard as in GetAdditiveMfgMaterials.
std::unique_ptr<mvmAdditiveMfgFullMaterialInfo> MachiningTemplate::GetAdditiveMfgMaterialOfIds(int32_t classId,
                                                                                               int32_t specificId) {
  CString sql = kAdditiveMaterialSelect;
  sql += u"AND General.id = @general_id AND Specific.id = @specific_id; ";
  auto reader = MakeReader<mvmAdditiveMfgFullMaterialInfo, AdditiveMaterialMap>(m_frame.Working(), sql);
  reader->GetQuery().BindInt("@general_id", classId);
  reader->GetQuery().BindInt("@specific_id", specificId);
  return reader->GetNext();
}

// Only id_material of the key is used. A false answer covers both a missing row and a statement
// that can't be prepared, and UpdateAdditiveMfgMaterial inserts in either case.
bool MachiningTemplate::AdditiveMfgMaterialExists(const mvmStockKey& key) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(),
                    u"SELECT EXISTS( SELECT 1 FROM AdditiveMfgMaterial WHERE AdditiveMfgMaterial.id_material = "
                    u"@id_material); ") != SQLITE_OK) {
    return false;
  }
  query.BindInt("@id_material", key.id_material);
  return StepExists(query);
}

// The library id alone may cover several custom names, so the name is part of the condition and
// the other rows of that material stay. The library material itself is not touched.
void MachiningTemplate::DeleteAdditiveMfgMaterial(const mvmStockKey& key, const CString& customMaterial) {
  MvcSQLite::Statement remove;
  Prepare(remove, u"DELETE FROM AdditiveMfgMaterial WHERE id_material = @id_material AND custom_material = @custom_material;",
          true);
  remove.BindInt("@id_material", key.id_material);
  remove.BindText("@custom_material", customMaterial);
  StepWrite(remove);
}

// Gives one record for each additive row of the material, so two custom names with different costs
// yield two records.
mvmReader<mvmAdditiveStockMaterialInfo> MachiningTemplate::GetAdditiveMfgMaterialCost(int32_t specificId) {
  auto reader = MakeReader<mvmAdditiveStockMaterialInfo, AdditiveStockMaterialMap>(
      m_frame.Working(),
      u"SELECT AdditiveMfgMaterial.id_material, AdditiveMfgMaterial.cooling_time_per_layer, AdditiveMfgMaterial.cost "
      u"FROM AdditiveMfgMaterial JOIN Specific ON Specific.id = AdditiveMfgMaterial.id_material WHERE Specific.id = "
      u"@id_material ;");
  reader->GetQuery().BindInt("@id_material", specificId);
  return reader;
}

// Also the additive (kind 6) branch of GetStockMaterialOfType.
std::unique_ptr<mvmStockMaterialInfo> MachiningTemplate::GetAdditiveStockMaterial(int32_t specificId) {
  // The constants stand in for columns that additive rows don't have, so that the row fits the
  // general stock material mapping: id 0, stock type -1 and thickness 0.0. Only the material id
  // and the cost are real data.
  auto reader = MakeReader<mvmStockMaterialInfo, RowMapping<mvmStockMaterialInfo>>(
      m_frame.Working(),
      u"SELECT 0 as id_stock_material, Specific.id, -1 as stock_type, 0.0 as thickness, AdditiveMfgMaterial.cost FROM "
      u"AdditiveMfgMaterial JOIN Specific ON Specific.id = AdditiveMfgMaterial.id_material WHERE Specific.id = "
      u"@id_material ;");
  // An unbound id compares as NULL, so id 0 finds nothing.
  if (specificId != 0) reader->GetQuery().BindInt("@id_material", specificId);
  return reader->GetNext();
}

// --- machines ---

// Each time goes to the column of its own meaning, so that a machine read and saved back unchanged keeps
// both times (binding them crosswise swapped them on every round trip).
void MachiningTemplate::SetAdditiveMfgMachine(AdditiveMachineInfo& machine) {
  MvcSQLite::Statement write;
  // An id of 0 marks a machine that isn't stored yet; any other id selects the row to rewrite.
  if (machine.id != 0) {
    Prepare(write,
            u"UPDATE AdditiveMfgMachine SET Machine_name = @Machine_name, boundingbox_x= @boundingbox_x, "
            u"boundingbox_y= @boundingbox_y, boundingbox_z= @boundingbox_z, Feed_rate = @Feed_rate, layer_height = "
            u"@layer_height, Machine_cost = @Machine_cost, Labor_cost = @Labor_cost, Load_unload_time = "
            u"@Load_unload_time, Operation_setup_time = @Operation_setup_time, Setup_distribution = "
            u"@Setup_distribution WHERE id = @id;",
            true);
    write.BindInt("@id", machine.id);
  } else {
    Prepare(write,
            u"INSERT INTO AdditiveMfgMachine VALUES ( @id, @Machine_name, @boundingbox_x, @boundingbox_y, "
            u"@boundingbox_z, @Feed_rate, @layer_height, @Machine_cost,@Labor_cost, @Load_unload_time, "
            u"@Operation_setup_time, @Setup_distribution ); ",
            true);
    // The NULL id leaves the numbering to SQLite. Binding the record's 0 instead would ask for a
    // row with id 0, which the code here treats as "none".
    write.BindNull("@id");
  }
  write.BindText("@Machine_name", machine.name);
  write.BindDouble("@boundingbox_x", machine.boundingbox_x);
  write.BindDouble("@boundingbox_y", machine.boundingbox_y);
  write.BindDouble("@boundingbox_z", machine.boundingbox_z);
  write.BindDouble("@Feed_rate", machine.feed_rate);
  write.BindDouble("@layer_height", machine.layer_height);
  write.BindDouble("@Machine_cost", machine.machine_cost);
  write.BindDouble("@Labor_cost", machine.labor_cost);
  write.BindDouble("@Load_unload_time", machine.load_unload_time);
  write.BindDouble("@Operation_setup_time", machine.operation_setup_time);
  write.BindInt("@Setup_distribution", machine.setup_distribution);
  StepWrite(write);
  // The new id must be read right after the insert, before another insert replaces it. Handing it
  // back lets the caller save the same record again as an update.
  if (machine.id == 0) machine.id = LastInsertId();
}

// A default that names a deleted machine would point at nothing, so it goes back to "none" (0) in the
// same change, and undo brings both back.
void MachiningTemplate::DeleteAdditiveMfgMachine(int32_t id) {
  DeleteById(u"DELETE FROM AdditiveMfgMachine WHERE id = @id;", id);
  MvcSQLite::Statement clearDefault;
  // The condition limits the reset to the deleted machine. With default 3, deleting machine 5
  // leaves 3 in place, while deleting machine 3 sets the default to 0.
  Prepare(clearDefault,
          u"UPDATE Template SET additive_default_machine_id = 0 WHERE additive_default_machine_id = @id;", true);
  clearDefault.BindInt("@id", id);
  StepWrite(clearDefault);
}

std::unique_ptr<AdditiveMachineInfo> MachiningTemplate::GetAdditiveMfgMachine(int32_t id) {
  // Zero is the "none" value of the default machine, so the result of GetAdditiveDefaultMachineId
  // can be passed in directly; the caller has to expect null.
  if (id == 0) return nullptr;
  auto reader = MakeReader<AdditiveMachineInfo, AdditiveMachineMap>(m_frame.Working(),
                                                                    u"SELECT * FROM AdditiveMfgMachine WHERE id = @id;");
  reader->GetQuery().BindInt("@id", id);
  return reader->GetNext();
}

mvmReader<AdditiveMachineInfo> MachiningTemplate::GetAdditiveMfgMachines() {
  return MakeReader<AdditiveMachineInfo, AdditiveMachineMap>(m_frame.Working(), u"SELECT * FROM AdditiveMfgMachine;");
}

// Only the stored name is trimmed. A stored " Printer A " is found by "Printer A", but an argument
// with outer spaces matches nothing, so callers should trim it first.
bool MachiningTemplate::AdditiveMfgMachineNameExists(const CString& name) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(),
                    u"SELECT EXISTS(SELECT 1 FROM AdditiveMfgMachine WHERE TRIM(AdditiveMfgMachine.Machine_name) = "
                    u"@operation_name);") != SQLITE_OK) {
    return false;
  }
  query.BindText("@operation_name", name);
  return StepExists(query);
}

int32_t MachiningTemplate::GetAdditiveDefaultMachineId() {
  static const CString sql = u"SELECT additive_default_machine_id FROM Template;";
  return ReadInt(sql);
}

// The id is stored without checking that such a machine exists. Passing 0 clears the default.
void MachiningTemplate::SetAdditiveDefaultMachineId(int32_t id) {
  MvcSQLite::Statement update;
  Prepare(update, u"UPDATE Template SET additive_default_machine_id = @id;", true);
  update.BindInt("@id", id);
  StepWrite(update);
}

// --- template-wide figures and stock types ---

std::unique_ptr<mvmAdditiveStockData> MachiningTemplate::GetAdditiveStockData() {
  return MakeReader<mvmAdditiveStockData, AdditiveStockDataMap>(m_frame.Working(), u"SELECT * FROM AdditiveStockData;")
      ->GetNext();
}

// This only updates: there is no WHERE, so whatever row the table holds is rewritten, and an empty
// table stays empty.
void MachiningTemplate::SetAdditiveStockData(const mvmAdditiveStockData& data) {
  MvcSQLite::Statement update;
  Prepare(update,
          u"UPDATE AdditiveStockData SET structural_material_cost = @structural_material_cost, percent_infill = "
          u"@percent_infill, wall_thickness = @wall_thickness;",
          true);
  update.BindDouble("@structural_material_cost", data.structural_material_cost);
  update.BindDouble("@percent_infill", data.percent_infill);
  update.BindDouble("@wall_thickness", data.wall_thickness);
  StepWrite(update);
}

// The three single-figure reads pass -1.0 as the default, which keeps a missing figure apart from
// a stored 0.
double MachiningTemplate::GetAdditiveWallThickness() {
  MvcSQLite::Query query;
  Prepare(query, u"SELECT wall_thickness FROM AdditiveStockData;");
  return StepDouble(query, -1.0);
}

double MachiningTemplate::GetAdditiveStructuralMaterialCost() {
  MvcSQLite::Query query;
  Prepare(query, u"SELECT structural_material_cost FROM AdditiveStockData;");
  return StepDouble(query, -1.0);
}

double MachiningTemplate::GetAdditivePercentInfill() {
  MvcSQLite::Query query;
  Prepare(query, u"SELECT percent_infill FROM AdditiveStockData;");
  return StepDouble(query, -1.0);
}

mvmReader<mvmAdditiveStockTypeInfo> MachiningTemplate::GetAdditiveStockTypes() {
  return MakeReader<mvmAdditiveStockTypeInfo, AdditiveStockTypeMap>(m_frame.Working(),
                                                                    u"SELECT * FROM AdditiveStockType;");
}

// Turns a stock type number into its row id, with 0 as the default passed for a type that isn't
// listed.
int32_t MachiningTemplate::GetAdditiveStockTypeId(int32_t stockType) {
  MvcSQLite::Query query;
  Prepare(query,
          u"SELECT AdditiveStockType.id FROM AdditiveStockType WHERE AdditiveStockType.stock_type = @stock_type;");
  query.BindInt("@stock_type", stockType);
  return StepInt(query, 0);
}

}  // namespace Weldment
