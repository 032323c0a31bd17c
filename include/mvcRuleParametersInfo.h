// One parameter set of a costing rule (RuleParameters row).
#pragma once

#include <cstdint>

#include "base/CString.h"

namespace Weldment {

struct mvcRuleParametersInfo {
  int32_t Id = 0;
  int32_t RuleID = -1;
  int32_t ParameterNumber = -1;
  CString ParameterNames;
  int32_t ParameterType = -1;
  CString ParameterValues;
};

}  // namespace Weldment
