// Bars (structural stock) of the machining template: rows priced per length or per stock length for a
// library material, their standards, shapes and sizes, and the stock-length lookups.
#include "machining/MachiningTemplate.h"

#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

namespace {

// Columns of the GetBars statement; 3 and 6 are not read.
struct BarMap {
  // The positions follow the nineteen columns selected by GetBars, numbered from 0. GetBarMaterial
  // selects in a different order and fills its record by hand, so a change to one does not carry
  // over to the other.
  static void Fill(const MvcSQLite::Query& q, mvmBarFullInfo& v) {
    v.general_id = q.GetInt(0);
    v.specific_id = q.GetInt(1);
    // The bar's id is the library material id and not a number of its own, so all bars of one
    // material share it. A single bar is told apart by standard, shape, size, structural stock
    // type and length, as in mvmBarKey.
    v.id = q.GetInt(2);
    v.bar_material_id = q.GetInt(2);
    v.stock_type = q.GetInt(4);
    v.structural_stock_type_id = q.GetInt(5);
    v.name = q.GetText(7);
    v.size = q.GetText(8);
    v.shape = q.GetText(9);
    v.standard = q.GetText(10);
    // This is the value stored in the bar row, which the join makes equal to the id in column 5.
    v.structural_stock_type = q.GetInt(11);
    v.unitlength = q.GetDouble(12);
    v.cost = q.GetDouble(13);
    v.material_db_name = q.GetText(14);
    v.general_name = q.GetText(15);
    v.specific_name = q.GetText(16);
    v.mv_id = q.GetInt(17);
    v.density = q.GetDouble(18);
  }
};

// The three one-column maps below serve the DISTINCT lists, where the selected text is the whole
// record.
struct StandardMap {
  static void Fill(const MvcSQLite::Query& q, mvmStructuralStandardInfo& v) { v.standard = q.GetText(0); }
};

struct ShapeMap {
  static void Fill(const MvcSQLite::Query& q, mvmStructuralProfileInfo& v) { v.shape = q.GetText(0); }
};

struct SizeMap {
  static void Fill(const MvcSQLite::Query& q, mvmStructuralSizeInfo& v) { v.size = q.GetText(0); }
};

// The positions follow the select in GetBarStockMaterials. Columns 0 and 1 are equal in each row,
// since the join is on exactly these two ids.
struct BarStockMaterialMap {
  static void Fill(const MvcSQLite::Query& q, mvmStructuralStockMaterialInfo& v) {
    v.specific_id = q.GetInt(0);
    v.id_material = q.GetInt(1);
    v.id_stock_type = q.GetInt(2);
    v.standard = q.GetText(3);
    v.shape = q.GetText(4);
    v.size = q.GetText(5);
    v.structural_stock_type = q.GetInt(6);
    v.unitlength = q.GetDouble(7);
    v.cost = q.GetDouble(8);
  }
};

// As with the additive readers, the map named by the caller has to fit the columns of the
// statement.
template <class T, class Map>
std::unique_ptr<TemplateReader<T, Map>> MakeBarReader(sqlite3* db, const CString& sql) {
  return std::make_unique<TemplateReader<T, Map>>(db, sql.GetString());
}

// Names reach the lists as bound values, never inside the statement text, so any character in them
// (quotes included) is only ever compared.
void BindOrThrow(int rc, const CString& path) {
  // A parameter left unbound is NULL in SQLite, and a comparison with NULL is never true. Without
  // this check a failed bind would look like an empty list.
  if (rc != SQLITE_OK) ThrowTemplateError("a bar list could not be bound", path);
}

// The new values of a bar write (AddBar, UpdateBar).
void BindNewBar(MvcSQLite::Statement& write, const mvmBarFullInfo& bar, const mvmMaterialFullInfo& material) {
  // The id and the custom name come from the material returned by BarMaterial, the rest from the
  // bar, so the row is keyed by the library material as resolved and not by what the caller passed
  // in.
  write.BindInt("@id_material", material.specific_id);
  write.BindText("@custom_material", material.name);
  write.BindInt("@id_stock_type", bar.stock_type);
  write.BindText("@standard", bar.standard);
  write.BindText("@shape", bar.shape);
  write.BindText("@size", bar.size);
  write.BindInt("@structural_stock_type", bar.structural_stock_type);
  write.BindDouble("@unitlength", bar.unitlength);
  write.BindDouble("@cost", bar.cost);
}

// The nine values go in by table order because no columns are named. UpdateBar uses this statement
// too when there is no old row, so both paths share the parameter names bound by BindNewBar.
constexpr const char16_t* kInsertBar =
    u"INSERT INTO Bar VALUES( @id_material, @custom_material, @id_stock_type, @standard, @shape, @size, "
    u"@structural_stock_type, @unitlength, @cost );";

}  // namespace

