// A weld feature of a configuration (kind 0 cosmetic weld, 1 fillet weld), made and destroyed by the weld
// feature factory with its owner and host feature id. The operations the configurations call come first;
// the others serve its operations, its setup and the views. A fake answers neutrally where it has nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CString.h"
#include "mrvExport.h"
#include "mvuSerializableInterface.h"

namespace Weldment {

class CostEntityInterface;
class WeldOperationInterface;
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

  virtual CostEntityInterface* GetOwner() { return nullptr; }
  virtual CString GetName() { return CString(); }
  // -1.0: none; 0 is an entered cost.
  virtual double GetUserCost() { return -1.0; }
  virtual void SetUserCost(double /*cost*/) {}
  virtual bool HasUserCost() { return false; }
  virtual CString GetCostText() { return CString(); }
  virtual double GetOperationCost(int32_t /*hostIndex*/) { return 0.0; }
  virtual void Select(bool /*append*/) {}
  // Length (cosmetic) or volume (fillet) of the host bead, in metres or cubic metres.
  virtual double GetQuantity() { return 0.0; }
  // Not owned by the caller.
  virtual std::vector<WeldOperationInterface*> GetOperations() { return {}; }
  virtual int32_t GetOperationIndexByName(const CString& /*name*/) { return 0; }
  // The template row the weld is priced from: the user's choice when made, else the default.
  virtual int32_t GetRowId() { return 0; }
  virtual void SetDefaultRowId(int32_t /*id*/) {}
  virtual int32_t GetDefaultRowId() { return 0; }
  virtual void SetUserRowId(int32_t /*id*/) {}
  virtual int32_t GetUserRowId() { return 0; }
  virtual void SetBeadId(int32_t /*id*/, int32_t /*methodId*/) {}
  virtual int32_t GetBeadId() { return 0; }
};

}  // namespace Weldment
