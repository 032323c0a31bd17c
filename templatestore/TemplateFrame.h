// What the three template classes share: the database holder, opening and creating, the first
// operations of every template interface, and the undo, redo and save of edits. Each kind's class holds
// one frame and forwards to it; the kind's differences come in through its TemplateKindInfo.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CustomOperationInfo.h"
#include "SetupCostInfo.h"
#include "SqlValue.h"
#include "TemplateChange.h"
#include "TemplateDatabase.h"
#include "TemplateInterface.h"
#include "TemplateKindInfo.h"
#include "sqlite/Query.h"
#include "sqlite/Statement.h"
#include "sqlite/TemplateReader.h"

#include "base/CString.h"

class TemplateManagerInterface;

namespace Weldment {

enum TemplateAccessState : int32_t { AccessNew = 0, AccessReadOnly = 1, AccessEditable = 2, AccessInUse = 3 };

// The kind information is referenced, not copied: it lives as long as the program (each kind keeps one).
class TemplateFrame {
 public:
  // A template file opened with mode 0 (read) or 1 (edit). TemplateErrorException when it cannot be
  // opened, is damaged, is newer than this program knows, or lacks a table of its kind. A file of
  // another kind opens with access state 0 (IsValidDocType then answers false).
  TemplateFrame(const TemplateKindInfo& kind, TemplateManagerInterface* manager, const CString& path, int32_t openMode);
  // A new template of the kind, built from its create script in a private temporary database.
  TemplateFrame(const TemplateKindInfo& kind, TemplateManagerInterface* manager);
  TemplateFrame(const TemplateFrame&) = delete;
  TemplateFrame& operator=(const TemplateFrame&) = delete;

  const TemplateKindInfo& Kind() const { return m_kind; }
  TemplateManagerInterface* GetManager() const { return m_manager; }
  sqlite3* Working() const { return m_db.workingDb; }
  const TemplateDatabase& Database() const { return m_db; }
  const CString& GetTemplatePath() const { return m_path; }

  // Readers over the working connection; TemplateErrorException when the query does not prepare.
  template <class T>
  std::unique_ptr<TemplateReader<T>> MakeReader(const char16_t* sql) const {
    return std::make_unique<TemplateReader<T>>(m_db.workingDb, sql);
  }

  // Statements of the working connection with their values bound by a binder (parameters by name).
  using Binder = std::function<void(MvcSQLite::Statement&)>;
  // A reader over the query, bound; TemplateErrorException when it does not prepare.
  template <class T>
  std::unique_ptr<TemplateReader<T>> Read(const char16_t* sql, const Binder& bind = nullptr) const {
    auto reader = MakeReader<T>(sql);
    if (bind) bind(reader->GetQuery());
    return reader;
  }
  // The first row as a record, or none.
  template <class T>
  std::unique_ptr<T> ReadRecord(const char16_t* sql, const Binder& bind = nullptr) const {
    return Read<T>(sql, bind)->GetNext();
  }
  // Column 0 of the first row, or the fallback when there is no row.
  template <class T>
  T ReadValue(const char16_t* sql, T fallback, const Binder& bind = nullptr) const {
    T value = fallback;
    Read<T>(sql, bind)->ReadNext(value);
    return value;
  }
  // An EXISTS query; false also when the query fails.
  bool ReadExists(const char16_t* sql, const Binder& bind) const;
  // A recorded write: TemplateErrorException when it does not prepare; else the code of StepWrite (the
  // kind decides what a write that does not complete raises).
  int Write(const char16_t* sql, const Binder& bind);
  int32_t LastInsertId() const;
  // ReadExists and Write on statements kept prepared between calls, for the rows a page tests and writes
  // one at a time, many in a row: preparing such a statement costs several times more than running it.
  // A text is known by its content and kept on the working connection; every call binds every parameter
  // of its text (a kept statement holds the values of the last call).
  bool ReadExistsKept(const char16_t* sql, const Binder& bind);
  int WriteKept(const char16_t* sql, const Binder& bind);
  // Column 0 of the first row as a number, or the fallback when there is none, from a kept statement;
  // TemplateErrorException when the text does not prepare.
  int32_t ReadIntKept(const char16_t* sql, int32_t fallback, const Binder& bind);
  // The first row of a kept query handed to `fill`; false when there is none. TemplateErrorException when
  // the text does not prepare.
  bool ReadRowKept(const char16_t* sql, const Binder& bind, const std::function<void(const MvcSQLite::Query&)>& fill);
  // ReadRowKept's step code: SQLITE_ROW when `fill` saw the first row, SQLITE_DONE when there is none, else
  // the failed step's code.
  int StepRowKept(const char16_t* sql, const Binder& bind, const std::function<void(const MvcSQLite::Query&)>& fill);
  // Every row of a kept query handed to `each` in turn. TemplateErrorException when the text does not
  // prepare.
  void ReadRowsKept(const char16_t* sql, const Binder& bind, const std::function<void(const MvcSQLite::Query&)>& each);

  // Moves whenever the working connection's rows may have changed: its row writes, other connections'
  // commits to the file, every savepoint statement (undo rolls back without counting changes) and a
  // replaced connection. TemplateErrorException when the data version cannot be read.
  TemplateContentStamp ContentStamp();

