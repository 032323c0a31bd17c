// One priced pass of a weld feature: a cosmetic bead's length at the cost per length of its weld-bead row,
// or a fillet bead's volume at the cost per volume of its fillet row. The weld feature owns its operations
// and writes each one's record inside its own, after the operation's host index and name.
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "mrvExport.h"
#include "mvuSerializableInterface.h"

namespace Weldment {

class WeldFeatureInterface;

class MRV_EXPORT_CLASS WeldOperationInterface : public mvuSerializableInterface {
 public:
  virtual double GetCost() const = 0;
  // Kept and stored, never priced: the feature's user cost overrides its operations.
  virtual double GetUserCost() const = 0;
  virtual void SetUserCost(double cost) = 0;
  // Length in metres (cosmetic) or volume in cubic metres (fillet), as the host gives them.
  virtual double GetQuantity() const = 0;
  virtual double GetWeldSize() const = 0;
  virtual const CString& GetName() const = 0;
  virtual const CString& GetBeadCategory() const = 0;
  virtual const CString& GetBeadType() const = 0;
  virtual int32_t GetHostIndex() const = 0;
  virtual void Reset() = 0;
  virtual void Recalculate() = 0;
  virtual void Rebind() = 0;
  virtual const CString& GetCostText() const = 0;
  virtual WeldFeatureInterface* GetFeature() const = 0;
  virtual int32_t GetBeadId() const = 0;
  virtual void AddLength(double length) = 0;
  virtual bool IsSizeMismatch() const = 0;
};

}  // namespace Weldment
