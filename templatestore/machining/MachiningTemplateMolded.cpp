// Machining template: moulded bodies. Casting and plastic materials with their cost, the casting and
// plastic moulding machines with the default of each, the mould data (one casting row, one row per
// plastic mould style) with the default runner, and the priced stock choice of a moulded material.
#include "machining/MachiningTemplate.h"

#include <memory>
#include <string>

#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "machining/MachiningRowMapping.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

namespace {

// These two numbers have to match the cases for PlasticMaterial and CastingMaterial in
// TableOfKind, since they are handed to SetMaterial and MaterialOfTypeExists as the kind.
constexpr int32_t kPlasticKind = 4;
constexpr int32_t kCastingKind = 5;

// The list and name lookups select General.id, Specific.id, id_material, custom_material, cost,
// MaterialDb.name, General.name, Specific.name, Specific.mv_id, Specific.density.
template <class T>
struct MoldedMaterialMap {
  // Reads by position, so the indexes must follow the select list in MaterialListSql. Column 2
  // fills both material_id and material.id, and the join makes it equal to the specific_id from
  // column 1: a plastic row for library material 12 comes back with 12 in all three.
  static void Fill(const MvcSQLite::Query& q, T& v) {
    v.material_id = q.GetInt(2);
    v.cost = q.GetDouble(4);
    v.material.id = q.GetInt(2);
    v.material.general_id = q.GetInt(0);
    v.material.specific_id = q.GetInt(1);
    // Texts read into the record's own storage: a page refilling its rows in place allocates none.
    q.ReadText(3, v.material.name);
    q.ReadText(7, v.material.specific_name);
    v.material.mv_id = q.GetInt(8);
    v.material.density = q.GetDouble(9);
    q.ReadText(6, v.material.general_name);
    q.ReadText(5, v.material.material_db_name);
  }
};

// "SELECT *" of CastingMachine and PlasticMachine: the tonnage is stored before the two times, and the
// load/unload time before the setup time.
struct MoldMachineMap {
  // SELECT * returns the columns in table order, which is also the order of the VALUES list in
  // SetMoldMachine. A column added to the machine tables has to be fitted into both, or values
  // land in the wrong fields.
  static void Fill(const MvcSQLite::Query& q, MoldMachineInfo& v) {
    v.id = q.GetInt(0);
    v.name = q.GetText(1);
    v.machine_cost = q.GetDouble(2);
    v.labor_cost = q.GetDouble(3);
    v.clamping_tonnage = q.GetDouble(4);
    v.load_unload_time = q.GetDouble(5);
    v.operation_setup_time = q.GetDouble(6);
    v.setup_distribution = q.GetInt(7);
  }
};

struct CastingStockDataMap {
  // The casting row is read without an id or a style, so the mould cost is column 0 here while the
  // plastic map finds it at column 2.
  static void Fill(const MvcSQLite::Query& q, mvmCastingStockData& v) {
    v.mold_cost = q.GetDouble(0);
    v.scrap_rate = q.GetDouble(1);
    v.wall_thickness = q.GetDouble(2);
  }
};

struct PlasticStockDataMap {
  // Style id and style name come before the three values. The id is what SetPlasticStockData and
  // the single-value lookups use to pick a row.
  static void Fill(const MvcSQLite::Query& q, mvmPlasticStockData& v) {
    v.mold_style_id = q.GetInt(0);
    v.mold_style = q.GetText(1);
    v.mold_cost = q.GetDouble(2);
    v.scrap_rate = q.GetDouble(3);
    v.wall_thickness = q.GetDouble(4);
  }
};

// The text stops inside its WHERE clause, without a semicolon, so callers can add further " AND
// ..." conditions. Both variants must keep the same ten columns in the same order, because one map
// reads them both.
CString MaterialListSql(bool plastic) {
  return plastic ? CString(u"SELECT General.id, Specific.id, PlasticMaterial.id_material, PlasticMaterial.custom_material, "
                           u"PlasticMaterial.cost, MaterialDb.name,  General.name, Specific.name, Specific.mv_id, "
                           u"Specific.density FROM General, Specific, PlasticMaterial,MaterialDb WHERE "
                           u"Specific.general_id = General.id AND General.material_db_id = MaterialDb.id AND "
                           u"PlasticMaterial.id_material = Specific.id ")
                 : CString(u"SELECT General.id, Specific.id, CastingMaterial.id_material, CastingMaterial.custom_material, "
                           u"CastingMaterial.cost, MaterialDb.name,  General.name, Specific.name, Specific.mv_id, "
                           u"Specific.density FROM General, Specific, CastingMaterial,MaterialDb  WHERE "
                           u"Specific.general_id = General.id AND General.material_db_id = MaterialDb.id AND "
                           u"CastingMaterial.id_material = Specific.id ");
}

template <class T>
mvmReader<T> ListMaterials(sqlite3* db, bool plastic, int32_t classId, int32_t specificId) {
  // A 0 for either id means no filter on it. With class 3 and material 0 the statement gains " AND
  // General.id = 3 " and lists that class; with both 0 it lists all materials of the kind. The ids
  // are integers, so they are formatted straight into the text.
  CString sql = MaterialListSql(plastic);
  if (classId != 0) sql += MvcSQLite::FormatStatement(u" AND General.id = %I32i ", classId);
  if (specificId != 0) sql += MvcSQLite::FormatStatement(u" AND Specific.id = %I32i ", specificId);
  return std::make_unique<TemplateReader<T, MoldedMaterialMap<T>>>(db, sql.GetString());
}

template <class T>
std::unique_ptr<T> FindMaterialByNames(sqlite3* db, bool plastic, const CString& className,
                                       const CString& specificName) {
  CString sql = MaterialListSql(plastic);
  // The names are bound and not formatted in, so a quote inside a name cannot break the statement.
  // The database name is not compared: if two databases hold the same class and material names,
  // the first matching row is returned.
  sql += u" AND General.name = @general_name AND Specific.name = @specific_name;";
  TemplateReader<T, MoldedMaterialMap<T>> reader(db, sql.GetString());
  reader.GetQuery().BindText("@general_name", className);
  reader.GetQuery().BindText("@specific_name", specificName);
  return reader.GetNext();
}

// --- materials ---

// A statement of the working connection; a failure names the statement and the template.
void PrepareStatement(TemplateFrame& frame, MvcSQLite::Statement& statement, const char16_t* sql, bool record) {
  // The record flag is passed on to the statement unchanged; the reads that go through this helper
  // give false, while the writes in this class that prepare directly give true.
  if (statement.Prepare(frame.Working(), sql, record) != SQLITE_OK) {
    ThrowTemplateError(("a statement could not be prepared (" + CString(sql).ToUtf8() + ")").c_str(),
                       frame.GetTemplatePath());
  }
}

// Steps 1 and 2 of adding a moulded material: the library material is found by its names and, when no
// row of this kind uses it yet, imported. Answers the library material id the row is to name.
int32_t PrepareLibraryMaterial(MachiningTemplate& t, mvmMaterialFullInfo& material, int32_t oldMaterialId,
                               int32_t kind) {
  // Looked up before anything is imported, so 0 here means that the library does not yet know
  // these names.
  const int32_t found = t.GetSpecificId(material);
  // If a row of this kind already uses the material, the import is skipped. SetMaterial writes no
  // Material row for these kinds; its part is the import and, for a record with id 0, filling in
  // specific_id.
  if (!t.MaterialOfTypeExists(found, kind)) t.SetMaterial(material, oldMaterialId, kind);
  // An id already in the record, brought along by the caller or just set by SetMaterial, is taken
  // before any result of the name lookup.
  if (material.specific_id != 0) return material.specific_id;
  // A record that names its library material only by its names: a second row of a library material
  // already in use would otherwise be stored against id 0 and vanish from every list.
  const int32_t specificId = found != 0 ? found : t.GetSpecificId(material);
  // Stops before the caller writes its row, since the list statements join on Specific.id and
  // would not find a row stored under 0.
  if (specificId == 0) {
    ThrowTemplateError(("the library material \"" + material.specific_name.ToUtf8() + "\" of class \"" +
                        material.general_name.ToUtf8() + "\" could not be found or added")
                           .c_str(),
                       t.Frame().GetTemplatePath());
  }
  return specificId;
}

void BindNewMaterialValues(MvcSQLite::Statement& write, int32_t specificId, const mvmMaterialFullInfo& material,
                           double cost) {
  // These three parameter names are shared by the INSERTs, the SET part of the UPDATEs and the
  // check of the stored values, so one helper serves them all. The UPDATEs give their old values
  // names starting with @old_, which keeps the two sets apart in one statement.
  write.BindInt("@id_material", specificId);
  write.BindText("@custom_material", material.name);
  write.BindDouble("@cost", cost);
}

// The library material comes first because the new row stores its id. The old material is passed
// as 0, so SetMaterial has nothing to clean up. An existing row of the same library material does
// not stop the insert here.
template <class T>
void AddMoldedMaterial(MachiningTemplate& t, T& material, bool plastic) {
  const int32_t specificId =
      PrepareLibraryMaterial(t, material.material, 0, plastic ? kPlasticKind : kCastingKind);
  WriteKeptOrThrow(t.Frame(),
                   plastic ? u"INSERT INTO PlasticMaterial VALUES(  @id_material, @custom_material, @cost );"
                           : u"INSERT INTO CastingMaterial VALUES(  @id_material, @custom_material, @cost );",
                   [&](MvcSQLite::Statement& s) {
                     BindNewMaterialValues(s, specificId, material.material, material.cost);
                   });
}

// Changes the stored row in three steps: check that the old values still stand, settle the library
// material of the new values, then write. When no row of the kind names the old library material,
// the new values are inserted instead, so the call also serves a record that was not stored
// before.
template <class T>
void UpdateMoldedMaterial(MachiningTemplate& t, const T& oldMaterial, T& newMaterial, bool plastic) {
  TemplateFrame& frame = t.Frame();
  const int32_t oldSpecificId = oldMaterial.material.specific_id;
  mvmStockKey oldKey;
  oldKey.id_material = oldSpecificId;
  // MoldMaterialExists looks at id_material alone, so this asks whether the library material has
  // any row of the kind; the exact row is checked next. The test against 0 spares the query for a
  // record that names no library material.
  const bool update = oldSpecificId != 0 && t.MoldMaterialExists(oldKey, plastic);
  if (update) {
    // The row must still hold every old value, its cost compared exactly. When it does not (another
    // edit, a rounded cost) the update would match nothing yet pass as done; refuse it before anything
    // is written instead.
    const bool stored = frame.ReadExistsKept(
        plastic ? u"SELECT EXISTS( SELECT 1 FROM PlasticMaterial WHERE id_material = @id_material AND "
                  u"custom_material = @custom_material AND cost = @cost );"
                : u"SELECT EXISTS( SELECT 1 FROM CastingMaterial WHERE id_material = @id_material AND "
                  u"custom_material = @custom_material AND cost = @cost );",
        [&](MvcSQLite::Statement& s) {
          // The helper is reused with the old values, so here its "new value" parameters are the
          // ones being searched for.
          BindNewMaterialValues(s, oldSpecificId, oldMaterial.material, oldMaterial.cost);
        });
    if (!stored) {
      ThrowTemplateError(("the " + std::string(plastic ? "plastic" : "casting") + " material \"" +
                          oldMaterial.material.name.ToUtf8() +
                          "\" to change is not stored with the values it was read with")
                             .c_str(),
                         frame.GetTemplatePath());
    }
  }

  // Must run after the check above, because it can import a library material, and a refused change
  // should leave nothing behind. It must also run before the write, which needs the id it answers.
  const int32_t specificId =
      PrepareLibraryMaterial(t, newMaterial.material, oldSpecificId, plastic ? kPlasticKind : kCastingKind);
  // One of four statements, chosen by update or insert and by plastic or casting. The UPDATE
  // compares all three old values because a library material may have several rows: of two rows
  // for material 12 under the same name, costing 2.5 and 3.0, changing the first leaves the second
  // alone.
  const char16_t* sql =
      update ? (plastic ? u"UPDATE PlasticMaterial SET id_material = @id_material, custom_material = "
                          u"@custom_material, cost = @cost WHERE  id_material = @old_id_material AND "
                          u"custom_material = @old_custom_material AND cost = @old_cost;"
                        : u"UPDATE CastingMaterial SET id_material = @id_material, custom_material = "
                          u"@custom_material, cost = @cost WHERE  id_material = @old_id_material AND "
                          u"custom_material = @old_custom_material AND cost = @old_cost;")
             : (plastic ? u"INSERT INTO PlasticMaterial VALUES(  @id_material, @custom_material, @cost );"
                        : u"INSERT INTO CastingMaterial VALUES(  @id_material, @custom_material, @cost );");
  WriteKeptOrThrow(frame, sql, [&](MvcSQLite::Statement& s) {
    // The INSERT statements have no @old_ parameters, so the old values are bound for an update
    // alone.
    if (update) {
      s.BindInt("@old_id_material", oldSpecificId);
      s.BindText("@old_custom_material", oldMaterial.material.name);
      s.BindDouble("@old_cost", oldMaterial.cost);
    }
    BindNewMaterialValues(s, specificId, newMaterial.material, newMaterial.cost);
  });
}

// Style 0 is the casting mould; any other id a plastic mould style.
double ReadMoldValue(TemplateFrame& frame, int32_t moldStyleId, const char16_t* castingSql,
                     const char16_t* plasticSql, double none) {
  MvcSQLite::Query query;
  // The casting statement takes no parameter because its table is read as a single row; the
  // plastic one needs the style id to pick its row.
  if (moldStyleId == 0) {
    PrepareStatement(frame, query, castingSql, false);
  } else {
    PrepareStatement(frame, query, plasticSql, false);
    query.BindInt("@mold_style_id", moldStyleId);
  }
  // A style without a row and a step that fails both give the caller's fallback value, so the two
  // cannot be told apart.
  return query.Step() == SQLITE_ROW ? query.GetDouble(0) : none;
}

std::unique_ptr<mvmStockMaterialInfo> MoldedStockMaterial(sqlite3* db, int32_t specificId, bool plastic) {
  // Builds a record in the shape of a priced stock choice for a material that has no stock row:
  // the constants 0, -1 and 0.0 fill the stock id, stock type and thickness, and the cost comes
  // from the material table. If several rows share the library material, the first one returned
  // sets the cost.
  TemplateReader<mvmStockMaterialInfo> reader(
      db, plastic ? u"SELECT 0 as id_stock_material, Specific.id, -1 as stock_type, 0.0 as thickness, "
                    u"PlasticMaterial.cost as cost FROM PlasticMaterial JOIN Specific ON Specific.id = "
                    u"PlasticMaterial.id_material WHERE Specific.id = @id_material; "
                  : u"SELECT 0 as id_stock_material, Specific.id, -1 as stock_type, 0.0 as thickness, "
                    u"CastingMaterial.cost as cost FROM CastingMaterial JOIN Specific ON Specific.id = "
                    u"CastingMaterial.id_material WHERE Specific.id = @id_material; ");
  // Id 0 stays unbound (NULL), so it matches no row.
  if (specificId != 0) reader.GetQuery().BindInt("@id_material", specificId);
  return reader.GetNext();
}

}  // namespace