// The bar's library material: imported unless the record already names one that has bars.
static mvmMaterialFullInfo BarMaterial(MachiningTemplate& tmpl, mvmBarFullInfo& bar, int32_t oldMaterialId) {
  // Copies just the material part of the bar. SetMaterial works on this copy, which is why the ids
  // have to be carried back to the bar afterwards.
  mvmMaterialFullInfo material = bar;
  const int32_t specificId = tmpl.GetSpecificId(material);
  // Both conditions must hold to skip the import. If the lookup gives 12 and the bar also says 12
  // and material 12 has bars, it is used as it is; if the bar still says 0, SetMaterial runs even
  // though 12 has bars.
  if (!(tmpl.MaterialOfTypeExists(specificId, 3) && specificId == bar.specific_id)) {
    tmpl.SetMaterial(material, oldMaterialId, 3);
    // The caller's record gets the resolved ids, so that later calls with the same bar find the
    // row just written.
    bar.bar_material_id = material.id;
    bar.specific_id = material.specific_id;
  }
  return material;
}

// The material has to be settled before the insert, since its id is the first value of the new
// row.
void MachiningTemplate::AddBar(mvmBarFullInfo& bar) {
  const mvmMaterialFullInfo material = BarMaterial(*this, bar, 0);
  MvcSQLite::Statement insert;
  Prepare(insert, kInsertBar, true);
  BindNewBar(insert, bar, material);
  StepWrite(insert);
}

void MachiningTemplate::UpdateBar(const mvmBarFullInfo& oldBar, mvmBarFullInfo& newBar) {
  // The old bar's id is its library material id, which tells SetMaterial what is being replaced.
  const mvmMaterialFullInfo material = BarMaterial(*this, newBar, oldBar.id);
  bool exists = false;
  // An old material id of 0 means the old bar was never stored, so the lookup is skipped and the
  // new bar is inserted.
  if (oldBar.specific_id != 0) {
    mvmBarKey key;
    key.id_material = oldBar.specific_id;
    key.structural_stock_type = oldBar.structural_stock_type;
    key.standard = oldBar.standard;
    key.shape = oldBar.shape;
    key.size = oldBar.size;
    key.unitlength = oldBar.unitlength;
    exists = BarExists(key);
  }
  MvcSQLite::Statement write;
  if (exists) {
    // The same columns appear as new values and as conditions, so the old ones have their own
    // @old_ names. Changing a length from 3000 to 6000 binds 6000 as @unitlength and 3000 as
    // @old_unitlength.
    Prepare(write,
            u"UPDATE Bar SET id_material = @id_material, custom_material = @custom_material, id_stock_type = "
            u"@id_stock_type, standard = @standard, shape = @shape, size = @size, structural_stock_type= "
            u"@structural_stock_type, unitlength= @unitlength, cost = @cost WHERE id_material = @old_id_material AND "
            u"id_stock_type = @old_id_stock_type AND structural_stock_type = @old_structural_stock_type AND standard = "
            u"@old_standard AND shape = @old_shape AND size = @old_size AND unitlength = @old_unitlength;",
            true);
    write.BindInt("@old_id_material", oldBar.specific_id);
    write.BindInt("@old_id_stock_type", oldBar.stock_type);
    write.BindInt("@old_structural_stock_type", oldBar.structural_stock_type);
    // The length is matched for equality, so the old bar must carry the number exactly as it was
    // read; a value rounded for display would not find its row.
    write.BindDouble("@old_unitlength", oldBar.unitlength);
    write.BindText("@old_standard", oldBar.standard);
    write.BindText("@old_shape", oldBar.shape);
    write.BindText("@old_size", oldBar.size);
  } else {
    Prepare(write, kInsertBar, true);
  }
  BindNewBar(write, newBar, material);
  StepWrite(write);
}

