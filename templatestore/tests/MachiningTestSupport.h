// Scaffolding of the machining template tests: SQL on a connection, machining template files at any
// schema version from the version-0 layout, and a small priced content; a new template as a fixture,
// bound seeding of its rows and the rows of a reader.
#pragma once

#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "TemplateReaderInterface.h"
#include "machining/MachiningTemplate.h"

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

// A new machining template per test: the object, its interface and its working connection.
class NewTemplate : public ::testing::Test {
 protected:
  Weldment::MachiningTemplate tmpl{nullptr};
  Weldment::MachiningTemplateInterface& t = tmpl;
  sqlite3* db = tmpl.Frame().Working();
};

using SqlArg = std::variant<int, double, std::string>;

// Seeds one row with a bound INSERT (values by position); the new row id. std::runtime_error on failure.
int Insert(sqlite3* db, const char* sql, std::initializer_list<SqlArg> values);

// Library 1 "Lib" with the classes 1 "Steel" and 2 "Alu", their library materials 1 "S1020" and
// 2 "Al6061", and the materials 1 "M1" and 2 (named `second`) of Steel and 3 "A1" of Alu.
void SeedMaterials(sqlite3* db, const std::string& second);

// Every row of a reader, each read into a copy of the same record.
template <class T>
std::vector<T> ReadAll(Weldment::TemplateReaderInterface<T>& reader) {
  std::vector<T> rows;
  T row{};
  while (reader.ReadNext(row)) rows.push_back(row);
  return rows;
}

}  // namespace machiningtest
