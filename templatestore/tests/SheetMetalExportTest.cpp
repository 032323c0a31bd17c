// The reduced copy of a sheet-metal template that a costed part keeps in its document.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "SheetMetalTestSupport.h"
#include "StoreTestSupport.h"
#include "sheetmetal/SheetMetalTemplate.h"

using namespace Weldment;
using sheetmetaltest::Exec;
using sheetmetaltest::QueryInt;

namespace {

// The tables hold rows that a part of material 1 at thickness 1 uses beside rows it does not, so a
// table copied whole gives a wrong count. Setups share the CustomOperation table with the custom
// operations: ids 5 and 6 are setups. The template is marked read-only last.
constexpr const char* kFixture = R"sql(
INSERT INTO MaterialDb VALUES ( 1, 'Lib1' ), ( 2, 'Lib2' ), ( 5, 'Mine' );
INSERT INTO General VALUES ( 1, 'Steel', 1 ), ( 2, 'Alu', 5 );
INSERT INTO Specific VALUES ( 1, 1, 'S235', 1, 7.85 ), ( 2, 2, 'AlMg3', 2, 2.7 );
INSERT INTO Material VALUES ( 1, 1, 'Steel sheet' ), ( 2, 2, 'Alu sheet' );
INSERT INTO Thickness VALUES ( 1, 1.0 ), ( 2, 2.0 );
INSERT INTO MaterialCost ( material_id, thickness_id, cost ) VALUES ( 1, 1, 10 ), ( 1, 2, 20 ), ( 2, 1, 30 );
INSERT INTO Operation ( id, name, type ) VALUES ( 1, 'Laser', 1 ), ( 2, 'Bend', 4 ), ( 3, 'Hem', 8 );
INSERT INTO OperationCost VALUES ( 1, 1, 1, 1, 0, 1 ), ( 1, 1, 2, 1, 0, 0 ), ( 1, 1, 3, 1, 0, 0 ),
  ( 1, 2, 1, 1, 0, 1 ), ( 2, 1, 1, 1, 0, 1 );
INSERT INTO CustomOperation VALUES ( 1, 'A', 1, 1, 0, 0, 0, 0, '' ), ( 2, 'B', 1, 1, 0, 0, 0, 0, '' ),
  ( 3, 'C', 1, 1, 0, 0, 0, 0, '' ), ( 5, 'Setup', 0, 0, 9, 0, 0, NULL, NULL ),
  ( 6, 'Other setup', 0, 0, 9, 0, 0, NULL, NULL );
UPDATE Template SET read_only = 1;
)sql";

// The buffer written to a file and opened as a database.
class ExportedCopyDb {
 public:
  // The string is built from a range, so zero bytes in the buffer are kept. The tests declare the
  // folder before the copy, so the connection closes before the folder object goes.
  ExportedCopyDb(const std::vector<uint8_t>& bytes, const storetest::ScratchFolder& folder) {
    const CString path = folder.File(u"copy.db");
    storetest::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    ::sqlite3_open(path.ToUtf8().c_str(), &m_db);
  }
  ~ExportedCopyDb() { ::sqlite3_close(m_db); }
  int Count(const char* table) const { return QueryInt(m_db, (std::string("SELECT COUNT(*) FROM ") + table).c_str()); }
  int Int(const char* sql) const { return QueryInt(m_db, sql); }

 private:
  sqlite3* m_db = nullptr;
};

}  // namespace

TEST(SheetMetalTemplate, ExportKeepsOnlyTheUsedRows) {
  storetest::ScratchFolder folder;
  SheetMetalTemplate t(nullptr);
  ASSERT_EQ(Exec(t.Frame().Working(), kFixture), SQLITE_OK);
  SheetMetalUsedData used;
  used.material_id = 1;
  used.thickness_id = 1;
  // Operation 2 is listed twice, as when a part uses it twice; the copy still has to hold it once.
  used.operation_ids = {1, 2, 2};
  used.custom_operation_ids = {1, 2};
  used.setup_ids = {5};
  const std::vector<uint8_t> bytes = t.ExportUsedDataToBuffer(used);
  ASSERT_FALSE(bytes.empty());
  ExportedCopyDb copy(bytes, folder);
  EXPECT_EQ(copy.Count("Material"), 1);
  EXPECT_EQ(copy.Count("Specific"), 1);
  EXPECT_EQ(copy.Count("General"), 1);
  EXPECT_EQ(copy.Count("MaterialDb"), 1);
  EXPECT_EQ(copy.Count("Thickness"), 1);
  EXPECT_EQ(copy.Count("MaterialCost"), 1);
  EXPECT_EQ(copy.Count("Operation"), 2);
  // Of the five cost rows, two match in material, thickness and operation. The others fall out one
  // by one: operation 3 is not used, one row is for thickness 2 and one for material 2.
  EXPECT_EQ(copy.Count("OperationCost"), 2);
  EXPECT_EQ(copy.Int("SELECT COUNT(*) FROM CustomOperation WHERE id IN ( 1, 2, 5 );"), 3);
  // Together with the line before, a total of 3 proves that exactly ids 1, 2 and 5 were kept, and
  // that custom operation 3 and setup 6 were left out.
  EXPECT_EQ(copy.Count("CustomOperation"), 3);
  EXPECT_EQ(copy.Int("SELECT read_only FROM Template;"), 0);
  // No table whose name ends in ToLeave, such as a working list of rows, may remain in the copy.
  EXPECT_EQ(copy.Int("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%ToLeave';"), 0);

  // The template itself is untouched.
  EXPECT_EQ(QueryInt(t.Frame().Working(), "SELECT COUNT(*) FROM CustomOperation;"), 5);
  EXPECT_EQ(QueryInt(t.Frame().Working(), "SELECT read_only FROM Template;"), 1);
}

// An unknown material is no error: the export still gives a database, with the material tables
// empty. No custom operations or setups are listed, so that table is empty too. The one Template
// row shows that the zeros come from a real database.
TEST(SheetMetalTemplate, ExportOfAMaterialTheTemplateLacks) {
  storetest::ScratchFolder folder;
  SheetMetalTemplate t(nullptr);
  ASSERT_EQ(Exec(t.Frame().Working(), kFixture), SQLITE_OK);
  SheetMetalUsedData used;
  used.material_id = 42;
  used.thickness_id = 1;
  ExportedCopyDb copy(t.ExportUsedDataToBuffer(used), folder);
  EXPECT_EQ(copy.Count("Material"), 0);
  EXPECT_EQ(copy.Count("Specific"), 0);
  EXPECT_EQ(copy.Count("General"), 0);
  EXPECT_EQ(copy.Count("MaterialDb"), 0);
  EXPECT_EQ(copy.Count("CustomOperation"), 0);
  EXPECT_EQ(copy.Count("Template"), 1);
}
