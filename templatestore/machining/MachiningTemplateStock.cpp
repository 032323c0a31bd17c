// Stock of the machining template: stock-type codes, plate thicknesses, and the block, plate and cylinder
// rows that price each stock form of a material.
#include "machining/MachiningTemplate.h"

#include <type_traits>

#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "machining/KeptStatementReader.h"
#include "machining/MachiningRowMapping.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

namespace {

// This is a StockType.stock_type code, not a StockType.id. GetPlateThickness formats it into its
// SQL, while GetPlateStockMaterials spells the same 2 out in its own text, so the two must change
// together.
constexpr int32_t kPlateCode = 2;

// Columns are read by position from a SELECT *, so the table must keep its id first and its code
// second.
struct StockTypeMap {
  static void Fill(const MvcSQLite::Query& q, mvmStockTypeInfo& v) {
    v.id = q.GetInt(0);
    v.stock_type = q.GetInt(1);
  }
};

struct StructuralStockTypeMap {
  static void Fill(const MvcSQLite::Query& q, mvmStructuralStockTypeInfo& v) {
    v.id = q.GetInt(0);
    v.stock_type = q.GetInt(1);
  }
};

// Serves both the SELECT * of GetThicknesses and the explicit list of GetPlateThicknesses; each
// must deliver the id in column 0 and the value in column 1.
struct ThicknessMap {
  static void Fill(const MvcSQLite::Query& q, mvmThicknessInfo& v) {
    v.id = q.GetInt(0);
    v.value = q.GetDouble(1);
  }
};

// The cast does no range check: a stored code without a matching enumerator reaches the caller
// unchanged.
struct StockTypeEnumMap {
  static void Fill(const MvcSQLite::Query& q, mvmStockTypeEnum& v) { v = static_cast<mvmStockTypeEnum>(q.GetInt(0)); }
};

// Blocks and cylinders share one column layout.
template <class T>
struct BlockLikeMap {
  // The positions follow the SELECT lists of GetBlocks and GetCylinders. A column added to one of
  // them must go at the same place in the other, and every later index here must shift with it.
  static void Fill(const MvcSQLite::Query& q, T& v) {
    v.general_id = q.GetInt(0);
    v.specific_id = q.GetInt(1);
    // Both ids take the row's id_material. UpdateStockRow later hands id to SetMaterial and uses
    // stock_material_id as part of the old row's key, so both have to be filled.
    v.id = q.GetInt(2);
    v.stock_material_id = q.GetInt(2);
    // stock_type_id is the key of the StockType row and goes into the stock tables; stock_type is
    // the code that row holds. They are not interchangeable.
    v.stock_type_id = q.GetInt(3);
    v.stock_type = q.GetInt(4);
    v.cost = q.GetDouble(5);
    v.material_db_name = q.GetText(6);
    v.general_name = q.GetText(7);
    v.specific_name = q.GetText(8);
    v.name = q.GetText(9);
    v.mv_id = q.GetInt(10);
    v.density = q.GetDouble(11);
  }
};

// Follows the SELECT list of GetPlates. The thickness id and value sit at 5 and 6, so everything
// from the cost on lies two places later than in BlockLikeMap: cost at 7 instead of 5, density at
// 13 instead of 11.
struct PlateMap {
  static void Fill(const MvcSQLite::Query& q, mvmPlateFullInfo& v) {
    v.general_id = q.GetInt(0);
    v.specific_id = q.GetInt(1);
    v.id = q.GetInt(2);
    v.stock_material_id = q.GetInt(2);
    v.stock_type_id = q.GetInt(3);
    v.stock_type = q.GetInt(4);
    v.thickness_id = q.GetInt(5);
    v.thickness = q.GetDouble(6);
    v.cost = q.GetDouble(7);
    v.material_db_name = q.GetText(8);
    v.general_name = q.GetText(9);
    v.specific_name = q.GetText(10);
    v.name = q.GetText(11);
    v.mv_id = q.GetInt(12);
    v.density = q.GetDouble(13);
  }
};

// The class and library material filters of the stock lists, then their row order.
CString StockFilters(int32_t classId, int32_t specificId, const char16_t* table) {
  // An id of 0 means no filter. The text continues a WHERE clause that already has conditions,
  // hence the leading AND: class 3, library material 0 and Block give " AND General.id = 3 ORDER
  // BY Block.rowid".
  CString sql;
  if (classId != 0) sql += MvcSQLite::FormatStatement(u" AND General.id = %I32i ", classId);
  if (specificId != 0) sql += MvcSQLite::FormatStatement(u" AND Specific.id = %I32i ", specificId);
  sql += MvcSQLite::FormatStatement(u"ORDER BY %s.rowid", table);
  return sql;
}

// A table name cannot be a bound parameter in SQLite, so it is formatted in, once for the FROM
// list and twice for the joins. DISTINCT folds a class with many stock rows into one. The CASE
// puts library 1 first and library 2 last, with the others between them: ids 1, 2, 3 are listed as
// 1, 3, 2.
CString ClassesOfStock(const char16_t* table) {
  return MvcSQLite::FormatStatement(
      u"SELECT DISTINCT General.id, General.name FROM MaterialDb, General, Specific, Material, StockType, %s WHERE "
      u"General.material_db_id = MaterialDb.id AND Specific.general_id = General.id AND  Material.specific_id = "
      u"Specific.id AND %s.id_stock_type = StockType.id AND %s.id_material = Material.id ORDER BY CASE MaterialDb.id "
      u"WHEN 1 THEN 1 WHEN 2 THEN 3 ELSE 2 END;",
      table, table, table);
}

// Leaves @general_id open, so the text for a table stays the same for every class and the caller
// binds the class before reading. There is no ORDER BY, so callers cannot count on a row order.
CString MaterialsOfStockClass(const char16_t* table) {
  return MvcSQLite::FormatStatement(
      u"SELECT DISTINCT Material.id, Material.name FROM MaterialDb, General, Specific, Material, StockType, %s WHERE "
      u"General.material_db_id = MaterialDb.id AND Specific.general_id = General.id AND  Material.specific_id = "
      u"Specific.id AND %s.id_stock_type = StockType.id AND %s.id_material = Material.id AND General.id = @general_id ",
      table, table, table);
}


// The writes of the shared stock steps, prepared and stepped as the template's own writes are.
void PrepareWrite(TemplateFrame& frame, MvcSQLite::Statement& statement, const CString& sql) {
  // The failing SQL goes into the message. The temporary string behind c_str() lives until the end
  // of the full expression, which covers the call.
  if (statement.Prepare(frame.Working(), sql.GetString(), true) != SQLITE_OK) {
    ThrowTemplateError(("a statement could not be prepared (" + sql.ToUtf8() + ")").c_str(), frame.GetTemplatePath());
  }
}

void StepStockWrite(TemplateFrame& frame, MvcSQLite::Statement& statement) {
  // A write returns no rows, so SQLITE_DONE is the one result that counts as success; a constraint
  // conflict or a locked database ends in the exception.
  if (frame.StepWrite(statement) != SQLITE_DONE) {
    ThrowTemplateError("a stock change could not be written", frame.GetTemplatePath());
  }
}

// Expects SQL that yields a single 0 or 1 and has one parameter. A failed prepare or step also
// reads as false, so callers cannot tell a failure from a plain no.
bool StockTest(sqlite3* db, const char16_t* sql, const char* parameter, int32_t id) {
  MvcSQLite::Query query;
  if (query.Prepare(db, sql) != SQLITE_OK) return false;
  query.BindInt(parameter, id);
  return query.Step() == SQLITE_ROW && query.GetInt(0) == 1;
}

// Whether one of the stock tables (Block, Plate, Cylinder) has a row of the material.
bool MaterialHasRowsIn(sqlite3* db, const CString& table, int32_t materialId) {
  const CString sql =
      u"SELECT EXISTS(SELECT 1 FROM " + table + u" WHERE " + table + u".id_material = @id_material);";
  return StockTest(db, sql.GetString(), "@id_material", materialId);
}

// For the plate and cylinder lists; GetBlockMaterialsOfClass works on a kept statement instead.
// The class is bound before the reader is handed out, because the query has no usable filter until
// then.
mvmIdNameReader MaterialsOfStockClassReader(TemplateFrame& frame, const char16_t* table, int32_t classId) {
  auto reader = frame.MakeReader<std::pair<int32_t, CString>>(MaterialsOfStockClass(table));
  if (reader->GetQuery().BindInt("@general_id", classId) != SQLITE_OK) {
    ThrowTemplateError("cannot list the stock materials of a class", frame.GetTemplatePath());
  }
  return reader;
}

// The material of a library material (library, class and library material names) with the given name;
// 0 when there is none.
int32_t FindStockMaterial(TemplateFrame& frame, const mvmMaterialFullInfo& material) {
  // All four names must match, since the same material name may occur under different library
  // materials. If several rows match, the first one SQLite returns is taken.
  MvcSQLite::Query query;
  const CString sql =
      u"SELECT Material.id FROM Material, Specific, General, MaterialDb WHERE MaterialDb.name = @material_db_name AND "
      u"MaterialDb.id = General.material_db_id AND General.name = @general_name AND General.id = Specific.general_id "
      u"AND Specific.name = @specific_name AND Specific.id = Material.specific_id AND Material.name = @name;";
  // Failures throw here instead of giving 0, because SetPlate takes 0 as "no such material" and
  // would go on to SetMaterial.
  if (query.Prepare(frame.Working(), sql.GetString()) != SQLITE_OK) {
    ThrowTemplateError("a material lookup could not be prepared", frame.GetTemplatePath());
  }
  query.BindText("@material_db_name", material.material_db_name);
  query.BindText("@general_name", material.general_name);
  query.BindText("@specific_name", material.specific_name);
  query.BindText("@name", material.name);
  const int rc = query.Step();
  // SQLITE_ROW is a hit and SQLITE_DONE a clean miss; any other code is an error and must not be
  // passed off as a miss.
  if (rc == SQLITE_ROW) return query.GetInt(0);
  if (rc != SQLITE_DONE) ThrowTemplateError("a material lookup failed", frame.GetTemplatePath());
  return 0;
}

// A block or cylinder row (plates add a thickness column).
constexpr const char16_t* kInsertStockRow = u"INSERT INTO %s VALUES(  @id_material, @id_stock_type, @cost );";

// Binds the columns every stock row has and steps the prepared write.
template <class T>
void WriteStockRow(TemplateFrame& frame, MvcSQLite::Statement& write, const T& stock) {
  // The parameter names must match those in kInsertStockRow and in the plate insert of
  // AddStockRow. The row is stepped at the end of this function, so a plate's @id_thickness has to
  // be bound before the call.
  write.BindInt("@id_material", stock.stock_material_id);
  write.BindInt("@id_stock_type", stock.stock_type_id);
  write.BindDouble("@cost", stock.cost);
  StepStockWrite(frame, write);
}

// Adding a block, cylinder or plate: its material (and a plate's thickness) first, then the row.
template <class T>
void AddStockRow(MachiningTemplate& tmpl, T& stock, const char16_t* table) {
  // True just for records with a thickness_id member. The if constexpr branches below then drop
  // out for blocks and cylinders, whose types would not compile with them.
  constexpr bool plate = requires { stock.thickness_id; };
  // Copies the material part out of the stock record. SetMaterial works on this copy, so the ids
  // it leaves there have to be carried back into the record by hand further down.
  mvmMaterialFullInfo material = stock;
  const int32_t specificId = tmpl.GetSpecificId(material);
  if constexpr (plate) {
    // Example: the record says id 7 and value 12.5, but 12.5 is stored under id 4. Nothing is
    // added and the record's id becomes 4. If 12.5 is not stored yet, AddThickness inserts it but
    // leaves the non-zero 7 in this local record, which is why the id is looked up again by value.
    mvmThicknessInfo thickness{stock.thickness_id, stock.thickness};
    if (tmpl.GetThicknessId(stock.thickness) == 0) tmpl.AddThickness(thickness);
    // Keyed to the row that holds the value, even when the caller's id named another row.
    stock.thickness_id = tmpl.GetThicknessId(stock.thickness);
  }
  // The record's own stock_material_id is kept only when the library material found already has a
  // material of type 1 and is the one the record names. In that case the caller must have filled
  // stock_material_id, because the insert uses it as it stands.
  if (!(tmpl.MaterialOfTypeExists(specificId, 1) && specificId == stock.specific_id)) {
    // The 0 stands where UpdateStockRow passes the old row's material id; an added row has no old
    // material.
    tmpl.SetMaterial(material, 0, 1);
    stock.id = material.id;
    stock.stock_material_id = material.id;
    stock.specific_id = material.specific_id;
  }
  // A plain INSERT, unlike the OR IGNORE used for thicknesses: a row the table refuses is reported
  // by an exception rather than dropped silently.
  MvcSQLite::Statement insert;
  if constexpr (plate) {
    PrepareWrite(tmpl.Frame(), insert,
                 MvcSQLite::FormatStatement(
                     u"INSERT INTO %s VALUES(  @id_material, @id_stock_type, @id_thickness, @cost );", table));
    // Bound ahead of WriteStockRow, which binds only the shared columns and steps the statement at
    // once.
    insert.BindInt("@id_thickness", stock.thickness_id);
  } else {
    PrepareWrite(tmpl.Frame(), insert, MvcSQLite::FormatStatement(kInsertStockRow, table));
  }
  WriteStockRow(tmpl.Frame(), insert, stock);
}

// Changing a block or cylinder: moves the row from the old key, or adds it when there is none.
template <class T>
void UpdateStockRow(MachiningTemplate& tmpl, const T& oldStock, T& newStock, const char16_t* table) {
  // Selects the matching existence test, since blocks and cylinders have separate methods for it.
  // The table argument must name the same kind of stock as T.
  constexpr bool cylinder = std::is_same_v<T, mvmCylinderFullInfo>;
  // The material comes first because the stock row is keyed by it: SetMaterial settles
  // newStock.id, which then becomes the new half of the key used by both the update and the insert
  // below.
  tmpl.SetMaterial(newStock, oldStock.id, 1);
  newStock.stock_material_id = newStock.id;

  auto exists = [&](int32_t materialId, int32_t stockTypeId) {
    const mvmStockKey key{materialId, stockTypeId};
    return cylinder ? tmpl.CylinderExists(key) : tmpl.BlockExists(key);
  };
  // A zero material or stock type in the old record marks a row that was never stored, so the
  // existence query is skipped and the insert path is taken. The same happens when the old key is
  // no longer in the table.
  if (oldStock.stock_material_id != 0 && oldStock.stock_type != 0 &&
      exists(oldStock.stock_material_id, oldStock.stock_type_id)) {
    // A page commits its rows one at a time: the update is kept prepared for the next one.
    const CString sql = MvcSQLite::FormatStatement(u"UPDATE %s SET id_material = @id_material, id_stock_type = "
                                                   u"@id_stock_type, cost = @cost WHERE id_material = "
                                                   u"@old_id_material AND id_stock_type = @old_id_stock_type;",
                                                   table);
    // The key columns appear in both SET and WHERE, so the old key has its own @old_ names. Moving
    // a row from material 5 to material 8 under stock type 1 sets id_material to 8 where the old
    // key is (5, 1).
    const int rc = tmpl.Frame().WriteKept(sql.GetString(), [&](MvcSQLite::Statement& update) {
      update.BindInt("@old_id_material", oldStock.stock_material_id);
      update.BindInt("@old_id_stock_type", oldStock.stock_type_id);
      update.BindInt("@id_material", newStock.stock_material_id);
      update.BindInt("@id_stock_type", newStock.stock_type_id);
      update.BindDouble("@cost", newStock.cost);
    });
    // WriteKept returns the result code instead of passing through StepStockWrite, so the check is
    // made here with the same message.
    if (rc != SQLITE_DONE) ThrowTemplateError("a stock change could not be written", tmpl.Frame().GetTemplatePath());
    return;
  }
  // Reached only when there is no old row to move. Testing the new key first gives a duplicate its
  // own message instead of the general write failure.
  if (exists(newStock.stock_material_id, newStock.stock_type_id)) {
    ThrowTemplateError("the stock row already exists", tmpl.Frame().GetTemplatePath());
  }
  MvcSQLite::Statement write;
  PrepareWrite(tmpl.Frame(), write, MvcSQLite::FormatStatement(kInsertStockRow, table));
  WriteStockRow(tmpl.Frame(), write, newStock);
}

}  // namespace

