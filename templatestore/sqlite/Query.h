// A statement whose rows are read: the column getters (columns counted from 0).
#pragma once

#include <cstdint>

#include "sqlite/Statement.h"

namespace MvcSQLite {

class Query : public Statement {
 public:
  // NULL reads as 0, 0.0 and an empty text; so does a column past the end.
  int32_t GetInt(int column) const;
  int64_t GetInt64(int column) const;
  double GetDouble(int column) const;
  CString GetText(int column) const;
  // The column's text as GetText reads it, into the storage `text` already has: a row read into a
  // record makes no string of its own per column.
  void ReadText(int column, CString& text) const;
  // Whether the column holds SQL NULL (a column past the end counts as one); the getters cannot tell a
  // NULL from a stored 0.
  bool IsNull(int column) const;

  // Holds the connection's lock while one row's columns are read. Each getter takes that lock; under
  // this hold it is the same thread's again and only counted, not locked anew for every column.
  class RowLock {
   public:
    explicit RowLock(const Query& query);
    ~RowLock();
    RowLock(const RowLock&) = delete;
    RowLock& operator=(const RowLock&) = delete;

   private:
    sqlite3_mutex* m_mutex = nullptr;  // null: no statement, or a connection without a lock
  };
};

}  // namespace MvcSQLite