// Removes the whole group of bars that share a library material and stock type, whatever their
// standard, shape, size or length.
void MachiningTemplate::DeleteBars(const mvmStockKey& key) {
  DeleteOfStockKey(u"DELETE FROM Bar WHERE id_material = @id_material AND id_stock_type = @id_stock_type;", key);
}

void MachiningTemplate::DeleteBar(const mvmBarKey& key) {
  MvcSQLite::Statement remove;
  // The stock type is fixed in the text, so the key doesn't supply one. All other parts must
  // match, including the exact length, and a key that matches nothing deletes nothing.
  Prepare(remove,
          u"DELETE FROM Bar WHERE id_material = @id_material AND id_stock_type = 4 AND standard = @standard AND shape = "
          u"@shape AND size = @size AND structural_stock_type= @structural_stock_type AND unitlength= @unitlength;",
          true);
  remove.BindInt("@id_material", key.id_material);
  remove.BindText("@standard", key.standard);
  remove.BindText("@shape", key.shape);
  remove.BindText("@size", key.size);
  remove.BindInt("@structural_stock_type", key.structural_stock_type);
  remove.BindDouble("@unitlength", key.unitlength);
  StepWrite(remove);
}

// An id of 0 or an empty text switches that filter off, so the same call serves the full list and
// any narrowing of it. The joins are inner ones: a bar whose material, class, stock type or
// structural stock type row is missing does not appear.
mvmReader<mvmBarFullInfo> MachiningTemplate::GetBars(int32_t classId, int32_t specificId, const CString& standard,
                                                     const CString& shape, const CString& size,
                                                     const CString& unitLength, int32_t structuralStockType) {
  CString sql =
      u"SELECT General.id, Specific.id, Bar.id_material, StockType.id, StockType.stock_type, StructuralStockType.id, "
      u"StructuralStockType.stock_type, Bar.custom_material, Bar.size, Bar.shape, Bar.standard, "
      u"Bar.structural_stock_type, Bar.unitlength, Bar.cost, MaterialDb.name, General.name, Specific.name, "
      u"Specific.mv_id, Specific.density FROM  General, Specific, StockType, Bar, MaterialDb, StructuralStockType "
      u"WHERE Bar.id_material = Specific.id AND Specific.general_id = General.id AND General.material_db_id = "
      u"MaterialDb.id AND Bar.id_stock_type = StockType.id AND Bar.structural_stock_type = StructuralStockType.id ";
  // Numbers can be formatted straight into the statement because they can't contain quotes. Each
  // piece starts with a space so that it stays apart from the text before it.
  if (classId != 0) sql += MvcSQLite::FormatStatement(u" AND General.id = %I32i ", classId);
  if (specificId != 0) sql += MvcSQLite::FormatStatement(u" AND Specific.id = %I32i ", specificId);
  if (!standard.IsEmpty()) sql += u" AND Bar.standard = @standard ";
  if (!shape.IsEmpty()) sql += u" AND Bar.shape = @shape ";
  if (!size.IsEmpty()) sql += u" AND Bar.size = @size ";
  // A text bound against the REAL column is compared as a number, as the quoted text would be.
  if (!unitLength.IsEmpty()) sql += u" AND Bar.unitlength = @unitlength ";
  if (structuralStockType != 0) {
    sql += MvcSQLite::FormatStatement(u" AND Bar.structural_stock_type = %I32i ", structuralStockType);
  }
  sql += u"ORDER BY Bar.rowid";
  auto reader = MakeBarReader<mvmBarFullInfo, BarMap>(m_frame.Working(), sql);
  MvcSQLite::Query& q = reader->GetQuery();
  const CString path = m_frame.GetTemplatePath();
  // Binding has to wait until the reader exists, because the reader holds the query. The tests are
  // the same as above, so only placeholders that were added get a value.
  if (!standard.IsEmpty()) BindOrThrow(q.BindText("@standard", standard), path);
  if (!shape.IsEmpty()) BindOrThrow(q.BindText("@shape", shape), path);
  if (!size.IsEmpty()) BindOrThrow(q.BindText("@size", size), path);
  if (!unitLength.IsEmpty()) BindOrThrow(q.BindText("@unitlength", unitLength), path);
  return reader;
}

