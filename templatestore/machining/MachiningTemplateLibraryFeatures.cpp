// Library features of the machining template: features priced as a whole, with a setup cost and a cost
// per machining material.
#include "machining/MachiningTemplate.h"

#include "TemplateErrorException.h"
#include "machining/MachiningRowMapping.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

// Keeps library features in one table, LibraryFeature, and their costs per material in another,
// LibraryFeatureCost, whose rows are keyed by a material id and a feature id stored as
// id_operation. A feature gets its id on its first save and its cost rows carry that id, so the
// feature is saved before its costs. A material and feature pair without a cost row is open: the
// missing-cost queries find it as the null of a left join, while the priced list starts from the
// cost rows and passes over it. In these queries a filter id of 0 means no restriction.
void MachiningTemplate::SetLibraryFeature(mvmLibraryFeatureNameInfo& feature) {
  MvcSQLite::Statement write;
  if (feature.id != 0) {
    Prepare(write,
            u"UPDATE LibraryFeature SET name = @name, setup_cost = @setup_cost, setup_distribution = "
            u"@setup_distribution WHERE id = @id;",
            true);
    write.BindInt("@id", feature.id);
  } else {
    // No column list is given, so the values must stay in the order in which the table declares
    // its columns; a column added to the table would break this insert.
    Prepare(write, u"INSERT INTO LibraryFeature VALUES(@id, @name, @setup_cost, @setup_distribution);", true);
    // The null leaves the numbering to SQLite, which works as long as id is the table's integer
    // primary key.
    write.BindNull("@id");
  }
  write.BindText("@name", feature.name);
  write.BindDouble("@setup_cost", feature.setup_cost);
  // Stored as an integer by the column's affinity.
  write.BindDouble("@setup_distribution", feature.setup_distribution);
  StepWrite(write);
  // The new id goes back into the caller's record, so saving the same record again takes the
  // update branch instead of adding a second row.
  if (feature.id == 0) feature.id = LastInsertId();
}

void MachiningTemplate::DeleteLibraryFeature(int32_t id) {
  DeleteById(u"DELETE FROM LibraryFeature WHERE id = @id;", id);
}

std::unique_ptr<mvmLibraryFeatureNameInfo> MachiningTemplate::GetLibraryFeature(int32_t id) {
  auto reader = m_frame.MakeReader<mvmLibraryFeatureNameInfo>(
      u"SELECT id, name, setup_cost, setup_distribution FROM LibraryFeature WHERE id = @id;");
  reader->GetQuery().BindInt("@id", id);
  return reader->GetNext();
}

mvmReader<mvmLibraryFeatureNameInfo> MachiningTemplate::GetLibraryFeatures() {
  return m_frame.MakeReader<mvmLibraryFeatureNameInfo>(u"SELECT * FROM LibraryFeature;");
}

// Only the stored name is trimmed: a stored " Slot " is found by "Slot", but the argument "Slot "
// matches nothing. The comparison is case-sensitive, because the result of TRIM carries no
// collation of the column. A failed prepare gives the same false as a name that is not there.
bool MachiningTemplate::LibraryFeatureNameExists(const CString& name) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(),
                    u"SELECT EXISTS(SELECT 1 FROM LibraryFeature WHERE TRIM(LibraryFeature.name) = "
                    u"@library_feature_name);") != SQLITE_OK) {
    return false;
  }
  query.BindText("@library_feature_name", name);
  return StepExists(query);
}

// The search runs through the cost rows, so a feature that exists but has no cost row for this
// material is not found. Unlike in LibraryFeatureNameExists, the stored name is compared
// untrimmed.
int32_t MachiningTemplate::GetLibraryFeatureIdOfMaterial(int32_t materialId, const CString& featureName) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(),
                    u"SELECT LibraryFeature.id FROM LibraryFeatureCost JOIN LibraryFeature ON "
                    u"LibraryFeature.id=LibraryFeatureCost.id_operation WHERE (LibraryFeatureCost.id_material = "
                    u"@material_id AND LibraryFeature.name = @lib_feat_name);") != SQLITE_OK) {
    return 0;
  }
  query.BindInt("@material_id", materialId);
  query.BindText("@lib_feat_name", featureName);
  return StepInt(query, 0);
}

