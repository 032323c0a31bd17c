// Opening, upgrading and checking template databases.
#include "TemplateDatabase.h"

#include <string>

#include "ProtectedTemplateManagerInterface.h"
#include "TemplateErrorException.h"
#include "mvuPathHelpers.h"

#include "base/FileSystem.h"
#include "sqlite/Query.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

void ThrowTemplateError(const char* text, const CString& path) {
  throw TemplateErrorException(std::string(text) + ": " + path.ToUtf8());
}

namespace {

// Reads column 0 of the first row as an integer. False when there is no row; a statement that does not
// prepare or step (not a database, damaged, locked by another writer) throws.
bool ReadInteger(sqlite3* db, const char16_t* sql, int32_t& value, const CString& what) {
  MvcSQLite::Query query;
  if (query.Prepare(db, sql) != SQLITE_OK) ThrowTemplateError("cannot read the template header", what);
  const int rc = query.Step();
  if (rc == SQLITE_ROW) {
    value = query.GetInt(0);
    return true;
  }
  if (rc != SQLITE_DONE) ThrowTemplateError("cannot read the template header", what);
  return false;
}

// A file whose pages are damaged would open as if healthy and fail somewhere later, or give wrong rows:
// SQLite's quick check of the pages is run on open, and its first finding refuses the file.
void CheckPages(sqlite3* db, const CString& what) {
  MvcSQLite::Query query;
  CString finding;
  if (query.Prepare(db, u"PRAGMA quick_check(1);") == SQLITE_OK && query.Step() == SQLITE_ROW) {
    finding = query.GetText(0);
  } else {
    // The check itself stopped at the damage: SQLite's message says what it met.
    finding = CString(static_cast<const char16_t*>(MvcSQLite::SQLite().sqlite3_errmsg16(db)));
  }
  if (finding != u"ok") {
    throw TemplateErrorException("the template file is damaged (" + finding.ToUtf8() + "): " + what.ToUtf8());
  }
}

void RunOrThrow(sqlite3* db, const char16_t* sql, const char* text, const CString& what) {
  if (MvcSQLite::RunScript(db, sql) != SQLITE_OK) ThrowTemplateError(text, what);
}

// "COMMIT; SAVEPOINT x0;", or only the savepoint when no transaction was open.
void CommitToBase(sqlite3* db) {
  if (MvcSQLite::RunScript(db, u"COMMIT; SAVEPOINT x0;") != SQLITE_OK) MvcSQLite::RunScript(db, u"SAVEPOINT x0;");
}

// Scripts drop and rename tables that triggers name; they are written for the legacy rename rules.
class LegacyAlterTable {
 public:
  explicit LegacyAlterTable(sqlite3* db) : m_db(db) { MvcSQLite::RunScript(m_db, u"PRAGMA legacy_alter_table = ON;"); }
  ~LegacyAlterTable() { MvcSQLite::RunScript(m_db, u"PRAGMA legacy_alter_table = OFF;"); }

 private:
  sqlite3* m_db;
};

// The content a connection checked, as seen inside a read transaction on it; false when it cannot be read.
bool ReadDataVersion(sqlite3* db, int64_t& version) {
  MvcSQLite::Query query;
  if (query.Prepare(db, u"PRAGMA data_version;") != SQLITE_OK || query.Step() != SQLITE_ROW) return false;
  version = query.GetInt64(0);
  return true;
}

}  // namespace

TemplateDatabase::~TemplateDatabase() { Close(); }

void TemplateDatabase::Discard() {
  m_idle = nullptr;
  Close();
}

void TemplateDatabase::Close() {
  // The lock's transaction changed nothing of ours, but SQLite may have marked page 1 to mend a stale
  // header; rolling back keeps the user's file exactly as it was.
  if (openMode == OpenEdit && writeLock && fileDb) MvcSQLite::RunScript(fileDb, u"ROLLBACK;");
  if (m_idle && fileDb && workingDb == fileDb && extractedCopy.IsEmpty()) {
    m_idle->Keep(path, fileDb, m_checkedStamp, m_checkedDataVersion);
    workingDb = nullptr;
    fileDb = nullptr;
  }
  m_idle = nullptr;
  if (workingDb != fileDb) MvcSQLite::CloseDatabase(workingDb);
  MvcSQLite::CloseDatabase(fileDb);
  workingDb = nullptr;
  fileDb = nullptr;
  writeLock = 0;
  openChecksHeld = false;
  // A protected template's plaintext copy lives only as long as the template is open.
  if (!extractedCopy.IsEmpty()) DeleteFileW(extractedCopy.GetString());
  extractedCopy.Empty();
}

void TemplateDatabase::OpenWorkingCopy(const CString& what) {
  sqlite3* copy = nullptr;
  if (MvcSQLite::OpenDatabase(copy, CString()) != SQLITE_OK) ThrowTemplateError("cannot make a working copy", what);
  if (MvcSQLite::CopyDatabase(fileDb, copy) != SQLITE_OK) {
    MvcSQLite::CloseDatabase(copy);
    ThrowTemplateError("cannot read the template file", what);
  }
  if (workingDb != fileDb) MvcSQLite::CloseDatabase(workingDb);
  workingDb = copy;
}

