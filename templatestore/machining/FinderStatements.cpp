// The kept statements of the cost-row searches.
#include "machining/FinderStatements.h"

namespace Weldment {

MvcSQLite::Query* FinderStatements::Get(sqlite3* db, const CString& sql) {
  if (db != m_db) {
    Clear();
    m_db = db;
  }
  auto found = m_statements.find(sql.str());
  if (found != m_statements.end()) {
    found->second->Reset();
    return found->second.get();
  }
  auto query = std::make_unique<MvcSQLite::Query>();
  if (query->Prepare(db, sql.GetString()) != SQLITE_OK) return nullptr;
  return m_statements.emplace(sql.str(), std::move(query)).first->second.get();
}

void FinderStatements::Clear() {
  m_statements.clear();
  m_db = nullptr;
}

}  // namespace Weldment
