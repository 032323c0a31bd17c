// Scaffolding of the machining template tests.
#include "MachiningTestSupport.h"

#include <stdexcept>

#include "sqlite/ScriptResources.h"

namespace machiningtest {

namespace {

// The version-0 layout: stock in StockMaterial keyed by a thickness value, separate drilling and milling
// operations, template-wide setup costs. Drilling and milling operation ids overlap the machine ids the
// upgrade hands out, so that a cost row re-pointed twice would show.
const char* kVersion0 = R"sql(
CREATE TABLE Template ( version INTEGER NOT NULL, units INTEGER NOT NULL, currency_name TEXT NOT NULL, currency_code TEXT NOT NULL, delimiter INTEGER NOT NULL, shop_rate REAL, calculation_cost_method TEXT, default_surface_finish INTEGER, default_cut_id INTEGER, read_only INTEGER, override_shop_rate INTEGER, doc_type INTEGER );
INSERT INTO Template VALUES ( 0, 1, 'Euro', 'EUR', 2, 55.5, 'Material Removal Rate (MRR)', 1, 4, 0, 1, 2 );
CREATE TABLE MaterialDb ( id INTEGER PRIMARY KEY, name TEXT UNIQUE COLLATE NOCASE );
CREATE TABLE General ( id INTEGER PRIMARY KEY, name TEXT NOT NULL, material_db_id INTEGER, UNIQUE( name, material_db_id ) );
CREATE TABLE Specific ( id INTEGER PRIMARY KEY, general_id INTEGER, name TEXT NOT NULL, mv_id INTEGER NOT NULL, density REAL NOT NULL, UNIQUE( name, general_id ) );
CREATE TABLE Material ( id INTEGER PRIMARY KEY, specific_id INTEGER, name TEXT NOT NULL, UNIQUE( name, specific_id ) );
CREATE VIEW MaterialView AS SELECT Specific.id AS specific_id, Specific.name AS specific_name, Specific.mv_id AS mv_id, Specific.density AS density, General.name AS general_name, MaterialDb.name AS material_db_name FROM MaterialDb JOIN General ON MaterialDb.id = General.material_db_id JOIN Specific ON General.id = Specific.general_id;
CREATE TRIGGER OnInsertIntoMaterialView INSTEAD OF INSERT ON MaterialView BEGIN INSERT OR IGNORE INTO MaterialDb VALUES ( NULL, new.material_db_name ); INSERT OR IGNORE INTO General SELECT NULL, new.general_name, MaterialDb.id FROM MaterialDb WHERE MaterialDb.name = new.material_db_name; INSERT OR IGNORE INTO Specific SELECT NULL, General.id, new.specific_name, new.mv_id, new.density FROM General JOIN MaterialDb ON General.material_db_id = MaterialDb.id WHERE General.name = new.general_name AND MaterialDb.name = new.material_db_name; END;
CREATE TABLE StockMaterial ( material_id INTEGER, stock_type INTEGER, thickness REAL, cost REAL );
CREATE TABLE CutOperation ( id INTEGER PRIMARY KEY, name TEXT NOT NULL, machine_cost REAL, labor_cost REAL );
CREATE TABLE CutOperationCost ( id INTEGER PRIMARY KEY, material_id INTEGER, thickness REAL, operation_id INTEGER, time_per_cut_length REAL NOT NULL );
CREATE TABLE DrillOperationCost ( id INTEGER PRIMARY KEY, material_id INTEGER, operation_id INTEGER, tool_type INTEGER NOT NULL, D REAL, Fr REAL, S REAL );
CREATE TABLE MillOperationCost ( id INTEGER PRIMARY KEY, material_id INTEGER, operation_id INTEGER, tool_type INTEGER NOT NULL, surface_finish INTEGER NOT NULL, D REAL, Fr REAL, S REAL, depth REAL, r REAL );
CREATE TABLE LibraryFeature ( id INTEGER PRIMARY KEY, name TEXT NOT NULL, setup_cost REAL NOT NULL, setup_distribution INTEGER NOT NULL );
CREATE TABLE LibraryFeatureCost ( material_id INTEGER, library_feature_id INTEGER, cost REAL NOT NULL, PRIMARY KEY( material_id, library_feature_id ) );
CREATE TABLE DrillOperation ( id INTEGER PRIMARY KEY, name TEXT NOT NULL, machine_cost REAL, labor_cost REAL, max_rpm REAL );
CREATE TABLE MillOperation ( id INTEGER PRIMARY KEY, name TEXT NOT NULL, machine_cost REAL, labor_cost REAL, max_rpm REAL );
CREATE TABLE SetupCost ( name TEXT NOT NULL, cost REAL NOT NULL, distribution INTEGER NOT NULL, always_include INTEGER NOT NULL );
CREATE TABLE CustomOperation ( id INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL, cost REAL NOT NULL, setup_cost REAL NOT NULL, setup_distribution INTEGER NOT NULL, always_include INTEGER NOT NULL );
INSERT INTO MaterialView VALUES ( NULL, 'Steel 1020', 101, 7.85, 'Steel', 'Library' );
INSERT INTO MaterialView VALUES ( NULL, 'Al 6061', 102, 2.7, 'Aluminium', 'Library' );
INSERT INTO Material VALUES ( 1, 1, 'S1020 block' );
INSERT INTO Material VALUES ( 2, 2, 'Al plate' );
INSERT INTO Material VALUES ( 3, 1, 'S1020 loose' );
INSERT INTO StockMaterial VALUES ( 1, 1, 0, 12.5 );
INSERT INTO StockMaterial VALUES ( 2, 2, 3.0, 20.0 );
INSERT INTO StockMaterial VALUES ( 2, 2, 6.0, 35.0 );
INSERT INTO CutOperation VALUES ( 4, 'Laser', 90.0, 30.0 );
INSERT INTO CutOperationCost VALUES ( 1, 2, 6.0, 4, 0.25 );
INSERT INTO DrillOperation VALUES ( 1, 'Bench drill', 10.0, 20.0, 3000 );
INSERT INTO DrillOperation VALUES ( 2, 'Haas', 50.0, 20.0, 8000 );
INSERT INTO MillOperation VALUES ( 1, 'Router', 40.0, 20.0, 18000 );
INSERT INTO MillOperation VALUES ( 2, 'Haas', 60.0, 25.0, 9000 );
INSERT INTO MillOperation VALUES ( 3, 'Fanuc', 70.0, 25.0, 12000 );
INSERT INTO DrillOperationCost VALUES ( 1, 1, 2, 1, 8.0, 0.1, 900 );
INSERT INTO DrillOperationCost VALUES ( 2, 1, 1, 1, 5.0, 0.1, 800 );
INSERT INTO DrillOperationCost VALUES ( 3, 3, 1, 1, 5.0, 0.1, 800 );
INSERT INTO MillOperationCost VALUES ( 1, 1, 1, 1, 1, 10.0, 0.2, 700, 2.0, 0.5 );
INSERT INTO MillOperationCost VALUES ( 2, 1, 2, 2, 1, 12.0, 0.3, 600, 1.0, 0.4 );
INSERT INTO MillOperationCost VALUES ( 3, 1, 3, 2, 2, 16.0, 0.3, 500, 1.0, 0.4 );
INSERT INTO LibraryFeature VALUES ( 1, 'Slot', 5.0, 2 );
INSERT INTO LibraryFeatureCost VALUES ( 1, 1, 7.5 );
INSERT INTO SetupCost VALUES ( 'Fixture', 25.0, 1, 1 );
INSERT INTO CustomOperation VALUES ( 1, 'Deburr', 7, 3.0, 0.0, 2, 0 );
)sql";

// Entry v - 1 holds the resource id of the script that takes a file from version v - 1 to v, so
// the order of the entries is the order of the upgrade. The version passed to MakeFile must not
// exceed the number of entries, as the loop there indexes this array directly.
const int kUpgradeScripts[] = {115, 129, 136, 141, 145};

}  // namespace

