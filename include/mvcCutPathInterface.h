// One priced cutting run of a sheet-metal body: an outline or an inner contour of the flat blank, cut by
// a cutting operation of the template and priced by length or per pierce. The body owns them; the tree,
// the pane and the reports read them through this interface. Lengths are in metres, times in minutes.
// The operations keep their slot order.
#pragma once

#include <cstdint>
#include <set>

#include "mrvExport.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"

struct IUnknown;

namespace Weldment {

class SheetMetalBodyInterface;

class MRV_EXPORT_CLASS mvcCutPathInterface : public mvuSerializableInterface {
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
  virtual const CString& GetCostText() const = 0;
  // The user's cost when there is one, else the cut cost plus the extra cost.
  virtual double GetCost() const = 0;
  virtual const CString& GetOperationName() const = 0;
  virtual void Select(bool keepSelection) = 0;
  virtual double GetCutTime() const = 0;
  // Flag value 2 keeps the user's cost.
  virtual void Reset(uint32_t flags) = 0;
  virtual bool RebindHostEntities() = 0;
  virtual void Update() = 0;
  virtual void RequestRecalculate() = 0;
  virtual bool IsCostMissing() const = 0;
  virtual bool HasSameEntities(const std::set<IUnknown*>& entities) = 0;
  virtual void SetCutLength(double metres) = 0;
  virtual void ConvertCutLengthFromTemplate() = 0;
  virtual double GetCutLength() const = 0;
  virtual bool IsNotLongerThan(const mvcCutPathInterface& other) const = 0;
  virtual void ClearExtraCost() = 0;
  virtual void ClearCutTime() = 0;
  virtual void SetHostBodies(const std::set<IUnknown*>& faces) = 0;
  virtual void SetPierceCount(const int32_t& count) = 0;
  virtual int32_t GetPierceCount() const = 0;
};

}  // namespace Weldment
