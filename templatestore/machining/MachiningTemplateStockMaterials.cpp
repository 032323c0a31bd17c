// Priced stock choices of the machining template: a material in one stock form (block, plate, cylinder
// or bar) with its cost, found by ids or by names across the stock tables.
#include "machining/MachiningTemplate.h"

#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "machining/MachiningRowMapping.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

namespace {

// GetStockMaterials: column 5 (the thickness id) and 11 (a constant) give no field.
struct StockMaterialListMap {
  // Fields are read by position, so the column order here and in both halves of the
  // GetStockMaterials query must change together. Cost sits at 6 because the thickness id takes 5,
  // and mv_id at 12 because the constant takes 11.
  static void Fill(const MvcSQLite::Query& q, mvmStockMaterialFullInfo& v) {
    v.stock_material_id = static_cast<int32_t>(q.GetInt64(0));
    v.general_id = static_cast<int32_t>(q.GetInt64(1));
    v.material_id = static_cast<int32_t>(q.GetInt64(2));
    v.stock_type = q.GetInt(3);
    v.thickness = q.GetDouble(4);
    v.cost = q.GetDouble(6);
    v.material_db_name = q.GetText(7);
    v.general_name = q.GetText(8);
    v.specific_name = q.GetText(9);
    v.material_name = q.GetText(10);
    v.mv_id = static_cast<int32_t>(q.GetInt64(12));
    v.density = q.GetDouble(13);
  }
};

// The lookups by names select six columns; the names stay empty, mv_id and density 0.
struct StockMaterialByNamesMap {
  // This goes with the column order built by StockByNames. Cost is column 5 here, not 6 as in the
  // list map, because no thickness id is selected, so the two maps can't be swapped between the
  // queries.
  static void Fill(const MvcSQLite::Query& q, mvmStockMaterialFullInfo& v) {
    v.stock_material_id = static_cast<int32_t>(q.GetInt64(0));
    v.general_id = static_cast<int32_t>(q.GetInt64(1));
    v.material_id = static_cast<int32_t>(q.GetInt64(2));
    v.stock_type = q.GetInt(3);
    v.thickness = q.GetDouble(4);
    v.cost = q.GetDouble(5);
    v.mv_id = 0;
    v.density = 0.0;
  }
};

// Steps the query once and copies that row into an object of its own, so the result outlives the
// statement. The query must be prepared and fully bound beforehand. The statement is left standing
// on its row, so a caller that keeps it for reuse has to reset it.
std::unique_ptr<mvmStockMaterialInfo> FirstStockMaterial(MvcSQLite::Query& query) {
  // Any step result other than a row gives null, so a caller can't tell an empty result from a
  // failed step.
  if (query.Step() != SQLITE_ROW) return nullptr;
  auto stock = std::make_unique<mvmStockMaterialInfo>();
  RowMapping<mvmStockMaterialInfo>::Fill(query, *stock);
  return stock;
}

// One part of the lookups by names per stock form; each filtered by the class name and, when asked,
// the material name.
CString StockByNames(bool withMaterialName) {
  // The filter goes into all three parts, so the same parameter name appears three times. SQLite
  // gives equal names one parameter, and a single bind fills them all. @material_name exists only
  // in the longer filter and must be bound only then.
  const CString filter = withMaterialName ? CString(u"WHERE General.name = @general_name AND Material.name = @material_name")
                                          : CString(u"WHERE General.name = @general_name");
  // The joins climb from the material through its specific row to the general row that the filter
  // names. The trailing space matters, as the filter starting with WHERE is appended directly.
  const CString joins =
      u"JOIN Specific ON Specific.id = Material.specific_id JOIN General ON General.id = Specific.general_id JOIN "
      u"MaterialDb ON General.material_db_id = MaterialDb.id ";
  // Each part of the UNION must yield the same six columns in the same order, since they are read
  // by position. Blocks have no thickness and select a constant 0 to keep the places aligned.
  CString sql =
      u"SELECT 0 as id_stock_material, General.id, Material.id, StockType.stock_type, 0 as thickness, Block.cost as "
      u"cost FROM Block JOIN StockType ON StockType.id = Block.id_stock_type JOIN Material ON Material.id = "
      u"Block.id_material ";
  sql += joins;
  sql += filter;
  // A plate takes its thickness from the Thickness table, so one material with plates in three
  // thicknesses gives three rows where its block gives one.
  sql += u" UNION SELECT 0 as id_stock_material, General.id, Material.id, StockType.stock_type, Thickness.value as "
         u"thickness, Plate.cost as cost FROM Plate JOIN StockType ON StockType.id = Plate.id_stock_type JOIN Thickness "
         u"ON Thickness.id = Plate.id_thickness JOIN Material ON Material.id = Plate.id_material ";
  sql += joins;
  sql += filter;
  // Cylinders close the union, with thickness 0 as for blocks. Bars are not searched by these
  // lookups.
  sql += u" UNION SELECT 0 as id_stock_material, General.id, Material.id, StockType.stock_type, 0 as thickness, "
         u"Cylinder.cost as cost FROM Cylinder JOIN StockType ON StockType.id = Cylinder.id_stock_type JOIN Material ON "
         u"Material.id = Cylinder.id_material ";
  sql += joins;
  sql += filter;
  sql += u";";
  return sql;
}

// Shared start of both bar queries, left without a semicolon so that GetBarStockMaterial can end
// it or add one more condition. Bar.id_material is matched against Specific.id, so the id bound
// and the id returned in the second column belong to the Specific table, not to Material.
constexpr const char16_t* kBarOfNames =
    u"SELECT 0 as stock_material_id, Specific.id, Bar.id_stock_type, 0 as thickness, Bar.cost FROM Bar JOIN "
    u"Specific ON Specific.id = Bar.id_material JOIN StockType ON StockType.id = 4 WHERE Bar.id_stock_type = 4 AND "
    u"Specific.id = @id_material AND Bar.standard = @standard AND Bar.shape = @shape AND Bar.size = @size AND "
    u"Bar.structural_stock_type = @structural_stock_type";

}  // namespace