// The record is not const because settling the library material may write its specific_id back
// into it.
void MachiningTemplate::AddCastingMaterial(mvmCastingMaterialInfo& material) {
  AddMoldedMaterial(*this, material, false);
}

void MachiningTemplate::AddPlasticMaterial(mvmPlasticMaterialInfo& material) {
  AddMoldedMaterial(*this, material, true);
}

// The old record must hold the values exactly as they were read, cost included; otherwise the
// change is refused with an exception. If its library material has no casting row at all, the new
// record is added.
void MachiningTemplate::UpdateCastingMaterial(const mvmCastingMaterialInfo& oldMaterial,
                                              mvmCastingMaterialInfo& newMaterial) {
  UpdateMoldedMaterial(*this, oldMaterial, newMaterial, false);
}

// Follows the same rules as UpdateCastingMaterial, applied to the PlasticMaterial table.
void MachiningTemplate::UpdatePlasticMaterial(const mvmPlasticMaterialInfo& oldMaterial,
                                              mvmPlasticMaterialInfo& newMaterial) {
  UpdateMoldedMaterial(*this, oldMaterial, newMaterial, true);
}

// Either id may be 0 to leave that filter out; given both, the material must also belong to the
// class. The reader runs on the working connection, so it sees changes made there.
mvmReader<mvmCastingMaterialInfo> MachiningTemplate::GetCastingMaterials(int32_t classId, int32_t specificId) {
  return ListMaterials<mvmCastingMaterialInfo>(m_frame.Working(), false, classId, specificId);
}

