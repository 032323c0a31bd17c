// The key of one sheet-metal operation cost: material, thickness and operation.
#pragma once

#include <cstdint>

namespace Weldment {

struct mvcOperationCostKey {
  int32_t material_id = 0;
  int32_t thickness_id = 0;
  int32_t operation_id = 0;
};

}  // namespace Weldment