// --- stock types and thicknesses ---

void MachiningTemplate::AddThickness(mvmThicknessInfo& thickness) {
  // A NULL id lets SQLite assign one when the column is an INTEGER PRIMARY KEY. OR IGNORE skips a
  // row that would break a uniqueness rule, so adding a stored value again is not an error.
  MvcSQLite::Statement insert;
  Prepare(insert, u"INSERT OR IGNORE INTO Thickness VALUES( @id, @value );", true);
  insert.BindNull("@id");
  insert.BindDouble("@value", thickness.value);
  StepWrite(insert);
  // The value may already have been stored: the record takes the id of whichever row holds it.
  if (thickness.id == 0) thickness.id = GetThicknessId(thickness.value);
}

void MachiningTemplate::SetThickness(mvmThicknessInfo& thickness) {
  // An id of 0 means a new thickness. Any other id changes the value held by that shared row: if
  // row 4 goes from 10 to 12, every plate that refers to thickness 4 reads 12 from then on.
  if (thickness.id == 0) {
    AddThickness(thickness);
    return;
  }
  MvcSQLite::Statement update;
  // OR IGNORE leaves the row as it was when the new value would break a uniqueness rule, and the
  // step still ends normally.
  Prepare(update, u"UPDATE OR IGNORE Thickness SET value = @value WHERE id = @id;", true);
  update.BindDouble("@value", thickness.value);
  update.BindInt("@id", thickness.id);
  StepWrite(update);
}