// Finds a material that has bars by its class and library name. Size, shape, standard and length
// are not filled in, and with several bars the custom name and cost come from whichever row SQLite
// gives first, as no order is asked for.
std::unique_ptr<mvmBarFullInfo> MachiningTemplate::GetBarMaterial(const CString& className,
                                                                  const CString& specificName) {
  MvcSQLite::Query query;
  Prepare(query,
          u"SELECT General.id, General.name, Specific.id, Specific.name, Specific.mv_id, Specific.density, "
          u"MaterialDb.name, Bar.id_material, Bar.custom_material, Bar.cost FROM General, Specific, Bar, MaterialDb "
          u"WHERE Specific.general_id = General.id AND General.material_db_id = MaterialDb.id AND Bar.id_material = "
          u"Specific.id AND General.name = @general_name AND Specific.name = @specific_name; ");
  query.BindText("@general_name", className);
  query.BindText("@specific_name", specificName);
  // Anything but a row gives null, so a failed step can't be told from a material without bars.
  if (query.Step() != SQLITE_ROW) return nullptr;
  auto bar = std::make_unique<mvmBarFullInfo>();
  bar->general_id = query.GetInt(0);
  bar->general_name = query.GetText(1);
  bar->specific_id = query.GetInt(2);
  bar->specific_name = query.GetText(3);
  bar->mv_id = query.GetInt(4);
  bar->density = query.GetDouble(5);
  bar->material_db_name = query.GetText(6);
  bar->id = query.GetInt(7);
  bar->bar_material_id = query.GetInt(7);
  bar->name = query.GetText(8);
  bar->cost = query.GetDouble(9);
  return bar;
}

// First of three lists that narrow a choice: standards of a material, then shapes, then sizes.
// DISTINCT matters because a standard with ten sizes has at least ten rows. Unlike in GetBars, an
// id of 0 is compared as a value and does not mean all materials.
mvmReader<mvmStructuralStandardInfo> MachiningTemplate::GetBarStandards(int32_t specificId) {
  CString sql = u"SELECT DISTINCT Bar.standard FROM Bar JOIN Specific ON Specific.id = Bar.id_material ";
  sql += MvcSQLite::FormatStatement(u"WHERE Bar.id_material = %I32i ", specificId);
  sql += u";";
  return MakeBarReader<mvmStructuralStandardInfo, StandardMap>(m_frame.Working(), sql);
}

mvmReader<mvmStructuralProfileInfo> MachiningTemplate::GetBarShapes(int32_t specificId, const CString& standard) {
  CString sql = u"SELECT DISTINCT Bar.shape FROM Bar JOIN Specific ON Specific.id = Bar.id_material ";
  sql += MvcSQLite::FormatStatement(u"WHERE Bar.id_material = %I32i ", specificId);
  // Without a standard the shapes of all standards of the material are listed.
  if (!standard.IsEmpty()) sql += u" AND Bar.standard = @standard ";
  sql += u";";
  auto reader = MakeBarReader<mvmStructuralProfileInfo, ShapeMap>(m_frame.Working(), sql);
  if (!standard.IsEmpty()) BindOrThrow(reader->GetQuery().BindText("@standard", standard), m_frame.GetTemplatePath());
  return reader;
}

