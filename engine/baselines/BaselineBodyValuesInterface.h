// The machined body's values a baseline keeps that the body interfaces do not hand out yet: its costing
// kind and option, the stock box and the entity it refers to. A body that does not implement this gives
// the baseline neutral values (kind -1, option 0, zeros, an empty name).
#pragma once

#include <cstdint>

#include "mvuVec3d.h"

#include "base/CString.h"

namespace Weldment {

class BaselineBodyValuesInterface {
 public:
  virtual ~BaselineBodyValuesInterface() = default;
  virtual int32_t GetCostingKind() = 0;
  virtual int32_t GetCostingOption() = 0;
  // The four extents of the stock box; the third is the one along the stock orientation.
  virtual void GetStockBox(double& a, double& b, double& c, double& d) = 0;
  virtual CString GetReferenceName() = 0;
};

}  // namespace Weldment