mvmReader<mvmPlasticMaterialInfo> MachiningTemplate::GetPlasticMaterials(int32_t classId, int32_t specificId) {
  return ListMaterials<mvmPlasticMaterialInfo>(m_frame.Working(), true, classId, specificId);
}

// Needs both names, and compares the library name from Specific, not the custom name of the
// casting row.
std::unique_ptr<mvmCastingMaterialInfo> MachiningTemplate::GetCastingMaterial(const CString& className,
                                                                              const CString& specificName) {
  return FindMaterialByNames<mvmCastingMaterialInfo>(m_frame.Working(), false, className, specificName);
}

std::unique_ptr<mvmPlasticMaterialInfo> MachiningTemplate::GetPlasticMaterial(const CString& className,
                                                                              const CString& specificName) {
  return FindMaterialByNames<mvmPlasticMaterialInfo>(m_frame.Working(), true, className, specificName);
}

// Asked for every row a page commits or an import stores: the statement is kept.
bool MachiningTemplate::MoldMaterialExists(const mvmStockKey& key, bool plastic) {
  return m_frame.ReadExistsKept(
      plastic ? u"SELECT EXISTS( SELECT 1 FROM PlasticMaterial WHERE PlasticMaterial.id_material = @id_material );"
              : u"SELECT EXISTS( SELECT 1 FROM CastingMaterial WHERE CastingMaterial.id_material = @id_material );",
      [&](MvcSQLite::Statement& s) { s.BindInt("@id_material", key.id_material); });
}