// oldKey names the row as it was before the edit, so a cost can move to another pair: with oldKey
// 5/3 and a new key 5/4, the row of material 5 changes from feature 3 to feature 4. A zero in
// either half of oldKey, or an old row that no longer exists, leads to an insert; an update would
// then match no row and the cost would be lost.
void MachiningTemplate::SetLibraryFeatureCost(const mvmLibraryFeatureCostInfo& cost, mvmLibraryFeatureCostId oldKey) {
  const mvmLibraryFeatureCostId& key = std::get<0>(cost);
  MvcSQLite::Statement write;
  if (oldKey.id_material != 0 && oldKey.id_operation != 0 && LibraryFeatureCostExists(oldKey)) {
    Prepare(write,
            u"UPDATE LibraryFeatureCost SET id_material = @id_material, id_operation = @id_operation, cost = @cost "
            u"WHERE id_material = @old_id_material AND id_operation = @old_id_operation;",
            true);
    // The old key needs parameters of its own, since SET already uses @id_material and
    // @id_operation for the new one.
    write.BindInt("@old_id_material", oldKey.id_material);
    write.BindInt("@old_id_operation", oldKey.id_operation);
  } else {
    Prepare(write, u"INSERT INTO LibraryFeatureCost VALUES (@id_material, @id_operation, @cost);", true);
  }
  write.BindInt("@id_material", key.id_material);
  write.BindInt("@id_operation", key.id_operation);
  // The cost queries below select seven columns; with both ids held together in element 0 of the
  // record, the cost is element 5.
  write.BindDouble("@cost", std::get<5>(cost));
  StepWrite(write);
}

void MachiningTemplate::DeleteLibraryFeatureCost(mvmLibraryFeatureCostId key) {
  MvcSQLite::Statement remove;
  Prepare(remove,
          u"DELETE FROM LibraryFeatureCost WHERE id_material = @id_material AND id_operation = @id_operation;", true);
  // Both halves of the key are needed: the material alone would also match its costs for other
  // features.
  remove.BindInt("@id_material", key.id_material);
  remove.BindInt("@id_operation", key.id_operation);
  StepWrite(remove);
}

// Tests for the row, not for a price: a row whose cost is 0 or null counts as existing.
bool MachiningTemplate::LibraryFeatureCostExists(mvmLibraryFeatureCostId key) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(),
                    u"SELECT EXISTS(SELECT 1 FROM LibraryFeatureCost WHERE id_material = @id_material AND "
                    u"id_operation = @id_operation);") != SQLITE_OK) {
    return false;
  }
  query.BindInt("@id_material", key.id_material);
  query.BindInt("@id_operation", key.id_operation);
  return StepExists(query);
}

bool MachiningTemplate::MaterialHasLibraryFeatureCosts(int32_t materialId) {
  // Asked for each row a material page commits: the statement is kept.
  return m_frame.ReadExistsKept(
      u"SELECT EXISTS(SELECT 1 FROM LibraryFeatureCost WHERE LibraryFeatureCost.id_material = @id_material);",
      [&](MvcSQLite::Statement& query) { query.BindInt("@id_material", materialId); });
}

// LibraryFeature is joined without a condition, which pairs each material with each feature; the
// left join then leaves Cost null where the pair has no row. With 3 materials, 4 features and 11
// priced pairs, the twelfth makes this true. A row that stores a null cost counts as missing too,
// and with no features at all the answer is false.
bool MachiningTemplate::LibraryFeatureCostMissing(int32_t classId, int32_t materialId, int32_t featureId) {
  CString sql =
      u"SELECT EXISTS( SELECT 1 FROM Material JOIN Specific ON Material.specific_id = Specific.id JOIN General ON "
      u"Specific.general_id = General.id JOIN LibraryFeature LEFT JOIN LibraryFeatureCost ON Material.id = "
      u"LibraryFeatureCost.id_material AND LibraryFeature.id = LibraryFeatureCost.id_operation WHERE "
      u"LibraryFeatureCost.Cost Is NULL ";
  if (classId != 0) sql += u"AND General.id = @general_id ";
  if (materialId != 0) sql += u"AND Material.id = @id_material ";
  if (featureId != 0) sql += u"AND LibraryFeature.id = @id_operation ";
  // Closes the EXISTS opened at the start, so further filters have to be appended before this.
  sql += u");";
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(), sql.GetString()) != SQLITE_OK) return false;
  // Each parameter is in the text only if its filter was added, so these conditions must match the
  // ones above.
  if (classId != 0) query.BindInt("@general_id", classId);
  if (materialId != 0) query.BindInt("@id_material", materialId);
  if (featureId != 0) query.BindInt("@id_operation", featureId);
  return StepExists(query);
}

