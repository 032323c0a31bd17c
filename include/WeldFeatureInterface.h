// A weld feature of a configuration (kind 0 cosmetic weld, 1 fillet weld), made and destroyed by the weld
// feature factory with its owner and host feature id. Only the operations the configurations call are
// declared so far; each answers neutrally until the weld feature classes land.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CString.h"
#include "mrvExport.h"
#include "mvuSerializableInterface.h"

namespace Weldment {

class mvcSetupCostInterface;

class MRV_EXPORT_CLASS WeldFeatureInterface : public mvuSerializableInterface {
 public:
  // WeldFeatureTypeEnum: the key of its class in the factory.
  virtual int32_t GetKind() = 0;
  virtual long GetHostFeatureId() { return 0; }
  virtual double GetCost() { return 0.0; }
  virtual void Calculate() {}
  // False when the host feature is gone.
  virtual bool Refresh() { return false; }
  virtual std::vector<int32_t> GetTemplateRowIds() { return {}; }
  virtual void ClearCostingData(unsigned /*flags*/) {}
  // The names of the entities it joins.
  virtual std::vector<CString> GetEntityNames() { return {}; }
  // Not owned by the caller; null when the feature has no setup.
  virtual mvcSetupCostInterface* GetSetupCost() { return nullptr; }
};

}  // namespace Weldment
