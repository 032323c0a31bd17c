// A row of the CustomOperation table, the same record for the three template kinds.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct CustomOperationInfo {
  int32_t id = 0;
  CString name;
  int32_t type = -1;
  double cost = 0.0;
  int32_t unit_type = -1;
  double setup_cost = 0.0;
  int32_t setup_distribution = -1;
  bool always_include = false;
  int32_t tag = 0;   // the caller's own; never read from or written to the table
  CString tag_text;  // likewise
  CString material_class;
  double time = 0.0;  // seconds of a document's assembly operation definition; no table column
};

}  // namespace Weldment
