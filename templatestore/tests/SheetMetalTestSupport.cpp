// Sheet-metal test scaffolding; the version-0 layout is the one the old program wrote.
#include "SheetMetalTestSupport.h"

#include <stdexcept>

#include "StoreTestSupport.h"
#include "sqlite/ScriptResources.h"

namespace sheetmetaltest {

namespace {

// Builds sheet-metal files in old layouts and gives tests raw SQL access to an open connection.
// MakeOldSheetMetalFile runs this script on a file, applies the numbered upgrade scripts one
// version at a time and then stamps the version. The query helpers leave the caller's connection
// open and answer a marker value when a statement fails or yields no row. The script creates
// tables and triggers before the rows, in one transaction; its table triggers fire on deletes
// only, so the fixture rows go in exactly as written.
constexpr const char* kVersion0Layout = R"sql(
BEGIN;
CREATE TABLE MaterialDb ( id INTEGER PRIMARY KEY, name TEXT UNIQUE COLLATE NOCASE );
CREATE TABLE General ( id INTEGER PRIMARY KEY, name TEXT NOT NULL,
  material_db_id INTEGER REFERENCES MaterialDb ON DELETE CASCADE, UNIQUE( name, material_db_id ) );
CREATE TABLE Specific ( id INTEGER PRIMARY KEY, general_id INTEGER REFERENCES General ON DELETE CASCADE,
  name TEXT NOT NULL, mv_id INTEGER NOT NULL, density REAL NOT NULL, UNIQUE( name, general_id ) );
CREATE TABLE Material ( id INTEGER PRIMARY KEY, specific_id INTEGER REFERENCES Specific ON DELETE CASCADE,
  name TEXT NOT NULL );
CREATE TABLE Thickness ( id INTEGER PRIMARY KEY, value REAL NOT NULL );
CREATE TABLE Operation ( id INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL, setup_cost REAL );
CREATE TABLE OperationCost ( material_id INTEGER REFERENCES Material, thickness_id INTEGER REFERENCES Thickness,
  operation_id INTEGER REFERENCES Operation, cost REAL NOT NULL,
  PRIMARY KEY ( material_id, thickness_id, operation_id ) );
CREATE TABLE MaterialCost ( material_id INTEGER REFERENCES Material, thickness_id INTEGER REFERENCES Thickness,
  actual_thickness REAL, cost REAL, PRIMARY KEY ( material_id, thickness_id ) );
CREATE TABLE CustomOperation ( id INTEGER PRIMARY KEY NULL, name TEXT NOT NULL, type INTEGER NOT NULL,
  cost REAL NOT NULL, setup_cost REAL NOT NULL, setup_distribution INTEGER NOT NULL,
  always_include INTEGER NOT NULL );
CREATE TABLE SetupCost ( id INTEGER PRIMARY KEY, name TEXT NOT NULL, distribution INTEGER NOT NULL,
  cost REAL NOT NULL, always_include INTEGER NOT NULL );
CREATE TABLE Template ( version INTEGER NOT NULL, units INTEGER NOT NULL, currency_name TEXT NOT NULL,
  currency_code TEXT NOT NULL, delimiter INTEGER NOT NULL, default_cut INTEGER REFERENCES Operation,
  default_bend INTEGER REFERENCES Operation, default_hem INTEGER REFERENCES Operation,
  read_only INTEGER NOT NULL, doc_type INTEGER );
CREATE VIEW MaterialView AS SELECT Specific.id AS specific_id, Specific.name AS specific_name,
  Specific.mv_id AS mv_id, Specific.density AS density, General.name AS general_name,
  MaterialDb.name AS material_db_name
  FROM MaterialDb JOIN General ON MaterialDb.id = General.material_db_id
  JOIN Specific ON General.id = Specific.general_id;
CREATE TRIGGER OnInsertIntoMaterialView INSTEAD OF INSERT ON MaterialView BEGIN
  INSERT OR IGNORE INTO MaterialDb VALUES ( NULL, new.material_db_name );
  INSERT OR IGNORE INTO General SELECT NULL, new.general_name, MaterialDb.id FROM MaterialDb
    WHERE MaterialDb.name = new.material_db_name;
  INSERT OR IGNORE INTO Specific SELECT NULL, General.id, new.specific_name, new.mv_id, new.density
    FROM General JOIN MaterialDb ON General.material_db_id = MaterialDb.id
    WHERE General.name = new.general_name AND MaterialDb.name = new.material_db_name;
END;
CREATE TRIGGER OnMaterialCostRemoved AFTER DELETE ON MaterialCost BEGIN
  DELETE FROM OperationCost WHERE OperationCost.material_id = old.material_id
    AND OperationCost.thickness_id = old.thickness_id;
  DELETE FROM Thickness WHERE Thickness.id NOT IN ( SELECT MaterialCost.thickness_id FROM MaterialCost
    WHERE MaterialCost.thickness_id = old.thickness_id ) AND Thickness.id = old.thickness_id;
END;
CREATE TRIGGER OnThicknessRemoved AFTER DELETE ON Thickness BEGIN
  DELETE FROM OperationCost WHERE thickness_id = old.id;
END;
CREATE TRIGGER OnMaterialRemoved AFTER DELETE ON Material BEGIN
  DELETE FROM MaterialCost WHERE material_id = old.id;
  DELETE FROM OperationCost WHERE material_id = old.id;
  DELETE FROM Specific WHERE id = old.specific_id AND id NOT IN ( SELECT specific_id FROM Material );
END;
CREATE TRIGGER OnSpecificRemoved AFTER DELETE ON Specific BEGIN
  DELETE FROM General WHERE id = old.general_id AND id NOT IN ( SELECT general_id FROM Specific );
END;
CREATE TRIGGER OnGeneralRemoved AFTER DELETE ON General BEGIN
  DELETE FROM MaterialDb WHERE id <> 1 AND id <> 2 AND id = old.material_db_id
    AND id NOT IN ( SELECT material_db_id FROM General );
END;
CREATE TRIGGER OnOperationRemoved AFTER DELETE ON Operation BEGIN
  DELETE FROM OperationCost WHERE operation_id = old.id;
END;
INSERT INTO MaterialDb VALUES ( 1, 'Lib1' ), ( 2, 'Lib2' ), ( 5, 'Mine' );
INSERT INTO General VALUES ( 1, 'Steel', 1 ), ( 2, 'Aluminium', 5 );
INSERT INTO Specific VALUES ( 1, 1, 'S235', 100, 7.85 ), ( 2, 2, 'AlMg3', 200, 2.7 );
INSERT INTO Material VALUES ( 1, 1, 'Steel sheet' ), ( 2, 2, 'Alu sheet' );
INSERT INTO Thickness VALUES ( 1, 1.5 ), ( 2, 3.0 );
INSERT INTO Operation VALUES ( 1, 'Laser', 1, 10.0 ), ( 2, 'Press brake', 4, 5.0 ), ( 3, 'Punch', 16, 2.0 ),
  ( 4, 'Hem', 8, 1.0 );
INSERT INTO OperationCost VALUES ( 1, 1, 1, 0.5 ), ( 1, 1, 2, 1.5 ), ( 1, 2, 1, 0.7 ), ( 2, 1, 3, 0.2 );
INSERT INTO MaterialCost VALUES ( 1, 1, NULL, 100.0 ), ( 1, 2, NULL, 180.0 ), ( 2, 1, 1.52, 90.0 );
INSERT INTO CustomOperation VALUES ( 1, 'Deburr', 2, 3.0, 1.0, 1, 0 ), ( 2, 'Paint', 7, 4.0, 0.0, 0, 1 );
INSERT INTO SetupCost VALUES ( 1, 'Machine setup', 1, 25.0, 1 ), ( 2, 'Paperwork', 0, 5.0, 0 );
INSERT INTO Template VALUES ( 0, 1, 'Euro', 'EUR', 1, 1, 2, 4, 0, 1 );
COMMIT;
)sql";

// Indexed by the version a script leads to: version 3 runs entries 1 to 3, which are resources
// 128, 130 and 137. Entry 0 only keeps the index aligned, as the loop starts at 1. The last index
// is 6, so a higher version must not be asked for without adding its script here.
constexpr int kUpgradeScripts[] = {0, 128, 130, 137, 140, 142, 144};

}  // namespace

