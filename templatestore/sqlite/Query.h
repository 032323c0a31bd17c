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
  // Whether the column holds SQL NULL (a column past the end counts as one); the getters cannot tell a
  // NULL from a stored 0.
  bool IsNull(int column) const;
};

}  // namespace MvcSQLite
