// Prepared statements over the entry-point table, with the recording that undo and redo replay.
#include "sqlite/Statement.h"

#include <string>

#include "sqlite/SQLiteEntryPoints.h"

namespace MvcSQLite {

// Owns one SQLite statement handle and passes binds, steps and resets to it, answering
// SQLITE_MISUSE while there is none. Each bind finds the parameter's index by name, binds the
// value and, only if SQLite took it, stores it through Record, so the recording matches what the
// statement holds. Reset keeps both the bound and the recorded values.
Statement::~Statement() { Finalize(); }

void Statement::Finalize() {
  if (m_statement) SQLite().sqlite3_finalize(m_statement);
  m_statement = nullptr;
}

// The old handle and recording go before anything is checked, so after a failure the object holds
// neither, whatever it held before.
int Statement::Prepare(sqlite3* db, const char16_t* sql, bool record) {
  Finalize();
  m_recording.reset();
  if (!SQLiteReady() || !db || !sql) return SQLITE_MISUSE;
  sqlite3_stmt* statement = nullptr;
  const int rc = SQLite().sqlite3_prepare16_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) {
    if (statement) SQLite().sqlite3_finalize(statement);
    return rc;
  }
  // A text of only blanks or a comment prepares to no statement; stepping it is SQLite's misuse.
  if (!statement) return SQLITE_MISUSE;
  m_statement = statement;
  if (record) {
    m_recording = std::make_unique<RecordedStatement>();
    // sqlite3_sql gives the text of this one statement as UTF-8; anything that followed it in sql
    // is not recorded.
    const char* text = SQLite().sqlite3_sql(statement);
    m_recording->sql = CString::FromUtf8(text ? text : "");
    // One slot per parameter, each empty at first: a parameter that is never bound replays as
    // null, which is also how SQLite treats it.
    m_recording->values.resize(SQLite().sqlite3_bind_parameter_count(statement));
  }
  return SQLITE_OK;
}

void Statement::Record(int index, SqlValue value) {
  // SQLite numbers parameters from 1, so index 3 goes to slot 2. An unknown name gives index 0 and
  // is dropped here.
  if (!m_recording || index < 1 || index > static_cast<int>(m_recording->values.size())) return;
  m_recording->values[index - 1] = std::move(value);
}

int Statement::BindText(const char* name, const char16_t* text, int length) {
  if (!m_statement) return SQLITE_MISUSE;
  const int index = SQLite().sqlite3_bind_parameter_index(m_statement, name);
  // SQLite would bind a null pointer as NULL; here it becomes an empty text, and BindNull is the
  // way to store NULL.
  if (!text) text = u"";
  const int bytes = length < 0 ? -1 : 2 * length;
  const int rc = SQLite().sqlite3_bind_text16(m_statement, index, text, bytes, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) Record(index, length < 0 ? CString(text) : CString(text, length));
  return rc;
}

int Statement::BindNull(const char* name) {
  if (!m_statement) return SQLITE_MISUSE;
  const int index = SQLite().sqlite3_bind_parameter_index(m_statement, name);
  const int rc = SQLite().sqlite3_bind_null(m_statement, index);
  if (rc == SQLITE_OK) Record(index, SqlValue());
  return rc;
}

int Statement::BindInt(const char* name, int32_t value) {
  if (!m_statement) return SQLITE_MISUSE;
  const int index = SQLite().sqlite3_bind_parameter_index(m_statement, name);
  const int rc = SQLite().sqlite3_bind_int(m_statement, index, value);
  if (rc == SQLITE_OK) Record(index, SqlValue(value));
  return rc;
}

int Statement::BindDouble(const char* name, double value) {
  if (!m_statement) return SQLITE_MISUSE;
  const int index = SQLite().sqlite3_bind_parameter_index(m_statement, name);
  const int rc = SQLite().sqlite3_bind_double(m_statement, index, value);
  if (rc == SQLITE_OK) Record(index, SqlValue(value));
  return rc;
}

int Statement::Step() { return m_statement ? SQLite().sqlite3_step(m_statement) : SQLITE_MISUSE; }

// SQLite refuses a bind on a statement that was stepped and not reset since, so a repeated write
// needs this call before its next binds.
int Statement::Reset() { return m_statement ? SQLite().sqlite3_reset(m_statement) : SQLITE_MISUSE; }

}  // namespace MvcSQLite
