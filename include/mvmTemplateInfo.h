// The header row (Template) of a machining template.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvmTemplateInfo {
  int32_t version = 0;
  int32_t units = -1;  // unit system code
  CString extra_text;  // the caller's own; never read from or written to the table
  CString currency_name;
  CString currency_code;
  int32_t delimiter = -1;
  double shop_rate = -1.0;
  CString calculation_cost_method;
  int32_t extra_value = -1;  // the caller's own; never read from or written to the table
  int32_t default_cut_id = 0;
  bool read_only = false;
  bool override_shop_rate = false;
  int32_t doc_type = 2;  // not filled from the row
  bool protected_copy = false;
  bool show_detailed_costing_data = true;
};

}  // namespace Weldment
