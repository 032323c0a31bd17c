// Scaffolding of the machining template tests: SQL on a connection, machining template files at any
// schema version from the version-0 layout, and a small priced content.
#pragma once

#include <string>

#include <sqlite3.h>

#include "base/CString.h"

namespace machiningtest {

// Runs SQL (any number of statements); throws std::runtime_error with SQLite's message on failure.
void Exec(sqlite3* db, const std::string& sql);
// The first column of the first row; the default when there is no row.
int Int(sqlite3* db, const std::string& sql, int none = -999);
double Real(sqlite3* db, const std::string& sql, double none = -999.0);
std::string Text(sqlite3* db, const std::string& sql);

// A machining template file at the given schema version (0 to 4): the version-0 layout with its content
// (see the .cpp), brought up by the store's own upgrade scripts, then `extra` run on it.
void MakeFile(const CString& path, int version, const std::string& extra = "");

// A plain connection of its own on a file, closed by the destructor.
class Connection {
 public:
  explicit Connection(const CString& path);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  sqlite3* get() const { return m_db; }

 private:
  sqlite3* m_db = nullptr;
};

}  // namespace machiningtest