// Turns a stock-type code into the row id that the stock tables store. The statement is kept
// between calls, and 0 is the fallback value.
int32_t MachiningTemplate::GetStockTypeId(int32_t stockType) {
  return m_frame.ReadIntKept(u"SELECT StockType.id FROM StockType WHERE StockType.stock_type = @stock_type;", 0,
                             [&](MvcSQLite::Statement& query) { query.BindInt("@stock_type", stockType); });
}

// Compares doubles for exact equality, so a value that went through a unit conversion may miss the
// stored one. AddStockRow takes 0 as the sign to insert the value; GetPlateThickness is the lookup
// that tolerates a difference.
int32_t MachiningTemplate::GetThicknessId(double thickness) {
  MvcSQLite::Query query;
  Prepare(query, u"SELECT Thickness.id FROM Thickness WHERE Thickness.value = @thickness;");
  query.BindDouble("@thickness", thickness);
  return StepInt(query, 0);
}

// The fallback is -1.0 rather than 0, so a missing id cannot be confused with a stored thickness
// of zero.
double MachiningTemplate::GetThicknessValue(int32_t thicknessId) {
  MvcSQLite::Query query;
  Prepare(query, u"SELECT Thickness.value FROM Thickness WHERE Thickness.id = @thickness;");
  query.BindInt("@thickness", thicknessId);
  return StepDouble(query, -1.0);
}

