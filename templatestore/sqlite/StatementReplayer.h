// Replays recorded writes on a connection, one prepared statement kept per statement text for as long
// as the replayer lives: an undo that rewinds to an older savepoint replays the same few writes of many
// undo points, and preparing each of them anew took most of the undo's time.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

#include "sqlite/RecordedStatement.h"

namespace MvcSQLite {

class StatementReplayer {
 public:
  explicit StatementReplayer(sqlite3* db) : m_db(db) {}
  ~StatementReplayer();
  StatementReplayer(const StatementReplayer&) = delete;
  StatementReplayer& operator=(const StatementReplayer&) = delete;

  // Runs the writes in order with their values bound by position; false at the first that fails. The
  // statements' texts are kept by address: they must outlive the replayer.
  bool Replay(const std::vector<RecordedStatement>& statements);

 private:
  sqlite3_stmt* Prepared(const RecordedStatement& recorded);

  sqlite3* m_db;
  std::unordered_map<std::u16string_view, sqlite3_stmt*> m_prepared;
};

}  // namespace MvcSQLite
