// What a costed part uses of a sheet-metal template; the reduced copy kept in a host document holds only
// these rows.
#pragma once

#include <cstdint>
#include <vector>

namespace Weldment {

struct SheetMetalUsedData {
  int32_t reserved = 0;  // the caller's own; the store does not read it
  int32_t material_id = 0;
  int32_t thickness_id = 0;
  std::vector<int32_t> setup_ids;
  std::vector<int32_t> operation_ids;
  std::vector<int32_t> custom_operation_ids;
};

}  // namespace Weldment
