// Materials of the machining template: library materials (MaterialDb, General, Specific), machining stock
// materials (Material) and the library materials that bars, moulded and additive rows name directly.
#include "machining/MachiningTemplate.h"

#include "LibraryMaterialImport.h"
#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "machining/KeptStatementReader.h"
#include "machining/MachiningRowMapping.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

namespace {

// The table of a material kind whose rows name a library material directly; null for other kinds.
const char16_t* TableOfKind(int32_t kind) {
  // Kind 1 falls through to the default because its stock rows are spread over Block, Plate and
  // Cylinder and reach the library through Material. Callers that serve kind 1 therefore branch on
  // it before asking here, and they take null as a kind they have no list or row for.
  switch (kind) {
    case 3: return u"Bar";
    case 4: return u"PlasticMaterial";
    case 5: return u"CastingMaterial";
    case 6: return u"AdditiveMfgMaterial";
    default: return nullptr;
  }
}

// Ranks the libraries by database id: 1 comes first, 2 last, and the rest in between, so databases
// 1, 2 and 3 get ranks 1, 3 and 2 and are listed as 1, 3, 2. The text ends the statement with its
// semicolon, so a condition has to be added before it.
constexpr const char16_t* kClassOrder = u"ORDER BY CASE MaterialDb.id WHEN 1 THEN 1 WHEN 2 THEN 3 ELSE 2 END;";

// The kind-1 lists: one part per stock table, joined by UNION.
CString StockUnion(const char16_t* select, const char16_t* filter) {
  // Each pass adds a complete SELECT for one stock table, and UNION drops a row that two tables
  // both yield, so a material stocked as block and as plate is listed once. The filter is repeated
  // in all three parts because a condition after the last part would narrow that part alone.
  CString sql;
  const char16_t* tables[] = {u"Block", u"Plate", u"Cylinder"};
  for (int i = 0; i < 3; ++i) {
    if (i) sql += u" UNION ";
    // A table name cannot be a bound parameter, so it is formatted into the text. The four places
    // take the select list, then the table for FROM and for its two join conditions. A stock row
    // whose stock type is not in StockType drops out of the list.
    sql += MvcSQLite::FormatStatement(
        u"SELECT DISTINCT %s FROM MaterialDb, General, Specific, Material, StockType, %s WHERE "
        u"General.material_db_id = MaterialDb.id AND Specific.general_id = General.id AND  Material.specific_id = "
        u"Specific.id AND %s.id_stock_type = StockType.id AND %s.id_material = Material.id",
        select, tables[i], tables[i], tables[i]);
    // The filter is appended after formatting, so its text is not read as a format string and may
    // carry a named parameter for the caller to bind.
    sql += filter;
  }
  sql += u";";
  return sql;
}

}  // namespace

