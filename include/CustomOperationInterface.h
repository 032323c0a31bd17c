// A custom operation priced on the part, its weight, faces, edges, strokes, time, bodies or volume, owned
// by a configuration or a body and made and destroyed by the custom operation factory under its kind.
// Only the operations the configurations call are declared so far, in slot order; each answers neutrally
// until the operation classes land.
#pragma once

#include <cstdint>
#include <list>

#include "base/CString.h"
#include "mrvExport.h"
#include "mvuSerializableInterface.h"

namespace Weldment {

class CostEntityInterface;
class mvcSetupCostInterface;

class MRV_EXPORT_CLASS CustomOperationInterface : public mvuSerializableInterface {
 public:
  // CustomOperationSelectionEnum: the key of its class in the factory, written before its record.
  virtual int32_t GetKind() = 0;
  virtual CString GetName() { return CString(); }
  virtual int32_t GetTemplateRowId() { return -1; }
  virtual bool IsAutomatic() { return false; }
  virtual bool IsUserDefined() { return false; }
  // Whether its stored amounts follow the template's unit system.
  virtual bool IsEditable() { return false; }
  // The user cost when set, else the computed cost.
  virtual double GetCost() { return 0.0; }
  virtual bool IsAddedToManufacturingCost() { return true; }
  // A copy of its setup list.
  virtual std::list<mvcSetupCostInterface*> GetSetups() { return {}; }
  virtual void RecalculateSetups() {}
  virtual void Recalculate() {}
  virtual void ResolveEntities() {}
  virtual CostEntityInterface* GetOwner() { return nullptr; }
};

// An operation priced by geometry (faces, edges, volume, components): its rate is per a unit of length,
// area, volume or mass named by its unit kind.
class MRV_EXPORT_CLASS GeometryBasedCustomOperationInterface {
 public:
  virtual ~GeometryBasedCustomOperationInterface() = default;
  virtual int32_t GetUnitKind() = 0;
  virtual double GetRate() = 0;
  virtual void SetRate(double rate) = 0;
};

}  // namespace Weldment