// Lists block and plate stock only; cylinders and bars are left out. The inner joins drop
// materials that have no stock row, and a material with one block and two plate thicknesses
// appears three times. The caller owns the reader and draws the rows from it.
mvmReader<mvmStockMaterialFullInfo> MachiningTemplate::GetStockMaterials() {
  // UNION removes rows that are equal in every column. The thickness id, though not stored in a
  // field, therefore keeps two plates apart when their thickness rows hold the same value and the
  // costs agree.
  return std::make_unique<TemplateReader<mvmStockMaterialFullInfo, StockMaterialListMap>>(
      m_frame.Working(),
      u"SELECT NULL, General.id, Material.id, StockType.stock_type, 0, 0, Block.cost, MaterialDb.name,  General.name, "
      u"Specific.name, Material.name , 0, Specific.mv_id, Specific.density FROM General, Specific, Material, "
      u"StockType, Block, MaterialDb WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id "
      u"AND General.material_db_id = MaterialDb.id AND Block.id_material = Material.id AND Block.id_stock_type = "
      u"StockType.id UNION SELECT NULL, General.id, Material.id, StockType.stock_type, Thickness.value, Thickness.id, "
      u"Plate.cost, MaterialDb.name,  General.name, Specific.name, Material.name , 0, Specific.mv_id, "
      u"Specific.density FROM General, Specific, Material, StockType, Plate, Thickness, MaterialDb  WHERE "
      u"Material.specific_id = Specific.id AND Specific.general_id = General.id AND General.material_db_id = "
      u"MaterialDb.id AND Plate.id_material = Material.id AND Plate.id_stock_type = StockType.id AND "
      u"Plate.id_thickness = Thickness.id ");
}