// Works in three steps: import the library material, write the row that names it, then look at
// whether the old library material can go. For kind 1 a Material row is inserted or updated here.
// For other kinds the caller writes its own row afterwards, with the library id left in
// material.specific_id.
void MachiningTemplate::SetMaterial(mvmMaterialFullInfo& material, int32_t oldMaterialId, int32_t kind) {
  LibraryMaterialImport library(m_frame, true);
  int32_t specificId = 0;
  library.Import(LibraryMaterialImport::Of(material), specificId);

  // Stays 0 when there is no old material or its row is not found, and the clean-up at the end is
  // then skipped.
  int32_t oldSpecificId = 0;
  // The page commits rows one at a time: the statements of a stored row's material are kept prepared.
  // A row written back onto its own stock material leaves that material as it is: its UPDATE would only
  // run the cascade of same-value writes through every stock row of the material.
  const bool storedStock = kind == 1 && material.id != 0;
  bool unchanged = false;
  if (storedStock) {
    int32_t storedSpecificId = 0;
    // This read has to come before the UPDATE, which would overwrite the old library id that the
    // clean-up needs.
    m_frame.ReadRowKept(
        u"SELECT specific_id, name FROM Material WHERE Material.id = @material_id;",
        [&](MvcSQLite::Statement& query) { query.BindInt("@material_id", material.id); },
        [&](const MvcSQLite::Query& row) {
          storedSpecificId = row.GetInt(0);
          // A NULL in either column counts as changed, so such a row is written again with real
          // values and not mistaken for library id 0 or an empty name.
          unchanged = !row.IsNull(0) && !row.IsNull(1) && storedSpecificId == specificId && row.GetText(1) == material.name;
        });
    // When a row is written back onto itself, this one read serves both the comparison and the
    // clean-up, and the separate lookup below is skipped.
    if (oldMaterialId == material.id) oldSpecificId = storedSpecificId;
  }
  // Runs when the old material is a different row from the one being written, or when no stored
  // stock row is being updated.
  if (oldMaterialId != 0 && !(storedStock && oldMaterialId == material.id)) {
    oldSpecificId = m_frame.ReadIntKept(u"SELECT specific_id FROM Material WHERE Material.id = @material_id;", 0,
                                        [&](MvcSQLite::Statement& query) { query.BindInt("@material_id", oldMaterialId); });
  }

  if (kind == 1) {
    if (material.id != 0) {
      const char16_t* update = u"UPDATE Material SET specific_id = @specific_id, name = @name WHERE id = @id;";
      // An unchanged row takes SQLITE_DONE as its result, so it passes the check below as if it
      // had been written. For example, row 7 stored with library id 12 and name "Steel", and saved
      // again with both the same, runs no UPDATE.
      const int rc = unchanged ? SQLITE_DONE : m_frame.WriteKept(update, [&](MvcSQLite::Statement& s) {
        s.BindInt("@id", material.id);
        s.BindInt("@specific_id", specificId);
        s.BindText("@name", material.name);
      });
      if (rc != SQLITE_DONE) {
        ThrowTemplateError(("a change could not be written (" + CString(update).ToUtf8() + ")").c_str(),
                           m_frame.GetTemplatePath());
      }
    } else {
      MvcSQLite::Statement insert;
      Prepare(insert, u"INSERT INTO Material VALUES ( @id, @specific_id, @name );", true);
      // The NULL id leaves the numbering to SQLite. LastInsertId then puts the new id into the
      // caller's record, so saving that record again takes the UPDATE branch.
      insert.BindNull("@id");
      insert.BindInt("@specific_id", specificId);
      insert.BindText("@name", material.name);
      StepWrite(insert);
      material.id = LastInsertId();
    }
  } else if (material.id == 0) {
    material.specific_id = specificId;
  }

  // The record must by now name something stored before the old library material is considered for
  // removal.
  const bool hasId = kind == 1 ? material.id != 0 : material.specific_id != 0;
  if (oldSpecificId == 0 || !hasId) return;
  // The old library material goes when nothing uses it any more. The stock materials are asked first:
  // a stock row written back onto its own library material answers there, without the other tables.
  if (m_frame.ReadIntKept(u"SELECT EXISTS(SELECT 1 FROM Material WHERE Material.specific_id = @specific_id);", 0,
                          [&](MvcSQLite::Statement& used) { used.BindInt("@specific_id", oldSpecificId); }) != 0) {
    return;
  }
  if ((kind != 1 && MaterialOfTypeExists(oldSpecificId, 4)) || (kind != 4 && MaterialOfTypeExists(oldSpecificId, 4)) ||
      (kind != 5 && MaterialOfTypeExists(oldSpecificId, 5)) || (kind != 6 && MaterialOfTypeExists(oldSpecificId, 6)) ||
      (kind != 3 && MaterialOfTypeExists(oldSpecificId, 3))) {
    return;
  }
  library.Delete(oldSpecificId);
}

// The statement names the Material row alone. Unlike SetMaterial, this method does not ask whether
// the library material behind it is still in use.
void MachiningTemplate::DeleteMaterial(int32_t id) {
  DeleteById(u"DELETE FROM Material WHERE id = @id;", id);
}

