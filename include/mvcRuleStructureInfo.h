// A costing rule of a template (RuleStructureTable row).
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvcRuleStructureInfo {
  int32_t id = 0;
  CString name;
  int32_t category = -1;
  int32_t structure = -1;
};

}  // namespace Weldment
