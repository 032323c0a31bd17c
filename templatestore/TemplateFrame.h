// What the three template classes share: the database holder, opening and creating, the first
// operations of every template interface, and the undo, redo and save of edits. Each kind's class holds
// one frame and forwards to it; the kind's differences come in through its TemplateKindInfo.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "CustomOperationInfo.h"
#include "SqlValue.h"
#include "TemplateChange.h"
#include "TemplateDatabase.h"
#include "TemplateKindInfo.h"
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

  // The shared first operations of every template interface.
  std::unique_ptr<TemplateReader<CustomOperationInfo>> GetCustomOperations() const;
  std::unique_ptr<CustomOperationInfo> GetCustomOperation(int32_t id) const;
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
  void SetOriginalPath(const CString& path) { m_originalPath = path; }
  const CString& GetOriginalPath() const { return m_originalPath; }

 private:
  void SaveProcedure();
  // After the working copy's transaction was committed the savepoints of the history are gone.
  void ForgetHistoryAfterFailure();
  bool RunSavepoint(const char16_t* format, int32_t number);

  const TemplateKindInfo& m_kind;
  TemplateManagerInterface* m_manager;
  TemplateDatabase m_db;
  CString m_path = u"<temporary>";
  int32_t m_accessState = AccessNew;
  std::deque<TemplateChange> m_undo;
  std::deque<TemplateChange> m_redo;
  TemplateChange m_current;
  bool m_modified = false;
  CString m_originalPath;
};

}  // namespace Weldment
