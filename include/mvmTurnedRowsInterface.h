// What the costing tree's turning rows read and change on an end profile or a groove. Standard passes are
// addressed by (finish 1-3, tool type); the feature picks the pass by the finish alone. Added passes are
// addressed by the key the feature hands out (the id of the row they use; the first pass of that key).
// Costs, times and offsets of -1 are "no user value"; offsets are read in metres and stored in the
// template's length unit; an unknown address answers 0, false or an empty text and ignores a setter.
// Nothing here recalculates the body.
#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "mrvExport.h"

#include "base/CString.h"

namespace Weldment {

class mvcSetupCostInterface;

class MRV_EXPORT_CLASS mvmTurnedRowsInterface {
 public:
  virtual ~mvmTurnedRowsInterface() = default;

  // The standard passes the feature is planned with (1-3).
  virtual int32_t GetOperationCount() const { return 0; }
  // 1 inside, 2 outside, else 0.
  virtual int32_t GetTurningSide() const { return 0; }
  // The turning tool type of the feature (end profiles 1-2, grooves 4-6).
  virtual int32_t GetFeatureToolType() const { return 0; }
  virtual CString GetCostText() const { return CString(); }
  virtual void SelectInModel(int32_t /*mode*/) {}
  // The feature's own setup; null when it has none.
  virtual mvcSetupCostInterface* GetSetupCost() const { return nullptr; }
  // The machines the feature's passes use, and the lathes of the body's material to choose from.
  virtual void GetMachineIds(std::vector<int32_t>& ids) const { ids.clear(); }
  virtual void GetMachineChoices(std::vector<std::pair<int32_t, CString>>& machines) const { machines.clear(); }
  virtual void SetMachine(int32_t /*machineId*/) {}
  virtual bool IsCostable() const { return false; }
  virtual bool IsFeatureIncluded() const { return false; }
  // No counted pass has a template price or a user cost.
  virtual bool HasNoPricedOperation() const { return false; }
  // Finishes an added pass can still take.
  virtual void GetAvailableAdditionalOperations(std::list<int>& finishes) const { finishes.clear(); }
  virtual void AddAdditionalOperation(int32_t /*finish*/) {}
  virtual void GetAdditionalOperationIds(std::list<int>& keys) const { keys.clear(); }

  virtual double GetOperationCost(int32_t /*finish*/, int32_t /*toolType*/) const { return 0.0; }
  virtual double GetOperationTime(int32_t /*finish*/, int32_t /*toolType*/) const { return 0.0; }
  virtual void SetOperationCostOverride(int32_t /*finish*/, int32_t /*toolType*/, double /*cost*/) {}
  virtual void SetOperationTimeOverride(int32_t /*finish*/, int32_t /*toolType*/, double /*minutes*/) {}
  virtual void SetOperationOffsetOverride(int32_t /*finish*/, int32_t /*toolType*/, double /*offset*/) {}
  virtual bool IsOperationCostOverridden(int32_t /*finish*/, int32_t /*toolType*/) const { return false; }
  virtual bool IsOperationTimeOverridden(int32_t /*finish*/, int32_t /*toolType*/) const { return false; }
  virtual bool IsOperationOffsetOverridden(int32_t /*finish*/, int32_t /*toolType*/) const { return false; }
  virtual double GetOperationOffset(int32_t /*finish*/, int32_t /*toolType*/) const { return 0.0; }
  // 1 when the pass found its row.
  virtual int32_t GetOperationState(int32_t /*finish*/, int32_t /*toolType*/) const { return 0; }
  virtual bool IsOperationComputed(int32_t /*finish*/, int32_t /*toolType*/) const { return false; }
  virtual CString GetOperationFormula(int32_t /*finish*/, int32_t /*toolType*/) const { return CString(); }
  virtual int32_t GetOperationToolId(int32_t /*finish*/, int32_t /*toolType*/) const { return 0; }
  virtual void SetOperationTool(int32_t /*finish*/, int32_t /*toolType*/, int32_t /*rowId*/) {}

  virtual double GetAdditionalOperationCost(int32_t /*key*/) const { return 0.0; }
  virtual double GetAdditionalOperationTime(int32_t /*key*/) const { return 0.0; }
  virtual int32_t GetAdditionalOperationSurfaceFinish(int32_t /*key*/) const { return 0; }
  virtual int32_t GetAdditionalOperationToolType(int32_t /*key*/) const { return 0; }
  virtual CString GetAdditionalOperationFormula(int32_t /*key*/) const { return CString(); }
  virtual bool IsAdditionalOperationCostOverridden(int32_t /*key*/) const { return false; }
  virtual bool IsAdditionalOperationTimeOverridden(int32_t /*key*/) const { return false; }
  virtual bool IsAdditionalOperationOffsetOverridden(int32_t /*key*/) const { return false; }
  // The added pass's own offset (metres).
  virtual double GetAdditionalOperationOffset(int32_t /*key*/) const { return 0.0; }
  virtual void SetAdditionalOperationCostOverride(int32_t /*key*/, double /*cost*/) {}
  virtual void SetAdditionalOperationTimeOverride(int32_t /*key*/, double /*minutes*/) {}
  virtual void SetAdditionalOperationOffsetOverride(int32_t /*key*/, double /*offset*/) {}
  virtual void SetAdditionalOperationCostRowId(int32_t /*key*/, int32_t /*rowId*/) {}
  virtual void RemoveAdditionalOperation(int32_t /*key*/) {}
};

}  // namespace Weldment