void TemplateDatabase::ReloadWorkingCopy() { OpenWorkingCopy(path); }

void TemplateDatabase::Open(const CString& filePath, int32_t mode, int32_t latestVersion,
                            ProtectedTemplateManagerInterface* protector, IdleTemplateConnections* idle) {
  path = filePath;
  openMode = mode;
  try {
    if (!MvcSQLite::SQLiteReady()) ThrowTemplateError("the SQLite library is not available", path);
    CString openPath = path;
    CString extracted;
    if (protector && !path.IsEmpty() && protector->ExtractTemplate(path, extracted) == 1) {
      openPath = extracted;
      extractedCopy = extracted;
    }
    // Only a plain file read in place is kept: an extracted copy goes with its template.
    IdleTemplateConnections::FileStamp stamp;
    if (idle && (mode != OpenRead || !extractedCopy.IsEmpty())) idle = nullptr;
    if (idle && !IdleTemplateConnections::StampOf(openPath, stamp)) {
      idle->Forget(openPath);
      idle = nullptr;
    }
    // SQLite would create a missing file; reading must not leave one behind.
    if (!mvuFileExists(openPath)) ThrowTemplateError("the template file does not exist", path);
    if (idle) {
      int64_t checkedVersion = 0;
      if (sqlite3* kept = idle->Take(openPath, stamp, checkedVersion)) {
        if (OpenKept(kept, checkedVersion, latestVersion)) {
          KeepOnClose(idle, stamp);
          return;
        }
      }
    }
    if (MvcSQLite::OpenDatabase(fileDb, openPath) != SQLITE_OK) ThrowTemplateError("cannot open the template", path);
    // A file opened for reading may come out of a document from anywhere: its schema is not trusted.
    if (mode != OpenEdit && MvcSQLite::HardenReadConnection(fileDb) != SQLITE_OK) {
      ThrowTemplateError("cannot open the template", path);
    }
    // Outside a transaction every statement takes and drops the file's shared lock and looks for a hot
    // journal again (eight system calls each); the checks of a file being read share one.
    if (mode != OpenEdit) {
      RunOrThrow(fileDb, u"BEGIN DEFERRED;", "cannot open the template", path);
      openChecksHeld = true;
    }
    CheckPages(fileDb, path);
    if (mode == OpenEdit) {
      OpenWorkingCopy(path);
    } else {
      int32_t version = 0;
      ReadInteger(fileDb, u"SELECT version FROM Template;", version, path);
      if (version >= latestVersion) {
        // A current file is read in place, through the connection that checked it (a second one would
        // parse the schema again); no transaction, no savepoint. The connection refuses writes, so nothing
        // done through a template opened for reading can change the user's file.
        if (MvcSQLite::RunScript(fileDb, u"PRAGMA query_only = ON;") != SQLITE_OK) {
          ThrowTemplateError("cannot open the template", path);
        }
        workingDb = fileDb;
        // Kept only when the file did not move while it was opened and checked, so that the stamp and the
        // data version name what the check read.
        IdleTemplateConnections::FileStamp after;
        if (idle && IdleTemplateConnections::StampOf(openPath, after) && after == stamp &&
            IdleTemplateConnections::IsSettled(stamp) && ReadDataVersion(fileDb, m_checkedDataVersion)) {
          KeepOnClose(idle, stamp);
        }
        return;
      }
      // An older file is read from an upgraded copy; a reader never locks the file against editors.
      OpenWorkingCopy(path);
      EndOpenChecks();
      RunOrThrow(workingDb, u"SAVEPOINT x0;", "cannot start the working copy", path);
      return;
    }
    if (ReadReadOnly(fileDb, path)) {
      RunOrThrow(workingDb, u"UPDATE Template SET read_only=0;", "cannot prepare the working copy", path);
    } else {
      // The write lock is a write transaction that is never committed: it is rolled back on close, and
      // only Save commits (and writes) it.
      const int rc = MvcSQLite::RunScript(fileDb, u"BEGIN IMMEDIATE;");
      if (rc == SQLITE_OK) {
        writeLock = 1;
      } else if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        RunOrThrow(fileDb, u"BEGIN DEFERRED;", "cannot open the template", path);
        busy = true;
      }
      // Any other refusal (a file the user may not write) leaves the template read only.
    }
    RunOrThrow(workingDb, u"SAVEPOINT x0;", "cannot start the working copy", path);
  } catch (...) {
    Close();
    throw;
  }
}

