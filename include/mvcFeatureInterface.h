// One priced feature of a sheet-metal body: a bend, a hem or a punch (form tool or library feature). The
// body owns them, the tree, the pane and the reports read them through this interface. The feature kind
// is its factory key (1 bend, 2 hem, 3 punch). The operations keep their slot order.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvuPersistentID.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"

namespace Weldment {

class SheetMetalBodyInterface;

class MRV_EXPORT_CLASS mvcFeatureInterface : public mvuSerializableInterface {
 public:
  virtual int32_t GetFeatureType() const = 0;
  virtual SheetMetalBodyInterface* GetBody() = 0;
  // -1.0 clears the user's cost; 0 is a real cost.
  virtual void SetUserCost(double cost) = 0;
  virtual double GetUserCost() const = 0;
  virtual bool HasUserCost() const = 0;
  virtual void SetOperationId(int32_t id) = 0;
  virtual int32_t GetOperationId() const = 0;
  virtual void SetName(const CString& name) = 0;
  virtual const CString& GetName() const = 0;
  virtual const CString& GetHostFeatureName() const = 0;
  virtual int32_t GetCount() const = 0;
  virtual const CString& GetCostText() const = 0;
  virtual double GetCost() const = 0;
  virtual const CString& GetOperationName() const = 0;
  virtual bool IsCosted() const = 0;
  virtual void Select(bool append) = 0;
  // Flag value 2 keeps the user's cost.
  virtual void Reset(uint32_t flags) = 0;
  virtual bool RebindHostFeature() = 0;
  // Recomputes the cost, then the operation name, then the cost text.
  virtual void Update() = 0;
  virtual void RequestRecalculate() = 0;
  virtual void RecordInBody() = 0;
  virtual bool IsRecordedInBody() const = 0;
  virtual mvuPersistentID GetPersistentId() const = 0;
  virtual bool IsCostMissing() const = 0;
  virtual bool IsLibraryFeaturePunch() = 0;
  // -1 follows the costing options' switch, 1 always takes the options' cost, any other value never.
  virtual void SetCustomCostRule(int32_t rule) = 0;
  virtual bool UsesCustomCost() const = 0;
  virtual void SetUserSelectedOperation(bool selected) = 0;
  virtual bool HasUserSelectedOperation() const = 0;
  virtual bool IsOperationSetByRule() const = 0;
};

}  // namespace Weldment