// Matches the library id and the custom name but not the cost, so rows that differ in cost alone
// are removed together. The library material itself is not touched by this statement.
void MachiningTemplate::DeleteMoldMaterial(const mvmStockKey& key, const CString& customMaterial, bool plastic) {
  MvcSQLite::Statement remove;
  Prepare(remove,
          plastic ? u"DELETE FROM PlasticMaterial WHERE id_material = @id_material AND custom_material = @custom_material;"
                  : u"DELETE FROM CastingMaterial WHERE id_material = @id_material AND custom_material = @custom_material;",
          true);
  remove.BindInt("@id_material", key.id_material);
  remove.BindText("@custom_material", customMaterial);
  StepWrite(remove);
}

// --- machines ---

void MachiningTemplate::SetMoldMachine(MoldMachineInfo& machine, bool plastic) {
  MvcSQLite::Statement write;
  // Id 0 marks a machine that is not stored yet, and the flag is used again after the write to
  // decide whether a new id has to be fetched.
  const bool insert = machine.id == 0;
  // The id is handed over here and is the one parameter that is not bound below. The INSERT and
  // UPDATE use the same parameter names, so the binds that follow suit whichever one was prepared.
  PrepareNewOrChanged(
      write, machine.id,
      plastic ? u"INSERT INTO PlasticMachine VALUES ( @id, @Machine_name, @Machine_cost,@Labor_cost, "
                u"@Clamping_tonnage, @Load_unload_time, @Operation_setup_time, @Setup_distribution ); "
              : u"INSERT INTO CastingMachine VALUES ( @id, @Machine_name, @Machine_cost,@Labor_cost, "
                u"@Clamping_tonnage, @Load_unload_time, @Operation_setup_time, @Setup_distribution ); ",
      plastic ? u"UPDATE PlasticMachine SET Machine_name = @Machine_name, Machine_cost = @Machine_cost, Labor_cost "
                u"= @Labor_cost, Clamping_tonnage = @Clamping_tonnage, Load_unload_time = @Load_unload_time, "
                u"Operation_setup_time = @Operation_setup_time, Setup_distribution = @Setup_distribution WHERE id "
                u"= @id;"
              : u"UPDATE CastingMachine SET Machine_name = @Machine_name, Machine_cost = @Machine_cost, Labor_cost "
                u"= @Labor_cost, Clamping_tonnage = @Clamping_tonnage, Load_unload_time = @Load_unload_time, "
                u"Operation_setup_time = @Operation_setup_time, Setup_distribution = @Setup_distribution WHERE id "
                u"= @id;");
  write.BindText("@Machine_name", machine.name);
  write.BindDouble("@Machine_cost", machine.machine_cost);
  write.BindDouble("@Labor_cost", machine.labor_cost);
  write.BindDouble("@Clamping_tonnage", machine.clamping_tonnage);
  write.BindDouble("@Load_unload_time", machine.load_unload_time);
  write.BindDouble("@Operation_setup_time", machine.operation_setup_time);
  write.BindInt("@Setup_distribution", machine.setup_distribution);
  StepWrite(write);
  // Without the new id in the record, saving the same machine again would insert a second row.
  // After an update LastInsertId would not refer to this machine, hence the condition.
  if (insert) machine.id = LastInsertId();
}