// Matches by names and stock type, not by the ids in the argument. Only types 1 (block) and 2
// (plate) are checked; any other gives false without a query. TRIM is applied to the stored names
// alone, so the caller's names must come without outer spaces: a stored "Steel " matches "Steel",
// but a passed "Steel " matches nothing.
bool MachiningTemplate::StockMaterialExists(const mvmStockMaterialFullInfo& stock) {
  const char16_t* sql = nullptr;
  if (stock.stock_type == 1) {
    sql = u"SELECT EXISTS( SELECT 1 FROM Block JOIN StockType ON StockType.id = Block.id_stock_type JOIN Material ON "
          u"Material.id = Block.id_material JOIN Specific ON Specific.id = Material.specific_id JOIN General ON "
          u"General.id = Specific.general_id WHERE StockType.stock_type = @stock_type AND TRIM(Material.name) = "
          u"@material_name AND TRIM(Specific.name) = @specific_name AND TRIM(General.name) = @general_name);";
  } else if (stock.stock_type == 2) {
    // For plates the thickness is part of the identity and is compared for exact equality, so a
    // rounded value won't find its row.
    sql = u"SELECT EXISTS( SELECT 1 FROM Plate JOIN StockType ON StockType.id = Plate.id_stock_type JOIN Thickness ON "
          u"Thickness.id = Plate.id_thickness JOIN Material ON Material.id = Plate.id_material JOIN Specific ON "
          u"Specific.id = Material.specific_id JOIN General ON General.id = Specific.general_id WHERE "
          u"StockType.stock_type = @stock_type AND Thickness.value = @thickness AND TRIM(Material.name) = "
          u"@material_name AND TRIM(Specific.name) = @specific_name AND TRIM(General.name) = @general_name);";
  } else {
    return false;
  }
  MvcSQLite::Query query;
  // A statement that can't be prepared also reads as "does not exist".
  if (query.Prepare(m_frame.Working(), sql) != SQLITE_OK) return false;
  query.BindInt("@stock_type", stock.stock_type);
  // Only the plate statement contains @thickness, so it is bound only for that type.
  if (stock.stock_type == 2) query.BindDouble("@thickness", stock.thickness);
  query.BindText("@material_name", stock.material_name);
  query.BindText("@specific_name", stock.specific_name);
  query.BindText("@general_name", stock.general_name);
  return StepExists(query);
}

// Finds a bar by its Specific id, standard, shape, size and structural type. unitLength counts
// only when structuralStockType is 2; for other types it is ignored and bars of any length
// qualify.
std::unique_ptr<mvmStockMaterialInfo> MachiningTemplate::GetBarStockMaterial(int32_t specificId,
                                                                             const CString& standard,
                                                                             const CString& shape,
                                                                             const CString& size,
                                                                             int32_t structuralStockType,
                                                                             double unitLength) {
  // The weldment's cost run looks up every member's bar: the statements are kept.
  static const CString anyLength = CString(kBarOfNames) + u";";
  static const CString ofLength = CString(kBarOfNames) + u" AND Bar.unitlength = @unitlength;";
  const CString& sql = structuralStockType == 2 ? ofLength : anyLength;
  // The shared pointer holds the statement for the whole call, so the reference to its query below
  // stays valid until the row has been copied out.
  std::shared_ptr<KeptStatement> kept = LendKept(sql);
  GiveBack back(*kept);
  MvcSQLite::Query& query = kept->query;
  query.BindInt("@id_material", specificId);
  query.BindText("@standard", standard);
  query.BindText("@shape", shape);
  query.BindText("@size", size);
  query.BindInt("@structural_stock_type", structuralStockType);
  if (structuralStockType == 2) query.BindDouble("@unitlength", unitLength);
  return FirstStockMaterial(query);
}

// Takes the id of the thickness row, not the thickness itself, and returns the value read from
// that row. The joins also require the material and thickness rows to exist, otherwise the result
// is null.
std::unique_ptr<mvmStockMaterialInfo> MachiningTemplate::GetPlateStockMaterial(int32_t materialId,
                                                                               int32_t thicknessId) {
  MvcSQLite::Query query;
  Prepare(query,
          u"SELECT 0 as stock_material_id, Plate.id_material, Plate.id_stock_type, Thickness.value, Plate.cost FROM "
          u"Plate JOIN Thickness on Thickness.id = Plate.id_thickness JOIN Material ON Material.id = Plate.id_material "
          u"WHERE Thickness.id = @id_thickness AND Material.id = @id_material; ");
  query.BindInt("@id_thickness", thicknessId);
  query.BindInt("@id_material", materialId);
  return FirstStockMaterial(query);
}