// Forwards to the overload for an open connection, so -999 has the same meaning in both
// namespaces.
int QueryInt(sqlite3* db, const char* sql) { return storetest::QueryInt(db, std::string(sql)); }

// Answers -999.0 when the statement fails or has no row. A NULL column is different: SQLite
// converts it to 0.0, so a test that must tell NULL from zero needs QueryText.
double QueryDouble(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  double value = -999.0;
  // The step runs only if the prepare succeeded. After a failed prepare the statement is null,
  // which sqlite3_finalize accepts, so one cleanup path serves both cases.
  if (::sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && ::sqlite3_step(statement) == SQLITE_ROW) {
    value = ::sqlite3_column_double(statement, 0);
  }
  ::sqlite3_finalize(statement);
  return value;
}

std::string QueryText(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  std::string value = "<none>";
  if (::sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && ::sqlite3_step(statement) == SQLITE_ROW) {
    const unsigned char* text = ::sqlite3_column_text(statement, 0);
    // The text belongs to the statement and is gone once that is finalized, so it is copied into
    // the string first.
    value = text ? reinterpret_cast<const char*>(text) : "<null>";
  }
  ::sqlite3_finalize(statement);
  return value;
}

// Takes a whole script in one call: sqlite3_exec runs the statements in turn and stops at the
// first failure, whose code is returned.
int Exec(sqlite3* db, const char* sql) { return ::sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void MakeOldSheetMetalFile(const CString& path, int version) {
  sqlite3* db = nullptr;
  if (::sqlite3_open(path.ToUtf8().c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot make a file");
  // The layout uses plain CREATE TABLE, so a path that already holds these tables makes this step
  // fail. The caller has to pass a path with no such file yet.
  int rc = Exec(db, kVersion0Layout);
  // The old program renamed tables with the legacy rules, as the store's upgrade does.
  if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA legacy_alter_table = ON;");
  for (int v = 1; rc == SQLITE_OK && v <= version; ++v) {
    CString script;
    if (!MvcSQLite::LoadScriptResource(&MvcSQLite::StoreScripts(), u"TXT", kUpgradeScripts[v], script)) {
      // A script that cannot be loaded becomes an SQLite error code, so it leaves through the same
      // exit as a failed statement and the connection is still closed.
      rc = SQLITE_ERROR;
      break;
    }
    rc = Exec(db, script.ToUtf8().c_str());
  }
  // Stamped after the scripts, so the header holds the requested number whatever they left there.
  if (rc == SQLITE_OK) rc = Exec(db, ("UPDATE Template SET version = " + std::to_string(version) + ";").c_str());
  ::sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("cannot make an old sheet-metal file");
}

}  // namespace sheetmetaltest