// The standard and the shape filter independently, so either can be empty on its own. The material
// filter always applies.
mvmReader<mvmStructuralSizeInfo> MachiningTemplate::GetBarSizes(int32_t specificId, const CString& standard,
                                                                const CString& shape) {
  CString sql = u"SELECT DISTINCT Bar.size FROM Bar JOIN Specific ON Specific.id = Bar.id_material ";
  sql += MvcSQLite::FormatStatement(u"WHERE Bar.id_material = %I32i ", specificId);
  if (!standard.IsEmpty()) sql += u" AND Bar.standard = @standard ";
  if (!shape.IsEmpty()) sql += u" AND Bar.shape = @shape ";
  sql += u";";
  auto reader = MakeBarReader<mvmStructuralSizeInfo, SizeMap>(m_frame.Working(), sql);
  const CString path = m_frame.GetTemplatePath();
  if (!standard.IsEmpty()) BindOrThrow(reader->GetQuery().BindText("@standard", standard), path);
  if (!shape.IsEmpty()) BindOrThrow(reader->GetQuery().BindText("@shape", shape), path);
  return reader;
}

// Standard, shape and size are always compared here, so an empty text matches only bars where that
// column is empty. Only the structural stock type can be left out, by passing 0.
mvmReader<mvmStructuralStockMaterialInfo> MachiningTemplate::GetBarStockMaterials(int32_t specificId,
                                                                                  const CString& standard,
                                                                                  const CString& shape,
                                                                                  const CString& size,
                                                                                  int32_t structuralStockType) {
  CString sql =
      u"SELECT Specific.id, Bar.id_material, Bar.id_stock_type, Bar.standard, Bar.shape, Bar.size, "
      u"Bar.structural_stock_type, Bar.unitlength, Bar.cost FROM Bar JOIN Specific ON Specific.id = Bar.id_material "
      u"WHERE Bar.standard = @standard AND Bar.shape = @shape AND Bar.size = @size AND Bar.id_material = @id_material ";
  if (structuralStockType != 0) sql += u" AND Bar.structural_stock_type = @structural_stock_type";
  // Type 2 is the one StockLength searches, where the rows differ by length; they are listed from
  // the shortest to the longest. The other types get no set order.
  if (structuralStockType == 2) sql += u" ORDER BY Bar.unitlength";
  sql += u";";
  auto reader = MakeBarReader<mvmStructuralStockMaterialInfo, BarStockMaterialMap>(m_frame.Working(), sql);
  MvcSQLite::Query& q = reader->GetQuery();
  q.BindText("@standard", standard);
  q.BindText("@shape", shape);
  q.BindText("@size", size);
  q.BindInt("@id_material", specificId);
  if (structuralStockType != 0) q.BindInt("@structural_stock_type", structuralStockType);
  return reader;
}

mvmIdNameReader MachiningTemplate::GetBarMaterialClasses() {
  // The CASE sorts the classes by their material database: database 1 first, database 2 last, all
  // others between them. A class with many bars is listed once.
  return m_frame.MakeReader<std::pair<int32_t, CString>>(
      u"SELECT DISTINCT General.id, General.name FROM MaterialDb, General, Specific, StockType, Bar WHERE "
      u"Bar.id_material = Specific.id AND Specific.general_id = General.id AND General.material_db_id = MaterialDb.id "
      u"AND Bar.id_stock_type = StockType.id ORDER BY CASE MaterialDb.id WHEN 1 THEN 1 WHEN 2 THEN 3 ELSE 2 END;");
}

// --- stock lengths ---

namespace {

// Common part of the two length lookups. The tail supplies the extra condition, order and limit,
// and only the first row is read, so the tail's ORDER BY decides the answer. The template is used
// just for the path in error messages.
double StockLength(MachiningTemplate& tmpl, sqlite3* db, int32_t specificId, const CString& standard,
                   const CString& shape, const CString& size, const CString& tail, double none) {
  CString sql =
      u"SELECT DISTINCT Bar.unitlength FROM Bar JOIN Specific ON Specific.id = Bar.id_material WHERE Bar.standard = "
      u"@standard AND Bar.shape = @shape AND Bar.size = @size AND Specific.id = @id_material  AND "
      u"Bar.structural_stock_type = 2 ";
  sql += tail;
  MvcSQLite::Query query;
  if (query.Prepare(db, sql.GetString()) != SQLITE_OK) {
    ThrowTemplateError("a stock-length lookup could not be prepared", tmpl.GetTemplatePath());
  }
  query.BindText("@standard", standard);
  query.BindText("@shape", shape);
  query.BindText("@size", size);
  query.BindInt("@id_material", specificId);
  const int rc = query.Step();
  if (rc == SQLITE_ROW) return query.GetDouble(0);
  // Errors are thrown rather than returned as none, so the caller can rely on that value meaning
  // that no length matched.
  if (rc != SQLITE_DONE) ThrowTemplateError("a stock-length lookup failed", tmpl.GetTemplatePath());
  return none;
}

}  // namespace

