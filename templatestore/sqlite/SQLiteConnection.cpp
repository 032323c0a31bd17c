// Connection operations over the entry-point table.
#include "sqlite/SQLiteConnection.h"

#include "sqlite/SQLiteEntryPoints.h"
#include "sqlite/StatementReplayer.h"

namespace MvcSQLite {

// Opens, copies and closes SQLite connections and runs script texts on them, with each SQLite call
// going through the bound entry-point table. The functions that return a code answer SQLITE_MISUSE
// while that table is not ready. OpenDatabase and SetPragma hand their text to RunScript, which
// prepares, steps and finalizes one statement at a time. Recorded writes go to a StatementReplayer
// that lives for one call.
int OpenDatabase(sqlite3*& db, const CString& path) {
  db = nullptr;
  if (!SQLiteReady()) return SQLITE_MISUSE;
  sqlite3* opened = nullptr;
  int rc = SQLite().sqlite3_open16(path.GetString(), &opened);
  if (rc == SQLITE_OK) rc = RunScript(opened, u"PRAGMA recursive_triggers = OFF; PRAGMA foreign_keys = OFF;");
  if (rc != SQLITE_OK) {
    if (opened) SQLite().sqlite3_close(opened);
    return rc;
  }
  db = opened;
  return SQLITE_OK;
}

int HardenReadConnection(sqlite3* db) {
  if (!SQLiteReady() || !db) return SQLITE_MISUSE;
  int rc = SQLite().sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr));
  if (rc == SQLITE_OK) {
    rc = SQLite().sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr));
  }
  return rc;
}

void CloseDatabase(sqlite3* db) {
  if (db && SQLiteReady()) SQLite().sqlite3_close(db);
}

int CopyDatabase(sqlite3* source, sqlite3* destination) {
  if (!SQLiteReady() || !source || !destination) return SQLITE_MISUSE;
  sqlite3_backup* backup = SQLite().sqlite3_backup_init(destination, "main", source, "main");
  if (!backup) return SQLite().sqlite3_errcode(destination);
  // -1 copies all remaining pages in a single step; a complete copy answers SQLITE_DONE, not
  // SQLITE_OK.
  const int rc = SQLite().sqlite3_backup_step(backup, -1);
  // Finishing an unfinished copy rolls the destination back to what it held.
  const int finished = SQLite().sqlite3_backup_finish(backup);
  // SQLITE_OK from the step means pages are still left, and passing that 0 on would read as a
  // completed copy.
  if (rc != SQLITE_DONE) return rc == SQLITE_OK ? SQLITE_ERROR : rc;
  return finished;
}

int64_t LastInsertId(sqlite3* db) { return db && SQLiteReady() ? SQLite().sqlite3_last_insert_rowid(db) : 0; }

int RunScript(sqlite3* db, const char16_t* text, int length, int* count) {
  if (count) *count = 0;
  if (!SQLiteReady() || !db) return SQLITE_MISUSE;
  if (!text) return SQLITE_OK;
  const char16_t* rest = text;
  int remaining = length;
  while (remaining != 0 && *rest != u'\0') {
    sqlite3_stmt* statement = nullptr;
    const void* tail = nullptr;
    // SQLite counts bytes, two per UTF-16 unit: 20 units give 40. A negative length stays -1,
    // which reads up to the terminator.
    const int bytes = remaining < 0 ? -1 : 2 * remaining;
    int rc = SQLite().sqlite3_prepare16_v2(db, rest, bytes, &statement, &tail);
    if (rc != SQLITE_OK) {
      if (statement) SQLite().sqlite3_finalize(statement);
      return rc;
    }
    // Only blanks or a comment were left: SQLite would refuse to step it as misuse.
    if (!statement) return SQLITE_MISUSE;
    rc = SQLite().sqlite3_step(statement);
    SQLite().sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return rc;
    if (count) ++*count;
    const char16_t* next = static_cast<const char16_t*>(tail);
    // With 20 units left and a first statement of 12, 8 remain for the next round. A negative
    // length is never reduced, so only the terminator ends that loop.
    if (remaining > 0) remaining -= static_cast<int>(next - rest);
    rest = next;
  }
  return SQLITE_OK;
}

int SetPragma(sqlite3* db, PragmaKind kind, const char16_t* value) {
  const char16_t* name = nullptr;
  switch (kind) {
    case PragmaForeignKeys: name = u"foreign_keys"; break;
    case PragmaEncoding: name = u"encoding"; break;
    case PragmaLockingMode: name = u"locking_mode"; break;
  }
  if (!name) return SQLITE_MISUSE;
  const CString text = FormatStatement(u"pragma %s = '%s';", name, value ? value : u"");
  return RunScript(db, text.GetString(), text.GetLength());
}

bool ReplayStatements(sqlite3* db, const std::vector<RecordedStatement>& statements) {
  return StatementReplayer(db).Replay(statements);
}

}  // namespace MvcSQLite
