// Opening, creating, the common operations, and the undo, redo and save of template edits.
#include "TemplateFrame.h"

#include <exception>

#include "ProtectedTemplateManagerInterface.h"
#include "TemplateErrorException.h"
#include "TemplateManager.h"
#include "TemplateManagerInterface.h"
#include "mvuPathHelpers.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/StatementReplayer.h"

#include "base/Path.h"

namespace Weldment {

namespace {

void RunOrThrow(sqlite3* db, const char16_t* sql, const char* text, const CString& what) {
  if (MvcSQLite::RunScript(db, sql) != SQLITE_OK) ThrowTemplateError(text, what);
}

std::shared_ptr<ProtectedTemplateManagerInterface> ProtectorOf(TemplateManagerInterface* manager) {
  return manager ? manager->GetProtectedTemplateManager() : nullptr;
}

// The store's own manager keeps the read connections of closed templates; another maker keeps none.
IdleTemplateConnections* IdleConnectionsOf(TemplateManagerInterface* manager) {
  auto* store = dynamic_cast<TemplateManager*>(manager);
  return store ? store->IdleConnections() : nullptr;
}

const SqlValue& EmptyValue() {
  static const SqlValue empty;
  return empty;
}

}  // namespace

TemplateFrame::TemplateFrame(const TemplateKindInfo& kind, TemplateManagerInterface* manager, const CString& path,
                             int32_t openMode)
    : m_kind(kind), m_manager(manager), m_path(path) {
  try {
    m_db.Open(path, openMode, kind.latestVersion, ProtectorOf(manager).get(), IdleConnectionsOf(manager));
    if (TemplateDatabase::ReadDocType(m_db.fileDb, path) == kind.docType) {
      const int32_t version = TemplateDatabase::ReadVersion(m_db.workingDb, path);
      // Editing a newer layout with this program would lose what it does not know on save.
      if (version > kind.latestVersion) {
        ThrowTemplateError("the template was made by a newer version of the program", path);
      }
      if (version < kind.latestVersion) TemplateDatabase::UpgradeTemplate(m_db.workingDb, kind, path);
      m_accessState = m_db.writeLock ? AccessEditable : m_db.busy ? AccessInUse : AccessReadOnly;
      if (!TemplateDatabase::CheckRequiredTables(m_db.workingDb, kind, path)) {
        ThrowTemplateError("the template lacks a table of its kind", path);
      }
    }
    m_db.EndOpenChecks();
  } catch (const TemplateErrorException&) {
    m_db.Discard();
    throw;
  } catch (const std::exception& e) {
    m_db.Discard();
    throw TemplateErrorException(std::string("cannot open the template: ") + e.what());
  }
}

TemplateFrame::TemplateFrame(const TemplateKindInfo& kind, TemplateManagerInterface* manager)
    : m_kind(kind), m_manager(manager) {
  m_db.OpenNewDatabase();
  CString script;
  if (!MvcSQLite::LoadScriptResource(kind.scripts, u"TXT", kind.createScript, script)) {
    ThrowTemplateError("the create script of the template kind is missing", m_path);
  }
  if (MvcSQLite::RunScript(m_db.workingDb, script.GetString(), script.GetLength()) != SQLITE_OK) {
    ThrowTemplateError("the create script of the template kind failed", m_path);
  }
  if (kind.insertHeader) kind.insertHeader(m_db.workingDb);
  RunOrThrow(m_db.workingDb, u"SAVEPOINT x0;", "cannot start the new template", m_path);
}

std::unique_ptr<TemplateReader<CustomOperationInfo>> TemplateFrame::GetCustomOperations() const {
  return MakeReader<CustomOperationInfo>(u"SELECT * FROM CustomOperation WHERE cost >= 0.0;");
}

std::unique_ptr<CustomOperationInfo> TemplateFrame::GetCustomOperation(int32_t id) const {
  auto reader = MakeReader<CustomOperationInfo>(
      u"SELECT * \t\t\t FROM CustomOperation \t\t\t WHERE CustomOperation.id = @operation_id;");
  reader->GetQuery().BindInt("@operation_id", id);
  return reader->GetNext();
}

std::unique_ptr<SetupCostInfo> TemplateFrame::GetSetupCost(int32_t id) const {
  return ReadRecord<SetupCostInfo>(
      u"SELECT id, name, setup_distribution, setup_cost, always_include FROM CustomOperation WHERE id = @id;",
      [&](MvcSQLite::Statement& s) { MustBind(s.BindInt("@id", id)); });
}

void TemplateFrame::MustBind(int rc) {
  if (rc != SQLITE_OK) throw TemplateErrorException("a template query parameter could not be bound");
}

void TemplateFrame::BindIdOrNull(MvcSQLite::Statement& s, int32_t id) {
  MustBind(id == 0 ? s.BindNull("@id") : s.BindInt("@id", id));
}

void TemplateFrame::BindCustomOperation(MvcSQLite::Statement& s, const CustomOperationInfo& info) {
  BindIdOrNull(s, info.id);
  MustBind(s.BindText("@name", info.name));
  MustBind(s.BindInt("@type", info.type));
  MustBind(s.BindDouble("@cost", info.cost));
  MustBind(s.BindDouble("@setup_cost", info.setup_cost));
  MustBind(s.BindInt("@always_include", info.always_include ? 1 : 0));
  MustBind(s.BindInt("@unit_type", info.unit_type));
}

bool TemplateFrame::IsValidDocType() const {
  if (!m_db.fileDb) ThrowTemplateError("a new template has no file", m_path);
  return TemplateDatabase::ReadDocType(m_db.fileDb, m_path) == m_kind.docType;
}

bool TemplateFrame::ReadProtectedCopy() const {
  try {
    bool value = false;
    return MakeReader<bool>(u"SELECT protected_copy FROM Template;")->ReadNext(value) && value;
  } catch (const TemplateErrorException&) {
    return false;
  }
}

bool TemplateFrame::ReadShowDetailedCostingData() const {
  try {
    bool value = true;
    MakeReader<bool>(u"SELECT show_detailed_costing_data FROM Template;")->ReadNext(value);
    return value;
  } catch (const TemplateErrorException&) {
    return true;
  }
}

TemplateContentStamp TemplateFrame::ContentStamp() {
  TemplateContentStamp stamp;
  stamp.rewinds = m_rewinds;
  stamp.ownChanges = sqlite3_total_changes64(m_db.workingDb);
  // Only a file read in place has other connections: a working copy (of an edited, new or upgraded
  // template) is a private database of its own connection, where no other commit can happen.
  if (m_db.workingDb != m_db.fileDb) return stamp;
  // Kept: a costing asks once per feature, and preparing the pragma costs several times its step.
  stamp.otherCommits = ReadIntKept(u"PRAGMA data_version;", 0, nullptr);
  return stamp;
}

bool TemplateFrame::ReadExists(const char16_t* sql, const Binder& bind) const {
  try {
    return ReadValue<int32_t>(sql, 0, bind) == 1;
  } catch (const TemplateErrorException&) {
    return false;
  }
}

int TemplateFrame::Write(const char16_t* sql, const Binder& bind) {
  MvcSQLite::Statement statement;
  if (statement.Prepare(m_db.workingDb, sql, true) != SQLITE_OK) {
    throw TemplateErrorException("a template write could not be prepared: " + CString(sql).ToUtf8());
  }
  if (bind) bind(statement);
  return StepWrite(statement);
}

MvcSQLite::Query* TemplateFrame::Kept(const char16_t* sql, bool record) {
  if (m_keptDb != m_db.workingDb) {
    m_kept.clear();
    m_keptDb = m_db.workingDb;
  }
  std::u16string key(record ? u"w" : u"r");
  key += sql;
  auto found = m_kept.find(key);
  if (found == m_kept.end()) {
    auto query = std::make_unique<MvcSQLite::Query>();
    if (query->Prepare(m_db.workingDb, sql, record) != SQLITE_OK) return nullptr;
    found = m_kept.emplace(std::move(key), std::move(query)).first;
  }
  found->second->Reset();
  return found->second.get();
}

bool TemplateFrame::ReadExistsKept(const char16_t* sql, const Binder& bind) {
  MvcSQLite::Query* query = Kept(sql, false);
  if (!query) return false;
  if (bind) bind(*query);
  const bool exists = query->Step() == SQLITE_ROW && query->GetInt(0) == 1;
  // No read stays open between calls.
  query->Reset();
  return exists;
}

int32_t TemplateFrame::ReadIntKept(const char16_t* sql, int32_t fallback, const Binder& bind) {
  MvcSQLite::Query* query = Kept(sql, false);
  if (!query) throw TemplateErrorException("a template query could not be prepared: " + CString(sql).ToUtf8());
  if (bind) bind(*query);
  const int32_t value = query->Step() == SQLITE_ROW ? query->GetInt(0) : fallback;
  query->Reset();
  return value;
}

bool TemplateFrame::ReadRowKept(const char16_t* sql, const Binder& bind,
                                const std::function<void(const MvcSQLite::Query&)>& fill) {
  return StepRowKept(sql, bind, fill) == SQLITE_ROW;
}

int TemplateFrame::StepRowKept(const char16_t* sql, const Binder& bind,
                               const std::function<void(const MvcSQLite::Query&)>& fill) {
  MvcSQLite::Query* query = Kept(sql, false);
  if (!query) throw TemplateErrorException("a template query could not be prepared: " + CString(sql).ToUtf8());
  if (bind) bind(*query);
  const int rc = query->Step();
  if (rc == SQLITE_ROW) fill(*query);
  query->Reset();
  return rc;
}

void TemplateFrame::ReadRowsKept(const char16_t* sql, const Binder& bind,
                                 const std::function<void(const MvcSQLite::Query&)>& each) {
  MvcSQLite::Query* query = Kept(sql, false);
  if (!query) throw TemplateErrorException("a template query could not be prepared: " + CString(sql).ToUtf8());
  // No read stays open after the call, whatever `each` or the bind throws.
  struct ResetAfter {
    MvcSQLite::Query* query;
    ~ResetAfter() { query->Reset(); }
  } reset{query};
  if (bind) bind(*query);
  while (query->Step() == SQLITE_ROW) each(*query);
}

int TemplateFrame::WriteKept(const char16_t* sql, const Binder& bind) {
  MvcSQLite::Query* statement = Kept(sql, true);
  if (!statement) throw TemplateErrorException("a template write could not be prepared: " + CString(sql).ToUtf8());
  if (bind) bind(*statement);
  const int rc = StepWrite(*statement);
  statement->Reset();
  return rc;
}

int32_t TemplateFrame::LastInsertId() const { return static_cast<int32_t>(MvcSQLite::LastInsertId(m_db.workingDb)); }

int TemplateFrame::StepWrite(MvcSQLite::Statement& statement) {
  const int rc = statement.Step();
  if (rc == SQLITE_DONE) AppendToCurrentChange(statement);
  return rc;
}

void TemplateFrame::AppendToCurrentChange(const MvcSQLite::Statement& statement) {
  if (const RecordedStatement* recording = statement.GetRecording()) m_current.statements.push_back(*recording);
}

bool TemplateFrame::RunSavepoint(const char16_t* format, int32_t number) {
  ++m_rewinds;
  const CString text = MvcSQLite::FormatStatement(format, number);
  return MvcSQLite::RunScript(m_db.workingDb, text.GetString(), text.GetLength()) == SQLITE_OK;
}

// Every page SQLite writes walks the open savepoints, so a savepoint per undo point made a long run of
// points (an import stores each row as its own) slower with every row. A point without one is reached
// again by replaying the changes above the savepoint below it, as redo replays a change; the bounds keep
// that replay short. A short history keeps one per point (clearing the history releases "x1").
constexpr int32_t kPointsPerSavepoint = 64;
constexpr size_t kStatementsPerSavepoint = 64;

bool TemplateFrame::WantsSavepoint(int32_t depth, const TemplateChange& top) const {
  if (depth <= kPointsPerSavepoint) return true;
  size_t marks = m_savepoints.size();
  if (marks > 0 && m_savepoints.back() == m_temporaryMark) --marks;
  const int32_t below = marks > 0 ? m_savepoints[marks - 1] : 0;
  if (depth - below >= kPointsPerSavepoint) return true;
  size_t statements = top.statements.size();
  for (int32_t i = below; i + 1 < depth; ++i) statements += m_undo[static_cast<size_t>(i)].statements.size();
  return statements >= kStatementsPerSavepoint;
}

bool TemplateFrame::MarkUndoPoint(int32_t depth, const TemplateChange& top) {
  if (!WantsSavepoint(depth, top)) {
    ++m_rewinds;
    return true;
  }
  // The temporary savepoint would stay open below this one for the rest of the history: released, its
  // changes joining the savepoint below it.
  if (m_temporaryMark != 0 && RunSavepoint(u"RELEASE x%I32i;", m_temporaryMark)) m_savepoints.pop_back();
  m_temporaryMark = 0;
  if (!RunSavepoint(u"SAVEPOINT x%I32i;", depth)) return false;
  m_savepoints.push_back(depth);
  return true;
}

// A rewind that replays leaves a temporary savepoint at the point it reached, and the next rewind to the
// point above it (undo, redo, the next edit and undo again) replays one change from there instead of the
// whole run from the last lasting savepoint below. There is one at most: the next one replaces it.
bool TemplateFrame::RewindTo(int32_t depth) {
  size_t kept = m_savepoints.size();
  while (kept > 0 && m_savepoints[kept - 1] > depth) --kept;
  const int32_t base = kept > 0 ? m_savepoints[kept - 1] : 0;
  if (!RunSavepoint(u"ROLLBACK TO x%I32i;", base)) return false;
  // The rollback ended the savepoints above the base.
  m_savepoints.resize(kept);
  if (m_temporaryMark > base) m_temporaryMark = 0;
  if (base == depth) return true;
  bool markAgain = true;
  if (m_temporaryMark == base) {
    markAgain = RunSavepoint(u"RELEASE x%I32i;", base);
    if (markAgain) {
      m_savepoints.pop_back();
      m_temporaryMark = 0;
    }
  }
  // The points above the base mostly repeat a few writes: each text is prepared once for the whole replay.
  MvcSQLite::StatementReplayer replayer(m_db.workingDb);
  for (int32_t i = base; i < depth; ++i)
    if (!replayer.Replay(m_undo[static_cast<size_t>(i)].statements)) return false;
  if (markAgain && RunSavepoint(u"SAVEPOINT x%I32i;", depth)) {
    m_savepoints.push_back(depth);
    m_temporaryMark = depth;
  }
  return true;
}

void TemplateFrame::PushUndoPoint() {
  if (!MarkUndoPoint(GetUndoCount() + 1, m_current) && m_kind.undoPolicy.pushSavepoint) {
    ThrowTemplateError("cannot mark an undo point", m_path);
  }
  // Moved, not copied: a change may hold thousands of recorded statements.
  m_undo.push_back(std::move(m_current));
  m_current = TemplateChange();
  m_redo.clear();
}

void TemplateFrame::ClearUndoHistory() {
  if (!m_undo.empty()) {
    if (MvcSQLite::RunScript(m_db.workingDb, u"RELEASE x1;") != SQLITE_OK && m_kind.undoPolicy.clearRelease) {
      ThrowTemplateError("cannot clear the undo history", m_path);
    }
    // A new base after the kept actions: the next undo must not roll back to the one before them.
    MvcSQLite::RunScript(m_db.workingDb, u"SAVEPOINT x0;");
    m_undo.clear();
    m_savepoints.clear();
    m_temporaryMark = 0;
  }
  m_redo.clear();
  m_modified = true;
}

void TemplateFrame::Undo(SqlValue* description) {
  if (m_undo.empty()) ThrowTemplateError("there is nothing to undo", m_path);
  if (!RewindTo(GetUndoCount() - 1) && m_kind.undoPolicy.undoRollback) {
    ThrowTemplateError("cannot undo", m_path);
  }
  // Writes not yet made an undo point were rolled back with the action: none of them may be replayed.
  m_current = TemplateChange();
  if (description) *description = m_undo.back().description;
  m_redo.push_back(std::move(m_undo.back()));
  m_undo.pop_back();
}

void TemplateFrame::Redo(SqlValue* description) {
  if (m_redo.empty()) ThrowTemplateError("there is nothing to redo", m_path);
  const int32_t depth = GetUndoCount();
  if (!MvcSQLite::ReplayStatements(m_db.workingDb, m_redo.back().statements) && m_kind.undoPolicy.redoReplay) {
    // Take back the part of the action that did replay.
    RewindTo(depth);
    ThrowTemplateError("cannot redo", m_path);
  }
  if (!MarkUndoPoint(depth + 1, m_redo.back()) && m_kind.undoPolicy.redoSavepoint) {
    ThrowTemplateError("cannot mark the redone action", m_path);
  }
  if (description) *description = m_redo.back().description;
  m_undo.push_back(std::move(m_redo.back()));
  m_redo.pop_back();
}

const SqlValue& TemplateFrame::GetUndoDescription() const { return m_undo.empty() ? EmptyValue() : m_undo.back().description; }

const SqlValue& TemplateFrame::GetRedoDescription() const { return m_redo.empty() ? EmptyValue() : m_redo.back().description; }

void TemplateFrame::ForgetHistoryAfterFailure() {
  ++m_rewinds;
  m_undo.clear();
  m_savepoints.clear();
  m_temporaryMark = 0;
  m_redo.clear();
  m_modified = true;
}

void TemplateFrame::ApplyToBase(const CString& script, const char* what) {
  if (!m_undo.empty() || !m_redo.empty()) ThrowTemplateError(what, m_path);
  ++m_rewinds;
  RunOrThrow(m_db.workingDb, script.GetString(), what, m_path);
  RunOrThrow(m_db.workingDb, u"COMMIT; SAVEPOINT x0;", what, m_path);
}

void TemplateFrame::SaveProcedure() {
  if (!m_db.writeLock) ThrowTemplateError("the template is read only or in use by another editor", m_path);
  if (!m_db.fileDb) ThrowTemplateError("a new template has no file to save into", m_path);
  try {
    RunOrThrow(m_db.workingDb, u"COMMIT; SAVEPOINT x0;", "cannot commit the edits", m_path);
    // A backup cannot write into a connection with an open transaction: end it, copy, take the lock
    // again. An unfinished copy is rolled back by SQLite, so the file keeps its previous content.
    RunOrThrow(m_db.fileDb, u"COMMIT;", "cannot write the template file", m_path);
    const int copied = MvcSQLite::CopyDatabase(m_db.workingDb, m_db.fileDb);
    if (MvcSQLite::RunScript(m_db.fileDb, u"BEGIN IMMEDIATE;") != SQLITE_OK) {
      m_db.writeLock = 0;
      m_db.busy = true;
      MvcSQLite::RunScript(m_db.fileDb, u"BEGIN DEFERRED;");
      m_accessState = AccessInUse;
      if (copied == SQLITE_OK) ThrowTemplateError("the template was saved, but another editor took it", m_path);
    }
    if (copied != SQLITE_OK) ThrowTemplateError("the template file could not be written; it keeps its previous content", m_path);
  } catch (...) {
    ForgetHistoryAfterFailure();
    throw;
  }
}

void TemplateFrame::Save() {
  SaveProcedure();
  m_undo.clear();
  m_savepoints.clear();
  m_temporaryMark = 0;
  m_redo.clear();
  m_modified = false;
}

bool TemplateFrame::SaveAs(const CString& path, bool asProtectedCopy, bool showDetailedCostingData) {
  // The original would become an archive that this program can no longer edit.
  if (asProtectedCopy && mrv::path::IsSamePath(path, m_db.path)) {
    ThrowTemplateError("a protected copy cannot replace its own template", path);
  }
  bool reloaded = false;
  bool oldProtected = false;
  bool oldShow = true;
  auto restoreFlags = [&] {
    // The flags belong to the copy only; the template being edited keeps its own.
    if (!asProtectedCopy || reloaded) return;
    MvcSQLite::Statement restore;
    if (restore.Prepare(m_db.workingDb,
                        u"UPDATE Template SET protected_copy = @protected_copy, "
                        u"show_detailed_costing_data = @show_detailed_costing_data;") == SQLITE_OK) {
      restore.BindInt("@protected_copy", oldProtected ? 1 : 0);
      restore.BindInt("@show_detailed_costing_data", oldShow ? 1 : 0);
      restore.Step();
    }
  };
  if (asProtectedCopy) {
    oldProtected = ReadProtectedCopy();
    oldShow = ReadShowDetailedCostingData();
    MvcSQLite::RunScript(m_db.workingDb, u"UPDATE Template SET protected_copy = 1;");
    MvcSQLite::RunScript(m_db.workingDb, showDetailedCostingData ? u"UPDATE Template SET show_detailed_costing_data = 1;"
                                                                 : u"UPDATE Template SET show_detailed_costing_data = 0;");
  }
  try {
    if (mvuFileExists(path) && !TemplateDatabase::ReadReadOnly(m_db.workingDb, m_path) &&
        mrv::path::IsSamePath(path, m_db.path)) {
      SaveProcedure();
    } else {
      RunOrThrow(m_db.workingDb, u"COMMIT;", "cannot commit the edits", m_path);
      try {
        sqlite3* target = nullptr;
        if (MvcSQLite::OpenDatabase(target, path) != SQLITE_OK) ThrowTemplateError("cannot create the file", path);
        const int copied = MvcSQLite::CopyDatabase(m_db.workingDb, target);
        MvcSQLite::CloseDatabase(target);
        if (copied != SQLITE_OK) ThrowTemplateError("the file could not be written", path);
        if (m_db.writeLock && m_db.openMode != OpenNew) {
          // This object goes back to showing the old file's saved content, still locked.
          // Saved elsewhere: the old file's lock ends without writing to it.
          RunOrThrow(m_db.fileDb, u"ROLLBACK;", "cannot release the template file", m_path);
          reloaded = true;
          if (m_beforeWorkingReplaced) m_beforeWorkingReplaced();
          m_kept.clear();
          ++m_rewinds;
          m_db.ReloadWorkingCopy();
          if (MvcSQLite::RunScript(m_db.fileDb, u"BEGIN IMMEDIATE;") != SQLITE_OK) {
            m_db.writeLock = 0;
            m_accessState = AccessInUse;
            ThrowTemplateError("another editor took the template", m_path);
          }
        }
        RunOrThrow(m_db.workingDb, u"SAVEPOINT x0;", "cannot restart the working copy", m_path);
      } catch (...) {
        MvcSQLite::RunScript(m_db.workingDb, u"SAVEPOINT x0;");
        ForgetHistoryAfterFailure();
        throw;
      }
    }
  } catch (...) {
    restoreFlags();
    throw;
  }
  if (asProtectedCopy) {
    if (auto protector = ProtectorOf(m_manager)) protector->ProtectTemplate(path);
    restoreFlags();
  }
  m_undo.clear();
  m_savepoints.clear();
  m_temporaryMark = 0;
  m_redo.clear();
  m_current = TemplateChange();
  m_modified = false;
  return !asProtectedCopy;
}

// The connection of a template opened for reading is query-only: the transaction can hold no change.
bool TemplateFrame::BeginReadSnapshot() {
  if (m_db.openMode != OpenRead || !m_db.workingDb || !sqlite3_get_autocommit(m_db.workingDb)) return false;
  bool held = false;
  if (!m_readSnapshot.compare_exchange_strong(held, true)) return false;
  if (sqlite3_exec(m_db.workingDb, "BEGIN DEFERRED;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    m_readSnapshot = false;
    return false;
  }
  return true;
}

// A reader still stepping does not stop the commit of a read; should the commit fail all the same, the
// rollback keeps the lock from outliving the reads.
void TemplateFrame::EndReadSnapshot() {
  if (!m_readSnapshot.exchange(false)) return;
  sqlite3* db = m_db.workingDb;
  if (!db || sqlite3_get_autocommit(db)) return;
  if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
}

}  // namespace Weldment
