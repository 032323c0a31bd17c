// Column getters of a query.
#include "sqlite/Query.h"

#include "sqlite/SQLiteEntryPoints.h"

namespace MvcSQLite {

int32_t Query::GetInt(int column) const { return m_statement ? SQLite().sqlite3_column_int(m_statement, column) : 0; }

int64_t Query::GetInt64(int column) const {
  return m_statement ? SQLite().sqlite3_column_int64(m_statement, column) : 0;
}

double Query::GetDouble(int column) const {
  return m_statement ? SQLite().sqlite3_column_double(m_statement, column) : 0.0;
}

bool Query::IsNull(int column) const {
  return !m_statement || SQLite().sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

// A column past the statement's last reads as empty without the call, which would record a range error
// on the connection: the finders' short statements end before Comments, and each found row asks for it.
void Query::ReadText(int column, CString& text) const {
  if (!m_statement || column >= SQLite().sqlite3_column_count(m_statement)) {
    text.Empty();
    return;
  }
  const auto* units = static_cast<const char16_t*>(SQLite().sqlite3_column_text16(m_statement, column));
  text = units ? std::u16string_view(units) : std::u16string_view();
}

CString Query::GetText(int column) const {
  CString text;
  ReadText(column, text);
  return text;
}

Query::RowLock::RowLock(const Query& query) {
  if (!query.m_statement) return;
  m_mutex = SQLite().sqlite3_db_mutex(SQLite().sqlite3_db_handle(query.m_statement));
  if (m_mutex) SQLite().sqlite3_mutex_enter(m_mutex);
}

Query::RowLock::~RowLock() {
  if (m_mutex) SQLite().sqlite3_mutex_leave(m_mutex);
}

}  // namespace MvcSQLite