// The template has no table of diameters, so no diameter is ever found.
int32_t MachiningTemplate::GetDiameterId(double) { return 0; }

// Structural stock types have a table of their own; an id from here must not be used as a
// StockType id.
int32_t MachiningTemplate::GetStructuralStockTypeId(int32_t structuralStockType) {
  MvcSQLite::Query query;
  Prepare(query,
          u"SELECT StructuralStockType.id FROM StructuralStockType WHERE StructuralStockType.stock_type = @stock_type;");
  query.BindInt("@stock_type", structuralStockType);
  return StepInt(query, 0);
}

mvmReader<mvmStockTypeInfo> MachiningTemplate::GetStockTypes() {
  return std::make_unique<TemplateReader<mvmStockTypeInfo, StockTypeMap>>(m_frame.Working(),
                                                                                  u"SELECT * FROM StockType;");
}

mvmReader<mvmStructuralStockTypeInfo> MachiningTemplate::GetStructuralStockTypes() {
  return std::make_unique<TemplateReader<mvmStructuralStockTypeInfo, StructuralStockTypeMap>>(
      m_frame.Working(), u"SELECT * FROM StructuralStockType;");
}

mvmReader<mvmThicknessInfo> MachiningTemplate::GetThicknesses() {
  return std::make_unique<TemplateReader<mvmThicknessInfo, ThicknessMap>>(
      m_frame.Working(), u"SELECT * FROM Thickness ORDER BY Thickness.rowid;");
}

