// A cut cost row (CutOperationCost): the cutting time per cut length of a cutting machine on one plate,
// with the names of its class, library material, material and machine.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvmCostInfoBase.h"

#include "base/CString.h"

namespace Weldment {

class MRV_EXPORT_CLASS mvmCutMachineCostInfo : public mvmCostInfoBase {
 public:
  int32_t id = 0;
  int32_t general_id = 0;
  int32_t machine_id = 0;  // CutOperation.id
  int32_t material_id = 0;
  int32_t thickness_id = 0;
  int32_t stock_type_id = 0;
  CString general_name;
  CString specific_name;
  CString material_name;
  CString machine_name;
  double thickness = 0.0;
  double time_per_cut_length = 0.0;
  CString extra_text;       // the caller's own; never read from or written to the table
  int32_t extra_value = 0;  // likewise
};

}  // namespace Weldment
