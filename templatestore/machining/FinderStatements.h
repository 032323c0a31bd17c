// The prepared statements of a machining template's cost-row searches, kept between calls: preparing a
// search's statement costs several times more than running it. One statement is kept per text, on one
// connection; the template drops them all before its working connection is replaced or closed.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <sqlite3.h>

#include "sqlite/Query.h"

#include "base/CString.h"

namespace Weldment {

class FinderStatements {
 public:
  FinderStatements() = default;
  FinderStatements(const FinderStatements&) = delete;
  FinderStatements& operator=(const FinderStatements&) = delete;

  // The statement of the text on db, reset and ready to be bound; null when it does not prepare (a
  // failed text is not kept, so the next call tries again). Statements kept for another connection
  // are dropped first. The caller binds every parameter of the text and resets the statement when done,
  // so that no read stays open between calls.
  MvcSQLite::Query* Get(sqlite3* db, const CString& sql);
  // Finalizes every kept statement; their connection may then be closed.
  void Clear();

 private:
  sqlite3* m_db = nullptr;
  std::unordered_map<std::u16string, std::unique_ptr<MvcSQLite::Query>> m_statements;
};

}  // namespace Weldment
