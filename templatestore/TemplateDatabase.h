// The two connections of a template: the file connection stays on the template file (and holds its
// write lock while the template is edited); the working connection is where every statement runs,
// for edits a private temporary copy of the file, so that edits reach the file only on save.
#pragma once

#include <cstdint>
#include <vector>

#include <sqlite3.h>

#include "IdleTemplateConnections.h"
#include "TemplateKindInfo.h"

#include "base/CString.h"

class ProtectedTemplateManagerInterface;

namespace Weldment {

enum TemplateOpenMode : int32_t { OpenRead = 0, OpenEdit = 1, OpenNew = 2 };

class TemplateDatabase {
 public:
  TemplateDatabase() = default;
  TemplateDatabase(const TemplateDatabase&) = delete;
  TemplateDatabase& operator=(const TemplateDatabase&) = delete;
  ~TemplateDatabase();

  // Opens a template file for reading or editing. A file older than latestVersion is read from a
  // working copy, so that its upgrade never touches the file. TemplateErrorException on failure, with
  // both connections closed.
  // A file opened for reading in place is left inside one read transaction, so that the opener's own
  // checks after this one read it under the same lock; EndOpenChecks ends it.
  // With `idle`, such a file is opened on a connection kept there when it is still the content that
  // connection checked (its open and page check are then skipped), and its connection is kept there on
  // Close.
  void Open(const CString& path, int32_t mode, int32_t latestVersion, ProtectedTemplateManagerInterface* protector,
            IdleTemplateConnections* idle = nullptr);
  void EndOpenChecks();
  // A new template: only a private temporary working database, nothing on disk.
  void OpenNewDatabase();
  // Rolls back the file's transaction (releasing the write lock without writing), closes both
  // connections and removes the extracted copy of a protected template.
  void Close();
  // Close, never keeping the connection: for an open whose callers' checks refused the file.
  void Discard();

  // Gives the working connection a fresh private copy of the file's saved content.
  void ReloadWorkingCopy();

  sqlite3* fileDb = nullptr;
  sqlite3* workingDb = nullptr;
  CString path = u"<temporary>";
  int32_t openMode = OpenRead;
  int32_t writeLock = 0;
  bool busy = false;
  // The extracted copy of a protected template this database was opened on; removed on close.
  CString extractedCopy;
  // The read transaction Open began on the file connection, until EndOpenChecks.
  bool openChecksHeld = false;

  // Single-value reads of the header row. A failed read (a damaged or locked file) throws
  // TemplateErrorException naming `what`; a missing row gives the default.
  static int32_t ReadDocType(sqlite3* db, const CString& what);
  static int32_t ReadFileVersion(sqlite3* db, const CString& what);
  static bool ReadReadOnly(sqlite3* db, const CString& what);
  // The version, which must be there.
  static int32_t ReadVersion(sqlite3* db, const CString& what);
  // Runs the kind's upgrade scripts from the stored version to the latest inside savepoint x0, with the
  // legacy rename behaviour the scripts are written for. All or nothing.
  static void UpgradeTemplate(sqlite3* db, const TemplateKindInfo& kind, const CString& what);
  static bool CheckRequiredTables(sqlite3* db, const TemplateKindInfo& kind, const CString& what);

 private:
  void OpenWorkingCopy(const CString& what);
  // Opens the file on its kept connection when that still reads the checked content; false (and nothing
  // open) when it does not.
  bool OpenKept(sqlite3* kept, int64_t checkedVersion, int32_t latestVersion);
  // The read-in-place connection recorded for keeping on Close: the file's stamp and data version it checked.
  void KeepOnClose(IdleTemplateConnections* idle, const IdleTemplateConnections::FileStamp& stamp);

  IdleTemplateConnections* m_idle = nullptr;
  IdleTemplateConnections::FileStamp m_checkedStamp;
  int64_t m_checkedDataVersion = 0;
};

// Throws TemplateErrorException "<text>: <path>".
[[noreturn]] void ThrowTemplateError(const char* text, const CString& path);

}  // namespace Weldment
