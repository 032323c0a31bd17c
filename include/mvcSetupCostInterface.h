// A setup cost as the configurations and bodies hold it: template setups (kind 10) and local, user-valued
// setups (kind 7), made and destroyed by their setup factories. Only the operations the configurations
// call are declared so far; each answers neutrally until the setup classes land.
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "mrvExport.h"
#include "mvuSerializableInterface.h"

namespace Weldment {

class MRV_EXPORT_CLASS mvcSetupCostInterface : public mvuSerializableInterface {
 public:
  // The key of its class in its setup factory (mvcSetupCostTypeEnum).
  virtual int32_t GetSetupKind() = 0;
  // The user's value when set, else the computed one.
  virtual double GetCost() { return 0.0; }
  virtual void Calculate() {}
  virtual int32_t GetTemplateRowId() { return -1; }
  virtual CString GetName() { return CString(); }
  // The cost of the setup for another quantity, for the setups whose cost depends on it (custom-operation
  // and weld setups); false for the others, which then count nothing.
  virtual bool GetCostForQuantity(int32_t /*quantity*/, double& /*cost*/) { return false; }
};

}  // namespace Weldment
