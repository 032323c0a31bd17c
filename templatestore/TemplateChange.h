// One user action of the undo history: the writes it made, in order, and a description.
#pragma once

#include <vector>

#include "SqlValue.h"
#include "sqlite/RecordedStatement.h"

namespace Weldment {

struct TemplateChange {
  std::vector<RecordedStatement> statements;
  SqlValue description;
};

}  // namespace Weldment
