// A hole pattern of a machined body as the body, its setups and the costing tree see it: a named set of
// member holes answering for the whole pattern by its costing-enabled members.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "BaselineOperationTable.h"
#include "WeldmentFactoryKeys.h"
#include "mrvExport.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"

namespace Weldment {

class MachiningBodyInterface;
class mvmHoleInterface;

class MRV_EXPORT_CLASS mvmPatternedHoleInterface : public mvuSerializableInterface {
 public:
  ~mvmPatternedHoleInterface() override = default;
  virtual mvmFeatureTypeEnum GetFeatureType() const = 0;
  // Sums over the included member holes.
  virtual double GetCost() const = 0;
  virtual double GetTime() const = 0;

  // What the costing tree's pattern rows read and change.
  virtual MachiningBodyInterface* GetBody() const = 0;
  virtual const CString& GetName() const = 0;
  virtual void SetName(const CString& name) = 0;
  // Every member hole (costing-enabled or not), in member order.
  virtual void GetHoles(std::vector<mvmHoleInterface*>& out) const = 0;
  // Selects every included member in the host.
  virtual void SelectInModel(bool append) = 0;
  // The union of the members' machines, first seen first.
  virtual std::vector<int32_t> GetMachineIds() = 0;
  // Every member takes the machine.
  virtual void SetMachine(int32_t machineId) = 0;
  // Finds the pattern's host feature again; whether it is still there. Only a pattern that reads its
  // host feature can be.
  virtual bool RebindHost() { return false; }

  // What the body's cost run asks of a pattern. A split pattern keeps its members but does not count them:
  // they are listed and costed as holes of their own.
  virtual bool IsCounted() const { return true; }
  // Prices the included members again.
  virtual void Recalculate() {}
  // flags: 2 keeps the members' user costs, 4 their user times.
  virtual void Reset(int32_t /*flags*/) {}
  // Appends the pattern's rows to the baseline's table of operations `table` of a body of costing kind
  // `costingKind`; a kind of pattern the baseline does not list adds none.
  virtual void AppendBaselineOperations(BaselineOperationTable /*table*/, int32_t /*costingKind*/,
                                        std::vector<BaselineOperationItem>& /*rows*/) {}
};

}  // namespace Weldment
