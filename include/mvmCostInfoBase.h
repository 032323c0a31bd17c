// The common base of the machine cost records that the store, the costing engine, the costing tree and
// the template editor hand to each other. It holds no data; it only makes the records polymorphic.
#pragma once

#include "mrvExport.h"

namespace Weldment {

class MRV_EXPORT_CLASS mvmCostInfoBase {
 public:
  virtual ~mvmCostInfoBase() = default;
  // Without effect; kept for the records' callers, the store never calls it.
  virtual void OnCostInfoChanged() {}
};

}  // namespace Weldment
