// A mill cost row (MillOperationCost) with the names of its class, material and machine.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvmCostInfoBase.h"

#include "base/CString.h"

namespace Weldment {

class MRV_EXPORT_CLASS mvmMillMachineCostInfo : public mvmCostInfoBase {
 public:
  // A copy of the comments; the writes store this text.
  CString GetComments() const { return comments; }

  int32_t id = 0;
  int32_t general_id = 0;
  int32_t material_id = 0;
  int32_t stock_type_id = 0;
  int32_t machine_id = 0;
  CString general_name;
  CString material_name;
  CString machine_name;
  int32_t tool_type = -1;
  CString tool_type_text;  // for display; never read from or written to the table
  int32_t surface_finish = -1;
  CString surface_finish_text;  // likewise
  double D = 0.0;
  double Fr = 0.0;
  double S = 0.0;
  double depth = 0.0;
  double r = 0.0;
  double tool_engagement_ratio = 100.0;
  CString comments;
  int32_t extra_value = 0;  // the caller's own; never read from or written to the table
};

}  // namespace Weldment