// Lists the classes of the library whether or not any stock uses them. GetMaterialClassesOfType is
// the list narrowed to classes in use by a kind.
mvmIdNameReader MachiningTemplate::GetMaterialClasses() {
  // Every cost run lists the classes: the statement is kept and lent to the reader.
  static const CString sql =
      u"SELECT General.id, General.name FROM General JOIN MaterialDb ON General.material_db_id = MaterialDb.id ORDER "
      u"BY CASE MaterialDb.id WHEN 1 THEN 1 WHEN 2 THEN 3 ELSE 2 END;";
  return std::make_unique<KeptStatementReader<std::pair<int32_t, CString>>>(LendKept(sql));
}

// Lists the classes that have at least one row of the kind, each class once. An unknown kind gives
// a null reader, not an empty one, so callers must test the result. The lists for kinds 1 and 3
// carry no ORDER BY, so their order is not promised.
mvmIdNameReader MachiningTemplate::GetMaterialClassesOfType(int32_t kind) {
  if (kind == 1) {
    return m_frame.MakeReader<std::pair<int32_t, CString>>(StockUnion(u"General.id, General.name", u""));
  }
  // Bars get a statement of their own because a bar must also match a row in StockType and one in
  // StructuralStockType; a bar lacking either does not bring its class into the list.
  if (kind == 3) {
    return m_frame.MakeReader<std::pair<int32_t, CString>>(
        u"SELECT DISTINCT General.id, General.name FROM MaterialDb, General, Specific, StockType, StructuralStockType, "
        u"Bar  WHERE General.material_db_id = MaterialDb.id AND Specific.general_id = General.id AND Bar.id_stock_type "
        u"= StockType.id AND Bar.structural_stock_type = StructuralStockType.id AND Bar.id_material = Specific.id;");
  }
  const char16_t* table = TableOfKind(kind);
  if (!table) return nullptr;
  CString sql = MvcSQLite::FormatStatement(
      u"SELECT DISTINCT General.id, General.name FROM MaterialDb, General, Specific, %s WHERE General.material_db_id "
      u"= MaterialDb.id AND Specific.general_id = General.id AND %s.id_material = Specific.id ",
      table, table);
  // Added last, since the semicolon inside the order clause ends the statement.
  sql += kClassOrder;
  sql += u" ";
  return m_frame.MakeReader<std::pair<int32_t, CString>>(sql);
}

// The id in the answer depends on the kind: for kind 1 it is a Material id, for the others the id
// of the library material in Specific. The name differs as well: Material.name for kind 1,
// Specific.name for bars and custom_material for the rest.
mvmIdNameReader MachiningTemplate::GetMaterialsOfClassAndType(int32_t classId, int32_t kind) {
  if (kind == 1) {
    auto reader = m_frame.MakeReader<std::pair<int32_t, CString>>(
        StockUnion(u"Material.id, Material.name", u" AND General.id = @general_id"));
    // The parameter occurs in all three parts of the UNION, but SQLite treats equal names as one
    // parameter, so a single bind fills them all.
    reader->GetQuery().BindInt("@general_id", classId);
    return reader;
  }
  if (kind == 3) return GetBarMaterialsOfClass(classId);
  const char16_t* table = TableOfKind(kind);
  if (!table) return nullptr;
  auto reader = m_frame.MakeReader<std::pair<int32_t, CString>>(MvcSQLite::FormatStatement(
      u"SELECT DISTINCT %s.id_material, %s.custom_material FROM MaterialDb, General, Specific, %s WHERE "
      u"General.material_db_id = MaterialDb.id AND Specific.general_id = General.id AND %s.id_material = Specific.id "
      u"AND General.id = @general_id ",
      table, table, table, table));
  reader->GetQuery().BindInt("@general_id", classId);
  return reader;
}

