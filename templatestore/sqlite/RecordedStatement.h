// A write statement as it ran: its SQL text and the value bound to each parameter, so that redo can run
// it again.
#pragma once

#include <vector>

#include "SqlValue.h"

#include "base/CString.h"

struct RecordedStatement {
  CString sql;
  std::vector<SqlValue> values;  // slot i holds the value of parameter i+1
};
