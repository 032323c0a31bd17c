// What a costed part uses of a machining template; the reduced copy kept in a host document holds
// only these rows.
#pragma once

#include <cstdint>
#include <vector>

namespace Weldment {

struct MachiningUsedData {
  int32_t material_id = 0;
  int32_t stock_material_id = 0;  // the library material of bar, moulded and additive rows
  std::vector<int32_t> cut_operation_cost_ids;
  std::vector<int32_t> mill_operation_cost_ids;
  std::vector<int32_t> drill_operation_cost_ids;
  std::vector<int32_t> turn_operation_cost_ids;
  std::vector<int32_t> library_feature_ids;
  std::vector<int32_t> custom_operation_ids;
  std::vector<int32_t> setup_ids;
  int32_t stock_kind = 0;  // 3 bar, 4 plastic, 5 casting, 6 additive
  int32_t machine_id = 0;  // the moulding or additive machine
  std::vector<int32_t> end_cut_operation_cost_ids;
};

}  // namespace Weldment
