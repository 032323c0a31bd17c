// The prepared statements of a machining template's cost-row searches, kept between calls: preparing a
// search's statement costs several times more than running it, and so does finding its parameters by
// name. One statement is kept per text, on one connection, with the places of its parameters; the
// template drops them all before its working connection is replaced or closed.
#pragma once

#include <memory>
#include <unordered_map>

#include <sqlite3.h>

#include "sqlite/Query.h"

#include "base/CString.h"

namespace Weldment {

// Where a statement takes each search value (0: the statement does not name it).
struct FinderParameters {
  int material = 0;
  int toolType = 0;
  int surfaceFinish = 0;
  int size = 0;
  int lower = 0;
  int upper = 0;
  int machine = 0;
  // The sheet-metal price and operation-cost keys.
  int thickness = 0;
  int xDim = 0;
  int yDim = 0;
  int operation = 0;
};

struct KeptStatement {
  MvcSQLite::Query query;
  FinderParameters at;
  bool lent = false;  // a range reader is reading its rows
};

// Gives a lent statement back, reset, when the call that borrowed it ends, by a return or a throw.
class GiveBack {
 public:
  explicit GiveBack(KeptStatement& kept) : m_kept(kept) {}
  ~GiveBack() {
    m_kept.query.Reset();
    m_kept.lent = false;
  }
  GiveBack(const GiveBack&) = delete;
  GiveBack& operator=(const GiveBack&) = delete;

 private:
  KeptStatement& m_kept;
};

class FinderStatements {
 public:
  FinderStatements() = default;
  FinderStatements(const FinderStatements&) = delete;
  FinderStatements& operator=(const FinderStatements&) = delete;

  // The statement of the text on db, reset with no value bound; null when it does not prepare (a
  // failed text is not kept, so the next call tries again). Statements kept for another connection
  // are dropped first. Texts are known by their address: each is a static text that lives as long as
  // the program. The caller binds every parameter of the text and resets the statement when done, so
  // that no read stays open between calls.
  KeptStatement* Get(sqlite3* db, const CString& sql);
  KeptStatement* Get(sqlite3* db, CString&& sql) = delete;  // a temporary's address names no text
  // The statement for a range reader, which resets it and gives it back when it goes; while it is
  // lent, a second reader of the same text gets a statement of its own. Null when it does not prepare.
  std::shared_ptr<KeptStatement> Lend(sqlite3* db, const CString& sql);
  std::shared_ptr<KeptStatement> Lend(sqlite3* db, CString&& sql) = delete;
  // Finalizes every kept statement that is not lent (a lent one goes with its reader); their
  // connection may then be closed.
  void Clear();

 private:
  std::shared_ptr<KeptStatement>* Find(sqlite3* db, const CString& sql);

  sqlite3* m_db = nullptr;
  std::unordered_map<const CString*, std::shared_ptr<KeptStatement>> m_statements;
};

// Prepares a statement of its own and finds its parameters; null when it does not prepare.
std::shared_ptr<KeptStatement> PrepareFinderStatement(sqlite3* db, const CString& sql);

}  // namespace Weldment