  // The shared first operations of every template interface.
  std::unique_ptr<TemplateReader<CustomOperationInfo>> GetCustomOperations() const;
  std::unique_ptr<CustomOperationInfo> GetCustomOperation(int32_t id) const;
  std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t id) const;

  // TemplateErrorException unless a bind answered SQLITE_OK.
  static void MustBind(int rc);
  // @id as NULL for a new row (id 0), so that the database numbers it.
  static void BindIdOrNull(MvcSQLite::Statement& s, int32_t id);
  // The columns every kind's CustomOperation row has alike (@id, @name, @type, @cost, @setup_cost,
  // @always_include, @unit_type); the kinds store setup_distribution differently.
  static void BindCustomOperation(MvcSQLite::Statement& s, const CustomOperationInfo& info);
  bool IsValidDocType() const;
  // Header flags; the defaults when the header row cannot be read.
  bool ReadProtectedCopy() const;
  bool ReadShowDetailedCostingData() const;

  // Steps a write prepared with recording; when it completes (101) its recording joins the current
  // change. Answers the step's code.
  int StepWrite(MvcSQLite::Statement& statement);
  void AppendToCurrentChange(const MvcSQLite::Statement& statement);

  void PushUndoPoint();
  int32_t GetUndoCount() const { return static_cast<int32_t>(m_undo.size()); }
  int32_t GetRedoCount() const { return static_cast<int32_t>(m_redo.size()); }
  void ClearUndoHistory();
  // TemplateErrorException when there is nothing to undo or redo.
  void Undo(SqlValue* description = nullptr);
  void Redo(SqlValue* description = nullptr);
  // The top change's description; an empty value when the stack is empty.
  const SqlValue& GetUndoDescription() const;
  const SqlValue& GetRedoDescription() const;
  // Writes the working copy into the template file; TemplateErrorException when it cannot, the file
  // then holding what it held.
  void Save();
  // Writes the working copy to another file (or a protected copy of it). True when the kind should
  // hand back a new editable template on the path; TemplateErrorException on failure.
  bool SaveAs(const CString& path, bool asProtectedCopy, bool showDetailedCostingData);
  int32_t GetAccessState() const { return m_accessState; }
  bool IsModified() const { return !m_undo.empty() || m_modified; }
  // Called just before the working connection is replaced by a fresh copy of the file (SaveAs going
  // back to the saved content), so that statements the kind keeps on it are finalized while it is
  // still open. Not called when the frame is destroyed: the kind's members go before its frame.
  void SetBeforeWorkingReplaced(std::function<void()> drop) { m_beforeWorkingReplaced = std::move(drop); }
  // Runs a script on a working copy that has no edits yet and makes its result part of the copy's base,
  // below every undo point; TemplateErrorException when it fails.
  void ApplyToBase(const CString& script, const char* what);
  void SetOriginalPath(const CString& path) { m_originalPath = path; }
  const CString& GetOriginalPath() const { return m_originalPath; }

  // One read transaction over the statements between the two calls on a file read in place (which
  // otherwise takes the file's shared lock for each statement); nothing for a working copy, which is inside
  // its savepoint already. True when this call began it: its caller ends it. Readers on two threads may
  // share the template: the first begin holds it, its end releases it.
  bool BeginReadSnapshot();
  void EndReadSnapshot();

 private:
  void SaveProcedure();
  // After the working copy's transaction was committed the savepoints of the history are gone.
  void ForgetHistoryAfterFailure();
  bool RunSavepoint(const char16_t* format, int32_t number);
  // Whether undo point `depth`, whose change is `top`, gets a savepoint of its own.
  bool WantsSavepoint(int32_t depth, const TemplateChange& top) const;
  // Marks undo point `depth` (its change `top`): a savepoint when it wants one. False when that failed.
  bool MarkUndoPoint(int32_t depth, const TemplateChange& top);
  // The working copy back at undo point `depth` (at most the undo count): rolled back to the nearest
  // savepoint at or below it, then the changes above that savepoint replayed in order.
  bool RewindTo(int32_t depth);

  const TemplateKindInfo& m_kind;
  TemplateManagerInterface* m_manager;
  TemplateDatabase m_db;
  CString m_path = u"<temporary>";
  int32_t m_accessState = AccessNew;
  std::deque<TemplateChange> m_undo;
  std::deque<TemplateChange> m_redo;
  TemplateChange m_current;
  // The undo points that have a savepoint "x<depth>" open, in order; depth 0's is the base's "x0".
  std::vector<int32_t> m_savepoints;
  // The last of them when a rewind made it for the next rewind alone; 0 when there is none.
  int32_t m_temporaryMark = 0;
  bool m_modified = false;
  CString m_originalPath;
  std::function<void()> m_beforeWorkingReplaced;
  uint64_t m_rewinds = 0;
  // The kept statement of the text, reset; null when it does not prepare (a failed text is not kept).
  MvcSQLite::Query* Kept(const char16_t* sql, bool record);
  // Declared after the database: the statements go before their connection closes.
  std::unordered_map<std::u16string, std::unique_ptr<MvcSQLite::Query>> m_kept;
  sqlite3* m_keptDb = nullptr;
  std::atomic<bool> m_readSnapshot{false};
};

}  // namespace Weldment