// sqlite3_exec runs the statements in order and stops at the first that fails. The ones before it
// stay in effect unless the caller opened a transaction, which is why MakeFile wraps its calls in
// one.
void Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // SQLite may leave the message null, and building a std::string from null is undefined. The
    // text is copied here because the buffer is released before the throw.
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    // The SQL can be a whole schema script, so the error quotes its first 200 characters; substr
    // takes shorter text whole.
    throw std::runtime_error(text + " in: " + sql.substr(0, 200));
  }
}

// Compiles the first statement of the text and steps it once, so further rows are ignored. A step
// that fails gives `none` just as an empty result does, while a NULL in the column reads as 0. Bad
// SQL throws.
int Int(sqlite3* db, const std::string& sql, int none) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    // A failed prepare leaves the statement null, so there is nothing to finalize before throwing.
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql);
  }
  // The column has to be read before the finalize below, which ends the current row.
  const int value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : none;
  sqlite3_finalize(statement);
  return value;
}

// Works as Int does, with the same treatment of errors; a NULL column reads as 0.0, not as `none`.
double Real(sqlite3* db, const std::string& sql, double none) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql);
  }
  const double value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_double(statement, 0) : none;
  sqlite3_finalize(statement);
  return value;
}

// Has no default to return: a missing row, a failed step and a NULL column all come back as an
// empty string. A test that must tell them apart has to ask for a count or use IS NULL in its SQL.
std::string Text(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql);
  }
  std::string value;
  // The null check covers a NULL column, from which a std::string must not be built.
  if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)) {
    // The text belongs to the statement and dies with it, so it is copied before the finalize.
    value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  sqlite3_finalize(statement);
  return value;
}