// A zero id drops its filter, so two zeros list every thickness that some plate uses. DISTINCT is
// needed because many plates can share a thickness. The second id is a Material.id, not the
// library material id that GetPlates filters on. The mixed spelling of table names is harmless, as
// SQLite ignores case in identifiers.
mvmReader<mvmThicknessInfo> MachiningTemplate::GetPlateThicknesses(int32_t classId, int32_t materialId) {
  CString sql =
      u"SELECT DISTINCT thickness.id, Thickness.value FROM Thickness, General, Specific, Material, MaterialDb, Plate "
      u"WHERE General.material_db_id = MaterialDb.id AND Specific.general_id = General.id AND Material.specific_id = "
      u"Specific.id AND Material.id = Plate.id_material AND Thickness.id = Plate.id_thickness ";
  if (classId != 0) sql += MvcSQLite::FormatStatement(u" AND General.id = %I32i ", classId);
  if (materialId != 0) sql += MvcSQLite::FormatStatement(u" AND MAterial.id = %I32i ", materialId);
  sql += u"ORDER BY Thickness.rowid";
  return std::make_unique<TemplateReader<mvmThicknessInfo, ThicknessMap>>(m_frame.Working(), sql.GetString());
}

mvmReader<std::pair<int32_t, double>> MachiningTemplate::GetPlateThicknessesOfStockType(int32_t stockType,
                                                                                        int32_t materialId) {
  // The caller passes a stock-type code while Plate stores the row id, so the join to StockType
  // translates between them. Both values are bound before the reader is returned.
  auto reader = m_frame.MakeReader<std::pair<int32_t, double>>(
      u"SELECT DISTINCT Thickness.id, Thickness.value FROM Plate JOIN StockType ON StockType.id = Plate.id_stock_type "
      u"JOIN Thickness ON Thickness.id = Plate.id_thickness WHERE StockType.stock_type = @stock_type AND "
      u"Plate.id_material = @material_id;");
  if (reader->GetQuery().BindInt("@stock_type", stockType) != SQLITE_OK ||
      reader->GetQuery().BindInt("@material_id", materialId) != SQLITE_OK) {
    ThrowTemplateError("cannot list the plate thicknesses of a stock type", m_frame.GetTemplatePath());
  }
  return reader;
}

// Finds the plate thickness of the material nearest to the one asked for, not an exact match: with
// plates of 10, 12 and 16 and a request for 13, the distances are 3, 1 and 3, so 12 is returned.
// Nothing settles a tie between two equally near values.
std::unique_ptr<std::pair<int32_t, double>> MachiningTemplate::GetPlateThickness(int32_t materialId, double thickness) {
  CString sql =
      u"SELECT DISTINCT Thickness.id, Thickness.value FROM Plate JOIN Thickness on Thickness.id = Plate.id_thickness "
      u"JOIN StockType ON StockType.id = Plate.id_stock_type JOIN Material ON Material.id = Plate.id_material ";
  sql += MvcSQLite::FormatStatement(u"WHERE StockType.stock_type = %I32i ", kPlateCode);
  sql += MvcSQLite::FormatStatement(u" AND Plate.id_material = %I32i ", materialId);
  sql += MvcSQLite::FormatStatement(u" ORDER BY ABS(Thickness.value - %f) LIMIT 1 ", thickness);
  return m_frame.MakeReader<std::pair<int32_t, double>>(sql)->GetNext();
}

// The machining page asks it on every stock refresh: the statement is kept and lent to the reader.
mvmReader<mvmStockTypeEnum> MachiningTemplate::GetStockTypesOfMaterial(int32_t materialId) {
  // UNION, unlike UNION ALL, removes duplicates, so a code found in more than one stock table
  // comes out once. @material_id occurs three times but is a single parameter to SQLite, and one
  // bind fills all three places.
  static const CString sql =
      u"SELECT  StockType.stock_type FROM StockType, Material,Plate WHERE ( Plate.id_stock_type = StockType.id AND "
      u"Plate.id_material = Material.id  ) AND Material.id = @material_id UNION SELECT StockType.stock_type FROM "
      u"StockType, Material, Block WHERE ( Block.id_stock_type = StockType.id AND Block.id_material = Material.id ) AND "
      u"Material.id = @material_id UNION SELECT StockType.stock_type FROM StockType, Material, Cylinder WHERE ( "
      u"Cylinder.id_stock_type = StockType.id AND Cylinder.id_material = Material.id ) AND Material.id = @material_id; ";
  std::shared_ptr<KeptStatement> kept = LendKept(sql);
  // The reader shares ownership of the lent statement. The material is bound before the caller
  // receives the reader, so the first row read already belongs to it.
  auto reader = std::make_unique<KeptStatementReader<mvmStockTypeEnum, StockTypeEnumMap>>(kept);
  kept->query.BindInt("@material_id", materialId);
  return reader;
}