// Gives the shortest stock length strictly above the wanted one. With 3000, 6000 and 12000 in
// stock, 4000 gives 6000, and 12000 gives 0.0 because nothing is longer.
double MachiningTemplate::GetNextBarUnitLength(int32_t specificId, const CString& standard, const CString& shape,
                                               const CString& size, double length) {
  return StockLength(*this, m_frame.Working(), specificId, standard, shape, size,
                     MvcSQLite::FormatStatement(u" AND Bar.unitlength > %f ORDER BY Bar.unitlength LIMIT 1", length),
                     0.0);
}

double MachiningTemplate::GetNearestBarUnitLength(int32_t specificId, const CString& standard, const CString& shape,
                                                  const CString& size, double length) {
  MachiningTemplateInterface& self = *this;
  const double next = self.GetNextBarUnitLength(specificId, standard, shape, size, length);
  // A longer length wins whenever there is one, even if a shorter one is closer, since a piece
  // can't be cut from stock that is too short.
  if (next > 0) return next;
  // Reached only when no longer length exists. With 3000 and 6000 in stock, 7000 is 4000 and 1000
  // away from them, so 6000 is returned. If the bar has no stock lengths at all, the 0 in next is
  // passed through as the result.
  return StockLength(*this, m_frame.Working(), specificId, standard, shape, size,
                     MvcSQLite::FormatStatement(u" ORDER BY ABS(Bar.unitlength - %f) LIMIT 1", length), next);
}

// --- tests: false on any failure ---

bool MachiningTemplate::BarExists(const mvmBarKey& key) {
  // The parameter names don't all follow the columns: @id_stock_type is compared with
  // structural_stock_type, and @Shape has a capital that the bind call must repeat, as SQLite
  // parameter names are case-sensitive.
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(),
                    u"SELECT EXISTS( SELECT 1 FROM Bar WHERE Bar.id_material = @id_material AND Bar.standard = "
                    u"@standard AND  Bar.shape = @Shape AND Bar.size = @size  AND Bar.structural_stock_type = "
                    u"@id_stock_type AND Bar.unitlength = @unitlength );") != SQLITE_OK) {
    return false;
  }
  query.BindInt("@id_material", key.id_material);
  query.BindText("@standard", key.standard);
  query.BindText("@Shape", key.shape);
  query.BindText("@size", key.size);
  query.BindInt("@id_stock_type", key.structural_stock_type);
  query.BindDouble("@unitlength", key.unitlength);
  return StepExists(query);
}

// Of the key only the first element, the library material, and the third, the structural stock
// type, are compared; the middle one has no effect on the answer.
bool MachiningTemplate::BarOfStructuralStockTypeExists(const std::tuple<int32_t, int32_t, int32_t>& key) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(),
                    u"SELECT EXISTS( SELECT 1 FROM Bar WHERE Bar.id_material = @id_material AND "
                    u"Bar.structural_stock_type = @structural_stock_type);") != SQLITE_OK) {
    return false;
  }
  query.BindInt("@id_material", std::get<0>(key));
  query.BindInt("@structural_stock_type", std::get<2>(key));
  return StepExists(query);
}

// Looks at the Bar table alone, with no join and no stock type, so a single bar row of any kind is
// enough.
bool MachiningTemplate::MaterialHasBars(int32_t specificId) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(), u"SELECT EXISTS(SELECT 1 FROM Bar WHERE Bar.id_material = @id_material);") !=
      SQLITE_OK) {
    return false;
  }
  query.BindInt("@id_material", specificId);
  return StepExists(query);
}

}  // namespace Weldment
