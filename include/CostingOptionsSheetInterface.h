// The "Costing Options" sheet as the part document's options command drives it: its defaults and options
// pages are made for one body, or for the whole document when no body is given.
#pragma once

#include "mrvExport.h"

namespace Weldment {

class CostingOptionsInterface;

class MRV_EXPORT_CLASS CostingOptionsSheetInterface {
 public:
  virtual ~CostingOptionsSheetInterface() = default;
  // Modal. The pages show `options`; on OK they have copied the user's choices into them and true is
  // answered, on cancel `options` may hold anything and is not used.
  virtual bool Run(CostingOptionsInterface& options) = 0;
};

}  // namespace Weldment