// Answers library ids for every kind it serves, also for kind 1. Outside the bar list there is no
// DISTINCT, so a library material named by two rows comes back twice. Kind 1 looks at Material
// alone and does not ask for a block, plate or cylinder of it.
mvmIdNameReader MachiningTemplate::GetSpecificsOfClassAndType(int32_t classId, int32_t kind) {
  if (kind == 3) return GetBarMaterialsOfClass(classId);
  CString sql;
  if (kind == 1) {
    sql = u"SELECT Specific.id, Specific.name FROM Specific, Material WHERE Specific.general_id = @general_id AND "
          u"Material.specific_id = Specific.id; ";
  } else if (const char16_t* table = TableOfKind(kind)) {
    sql = MvcSQLite::FormatStatement(
        u"SELECT Specific.id, Specific.name FROM Specific, %s WHERE Specific.general_id = @general_id AND "
        u"%s.id_material = Specific.id; ",
        table, table);
  } else {
    return nullptr;
  }
  auto reader = m_frame.MakeReader<std::pair<int32_t, CString>>(sql);
  reader->GetQuery().BindInt("@general_id", classId);
  return reader;
}

// One statement for the classes a page lists together: one per class scanned the kind's whole table each time.
// Same tables and join as GetSpecificsOfClassAndType, so each class's rows come in its order.
mvmReader<std::tuple<int32_t, int32_t, CString>> MachiningTemplate::GetSpecificsOfType(int32_t kind) {
  CString sql;
  if (kind == 1) {
    // Kind 3 is turned away although TableOfKind knows it: the bar list needs further joins and
    // DISTINCT, which GetBarMaterialsOfClass supplies class by class.
    sql = u"SELECT Specific.general_id, Specific.id, Specific.name FROM Specific, Material WHERE "
          u"Material.specific_id = Specific.id; ";
  } else if (const char16_t* table = kind != 3 ? TableOfKind(kind) : nullptr) {
    sql = MvcSQLite::FormatStatement(
        u"SELECT Specific.general_id, Specific.id, Specific.name FROM Specific, %s WHERE %s.id_material = Specific.id; ",
        table, table);
  } else {
    return nullptr;
  }
  return m_frame.MakeReader<std::tuple<int32_t, int32_t, CString>>(sql);
}

// Serves kind 3 for both GetMaterialsOfClassAndType and GetSpecificsOfClassAndType, so for bars
// the two lists are the same. DISTINCT folds the many bars of one material into one entry.
mvmIdNameReader MachiningTemplate::GetBarMaterialsOfClass(int32_t classId) {
  auto reader = m_frame.MakeReader<std::pair<int32_t, CString>>(
      u"SELECT DISTINCT Specific.id, Specific.name FROM MaterialDb, General, Specific, StockType, StructuralStockType, "
      u"Bar WHERE General.material_db_id = MaterialDb.id AND Specific.general_id = General.id AND  "
      u"Bar.structural_stock_type = StructuralStockType.id AND Bar.id_stock_type = StockType.id AND Bar.id_material = "
      u"Specific.id AND General.id = @general_id ");
  // An unbound parameter counts as NULL in SQLite and equals no class id, so without this check a
  // failed bind would look like a class without bars.
  if (reader->GetQuery().BindInt("@general_id", classId) != SQLITE_OK) {
    ThrowTemplateError("cannot list the bar materials of a class", m_frame.GetTemplatePath());
  }
  return reader;
}

// Lists the whole class straight from Specific, including library materials that no stock or
// material row names.
mvmIdNameReader MachiningTemplate::GetSpecificsOfClass(int32_t classId) {
  auto reader = m_frame.MakeReader<std::pair<int32_t, CString>>(
      u"SELECT M.id, M.name FROM Specific AS M WHERE M.general_id = @general_id;");
  reader->GetQuery().BindInt("@general_id", classId);
  return reader;
}

// The columns are read by position: id, specific_id, name, the order in which SetMaterial inserts
// them. A missing row and a failing step both give null.
std::unique_ptr<MaterialInfo> MachiningTemplate::GetMaterial(int32_t id) {
  MvcSQLite::Query query;
  Prepare(query, u"SELECT * FROM Material WHERE Material.id = @id;");
  query.BindInt("@id", id);
  if (query.Step() != SQLITE_ROW) return nullptr;
  auto material = std::make_unique<MaterialInfo>();
  material->id = query.GetInt(0);
  material->specific_id = query.GetInt(1);
  material->name = query.GetText(2);
  return material;
}