// --- blocks, plates and cylinders ---

void MachiningTemplate::AddBlock(mvmBlockFullInfo& block) { AddStockRow(*this, block, u"Block"); }
void MachiningTemplate::AddCylinder(mvmCylinderFullInfo& cylinder) { AddStockRow(*this, cylinder, u"Cylinder"); }
// The record's type selects the thickness steps in AddStockRow, while the string only names the
// table; the two must agree.
void MachiningTemplate::AddPlate(mvmPlateFullInfo& plate) { AddStockRow(*this, plate, u"Plate"); }

// The new record is not const because the material ids found or created on the way are written
// back into it.
void MachiningTemplate::UpdateBlock(const mvmBlockFullInfo& oldBlock, mvmBlockFullInfo& newBlock) {
  UpdateStockRow(*this, oldBlock, newBlock, u"Block");
}

void MachiningTemplate::UpdateCylinder(const mvmCylinderFullInfo& oldCylinder, mvmCylinderFullInfo& newCylinder) {
  UpdateStockRow(*this, oldCylinder, newCylinder, u"Cylinder");
}

// Plates do not go through UpdateStockRow because thickness is part of their key. The material and
// the thickness are settled first, since the plate row stores the ids of both.
void MachiningTemplate::SetPlate(const mvmPlateFullInfo& oldPlate, mvmPlateFullInfo& newPlate) {
  // A material already stored under the record's names is used as it is; matching on the material's
  // own name keeps the plate from landing on another material of the same library material.
  const int32_t existing = FindStockMaterial(m_frame, newPlate);
  if (existing != 0) {
    newPlate.id = existing;
    newPlate.stock_material_id = existing;
  } else {
    SetMaterial(newPlate, oldPlate.id, 1);
    newPlate.stock_material_id = newPlate.id;
  }
  // SetThickness works on a local pair, so the id has to be copied back: for a thickness that came
  // in with id 0, this is where the record learns the id of its row.
  mvmThicknessInfo thickness{newPlate.thickness_id, newPlate.thickness};
  SetThickness(thickness);
  newPlate.thickness_id = thickness.id;

  MvcSQLite::Statement write;
  // All three parts of the old key must be non-zero and the row must exist for an update;
  // otherwise the plate is inserted. A blank old record therefore means "add this plate".
  if (oldPlate.stock_material_id != 0 && oldPlate.stock_type != 0 && oldPlate.thickness_id != 0 &&
      PlateExists({oldPlate.stock_material_id, oldPlate.stock_type_id, oldPlate.thickness_id})) {
    Prepare(write,
            u"UPDATE Plate SET id_material = @id_material, id_stock_type = @id_stock_type, id_thickness = "
            u"@id_thickness, cost = @cost WHERE id_material = @old_id_material AND id_stock_type = @old_id_stock_type "
            u"AND id_thickness = @old_id_thickness;",
            true);
    write.BindInt("@old_id_material", oldPlate.stock_material_id);
    write.BindInt("@old_id_stock_type", oldPlate.stock_type_id);
    write.BindInt("@old_id_thickness", oldPlate.thickness_id);
  } else {
    // Checked only on the insert path, so that a plate with the same material, stock type and
    // thickness gets its own message.
    if (PlateExists({newPlate.stock_material_id, newPlate.stock_type_id, newPlate.thickness_id})) {
      ThrowTemplateError("the plate already exists", m_frame.GetTemplatePath());
    }
    Prepare(write, u"INSERT INTO Plate VALUES(  @id_material, @id_stock_type, @id_thickness, @cost );", true);
  }
  // Both statements use the same names for the new values, so one set of binds serves either; the
  // update's old key was bound above under its @old_ names.
  write.BindInt("@id_material", newPlate.stock_material_id);
  write.BindInt("@id_stock_type", newPlate.stock_type_id);
  write.BindInt("@id_thickness", newPlate.thickness_id);
  write.BindDouble("@cost", newPlate.cost);
  StepWrite(write);
}

// The statement removes the Block row only and does not touch the Material row it refers to.
void MachiningTemplate::DeleteBlock(const mvmStockKey& key) {
  DeleteOfStockKey(u"DELETE FROM Block WHERE id_material = @id_material AND id_stock_type = @id_stock_type;", key);
}

void MachiningTemplate::DeleteCylinder(const mvmStockKey& key) {
  DeleteOfStockKey(u"DELETE FROM Cylinder WHERE id_material = @id_material AND id_stock_type = @id_stock_type;", key);
}