void MachiningTemplate::DeleteMoldMachine(int32_t id, bool plastic) {
  DeleteById(plastic ? u"DELETE FROM PlasticMachine WHERE id = @id;" : u"DELETE FROM CastingMachine WHERE id = @id;",
             id);
  // A default that names the deleted machine would send costing to a machine that no longer exists;
  // it goes back to "none", as in a new template, within the same change so that undo restores both.
  MvcSQLite::Statement clearDefault;
  // The WHERE clause changes the default if it names this machine and leaves it otherwise: with
  // default 5, deleting machine 5 sets it to 0, while deleting machine 8 keeps 5. Casting and
  // plastic have separate columns, so equal ids in the two tables do not interfere.
  Prepare(clearDefault,
          plastic ? u"UPDATE Template SET plastic_default_machine_id = 0 WHERE plastic_default_machine_id = @id;"
                  : u"UPDATE Template SET casting_default_machine_id = 0 WHERE casting_default_machine_id = @id;",
          true);
  clearDefault.BindInt("@id", id);
  StepWrite(clearDefault);
}

std::unique_ptr<MoldMachineInfo> MachiningTemplate::GetMoldMachine(int32_t id, bool plastic) {
  // Id 0 stands for no machine, so the answer of GetMoldDefaultMachineId can be passed in directly
  // and a template without a default yields null.
  if (id == 0) return nullptr;
  TemplateReader<MoldMachineInfo, MoldMachineMap> reader(
      m_frame.Working(),
      plastic ? u"SELECT * FROM PlasticMachine WHERE id = @id;" : u"SELECT * FROM CastingMachine WHERE id = @id;");
  reader.GetQuery().BindInt("@id", id);
  return reader.GetNext();
}