// Binds the values to the placeholders from left to right, runs the statement once and returns the
// row id. The results of the binds are not looked at: a placeholder without a value stays NULL,
// and a value beyond the last placeholder has no effect. The list must therefore match the SQL.
int Insert(sqlite3* db, const char* sql, std::initializer_list<SqlArg> values) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  // SQLite numbers its parameters from 1, not 0.
  int index = 1;
  for (const SqlArg& value : values) {
    // A variant holds one alternative at a time, so exactly one of these three tests succeeds for
    // a value.
    if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(statement, index, *i);
    if (const double* d = std::get_if<double>(&value)) sqlite3_bind_double(statement, index, *d);
    if (const std::string* s = std::get_if<std::string>(&value)) {
      // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not
      // depend on the lifetime of the argument. The length -1 means up to the terminating zero.
      sqlite3_bind_text(statement, index, s->c_str(), -1, SQLITE_TRANSIENT);
    }
    ++index;
  }
  const int rc = sqlite3_step(statement);
  sqlite3_finalize(statement);
  // The step's result was saved before the finalize, and the connection still holds the message of
  // the failed step at this point. An INSERT that succeeds ends with SQLITE_DONE, not SQLITE_OK.
  if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
  return static_cast<int>(sqlite3_last_insert_rowid(db));
}

// Rows go in from parent to child with fixed ids, so that tests can name them directly. Those ids
// must be free: an id already taken fails the insert and throws. The inserts list no columns, so
// they depend on the column count and order of the tables.
void SeedMaterials(sqlite3* db, const std::string& second) {
  Insert(db, "INSERT INTO MaterialDb VALUES ( 1, 'Lib' );", {});
  Insert(db, "INSERT INTO General VALUES ( ?, ?, 1 );", {1, std::string("Steel")});
  Insert(db, "INSERT INTO General VALUES ( ?, ?, 1 );", {2, std::string("Alu")});
  Insert(db, "INSERT INTO Specific VALUES ( ?, ?, ?, 11, 7.85 );", {1, 1, std::string("S1020")});
  Insert(db, "INSERT INTO Specific VALUES ( ?, ?, ?, 12, 2.7 );", {2, 2, std::string("Al6061")});
  Insert(db, "INSERT INTO Material VALUES ( ?, ?, ? );", {1, 1, std::string("M1")});
  // Shares library material 1 with "M1". The version-0 layout has UNIQUE( name, specific_id ) on
  // Material, so there `second` must differ from "M1".
  Insert(db, "INSERT INTO Material VALUES ( ?, ?, ? );", {2, 1, second});
  Insert(db, "INSERT INTO Material VALUES ( ?, ?, ? );", {3, 2, std::string("A1")});
}

Connection::Connection(const CString& path) {
  if (sqlite3_open(path.ToUtf8().c_str(), &m_db) != SQLITE_OK) {
    // sqlite3_open normally hands out a handle even when it fails. The destructor does not run for
    // a constructor that throws, so the handle is closed here.
    sqlite3_close(m_db);
    throw std::runtime_error("cannot open " + path.ToUtf8());
  }
}

// sqlite3_close refuses while prepared statements are still open, so statements made on get() must
// be finalized first. The helpers above do this before they return.
Connection::~Connection() { sqlite3_close(m_db); }

// The path must not already hold these tables, since the layout creates them without IF NOT
// EXISTS. Everything runs in one transaction: if a step throws, the Connection closes during
// unwinding and SQLite rolls the uncommitted work back.
void MakeFile(const CString& path, int version, const std::string& extra) {
  Connection db(path);
  // With legacy_alter_table on, renaming a table leaves references to it inside views and trigger
  // bodies as they were written.
  Exec(db.get(), "PRAGMA legacy_alter_table = ON; BEGIN;");
  Exec(db.get(), kVersion0);
  // Version 0 runs no script; version 3 runs 115, 129 and 136, in that order.
  for (int v = 1; v <= version; ++v) {
    CString script;
    if (!MvcSQLite::LoadScriptResource(&MvcSQLite::StoreScripts(), u"TXT", kUpgradeScripts[v - 1], script)) {
      throw std::runtime_error("missing upgrade script");
    }
    Exec(db.get(), script.ToUtf8());
  }
  // The layout inserts its header with version 0, so the requested version is stamped once the
  // steps are done.
  Exec(db.get(), "UPDATE Template SET version = " + std::to_string(version) + ";");
  // Runs after the stamp, so `extra` sees the finished layout and can even change the version. It
  // is still inside the transaction and must not contain a BEGIN of its own.
  if (!extra.empty()) Exec(db.get(), extra);
  Exec(db.get(), "COMMIT;");
}

}  // namespace machiningtest