// The thickness is needed in the key: without it, every plate of the same material and stock type
// would be deleted along with the one meant.
void MachiningTemplate::DeletePlate(const mvmPlateKey& key) {
  MvcSQLite::Statement remove;
  Prepare(remove,
          u"DELETE FROM Plate WHERE id_material = @id_material AND id_stock_type = @id_stock_type AND id_thickness = "
          u"@id_thickness;",
          true);
  remove.BindInt("@id_material", key.id_material);
  remove.BindInt("@id_stock_type", key.id_stock_type);
  remove.BindInt("@id_thickness", key.id_thickness);
  StepWrite(remove);
}

// The column order must match BlockLikeMap. The joins are inner joins, so a block whose material
// or stock type is missing from its table is not listed.
mvmReader<mvmBlockFullInfo> MachiningTemplate::GetBlocks(int32_t classId, int32_t specificId) {
  CString sql =
      u"SELECT General.id, Specific.id, Block.id_material, StockType.id, StockType.stock_type, Block.cost, "
      u"MaterialDb.name,  General.name, Specific.name, Material.name, Specific.mv_id, Specific.density FROM General, "
      u"Specific, Material, StockType, Block, MaterialDb WHERE Material.specific_id = Specific.id AND "
      u"Specific.general_id = General.id AND General.material_db_id = MaterialDb.id AND Block.id_material = "
      u"Material.id AND Block.id_stock_type = StockType.id ";
  // The trailing space of the text above matters: with both filters 0 the appended part begins
  // directly with ORDER BY and would otherwise run into the last column name.
  sql += StockFilters(classId, specificId, u"Block");
  return std::make_unique<TemplateReader<mvmBlockFullInfo, BlockLikeMap<mvmBlockFullInfo>>>(m_frame.Working(),
                                                                                                    sql.GetString());
}

// Must keep the column order of GetBlocks, because both results are read through BlockLikeMap.
mvmReader<mvmCylinderFullInfo> MachiningTemplate::GetCylinders(int32_t classId, int32_t specificId) {
  CString sql =
      u"SELECT General.id, Specific.id, Cylinder.id_material, StockType.id, StockType.stock_type, Cylinder.cost, "
      u"MaterialDb.name,  General.name, Specific.name, Material.name, Specific.mv_id, Specific.density FROM General, "
      u"Specific, Material, StockType, Cylinder, MaterialDb WHERE Material.specific_id = Specific.id AND "
      u"Specific.general_id = General.id AND General.material_db_id = MaterialDb.id AND Cylinder.id_material = "
      u"Material.id AND Cylinder.id_stock_type = StockType.id ";
  sql += StockFilters(classId, specificId, u"Cylinder");
  return std::make_unique<TemplateReader<mvmCylinderFullInfo, BlockLikeMap<mvmCylinderFullInfo>>>(
      m_frame.Working(), sql.GetString());
}

// Two thickness columns stand before the cost, in the order PlateMap expects. The join to
// Thickness supplies the value, since Plate stores only its id.
mvmReader<mvmPlateFullInfo> MachiningTemplate::GetPlates(int32_t classId, int32_t specificId) {
  CString sql =
      u"SELECT General.id, Specific.id, Plate.id_material, StockType.id,StockType.stock_type, Plate.id_thickness, "
      u"Thickness.value, Plate.cost, MaterialDb.name,  General.name, Specific.name, Material.name, Specific.mv_id, "
      u"Specific.density FROM General, Specific, Material, StockType, Plate, Thickness, MaterialDb  WHERE "
      u"Material.specific_id = Specific.id AND Specific.general_id = General.id AND General.material_db_id = "
      u"MaterialDb.id AND Plate.id_material = Material.id AND Plate.id_stock_type = StockType.id AND Plate.id_thickness "
      u"= Thickness.id ";
  sql += StockFilters(classId, specificId, u"Plate");
  return std::make_unique<TemplateReader<mvmPlateFullInfo, PlateMap>>(m_frame.Working(), sql.GetString());
}

mvmIdNameReader MachiningTemplate::GetBlockMaterialClasses() {
  // A cost page asks it again for the entry row of every row it commits: the statement is kept.
  static const CString sql = ClassesOfStock(u"Block");
  return std::make_unique<KeptStatementReader<std::pair<int32_t, CString>>>(LendKept(sql));
}

// The table name is part of the SQL, so each stock form holds its own static text, built on the
// first call and reused afterwards.
mvmIdNameReader MachiningTemplate::GetPlateMaterialClasses() {
  static const CString sql = ClassesOfStock(u"Plate");
  return std::make_unique<KeptStatementReader<std::pair<int32_t, CString>>>(LendKept(sql));
}

mvmIdNameReader MachiningTemplate::GetCylinderMaterialClasses() {
  static const CString sql = ClassesOfStock(u"Cylinder");
  return std::make_unique<KeptStatementReader<std::pair<int32_t, CString>>>(LendKept(sql));
}