// The inner joins need the whole chain from Material through Specific and General to MaterialDb;
// if one link is missing there is no row. The seven columns stand in the order the
// mvmMaterialFullInfo reader takes them, and GetMaterialFullOfType selects its columns in that
// same order.
std::unique_ptr<mvmMaterialFullInfo> MachiningTemplate::GetMaterialFull(int32_t id) {
  auto reader = m_frame.MakeReader<mvmMaterialFullInfo>(
      u"SELECT M.id, M.name, S.name, S.mv_id, S.density, G.name, D.name FROM Material AS M JOIN Specific AS S ON "
      u"M.specific_id = S.id JOIN General AS G ON S.general_id = G.id JOIN MaterialDb AS D ON G.material_db_id = D.id "
      u"WHERE M.id = @id;");
  reader->GetQuery().BindInt("@id", id);
  return reader->GetNext();
}

// For kind 1 the id is a Material id; for the other kinds it is a library material id, and
// custom_material stands in for the material name. If several rows of the kind name the same
// library material, the first one SQLite returns is used.
std::unique_ptr<mvmMaterialFullInfo> MachiningTemplate::GetMaterialFullOfType(int32_t id, int32_t kind) {
  if (id == 0) return nullptr;
  if (kind == 1) return GetMaterialFull(id);
  const char16_t* table = TableOfKind(kind);
  if (!table) return nullptr;
  CString sql = u"SELECT T.id_material, T.custom_material, S.name, S.mv_id, S.density, G.name, D.name ";
  sql += MvcSQLite::FormatStatement(u"FROM %s As T ", table);
  sql += u"JOIN Specific AS S ON T.id_material = S.id JOIN General As G ON S.general_id = G.id JOIN MaterialDb As D ON "
         u"G.material_db_id = D.id WHERE T.id_material = @id; ";
  auto reader = m_frame.MakeReader<mvmMaterialFullInfo>(sql);
  reader->GetQuery().BindInt("@id", id);
  return reader->GetNext();
}

// Density belongs to the library material, so it is reached through the specific_id of the stock
// material; 0.0 is passed as the fallback value.
double MachiningTemplate::GetMaterialDensity(int32_t id) {
  MvcSQLite::Query query;
  Prepare(query,
          u"SELECT Specific.density FROM Material JOIN Specific ON Material.specific_id = Specific.id WHERE Material.id "
          u"= @id;");
  query.BindInt("@id", id);
  return StepDouble(query, 0.0);
}

// The first string of the pair is the class name, the second the database name.
std::unique_ptr<std::pair<CString, CString>> MachiningTemplate::GetMaterialClassAndDatabase(int32_t classId) {
  auto reader = m_frame.MakeReader<std::pair<CString, CString>>(
      u"SELECT General.name, MaterialDb.name FROM General, MaterialDb WHERE General.id = @id_general AND "
      u"General.material_db_id = MaterialDb.id;");
  reader->GetQuery().BindInt("@id_general", classId);
  return reader->GetNext();
}

std::unique_ptr<std::pair<int32_t, int32_t>> MachiningTemplate::GetMaterialIds(const CString& databaseName,
                                                                               const CString& className,
                                                                               const CString& specificName) {
  return GetMaterialIdsOfType(1, databaseName, className, specificName);
}