// Lists all machines of one process. No ORDER BY is given, so callers that need a fixed order have
// to sort.
mvmReader<MoldMachineInfo> MachiningTemplate::GetMoldMachines(bool plastic) {
  return std::make_unique<TemplateReader<MoldMachineInfo, MoldMachineMap>>(
      m_frame.Working(), plastic ? u"SELECT * FROM PlasticMachine;" : u"SELECT * FROM CastingMachine;");
}

// TRIM is applied to the stored name alone, so the caller has to pass a name already trimmed: a
// stored " Press A " matches "Press A", but a search for " Press A " finds nothing. A statement
// that cannot be prepared answers false.
bool MachiningTemplate::MoldMachineNameExists(const CString& name, bool plastic) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(),
                    plastic ? u"SELECT EXISTS(SELECT 1 FROM PlasticMachine WHERE TRIM(PlasticMachine.Machine_name) = "
                              u"@operation_name);"
                            : u"SELECT EXISTS(SELECT 1 FROM CastingMachine WHERE TRIM(CastingMachine.Machine_name) = "
                              u"@operation_name);") != SQLITE_OK) {
    return false;
  }
  query.BindText("@operation_name", name);
  return StepExists(query);
}

// The value 0 means that no default is chosen, and it is also passed as the fallback for the read.
int32_t MachiningTemplate::GetMoldDefaultMachineId(bool plastic) {
  MvcSQLite::Query query;
  Prepare(query, plastic ? u"SELECT plastic_default_machine_id FROM Template;"
                         : u"SELECT casting_default_machine_id FROM Template;");
  return StepInt(query, 0);
}

// Passing 0 clears the default. The id is not checked against the machine table, so the caller
// must give one that exists. There is no WHERE clause, as Template is read and written as a single
// row of settings.
void MachiningTemplate::SetMoldDefaultMachineId(int32_t id, bool plastic) {
  RunFormattedWrite(MvcSQLite::FormatStatement(plastic ? u"UPDATE Template SET plastic_default_machine_id = %I32i;"
                                                       : u"UPDATE Template SET casting_default_machine_id = %I32i;",
                                               id));
}

// --- mould data ---

mvmReader<mvmCastingStockData> MachiningTemplate::GetCastingStockData() {
  return std::make_unique<TemplateReader<mvmCastingStockData, CastingStockDataMap>>(
      m_frame.Working(), u"SELECT * FROM CastingStockData;");
}

