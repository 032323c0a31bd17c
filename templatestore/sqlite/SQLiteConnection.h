// Connection operations of the store: open, close, whole-database copy, running scripts and pragmas,
// replaying recorded writes.
#pragma once

#include <cstdint>
#include <vector>

#include <sqlite3.h>

#include "sqlite/RecordedStatement.h"

#include "base/CString.h"

namespace MvcSQLite {

enum PragmaKind : int { PragmaForeignKeys = 0, PragmaEncoding = 1, PragmaLockingMode = 2 };

// Opens a connection; "" opens a private temporary database. Every connection gets recursive triggers
// and foreign keys switched off, whatever the library's build defaults are, since the templates'
// triggers and REPLACE statements are written for both off. 0 or the SQLite code (out value null).
int OpenDatabase(sqlite3*& db, const CString& path);
// For a connection that only reads a file it did not write (a template copy taken out of a document):
// SQLite's defensive mode on and the schema untrusted, so that the file's own schema cannot reach
// functions with side effects or corrupt itself. 0 or the SQLite code.
int HardenReadConnection(sqlite3* db);
// Nothing for null. Every statement of the connection must be destroyed first.
void CloseDatabase(sqlite3* db);
// Copies the whole "main" database of source into destination's "main"; 0 when the copy completed,
// else the code that stopped it (the destination is then left as it was).
int CopyDatabase(sqlite3* source, sqlite3* destination);
int64_t LastInsertId(sqlite3* db);
// Runs every statement of the text in turn (length in UTF-16 units, -1: up to the terminator). 0 when
// the whole text ran, else the code that stopped it; count receives the statements that completed.
// A statement that answers rows stops the text, and so does a remainder of only blanks or comments.
int RunScript(sqlite3* db, const char16_t* text, int length = -1, int* count = nullptr);
// "pragma <name> = '<value>';" for the pragmas the store knows; the value is a constant of the code.
int SetPragma(sqlite3* db, PragmaKind kind, const char16_t* value);
// Runs recorded writes in order with their values bound by position; false at the first that fails.
bool ReplayStatements(sqlite3* db, const std::vector<RecordedStatement>& statements);

// Statement texts that carry numbers of the code ("SAVEPOINT x%I32i;").
template <class... Args>
CString FormatStatement(const char16_t* format, const Args&... args) {
  CString text;
  text.Format(format, args...);
  return text;
}

}  // namespace MvcSQLite