// The stamp said the file was not written since the check; the data version, read under the lock the
// opener's checks share, says no connection committed to it since either (a commit within the same clock
// tick leaves the stamp as it was). Then the check's verdict and the parsed schema still hold, and the
// opener's own reads run as on a fresh open.
bool TemplateDatabase::OpenKept(sqlite3* kept, int64_t checkedVersion, int32_t latestVersion) {
  fileDb = kept;
  int64_t dataVersion = 0;
  int32_t version = 0;
  bool current = false;
  if (MvcSQLite::RunScript(fileDb, u"BEGIN DEFERRED;") == SQLITE_OK) {
    openChecksHeld = true;
    try {
      current = ReadDataVersion(fileDb, dataVersion) && dataVersion == checkedVersion &&
                ReadInteger(fileDb, u"SELECT version FROM Template;", version, path) && version >= latestVersion;
    } catch (const TemplateErrorException&) {
      current = false;
    }
  }
  if (!current) {
    // Closing ends the read transaction.
    MvcSQLite::CloseDatabase(fileDb);
    fileDb = nullptr;
    openChecksHeld = false;
    return false;
  }
  workingDb = fileDb;
  m_checkedDataVersion = checkedVersion;
  return true;
}

void TemplateDatabase::KeepOnClose(IdleTemplateConnections* idle, const IdleTemplateConnections::FileStamp& stamp) {
  m_idle = idle;
  m_checkedStamp = stamp;
}

void TemplateDatabase::EndOpenChecks() {
  if (!openChecksHeld) return;
  openChecksHeld = false;
  // Nothing was written: a failed commit of the read is a rollback.
  if (MvcSQLite::RunScript(fileDb, u"COMMIT;") != SQLITE_OK) MvcSQLite::RunScript(fileDb, u"ROLLBACK;");
}

void TemplateDatabase::OpenNewDatabase() {
  path = u"<temporary>";
  openMode = OpenNew;
  writeLock = 1;
  if (MvcSQLite::OpenDatabase(workingDb, CString()) != SQLITE_OK) {
    ThrowTemplateError("cannot create a template database", path);
  }
}

int32_t TemplateDatabase::ReadDocType(sqlite3* db, const CString& what) {
  int32_t value = 0;
  ReadInteger(db, u"SELECT doc_type FROM Template;", value, what);
  return value;
}

int32_t TemplateDatabase::ReadFileVersion(sqlite3* db, const CString& what) {
  int32_t value = 0;
  ReadInteger(db, u"SELECT version FROM Template;", value, what);
  return value;
}

bool TemplateDatabase::ReadReadOnly(sqlite3* db, const CString& what) {
  int32_t value = 0;
  ReadInteger(db, u"SELECT read_only FROM Template;", value, what);
  return value != 0;
}

int32_t TemplateDatabase::ReadVersion(sqlite3* db, const CString& what) {
  int32_t value = 0;
  if (!ReadInteger(db, u"SELECT version FROM Template; ", value, what)) {
    ThrowTemplateError("the template has no header row", what);
  }
  return value;
}

void TemplateDatabase::UpgradeTemplate(sqlite3* db, const TemplateKindInfo& kind, const CString& what) {
  const int32_t version = ReadVersion(db, what);
  if (version >= kind.latestVersion) return;
  CommitToBase(db);
  LegacyAlterTable legacy(db);
  auto fail = [&](const char* text) {
    MvcSQLite::RunScript(db, u"ROLLBACK TO SAVEPOINT x0;");
    ThrowTemplateError(text, what);
  };
  for (int32_t i = version + 1; i <= kind.latestVersion; ++i) {
    if (i < 0 || i >= static_cast<int32_t>(kind.upgradeScripts.size())) fail("no upgrade for this template version");
    CString script;
    // A missing script must not pass for an upgrade: the version would be raised over the old layout.
    if (!MvcSQLite::LoadScriptResource(kind.scripts, u"TXT", kind.upgradeScripts[i], script)) {
      fail("an upgrade script is missing");
    }
    if (MvcSQLite::RunScript(db, script.GetString(), script.GetLength()) != SQLITE_OK) {
      fail("the template could not be upgraded");
    }
  }
  MvcSQLite::Statement update;
  if (update.Prepare(db, u"UPDATE Template SET version = @version") != SQLITE_OK ||
      update.BindInt("@version", kind.latestVersion) != SQLITE_OK || update.Step() != SQLITE_DONE) {
    fail("the template version could not be updated");
  }
  CommitToBase(db);
}

bool TemplateDatabase::CheckRequiredTables(sqlite3* db, const TemplateKindInfo& kind, const CString& what) {
  std::vector<CString> names;
  try {
    TemplateReader<CString> reader(db, u"SELECT name FROM sqlite_master WHERE type = 'table';");
    CString name;
    while (reader.ReadNext(name)) names.push_back(name);
  } catch (const TemplateErrorException&) {
    ThrowTemplateError("cannot list the template's tables", what);
  }
  for (const char16_t* required : kind.requiredTables) {
    bool found = false;
    for (const CString& name : names) found = found || name == required;
    if (!found) return false;
  }
  return true;
}

}  // namespace Weldment
