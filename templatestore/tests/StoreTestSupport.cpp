// Test scaffolding of the template store.
#include "StoreTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <unistd.h>

#include "sqlite/SQLiteConnection.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "sqlite/ScriptResources.h"

#include "base/FileSystem.h"
#include "base/Path.h"

namespace storetest {

namespace {

// Gives the store tests SQLite entry points that fail on demand, scratch folders and ready-made
// template files. Entry points are bound by name: the lookup hands out a wrapper for two of them
// and the linked function for the rest, and a test environment does this before the first test
// runs. The wrappers consult the shared CurrentFaults() at each call, so a test can switch a fault
// without binding again, but must switch it off itself, since nothing here resets it.
int FaultingPrepare(sqlite3* db, const void* sql, int bytes, sqlite3_stmt** statement, const void** tail) {
  const std::u16string& prefix = CurrentFaults().failPrepareOf;
  if (!prefix.empty() && sql) {
    const char16_t* text = static_cast<const char16_t*>(sql);
    while (*text == u' ' || *text == u'\n' || *text == u'\t') ++text;
    // Leading blanks were skipped, so a text starting with a line break and then SELECT still
    // matches the prefix SELECT. The comparison counts case.
    if (std::u16string_view(text).substr(0, prefix.size()) == prefix) {
      *statement = nullptr;
      return SQLITE_ERROR;
    }
  }
  return ::sqlite3_prepare16_v2(db, sql, bytes, statement, tail);
}

// One page is really copied before the error is reported, so the caller meets a backup that broke
// off midway and not one that never began.
int FaultingBackupStep(sqlite3_backup* backup, int pages) {
  if (!CurrentFaults().failBackupStep) return ::sqlite3_backup_step(backup, pages);
  ::sqlite3_backup_step(backup, 1);
  return SQLITE_IOERR;
}

void* FaultingLookup(const char* name) {
  if (std::string(name) == "sqlite3_prepare16_v2") return reinterpret_cast<void*>(&FaultingPrepare);
  if (std::string(name) == "sqlite3_backup_step") return reinterpret_cast<void*>(&FaultingBackupStep);
  return MvcSQLite::LinkedSQLiteSymbol(name);
}

class BindEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { BindFaultingEntryPoints(); }
};

// Registration happens during static initialisation, before the tests are run. The comma
// expression only supplies a value for the constant; the test framework owns the environment
// object.
const bool kRegistered = (::testing::AddGlobalTestEnvironment(new BindEnvironment), true);

int g_scratchNumber = 0;

}  // namespace

Faults& CurrentFaults() {
  static Faults faults;
  return faults;
}

void BindFaultingEntryPoints() {
  (void)kRegistered;
  MvcSQLite::BindSQLiteEntryPoints(&FaultingLookup);
}

// The process id and a counter keep folders apart, as in /tmp/mrv-store-test-4711-1. A leftover
// folder of the same name is deleted first, because process ids are reused.
ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string folder = std::string(base && *base ? base : "/tmp") + "/mrv-store-test-" + std::to_string(getpid()) +
                       "-" + std::to_string(++g_scratchNumber);
  mrv::DeleteFolderTree(CString::FromUtf8(folder));
  if (!mrv::CreateFolderTree(CString::FromUtf8(folder))) throw std::runtime_error("no scratch folder");
  m_folder = folder;
}

ScratchFolder::~ScratchFolder() { mrv::DeleteFolderTree(CString::FromUtf8(m_folder)); }

CString ScratchFolder::File(const char16_t* name) const { return CString::FromUtf8(m_folder + "/") + name; }

std::string ReadBytes(const CString& path) {
  std::ifstream in(path.ToUtf8(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const CString& path, const std::string& bytes) {
  std::ofstream out(path.ToUtf8(), std::ios::binary | std::ios::trunc);
  out << bytes;
}

// sqlite3_open creates a missing file, so this also serves to make new databases.
int Exec(const CString& path, const char* sql) {
  sqlite3* db = nullptr;
  int rc = ::sqlite3_open(path.ToUtf8().c_str(), &db);
  if (rc == SQLITE_OK) rc = ::sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  ::sqlite3_close(db);
  return rc;
}

int QueryInt(const CString& path, const char* sql) {
  sqlite3* db = nullptr;
  int value = -999;
  if (::sqlite3_open(path.ToUtf8().c_str(), &db) == SQLITE_OK) value = QueryInt(db, sql);
  ::sqlite3_close(db);
  return value;
}

int QueryInt(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  int value = -999;
  if (::sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      ::sqlite3_step(statement) == SQLITE_ROW) {
    value = ::sqlite3_column_int(statement, 0);
  }
  ::sqlite3_finalize(statement);
  return value;
}

// Version 2 runs script 900, then 911 and 912, and updates the version in the existing header row.
// Version 3 and above run script 901 alone and insert the header row instead.
void MakeTemplateFile(const CString& path, int version, bool readOnly, const std::vector<const char16_t*>& materials) {
  // Versions below the latest get the old layout and its upgrades up to their version.
  const bool current = version >= 3;
  CString script;
  MvcSQLite::LoadScriptResource(&MvcSQLite::TestScripts(), u"TXT", current ? 901 : 900, script);
  std::ostringstream sql;
  sql << script.ToUtf8();
  for (int step = 1; !current && step <= version; ++step) {
    MvcSQLite::LoadScriptResource(&MvcSQLite::TestScripts(), u"TXT", 910 + step, script);
    sql << script.ToUtf8();
  }
  if (current) sql << "INSERT INTO Template VALUES ( " << version << ", 0, 9, 0, 1 );";
  else sql << "UPDATE Template SET version = " << version << ";";
  if (readOnly) sql << "UPDATE Template SET read_only = 1;";
  // Names are placed between quotes as they are, so a material name passed here must not contain
  // an apostrophe.
  for (const char16_t* name : materials) sql << "INSERT INTO Material ( name ) VALUES ( '" << CString(name).ToUtf8() << "' );";
  if (Exec(path, sql.str().c_str()) != SQLITE_OK) throw std::runtime_error("cannot make a template file");
}

}  // namespace storetest
