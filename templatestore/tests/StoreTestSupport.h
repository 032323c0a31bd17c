// Shared test scaffolding: the SQLite entry points bound through switchable faults, scratch folders,
// file bytes, and template files built at a given version.
#pragma once

#include <string>
#include <vector>

#include <sqlite3.h>

#include "sqlite/ScriptResources.h"

#include "base/CString.h"

namespace MvcSQLite {
// The scripts of tests/sql, embedded like the store's own.
const ScriptResourceTable& TestScripts();
}  // namespace MvcSQLite

namespace storetest {

// Faults the bound entry points can be told to make (empty/false: pass through).
struct Faults {
  std::u16string failPrepareOf;  // a prepare of a text starting so answers SQLITE_ERROR
  bool failBackupStep = false;   // a backup copies one page and then fails with SQLITE_IOERR
};
Faults& CurrentFaults();

// Binds the store's entry points with the fault wrappers (done once before every test program run).
void BindFaultingEntryPoints();

// A fresh folder for one test, removed by the destructor.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  CString File(const char16_t* name) const;

 private:
  std::string m_folder;
};

std::string ReadBytes(const CString& path);
void WriteBytes(const CString& path, const std::string& bytes);

// A test-kind template file at version 3 (the create script) or 0 (the old layout), with materials.
void MakeTemplateFile(const CString& path, int version, bool readOnly = false,
                      const std::vector<const char16_t*>& materials = {});
// Runs SQL on a plain connection of its own; the SQLite code.
int Exec(const CString& path, const char* sql);
// An integer answered by a query on a plain connection of its own.
int QueryInt(const CString& path, const char* sql);
// Column 0 of the first row as an integer (-999 when there is no row or the query fails).
int QueryInt(sqlite3* db, const std::string& sql);

}  // namespace storetest