// Answers the class id and the material id, where the second is a Material id for kind 1 and a
// library material id otherwise. The result is a pair of zeros, not null, when the kind is unknown
// or no row matches. All three names are compared, because two databases may hold a class of the
// same name.
std::unique_ptr<std::pair<int32_t, int32_t>> MachiningTemplate::GetMaterialIdsOfType(int32_t kind,
                                                                                     const CString& databaseName,
                                                                                     const CString& className,
                                                                                     const CString& specificName) {
  auto ids = std::make_unique<std::pair<int32_t, int32_t>>(0, 0);
  CString sql;
  if (kind == 1) {
    sql = u"SELECT G.id, M.id FROM Material AS M, Specific AS S, General AS G, MaterialDb AS D WHERE D.name = "
          u"@material_db_name AND D.id = G.material_db_id AND G.name = @general_name AND G.id = S.general_id AND "
          u"S.name = @specific_name AND S.id = M.specific_id;";
  } else if (const char16_t* table = TableOfKind(kind)) {
    sql = MvcSQLite::FormatStatement(
        u"SELECT G.id, M.id_material FROM %s AS M, Specific AS S, General AS G, MaterialDb AS D WHERE D.name = "
        u"@material_db_name AND D.id = G.material_db_id AND G.name = @general_name AND G.id = S.general_id AND "
        u"S.name = @specific_name AND S.id = M.id_material;",
        table);
  } else {
    return ids;
  }
  MvcSQLite::Query query;
  Prepare(query, sql);
  query.BindText("@material_db_name", databaseName);
  query.BindText("@general_name", className);
  query.BindText("@specific_name", specificName);
  // Takes the first match without an ORDER BY, so if several stock materials share the library
  // material, which one is returned is not fixed. A failing step leaves the zeros in place.
  if (query.Step() == SQLITE_ROW) {
    ids->first = query.GetInt(0);
    ids->second = query.GetInt(1);
  }
  return ids;
}

namespace {

// The first id of a name lookup; 0 without a row; TemplateErrorException when the step fails.
int32_t StepIdOrThrow(MvcSQLite::Query& query, const CString& what) {
  const int rc = query.Step();
  if (rc == SQLITE_ROW) return query.GetInt(0);
  // Separates "no such material" from a failed read; taken as 0, a failure would tell the caller
  // that the material does not exist.
  if (rc != SQLITE_DONE) ThrowTemplateError("a material lookup failed", what);
  return 0;
}

}  // namespace

// Finds a stock material through the three names of its library material. The record's own name is
// not compared; GetMaterialIdByName is the lookup that uses it.
int32_t MachiningTemplate::GetMaterialId(const mvmMaterialFullInfo& material) {
  MvcSQLite::Query query;
  Prepare(query,
          u"SELECT Material.id FROM Material, Specific, General, MaterialDb WHERE MaterialDb.name = @material_db_name "
          u"AND MaterialDb.id = General.material_db_id AND General.name = @general_name AND General.id = "
          u"Specific.general_id AND Specific.name = @specific_name AND Specific.id = Material.specific_id;");
  query.BindText("@material_db_name", material.material_db_name);
  query.BindText("@general_name", material.general_name);
  query.BindText("@specific_name", material.specific_name);
  return StepIdOrThrow(query, m_frame.GetTemplatePath());
}

// Answers the library material's id whether or not any stock names it, and 0 when the names are
// unknown. PrepareLibraryMaterial relies on that 0 to tell a material still to be imported.
int32_t MachiningTemplate::GetSpecificId(const mvmMaterialFullInfo& material) {
  // A page asks this for every row it commits: the lookup is kept prepared.
  int32_t id = 0;
  const int rc = m_frame.StepRowKept(
      u"SELECT Specific.id FROM Specific, General, MaterialDb WHERE MaterialDb.name = @material_db_name AND "
      u"MaterialDb.id = General.material_db_id AND General.name = @general_name AND General.id = "
      u"Specific.general_id AND Specific.name = @specific_name;",
      [&](MvcSQLite::Statement& query) {
        query.BindText("@material_db_name", material.material_db_name);
        query.BindText("@general_name", material.general_name);
        query.BindText("@specific_name", material.specific_name);
      },
      [&](const MvcSQLite::Query& row) { id = row.GetInt(0); });
  // Both outcomes are normal here: with a row the callback has set the id, and without one it is
  // still 0.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowTemplateError("a material lookup failed", m_frame.GetTemplatePath());
  return id;
}