// Lists a class only if an open pair belongs to a material that has a block, plate or cylinder row
// with an existing stock type. LibraryFeatureCostMissing does not look at stock, so it can be true
// for a class that is absent here.
mvmIdNameReader MachiningTemplate::GetClassesWithOpenLibraryFeatureCost(int32_t materialId, int32_t featureId) {
  // One statement for the whole class list: each class stops at its first stock material with an open pair,
  // seeking through the class and material indexes.
  CString sql =
      u"SELECT General.id, General.name FROM General JOIN MaterialDb ON General.material_db_id = MaterialDb.id WHERE "
      u"EXISTS( SELECT 1 FROM Specific JOIN Material ON Material.specific_id = Specific.id JOIN LibraryFeature LEFT "
      u"JOIN LibraryFeatureCost ON Material.id = LibraryFeatureCost.id_material AND LibraryFeature.id = "
      u"LibraryFeatureCost.id_operation WHERE Specific.general_id = General.id AND LibraryFeatureCost.Cost IS NULL ";
  // Both filters go inside the outer EXISTS, the only place where Material and LibraryFeature can
  // be referred to.
  if (materialId != 0) sql += u"AND Material.id = @id_material ";
  if (featureId != 0) sql += u"AND LibraryFeature.id = @id_operation ";
  // The CASE puts material database 1 first, 2 last and the others between them: ids 1, 2 and 5
  // come out as 1, 5, 2.
  sql +=
      u"AND ( EXISTS( SELECT 1 FROM Block JOIN StockType ON Block.id_stock_type = StockType.id WHERE Block.id_material "
      u"= Material.id ) OR EXISTS( SELECT 1 FROM Plate JOIN StockType ON Plate.id_stock_type = StockType.id WHERE "
      u"Plate.id_material = Material.id ) OR EXISTS( SELECT 1 FROM Cylinder JOIN StockType ON Cylinder.id_stock_type = "
      u"StockType.id WHERE Cylinder.id_material = Material.id ) ) ) ORDER BY CASE MaterialDb.id WHEN 1 THEN 1 WHEN 2 "
      u"THEN 3 ELSE 2 END;";
  auto reader = m_frame.MakeReader<std::pair<int32_t, CString>>(sql);
  if (materialId != 0) reader->GetQuery().BindInt("@id_material", materialId);
  if (featureId != 0) reader->GetQuery().BindInt("@id_operation", featureId);
  return reader;
}

// Gives a row for each material and feature pair, priced or not: 2 materials and 3 features make 6
// rows, with a null cost where no cost row exists.
mvmReader<mvmLibraryFeatureCostInfo> MachiningTemplate::GetLibraryFeatureCostTable(int32_t classId, int32_t materialId,
                                                                                   int32_t featureId) {
  CString sql =
      u"SELECT Material.id, LibraryFeature.id, General.id, General.name, Material.name, LibraryFeature.Name, "
      u"LibraryFeatureCost.Cost FROM ( Material JOIN LibraryFeature) LEFT JOIN LibraryFeatureCost ON( Material.id = "
      u"LibraryFeatureCost.id_material AND LibraryFeature.id = LibraryFeatureCost.id_operation ), Specific, General "
      u"WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id ";
  // The ids are written into the text as 32-bit integers, so this reader needs no binding
  // afterwards.
  if (classId != 0) sql += MvcSQLite::FormatStatement(u"AND General.id = %I32i ", classId);
  if (materialId != 0) sql += MvcSQLite::FormatStatement(u"AND Material.id = %I32i ", materialId);
  if (featureId != 0) sql += MvcSQLite::FormatStatement(u"AND LibraryFeature.id = %I32i ", featureId);
  sql += u"ORDER BY General.name, Material.name;";
  return m_frame.MakeReader<mvmLibraryFeatureCostInfo>(sql);
}

// The editor's cost table shows only priced pairs: reading them from LibraryFeatureCost, with the same
// columns and order as the full table, spares it the sort of every material and feature pair (600,000 for
// 2,000 materials and 300 features, of which a few percent are priced).
mvmReader<mvmLibraryFeatureCostInfo> MachiningTemplate::GetPricedLibraryFeatureCosts(int32_t classId, int32_t materialId,
                                                                                    int32_t featureId,
                                                                                    double pricedAbove) {
  // The comparison with @priced is strict and a null never passes it: with pricedAbove at 0, costs
  // of null, 0 and 12.5 leave only the 12.5.
  CString sql =
      u"SELECT Material.id, LibraryFeature.id, General.id, General.name, Material.name, LibraryFeature.Name, "
      u"LibraryFeatureCost.Cost FROM LibraryFeatureCost JOIN Material ON Material.id = LibraryFeatureCost.id_material "
      u"JOIN LibraryFeature ON LibraryFeature.id = LibraryFeatureCost.id_operation JOIN Specific ON "
      u"Material.specific_id = Specific.id JOIN General ON Specific.general_id = General.id WHERE "
      u"LibraryFeatureCost.Cost > @priced ";
  if (classId != 0) sql += u"AND General.id = @id_class ";
  if (materialId != 0) sql += u"AND Material.id = @id_material ";
  if (featureId != 0) sql += u"AND LibraryFeature.id = @id_operation ";
  // The two ids settle ties between equal names, so the rows of two materials with the same name
  // do not mix and the features of one material keep a fixed order.
  sql += u"ORDER BY General.name, Material.name, Material.id, LibraryFeature.id;";
  auto reader = m_frame.MakeReader<mvmLibraryFeatureCostInfo>(sql);
  reader->GetQuery().BindDouble("@priced", pricedAbove);
  if (classId != 0) reader->GetQuery().BindInt("@id_class", classId);
  if (materialId != 0) reader->GetQuery().BindInt("@id_material", materialId);
  if (featureId != 0) reader->GetQuery().BindInt("@id_operation", featureId);
  return reader;
}

}  // namespace Weldment
