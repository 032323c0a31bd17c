// Recorded writes replayed over the entry-point table.
#include "sqlite/StatementReplayer.h"

#include "sqlite/SQLiteEntryPoints.h"

namespace MvcSQLite {

// Replay takes each recorded write, gets a statement for its text from Prepared, binds the values
// by position, steps it and clears it for the next use. The m_prepared map owns these statements
// and the destructor finalizes them, so the replayer has to be gone before its connection is
// closed.
StatementReplayer::~StatementReplayer() {
  for (const auto& [text, statement] : m_prepared) SQLite().sqlite3_finalize(statement);
}

sqlite3_stmt* StatementReplayer::Prepared(const RecordedStatement& recorded) {
  const std::u16string_view text(recorded.sql.GetString(), static_cast<size_t>(recorded.sql.GetLength()));
  // Keys compare by content, so separate recordings with equal text share one statement.
  if (const auto found = m_prepared.find(text); found != m_prepared.end()) return found->second;
  sqlite3_stmt* statement = nullptr;
  const int rc = SQLite().sqlite3_prepare16_v2(m_db, text.data(), static_cast<int>(2 * text.size()), &statement, nullptr);
  if (rc != SQLITE_OK || !statement) {
    if (statement) SQLite().sqlite3_finalize(statement);
    return nullptr;
  }
  m_prepared.emplace(text, statement);
  return statement;
}

bool StatementReplayer::Replay(const std::vector<RecordedStatement>& statements) {
  // With no usable connection, an empty list still counts as replayed; any recorded write makes it
  // a failure.
  if (!SQLiteReady() || !m_db) return statements.empty();
  for (const RecordedStatement& recorded : statements) {
    sqlite3_stmt* statement = Prepared(recorded);
    if (!statement) return false;
    for (size_t i = 0; i < recorded.values.size(); ++i) {
      const SqlValue& value = recorded.values[i];
      // Slot 0 holds the value of parameter 1, as Statement recorded it.
      const int index = static_cast<int>(i) + 1;
      switch (value.GetKind()) {
        case SqlValue::Integer: SQLite().sqlite3_bind_int(statement, index, value.GetInt()); break;
        case SqlValue::Double: SQLite().sqlite3_bind_double(statement, index, value.GetDouble()); break;
        case SqlValue::Text: {
          const CString text = value.GetText();
          SQLite().sqlite3_bind_text16(statement, index, text.GetString(), 2 * text.GetLength(), SQLITE_TRANSIENT);
          break;
        }
        case SqlValue::Empty: SQLite().sqlite3_bind_null(statement, index); break;
      }
    }
    const int rc = SQLite().sqlite3_step(statement);
    // Ready for its next write, holding no values of this one: a parameter the next recording leaves
    // out is null, as in a newly prepared statement.
    SQLite().sqlite3_reset(statement);
    SQLite().sqlite3_clear_bindings(statement);
    // A statement that answers a row counts as failed too. Writes that ran before the failing one
    // are not undone here.
    if (rc != SQLITE_DONE) return false;
  }
  return true;
}

}  // namespace MvcSQLite