mvmIdNameReader MachiningTemplate::GetBlockMaterialsOfClass(int32_t classId) {
  // The milling and drilling pages ask it again for every row they check and commit: the statement is kept.
  static const CString sql = MaterialsOfStockClass(u"Block");
  std::shared_ptr<KeptStatement> kept = LendKept(sql);
  if (kept->query.BindInt("@general_id", classId) != SQLITE_OK) {
    // No reader holds the lent statement yet, so it has to be reset and marked as returned by hand
    // before the exception leaves; otherwise it would stay flagged as lent.
    kept->query.Reset();
    kept->lent = false;
    ThrowTemplateError("cannot list the stock materials of a class", m_frame.GetTemplatePath());
  }
  return std::make_unique<KeptStatementReader<std::pair<int32_t, CString>>>(kept);
}

mvmIdNameReader MachiningTemplate::GetPlateMaterialsOfClass(int32_t classId) {
  return MaterialsOfStockClassReader(m_frame, u"Plate", classId);
}

mvmIdNameReader MachiningTemplate::GetCylinderMaterialsOfClass(int32_t classId) {
  return MaterialsOfStockClassReader(m_frame, u"Cylinder", classId);
}

// Without DISTINCT there is one row per plate: a material with plates in three thicknesses is
// listed three times. The literal 2 is the same code as kPlateCode.
mvmIdNameReader MachiningTemplate::GetPlateStockMaterials() {
  return m_frame.MakeReader<std::pair<int32_t, CString>>(
      u"SELECT Material.id, Material.name FROM Plate JOIN StockType ON StockType.id = Plate.id_stock_type JOIN "
      u"Material ON Material.id = Plate.id_material WHERE StockType.stock_type = 2;");
}

// --- tests: false on any failure ---

bool MachiningTemplate::BlockExists(const mvmStockKey& key) {
  // EXISTS always yields one row holding 0 or 1, so "not there" is a value to read and not an
  // empty result.
  return StockKeyExists(
      u"SELECT EXISTS( SELECT 1 FROM Block WHERE Block.id_material = @id_material AND Block.id_stock_type "
      u"= @id_stock_type);", key);
}

bool MachiningTemplate::CylinderExists(const mvmStockKey& key) {
  return StockKeyExists(
      u"SELECT EXISTS( SELECT 1 FROM Cylinder WHERE Cylinder.id_material = @id_material AND "
      u"Cylinder.id_stock_type = @id_stock_type);", key);
}

// The key's order is material, stock type, thickness, as the braced keys in SetPlate rely on. A
// failed prepare answers false here, which SetPlate treats like a missing plate.
bool MachiningTemplate::PlateExists(const mvmPlateKey& key) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(),
                    u"SELECT EXISTS( SELECT 1 FROM Plate WHERE Plate.id_material = @id_material AND Plate.id_stock_type "
                    u"= @id_stock_type AND Plate.id_thickness = @id_thickness);") != SQLITE_OK) {
    return false;
  }
  query.BindInt("@id_material", key.id_material);
  query.BindInt("@id_stock_type", key.id_stock_type);
  query.BindInt("@id_thickness", key.id_thickness);
  return StepExists(query);
}

// Asks by material alone, so a block of any stock type counts; BlockExists is the test for one
// exact key.
bool MachiningTemplate::MaterialHasBlocks(int32_t materialId) {
  return MaterialHasRowsIn(m_frame.Working(), u"Block", materialId);
}

bool MachiningTemplate::MaterialHasPlates(int32_t materialId) {
  return MaterialHasRowsIn(m_frame.Working(), u"Plate", materialId);
}

bool MachiningTemplate::MaterialHasCylinders(int32_t materialId) {
  return MaterialHasRowsIn(m_frame.Working(), u"Cylinder", materialId);
}

// Each stock table is asked on its own: a join over all of them would answer false whenever one
// table is empty.
bool MachiningTemplate::MaterialHasStock(int32_t materialId) {
  // Id 0 names no particular material and is answered with true, without a query.
  if (materialId == 0) return true;
  return StockTest(m_frame.Working(),
                   u"SELECT EXISTS(SELECT 1 FROM Block WHERE Block.id_material = @material_id) OR EXISTS(SELECT 1 FROM "
                   u"Plate WHERE Plate.id_material = @material_id) OR EXISTS(SELECT 1 FROM Cylinder WHERE "
                   u"Cylinder.id_material = @material_id);",
                   "@material_id", materialId);
}

// Follows the class to its library materials, from there to their materials, and accepts the first
// one with a block or plate row. Cylinders do not count: a class stocked only as cylinders gives
// false. Class 0 is answered with true, like material 0 in MaterialHasStock.
bool MachiningTemplate::MaterialClassHasBlockOrPlate(int32_t classId) {
  if (classId == 0) return true;
  return StockTest(m_frame.Working(),
                   u"SELECT EXISTS(SELECT 1 FROM Material JOIN Specific ON Specific.id = Material.specific_id WHERE "
                   u"Specific.general_id = @id AND (EXISTS(SELECT 1 FROM Block WHERE Block.id_material = Material.id) "
                   u"OR EXISTS(SELECT 1 FROM Plate WHERE Plate.id_material = Material.id)));",
                   "@id", classId);
}

}  // namespace Weldment