// The machining page reads the stock row on every stock refresh: the statements are kept between calls.
std::unique_ptr<mvmStockMaterialInfo> MachiningTemplate::GetStockMaterialOfType(int32_t id, int32_t stockType,
                                                                                int32_t kind) {
  // A bar row names a library material, so it is reached through the material's library material;
  // matching Bar.id_material against Material.id would find another material's bar.
  static const CString stockSql =
      u"SELECT 0 as id_stock_material, Material.id, StockType.stock_type, 0.0 as thickness, Block.cost as cost "
      u"FROM Block JOIN StockType ON StockType.id = Block.id_stock_type JOIN Material ON Material.id = "
      u"Block.id_material WHERE Material.id = @id_material AND StockType.stock_type = @stock_type UNION SELECT 0 "
      u"as id_stock_material, Material.id, StockType.stock_type, Thickness.value as thickness, Plate.cost as cost "
      u"FROM Plate JOIN StockType ON StockType.id = Plate.id_stock_type JOIN Thickness ON Thickness.id = "
      u"Plate.id_thickness JOIN Material ON Material.id = Plate.id_material WHERE Material.id = @id_material AND "
      u"StockType.stock_type = @stock_type UNION SELECT 0 as id_stock_material, Material.id, "
      u"StockType.stock_type, 0.0 as thickness, Cylinder.cost as cost FROM Cylinder JOIN StockType ON "
      u"StockType.id = Cylinder.id_stock_type JOIN Material ON Material.id = Cylinder.id_material WHERE "
      u"Material.id = @id_material AND StockType.stock_type = @stock_type UNION SELECT 0 as id_stock_material, "
      u"Material.id, StockType.stock_type, 0.0 as thickness, Bar.cost as cost FROM Bar JOIN StockType ON "
      u"StockType.id = Bar.id_stock_type JOIN Material ON Material.specific_id = Bar.id_material WHERE "
      u"Material.id = @id_material AND StockType.stock_type = @stock_type; ";
  // For kind 3 the id is already a Specific id, so the bar is matched directly, without the step
  // through Material that the other statement needs.
  static const CString barSql =
      u"SELECT 0 as id_stock_material, Specific.id, StockType.stock_type, 0.0 as thickness, Bar.cost as cost FROM "
      u"Bar JOIN StockType ON StockType.id = Bar.id_stock_type JOIN Specific ON Specific.id = Bar.id_material "
      u"WHERE Specific.id = @id_material AND StockType.stock_type = @stock_type; ";
  const CString* sql = nullptr;
  // kind decides which table id belongs to: Material for 1, Specific for 3. Kinds 4, 5 and 6 go to
  // their own lookups and ignore stockType, and any other kind gives null.
  if (kind == 1) {
    // Type 5 is looked up as a block, so the selected stock type reads 1 and not the 5 that was
    // asked for.
    if (stockType == 5) stockType = 1;
    sql = &stockSql;
  } else if (kind == 3) {
    sql = &barSql;
  } else if (kind == 6) {
    return GetAdditiveStockMaterial(id);
  } else if (kind == 4) {
    return GetPlasticStockMaterial(id);
  } else if (kind == 5) {
    return GetCastingStockMaterial(id);
  } else {
    return nullptr;
  }
  KeptStatement* kept = m_finders.Get(m_frame.Working(), *sql);
  if (!kept) throw TemplateErrorException("a template query could not be prepared: " + sql->ToUtf8());
  kept->query.BindInt("@id_material", id);
  kept->query.BindInt("@stock_type", stockType);
  std::unique_ptr<mvmStockMaterialInfo> stock;
  try {
    stock = FirstStockMaterial(kept->query);
  } catch (...) {
    // The kept statement must be reset on the failure path too. SQLite refuses new bindings on a
    // statement that has been stepped and not reset, so the next call would fail, and an open read
    // would linger on the database.
    kept->query.Reset();
    throw;
  }
  kept->query.Reset();
  return stock;
}

// Here className is compared with General.name, and both names must match exactly, without the
// trimming that StockMaterialExists applies. One row is taken from the union, which sets no order,
// so callers shouldn't rely on which stock form or thickness comes back.
std::unique_ptr<mvmStockMaterialFullInfo> MachiningTemplate::GetStockMaterialByNames(const CString& className,
                                                                                     const CString& materialName) {
  // The SQL string is a temporary that dies at the end of this statement, so the reader's
  // constructor must be finished with the pointer by then.
  auto reader = std::make_unique<TemplateReader<mvmStockMaterialFullInfo, StockMaterialByNamesMap>>(
      m_frame.Working(), StockByNames(true).GetString());
  reader->GetQuery().BindText("@general_name", className);
  reader->GetQuery().BindText("@material_name", materialName);
  return reader->GetNext();
}

// Same lookup without the material name, so the row may belong to any material of the class.
std::unique_ptr<mvmStockMaterialFullInfo> MachiningTemplate::GetStockMaterialByClassName(const CString& className) {
  auto reader = std::make_unique<TemplateReader<mvmStockMaterialFullInfo, StockMaterialByNamesMap>>(
      m_frame.Working(), StockByNames(false).GetString());
  reader->GetQuery().BindText("@general_name", className);
  return reader->GetNext();
}

}  // namespace Weldment
