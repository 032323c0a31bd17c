// A prepared SQLite statement of the store: prepare, bind by name, step, reset. A statement prepared
// with recording keeps its SQL text and bound values for the undo history.
#pragma once

#include <cstdint>
#include <memory>

#include <sqlite3.h>

#include "sqlite/RecordedStatement.h"

#include "base/CString.h"

namespace MvcSQLite {

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  virtual ~Statement();

  // Prepares the first statement of the text; the SQLite code (0 on success). A statement prepared
  // again first lets go of its earlier handle.
  int Prepare(sqlite3* db, const char16_t* sql, bool record = false);

  // Parameters by name ("@id"); a name the statement lacks is refused by SQLite and not recorded.
  // Texts are copied by SQLite, so the caller's text need not outlive the call.
  int BindText(const char* name, const char16_t* text, int length = -1);
  int BindText(const char* name, const CString& text) { return BindText(name, text.GetString(), text.GetLength()); }
  int BindNull(const char* name);
  int BindInt(const char* name, int32_t value);
  int BindDouble(const char* name, double value);

  int Step();
  int Reset();

  sqlite3_stmt* GetHandle() const { return m_statement; }
  // The recording, present only when the statement was prepared with recording.
  const RecordedStatement* GetRecording() const { return m_recording.get(); }

 protected:
  void Finalize();
  void Record(int index, SqlValue value);

  sqlite3_stmt* m_statement = nullptr;
  std::unique_ptr<RecordedStatement> m_recording;
};

}  // namespace MvcSQLite
