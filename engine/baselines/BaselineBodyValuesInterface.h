// The body's values a baseline keeps that the body interfaces do not hand out: the machined body's costing
// kind and option, its stock box and the entity it refers to, and a general body's structural settings. A
// body that does not implement this gives the baseline neutral values (kind -1, option 0, zeros, an empty
// name, the initial structural settings).
#pragma once

#include <cstdint>

#include "StockInfo.h"
#include "mvuVec3d.h"

#include "base/CString.h"

namespace Weldment {

class BaselineBodyValuesInterface {
 public:
  virtual ~BaselineBodyValuesInterface() = default;
  virtual int32_t GetCostingKind() const = 0;
  virtual int32_t GetCostingOption() = 0;
  // The four extents of the stock box; the third is the one along the stock orientation.
  virtual void GetStockBox(double& a, double& b, double& c, double& d) = 0;
  virtual CString GetReferenceName() = 0;
  // A structural member's settings; every other body leaves the arguments as they are.
  virtual void GetStructuralData(StockInfo& /*record*/, CString& /*modelStandard*/, CString& /*modelType*/,
                                 CString& /*modelSize*/) {}
};

}  // namespace Weldment