// The UPDATE has no WHERE clause because the table is used as one row, and it adds no row if the
// table is empty.
void MachiningTemplate::SetCastingStockData(const mvmCastingStockData& data) {
  MvcSQLite::Statement update;
  Prepare(update,
          u"UPDATE CastingStockData SET mold_cost = @mold_cost, scrap_rate = @scrap_rate, wall_thickness = "
          u"@wall_thickness;",
          true);
  update.BindDouble("@mold_cost", data.mold_cost);
  update.BindDouble("@scrap_rate", data.scrap_rate);
  update.BindDouble("@wall_thickness", data.wall_thickness);
  StepWrite(update);
}

// Returns one record per mould style, with the style's id and name ahead of its values.
mvmReader<mvmPlasticStockData> MachiningTemplate::GetPlasticStockData() {
  return std::make_unique<TemplateReader<mvmPlasticStockData, PlasticStockDataMap>>(
      m_frame.Working(), u"SELECT * FROM PlasticStockData;");
}

// The style id picks the row and the three values are replaced. The style's name is not written,
// so a changed mold_style in the record is not stored. An id without a row changes nothing, since
// this is an UPDATE and adds no style.
void MachiningTemplate::SetPlasticStockData(const mvmPlasticStockData& data) {
  MvcSQLite::Statement update;
  Prepare(update,
          u"UPDATE PlasticStockData SET mold_cost = @mold_cost, scrap_rate = @scrap_rate, wall_thickness = "
          u"@wall_thickness WHERE mold_style_id = @mold_style_id;",
          true);
  update.BindDouble("@mold_cost", data.mold_cost);
  update.BindDouble("@scrap_rate", data.scrap_rate);
  update.BindDouble("@wall_thickness", data.wall_thickness);
  update.BindInt("@mold_style_id", data.mold_style_id);
  StepWrite(update);
}

// The fallback is -1.0, so a caller can tell a missing row from a stored thickness of 0. Style 0
// reads the casting row, as in the two lookups that follow.
double MachiningTemplate::GetMoldWallThickness(int32_t moldStyleId) {
  return ReadMoldValue(m_frame, moldStyleId, u"SELECT wall_thickness FROM CastingStockData;",
                       u"SELECT PlasticStockData.wall_thickness FROM PlasticStockData WHERE mold_style_id = "
                       u"@mold_style_id;",
                       -1.0);
}

// Here the fallback is 0.0, so a style without a row looks the same as a mould that costs nothing.
double MachiningTemplate::GetMoldCost(int32_t moldStyleId) {
  return ReadMoldValue(m_frame, moldStyleId, u"SELECT mold_cost FROM CastingStockData;",
                       u"SELECT mold_cost FROM PlasticStockData WHERE mold_style_id = @mold_style_id;", 0.0);
}

// As with the mould cost, 0.0 stands both for a stored rate of zero and for a missing row.
double MachiningTemplate::GetMoldScrapRate(int32_t moldStyleId) {
  return ReadMoldValue(m_frame, moldStyleId, u"SELECT scrap_rate FROM CastingStockData;",
                       u"SELECT scrap_rate FROM PlasticStockData WHERE mold_style_id = @mold_style_id;", 0.0);
}

int32_t MachiningTemplate::GetPlasticDefaultRunnerId() {
  // Older files lack the column; the answer is then "no runner", never an error.
  MvcSQLite::Query query;
  // Prepare is called on the query itself so that its result code can be examined here; preparing
  // a statement that names an unknown column is an error in SQLite, and that case becomes 0.
  if (query.Prepare(m_frame.Working(), u"SELECT plastic_default_runner_id FROM Template;") != SQLITE_OK) return 0;
  return StepInt(query, 0);
}

// Storing 0 takes the default away again, since 0 is what GetPlasticDefaultRunnerId answers for no
// runner.
void MachiningTemplate::SetPlasticDefaultRunnerId(int32_t runnerId) {
  RunFormattedWrite(MvcSQLite::FormatStatement(u"UPDATE Template SET plastic_default_runner_id = %I32i;", runnerId));
}

// --- priced stock choices of moulded materials ---

std::unique_ptr<mvmStockMaterialInfo> MachiningTemplate::GetCastingStockMaterial(int32_t specificId) {
  return MoldedStockMaterial(m_frame.Working(), specificId, false);
}

// The plastic counterpart, which takes the cost from PlasticMaterial under the same rules for the
// id.
std::unique_ptr<mvmStockMaterialInfo> MachiningTemplate::GetPlasticStockMaterial(int32_t specificId) {
  return MoldedStockMaterial(m_frame.Working(), specificId, true);
}

}  // namespace Weldment