// Looks in all databases at once. If two of them have a class of this name, either may be
// returned; GetMaterialClassIdInDatabase settles which.
int32_t MachiningTemplate::GetMaterialClassId(const CString& className) {
  MvcSQLite::Query query;
  Prepare(query,
          u"SELECT General.id FROM General JOIN MaterialDb ON General.material_db_id = MaterialDb.id WHERE General.name "
          u"= @general_name;");
  query.BindText("@general_name", className);
  return StepInt(query, 0);
}

int32_t MachiningTemplate::GetMaterialClassIdInDatabase(const CString& databaseName, const CString& className) {
  return m_frame.ReadIntKept(
      u"SELECT General.id FROM General JOIN MaterialDb ON General.material_db_id = MaterialDb.id WHERE "
      u"MaterialDb.name = @material_db_name AND General.name = @general_name;",
      0, [&](MvcSQLite::Statement& query) {
        query.BindText("@material_db_name", databaseName);
        query.BindText("@general_name", className);
      });
}

// Matches the name stored in Material, which need not equal the library name in Specific, together
// with the class name.
int32_t MachiningTemplate::GetMaterialIdByName(const CString& className, const CString& materialName) {
  MvcSQLite::Query query;
  Prepare(query,
          u"SELECT Material.id FROM Material JOIN Specific ON Material.specific_id = Specific.id JOIN General ON "
          u"Specific.general_id = General.id JOIN MaterialDb ON General.material_db_id = MaterialDb.id WHERE "
          u"General.name = @general_name AND Material.name = @material_name;");
  query.BindText("@general_name", className);
  query.BindText("@material_name", materialName);
  return StepInt(query, 0);
}

// Compares the stock name across all classes. A statement that cannot be prepared answers false
// here and does not throw.
bool MachiningTemplate::MaterialNameExists(const CString& materialName) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(), u"SELECT EXISTS(SELECT 1 FROM Material WHERE Material.name = @material_name);") !=
      SQLITE_OK) {
    return false;
  }
  query.BindText("@material_name", materialName);
  return StepExists(query);
}

// The id must suit the kind: a Material id for kind 1, a library material id for kinds 3 to 6. An
// unknown kind answers false.
bool MachiningTemplate::MaterialOfTypeExists(int32_t id, int32_t kind) {
  CString sql;
  if (kind == 1) {
    sql = u"SELECT EXISTS(SELECT 1 FROM Block WHERE Block.id_material = @id) OR EXISTS(SELECT 1 FROM Plate WHERE "
          u"Plate.id_material = @id) OR EXISTS(SELECT 1 FROM Cylinder WHERE Cylinder.id_material = @id);";
  } else if (const char16_t* table = TableOfKind(kind)) {
    // The table is formatted in and the id stays a parameter, so the text is the same for all ids
    // of a kind and one kept statement can serve them.
    sql = MvcSQLite::FormatStatement(u"SELECT EXISTS(SELECT 1 FROM %s WHERE %s.id_material = @id);", table, table);
  } else {
    return false;
  }
  // Asked for every row a material page or an import stores: the statement (one per kind) is kept.
  return m_frame.ReadExistsKept(sql.GetString(), [&](MvcSQLite::Statement& s) { s.BindInt("@id", id); });
}

// Narrower than MaterialOfTypeExists: the row must carry this custom name as well as the library
// id. Kind 1 has no table in TableOfKind and so answers false, as does a statement that cannot be
// prepared.
bool MachiningTemplate::CustomMaterialOfTypeExists(int32_t id, const CString& customMaterial, int32_t kind) {
  const char16_t* table = TableOfKind(kind);
  if (!table) return false;
  MvcSQLite::Query query;
  const CString sql = MvcSQLite::FormatStatement(
      u"SELECT EXISTS(SELECT 1 FROM %s WHERE %s.id_material = @id AND %s.custom_material = @custom_material);", table,
      table, table);
  if (query.Prepare(m_frame.Working(), sql.GetString()) != SQLITE_OK) return false;
  query.BindInt("@id", id);
  query.BindText("@custom_material", customMaterial);
  return StepExists(query);
}

}  // namespace Weldment
