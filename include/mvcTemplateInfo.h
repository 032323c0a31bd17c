// The header row (Template) of a sheet-metal template.
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvcTemplateInfo {
  int32_t version = 0;
  CString name;  // the caller's own; never read from or written to the table
  int32_t units = -1;
  int32_t input_method = -1;
  CString currency_name;
  CString currency_code;
  int32_t delimiter = -1;
  int32_t default_cut = 0;
  int32_t default_bend = 0;
  int32_t default_hem = 0;
  bool read_only = false;
  int32_t doc_type = 1;  // not filled from the row
  bool protected_copy = false;
  bool show_detailed_costing_data = true;
};

}  // namespace Weldment
