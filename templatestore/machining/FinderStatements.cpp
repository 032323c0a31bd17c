// The kept statements of the cost-row searches.
#include "machining/FinderStatements.h"

#include "sqlite/SQLiteEntryPoints.h"

namespace Weldment {

std::shared_ptr<KeptStatement> PrepareFinderStatement(sqlite3* db, const CString& sql) {
  auto kept = std::make_shared<KeptStatement>();
  if (kept->query.Prepare(db, sql.GetString()) != SQLITE_OK) return nullptr;
  // SQLite answers index 0 for a name the text does not hold, so one list of names serves every
  // search text.
  sqlite3_stmt* handle = kept->query.GetHandle();
  auto at = [handle](const char* name) { return MvcSQLite::SQLite().sqlite3_bind_parameter_index(handle, name); };
  // Filled by position in the field order of FinderParameters. All fields are int, so a swapped
  // pair would still compile and bind values to the wrong places.
  kept->at = {at("@material_id"), at("@tool_type"),    at("@surface_finish"), at("@size"),
              at("@lower"),       at("@upper"),        at("@machine_id"),     at("@thickness_id"),
              at("@xDim"),        at("@yDim"),         at("@operation_id")};
  return kept;
}

namespace {

// A value left bound by the last caller must not stand in for one the next caller leaves out.
void Renew(KeptStatement& kept) {
  // A reset in SQLite keeps the bound values, hence the separate clearing.
  kept.query.Reset();
  MvcSQLite::SQLite().sqlite3_clear_bindings(kept.query.GetHandle());
}

}  // namespace

// The returned pointer aims into the map and stays good while other texts are added, until Clear.
std::shared_ptr<KeptStatement>* FinderStatements::Find(sqlite3* db, const CString& sql) {
  if (db != m_db) {
    Clear();
    m_db = db;
  }
  auto found = m_statements.find(&sql);
  if (found != m_statements.end()) return &found->second;
  std::shared_ptr<KeptStatement> kept = PrepareFinderStatement(db, sql);
  if (!kept) return nullptr;
  return &m_statements.emplace(&sql, std::move(kept)).first->second;
}

KeptStatement* FinderStatements::Get(sqlite3* db, const CString& sql) {
  std::shared_ptr<KeptStatement>* kept = Find(db, sql);
  if (!kept) return nullptr;
  Renew(**kept);
  return kept->get();
}

std::shared_ptr<KeptStatement> FinderStatements::Lend(sqlite3* db, const CString& sql) {
  std::shared_ptr<KeptStatement>* kept = Find(db, sql);
  if (!kept) return nullptr;
  // The extra statement never enters the map, so it ends with its reader.
  if ((*kept)->lent) return PrepareFinderStatement(db, sql);
  Renew(**kept);
  (*kept)->lent = true;
  return *kept;
}

// A new connection can get the address of a closed one, which Find's comparison cannot notice. The
// owner must therefore clear before it closes or replaces a connection.
void FinderStatements::Clear() {
  m_statements.clear();
  m_db = nullptr;
}

}  // namespace Weldment
